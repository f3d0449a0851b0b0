/*
 * Shows a view's records in a modal list where the user filters, picks, adds, edits or deletes
 * one, and hands the chosen row to the view's events. The constructor builds the controls,
 * ShowForm starts the modal loop, FormShow fits the form to the view's description, and DoHide
 * puts the dataset back and saves the settings. FUseFilter decides where the filter row works: on
 * the loaded rows at each edit, or as an SQL condition when applied. ChooseCurrent is the common
 * end of a double click, Enter, the on-screen keys and a newly added record. EnableButtons has to
 * run after a change of rows or rights, because the click handlers rely on the tags it sets.
 */
#include "framework/search/TavrSearchForm.h"

#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TavrTimeMessage.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TimerClock.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrFindText.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSearchLayout.h"
#include "framework/search/TavrSuplimColumns.h"
#include "framework/search/TavrViewCols.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/ScreenDpi.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/GuardedConnect.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>
#include <cmath>
#include <utility>

namespace {

// Tints of the filter row by mode: the first while it filters the loaded rows (ClientSideLook),
// the second after BFilterClick hands it to the server's condition. Both pass through
// ThemeDarkSurface before they are shown.
constexpr TColor kClientFilterColor = 0xDEF2F8;
constexpr TColor kSqlFilterColor = 0xD0CDB3;

// Sizes are written for 96 dpi and rounded to the nearest pixel: 28 at 120 dpi gives 35, and 7 at
// 144 dpi gives 10.5, hence 11.
int Scaled(int value, int ppi) { return int(std::lround(double(value) * ppi / 96)); }

// The parent owns the button. A tag from 1 to 8 is its place in the row of side buttons, which the
// constructor reads; 0 leaves it out of that row.
TTavrGlassButton* NewButton(QWidget* parent, const char* name, int kind, const QString& caption, const QString& hint,
                            int tag = 0)
{
    auto* b = new TTavrGlassButton(parent, kind);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->setToolTip(hint);
    SetComponentTag(b, tag);
    // A kind without defaults, or with a default width of zero, gets 70 pixels, so a button cannot
    // end up with no width.
    const int width = HasButtonKindDefaults(kind) ? ButtonKindDefaults(kind).Width : 0;
    b->resize(width > 0 ? width : 70, 36);
    return b;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The first column's field: name and value for the traces, "?" when unreadable.
QString FirstColumnText(TTavrDBSearchGrid* grid)
{
    // This text only feeds the time trace of a choice, so a field that fails to read is traced and
    // the choice goes on. No columns, or a column without a field, also ends in "?".
    try {
        if (grid->Columns().Count() > 0)
            if (TField* f = grid->Columns()[0]->Field())
                return f->FieldName() + QLatin1Char(':') + f->AsString();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrSForm: first column"));
    }
    return QStringLiteral("?");
}

// The first column's value, "" when unreadable (the recorder's key buffer).
QString FirstColumnValue(TTavrDBSearchGrid* grid)
{
    // The empty result has a meaning for the recorder: GridAddWiz writes nothing for an empty
    // buffer, so a button pressed on an unreadable row records no grid step.
    try {
        if (grid->Columns().Count() > 0)
            if (TField* f = grid->Columns()[0]->Field())
                return f->AsString();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrSForm: first column"));
    }
    return QString();
}

} // namespace

TTavrSForm::TTavrSForm(QWidget* AOwner) : TTavrSForm(AOwner, true) {}

// The steps depend on each other: the controls must exist before their tags are collected and
// before ApplyDesign colours them, as SetBaseColors uses the panels and the filter row without
// testing them. The timer starts last, since its tick reads the info panel's controls.
TTavrSForm::TTavrSForm(QWidget* AOwner, bool WithDocuments) : TTavrDBSearchBaseForm(AOwner)
{
    resize(1147, 409);
    setMinimumSize(244, 163);
    SetColor(11644033);
    KeyPreview = true;
    DynamicWidth = true;
    BuildControls(WithDocuments);
    EnsureLoaded();
    // The tags are read as places once, here, and kept in Btn. EnableButtons later writes 0 or 1
    // into the tags of BAdaug and BEdit to say whether they are offered, so the places could not
    // be read again from the tags.
    for (QObject* c : PSys->children())
        if (auto* b = qobject_cast<TTavrGlassButton*>(c)) {
            const int tag = ComponentTag(b);
            if (tag >= 1 && tag <= 8) {
                Btn[size_t(tag)] = b;
                // Two pixels stay free above and below: a bar 40 high gives buttons 36 high.
                b->move(b->x(), 2);
                b->resize(b->width(), PSys->height() - 4);
            }
        }
    ApplyDesign();
    // The tick every 500 ms refreshes the details some time after the last scroll, see InfoTick.
    // The callback holds this form, so the destructor has to stop the timer.
    FInfoTimer = TimerClock().Start(500, [this] { InfoTick(); });
}

// Without a first design object the form keeps the colours it has. The title bar is optional as
// well, and is coloured only when there is one.
void TTavrSForm::ApplyDesign()
{
    const TDesignObj* design = DesignObjs[0].get();
    if (!design)
        return;
    SetBaseColors(design->ViewColor);
    Grid->SetFixedColor(LightenColor(design->ViewGColor, 40));
    Grid->SetColor(design->ViewGColor);
    Grid->SelColor = design->ViewSelColor;
    if (TTavrTitleBar* bar = TitleBar()) {
        bar->SetTitleColor(design->VTitleFontColor);
        bar->FontColor = design->VTitleFontColor;
        // An empty font name in the design keeps the bar's present font instead of replacing it
        // with an empty one.
        if (!design->VTitleFontName.isEmpty())
            bar->FontName = design->VTitleFontName;
        bar->FontSize = design->VTitleFontSIZE;
        bar->FontBold = design->VTitleFontBold == 1;
        bar->update();
    }
}

TTavrSForm::~TTavrSForm()
{
    // Stopped first: a tick during the teardown would call InfoTick on a form that is partly gone.
    TimerClock().Stop(FInfoTimer);
    // Another list may have become the current one meanwhile, so the shared pointer is cleared
    // only while it still names this form.
    if (SearchState.CurrentGenericSearchForm == this)
        SearchState.CurrentGenericSearchForm = nullptr;
    if (BaseDS())
        BaseDS()->SetDataSet(nullptr);
}

// isVisible also asks the parents, so this is false while the form itself is hidden, even if PTot
// was not hidden on its own.
bool TTavrSForm::ListShown() const { return PTot && PTot->isVisible(); }

// Null both when there is no view and when the view is of another type, so callers test the result
// before using it.
TTavrDBDataViewProps* TTavrSForm::Props() const { return dynamic_cast<TTavrDBDataViewProps*>(View()); }

// Null without a view of the right type, and also when that view has no description. The form then
// shows with the optional features switched off.
TTavrDBDataViewInfo* TTavrSForm::Description() const
{
    TTavrDBDataViewProps* props = Props();
    return props ? props->Info() : nullptr;
}

// BuildGridArea connects the filter row to the grid and puts a button on PSpeedBtn, so it needs
// BuildFilterArea before it. ConnectButtons uses the buttons of the bar and of the filter area and
// therefore comes last.
void TTavrSForm::BuildControls(bool WithDocuments)
{
    // Made in the order they stack: the button bar, the documents' bar,
    // then the list's filter, its details and the grid under them.
    BuildButtonBar();
    if (WithDocuments)
        BuildDocsToolbar();
    BuildFilterArea();
    BuildInfoArea();
    BuildGridArea();
    ConnectButtons();
}

void TTavrSForm::BuildButtonBar()
{
    PSys = NewFlatPanel(this, "PSys", alTop, 40);
    // The last argument numbers the side buttons from 1 to 8, left to right. Two buttons may not
    // share a number, as the later one would take the other's slot in Btn.
    BarhivaDoc =
        NewButton(PSys, "BarhivaDoc", 53, QStringLiteral("Arhiva"), QStringLiteral("ARHIVA#Documente#atasate"), 1);
    BPU = NewButton(PSys, "BPU", 53, QStringLiteral("Preturi"), QStringLiteral("Istoric preturi#<Alt U>"), 2);
    BObj = NewButton(PSys, "BObj", 53, QStringLiteral("Obiecte"), QStringLiteral("Obiecte#<Alt O>"), 3);
    EkivB = NewButton(PSys, "EkivB", 53, QStringLiteral("Echivalente"), QStringLiteral("Echivalente#<Alt E>"), 4);
    SpeedB = NewButton(PSys, "SpeedB", 53, QStringLiteral("&Info"), QStringLiteral("Informatii#<Alt i>"), 5);
    BAdaug = NewButton(PSys, "BAdaug", 4, QStringLiteral("&Adaug"), QStringLiteral("Adauga#<Alt A>"), 6);
    BEdit = NewButton(PSys, "BEdit", 22, QStringLiteral("&Detalii"), QStringLiteral("Detalii#<Alt D>"), 7);
    BClose = NewButton(PSys, "BClose", 15, QStringLiteral("I&esire"), QStringLiteral("Iesire#<Esc>"), 8);
    btnColoaneSuplimentareView =
        NewButton(PSys, "btnColoaneSuplimentareView", 45, QString(), QStringLiteral("Coloane suplimentare"));
    // Hidden until EnableButtons finds both extra columns in the description and the right to
    // design them.
    btnColoaneSuplimentareView->hide();
    BTestViews = NewButton(PSys, "BTestViews", 53, QStringLiteral("Test"), QStringLiteral("AutoTest Views"));
    SetControlAlign(BTestViews, alRight);
    // FormShow shows it in the tester mode alone.
    BTestViews->hide();
    BSpecial1 = new TTavrTouchButton(PSys, 12);
    BSpecial1->setObjectName(QStringLiteral("BSpecial1"));
    BSpecial1->hide();
    RegisterSpecialBtn(1, BSpecial1);
}

// The list's state line, its search buttons and the filter row.
void TTavrSForm::BuildFilterArea()
{
    // PTot holds the filter, the details and the grid together, so ListShown needs to ask this one
    // panel.
    PTot = NewFlatPanel(this, "PTot", alClient);
    PFilter = NewFlatPanel(PTot, "PFilter", alTop, 52);
    PSpeedBtn = NewFlatPanel(PFilter, "PSpeedBtn", alTop, 26);
    BSelectAll = NewButton(PSpeedBtn, "BSelectAll", 206, QStringLiteral("&Toate"), QStringLiteral("TOATE#<Alt T>"));
    BSelectAll->resize(80, 24);
    SetControlAlign(BSelectAll, alRight);
    BFindTextNext = NewButton(PSpeedBtn, "BFindTextNext", 41, QString(), QStringLiteral("Repeta cautarea#<F5>"));
    BFindTextNext->resize(30, 24);
    SetControlAlign(BFindTextNext, alRight);
    BFindText = NewButton(PSpeedBtn, "BFindText", mkLupa, QString(), QStringLiteral("Cauta text#<F4>"));
    BFindText->resize(30, 24);
    SetControlAlign(BFindText, alRight);
    PScanare = NewFlatPanel(PSpeedBtn, "PScanare", alRight);
    PScanare->resize(100, 24);
    // FormShow shows the panel when the description allows bar codes. The check box in it then
    // decides whether Enter in a cell runs the scan handler.
    PScanare->hide();
    CScanare = NewCheck(PScanare, "CScanare", QStringLiteral("cod de bare"));
    CScanare->move(4, 4);
    ConnectGuarded(CScanare, &QCheckBox::toggled, this, [this] { CScanareClick(); });
    LAll = new TTavrActiveLabel(PSpeedBtn);
    LAll->setObjectName(QStringLiteral("LAll"));
    // It says the list's state (the filter, the count, the caption): built
    // from data, never a text to translate or store.
    MarkDataText(LAll);
    LAll->SetIsFormated(true);
    // The label shows on its panel's colour, which the theme follows.
    LAll->SetTransparent(true);
    LAll->SetCaption(MLCtrl32()->Text(QStringLiteral("mlIntroduConditiaFiltruPentruInregistrarileDorite")));
    SetControlAlign(LAll, alClient);
    auto* filterLine = NewFlatPanel(PFilter, "PFilterLine", alClient);
    BFilter =
        NewButton(filterLine, "BFilter", 41, QStringLiteral("&F"), QStringLiteral("Filtrare#inregistrari#<Alt F>"));
    // Only the width lasts: ShowFilterMode gives this button, BSearch and the filter row the
    // height of the room under the strip, 18 or 20 pixels.
    BFilter->resize(40, 22);
    SetControlAlign(BFilter, alRight);
    BSearch =
        NewButton(filterLine, "BSearch", mkLupa, QStringLiteral("&C"), QStringLiteral("Cautare#complexa#<Alt C>"));
    // The magnifier says what it does; the letter only gives it Alt+C.
    BSearch->SetCaptionVisible(false);
    BSearch->resize(40, 22);
    SetControlAlign(BSearch, alRight);
    // The row has no cells yet; they come when BuildGridArea gives it the grid whose columns they
    // follow.
    GFilter = new TTavrSearchFilterRow(filterLine);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    SetControlAlign(GFilter, alClient);
}

// The details under the list: their options and the text they show.
void TTavrSForm::BuildInfoArea()
{
    // The height of 100 is also the default that ReadChild uses when none is stored, and the
    // minimum of 70 is the floor the splitter drag keeps. Keep these pairs equal.
    PInfo = NewFlatPanel(PTot, "PInfo", alBottom, 100);
    PInfo->setMinimumHeight(70);
    PInfo->hide();
    Splitter = NewFlatPanel(PTot, "Splitter", alBottom, 4);
    Splitter->setCursor(Qt::SizeVerCursor);
    // The splitter is a plain panel without any dragging of its own; the form's eventFilter turns
    // its mouse moves into a new height of PInfo.
    Splitter->installEventFilter(this);
    // ShowInfoPanel shows and hides the panel and its splitter together, so both start hidden.
    Splitter->hide();
    PTopInfo = NewFlatPanel(PInfo, "PTopInfo", alTop, 7);
    PDate = NewFlatPanel(PTopInfo, "PDate", alClient);
    PDate->hide();
    DetaliatStoc = NewCheck(PDate, "DetaliatStoc", QStringLiteral("Stoc"));
    DetaliatRezervari = NewCheck(PDate, "DetaliatRezervari", QStringLiteral("Rezervari"));
    DetaliuPrevizionat = NewCheck(PDate, "DetaliuPrevizionat", QStringLiteral("Previzionat la data"));
    AlteSubunitati = NewCheck(PDate, "AlteSubunitati", QStringLiteral("Alte subunitati"));
    CDoarGestiune = NewCheck(PDate, "CDoarGestiunea", QStringLiteral(" Doar gestiunea"));
    CDoarContul = NewCheck(PDate, "CDoarContul", QStringLiteral(" Doar contul"));
    // Each box is placed by its own text width plus a gap of 8: after a first box 50 wide at 4,
    // the next one starts at 62.
    int x = 4;
    for (QCheckBox* c :
         {DetaliatStoc, DetaliatRezervari, DetaliuPrevizionat, AlteSubunitati, CDoarGestiune, CDoarContul}) {
        c->move(x, 4);
        x += c->sizeHint().width() + 8;
        // Ticking a box asks the view for the details again. While the panel is closed DoOnInfo
        // returns at once, so setting the boxes from the stored values costs no query.
        ConnectGuarded(c, &QCheckBox::toggled, this, [this] {
            DoOnInfo(DetaliatStoc->isChecked(), DetaliatRezervari->isChecked(), DetaliuPrevizionat->isChecked(),
                     AlteSubunitati->isChecked());
        });
    }
    InfoText = new QTextEdit(PInfo);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setReadOnly(true);
    SetControlAlign(InfoText, alClient);
}

// The grid, the hooks between it and the filter row, and its menu.
void TTavrSForm::BuildGridArea()
{
    PGrid = NewFlatPanel(PTot, "PGrid", alClient);
    Grid = new TTavrDBSearchGrid(PGrid);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetComponentTag(Grid, 101);
    SetControlAlign(Grid, alClient);
    // The grid may ask for a delete, yet this is no permission: GridDeleteRecords tests the delete
    // right itself.
    Grid->AllowedOps = aoInsert | aoDelete;
    // Lets the form see Enter and Escape before the grid does, see eventFilter.
    Grid->installEventFilter(this);
    Grid->OnDataDblClick = [this](QObject*, int, int) { ChooseCurrent(); };
    Grid->OnDeleteSelected = [this] { GridDeleteRecords(); };
    // Builds the cells for the grid's visible columns and lets the row follow the paints and
    // resizes of the grid's viewport, so the grid has to exist by now.
    GFilter->SetGrid(Grid);
    // OnChange comes with each edit of a cell, and FilterChanged ignores it in server mode.
    // OnApply comes with Enter or a double click and works in both modes, so a query runs only
    // when asked for.
    GFilter->OnChange = [this] { FilterChanged(); };
    GFilter->OnApply = [this] { ApplyFilterRow(); };
    // FocusIndex tells the on-screen keys where to type: 1 for the filter row, 0 for the grid.
    // Without TouchScreenMode the call to OpenTouchKeys does nothing.
    GFilter->OnClick = [this] {
        FocusIndex = 1;
        OpenTouchKeys();
    };
    Grid->OnCellClick = [this](TColumn*) {
        FocusIndex = 0;
        OpenTouchKeys();
    };
    // A hidden button that serves as a trigger: FormShow queues a click on it, so that the
    // on-screen keys open after the show has ended.
    BTouchScreen = new QPushButton(PSpeedBtn);
    BTouchScreen->setObjectName(QStringLiteral("BTouchScreen"));
    BTouchScreen->hide();
    ConnectGuarded(BTouchScreen, &QAbstractButton::clicked, this, [this] { OpenTouchKeys(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The items are kept so that EnableButtons can switch them with the rights and FormShow can
    // hide them.
    MenuItems.Adaug = AddMenuItem("Adaug1", QStringLiteral("&Adaug"), [this] { BAdaugClick(); });
    MenuItems.Detalii = AddMenuItem("Detalii1", QStringLiteral("&Detalii"), [this] { BEditClick(); });
    PopupMenu1->addSeparator();
    AddMenuItem("Cautare1", QStringLiteral("&Cautare"), [this] { BSearchClick(); });
    PopupMenu1->addSeparator();
    AddConfigMenuItems();
    // The separator is kept with its item: FormShow hides both, or a line would remain at the end
    // of the menu.
    MenuItems.SelectAllLine = PopupMenu1->addSeparator();
    MenuItems.SelectAllLine->setObjectName(QStringLiteral("N2"));
    MenuItems.SelectAll = AddMenuItem("Selecteazatoate1", QStringLiteral("Selecteaza toate"), [this] { SelectAll(); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(Grid, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& pos) { PopupMenu1->popup(Grid->mapToGlobal(pos)); });
}

void TTavrSForm::ConnectButtons()
{
    ConnectGuarded(BClose, &QAbstractButton::clicked, this, [this] { BCloseClick(); });
    ConnectGuarded(BAdaug, &QAbstractButton::clicked, this, [this] { BAdaugClick(); });
    ConnectGuarded(BEdit, &QAbstractButton::clicked, this, [this] { BEditClick(); });
    // The step is recorded before the panel changes, while the grid still stands on the row the
    // user saw at the click. The other side buttons follow the same order.
    ConnectGuarded(SpeedB, &QAbstractButton::clicked, this, [this] {
        RecordButtonStep(SpeedB, false);
        SpeedBClick();
    });
    ConnectGuarded(BFindText, &QAbstractButton::clicked, this,
                   [this] { TFrmFindText::Execute(this, Grid, QString()); });
    ConnectGuarded(BFindTextNext, &QAbstractButton::clicked, this, [this] { TFrmFindText::FindNext(this, Grid); });
    // The side buttons hand the current row to the view's events.
    ConnectGuarded(EkivB, &QAbstractButton::clicked, this, [this] {
        RecordButtonStep(EkivB, false);
        Grid->setFocus();
        // The mark stays on until the next GridDoFiltrare or DoFiltru, which show a filtered list
        // again.
        IsEkivView = true;
        if (TTavrDBDataViewProps* props = Props(); props && props->OnEkiv)
            props->OnEkiv(View_());
    });
    ConnectGuarded(BObj, &QAbstractButton::clicked, this, [this] {
        RecordButtonStep(BObj, false);
        Grid->setFocus();
        if (TTavrDBDataViewProps* props = Props(); props && props->OnObj)
            props->OnObj(View_());
    });
    ConnectGuarded(BarhivaDoc, &QAbstractButton::clicked, this, [this] {
        RecordButtonStep(BarhivaDoc, false);
        if (TTavrDBDataViewProps* props = Props(); props && props->OnShowArhivaDoc)
            props->OnShowArhivaDoc(View_());
    });
    ConnectGuarded(BSelectAll, &QAbstractButton::clicked, this, [this] { SelectAll(); });
    ConnectGuarded(BTestViews, &QAbstractButton::clicked, this, [this] { BTestViewsClick(); });
    ConnectGuarded(BSearch, &QAbstractButton::clicked, this, [this] { BSearchClick(); });
    ConnectGuarded(BFilter, &QAbstractButton::clicked, this, [this] { BFilterClick(); });
    ConnectGuarded(btnColoaneSuplimentareView, &QAbstractButton::clicked, this,
                   [this] { btnColoaneSuplimentareViewClick(); });
}

// --- showing ---------------------------------------------------------------------------------

int TTavrSForm::ShowForm(QWidget* Control, int Width, int Height)
{
    // Width and Height are given for 96 dpi. If either is zero or less, the form keeps its present
    // size.
    const int ppi = logicalDpiY();
    const int w = Scaled(Width, ppi), h = Scaled(Height, ppi);
    // The customizers must be attached before the show, because FormShow calls EnableButtons and
    // that applies them.
    if (GlobalCustomizersManager)
        for (TTavrCustomizerClass c : GlobalCustomizersManager->GetCustomizers(&TTavrSForm::staticMetaObject))
            if (TTavrCustomizer* customizer = NewCustomizer(c))
                AddCustomizer(customizer);
    SearchState.CurrentGenericSearchForm = this;
    // The marker is no widget: the guarded pointer never holds it.
    KeepPosition = Control == RestoredPosition();
    // With KeepPosition no control is remembered and PlaceForm leaves the form where it is. A null
    // Control without the marker means centring instead.
    AlignControl = KeepPosition ? nullptr : Control;
    if (w > 0 && h > 0)
        resize(w, h);
    // The grid that was current is remembered before this one takes its place; swapping the two
    // lines would lose it.
    SearchState.PreviousSearchGrid = SearchState.CurrentSearchGrid;
    SearchState.CurrentSearchGrid = Grid;
    // Comes back when the form ends: 1 stands for a choice, 2 for leaving without one.
    return ShowModal();
}

void TTavrSForm::HideTitle() { SetVisibleTitleBar(false); }

// Changes the look alone. The callers set FUseFilter themselves, and both have to agree or the
// colour would show the wrong mode.
void TTavrSForm::ClientSideLook()
{
    GFilter->SetColor(ThemeDarkSurface(kClientFilterColor));
    GFilter->setEnabled(true);
}

// Fits the form to the view at each show. The settings are read before the columns are stretched,
// since they can add columns, and Activated is set only after the form is placed.
void TTavrSForm::FormShow()
{
    TTavrDBDataViewInfo* info = Description();
    TTavrDBDataViewProps* props = Props();
    const int ppi = logicalDpiY();
    PDate->setVisible(info && info->UseDate);
    // The strip with the date boxes needs 28 pixels; without them 7 remain as a margin above the
    // text.
    PTopInfo->resize(PTopInfo->width(), Scaled(info && info->UseDate ? 28 : 7, ppi));
    SpeedB->setVisible(info && info->UseInfo);
    EkivB->setVisible(info && info->UseEkiv);
    BObj->setVisible(info && info->UseObj);

    ShowFilterMode();
    SetVisibleTitleBar(!(info && info->NoTitle));

    // Per-user settings.
    if (info) {
        // In test mode nothing is stored: ReadSettings stops at this flag, and WriteChild tests
        // TestMode itself.
        info->PersistanceEnabled = !TestMode;
        Grid->BeforeRefreshView = info->BeforeRefreshView;
        ReadSettings();
    }

    if (TDataSet* view = View_()) {
        // A scroll only leaves marks, and InfoTick loads the details later, so holding an arrow
        // key does not run a query for each row. The handler holds this form, which is why DoHide
        // removes it.
        view->AfterScroll = [this](TDataSet*) {
            NeedShowInfo = PInfo->isVisible();
            FScrolledSinceTick = true;
        };
        // Applies the filter row at once when the view opens empty. In server mode an empty row
        // still selects nothing unless FiltruVid is set, see GridDoFiltrare.
        if (info && info->ForteazaToate && view->IsEmpty())
            ApplyFilterRow();
    }
    Grid->OnDeleteSelected = [this] { GridDeleteRecords(); };

    const bool selectAll = info && info->UseSelectAll;
    BSelectAll->setVisible(selectAll);
    for (QAction* a : {MenuItems.SelectAllLine.data(), MenuItems.SelectAll.data()})
        if (a)
            a->setVisible(selectAll);
    BPU->setVisible(false);
    BarhivaDoc->setVisible(props && bool(props->OnShowArhivaDoc));

    // Done after ReadSettings, which may have added columns; each of them must take part in the
    // stretch to the grid's width.
    for (int i = 0; i < Grid->Columns().Count(); ++i)
        Grid->Column(i)->DynamicWidth = true;
    Grid->Groups().ExpandToGridWidth();

    // With rows to choose from the keys go to the grid, so Enter picks at once; an empty list puts
    // the user in the first filter cell.
    TDataSet* view = View_();
    if (view && view->Active() && !view->IsEmpty())
        Grid->setFocus();
    else
        GFilter->FocusFirstCell();

    // A value of -1 in either coordinate means no remembered place. DoHide fills them when the
    // form has moved.
    if (SaveTop != -1 && SaveLeft != -1)
        move(SaveLeft, SaveTop);
    OldTop = y();
    OldLeft = x();
    PlaceForm();
    // From here on DoHide does its full work and OpenTouchKeys may open; before this point both
    // hold back.
    Activated = true;
    if (TouchScreenMode) {
        FocusIndex = Grid->hasFocus() ? 0 : 1;
        // The keyboard opens once the show is over.
        QMetaObject::invokeMethod(BTouchScreen, &QAbstractButton::click, Qt::QueuedConnection);
    }

    EnableButtons();
    // No description gives an empty set of rights, so all three are traced as denied. The lines
    // below only trace; EnableButtons is what hides the buttons.
    const TTavrDBEditMode mode = info ? info->EditMode : TTavrDBEditMode();
    if (!mode.testFlag(eoAdd))
        TraceRights(QStringLiteral("Add:"), QStringLiteral("denied"));
    if (!mode.testFlag(eoView))
        TraceRights(QStringLiteral("View:"), QStringLiteral("denied"));
    if (!mode.testFlag(eoEdit))
        TraceRights(QStringLiteral("Edit:"), QStringLiteral("denied"));
    BTestViews->setVisible(FormsState.PGTesterMode);
    PScanare->setVisible(info && info->ScanareCodBare);
    ShowAsDocuments();
    if (info && !info->SuplimFilter.isEmpty())
        SetCaption(Caption() + QStringLiteral(" (") + info->SuplimFilter + QLatin1Char(')'));
}

// Sets the mode a list opens in: a view marked SQLFiltered starts with the server's condition, any
// other with filtering of the loaded rows.
void TTavrSForm::ShowFilterMode()
{
    const TTavrDBDataViewInfo* info = Description();
    const bool sqlFiltered = info && info->SQLFiltered;
    // Room for the filter cells under the button strip: 18 pixels on a
    // 96-dpi screen, 20 on any other (a choice by the screen's resolution).
    const int room = ScreenDpi(this) == 96 ? 18 : 20;
    // With the strip at 26 pixels and a room of 18, the filter panel becomes 44 high.
    PFilter->resize(PFilter->width(), PSpeedBtn->height() + room);
    // The cells and the buttons beside them take the room's height: at their
    // own 22 pixels they ran past its bottom edge and showed cut off.
    GFilter->setFixedHeight(room);
    for (QWidget* button : {static_cast<QWidget*>(BSearch), static_cast<QWidget*>(BFilter)})
        button->resize(button->width(), room);
    GFilter->setEnabled(true);
    FUseFilter = !sqlFiltered;
    // This button returns the row to the server's condition, so it is offered only where there is
    // one.
    BFilter->setVisible(sqlFiltered);
    // The cells are made for the present columns before they are emptied and coloured. Emptying
    // them from code sends no textEdited, so no filtering starts here.
    GFilter->SyncToGrid();
    GFilter->ClearCells();
    if (FUseFilter) {
        ClientSideLook();
        LAll->SetCaption(MLCtrl32()->Text(QStringLiteral("mlToateInregistrarileDisponibilePeServer")));
    } else
        GFilter->SetColor(FilterColor);
}

void TTavrSForm::ReadSettings()
{
    // The storage name is the module and the description's object name joined by "_", with
    // GetDenFirmaPresc() added for a custom form. The grid and the description must have it before
    // anything is read, as they store under it.
    TTavrDBDataViewInfo* info = Description();
    if (!info || !info->PersistanceEnabled)
        return;
    SaveName = info->ModuleName() + QLatin1Char('_') + info->objectName();
    if (info->IsCustomForm())
        SaveName += QLatin1Char('_') + GetDenFirmaPresc();
    Grid->Config().SaveName = SaveName;
    info->SaveName = SaveName;
    info->LoadSQLConfig();
    TTavrPersistenceConfig::SetPersistencePath(StoreFile());
    // The path is set before the reader is asked for, and the guard releases the reader even when
    // ReadObj throws.
    const auto release = qScopeGuard([] { TTavrPersistenceConfig::ReleaseReader(); });
    ReadObj(TTavrPersistenceConfig::GetReader());
}

// Three cases: a kept position is left alone, a form without a control is centred unless
// FixedPosition is set, and otherwise it goes beside the control. A form of 1147 by 409 centred on
// 1920 by 1080 lands at 386, 335.
void TTavrSForm::PlaceForm()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any screen a size of 1024 by 768 is assumed, so the arithmetic still has numbers to
    // work with.
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    if (KeepPosition)
        return;
    if (!AlignControl) {
        if (!FixedPosition)
            move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);
        return;
    }
    if (!Props())
        return;
    QWidget* control = AlignControl;
    // The control's corner is taken in screen coordinates, because the form is a window of its own
    // and the control may sit deep inside another one.
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    setGeometry(PlaceBesideControl(origin, control->size(), size(), screenSize, logicalDpiY()));
}

// --- buttons and rights --------------------------------------------------------------------

bool TTavrSForm::HasEditRight(int Operation) const
{
    // Without a description no operation is allowed, so a list that has lost its view offers
    // neither adding nor deleting.
    const TTavrDBDataViewInfo* info = Description();
    return info && info->EditMode.testFlag(TTavrDBEditOperations(Operation));
}

// Brings the buttons, the menu items and the tags in line with the rights and the current record.
// Call it after filtering, adding or deleting, since the details depend on there being a row.
void TTavrSForm::EnableButtons()
{
    // The customizers run first, so the rules below have the last word on the visibility of BAdaug
    // and BEdit.
    ApplyCustomizers();
    TDataSet* view = View_();
    const bool hasRecord = view && view->Active() && !view->IsEmpty();
    const bool add = HasEditRight(eoAdd);
    BAdaug->setVisible(add);
    // Tag 1 means not offered. BAdaugClick, BEditClick and OpenTouchKeys test the tag, since they
    // are also reached without a click on the button, and visibility would depend on the form
    // being shown as well.
    SetComponentTag(BAdaug, add ? 0 : 1);
    // Opening the details takes the view right and a record to open; the edit right is not asked
    // for here.
    const bool edit = HasEditRight(eoView) && hasRecord;
    BEdit->setVisible(edit);
    SetComponentTag(BEdit, edit ? 0 : 1);
    if (MenuItems.Adaug)
        MenuItems.Adaug->setEnabled(add);
    if (MenuItems.Detalii)
        MenuItems.Detalii->setEnabled(edit);
    EnableDocsToolbar();
    // These buttons write their step with the grid's (RecordButtonStep).
    for (TTavrGlassButton* b : {BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc})
        b->FaraAddWiz = true;
    const TTavrDBDataViewInfo* info = Description();
    btnColoaneSuplimentareView->setVisible(info && info->AreColoaneSuplimentare &&
                                           HasAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@"), 1));
    // Side buttons left to right in the order of their tags.
    int x = 2;
    // Slot 0 is unused. Hidden buttons take no room: with buttons 70 wide the visible ones stand
    // at 2, 74 and 146. isHidden is asked, not isVisible, so the row is also laid out while the
    // form is not on screen yet.
    for (size_t i = 1; i <= 8; ++i)
        if (QWidget* b = Btn[i]; b && !b->isHidden()) {
            b->move(x, 2);
            x += b->width() + 2;
        }
}

void TTavrSForm::MultiCaption() { LAll->SetCaption(TitleBar() ? TitleBar()->Caption() : Caption()); }

// Centres the edit form across the primary screen but 6 pixels above the middle: a form 500 high
// on a screen of 768 goes to 128 instead of 134.
void TTavrSForm::SetEditPos()
{
    TTavrDBEditForm* form = EditForm();
    if (!form)
        return;
    QScreen* s = QGuiApplication::primaryScreen();
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    form->move((screenSize.width() - form->width()) / 2, (screenSize.height() - 12 - form->height()) / 2);
}

// --- choosing ----------------------------------------------------------------------------------

void TTavrSForm::ChooseCurrent()
{
    // The row passes through OnChoose, which can refuse it by clearing canChoose, and then
    // AfterChoose. After that a MultiSelect view stays open, a list of documents or one with
    // EditOnDblClick opens the record, and any other list ends with result 1.
    TTavrDBDataViewProps* props = Props();
    TDataSet* view = View_();
    if (!props || !view)
        return;
    bool canChoose = true;
    QChar key(13);
    Grid->KeysBuffer = FirstColumnValue(Grid) + QStringLiteral("[Enter]");
    // Written before OnChoose runs, so the recorded step names the row the user chose even if the
    // handler moves the dataset.
    GridAddWiz();
    if (props->OnChoose)
        props->OnChoose(key, view, canChoose);
    // The typed search is dropped whether the row is accepted or refused, so the next key starts a
    // new search.
    Grid->SetSearchText(QString());
    if (canChoose) {
        if (props->AfterChoose)
            props->AfterChoose(view);
        if (!props->MultiSelect) {
            const TTavrDBDataViewInfo* info = Description();
            if (!SingleDocument())
                EditMultiDocument(HelpContext);
            else if (info && info->EditOnDblClick)
                EditRecord(HelpContext);
            else {
                // Traces the choice with the first column's name and value, while the list still
                // stands on the chosen row.
                StartCrono(QStringLiteral("@ales:") + FirstColumnText(Grid));
                SetModalResult(1);
            }
        }
    } else if (TouchScreenMode)
        OpenTouchKeys();
    if (FUseFilter)
        Grid->SetSearchText(QString());
}

// Enter from the grid and from the on-screen keys both come through here; any other character is
// ignored.
void TTavrSForm::GridEnterKey(QChar& Key)
{
    if (Key == QChar(13))
        ChooseCurrent();
}

void TTavrSForm::SelectAll()
{
    TDataSet* view = View_();
    TTavrDBDataViewInfo* info = Description();
    // A description exists only together with its props, so this test also covers the props that
    // chooseHere uses without asking.
    if (!view || !info)
        return;
    const int marked = Grid->MultiSelectCount();
    // With rows marked their number is announced, otherwise the number of rows in the view.
    const int n = marked > 0 ? marked : view->RecordCount();
    TmlCatalogue* texts = MLCtrl32();
    if (TavrMessageDlg(texts->Text(QStringLiteral("mlAlegiAutomatToateInregistrarile")),
                       FormatText(texts->Text(QStringLiteral("mlInregistrariS")), {QString::number(n)}), mtWarning, 0,
                       mbYesNo, mbYes, 0) != mrYes)
        return;
    // A second question guards large selections: 100 rows pass with one question, 101 need both.
    if (n > 100 &&
        TavrMessageDlg(FormatText(texts->Text(QStringLiteral("mlSuntSInregistrariSigurAiNevoieDeToate")),
                                  {QString::number(view->RecordCount())}),
                       QString(), mtWarning, 0, mbYesNo, mbYes, 0) != mrYes)
        return;
    // Tells the view's handlers that rows arrive in bulk. The flag has to be cleared on both ways
    // out, or later single choices would look like part of a bulk one.
    info->InSelectAll = true;
    ShowHourGlass();
    // Every row handed to OnChoose counts; the form then ends as a choice,
    // so the caller applies what was chosen.
    int chosen = 0;
    const auto chooseHere = [&] {
        TTavrDBDataViewProps* props = Props();
        // Set again for each row, so a refusal by OnChoose skips that row and not the ones after
        // it.
        bool canChoose = true;
        QChar key(13);
        if (props->OnChoose)
            props->OnChoose(key, view, canChoose);
        if (canChoose) {
            ++chosen;
            if (props->AfterChoose)
                props->AfterChoose(view);
        }
    };
    try {
        const int keyField = Grid->MultiSelectField();
        // Marks can be used only when there are some and the grid knows their key field; otherwise
        // the whole view is walked.
        if (keyField < 0 || marked == 0) {
            // The controls rest during the walk so that the grid does not follow each step. Both
            // exits switch them on again, the failing one before it passes the error on.
            view->DisableControls();
            try {
                // Rows whose first field is not above zero are passed over and not counted.
                for (view->First(); !view->Eof(); view->Next())
                    if (view->Fields().Count() > 0 && view->Fields()[0]->AsLargeInt() > 0)
                        chooseHere();
            } catch (...) {
                view->EnableControls();
                throw;
            }
            view->EnableControls();
        } else {
            const QString keyName = view->Fields()[keyField]->FieldName();
            // The loop runs over a copy of the marks, as the view's handlers may change the
            // selection while it goes on. A marked key that is no longer found in the view is
            // skipped.
            for (const qint64 key : QList<qint64>(*Grid->MultiSelectColl()))
                if (view->Locate(keyName, key))
                    chooseHere();
        }
    } catch (...) {
        // The same cleaning as after success, repeated because the error goes on to the caller.
        Grid->ClearSelection();
        info->InSelectAll = false;
        RestoreCursor();
        throw;
    }
    Grid->ClearSelection();
    info->InSelectAll = false;
    RestoreCursor();
    // If no row was accepted the form ends with 2, as if it had been closed, so the caller does
    // not apply an empty choice.
    SetModalResult(chosen > 0 ? 1 : 2);
}

// --- add, details, delete ---------------------------------------------------------------------

void TTavrSForm::BAdaugClick()
{
    Grid->LastSearchText = Grid->SearchText();
    // The menu item and the on-screen keys call this too, so the right is tested here and not left
    // to the hidden button.
    if (ComponentTag(BAdaug) == 1)
        return;
    RecordButtonStep(BAdaug, false);
    if (!SingleDocument()) {
        AddMultiDocument(HelpContext);
        return;
    }
    const qint64 code = AddRecord(HelpContext);
    // The list may just have gained its first row, which makes the details available.
    EnableButtons();
    if (Grid->isVisible())
        Grid->setFocus();
    // A positive code means a record was added, and it is chosen right away. Zero or less leaves
    // the user in the list.
    if (code > 0)
        ChooseCurrent();
}

void TTavrSForm::BEditClick()
{
    if (ComponentTag(BEdit) == 1)
        return;
    RecordButtonStep(BEdit, true);
    if (!SingleDocument()) {
        EditMultiDocument(HelpContext);
        return;
    }
    EditRecord(HelpContext);
    if (Grid->isVisible())
        Grid->setFocus();
}

void TTavrSForm::GridDeleteRecords()
{
    // Deleting needs the delete right, whichever way the grid asks for it.
    if (!HasEditRight(eoDelete))
        return;
    TTavrDBDataViewInfo* info = Description();
    const QString key = QStringLiteral("<UNIC") + (info ? info->Caption() : QString()) + QStringLiteral("UNIC>");
    const int marked = Grid->MultiSelectCount();
    // One question names what goes: the current record, or every marked one.
    const QString question = marked > 1
                                 ? FormatText(MLCtrl32()->Text(QStringLiteral("mlStergiCeleSInregistrariMarcateSigur")),
                                              {QString::number(marked)})
                                 : MLCtrl32()->Text(QStringLiteral("mlStergiInregistrareaCurentaSigur"));
    if (!AskYesNo(key + question))
        return;
    TDataSet* view = View_();
    // Without marks, without a key field or without a view there is nothing to look rows up by, so
    // the current record is the one deleted. A single mark goes by its key, even if the cursor
    // stands on another row.
    if (marked == 0 || Grid->MultiSelectField() < 0 || !view) {
        bool deleted = false;
        GridDeleteCurrentRecord(deleted);
    } else {
        const QString keyName = view->Fields()[Grid->MultiSelectField()]->FieldName();
        // Runs over a copy, since a delete may change the marks. An abandoned delete lets the loop
        // go on, while a failing one leaves by exception: the rows after it stay and the marks are
        // not cleared.
        for (const qint64 k : QList<qint64>(*Grid->MultiSelectColl()))
            if (view->Locate(keyName, k)) {
                bool deleted = false;
                GridDeleteCurrentRecord(deleted);
            }
        Grid->ClearSelection();
    }
}

void TTavrSForm::GridDeleteCurrentRecord(bool& Deleted)
{
    Deleted = false;
    ShowHourGlass();
    // The destructor does the closing work on every way out: success, the early return without a
    // table, and an error passed on. FTable needs its test there because of that early return.
    struct TCleanup {
        TTavrSForm* Form;
        ~TCleanup()
        {
            if (Form->FTable)
                Form->FTable->Close();
            Form->EnableButtons();
            Form->FreeEditForm();
            RestoreCursor();
        }
    } cleanup{this};
    try {
        if (!FTable)
            return;
        ReloadModule();
        FTable->Open();
        FTable->NetDelete();
        // Reached only when NetDelete has returned without an error; otherwise Deleted keeps the
        // false set at the start.
        Deleted = true;
    } catch (const EAbort&) {
        // An abandoned delete is no error for the user: it is traced, no message is shown and the
        // caller carries on.
        TraceIgnoredError(QStringLiteral("TTavrSForm::GridDeleteCurrentRecord"));
    } catch (const Exception&) {
        ShowErrorBox(MLCtrl32()->Text(QStringLiteral("mlInregistrareaNuPoateFiStearsa")));
        // The user has seen the message, but the error still goes up so that GridDeleteRecords
        // stops at this row.
        throw;
    }
}

// --- filtering ---------------------------------------------------------------------------------

namespace {

// "Filtru : " and the view's count of lines, in the catalogue's words.
QString FilterCountCaption(TDataSet* view)
{
    // A missing or closed view counts as no lines instead of being asked for its count.
    const int count = view && view->Active() ? view->RecordCount() : 0;
    TmlCatalogue* texts = MLCtrl32();
    // One line has its own wording; 0 or 5 lines use the plural text with the number put in.
    const QString countText = count == 1 ? texts->Text(QStringLiteral("mlOLinie"))
                                         : FormatText(texts->Text(QStringLiteral("mlSLinii")), {QString::number(count)});
    return FormatText(texts->Text(QStringLiteral("mlFiltruS")), {countText});
}

} // namespace

void TTavrSForm::UpdateFilterCaption(const QString& Caption)
{
    // The count is read at this moment, so the filter has to be in force before the call or the
    // old number would show.
    LAll->SetCaption(FilterCountCaption(View_()) + (Caption.isEmpty() ? QString() : QLatin1Char(' ') + Caption));
}

// Runs at each edit of a cell and acts only while the loaded rows are filtered. In server mode the
// typed text waits for ApplyFilterRow.
void TTavrSForm::FilterChanged()
{
    if (!FUseFilter)
        return;
    TDataSet* view = View_();
    if (!view)
        return;
    QString caption;
    // FilterLocally clears ErrMessage and sets it anew, so the message is to be read after this
    // call. The other cells still filter when one of them does not read, hence the caption is kept
    // beside the message.
    const bool filtered = GFilter->FilterLocally(view, &caption);
    // A cell that does not read filters nothing: the caption says why.
    if (!GFilter->ErrMessage.isEmpty())
        UpdateFilterCaption(caption + QLatin1Char(' ') + GFilter->ErrMessage);
    else if (!filtered)
        LAll->SetCaption(MLCtrl32()->Text(QStringLiteral("mlToateInregistrarileDisponibilePeServer")));
    else
        UpdateFilterCaption(caption);
    // The filter may have hidden the last row, or brought rows back, which decides whether the
    // details are offered.
    EnableButtons();
}

void TTavrSForm::ApplyFilterRow()
{
    if (FUseFilter) {
        // In this mode the rows are already filtered by the typing. Applying goes over them once
        // more and moves to the grid, unless no row is left to stand on.
        FilterChanged();
        if (TDataSet* view = View_(); view && !view->IsEmpty())
            Grid->setFocus();
    } else
        GridDoFiltrare();
    // A new set of rows makes the open details out of date, so the panel closes unless it is set
    // to stay.
    if (!SearchState.InfoPanelSticky)
        ShowInfoPanel(false);
}

void TTavrSForm::GridDoFiltrare()
{
    IsEkivView = false;
    TTavrDBDataViewInfo* info = Description();
    TTavrDBDataViewProps* props = Props();
    if (!info || !props)
        return;
    info->CustomizeSqlText();
    if (info->SQLFiltered) {
        QString caption;
        QString filter = GFilter->ComposeFilter(&caption);
        // An empty row would ask for the whole table. Unless FiltruVid permits that, the condition
        // "1=0" matches no record and the user is led back to the first cell.
        if (filter.isEmpty() && !info->FiltruVid) {
            filter = QStringLiteral("1=0");
            if (ToastOnEmptyFilter)
                ShowTimeMessage(2, BFilter, BFilter->mapToGlobal(QPoint(BFilter->width(), BFilter->height())), 140, 30,
                                25);
            GFilter->FocusFirstCell();
        }
        props->SetSQLFilterText(filter);
        props->SetSQLFilteringEnabled(true);
        FFilterCaption = caption;
        // Comes after the condition is set, because the caption counts the rows the view has now.
        UpdateFilterCaption(caption);
    }
    EnableButtons();
    Grid->update();
}

void TTavrSForm::BSearchClick()
{
    Grid->SetSearchText(QString());
    // Text typed for one mode is not carried into the other.
    GFilter->ClearCells();
    const TTavrDBDataViewInfo* info = Description();
    if (info && info->SQLFiltered) {
        // In a server-filtered list the button switches to and fro between the two modes; the
        // other lists have just the local one. The server's condition is not touched here, so
        // local filtering works within the rows it has loaded.
        FUseFilter = !FUseFilter;
        if (FUseFilter) {
            ClientSideLook();
            GFilter->FocusFirstCell();
        } else {
            // Gives the dataset back its own record test, so the rows hidden by the local filter
            // show again.
            GFilter->ClearLocalFilter();
            GFilter->SetColor(FilterColor);
            Grid->setFocus();
        }
    } else {
        FUseFilter = true;
        ClientSideLook();
        GFilter->FocusFirstCell();
    }
    if (FOnSearch)
        FOnSearch(Grid);
    EnableButtons();
}

void TTavrSForm::BFilterClick()
{
    Grid->SetSearchText(QString());
    GFilter->ClearCells();
    // The mode is left before the local filter is removed, so from here on typing waits for the
    // server's condition.
    FUseFilter = false;
    GFilter->ClearLocalFilter();
    const TTavrDBDataViewInfo* info = Description();
    if (info && info->SQLFiltered) {
        GFilter->setEnabled(true);
        GFilter->SetColor(SQLModeFilterColor());
        GFilter->FocusFirstCell();
    } else
        Grid->setFocus();
}

TColor TTavrSForm::SQLModeFilterColor() const { return ThemeDarkSurface(kSqlFilterColor); }

void TTavrSForm::DoFiltru(const QString& F, const QString& Col, const QString& Cond)
{
    // The condition F comes from the caller and not from the cells, so they are emptied; their old
    // text would describe a filter that is no longer in force.
    GFilter->ClearCells();
    IsEkivView = false;
    if (TTavrDBDataViewProps* props = Props())
        props->SetSQLFilterText(F);
    // Without words for the condition, the caption names the current record instead.
    const QString cond = Cond.isEmpty() ? MLCtrl32()->Text(QStringLiteral("mlInregistrareaCurenta")) : Cond;
    LAll->SetCaption(FilterCountCaption(View_()) + QStringLiteral(" $5@9 ") + Col +
                     QStringLiteral("~=~@11 $1") + cond);
}

// --- info panel ---------------------------------------------------------------------------------

void TTavrSForm::ShowInfoPanel(bool Visible)
{
    // Leaving early when nothing changes keeps the focus where it is and does not run
    // BeforeShowInfo a second time.
    if (PInfo->isVisible() == Visible)
        return;
    PInfo->setVisible(Visible);
    Splitter->setVisible(Visible);
    const TTavrDBDataViewInfo* info = Description();
    // Runs on opening alone, with the panel already shown, so the handler can work on the visible
    // form.
    if (Visible && info && info->BeforeShowInfo)
        info->BeforeShowInfo(this);
    if (Grid->isVisible())
        Grid->setFocus();
}

void TTavrSForm::SpeedBClick()
{
    ShowInfoPanel(!PInfo->isVisible());
    // The details are asked for at once on opening: InfoTick answers to scrolling, and the row
    // under the cursor would otherwise stay without its text until the next move.
    if (PInfo->isVisible())
        DoOnInfo(DetaliatStoc->isChecked(), DetaliatRezervari->isChecked(), DetaliuPrevizionat->isChecked(),
                 AlteSubunitati->isChecked());
}

void TTavrSForm::DoOnInfo(bool Stoc, bool Rezervari, bool Previzionat, bool Alte)
{
    TTavrDBDataViewProps* props = Props();
    // isHidden asks about the panel's own state. A closed panel never costs a query, which lets
    // the check boxes and the timer call this freely.
    if (PInfo->isHidden() || !props || !props->OnInfo)
        return;
    props->OnInfo(View_(), InfoText, QDateTime::currentDateTime(), Stoc, Rezervari, Previzionat, Alte, 0, 0);
}

void TTavrSForm::InfoTick()
{
    // The panel follows the list once the user has stopped moving for a tick.
    if (!NeedShowInfo || FScrolledSinceTick) {
        // The first tick after a move only clears the mark, and the next quiet one loads the
        // details. A scroll 100 ms into a tick is skipped at 500 ms and loaded at 1000 ms, so the
        // wait is between half a second and a second.
        FScrolledSinceTick = false;
        return;
    }
    // Cleared before the handler runs, so a scroll made by the handler itself is noticed and asks
    // for another refresh.
    NeedShowInfo = false;
    DoOnInfo(DetaliatStoc->isChecked(), DetaliatRezervari->isChecked(), DetaliuPrevizionat->isChecked(),
             AlteSubunitati->isChecked());
}

// --- settings -------------------------------------------------------------------------------------

void TTavrSForm::IgnoringBadValue(const std::function<void()>& Step)
{
    // A value that does not read is left at its default alone: one bad value
    // never keeps a list from opening.
    try {
        // Only a conversion error is swallowed here; any other exception passes through, so real
        // failures of the store are not hidden.
        Step();
    } catch (const EConvertError&) {
        TraceIgnoredError(QStringLiteral("Settings of ") + SaveName);
    }
}

void TTavrSForm::ReadListSettings(bool SuplimByFieldType)
{
    // Width and height are read in separate steps, so an unreadable width does not cost the stored
    // height as well.
    IgnoringBadValue([&] { resize(LoadInteger(QStringLiteral("Width"), width()), height()); });
    IgnoringBadValue([&] { resize(width(), LoadInteger(QStringLiteral("Height"), height())); });
    if (TranslationOn)
        GetTrad();
    TTavrDBDataViewInfo* info = Description();
    // Columns from the handler and the extra ones are added before the grid reads its "View" part,
    // so the stored layout can apply to them too.
    if (info && info->OnAddConfigColumns)
        info->OnAddConfigColumns(Grid);
    if (info)
        AddSuplimColumns(Grid, info->SuplimCols, info->SuplimColsDisplay, SuplimByFieldType);
    if (CurrentReader)
        Grid->ReadChildObj(QStringLiteral("View"), CurrentReader);
}

void TTavrSForm::WriteListSettings()
{
    TTavrDBSearchBaseForm::WriteChild();
    // The name "View" must stay the one ReadListSettings reads, or the stored layout would be
    // lost.
    if (CurrentWriter)
        Grid->WriteChildObj(QStringLiteral("View"), CurrentWriter);
}

void TTavrSForm::ReadChild()
{
    // Test mode keeps the defaults, yet the buttons still have to follow the rights.
    if (TestMode) {
        EnableButtons();
        return;
    }
    ReadListSettings(true);
    const auto ignoring = [this](const auto& step) { IgnoringBadValue(step); };
    ignoring([&] {
        // The stored height is not taken as it stands: InfoPanelHeight also receives the present
        // heights of the panel, the whole area and the filter.
        const int stored = LoadInteger(QStringLiteral("InfoHeight"), 100);
        PInfo->resize(PInfo->width(), InfoPanelHeight(stored, PInfo->height(), PTot->height(), PFilter->height()));
    });
    // The names are the keys in the store and must match those in WriteChild. Two differ from
    // their members: CDoarGestiune is kept as "DoarGestiunea" and CDoarContul as "DoarContul".
    const std::pair<QCheckBox*, const char*> boxes[] = {{DetaliatStoc, "DetaliatStoc"},
                                                        {DetaliatRezervari, "DetaliatRezervari"},
                                                        {DetaliuPrevizionat, "DetaliuPrevizionat"},
                                                        {AlteSubunitati, "AlteSubunitati"},
                                                        {CDoarGestiune, "DoarGestiunea"},
                                                        {CDoarContul, "DoarContul"}};
    // Each box is read on its own and keeps its present state if its value is missing or bad. The
    // names are captured again by value because a lambda cannot portably capture structured
    // bindings in C++17.
    for (const auto& [box, name] : boxes)
        ignoring([&, box = box, name = name] { box->setChecked(LoadBoolean(QString::fromLatin1(name), box->isChecked())); });
    EnableButtons();
}

// Writes what ReadChild reads, under the same keys. Add a setting in both places, or it is stored
// and never restored.
void TTavrSForm::WriteChild()
{
    if (TestMode)
        return;
    WriteListSettings();
    SaveInteger(QStringLiteral("InfoHeight"), PInfo->height());
    SaveBoolean(QStringLiteral("DetaliatStoc"), DetaliatStoc->isChecked());
    SaveBoolean(QStringLiteral("DetaliatRezervari"), DetaliatRezervari->isChecked());
    SaveBoolean(QStringLiteral("DetaliuPrevizionat"), DetaliuPrevizionat->isChecked());
    SaveBoolean(QStringLiteral("AlteSubunitati"), AlteSubunitati->isChecked());
    SaveBoolean(QStringLiteral("DoarGestiunea"), CDoarGestiune->isChecked());
    SaveBoolean(QStringLiteral("DoarContul"), CDoarContul->isChecked());
}

void TTavrSForm::ResetConfig()
{
    // Only marks the wish and closes the form. DoHide removes the stored file, so the defaults
    // come back at the next opening.
    DropConfig = true;
    SetModalResult(2);
}

void TTavrSForm::Aratacoloane1Click()
{
    if (AccessDenied(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")))
        return;
    Grid->Config().AratacoloaneClick();
    // Saved at once, so the new column layout does not depend on how the form is closed later.
    SaveConfig();
}

void TTavrSForm::Colorareconditionata1Click()
{
    if (AccessDenied(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")))
        return;
    Grid->Config().ColorareConditionataClick();
    SaveConfig();
}

void TTavrSForm::Importconfigurari1Click()
{
    // Stored as the list stores its own layout: under "View".
    Grid->Config().ImportconfigurariClick(QStringLiteral("View"));
}

void TTavrSForm::AddConfigMenuItems()
{
    AddMenuItem(
        "Aratacoloane1", QStringLiteral("Vizibilitate coloane"), [this] { Aratacoloane1Click(); }, 999);
    AddMenuItem(
        "Colorareconditionata1", QStringLiteral("Colorare conditionata"), [this] { Colorareconditionata1Click(); },
        999);
    AddMenuItem("Importconfigurari1", QStringLiteral("Import configurari"), [this] { Importconfigurari1Click(); });
    AddMenuItem("Resetconfigurari1", QStringLiteral("Reset configurari"), [this] { ResetConfig(); });
}

QAction* TTavrSForm::AddMenuItem(const char* Name, const QString& Text, std::function<void()> Action, int Tag)
{
    QAction* a = PopupMenu1->addAction(Text);
    a->setObjectName(QString::fromLatin1(Name));
    SetComponentTag(a, Tag);
    // The handler is moved into the connection and lives as long as it does, so callers may pass
    // temporary lambdas. The menu owns the action it returns.
    ConnectGuarded(a, &QAction::triggered, this, [Action = std::move(Action)] { Action(); });
    return a;
}

void TTavrSForm::btnColoaneSuplimentareViewClick()
{
    int result = 0;
    {
        // The inner block ends the designer's life before the form is given up below, since the
        // form is its owner.
        TFrmViewCols designer(this);
        designer.FViewName = SaveName;
        designer.IscustomForm = Description() && Description()->IsCustomForm();
        designer.FConnection = CurrentSQLConnection;
        result = designer.ShowModal();
    }
    if (result != mrOk || !Props())
        return;
    // Detached before the form goes, so the view does not keep pointing at a form that is about to
    // be deleted.
    Props()->SetSearchForm(nullptr);
    SetModalResult(2);
    hide();
    // Nobody holds the form any more; it goes once its show has returned.
    deleteLater();
}

// --- colours -------------------------------------------------------------------------------------

void TTavrSForm::SetBaseColors(TColor Value)
{
    // The Dark theme darkens the design's light colours whatever their hue:
    // the title, the tool area and the filter cells as dark as the rest.
    const TColor base = ThemeDarkSurface(Value);
    SetColor(base);
    PSys->SetColor(base);
    // The lightening starts from the design's own colour and ThemeDarkSurface comes last.
    // Lightening an already darkened colour would undo part of the theme.
    const TColor light = LightenColor(Value, 40);
    PSpeedBtn->SetColor(ThemeDarkSurface(light));
    // Kept as the row's ordinary colour: ShowFilterMode and BSearchClick return to it, and
    // ApplyFormColor compares with it to tell whether a mode colour is showing.
    FilterColor = ThemeDarkSurface(LightenColor(light, 20));
    GFilter->SetColor(FilterColor);
    PFilter->SetColor(FilterColor);
    PDate->SetColor(FilterColor);
}

void TTavrSForm::ApplyFormColor(TColor C)
{
    // Read before SetBaseColors overwrites it. A row that shows a mode's colour gets it back at
    // the end, while one in the ordinary colour takes the new one.
    const TColor rowColor = GFilter->Color();
    const bool hadFilterColor = rowColor == FilterColor;
    TTavrDBSearchBaseForm::ApplyFormColor(C);
    SetBaseColors(C);
    if (!hadFilterColor)
        GFilter->SetColor(rowColor);
}

// --- closing ---------------------------------------------------------------------------------------

void TTavrSForm::BCloseClick()
{
    ReloadModule();
    ReloadMulti();
    SearchState.CurrentGenericSearchForm = nullptr;
    // Result 2 tells the caller of ShowForm that nothing was chosen.
    SetModalResult(2);
}

// A refusal by CloseQuery keeps the form open whatever the result is, a choice included.
void TTavrSForm::done(int Result)
{
    if (CloseQuery())
        TTavrDBSearchBaseForm::done(Result);
}

void TTavrSForm::GridAddWiz()
{
    // Clearing the buffer after writing, with this test, keeps a step from being recorded twice;
    // DoHide calls here again for keys still waiting.
    if (Grid->KeysBuffer.isEmpty())
        return;
    AddWizLine(Grid, Grid->KeysBuffer, WizLabelText(Grid->toolTip().isEmpty() ? Caption() : Grid->toolTip()), false);
    Grid->KeysBuffer.clear();
}

void TTavrSForm::RecordButtonStep(TTavrGlassButton* Button, bool WithoutEnter)
{
    // Nothing is prepared while the recorder is off, so an ordinary click does not read the first
    // column.
    if (!RecorderOn)
        return;
    Grid->KeysBuffer = FirstColumnValue(Grid);
    if (WithoutEnter)
        Grid->KeysBuffer.remove(QStringLiteral("[Enter]"));
    GridAddWiz();
    // EnableButtons sets FaraAddWiz so that these buttons do not write their own step. It is
    // lifted for this one call and put back, which places the button's line right after the
    // grid's.
    const bool skip = std::exchange(Button->FaraAddWiz, false);
    Button->AddWiz();
    Button->FaraAddWiz = skip;
}

void TTavrSForm::OpenTouchKeys()
{
    // The keys open only in touch mode on a form that is fully shown, so the clicks that lead here
    // have no effect otherwise.
    if (!TouchScreenMode || !Activated || !isVisible())
        return;
    if (FormsState.ShutdownMode) {
        BlockControls();
        return;
    }
    // The on-screen keys are already open; a second set on top of them is not wanted.
    if (qobject_cast<TFrmAlphaKeys*>(QApplication::activeModalWidget()))
        return;
    // A button not offered (Tag 1) or switched off by the record rules.
    const bool add = ComponentTag(BAdaug) == 0 && BAdaug->isEnabled();
    const bool edit = ComponentTag(BEdit) == 0 && BEdit->isEnabled();
    // The letters say which buttons the keys may offer: "AD" when both are open to the user, "A"
    // or "D" for one, empty for none.
    QString offer = QString(add ? QStringLiteral("A") : QString()) + (edit ? QStringLiteral("D") : QString());
    // The keyboard is the list's own: the list keeps its focus through it.
    const bool hadFocus = HasFocus();
    const int result = TFrmDBAlphaKeys::ExecuteDB(false, FocusIndex, Grid, GFilter, nullptr, QString(), offer, this,
                                                  false, QString(), nullptr);
    SetHasFocus(hadFocus || HasFocus());
    QChar enter(13);
    // 1 is Enter, 6 asks for a new record and 14 for the details. Anything else closes the list
    // with result 2, and so do 6 and 14 when their button is not offered.
    if (result == 1)
        GridEnterKey(enter);
    else if (result == 6 && add)
        BAdaugClick();
    else if (result == 14 && edit)
        BEditClick();
    else
        SetModalResult(2);
}

void TTavrSForm::CScanareClick()
{
    // While the box is ticked the row runs the view's scan handler on Enter, ahead of applying the
    // filter. Unticking empties the handler, so Enter only applies the filter.
    const TTavrDBDataViewInfo* info = Description();
    if (CScanare->isChecked() && info)
        GFilter->OnProcessCodBare = info->OnProcessCodBare;
    else
        GFilter->OnProcessCodBare = nullptr;
}

void TTavrSForm::BTestViewsClick()
{
    if (auto* host = qobject_cast<TTavrMainWnd*>(parent()); host && IsPostgreSQL)
        host->DoSomething(true);
    TestViews(BTestViews);
}

void TTavrSForm::closeEvent(QCloseEvent* Event)
{
    if (!CloseQuery()) {
        Event->ignore();
        return;
    }
    // Closing the window by its frame sets no result, so a modal form gets 2 here and its caller
    // sees that nothing was chosen.
    if (Modal() && result() == 0)
        setResult(2);
    TTavrDBSearchBaseForm::closeEvent(Event);
}

void TTavrSForm::DoHide()
{
    // Covers a form that was not fully shown and one that has already been hidden: the work below
    // is done once for each show.
    if (!Activated) {
        TTavrDBSearchBaseForm::DoHide();
        return;
    }
    Activated = false;
    GridAddWiz();
    // A coordinate is remembered only when it differs from the one noted at the show, each on its
    // own.
    if (y() != OldTop)
        SaveTop = y();
    if (x() != OldLeft)
        SaveLeft = x();
    if (!SearchState.InfoPanelSticky)
        ShowInfoPanel(false);
    // The handler holds this form, and the view can go on being used after the form is closed.
    if (TDataSet* view = View_())
        view->AfterScroll = nullptr;
    // Returns the view to its own record test and switch, so its next user does not find rows
    // missing because of what was typed here.
    GFilter->ClearLocalFilter();
    RemoveAll(true);
    SearchState.CurrentGenericSearchForm = nullptr;
    SaveConfig();
    if (DropConfig) {
        // Comes after SaveConfig on purpose: removed earlier, the file would be written again with
        // the very settings the user wanted to drop.
        QFile::remove(StoreFile());
        // Used once: later closes of this form keep what the user sets again.
        DropConfig = false;
    }
    TTavrDBSearchBaseForm::DoHide();
}

// --- keys and mouse ------------------------------------------------------------------------------

void TTavrSForm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        BCloseClick();
        return;
    }
    if (Event->key() == Qt::Key_F3) {
        // F3 shows the next column group, or else toggles the info panel.
        if (Grid->Groups().SeparatorColumn() >= 0 && Grid->Groups().SeparatorColumn() < Grid->Columns().Count()) {
            Grid->Groups().ShowHideSecundaryColls();
            Grid->setFocus();
        } else if (SpeedB->isVisible())
            SpeedBClick();
        // F3 is taken even when there is neither a column group nor an info button, so it does not
        // go on to the base form.
        return;
    }
    TTavrDBSearchBaseForm::keyPressEvent(Event);
}

bool TTavrSForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // Alt with a character is a command, never text: what the form does
    // not take as an accelerator stays with the form. Typed into the list
    // it would start its search, sorting the list and covering the column's
    // title with the character; in the filter row it would filter.
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        const auto* w = qobject_cast<QWidget*>(Watched);
        // Ctrl with Alt is let through, since AltGr arrives that way on Windows and types real
        // characters on many keyboards. Keys of other windows are left alone too.
        if (w && w->window() == this && (key->modifiers() & Qt::AltModifier) &&
            !(key->modifiers() & Qt::ControlModifier) && !key->text().isEmpty() && key->text()[0].isPrint())
            return true;
    }
    if (Watched == Grid && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            QChar c(13);
            GridEnterKey(c);
            return true;
        }
        // Escape leaves the list as "Iesire" does, unless it ends an edit in the grid.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !Grid->EditorMode()) {
            TDataSet* view = View_();
            if (!view || (view->State() != dsEdit && view->State() != dsInsert)) {
                BCloseClick();
                return true;
            }
        }
    }
    if (Watched == PDocs && Event->type() == QEvent::Resize)
        PDocsResize();
    if (Watched == SiglaBlack100L && Event->type() == QEvent::MouseButtonDblClick) {
        SiglaBlack100LDblClick();
        // Taken here: while the form is shown it filters the whole
        // application too, and the logo's click would come a second time
        // and go on to the toolbar beneath.
        return true;
    }
    if (Watched == Splitter && Event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->buttons() & Qt::LeftButton) {
            // The lower edge stays put and the height follows the mouse: with the edge at 399 and
            // the mouse at 250 the panel gets 149, while at 360 the 39 left over are raised to 70.
            const int bottom = PInfo->geometry().bottom();
            const int top = Splitter->mapTo(PTot, mouse->position().toPoint()).y();
            PInfo->resize(PInfo->width(), qMax(70, bottom - top));
            // The panel is aligned to the bottom, so it has to be laid out again at once to grow
            // upward and to move the splitter and the grid with it.
            AlignControlsIn(PTot, PTot->contentsRect());
            const TTavrDBDataViewInfo* info = Description();
            if (info && info->OnResizeInfo)
                info->OnResizeInfo(PInfo);
        }
    }
    return TTavrDBSearchBaseForm::eventFilter(Watched, Event);
}

void TTavrSForm::resizeEvent(QResizeEvent* Event)
{
    TTavrDBSearchBaseForm::resizeEvent(Event);
    // Resizes also come before the form is shown or the grid is made. They are passed over here,
    // and FormShow does the first stretch.
    if (isVisible() && Grid)
        Grid->Groups().ExpandToGridWidth();
}
