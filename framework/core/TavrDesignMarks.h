#pragma once
// Run-time design marks of a control: eight red grips around a selected
// control and a yellow "!" on a control hidden for the end user. The marks are
// separate small panels on the control's parent, each kept by the control in
// its own references; other code knows them by their Tag (DesignMarkTag).
// A control being designed also answers the hit test so that its corners and
// edges resize it.
#include <QPoint>
#include <QPointer>
#include <array>

class QLabel;
class QWidget;

using TMarkPanel = QPointer<QLabel>;
using TSelectArray = std::array<TMarkPanel, 8>;

// Tag (the "Tag" property) of every mark panel.
inline constexpr int DesignMarkTag = 99999999;
// Half the side of a grip square.
inline constexpr int GripHalfSize = 4;

// Shows the "!" mark at (Left - 2, Top - 2) of the control, creating it on
// first use; nothing for a control without a parent.
void ShowInvisibleMark(QWidget* Control, TMarkPanel& Mark);
// Hides and frees the mark and forgets it.
void HideInvisibleMark(TMarkPanel& Mark);
// Forgets the mark without freeing it.
void ClearMarkPanel(TMarkPanel& Mark);

// Places and shows the eight grips around the control, creating them on
// first use, and puts the control's "!" mark (when it has one) back on top at
// its place; nothing for a control without a parent.
void ShowSelectorMarks(QWidget* Control, TSelectArray& Grips, TMarkPanel& Mark);
// Hides every grip, then frees and forgets them.
void HideSelectorMarks(TSelectArray& Grips);
// Forgets the grips without freeing them.
void ClearSelectorMarks(TSelectArray& Grips);

// Hit-test answers of a control being designed.
enum THitTest {
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17
};
// Which corner or edge of the control the screen point is on, or HTCAPTION
// (the control moves when dragged) inside; zones are at most 10 pixels and a
// third of the control.
int DesignNCHitTest(QWidget* Control, const QPoint& ScreenPos);
