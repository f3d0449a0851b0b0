/*
 * Builds the inspector's button strip, new-object palette, control list and layout panel, and
 * carries out what their buttons and keys ask of the designed form. The state it works on belongs
 * to the inspector: current control, selected list, registry table and the callbacks that mark or
 * select a control. DesignerSingleSelect decides whether a command acts on the current control or
 * on the selected list. A palette click only arms DesignDropKind and the drag cursor; moves and
 * alignments pass through Placeable and the inspector's Placing. Build, BuildList and
 * BuildLayoutPanel have to run before FormShow, and BuildList before SetControls, since those use
 * the widgets made there.
 */
#include "framework/designer/InspectorTools.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrDocuments.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrUserRights.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/InspectorActions.h"
#include "framework/designer/InspectorLayout.h"
#include "framework/designer/InspectorRows.h"
#include "framework/designer/InspectorSplitter.h"
#include "framework/designer/ObjInspector.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/ControlColors.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QScopeGuard>

// Caption and design kind of each palette button, in the order they stand on the strip. Build
// walks this table by the size of Palette, so the two arrays have to keep the same length.
const std::array<TPaletteEntry, 12> NewObjectPalette = {{
    {"Panel", dtPaintedPanel},
    {"Label", dtActiveLabel},
    {"Edit", dtDBActiveEdit},
    {"Memo", dtDBActiveMemo},
    {"LookupButton", dtDBLookup},
    {"Button", dtDBGlassButton},
    {"RadioGroup", dtDBActiveRadioGroup},
    {"CheckBox", dtDBActiveCheckBox},
    {"ComboBox", dtDBActiveCombo},
    {"Grid", dtDBGrid},
    {"Tab", dtTabCtrl32},
    {"TabSheet", dtTabSheet},
}};

namespace {
// The control list's panel: once its children are laid out again after a
// resize, Resized runs.
class TListPanel : public TPanel {
public:
    TListPanel(QWidget* Parent, std::function<void()> Resized) : TPanel(Parent), FResized(std::move(Resized)) {}

protected:
    void resizeEvent(QResizeEvent* Event) override
    {
        // The base class goes first, so that the callback measures children already laid out for
        // the new size.
        TPanel::resizeEvent(Event);
        FResized();
    }

private:
    std::function<void()> FResized;
};

TTavrNiceSpeedButton* SpeedButton(QWidget* Strip, const char* Name, const QString& Caption, const QString& Hint,
                                  int Group)
{
    auto* b = new TTavrNiceSpeedButton(Strip);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setToolTip(Hint);
    b->SetGroupIndex(Group);
    // Captions longer than two characters get the wide button: "!" is 26 wide, "Single\nselect" is
    // 52.
    b->setFixedWidth(Caption.size() > 2 ? 52 : 26);
    PlaceOnStrip(Strip, b, alLeft);
    return b;
}
} // namespace

TInspectorTools::TInspectorTools(TFrmObjInspector& Inspector) : FInsp(Inspector) {}

void TInspectorTools::Build(QWidget* Top, QWidget* Body)
{
    ToLeft = StripButton(Top, "ToLeft", mknPrev, QString(), QStringLiteral("Snap inspector to the left"), alLeft, 30);
    ConnectGuarded(ToLeft, &QAbstractButton::clicked, &FInsp, [this] { ToEdgeClick(true); });
    BInvisible = SpeedButton(Top, "BInvisible", QStringLiteral("!"), QStringLiteral("Show/Hide invisible"), 200);
    BInvisible->AllowAllUp = true;
    ConnectGuarded(BInvisible, &QAbstractButton::clicked, &FInsp, [this] { BInvisibleClick(); });
    BSingle = SpeedButton(Top, "BSingle", QStringLiteral("Single\nselect"), QStringLiteral("Single select"), 100);
    BMulti = SpeedButton(Top, "BMulti", QStringLiteral("Multi\nselect"), QStringLiteral("Multi select"), 100);
    BSingle->SetDown(true);
    for (TTavrNiceSpeedButton* b : {BSingle, BMulti})
        ConnectGuarded(b, &QAbstractButton::clicked, &FInsp, [this] { BSingleClick(); });
    BExt = StripButton(Top, "BExt", mkbToate, QString(), QStringLiteral("Structura extensii"), alLeft, 30);
    ConnectGuarded(BExt, &QAbstractButton::clicked, &FInsp, [this] {
        const int tipDoc = FInsp.TipDoc ? FInsp.TipDoc() : 0;
        if (tipDoc == 0)
            return;
        // The hook receives only the button, so the document type travels in its Tag. A type of 0,
        // or no TipDoc callback at all, has already ended the click above.
        BExt->Tag = tipDoc;
        CallDesignExtHook(BExt);
    });
    BAddObj =
        StripButton(Top, "BAddObj", mkPlusVerde, QString(), QStringLiteral("Adauga obiecte noi din structura"), alLeft, 30);
    ConnectGuarded(BAddObj, &QAbstractButton::clicked, &FInsp, [this] { BAddObjClick(); });
    BSave = StripButton(Top, "BSave", mkEdit_Red, QString(), QStringLiteral("Save design"), alLeft, 30);
    ConnectGuarded(BSave, &QAbstractButton::clicked, &FInsp, [this] { BSaveClick(); });
    TavrGlassButton1 = StripButton(Top, "TavrGlassButton1", mkColor1, QStringLiteral("Design"),
                                   QStringLiteral("Manage design"), alLeft, 70);
    ConnectGuarded(TavrGlassButton1, &QAbstractButton::clicked, &FInsp, [this] { TavrGlassButton1Click(); });
    BClose = StripButton(Top, "BClose", mkExit, QString(), QString(), alLeft, 30);
    ConnectGuarded(BClose, &QAbstractButton::clicked, &FInsp, [this] { BCloseClick(); });
    ToRight =
        StripButton(Top, "ToRight", mknNext, QString(), QStringLiteral("Snap inspector to the right"), alRight, 30);
    ConnectGuarded(ToRight, &QAbstractButton::clicked, &FInsp, [this] { ToEdgeClick(false); });

    Panel9 = new TPanel(Body);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->SetCaption(QStringLiteral("NewObjects"));
    Panel9->SetParentColor(true);
    QFont small = Panel9->font();
    small.setPixelSize(9);
    Panel9->setFont(small);
    Panel9->setFixedHeight(14);
    SetControlAlign(Panel9, alTop);

    PNewObj = new TPanel(Body);
    PNewObj->setObjectName(QStringLiteral("PNewObj"));
    PNewObj->SetShowCaption(false);
    // Two rows of six share the strip's width equally: in one row of twelve
    // half of the captions did not fit.
    PNewObj->setFixedHeight(2 * 22);
    SetControlAlign(PNewObj, alTop);
    auto* rows = new QGridLayout(PNewObj);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Rounded up, so that an odd count would put its extra button in the first row: 12 gives 6 and
    // 11 would give 6 too. Below, index 7 then lands in row 1, column 1, both counted from 0.
    const int perRow = int(Palette.size() + 1) / 2;
    // Not bold, so that the longest caption fits its button.
    QFont plain = small;
    plain.setBold(false);
    for (int c = 0; c < perRow; ++c)
        rows->setColumnStretch(c, 1);
    for (size_t i = 0; i < Palette.size(); ++i) {
        const TPaletteEntry& e = NewObjectPalette[i];
        auto* b = new TTavrGlassButton(PNewObj);
        b->setObjectName(QStringLiteral("B%1").arg(i + 1));
        b->SetKind(mkSagDown);
        b->SetButtonLayout(blGlyphBottom);
        // The caption keeps to the top edge: the strip is lower than an
        // evenly spread caption and arrow need.
        b->SetMargin(0);
        b->SetSpacing(0);
        b->setFont(plain);
        b->SetCaption(QLatin1String(e.Caption));
        b->Tag = e.Kind;
        b->setToolTip(QStringLiteral("#New object:##[ ") + QLatin1String(e.Caption) + QStringLiteral(" ]#"));
        // Its caption whole; the strip's width beyond is shared equally.
        b->setMinimumWidth(QFontMetrics(plain).horizontalAdvance(b->Caption()) + 8);
        // The click works with its own copy of the kind, so a later change of the button's Tag
        // does not alter what it arms.
        const int kind = e.Kind;
        ConnectGuarded(b, &QAbstractButton::clicked, &FInsp, [this, kind] { B1Click(kind); });
        rows->addWidget(b, int(i) / perRow, int(i) % perRow);
        Palette[i] = b;
    }
    // Runs after the loop because it colours the buttons through Palette, whose entries are set
    // there.
    KeepPaletteColours();
}

void TInspectorTools::KeepPaletteColours()
{
    // Dark enough that the palest and the deepest pastels read at 4.5:1 on
    // what the buttons paint over it (on 505050 the deepest read 3.6:1).
    PNewObj->SetColor(0x00303030);
    // Steps of five through the pastels, wrapped at their count, keep neighbouring buttons from
    // taking neighbouring shades: the first buttons ask for entries 0, 5 and 10, each before
    // wrapping.
    for (size_t i = 0; i < Palette.size(); ++i)
        SetControlFontColor(Palette[i], TColor(PastelPalette[(5 * i) % PastelPaletteCount]));
}

// Presses the button and runs its click handler, then reports the mode really in force.
// SetSelectMode may take the switch over and leave the mode as it was, so callers have to look at
// the result, as B1Click does.
bool TInspectorTools::SwitchToSingleSelect()
{
    if (!DesignerSingleSelect) {
        BSingle->SetDown(true);
        BSingleClick();
    }
    return DesignerSingleSelect;
}

bool TInspectorTools::SwitchToMultiSelect()
{
    if (DesignerSingleSelect) {
        // BSingleClick reads only BSingle, so this relies on the group number 100 that both
        // buttons share to let BSingle up when BMulti goes down.
        BMulti->SetDown(true);
        BSingleClick();
    }
    return !DesignerSingleSelect;
}

// Where the inspector has a SetSelectMode callback, the whole switch is left to it and nothing
// below runs. Otherwise the mode is changed here. Going to single select keeps the first selected
// control, or the form when none was selected; going to multi select starts the list with the
// current control.
void TInspectorTools::BSingleClick()
{
    if (FInsp.SetSelectMode) {
        FInsp.SetSelectMode(BSingle->Down());
        return;
    }
    DesignerSingleSelect = BSingle->Down();
    if (DesignerSingleSelect) {
        // A copy, so the loop is not disturbed when a SwitchSelected callback changes the
        // inspector's own list.
        const QList<QWidget*> selected = FInsp.Selected();
        if (FInsp.SwitchSelected)
            for (QWidget* c : selected)
                FInsp.SwitchSelected(c, false);
        FInsp.CurrentControl = selected.isEmpty() ? FInsp.DesignForm.data() : selected.first();
        FInsp.SelectedList.clear();
        if (FInsp.SwitchSelected && FInsp.CurrentControl)
            FInsp.SwitchSelected(FInsp.CurrentControl, true);
    } else if (FInsp.CurrentControl) {
        FInsp.SelectedList.append(FInsp.CurrentControl);
    }
    FInsp.DoInspect();
}

// Shows or hides C from its design visibility and the BInvisible button. A visible control is
// shown without a mark; an invisible one is shown with the mark while the button is down, and
// hidden without it while the button is up. Null is accepted, which BInvisibleClick needs for rows
// whose control is gone.
void TInspectorTools::ResolveInvisible(QWidget* C, bool IsVisible)
{
    if (!C)
        return;
    C->setVisible(IsVisible || BInvisible->Down());
    SetInvisibleMark(C, !IsVisible && BInvisible->Down());
}

// Arms a kind for the next drop on the surface; the control itself is not created here. Only
// single select may arm one, so when the switch to it is refused the user gets a message and
// neither cursor nor kind changes.
void TInspectorTools::B1Click(int Kind)
{
    if (!SwitchToSingleSelect()) {
        AutoCloseMessageDlg(MLCtrl32()->Text(QStringLiteral("mlModDeLucruMultiSelectNuPotiAdaugaControaleNoi")),
                            MLCtrl32()->Text(QStringLiteral("mlInterfaceDesign")), mtError, 0, {mbOK}, mbOK, 0);
        return;
    }
    // One drag cursor while a kind is armed; the drop or Escape takes it back.
    if (DesignerState.DesignDropKind == 0)
        QApplication::setOverrideCursor(Qt::DragCopyCursor);
    DesignerState.DesignDropKind = Kind;
    if (FInsp.SwitchSelected && FInsp.CurrentControl)
        FInsp.SwitchSelected(FInsp.CurrentControl, false);
}

// Runs Work with BInvisible up, so that controls shown only for designing are hidden and unmarked
// meanwhile, then puts the button back if it was down. Letting the button up also runs
// SelectParent, so Work can find a different selection from the one before the call, and that
// selection is not put back.
void TInspectorTools::WithoutInvisible(const std::function<void()>& Work)
{
    const bool down = BInvisible->Down();
    auto restore = [this, down] {
        if (!down)
            return;
        BInvisible->SetDown(true);
        BInvisibleClick();
    };
    if (down) {
        // Setting the button and running its handler go together: the handler reads the button's
        // state and applies it to the hidden controls.
        BInvisible->SetDown(false);
        BInvisibleClick();
    }
    try {
        Work();
    } catch (...) {
        // The button goes back down before the exception travels on, so a failed save does not
        // leave the invisible controls hidden.
        restore();
        throw;
    }
    restore();
}

void TInspectorTools::BSaveClick()
{
    // Noted even without a surface; BCloseClick passes the flag on to the surface.
    FInsp.Salvat = true;
    if (FInsp.Surface)
        WithoutInvisible([this] { FInsp.Surface->BSaveClick(); });
}

void TInspectorTools::BCloseClick()
{
    if (!FInsp.Surface)
        return;
    // Joined with "or", so a save the surface already knows of is not forgotten when the inspector
    // made none. It has to happen before Close1Click, which starts the closing.
    FInsp.Surface->Salvat = FInsp.Surface->Salvat || FInsp.Salvat;
    FInsp.Surface->Close1Click();
}

void TInspectorTools::BAddObjClick()
{
    FInsp.Salvat = true;
    WithoutInvisible([this] {
        // Moving is asked inside the work, after the invisible controls are hidden, so the marks
        // come off the selection as it stands then.
        if (FInsp.SwitchSelected)
            for (QWidget* c : Moving())
                FInsp.SwitchSelected(c, false);
        if (DesignerState.DesignDropKind == 0)
            QApplication::setOverrideCursor(Qt::DragCopyCursor);
        // 255 lies outside the design kinds 0 to 26, so it cannot be taken for a palette kind.
        // Being other than 0, it still counts as armed, and Escape takes it back in the same way.
        DesignerState.DesignDropKind = 255;
    });
}

void TInspectorTools::TavrGlassButton1Click()
{
    // The framework's main window hands nothing over; host programs do.
    auto* main = qobject_cast<TTavrMainWnd*>(MainForm());
    QWidget* designed = FInsp.Surface ? FInsp.Surface->SourceFrm.data() : nullptr;
    if (main && designed)
        main->ExportDesignToUsers(designed, nullptr, nullptr, false);
}

void TInspectorTools::FormShow()
{
    // The mode is shared beyond this object and may differ from the button, so on showing the
    // button's state wins.
    DesignerSingleSelect = BSingle->Down();
    EditCtrlPanel->show();
    TavrGlassButton1->setEnabled(HasAccess(QStringLiteral("EXPORTCFGMACH"), QStringLiteral("@"), 1));
    FInsp.PAction->GAct->Groups().ExpandToGridWidth();
    Grid->Groups().ExpandToGridWidth();
}

// The step is looked up at each call, so a new choice in the Increment group counts from the next
// click or key. Index 0 serves while the group is not built. The "::" is needed: without it the
// name finds this member, which takes no argument.
int TInspectorTools::IncrementStep() const { return ::IncrementStep(eWidth ? eWidth->ItemIndex() : 0); }

// The controls a command acts on under the present mode: the current one alone in single select,
// the selected ones in multi select. The list is empty when there is no current control.
QList<QWidget*> TInspectorTools::Moving() const
{
    if (DesignerSingleSelect)
        return FInsp.CurrentControl ? QList<QWidget*>{FInsp.CurrentControl.data()} : QList<QWidget*>{};
    return FInsp.Selected();
}

namespace {
// The controls whose place the design keeps: the surface, a tab sheet and
// the collapsible button bar are not moved, sized nor aligned (a move of
// theirs would show on the surface and be lost at the save).
QList<QWidget*> Placeable(QList<QWidget*> Controls)
{
    // The Left column stands for position and size together. The list came in by value, so the
    // caller's selection keeps the controls dropped here.
    Controls.removeIf([](const QWidget* c) { return !DesignColumnKept(ControlKind(c), dcLeft); });
    return Controls;
}
} // namespace

// What is 0 for moving vertically, 1 for moving horizontally, 2 for height and 3 for width; Delta
// is signed, negative being up, left or smaller. With a step of 5, Ctrl+Down arrives as 0 and 5,
// and Shift+Left as 3 and -5.
void TInspectorTools::MoveSelected(int What, int Delta)
{
    if (FInsp.InModify)
        return;
    // Marks the inspector as changing controls itself, so a call that comes back in while the move
    // runs is ignored. The scope guard clears the mark on an exception too; left set, it would
    // block every later move.
    FInsp.InModify = true;
    const auto done = qScopeGuard([this] { FInsp.InModify = false; });
    const QList<QWidget*> moving = Placeable(Moving());
    FInsp.Placing(moving, [&] { MoveControls(moving, What, Delta, FInsp.SwitchSelected); });
}

void TInspectorTools::BStClick(int Tag)
{
    // Filtered before counting: a tab sheet and one panel make a single placeable control, and
    // nothing is aligned. In multi select the reference is the first control that can be placed,
    // even when one that cannot was selected before it.
    const QList<QWidget*> selected = Placeable(FInsp.Selected());
    if (selected.size() < 2)
        return;
    const QWidget* reference = DesignerSingleSelect ? FInsp.CurrentControl.data() : selected.first();
    FInsp.Placing(selected, [&] { AlignControls(selected, reference, Tag, FInsp.SwitchSelected); });
}

void TInspectorTools::SpaceClick(bool Horizontal)
{
    const QList<QWidget*> selected = Placeable(FInsp.Selected());
    FInsp.Placing(selected, [&] { SpaceEqually(selected, Horizontal, FInsp.SwitchSelected); });
}

void TInspectorTools::ToEdgeClick(bool Left)
{
    const QScreen* screen = FInsp.screen() ? FInsp.screen() : QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 0;
    FInsp.move(Left ? 0 : width - FInsp.width(), FInsp.y());
}

// True tells the caller the key is used up, false leaves it to whatever has the focus. Arrows
// without Ctrl or Shift are left alone, as is every key while one of the two text fields of the
// actions part has the focus; otherwise Delete typed there would remove a control.
bool TInspectorTools::KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == FInsp.PAction->MemoS || focus == FInsp.PAction->MMesaj))
        return false;
    // Reported as used although nothing is done, so the key goes no further.
    if (Key == Qt::Key_F3)
        return true;
    if (Key == Qt::Key_Delete)
        return DeleteSelected(&FInsp);
    if (Key == Qt::Key_Escape) {
        // Escape does one thing at a time: while a kind is armed it only disarms it and restores
        // the cursor. The next Escape then moves the selection to the parent and cancels the band.
        if (DesignerState.DesignDropKind != 0) {
            DesignerState.DesignDropKind = 0;
            QApplication::restoreOverrideCursor();
        } else {
            FInsp.SelectParent();
            if (FInsp.Surface)
                FInsp.Surface->CancelBand();
        }
        return true;
    }
    int what = -1, sign = 0;
    const bool vertical = Key == Qt::Key_Up || Key == Qt::Key_Down;
    const bool horizontal = Key == Qt::Key_Left || Key == Qt::Key_Right;
    if (!vertical && !horizontal)
        return false;
    // Up and Left count down, Down and Right count up, matching coordinates that grow to the right
    // and downwards.
    sign = Key == Qt::Key_Up || Key == Qt::Key_Left ? -1 : 1;
    // Ctrl is tested before Shift: with both, the selection moves.
    if (Shift & Qt::ControlModifier)
        what = vertical ? 0 : 1;
    else if (Shift & Qt::ShiftModifier)
        what = vertical ? 2 : 3;
    if (what < 0)
        return false;
    MoveSelected(what, sign * IncrementStep());
    return true;
}

// Finds the living control behind the table's current row. Null means a closed or empty table, no
// form, or a control no longer under the form, and callers have to expect it.
QWidget* TInspectorTools::RowControl() const
{
    TMemTable* t = FInsp.ControlsTbl;
    if (!t || !t->Active() || t->IsEmpty() || !FInsp.DesignForm)
        return nullptr;
    // The stored reference is compared, never followed: a control that is
    // gone is simply not found.
    const qint64 id = t->FieldByName(QStringLiteral("Control"))->AsLargeInt();
    // Tested apart, because findChildren returns the descendants and not the form itself.
    if (id == ControlId(FInsp.DesignForm))
        return FInsp.DesignForm;
    for (QWidget* w : FInsp.DesignForm->findChildren<QWidget*>())
        if (ControlId(w) == id)
            return w;
    return nullptr;
}

// Enters a new control in the registry and selects it. The name is the key: if a row with it
// exists, no second one is added, but the control is still selected. The whole registry is
// searched, since a row hidden by the list's filter would otherwise look absent.
void TInspectorTools::AddNewControl(QWidget* C)
{
    TMemTable* t = FInsp.ControlsTbl;
    if (!C)
        return;
    WithWholeRegistry(t, [&] {
        if (t && t->Active() && !t->Locate(QStringLiteral("ControlName"), C->objectName())) {
            QWidget* parent = C->parentWidget();
            // The values are given by position, so they have to follow the order of the table's
            // fields.
            t->AppendRecord(
                {ControlId(C), C->objectName(), 1, 1, ControlId(parent), parent ? parent->objectName() : QString()});
        }
    });
    if (FInsp.SetObjSelected)
        FInsp.SetObjSelected(C);
}

// Applies the button's new state to each control whose row says it is not visible. When the button
// goes up, the selection first moves to the parent, as the selected control may be one of those
// about to disappear.
void TInspectorTools::BInvisibleClick()
{
    if (!BInvisible->Down())
        FInsp.SelectParent();
    TMemTable* t = FInsp.ControlsTbl;
    if (!t || !t->Active())
        return;
    // Keeps the grid from following the walk through the rows. The guard switches it on again on
    // each way out, after the walk is over.
    t->DisableControls();
    const auto enable = qScopeGuard([t] { t->EnableControls(); });
    // Every hidden control, also the ones the list's filter leaves out.
    WithWholeRegistry(t, [&] {
        for (t->Last(); !t->Bof(); t->Prior())
            if (t->FieldByName(QStringLiteral("Visible"))->AsInteger() == 0)
                ResolveInvisible(RowControl(), false);
    });
}

void TInspectorTools::BuildList(QWidget* Body)
{
    PObiecte = new TListPanel(Body, [this] { PObiecteResize(); });
    PObiecte->setObjectName(QStringLiteral("PObiecte"));
    PObiecte->SetShowCaption(false);
    PObiecte->resize(PObiecte->width(), 175);
    SetControlAlign(PObiecte, alTop);
    DsSelect = new TDataSource(PObiecte);
    DsSelect->setObjectName(QStringLiteral("DsSelect"));
    // The list's own filter row, over its columns; Enter filters the list.
    GFilter = new TTavrStringGrid(PObiecte);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    GFilter->SetFixedCols(1);
    SetControlAlign(GFilter, alTop);
    Grid = new TTavrDBGrid(PObiecte);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetControlAlign(Grid, alClient);
    struct TCol {
        const char* Field;
        const char* Title;
        int Width;
    };
    const TCol cols[] = {
        {"ControlName", "Control", 121}, {"ParentName", "Parent", 115}, {"Visible", "", 50}, {"Custom", "", 48}};
    for (const TCol& c : cols) {
        auto* col = static_cast<TTavrDBColumn*>(Grid->Columns().Add());
        col->SetFieldName(QLatin1String(c.Field));
        col->Title()->SetCaption(QLatin1String(c.Title));
        col->SetWidth(c.Width);
        col->OldVisible = true;
    }
    // These are positions in the table above: a change in the order of cols has to be carried over
    // to the three places that use column numbers. The buttons of the first three columns are
    // answered by GridEditButtonClick.
    for (int i : {0, 1, 2})
        Grid->Column(i)->SetButtonStyle(cbsLookupEdit);
    for (int i : {2, 3}) {
        TTavrDBColumn* c = Grid->Column(i);
        c->SetAlignment(taCenter);
        // The stored number stands before "==", the word shown for it after. ToggleVisible writes
        // the same 0 and 1.
        c->PickList = {QStringLiteral("0==No"), QStringLiteral("1==Yes")};
        c->TranslateValue = true;
    }
    Grid->Column(3)->SetReadOnly(true);
    Grid->SetDataSource(DsSelect);
    Grid->OnEditButtonClick = [this](QObject*) { GridEditButtonClick(); };
    // The row is as high as a row of the list, and no higher.
    GFilter->SetDefaultRowHeight(Grid->DefaultRowHeight());
    // Room for one row plus the frame above and below it: a row of 20 with a frame of 1 makes 22.
    GFilter->setFixedHeight(Grid->DefaultRowHeight() + 2 * GFilter->frameWidth());
    Grid->FilterRow().UseFilter = true;
    Grid->FilterRow().SetFilterGrid(GFilter);
}

// Connects the list to its registry once the table exists. The dataset is attached first, so that
// the grid and its filter are set up with the table's fields at hand.
void TInspectorTools::SetControls(TMemTable* ControlsTbl)
{
    DsSelect->SetDataSet(ControlsTbl);
    Grid->InitForLoaded();
    Grid->Groups().ExpandToGridWidth();
    Grid->FilterRow().InitFilter();
}

void TInspectorTools::PObiecteResize()
{
    // The panel resizes while the page is still being built.
    if (Grid)
        Grid->Groups().ExpandToGridWidth();
    if (FInsp.PAction)
        FInsp.PAction->GAct->Groups().ExpandToGridWidth();
}

void TInspectorTools::ClearListFilters() { Grid->FilterRow().CalcelAllFilters(); }

// Turns the pages so that C can be seen, then selects it. The walk climbs from C's parent to the
// top and activates each tab sheet it meets, so a control on a tab inside another tab gets both
// pages turned. C itself is not looked at: for a tab sheet only the pages around it are turned.
void TInspectorTools::SelectIntoView(QWidget* C)
{
    for (QWidget* w = C ? C->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<TTavrTabSheet*>(w))
            if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(sheet->parentWidget()))
                for (int i = 0; i < tabs->PageCount(); ++i)
                    if (tabs->Page(i) == sheet)
                        tabs->SetActivePageIndex(i);
    if (C && FInsp.SetObjSelected)
        FInsp.SetObjSelected(C);
}

void TInspectorTools::GridEditButtonClick()
{
    TTavrDBColumn* column = Grid->Column(Grid->SelectedIndex());
    QWidget* c = RowControl();
    if (!column || !c)
        return;
    const QString field = column->FieldName();
    if (field == QLatin1String("ControlName")) {
        SelectIntoView(c);
    } else if (field == QLatin1String("Visible")) {
        ToggleVisible(c);
    } else if (field == QLatin1String("ParentName")) {
        ChangeParent();
    }
}

// Lets the user choose a painted panel and moves controls there from the parent named in the
// current row. Both parents are found among the widgets now under the form, so an outdated number
// in the row gives no match and nothing is moved.
void TInspectorTools::ChangeParent()
{
    TMemTable* t = FInsp.ControlsTbl;
    QWidget* form = FInsp.DesignForm;
    if (!t || !t->Active() || t->IsEmpty() || !form || t->FieldByName(QStringLiteral("Parent"))->AsLargeInt() == 0)
        return;
    const qint64 oldId = t->FieldByName(QStringLiteral("Parent"))->AsLargeInt();
    QWidget* oldParent = ControlId(form) == oldId ? form : nullptr;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (!oldParent && ControlId(w) == oldId)
            oldParent = w;
    TTavrListDlg list;
    list.SetCaption(QStringLiteral("Change PARENT"));
    list.Sorted = false;
    list.UseColors = true;
    QFont f = list.GridFont();
    f.setBold(true);
    list.SetGridFont(f);
    list.SetVisibleItems(15);
    for (QWidget* w : form->findChildren<QWidget*>())
        if (ControlKind(w) == dtPaintedPanel) {
            auto* item = new TTavrListDlgItem;
            item->Display = w->objectName();
            item->SetObj(w);
            item->BkColor = 0x00C0C0C0;
            item->FntColor = clBlack;
            item->FntStyle = 1;
            list.Add(item);
        }
    list.SetSelectedIndex(0);
    // A negative result means the dialog was left without a choice; panel then stays null and the
    // method ends.
    const int chosen = list.Execute(Grid, 200);
    auto* panel = chosen >= 0 ? qobject_cast<QWidget*>(list.GetItem(chosen)->Obj()) : nullptr;
    if (!panel || !oldParent)
        return;
    SelectIntoView(panel);
    const QList<QWidget*> selected = FInsp.Selected();
    int moved = 0;
    for (QWidget* c : ChildControls(oldParent)) {
        const int kind = ControlKind(c);
        const bool movable = kind != dtForm && kind != dtDBNiceButton && kind != dtDBButton &&
                             kind != dtDBDefNavigatorToolbar && kind != dtTabSheet;
        // Three conditions have to hold together: the kind may change its parent, the control is
        // current or selected, and the design made it. In the extension editor the last one is
        // waived. The target panel is skipped, as it cannot be its own parent.
        const bool chosenOne = c == FInsp.CurrentControl || selected.contains(c);
        if (c == panel || !movable || !chosenOne || !(IsDesigned(c) || (FInsp.Surface && FInsp.Surface->IsEditorExtensii)))
            continue;
        if (FInsp.SwitchSelected)
            FInsp.SwitchSelected(c, false);
        // Qt hides a widget when its parent changes, so its own state is read before and put back
        // after the move.
        const bool hidden = c->isHidden();
        c->setParent(panel);
        // The old position is kept where it fits; otherwise at least 5 pixels stay within reach.
        // On a panel 100 wide, an x of 240 becomes 95 and an x of 30 stays.
        c->move(std::min(c->x(), panel->width() - 5), std::min(c->y(), panel->height() - 5));
        c->setVisible(!hidden);
        if (FInsp.SwitchSelected)
            FInsp.SwitchSelected(c, true);
        WithWholeRegistry(t, [&] {
            // The row has to follow the widget, or the list would go on naming the old parent and
            // the next change would start from it. The number and the name are written together.
            if (t->Locate(QStringLiteral("ControlName"), c->objectName())) {
                t->Edit();
                t->FieldByName(QStringLiteral("Parent"))->SetAsLargeInt(ControlId(panel));
                t->FieldByName(QStringLiteral("ParentName"))->SetAsString(panel->objectName());
                t->Post();
            }
        });
        ++moved;
    }
    if (moved == 0)
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlZeroCustomControlsDetected")),
                       MLCtrl32()->Text(QStringLiteral("mlChangeParent")), mtError, 0, {mbOK}, mbOK, 0);
}

// Flips the Visible value of the current row and brings the control in line with it. The form and
// kinds that do not keep the column are left alone, as the change would be lost at the save.
void TInspectorTools::ToggleVisible(QWidget* C)
{
    TMemTable* t = FInsp.ControlsTbl;
    if (C == FInsp.DesignForm || !DesignColumnKept(ControlKind(C), dcVisible))
        return;
    // Done before the edit, because the value is read back after Post from the current row. With a
    // filter on Visible the row could drop out of the list and another would be read.
    Grid->FilterRow().CalcelAllFilters();
    TField* visible = t->FieldByName(QStringLiteral("Visible"));
    t->Edit();
    visible->SetAsInteger(visible->AsInteger() == 0 ? 1 : 0);
    t->Post();
    if (visible->AsInteger() == 1) {
        ResolveInvisible(C, true);
        if (FInsp.SetObjSelected)
            FInsp.SetObjSelected(C);
    } else {
        // Selected before it is hidden, so that SelectParent starts from this control. With the
        // button down it stays on the surface with its mark and may stay selected.
        if (FInsp.SetObjSelected)
            FInsp.SetObjSelected(C);
        if (!BInvisible->Down())
            FInsp.SelectParent();
        ResolveInvisible(C, false);
    }
    if (FInsp.DesignForm)
        FInsp.DesignForm->raise();
}

void TInspectorTools::BuildLayoutPanel(QWidget* Body)
{
    EditCtrlPanel = new TPanel(Body);
    EditCtrlPanel->setObjectName(QStringLiteral("EditCtrlPanel"));
    EditCtrlPanel->SetShowCaption(false);
    EditCtrlPanel->resize(EditCtrlPanel->width(), 214);
    SetControlAlign(EditCtrlPanel, alBottom);
    // Titles over the parts, in the panel's own colours.
    auto title = [](QWidget* On, const QString& Text, const QRect& At) {
        auto* l = new QLabel(Text, On);
        l->setGeometry(At);
        l->setAlignment(Qt::AlignCenter);
    };
    // Glass buttons follow the theme as the rest of the framework's do.
    auto button = [](QWidget* On, const char* Name, int Kind, const QString& Caption, const QRect& At) {
        auto* b = new TTavrGlassButton(On, Kind);
        b->setObjectName(QLatin1String(Name));
        b->SetCaption(Caption);
        b->SetCaptionVisible(!Caption.isEmpty());
        b->SetCentered(true);
        b->SetTipBulina(1);
        b->setGeometry(At);
        return b;
    };

    title(EditCtrlPanel, QStringLiteral("Increment"), {4, 2, 70, 14});
    eWidth = new TTavrRadioGroup(EditCtrlPanel);
    eWidth->setObjectName(QStringLiteral("eWidth"));
    eWidth->SetCaption(QStringLiteral("Increment"));
    eWidth->SetItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"),
                      QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")});
    // Index 2 is the entry "5", the step in force until another is chosen.
    eWidth->SetItemIndex(2);
    eWidth->setGeometry(4, 16, 70, 168);

    // Arrows around a centre: up, down, left, right.
    auto arrows = [&](const char* Name, const QString& Caption, int X, const std::array<const char*, 4>& Names,
                      const std::array<std::pair<int, int>, 4>& Moves) {
        auto* box = new TPanel(EditCtrlPanel);
        box->setObjectName(QLatin1String(Name));
        box->SetCaption(QString());
        box->setGeometry(X, 4, 92, 92);
        const int kinds[] = {mkSagUp, mkSagDown, mkSagLeft, mkSagRight};
        // Each button is 24 square in a box of 92: the middle ones start at 34, so their centre
        // falls on 46, and the far ones end at 88, leaving the same 4 as on the near side.
        const QPoint at[] = {{34, 4}, {34, 64}, {4, 34}, {64, 34}};
        for (size_t i = 0; i < 4; ++i) {
            TTavrGlassButton* b = button(box, Names[i], kinds[i], QString(), QRect(at[i], QSize(24, 24)));
            // Copied out of the array, since the one passed to arrows is a temporary and is gone
            // by the time a button is clicked.
            const int what = Moves[i].first, sign = Moves[i].second;
            ConnectGuarded(b, &QAbstractButton::clicked, &FInsp,
                             [this, what, sign] { MoveSelected(what, sign * IncrementStep()); });
        }
        title(box, Caption, {28, 34, 36, 24});
        return box;
    };
    // Each pair holds the What and the sign for MoveSelected: {2, -1} makes the controls lower in
    // height, {3, 1} makes them wider.
    arrows("Panel12", QStringLiteral("Move"), 80, {"MoveUp", "MoveDown", "MoveLeft", "MoveRight"},
           {std::pair{0, -1}, std::pair{0, 1}, std::pair{1, -1}, std::pair{1, 1}});
    arrows("Panel2", QStringLiteral("Size"), 176, {"Height1", "Height2", "Width1", "Width2"},
           {std::pair{2, -1}, std::pair{2, 1}, std::pair{3, -1}, std::pair{3, 1}});

    PAll = new TPanel(EditCtrlPanel);
    PAll->setObjectName(QStringLiteral("PAll"));
    PAll->SetCaption(QString());
    PAll->setGeometry(80, 98, 188, 90);
    title(PAll, QStringLiteral("Horizontal"), {4, 1, 88, 13});
    title(PAll, QStringLiteral("Vertical"), {96, 1, 88, 13});
    const struct {
        const char* Name;
        const char* Caption;
        int Tag;
        QPoint At;
    } aligns[] = {
        {"BSt", "left sides", 1, {4, 15}},     {"BDr", "right sides", 2, {4, 33}},     {"BCo", "centers", 3, {4, 51}},
        {"beo", "space equally", 4, {4, 69}}, {"bsus", "tops", 11, {96, 15}},         {"bjos", "bottoms", 12, {96, 33}},
        {"bcv", "centers", 13, {96, 51}},     {"bev", "space equally", 14, {96, 69}},
    };
    for (const auto& a : aligns) {
        TTavrGlassButton* b = button(PAll, a.Name, mkCustom, QLatin1String(a.Caption), QRect(a.At, QSize(88, 17)));
        b->Tag = a.Tag;
        const int tag = a.Tag;
        ConnectGuarded(b, &QAbstractButton::clicked, &FInsp, [this, tag] {
            // Tags 4 and 14 spread the controls out, 4 horizontally and 14 vertically. The other
            // tags go unchanged to AlignControls: 1 to 3 work on the horizontal position, 11 to 13
            // on the vertical one.
            if (tag == 4 || tag == 14)
                SpaceClick(tag == 4);
            else
                BStClick(tag);
        });
    }
    TTavrGlassButton* docs = button(EditCtrlPanel, "BDocumentatieControale", mkCustom,
                                    QStringLiteral("Documentatie configurare design"), {4, 190, 264, 22});
    ConnectGuarded(docs, &QAbstractButton::clicked, &FInsp, [this] {
        OpenDocument(&FInsp, QStringLiteral("Documentatie configurare design"),
                     ExeFile(QStringLiteral("Documentatie/Configurare design.pdf")), nullptr, QString(), 1);
    });
}

// Deletes the registry row and the widget together, so that no row is left for a control that is
// gone. False means there was no row, and then W still lives; after true the caller's pointer must
// not be used again.
bool TInspectorTools::RemoveRow(QWidget* W)
{
    TMemTable* t = FInsp.ControlsTbl;
    bool removed = false;
    WithWholeRegistry(t, [&] {
        if (!t || !t->Active() || !t->Locate(QStringLiteral("ControlName"), W->objectName()))
            return;
        t->Delete();
        delete W;
        removed = true;
    });
    return removed;
}

QList<QWidget*> TInspectorTools::ChildControls(QWidget* W) const
{
    // The controls placed on W: registered ones, ones the design made and
    // pages; a control's own inner widgets do not count.
    QList<QWidget*> list;
    TMemTable* t = FInsp.ControlsTbl;
    WithWholeRegistry(t, [&] {
        for (QWidget* c : W->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool registered = t && t->Active() && !c->objectName().isEmpty() &&
                                    t->Locate(QStringLiteral("ControlName"), c->objectName());
            if (registered || IsDesigned(c) || qobject_cast<TTavrTabSheet*>(c))
                list.append(c);
        }
    });
    return list;
}

// Deletes W from the inside out and returns true only when W itself is gone. A child that the
// design did not make stays and keeps its container, while the designed children beside it are
// deleted all the same. The caller must not touch W after true.
bool TInspectorTools::DropAllChildren(QWidget* W)
{
    const int kind = ControlKind(W);
    // A group's choice buttons are part of the group, so it is removed without a look at its
    // children.
    if (kind == dtRadioGroup || kind == dtDBActiveRadioGroup)
        return RemoveRow(W);
    if (kind == dtTabCtrl32) {
        auto* tabs = qobject_cast<TTavrTabCtrl32*>(W);
        while (tabs && tabs->PageCount() > 0) {
            // Pages go from the last to the first, and the first page that cannot go ends the
            // loop. With three pages of which the middle one is not designed, the third is deleted
            // and the tab control stays with two.
            QWidget* last = tabs->Page(tabs->PageCount() - 1);
            if (!IsDesigned(last) || !DropAllChildren(last))
                break;
        }
        return tabs && tabs->PageCount() == 0 && RemoveRow(W);
    }
    // A button that also stands in the form's Botoane list is taken out of it before the widget is
    // deleted.
    if (auto* button = qobject_cast<QAbstractButton*>(W))
        if (auto* form = qobject_cast<TTavrForm*>(FInsp.DesignForm.data()); form && form->Botoane)
            for (int i = 0; i < form->Botoane->GetCount(); ++i)
                if (form->Botoane->GetButton(i) == button)
                    form->Botoane->Delete(i);
    for (QWidget* c : ChildControls(W))
        if (IsDesigned(c))
            DropAllChildren(c);
    // Asked afresh, because the loop above has deleted some or all of the children.
    if (!ChildControls(W).isEmpty())
        return false;
    if (kind == dtTabSheet) {
        // Pages are deleted without a registry row; RemoveRow would refuse one that has none.
        delete W;
        return true;
    }
    return RemoveRow(W);
}

// Returns 0 for the entire tab control, 1 for the active page, and a negative number when nothing
// was chosen. The page is preselected, so a quick confirmation takes the smaller step.
int TInspectorTools::AskTabDelete(QWidget* Anchor)
{
    TTavrListDlg list;
    list.SetCaption(QStringLiteral("Delete"));
    list.Sorted = false;
    QFont f = list.GridFont();
    f.setBold(true);
    list.SetGridFont(f);
    list.Add(QStringLiteral("Delete entire TAB"), nullptr);
    list.Add(QStringLiteral("Only active TabSheet"), nullptr);
    list.SetSelectedIndex(1);
    return list.Execute(Anchor);
}

// Works in two passes: first each selected control is checked and asked about, then the confirmed
// ones are deleted. Nothing is destroyed while questions are open, so the pointers still waiting
// in SelectedList stay valid. The result is KeyDown's: false leaves the Delete key to the focused
// widget.
bool TInspectorTools::DeleteSelected(QWidget* Sender)
{
    QWidget* current = FInsp.CurrentControl;
    if (!current)
        return false;
    // The form cannot be deleted from here, but the key still counts as used.
    if (current == FInsp.DesignForm)
        return true;
    QWidget* focus = QApplication::focusWidget();
    if (focus && FInsp.PBott->isAncestorOf(focus))
        return false;
    // Read now, as the current control may be gone by the time its parent is needed.
    QWidget* oldParent = current->parentWidget();
    if (DesignerSingleSelect)
        FInsp.SelectedList = {current};
    // The filters go first because the lookup by name further down runs on the list as it stands:
    // a row filtered out would make its control look unregistered and be skipped.
    Grid->FilterRow().CalcelAllFilters();
    auto grips = [this](QWidget* c, bool on) {
        if (FInsp.SwitchSelected)
            FInsp.SwitchSelected(c, on);
    };
    QList<QWidget*> toDelete;
    while (!FInsp.SelectedList.isEmpty()) {
        QWidget* c = FInsp.SelectedList.first();
        FInsp.CurrentControl = c;
        const int kind = ControlKind(c);
        if (c && (kind == dtTabCtrl32 || kind == dtTabSheet)) {
            grips(c, false);
            // A selected page is replaced by its tab control, so both cases meet below, where the
            // active page is the one considered.
            if (kind == dtTabSheet && c->parentWidget())
                c = FInsp.SelectedList.first() = c->parentWidget();
            auto* tabs = qobject_cast<TTavrTabCtrl32*>(c);
            QWidget* page = tabs && tabs->ActivePageIndex() >= 0 ? tabs->Page(tabs->ActivePageIndex()) : nullptr;
            // A tab control the design did not make stays; only its active page can go, and only
            // if the design made that one. A designed tab control with pages brings up the
            // question, and an empty one is deleted as a whole.
            if (!IsDesigned(c)) {
                if (!page || !IsDesigned(page)) {
                    FInsp.SelectedList.removeFirst();
                    continue;
                }
                c = page;
            } else if (tabs && tabs->PageCount() > 0) {
                const int choice = AskTabDelete(Sender);
                if (choice < 0) {
                    FInsp.SelectedList.removeFirst();
                    continue;
                }
                if (choice == 1 && page)
                    c = page;
            }
        }
        if (c && IsDesigned(c)) {
            const QString name = c->objectName();
            const int k = ControlKind(c);
            // Warns that other controls stand on this one before the question is asked. It does
            // not stop the deletion, and radio groups are exempt as their buttons belong to them.
            if (k != dtRadioGroup && k != dtDBActiveRadioGroup && !ChildControls(c).isEmpty())
                TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlSNotEmpty")), {name}),
                               MLCtrl32()->Text(QStringLiteral("mlWarningTitlu")), mtWarning, 0, {mbOK}, mbOK, 0);
            TMemTable* t = FInsp.ControlsTbl;
            const bool registered = t && t->Active() && t->Locate(QStringLiteral("ControlName"), name);
            // Without a row RemoveRow would refuse the control, so it leaves the selection
            // unasked. Pages are let through because DropAllChildren deletes them without a row.
            if (k != dtTabSheet && !registered) {
                grips(c, false);
                FInsp.SelectedList.removeFirst();
                continue;
            }
            if (TavrMessageDlg(QStringLiteral("<UNIC DELETEINSPECTOROBJ UNIC>") +
                                   FormatText(MLCtrl32()->Text(QStringLiteral("mlSDeleteControl")), {name}),
                               QString(), mtConfirmation, 0, {mbYes, mbNo}, mbYes, 0) == mrYes)
                toDelete.append(c);
            grips(c, false);
        }
        FInsp.SelectedList.removeFirst();
    }
    // A control may go with the container before it: each is looked up again.
    QList<QPointer<QWidget>> pending;
    for (QWidget* c : toDelete)
        pending.append(c);
    for (const QPointer<QWidget>& c : pending)
        if (c)
            DropAllChildren(c);
    if (!DesignerSingleSelect)
        FInsp.SelectedList = {oldParent};
    FInsp.InspectObj(oldParent);
    return true;
}
