#pragma once
// What every designable input control carries: the run-time design state
// (selection grips, the invisible mark, bold, the designer's fields), the
// resynchronisation of the grips when a selected control moves, and the
// associated label that takes LabelColor while its control has the focus.
#include "framework/controls/TavrActiveLabel.h"
#include "framework/core/TavrDesignMarks.h"
#include "platform/Colors.h"

#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QString>

class QMouseEvent;
class QWidget;

// Posted to the active form when a selected control moved or was resized in
// the run-time designer, so that its inspector follows.
inline const QEvent::Type DesignSyncMessage = QEvent::Type(QEvent::User + 5124);

// The colour of memos and combos while the on-screen keyboard is open on them.
inline constexpr TColor TouchHighlightColor = 8438396;

class TTavrDesignState {
public:
    explicit TTavrDesignState(const QString& APrefix) : Prefix(APrefix) {}
    // A control that goes takes its grips and mark with it.
    ~TTavrDesignState();
    TTavrDesignState(const TTavrDesignState&) = delete;
    TTavrDesignState& operator=(const TTavrDesignState&) = delete;

    bool Selectat() const { return FSelectat; }
    // Shows the eight grips (created once) or frees them; repaints.
    void SetSelectat(QWidget* Control, bool Value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(QWidget* Control, bool Value);
    bool IsBold() const { return FIsBold; }
    // The font becomes exactly bold, or plain.
    void SetIsBold(QWidget* Control, bool Value);
    // After a move or resize: a selected control in the single-select
    // designer rebuilds its grips and tells the active form.
    void Moved(QWidget* Control);

    const TSelectArray& SelPanels() const { return FSelPanels; }
    const TMarkPanel& InvisibleMark() const { return PInvisible; }

    bool VisibleInForm = false, HiddenByUser = false, CustomAdded = false;
    QObject* Original = nullptr;
    QString Prefix;

private:
    bool FSelectat = false, FInvisible = false, FIsBold = false;
    TSelectArray FSelPanels{};
    TMarkPanel PInvisible;
};

class TTavrAssocLabel {
public:
    TTavrActiveLabel* Label() const { return FLabel; }
    // Stores the label and makes Control its focus control.
    void SetLabel(QWidget* Control, TTavrActiveLabel* Label);
    // On entry: the label's colour and style are kept, its colour becomes
    // LabelColor; AddBold also makes it bold.
    void Enter(bool AddBold);
    // On exit: the kept colour and style come back.
    void Exit();
    // The label's caption, else Hint.
    QString Caption(const QString& Hint) const;

    TColor LabelColor = clWhite;

private:
    QPointer<TTavrActiveLabel> FLabel;
    TColor FOldColor = clNone;
    QFont FOldStyle;
    bool FEntered = false;
};

// In collect mode a right click hands the control to the translation
// collector instead of acting on it; says whether it did.
bool CollectedOnRightClick(QWidget* Control, const QMouseEvent* Event);
// In collect mode the right button is the translation's alone: what its
// release or the context menu it brings would do besides is left undone.
// Says whether the event is such a one.
bool RightClickCollected(const QEvent* Event);

// The colour of a text field (its base, where the text is typed): its own,
// or its parent's while its ParentColor is on.
TColor FieldColor(const QWidget* Control);
// A colour of the field's own (it ends the parent's colour).
void SetFieldColor(QWidget* Control, TColor Color);
// A field's ParentColor: while on, the field is painted in its parent's
// colour and follows it (a theme, another parent), until it is given a
// colour of its own.
bool FieldParentColor(const QWidget* Control);
void SetFieldParentColor(QWidget* Control, bool Value);

// The font size a loaded control takes in large-font mode: From becomes To.
void ApplyLargeFont(QWidget* Control, int To);
