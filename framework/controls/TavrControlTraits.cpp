/*
 * Keeps the designer's marks, the focus colouring of an associated label and the colour of text
 * fields in step with their control. TTavrDesignState holds the marks and rebuilds the grips when
 * its owner reports a move; TTavrAssocLabel saves a label's look in Enter and restores it in Exit,
 * so the two have to alternate. A field follows its parent's colour for as long as a
 * TParentColorFollower is among its children, and that child is the only record of the setting. In
 * collect mode, right clicks are taken only while the translation callback is set.
 */
#include "framework/controls/TavrControlTraits.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/core/TavrFonts.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/ControlColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

TTavrDesignState::~TTavrDesignState()
{
    HideSelectorMarks(FSelPanels);
    HideInvisibleMark(PInvisible);
}

void TTavrDesignState::SetSelectat(QWidget* Control, bool Value)
{
    if (Value == FSelectat)
        return;
    if (Value) {
        // FSelectat turns true only once the grips are built, so a Moved call arriving meanwhile
        // returns at once.
        ShowSelectorMarks(Control, FSelPanels, PInvisible);
        FSelectat = true;
    } else {
        FSelectat = false;
        HideSelectorMarks(FSelPanels);
    }
    Control->update();
}

void TTavrDesignState::SetInvisible(QWidget* Control, bool Value)
{
    if (Value == FInvisible)
        return;
    if (Value) {
        ShowInvisibleMark(Control, PInvisible);
        FInvisible = true;
    } else {
        FInvisible = false;
        HideInvisibleMark(PInvisible);
    }
    Control->update();
}

void TTavrDesignState::SetIsBold(QWidget* Control, bool Value)
{
    // There is no test for an unchanged value: italic, underline and strikeout are cleared on each
    // call, even when bold stays as it was.
    QFont f = Control->font();
    f.setBold(Value);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    Control->setFont(f);
    FIsBold = Value;
    Control->update();
}

void TTavrDesignState::Moved(QWidget* Control)
{
    if (!DesignerActive || !DesignerSingleSelect || !FSelectat)
        return;
    // SetSelectat ignores an unchanged value, so the grips are rebuilt by switching it off and on.
    SetSelectat(Control, false);
    SetSelectat(Control, true);
    // Posted rather than sent: the form gets it once control is back in the event loop, and Qt's
    // queue owns and deletes the event.
    if (QWidget* form = QApplication::activeWindow())
        QCoreApplication::postEvent(form, new QEvent(DesignSyncMessage));
}

void TTavrAssocLabel::SetLabel(QWidget* Control, TTavrActiveLabel* Label)
{
    FLabel = Label;
    if (Label)
        Label->SetFocusControl(Control);
}

void TTavrAssocLabel::Enter(bool AddBold)
{
    if (!FLabel)
        return;
    // A second Enter without an Exit would store the focus colour here as the one to bring back.
    FOldColor = ControlFontColor(FLabel);
    FOldStyle = FLabel->font();
    FEntered = true;
    // The focus colour (white by default) gives way where the background
    // would swallow it.
    SetControlFontColor(FLabel, EnsureContrast(LabelColor, FLabel->BackColor(), 0));
    if (AddBold) {
        QFont f = FLabel->font();
        f.setBold(true);
        FLabel->setFont(f);
    }
}

void TTavrAssocLabel::Exit()
{
    // Without FEntered, an Exit that follows no Enter would give the label clNone and a default
    // font. FLabel becomes null by itself when the label is destroyed.
    if (!FLabel || !FEntered)
        return;
    FEntered = false;
    SetControlFontColor(FLabel, FOldColor);
    FLabel->setFont(FOldStyle);
}

QString TTavrAssocLabel::Caption(const QString& Hint) const { return FLabel ? FLabel->Caption() : Hint; }

bool CollectedOnRightClick(QWidget* Control, const QMouseEvent* Event)
{
    if (!CollectMode || Event->button() != Qt::RightButton || !LookState.TitleBar.TranslateControl)
        return false;
    LookState.TitleBar.TranslateControl(Control);
    return true;
}

bool RightClickCollected(const QEvent* Event)
{
    if (!CollectMode || !LookState.TitleBar.TranslateControl)
        return false;
    // A menu asked for by keyboard still opens; only one brought up by the mouse counts.
    if (Event->type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent*>(Event)->reason() == QContextMenuEvent::Mouse;
    return Event->type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent*>(Event)->button() == Qt::RightButton;
}

namespace {
void PaintField(QWidget* Control, TColor Color)
{
    // Follow runs on each paint and palette change, and setPalette and update cause these again;
    // stopping at an equal colour ends the circle. The colour must also be set on the field
    // itself, since one merely inherited would change with the palette it came from.
    if (FromQColor(Control->palette().color(QPalette::Base)) == Color &&
        Control->palette().isBrushSet(QPalette::Active, QPalette::Base))
        return;
    QPalette p = Control->palette();
    p.setColor(QPalette::Base, ToQColor(Color));
    p.setColor(QPalette::Button, ToQColor(Color));
    Control->setPalette(p);
    Control->update();
}

// Present on a field while its ParentColor is on: it keeps the field in
// its parent's colour whenever that or the parent changes. A container's
// colour can change without a word to its children (a theme recolours a
// panel), so the field takes it again before each paint.
class TParentColorFollower : public QObject {
public:
    explicit TParentColorFollower(QWidget* Control) : QObject(Control), FControl(Control)
    {
        Control->installEventFilter(this);
        Follow();
    }
    void Follow()
    {
        if (QWidget* parent = FControl->parentWidget())
            PaintField(FControl, ControlColor(parent));
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        const QEvent::Type type = Event->type();
        if (Watched == FControl &&
            (type == QEvent::Paint || type == QEvent::PaletteChange || type == QEvent::ParentChange))
            Follow();
        // The field still receives the event, so a paint goes on with the colour just taken.
        return false;
    }

private:
    QWidget* FControl;
};

TParentColorFollower* FollowerOf(const QWidget* Control)
{
    // The follower class has no Q_OBJECT, so qobject_cast could not tell it apart; hence
    // dynamic_cast.
    for (QObject* c : Control->children())
        if (auto* f = dynamic_cast<TParentColorFollower*>(c))
            return f;
    return nullptr;
}
} // namespace

TColor FieldColor(const QWidget* Control)
{
    // A field that follows its parent shows the parent's colour now, also
    // before its next paint.
    if (QWidget* parent = Control->parentWidget(); parent && FollowerOf(Control))
        return ControlColor(parent);
    return FromQColor(Control->palette().color(QPalette::Base));
}

void SetFieldColor(QWidget* Control, TColor Color)
{
    // The follower goes first, as it would answer the palette change by putting the parent's
    // colour back.
    delete FollowerOf(Control);
    PaintField(Control, Color);
}

bool FieldParentColor(const QWidget* Control) { return FollowerOf(Control) != nullptr; }

void SetFieldParentColor(QWidget* Control, bool Value)
{
    if (Value == FieldParentColor(Control))
        return;
    // The new follower belongs to Control and paints it at once. Switching off leaves the field in
    // the colour it last took, since the palette is not touched.
    if (Value)
        new TParentColorFollower(Control);
    else
        delete FollowerOf(Control);
}

void ApplyLargeFont(QWidget* Control, int To)
{
    // Only a font of exactly 8 points is changed. One sized in pixels has a pointSize of -1 and
    // stays, and after a change to 9 a second call does nothing.
    if (!LargeFontMode || Control->font().pointSize() != 8)
        return;
    QFont f = Control->font();
    f.setPointSize(To);
    Control->setFont(f);
}
