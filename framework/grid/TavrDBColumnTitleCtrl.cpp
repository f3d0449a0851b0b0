/*
 * Puts a button or a check box over a column's title cell as a real widget. Two sets of props take
 * part: the title owns the description, and the title control keeps its own copy with its own
 * handlers. A change to the description goes through UpdateTitleCtrl to GetCtrl, which makes the
 * control if needed and assigns the whole description to it; the setters there end in
 * UpdateControl, which sets up the widget. A toggled check box goes the other way, back into the
 * description. Painting enters by DrawCtrl and Draw, which touch the widget only when the cell,
 * the props or the column's look has changed.
 */
#include "framework/grid/TavrDBColumnTitleCtrl.h"

#include "framework/core/TavrGlobals.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrButtonKinds.h"
#include "platform/dataset/DataSet.h"

#include <QMouseEvent>

// --- the description ---

TTavrDBColumnTitleCtrlProps::TTavrDBColumnTitleCtrlProps(QObject* parent) : QObject(parent), FKind(mkCustom)
{
    FFont.setPixelSize(11);
}

void TTavrDBColumnTitleCtrlProps::Changed()
{
    if (OnChanged)
        OnChanged();
}

// An equal value returns before Changed. DrawCtrl relies on this: it calls SetEnabled at each
// paint, and a notification there would mark the control dirty and place it again every time.
#define ZQ_PROPS_SETTER(Name, Type, Field)                                                                             \
    void TTavrDBColumnTitleCtrlProps::Set##Name(Type value)                                                            \
    {                                                                                                                  \
        if (Field == value)                                                                                            \
            return;                                                                                                    \
        Field = value;                                                                                                 \
        Changed();                                                                                                     \
    }

ZQ_PROPS_SETTER(Align, TAlign, FAlign)
ZQ_PROPS_SETTER(Left, int, FLeft)
ZQ_PROPS_SETTER(Top, int, FTop)
ZQ_PROPS_SETTER(Width, int, FWidth)
ZQ_PROPS_SETTER(Height, int, FHeight)
ZQ_PROPS_SETTER(Caption, const QString&, FCaption)
ZQ_PROPS_SETTER(Kind, int, FKind)
ZQ_PROPS_SETTER(Alignment, int, FAlignment)
ZQ_PROPS_SETTER(ShowHint, bool, FShowHint)
ZQ_PROPS_SETTER(Hint, const QString&, FHint)
ZQ_PROPS_SETTER(Enabled, bool, FEnabled)
ZQ_PROPS_SETTER(ButtonLayout, TButtonLayout, FButtonLayout)
#undef ZQ_PROPS_SETTER

void TTavrDBColumnTitleCtrlProps::SetActive(bool value)
{
    // Tests never see title controls.
    value = value && !TestMode;
    // Compared after the test mode mask, so in test mode SetActive(true) on inactive props is no
    // change and notifies nobody.
    if (FActive == value)
        return;
    FActive = value;
    Changed();
}

void TTavrDBColumnTitleCtrlProps::SetCtrlType(TTavrDBColumnTitleCtrlType value)
{
    if (FCtrlType == value)
        return;
    FCtrlType = value;
    // The new type is stored first, because CreateControl reads it. Changed must come after the
    // rebuild: a fresh widget is hidden and has no size until an update places it.
    if (OnCtrlTypeChanged)
        OnCtrlTypeChanged();
    Changed();
}

void TTavrDBColumnTitleCtrlProps::SetGlyph(const QImage& value)
{
    // No equality test here or in SetFont, so an Assign notifies at least twice even when nothing
    // differs.
    FGlyph = value;
    Changed();
}

void TTavrDBColumnTitleCtrlProps::SetFont(const QFont& value)
{
    FFont = value;
    Changed();
}

void TTavrDBColumnTitleCtrlProps::SetChecked(bool value)
{
    if (FChecked == value)
        return;
    FChecked = value;
    // Told before Changed, so the title's description already holds the new tick when the control
    // is updated.
    if (OnCheckedChanged)
        OnCheckedChanged(value);
    Changed();
}

// Copies values only; the three handlers stay those of the target. Each setter that notifies does
// so at once, so a handler can run while only part of the values are copied, and a new type
// rebuilds the widget midway. The last change still brings an update with everything in place.
void TTavrDBColumnTitleCtrlProps::Assign(const TTavrDBColumnTitleCtrlProps& s)
{
    SetLeft(s.FLeft);
    SetTop(s.FTop);
    SetWidth(s.FWidth);
    SetHeight(s.FHeight);
    SetAlign(s.FAlign);
    SetCaption(s.FCaption);
    SetGlyph(s.FGlyph);
    SetKind(s.FKind);
    SetButtonLayout(s.FButtonLayout);
    SetFont(s.FFont);
    SetCtrlType(s.FCtrlType);
    SetChecked(s.FChecked);
    SetAlignment(s.FAlignment);
    SetActive(s.FActive);
    SetShowHint(s.FShowHint);
    SetHint(s.FHint);
    SetEnabled(s.FEnabled);
}

// --- the two controls ---

namespace {

// A missing column, grid or dataset counts as not disabled, so the control then works as usual.
bool ControlsDisabled(const TTavrDBColumnTitleCtrl* owner)
{
    const TTavrDBColumn* column = owner->ParentColumn();
    const TTavrDBCustomGrid* grid = column ? column->TavrGrid() : nullptr;
    const TDataSet* data = grid ? grid->DataLink()->DataSet() : nullptr;
    return data && data->ControlsDisabled();
}

} // namespace

TTavrDBColumnTitleButton::TTavrDBColumnTitleButton(TTavrDBColumnTitleCtrl* owner, QWidget* parent)
    : TTavrGlassButton(parent), FOwner(owner)
{
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    SetTipBulina(1);
}

void TTavrDBColumnTitleButton::Click()
{
    if (ControlsDisabled(FOwner))
        return;
    TTavrGlassButton::Click();
}

void TTavrDBColumnTitleButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (ControlsDisabled(FOwner)) {
        // The base release is skipped, so the pressed look has to be taken off here or the button
        // would stay down.
        setDown(false);
        return;
    }
    TTavrGlassButton::mouseReleaseEvent(event);
}

void TTavrDBColumnTitleButton::paintEvent(QPaintEvent* event)
{
    // The owner's SetVisible only stores a flag, and the column can be hidden without the widget
    // being told. The widget catches up at its own paint.
    if (isVisible() != FOwner->Visible())
        setVisible(FOwner->Visible());
    TTavrGlassButton::paintEvent(event);
}

TTavrDBColumnTitleCheckbox::TTavrDBColumnTitleCheckbox(TTavrDBColumnTitleCtrl* owner, QWidget* parent)
    : TTavrCustomCheckBox(parent), FOwner(owner)
{
}

void TTavrDBColumnTitleCheckbox::Toggle()
{
    const bool before = Checked();
    TTavrCustomCheckBox::Toggle();
    // UpdateCheckbox sets the box from the props, so a tick left only in the widget would be
    // undone by the next update.
    if (Checked() != before)
        FOwner->CtrlProps()->SetChecked(Checked());
}

void TTavrDBColumnTitleCheckbox::paintEvent(QPaintEvent* event)
{
    if (isVisible() != FOwner->Visible())
        setVisible(FOwner->Visible());
    TTavrCustomCheckBox::paintEvent(event);
}

// --- the title control ---

TTavrDBColumnTitleCtrl::TTavrDBColumnTitleCtrl(TTavrDBCustomGrid* grid, TTavrDBColumn* column,
                                               TTavrDBColumnTitleCtrlType type)
    : FParent(grid ? grid->viewport() : nullptr), FParentColumn(column),
      FCtrlProps(new TTavrDBColumnTitleCtrlProps(this))
{
    // Until the first Draw gives the title cell, the whole viewport stands in for it.
    FParentRect = grid ? grid->viewport()->rect() : QRect();
    const QString suffix =
        (grid ? grid->objectName() : QString()) + QLatin1Char('_') + (column ? column->FieldName() : QString());
    setObjectName(QStringLiteral("Ctrl_") + suffix);
    // Set before the handlers are connected, so the type does not build a widget here;
    // CreateControl below does it once.
    FCtrlProps->SetCtrlType(type);
    FCtrlProps->OnCheckedChanged = [this](bool checked) {
        // The column title keeps the tick for a control made again later.
        if (FParentColumn) {
            auto* props = FParentColumn->Title()->ButtonProps();
            // The title's handler is muted while the tick is copied. Otherwise it would run
            // GetCtrl, which assigns the whole description back to this control in the middle of
            // its own change.
            const auto notify = std::exchange(props->OnChanged, nullptr);
            props->SetChecked(checked);
            props->OnChanged = notify;
        }
    };
    FCtrlProps->OnCtrlTypeChanged = [this] { CreateControl(); };
    FCtrlProps->OnChanged = [this] {
        FDirty = true;
        UpdateControl();
    };
    CreateControl();
    if (FControl)
        FControl->setObjectName(QStringLiteral("B_") + suffix);
    if (type == ctctCheckbox)
        FCtrlProps->SetAlignment(taLeftJustify);
}

// The widget is a child of the viewport. If the viewport has already deleted it, the QPointer is
// null and the delete does nothing.
TTavrDBColumnTitleCtrl::~TTavrDBColumnTitleCtrl() { delete FControl.data(); }

void TTavrDBColumnTitleCtrl::SetCtrlProps(const TTavrDBColumnTitleCtrlProps& value)
{
    FCtrlProps->Assign(value);
    UpdateControl();
}

bool TTavrDBColumnTitleCtrl::Visible() const
{
    return FVisible && !FCovered && (!FParentColumn || FParentColumn->Visible());
}

void TTavrDBColumnTitleCtrl::SetCovered(bool value)
{
    if (value == FCovered)
        return;
    FCovered = value;
    // Applied at once: being covered is not among the things Draw compares, so a later paint would
    // not pick it up.
    if (FControl)
        FControl->setVisible(Visible());
}

void TTavrDBColumnTitleCtrl::CreateControl()
{
    delete FControl.data();
    QWidget* control = nullptr;
    if (FCtrlProps->CtrlType() == ctctButton) {
        auto* button = new TTavrDBColumnTitleButton(this, FParent);
        // The column's handler is looked up at the click, so one set after the control was made is
        // still called.
        button->OnClick = [this, button](QObject*) {
            if (FParentColumn && FParentColumn->OnTitleButtonClick)
                FParentColumn->OnTitleButtonClick(button);
        };
        control = button;
    } else if (FCtrlProps->CtrlType() == ctctCheckbox) {
        auto* box = new TTavrDBColumnTitleCheckbox(this, FParent);
        box->OnClick = [this, box] {
            if (FParentColumn && FParentColumn->OnTitleButtonClick)
                FParentColumn->OnTitleButtonClick(box);
        };
        control = box;
    }
    FControl = control;
    FDirty = true;
    if (control) {
        // Stays hidden and without size until UpdateControl places it.
        control->hide();
        control->setGeometry(0, 0, 0, 0);
    }
}

QRect TTavrDBColumnTitleCtrl::AlignRect() const
{
    const QRect& p = FParentRect;
    const TTavrDBColumnTitleCtrlProps& c = *FCtrlProps;
    // Rectangles as the title cell's edges: right and bottom inclusive.
    auto edges = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    switch (c.Align()) {
    case alTop: return edges(p.left() + c.Left(), p.top(), p.right(), p.top() + c.Height() - 1);
    case alBottom: return edges(p.left() + c.Left(), p.bottom() - c.Height() + 1, p.right(), p.bottom());
    case alLeft: return edges(p.left(), p.top(), p.left() + c.Width(), p.bottom());
    // Both edges are inclusive, hence the + 1: in a cell from 100 to 199, a Width of 10 gives 190
    // to 199, ten pixels.
    case alRight: return edges(p.right() - c.Width() + 1, p.top(), p.right(), p.bottom());
    case alClient: {
        int w = p.width(), h = p.height();
        int m = 0;
        if (FParentColumn) {
            // Capped by the column's width and the height of row 0, since before the first Draw
            // the rectangle is the whole viewport.
            w = std::min(w, FParentColumn->Width());
            if (const TTavrDBCustomGrid* grid = FParentColumn->TavrGrid())
                h = std::min(h, grid->RowHeights(0));
            // Keeps the control back from the right corner, where the grid paints the mark of a
            // column with a note. In a cell starting at 0 with w = 80, the right edge is 72
            // instead of 80.
            if (!FParentColumn->Observatii().isEmpty())
                m = 8;
        }
        return edges(p.left(), p.top(), p.left() + w - m, p.top() + h);
    }
    default: return QRect(p.left() + c.Left(), p.top() + c.Top(), c.Width(), c.Height());
    }
}

TTavrDBColumnTitleCtrl::TColumnLook TTavrDBColumnTitleCtrl::ColumnLook() const
{
    // Without a column the look is the default one, equal to the initial FShownLook, so it never
    // causes an update. Whatever else an update takes from the column must be added to
    // TColumnLook, or Draw will not notice it changing.
    if (!FParentColumn)
        return {};
    const TTavrDBColumnTitle* title = FParentColumn->Title();
    return {title->PatchCaption(), title->Font, title->Color, !FParentColumn->Observatii().isEmpty()};
}

void TTavrDBColumnTitleCtrl::Draw(const QRect& destRect)
{
    // Every paint of the title calls this: a control already in place, whose
    // column shows what it showed, is left alone, so that placing it cannot
    // ask for another paint. A title caption, font or colour changed since,
    // or a note given or taken away, is taken up here: without this the
    // control kept the old ones (and covered the note's mark) for good.
    if (destRect == FParentRect && !FDirty && ColumnLook() == FShownLook)
        return;
    // Stored before the update, because AlignRect works from it.
    FParentRect = destRect;
    UpdateControl();
}

void TTavrDBColumnTitleCtrl::UpdateTextAndFont(QWidget* control, QString& text)
{
    const TTavrDBColumnTitleCtrlProps& c = *FCtrlProps;
    // Text and font go together: the title's font is used only with the title's caption. In the
    // other alignments an empty caption stays empty, in the props' font.
    if (c.Caption().isEmpty() && FParentColumn && c.Align() == alClient) {
        text = FParentColumn->Title()->PatchCaption();
        control->setFont(FParentColumn->Title()->Font);
    } else {
        text = c.Caption();
        control->setFont(c.Font());
    }
}

void TTavrDBColumnTitleCtrl::UpdateButton(TTavrDBColumnTitleButton* button)
{
    const TTavrDBColumnTitleCtrlProps& c = *FCtrlProps;
    button->setToolTip(c.ShowHint() ? c.Hint() : QString());
    if (FParentColumn)
        button->SetColor(FParentColumn->Title()->Color);
    button->setEnabled(c.Enabled());
    const QRect r = AlignRect();
    button->setGeometry(r.left(), r.top(), r.width(), r.height());
    QString text;
    UpdateTextAndFont(button, text);
    button->setText(text);
    // A selector column overrides the props: its button has no glyph and takes the selector's
    // kind, whatever the description says.
    if (FParentColumn && FParentColumn->IsSelector) {
        button->Tag = 0;
        button->SetGlyph(QImage());
        button->SetKind(mkSelector);
    } else {
        button->SetGlyph(c.Glyph());
        button->Tag = button->Kind() != mkCustom                         ? -9900
                      : (FParentColumn && FParentColumn->IsAutoComplete) ? -9990
                                                                         : -9999;
        button->SetKind(c.Kind());
    }
    button->SetButtonLayout(c.ButtonLayout());
}

void TTavrDBColumnTitleCtrl::UpdateCheckbox(TTavrDBColumnTitleCheckbox* box)
{
    const TTavrDBColumnTitleCtrlProps& c = *FCtrlProps;
    box->setToolTip(c.Hint());
    box->setEnabled(c.Enabled());
    const QRect r = AlignRect();
    box->setGeometry(r.left(), r.top(), r.width(), r.height());
    QString text;
    UpdateTextAndFont(box, text);
    box->setText(text);
    box->SetChecked(c.Checked());
    // Any value other than taLeftJustify, taCenter included, puts it on the right.
    box->SetAlignment(c.Alignment() == taLeftJustify ? Qt::AlignLeft : Qt::AlignRight);
    if (FParentColumn) {
        QPalette p = box->palette();
        p.setColor(QPalette::Window, ToQColor(FParentColumn->Title()->Color));
        box->setPalette(p);
    }
}

void TTavrDBColumnTitleCtrl::UpdateControl()
{
    // IsUpdating stops a change notified during the update from starting a second one inside it.
    if (!FControl || IsUpdating)
        return;
    IsUpdating = true;
    FVisible = FCtrlProps->Active();
    if (auto* button = qobject_cast<TTavrDBColumnTitleButton*>(FControl))
        UpdateButton(button);
    else if (auto* box = qobject_cast<TTavrDBColumnTitleCheckbox*>(FControl))
        UpdateCheckbox(box);
    FControl->setVisible(Visible());
    // Recorded last, so the next Draw at the same rectangle finds nothing to do.
    FDirty = false;
    FShownLook = ColumnLook();
    IsUpdating = false;
}

// --- the title's side ---

TTavrDBColumnTitle::TTavrDBColumnTitle(TColumn* column)
    : TColumnTitle(column), FCtrlProps(std::make_unique<TTavrDBColumnTitleCtrlProps>())
{
    Font.setPixelSize(11);
    FCtrlProps->OnChanged = [this] { UpdateTitleCtrl(); };
}

// The handler captures this title, so it is cut off before the members are destroyed.
TTavrDBColumnTitle::~TTavrDBColumnTitle() { FCtrlProps->OnChanged = nullptr; }

void TTavrDBColumnTitle::SetButtonProps(const TTavrDBColumnTitleCtrlProps& value) { FCtrlProps->Assign(value); }

TTavrDBColumnTitleCtrl* TTavrDBColumnTitle::GetCtrl()
{
    auto* column = static_cast<TTavrDBColumn*>(Column());
    TTavrDBCustomGrid* grid = column->TavrGrid();
    if (!grid)
        return nullptr;
    // The type given here only picks the first widget; a later change arrives through
    // SetCtrlProps, which rebuilds it inside the same control object.
    if (!FCtrl)
        FCtrl = std::make_unique<TTavrDBColumnTitleCtrl>(grid, column, FCtrlProps->CtrlType());
    FCtrl->SetCtrlProps(*FCtrlProps);
    FCtrl->SetVisible(column->Visible());
    // Must follow SetCtrlProps, which copies the description's own Enabled. For a read-only column
    // that is neither a selector nor ButtonNotReadOnly, a copied true becomes false here.
    FCtrl->CtrlProps()->SetEnabled(CtrlEnabled());
    return FCtrl.get();
}

bool TTavrDBColumnTitle::CtrlEnabled() const
{
    const auto* column = static_cast<const TTavrDBColumn*>(Column());
    return column->IsSelector || column->ButtonNotReadOnly || !column->ReadOnly();
}

void TTavrDBColumnTitle::DrawCtrl(const QRect& rect)
{
    // GetCtrl is called only when there is no control yet. Its Assign always notifies for glyph
    // and font, so calling it at each paint would place the widget every time and defeat the test
    // in Draw.
    TTavrDBColumnTitleCtrl* ctrl = FCtrl ? FCtrl.get() : GetCtrl();
    if (!ctrl)
        return;
    // A column made read-only (or editable) after the control was made: the
    // props change, and so the control, only when the rule's answer does.
    ctrl->CtrlProps()->SetEnabled(CtrlEnabled());
    ctrl->Draw(rect);
}

void TTavrDBColumnTitle::UpdateTitleCtrl()
{
    // Inactive props do not create a control, but an existing one is still updated, which is how
    // switching Active off hides it.
    if (!FCtrlProps->Active() && !FCtrl)
        return;
    GetCtrl();
}
