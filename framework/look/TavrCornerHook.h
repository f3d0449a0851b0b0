#pragma once
// The modern corner hook gives a standard control the modern look without
// subclassing it: it watches the control's events, lets the control paint as
// usual, and then repaints the control's corners (anti-aliased, against the
// colour behind the control) and, where asked, a flat frame over the
// control's own border, through the corner painter. Combo boxes and date
// editors also get a flat chevron on their drop-down button (pointing up
// while the list is down), and a combo box in badge mode is drawn as a flat
// box with its text centred.
//
// The control's frame stands for the original platform's non-client area:
// its width (the style's frame of edits, combo boxes and spin boxes, a
// frame's frameWidth) is the client area's offset. A scroll area paints its
// client area in its viewport, which the hook watches too.
//
// The drop-down windows of combo boxes and date editors are styled through
// the window-manager frame calls (TavrModernLook.h), which change nothing on
// this platform.
#include "framework/look/TavrCorners.h"

#include <QObject>
#include <QPointer>
#include <QRegion>

class QComboBox;
class QPainter;
class QWidget;

class TModernCornerHook : public QObject {
    Q_OBJECT
public:
    // Makes the hook, owned by C, and starts watching C.
    static TModernCornerHook* CreateFor(QWidget* C, int ARadius, bool AAlNoneOnly, TModernCorners ACorners,
                                        bool AFrame);
    // Stops watching; other hooks of the control stay in place.
    ~TModernCornerHook() override;

    QPointer<QWidget> FCtrl;
    int FRadius = 0;          // radius code of MdRadius
    bool FAlNoneOnly = false; // round only while the control is not aligned
    TModernCorners FCorners = 0;
    bool FFrame = false;      // the flat frame (only with all four corners)
    bool FHot = false;        // the mouse is over the control
    bool FBadge = false;      // a simple-style combo box drawn as a badge
    bool FFailed = false;     // a repaint failed: the hook stays passive from then on

    // Active while nothing failed, the control lives and the look is modern.
    bool Active() const;
    // Repaints corners, frame and the special parts on DC (the control's
    // coordinates). Region: the client area's update region (client
    // coordinates) of a paint, or none for the frame's repaint.
    void Patch(QPainter& DC, const QRegion* Region);
    // The frame for a paint with or without Region, the client area being
    // Offset from the control's top-left corner.
    TModernFrameSpec BuildFrameSpec(const QRegion* Region, QPoint Offset) const;
    // The drop-down list of a combo box is down.
    bool Dropped() const { return FDropped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TModernCornerHook(QWidget* C, int ARadius, bool AAlNoneOnly, TModernCorners ACorners, bool AFrame);
    void PaintComboParts(QPainter& DC, const QRegion& Region, QPoint Offset);
    void PaintBadgeCombo(QPainter& DC, const QRegion& Region, QPoint Offset);
    void PaintDatePickerParts(QPainter& DC, const QRegion& Region, QPoint Offset);
    void StyleDropList();
    void StyleCalendar();
    void WatchPopup();
    void Reframe();
    bool SkipRounding() const;
    int FramePercent() const;
    TColor FrameColor(TColor Back, TColor Fore) const;

    QPointer<QWidget> FClient; // the widget that paints the client area
    QPointer<QWidget> FPopup;  // the drop-down window of a combo box or date editor
    bool FDropped = false;
    int FPainting = 0;
};

// Installs the hook on Control, or gives the hook it already has these
// settings. Nothing for nullptr.
void InstallModernCorners(QWidget* Control, int ARadius, bool AAlNoneOnly, TModernCorners ACorners, bool AFrame);
// The badge look of a simple-style combo box.
void InstallModernBadgeCorners(QComboBox* Combo);
// The control's first corner hook, or nullptr.
TModernCornerHook* FindModernCornerHook(const QWidget* Control);
// The width of the control's own frame (the original's non-client border).
int ControlFrameWidth(const QWidget* Control);
