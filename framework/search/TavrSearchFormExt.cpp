/*
 * Builds and runs a working list of records: the generic search grid under a toolbar of its own,
 * shown inside a main window, floating over it, or modally across the screen. ShowForm picks the
 * way of showing and remembers the view, FormShow reads the settings and fits the list to its
 * host, and EnableButtons derives the buttons from the view's rights and rows. Hiding runs through
 * DoHide, which saves the layout and, for a list that deletes itself on close, releases the view.
 * FormsState and SearchState carry what is shared with the program: the current list, the shutdown
 * mode and the hooks.
 */
#include "framework/search/TavrSearchFormExt.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Component.h"

#include "framework/controls/TavrActiveLabel.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPGActions.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TavrUtils.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrUserRights.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/ModalBrowser.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrSearchHost.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMiscCtrl.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrDocService.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/GuardedConnect.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScopeGuard>
#include <utility>

namespace {

// ShowForm widens narrower requests to this: a caller asking for 300 gets 450. The height has no
// such floor; zero or less there keeps the form's current height.
constexpr int kMinWidth = 450;

// The first fields of the documents a navigator can follow.
const QStringList& NavigatorKeys()
{
    // EnableButtons compares these with the first field's name turned to upper case, so a new
    // entry must be written in upper case to match.
    static const QStringList keys = {
        QStringLiteral("CODNCREDIT"),      QStringLiteral("CODCOMANDA"),    QStringLiteral("CODIES"),
        QStringLiteral("CODINTR"),         QStringLiteral("CODTRANSF"),     QStringLiteral("CODCOMPENS"),
        QStringLiteral("CODTREZOR"),       QStringLiteral("CODRECLAMATIE"), QStringLiteral("CODTASK"),
        QStringLiteral("CODRAPORTP"),      QStringLiteral("CODEMULARE"),    QStringLiteral("CODBCAR"),
        QStringLiteral("CODCANTAR"),       QStringLiteral("CODPLATA"),      QStringLiteral("CODLANSARE"),
        QStringLiteral("CODOPORTUNITATE"), QStringLiteral("CODCONTRACT"),   QStringLiteral("CODOFERTA"),
        QStringLiteral("CODSERTAR"),       QStringLiteral("CODPACHETE")};
    return keys;
}

QScreen* ScreenOf(const QWidget* w)
{
    // The result can still be null when the platform reports no screen at all, so callers test it.
    QScreen* s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

QSize ScreenSize(const QWidget* w)
{
    // The full screen is measured, without leaving out the task bar; FitToHost asks for the
    // available area itself.
    const QScreen* s = ScreenOf(w);
    return s ? s->geometry().size() : QSize(1024, 768);
}

bool HostedBy(const TTavrMainWnd* host, const QWidget* form)
{
    // The search goes by pointer; ShowForm relies on it to enter a floating list among the host's
    // children just once, however often it is shown.
    for (int i = 0; i < host->ChildCount(); ++i)
        if (host->GetChild(i) == form)
            return true;
    return false;
}

// A prepared host button: hidden until MakeSpecialBtn shows it.
TTavrTouchButton* SpecialButton(QWidget* strip, const char* name, const QString& hint)
{
    auto* b = new TTavrTouchButton(strip, mkCustom);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFixedWidth(44);
    b->hide();
    PlaceOnStrip(strip, b, alLeft);
    return b;
}

} // namespace

// The false tells the base form to leave out the documents' toolbar; BuildExtControls puts this
// list's own in the same Toolbar member. Controls come before the menu and the design, because
// ApplyDesign needs something to colour.
TTavrSFormExt::TTavrSFormExt(QWidget* AOwner) : TTavrSForm(AOwner, false)
{
    // Named as the form resource of the list: the recorder writes a step
    // only for a named form, and plays it back by that name.
    setObjectName(UniqueComponentName(QStringLiteral("TavrSFormExt")));
    Tag = 990;
    resize(767, 401);
    // The generic pick tools have no place in a working list.
    ToastOnEmptyFilter = false;
    PSys->hide();
    BSelectAll->hide();
    BuildExtControls();
    BuildMenu();
    ApplyDesign();
}

TTavrSFormExt::~TTavrSFormExt()
{
    // The hook comes from outside the form and is dropped first, so nothing can be called through
    // it during the rest of the destruction.
    BeforeLog = nullptr;
    // A form the props free is already out of their hands; any other form
    // lets them go.
    if (FProps && FProps->SearchForm() == this)
        FProps->SetSearchForm(nullptr);
}

// Takes the view away from a list that is going. It does nothing when the props already name
// another form or none, so a second call, or one after a newer list took over, leaves the view
// alone.
void TTavrSFormExt::ReleaseView()
{
    TTavrDBDataViewProps* props = FProps;
    if (!props || props->SearchForm() != this)
        return;
    // The props forget the form at once, so that a show before the form is
    // freed builds a new one; the shared view goes with this window.
    props->SetSearchForm(nullptr);
    const TTavrDBDataViewInfo* info = props->Info();
    // The data source and the base form let go of the dataset before it is deleted below;
    // otherwise the grid would still point at freed rows.
    BaseDS()->SetDataSet(nullptr);
    SetView(nullptr);
    FTable = nullptr;
    // A description already in its own destruction is the exception: the view is then not deleted
    // from here. The description was fetched above, before SetView cleared the link to it.
    if (FLiveView && !(info && info->Destroying()))
        delete FLiveView.data();
}

// Reuses the base form's buttons by moving them onto new strips and adds the list's own. The order
// of the placing calls decides the order on screen, so moving a line here moves a button.
void TTavrSFormExt::BuildExtControls()
{
    SetBorderIcons(false, false, false);
    Panel2 = MakeStripPanel(TitleBar(), "Panel2", alNone, 0);
    Panel2->resize(62, 24);
    BClose->setFixedSize(30, 24);
    BClose->SetCaption(QString());
    PlaceOnStrip(Panel2, BClose, alRight);
    // Maximise and restore share a place, left of the close button.
    BMAx = StripButton(Panel2, "BMAx", mkSagUp, QString(), QStringLiteral("Maximizare"), alRight, 30);
    BMin = StripButton(Panel2, "BMin", mkSagDown, QString(), QStringLiteral("Dimensiunea initiala"), alRight, 30);
    BMin->move(BMAx->pos());
    BMin->hide();
    for (QWidget* b : {static_cast<QWidget*>(BMAx), static_cast<QWidget*>(BMin)})
        b->setFixedHeight(24);

    Toolbar = MakeStripPanel(this, "Toolbar", alTop, 34);
    // Right: add, details, navigator, log (left to right).
    BLog = StripButton(Toolbar, "BLog", mkJurnal, QStringLiteral("Log"), QStringLiteral("Istoric modificare#document"));
    BLog->Tag = 14;
    BNav = StripButton(Toolbar, "BNav", mkNav, QStringLiteral("&Retry"), QStringLiteral("Navigator"));
    BNav->hide();
    // Right-aligned buttons line up leftwards from the edge in the order they are placed: log and
    // navigator are there already, so details lands left of them and add left of details.
    for (TTavrGlassButton* b : {BEdit, BAdaug}) {
        b->setFixedWidth(90);
        PlaceOnStrip(Toolbar, b, alRight);
    }
    BEdit->setToolTip(QStringLiteral("Detalii#<Alt D>"));
    BAdaug->setToolTip(QStringLiteral("Adaugare#<Alt A>"));
    // Left: delete, the host's buttons, the developers' tools, the documents.
    BDelete = StripButton(Toolbar, "BDelete", mkDelete_Orange, QStringLiteral("&Sterg"),
                          QStringLiteral("Stergere#<Alt S>"), alLeft);
    BSpecial3 = SpecialButton(Toolbar, "BSpecial3", QStringLiteral("Specific"));
    BSpecial2 = SpecialButton(Toolbar, "BSpecial2", QStringLiteral("Special"));
    // BSpecial1 comes with the base form, so only the two buttons made here are registered, each
    // under its own number.
    RegisterSpecialBtn(2, BSpecial2);
    RegisterSpecialBtn(3, BSpecial3);
    BSpecial1->setToolTip(QStringLiteral("Specific"));
    BSpecial1->setFixedWidth(44);
    PlaceOnStrip(Toolbar, BSpecial1, alLeft);
    BTestViews->SetKind(41);
    BTestViews->SetCaption(QStringLiteral("AutoTest Views"));
    BTestViews->setFixedWidth(110);
    PlaceOnStrip(Toolbar, BTestViews, alLeft);
    BTestViews->hide();
    PTester = MakeStripPanel(Toolbar, "PTester", alNone);
    PTester->resize(270, 34);
    PlaceOnStrip(Toolbar, PTester, alLeft);
    BQA = new QCheckBox(QStringLiteral("QA"), PTester);
    BQA->setObjectName(QStringLiteral("BQA"));
    BQA->setToolTip(QStringLiteral("QA?"));
    BQA->move(4, 8);
    BMark =
        StripButton(PTester, "BMark", mkOK, QStringLiteral("Mark TESTED"), QStringLiteral("Mark TESTED"), alNone, 110);
    BMark->move(46, 0);
    BUnmark = StripButton(PTester, "BUnmark", mkCancel, QStringLiteral("Mark Untested"),
                          QStringLiteral("Mark Untested"), alNone, 110);
    BUnmark->move(158, 0);
    PTester->hide();
    btnColoaneSuplimentareView->setFixedWidth(44);
    PlaceOnStrip(Toolbar, btnColoaneSuplimentareView, alLeft);
    BZerivOzoz = StripButton(Toolbar, "BZerivOzoz", mkDosare2, MLCtrl32()->Text(QStringLiteral("mlZerivOzozTitlu")),
                             QStringLiteral("Import din ZerivOzoz"), alLeft);
    BZerivOzoz->hide();

    PLeft = MakeStripPanel(this, "PLeft", alLeft);
    PLeft->resize(22, PLeft->height());
    TavrPaperPanel1 = new TTavrPaperPanel(PLeft);
    TavrPaperPanel1->setObjectName(QStringLiteral("TavrPaperPanel1"));
    TavrPaperPanel1->resize(2, TavrPaperPanel1->height());
    SetControlAlign(TavrPaperPanel1, alLeft);
    // The form watches this panel for double clicks; eventFilter then switches its width between 2
    // and 22 pixels.
    TavrPaperPanel1->installEventFilter(this);
    PLeft->hide();

    for (TTavrGlassButton* b : {BAdaug, BEdit, BDelete})
        b->SkipAutoDisableParent();
    ConnectGuarded(BDelete, &QAbstractButton::clicked, this, [this] { BDeleteClick(); });
    ConnectGuarded(BLog, &QAbstractButton::clicked, this, [this] { BLogClick(); });
    ConnectGuarded(BNav, &QAbstractButton::clicked, this, [this] { BNavClick(); });
    ConnectGuarded(BMAx, &QAbstractButton::clicked, this, [this] { BMaxClick(); });
    ConnectGuarded(BMin, &QAbstractButton::clicked, this, [this] { BMinClick(); });
    ConnectGuarded(BZerivOzoz, &QAbstractButton::clicked, this, [this] { BZerivOzozClick(); });
    ConnectGuarded(BMark, &QAbstractButton::clicked, this, [this] { BMarkClick(); });
    ConnectGuarded(BUnmark, &QAbstractButton::clicked, this, [this] { BUnmarkClick(); });
    // The click flips the flag instead of reading the box. The two stay in step because FormShow
    // sets both from SearchState.TesterQA whenever the tester's panel is visible.
    ConnectGuarded(BQA, &QCheckBox::clicked, this, [this] { PGTester = !PGTester; });
    Grid->OnDataDblClick = [this](QObject*, int x, int) { GridDblClickAt(x); };
    // Enter in the filter row comes here, to this class's GridDoFiltrare, which reads the rows
    // again even when the filter works on the loaded rows.
    GFilter->OnApply = [this] { GridDoFiltrare(); };
    Realign();
}

// Replaces the whole context menu. Items whose state follows a button are kept in MenuItems,
// because EnableButtons and BaseDSRecordChanged reach them there; an item not stored there keeps
// its state.
void TTavrSFormExt::BuildMenu()
{
    PopupMenu1->clear();
    MenuItems.Adaug = AddMenuItem("Adaug1", QStringLiteral("&Adaug"), [this] { BAdaugClick(); });
    MenuItems.Detalii = AddMenuItem("Detalii1", QStringLiteral("&Detalii"), [this] { BEditClick(); });
    MenuItems.Navigator = AddMenuItem("NAvigator1", QStringLiteral("Navigator"), [this] { BNavClick(); });
    // EnableButtons makes it visible once the navigator button is shown.
    MenuItems.Navigator->setVisible(false);
    AddMenuItem("Log1", QStringLiteral("Log"), [this] { BLogClick(); });
    PopupMenu1->addSeparator();
    AddMenuItem("Cautare1", QStringLiteral("&Cautare"), [this] { BSearchClick(); });
    PopupMenu1->addSeparator();
    MenuItems.Sterg = AddMenuItem("Sterg1", QStringLiteral("&Sterg"), [this] { BDeleteClick(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addSeparator();
    AddConfigMenuItems();
    PopupMenu1->addSeparator();
    // Going through the button's click keeps one way out: a disabled close button refuses the menu
    // item too.
    AddMenuItem("Iesire1", QStringLiteral("I&esire"), [this] { BClose->click(); });
}

void TTavrSFormExt::LayoutClient(QRect Client)
{
    TTavrSForm::LayoutClient(Client);
    // Panel2 has no alignment, so it is placed by hand after the base layout: 4 pixels from the
    // right edge and centred in height. A title bar 767 wide puts the 62 wide panel at 701. The
    // test lets a layout pass run before the panel exists.
    if (Panel2 && TitleBar())
        Panel2->move(TitleBar()->width() - Panel2->width() - 4, (TitleBar()->height() - Panel2->height()) / 2);
}

// --- showing ----------------------------------------------------------------------------------

void TTavrSFormExt::AddCustomizers()
{
    if (!GlobalCustomizersManager)
        return;
    // Customizers are looked up by this class's meta-object; a class that yields no object is
    // passed over.
    for (TTavrCustomizerClass c : GlobalCustomizersManager->GetCustomizers(&TTavrSFormExt::staticMetaObject))
        if (TTavrCustomizer* customizer = NewCustomizer(c))
            AddCustomizer(customizer);
}

TTavrMainWnd* TTavrSFormExt::OwnerMainWnd() const
{
    // The host the list is registered with comes first, the Qt parent second. The result is null
    // for a list with neither, and callers must allow for that.
    if (TTavrMainWnd* host = GetHostMainWnd(this))
        return host;
    return qobject_cast<TTavrMainWnd*>(parentWidget());
}

// With a control the list is shown inside or over it and the call returns 0 at once; without one
// the call blocks until the modal list closes and returns its result.
int TTavrSFormExt::ShowForm(QWidget* Control, int Width, int Height)
{
    AddCustomizers();
    // Both are kept for the end of the form's life: ReleaseView and the destructor work from them.
    FProps = Props();
    FLiveView = View_();
    resize(std::max(Width, kMinWidth), Height > 0 ? Height : height());
    // The position is taken now because setParent below moves a widget to 0,0 of its new parent;
    // FormShow puts it back from these two.
    BufTop = y();
    BufLeft = x();
    FormsState.CurrentExtSearchForm = this;
    FModalShow = false;
    SetWindowState(wsNormal);
    SetVisibleTitleBar(true);

    TTavrDBDataViewInfo* info = Description();
    if (info) {
        info->PersistanceEnabled = !TestMode;
        TraceMsg(QStringLiteral("View name: "), info->ModuleName() + QLatin1Char('.') + info->objectName());
    }
    // The marker of the restored position is no control: the list shows as
    // without one, modally. Taken as a control it would be read as a widget
    // (the main window's test, the parent) and crash.
    if (Control == RestoredPosition())
        Control = nullptr;
    AlignControl = Control;

    int result = 0;
    if (Control) {
        auto* host = qobject_cast<TTavrMainWnd*>(Control);
        // This also marks the list as owner of its ending: DoHide releases the view only for a
        // form with this attribute, so a modal list leaves it attached.
        setAttribute(Qt::WA_DeleteOnClose, true);
        if (IsViewTopLevel() && host) {
            // Floats over the main window and moves with it.
            setParent(host, windowFlags() | Qt::Window);
            if (!HostedBy(host, this)) {
                host->AddChild(this);
                move(pos() + GetHostOrigin(this));
            }
        } else {
            setParent(Control, Qt::Widget);
            if (host)
                host->AddChild(this);
        }
        // Generating a test script needs no visible list: the form writes the script, closes and
        // reports 0.
        if (TestMode && GenerateMode) {
            WriteTestScript();
            close();
            return 0;
        }
        show();
        EnableButtons();
    } else {
        // Set before ShowModal, because FormShow, FitToHost and DisableButtons ask for it while
        // the list is open.
        FModalShow = true;
        CancelButton = BClose;
        BufTop = BufLeft = 0;
        // A modal list starts at the top left corner and takes the whole screen width, with the
        // height it has; FormShow repeats this after the stored settings may have changed the
        // size.
        setGeometry(0, 0, ScreenSize(this).width(), height());
        PSpeedBtn->SetColor(13359330);
        Toolbar->SetColor(12960444);
        Grid->SetColor(10719862);
        result = ShowModal();
        EnableButtons();
    }
    // A view without a description gets an empty mode, so all four rights are traced as denied.
    const TTavrDBEditMode mode = info ? info->EditMode : TTavrDBEditMode();
    const std::pair<TTavrDBEditOperations, const char*> rights[] = {
        {eoDelete, "Delete:"}, {eoAdd, "Add:"}, {eoView, "View:"}, {eoEdit, "Edit:"}};
    for (const auto& [op, prefix] : rights)
        if (!mode.testFlag(op))
            TraceRights(QString::fromLatin1(prefix), QStringLiteral("denied"));
    return result;
}

void TTavrSFormExt::FormShow()
{
    TTavrDBDataViewInfo* info = Description();
    // Read once the list has its columns, so that their layout applies; a
    // list whose settings cannot be read opens with its defaults.
    try {
        ReadSettings();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Settings of ") + SaveName);
    }
    if (FModalShow)
        setGeometry(0, 0, ScreenSize(this).width(), height());
    if (!FModalShow) {
        // BufLeft and BufTop are kept relative to the host. With a host origin of 100,50 and a
        // kept position of 20,10 the list goes to 120,60.
        const QPoint origin = GetHostOrigin(this);
        move(BufLeft + origin.x(), BufTop + origin.y());
    }
    ShowFilterMode();
    if (info)
        Grid->BeforeRefreshView = info->BeforeRefreshView;

    // A change without a field means that the current record moved; a change to a single field is
    // passed over, so typing does not recheck the delete button.
    BaseDS()->OnDataChange = [this](QObject*, TField* field) {
        if (!field)
            BaseDSRecordChanged();
    };
    // This follows ReadSettings, so it holds for the columns whatever the stored layout said about
    // them.
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        Grid->Column(i)->DynamicWidth = true;
        Grid->Column(i)->Sortable = true;
    }
    if (TTavrDBColumn* sorted = Grid->SortedColumn())
        ResortBy(sorted);
    // From here on DoHide does its full work of saving and releasing; a form hidden before this
    // point goes through the base class alone.
    Activated = true;
    // The Delete key follows the same record rule as the button.
    Grid->OnDeleteSelected = [this] {
        if (BDelete->isEnabled())
            GridDeleteRecords();
    };

    // Fitting comes before the groups are widened, since it may narrow the form and with it the
    // grid they must fill.
    FitToHost();
    Grid->Groups().ExpandToGridWidth();
    // With rows the list takes the keys; without them the filter row does, so the user can type a
    // condition at once. A disabled form takes no focus.
    if (TDataSet* view = View_(); isEnabled()) {
        if (view && view->Active() && !view->IsEmpty())
            Grid->setFocus();
        else
            GFilter->FocusFirstCell();
    }
    // The idle shutdown is under way: the list keeps still.
    if (FormsState.ShutdownMode)
        BlockControls();
    if (info && info->ForceAddRecord)
        BAdaug->click();
    const bool testing = FormsState.PGTesterMode;
    BTestViews->setVisible(testing);
    PTester->setVisible(testing && IsPostgreSQL);
    if (PTester->isVisible()) {
        PGTester = SearchState.TesterQA;
        BQA->setChecked(PGTester);
    }
    // Mark and unmark work on the action noted here, when the list was shown, not on one started
    // since.
    Action = SearchState.CurrentAction;
    if (info && !info->SuplimFilter.isEmpty())
        SetCaption(Caption() + QStringLiteral(" (") + info->SuplimFilter + QLatin1Char(')'));
    TDataSet* view = View_();
    BZerivOzoz->setVisible(view && ComponentTag(view) == 19);
    EnableButtons();
}

// Sorts again by a column without changing its direction, for rows that were just loaded or
// replaced.
void TTavrSFormExt::ResortBy(TTavrDBColumn* Column)
{
    // The grid turns the way of a column sorted again: the way is kept.
    const int way = Column->SortedWay();
    if (Grid->SortedColumn() != Column)
        Grid->SetSortedColumn(Column);
    // Passing through 0 makes the next call a change even when the direction is the one already
    // set, so the sort is done again.
    Column->SetSortedWay(0);
    Column->SetSortedWay(way);
}

// Gives the area the list may fill, in the coordinates that move and setGeometry expect: relative
// to the parent for a child, on the screen for a window.
QRect TTavrSFormExt::HostArea() const
{
    if (TTavrMainWnd* host = OwnerMainWnd()) {
        QRect r = host->ChildrenRect();
        // The right edge of a QRect is its last pixel, not one past it: a client 800 wide ends at
        // 799, hence the minus one.
        r.setRight(std::min(r.right(), host->ClientRect().width() - 1));
        // A window without a status bar gives its children the whole height.
        if (r.height() <= 0)
            r.setBottom(host->ClientRect().height() - 1);
        return isWindow() ? r.translated(GetHostOrigin(this)) : r;
    }
    if (parentWidget() && !isWindow())
        return parentWidget()->rect();
    const QScreen* s = ScreenOf(this);
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TTavrSFormExt::FitToHost()
{
    if (FModalShow)
        return;
    QRect r = HostArea();
    if (isWindow()) {
        if (const QScreen* s = ScreenOf(this)) {
            const QRect work = s->availableGeometry();
            // A host partly off the screen leaves the visible part; one wholly outside it gives
            // the whole work area, so the list still lands where it can be seen.
            r = r.intersects(work) ? r.intersected(work) : work;
        }
    }
    // An area this narrow cannot hold the list, so size and place stay as they are.
    if (r.width() < 200)
        return;
    if (width() > r.width())
        resize(r.width(), height());
    int left = x();
    // With an area from 0 to 999, a list 450 wide at 700 would end at 1150, so it moves to 550.
    // The left edge is checked afterwards and wins if both cannot fit.
    if (left + width() > r.right() + 1)
        left = r.right() + 1 - width();
    if (left < r.left())
        left = r.left();
    move(left, y());
    // The corrected place is stored without the host's origin, the form in which BMinClick adds it
    // back.
    BufLeft = x() - GetHostOrigin(this).x();
}

// --- buttons ----------------------------------------------------------------------------------

bool TTavrSFormExt::CanDeleteCurrent() const
{
    // Tells whether the current row may be deleted. Every doubt means no: no description, closed
    // or empty view, missing right or no fields.
    const TTavrDBDataViewInfo* info = Description();
    TDataSet* view = View_();
    if (!info || !view || !view->Active() || view->IsEmpty() || !info->EditMode.testFlag(eoDelete))
        return false;
    if (view->Fields().Count() == 0)
        return false;
    // The first field is the record's code, and codes up to 100 are kept from deletion: 100 is
    // refused, 101 allowed. The one package named here is exempt.
    const bool deletable =
        view->Fields()[0]->AsLargeInt() > 100 || info->Package.toUpper() == QStringLiteral("PKG_CHELTAVANS");
    if (!deletable)
        return false;
    // A view can protect single rows with this column. A view without it, or a null in it, does
    // not block; the value 1 does.
    TField* guard = view->FindField(QStringLiteral("CannotBeDeleted"));
    return !(guard && !guard->IsNull() && guard->AsInteger() == 1);
}

// Brings the buttons to the state that rights and rows allow, undoing DisableButtons first. During
// shutdown it returns at once, so the controls stay as BlockControls left them.
void TTavrSFormExt::EnableButtons()
{
    if (FormsState.ShutdownMode)
        return;
    if (TitleBar())
        TitleBar()->SetGrayed(false);
    // The saved states go back before the rules below run, so for the buttons covered by the rules
    // the current rights win over an old state.
    for (auto it = FSavedEnabled.cbegin(); it != FSavedEnabled.cend(); ++it)
        it.key()->setEnabled(it.value());
    FSavedEnabled.clear();
    // Customizers act before the standard rules: what they set on delete, add, details and
    // navigator as enabled is overwritten by the lines that follow.
    ApplyCustomizers();
    BDelete->setEnabled(false);
    BAdaug->setEnabled(false);
    BEdit->setEnabled(false);
    BNav->setEnabled(false);
    FldZero.clear();
    const TTavrDBDataViewInfo* info = Description();
    btnColoaneSuplimentareView->setVisible(info && info->AreColoaneSuplimentare &&
                                           HasAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@"), 1));
    TDataSet* view = View_();
    if (info && view && view->Active() && view->Fields().Count() > 0) {
        const bool hasRecord = !view->IsEmpty();
        BDelete->setEnabled(CanDeleteCurrent());
        BAdaug->setEnabled(info->EditMode.testFlag(eoAdd));
        BEdit->setEnabled(info->EditMode.testFlag(eoView) && hasRecord);
        FldZero = view->Fields()[0]->FieldName().toUpper();
        // A first field named CodTask becomes CODTASK, is found in the list, and the navigator
        // appears; other views leave it as it was.
        if (NavigatorKeys().contains(FldZero))
            BNav->show();
        BNav->setEnabled(BEdit->isEnabled());
    }
    // Hidden buttons keep the generic form's "not offered" mark clear.
    SetComponentTag(BAdaug, 0);
    SetComponentTag(BEdit, 0);
    BLog->setEnabled(BEdit->isEnabled());
    // Each menu item follows its button.
    const std::pair<QAction*, TTavrGlassButton*> followers[] = {
        {MenuItems.Adaug, BAdaug}, {MenuItems.Detalii, BEdit}, {MenuItems.Sterg, BDelete}, {MenuItems.Navigator, BNav}};
    for (const auto& [item, button] : followers)
        if (item)
            item->setEnabled(button->isEnabled());
    // isHidden asks about the button itself. isVisible would be false whenever the form is not on
    // screen, and the menu item would then be hidden wrongly.
    if (MenuItems.Navigator)
        MenuItems.Navigator->setVisible(!BNav->isHidden());
    for (TTavrGlassButton* b : {BDelete, BAdaug, BEdit, BNav, BLog})
        b->FaraAddWiz = true;
    for (TTavrTouchButton* b : {BSpecial1, BSpecial2, BSpecial3})
        b->FaraAddWiz = true;
}

void TTavrSFormExt::BaseDSRecordChanged()
{
    // Among the buttons, delete is the one whose rule reads values of the current row, so a move
    // between records rechecks it and its menu item and leaves the rest.
    BDelete->setEnabled(Description() && CanDeleteCurrent());
    if (MenuItems.Sterg)
        MenuItems.Sterg->setEnabled(BDelete->isEnabled());
}

// Greys the list while its editor is open. A modal list and a floating one keep their buttons; the
// floating one still gets the grey title bar.
void TTavrSFormExt::DisableButtons()
{
    if (FModalShow)
        return;
    if (TitleBar())
        TitleBar()->SetGrayed(true);
    // A form of its own over the main window stays usable beside the editor.
    if (isWindow() && OwnerMainWnd())
        return;
    for (QAbstractButton* b : Toolbar->findChildren<QAbstractButton*>()) {
        // The first saved state counts. A second call before EnableButtons would find the button
        // already disabled, and saving that would lose its true state.
        if (!FSavedEnabled.contains(b))
            FSavedEnabled.insert(b, b->isEnabled());
        b->setEnabled(false);
    }
}

void TTavrSFormExt::SetEditPos()
{
    TTavrDBEditForm* form = EditForm();
    if (!form)
        return;
    const QSize screen = ScreenSize(this);
    // On a wide screen the editor covers the list from its top left corner, beside the left panel
    // if shown, and is pushed back in with 35 pixels kept free below. On 1920 pixels, an 800 wide
    // editor at 1300 moves to 1120. From 1000 to 1024 it is centred; below that it goes to the
    // corner.
    if (screen.width() > 1024) {
        QPoint p = mapToGlobal(QPoint(PLeft->isHidden() ? 0 : PLeft->width(), 0));
        if (p.x() + form->width() > screen.width())
            p.setX(screen.width() - form->width());
        if (p.y() + form->height() > screen.height() - 35)
            p.setY(screen.height() - 35 - form->height());
        form->move(p);
        if (TitleBar())
            TitleBar()->SetGrayed(true);
    } else if (screen.width() >= 1000)
        form->move((screen.width() - form->width()) / 2, (screen.height() - form->height() - 12) / 2);
    else
        form->move(0, 0);
}

void TTavrSFormExt::BlockControls()
{
    // The panels are hidden rather than disabled, and the title bar with the close button stays.
    PFilter->hide();
    Toolbar->hide();
    PGrid->hide();
}

void TTavrSFormExt::GridEnterKey(QChar& Key)
{
    if (Key != QChar(13))
        return;
    TDataSet* view = View_();
    // Enter opens the current record, or adds one when the list is empty. With rows but no right
    // to details it does nothing; it does not fall back to adding.
    if (view && view->Active() && !view->IsEmpty()) {
        if (BEdit->isEnabled())
            BEdit->click();
    } else if (BAdaug->isEnabled())
        BAdaug->click();
}

void TTavrSFormExt::GridDblClickAt(int X)
{
    // A negative X means adding, any other opens the record. Unlike Enter, this does not ask
    // whether the list is empty.
    if (X < 0) {
        if (BAdaug->isEnabled())
            BAdaug->click();
    } else if (BEdit->isEnabled())
        BEdit->click();
}

void TTavrSFormExt::BAdaugClick()
{
    // The focus flag doubles as a lock: it is cleared below while the record is added, so a second
    // click in that time ends here.
    if (!HasFocus())
        return;
    Grid->LastSearchText = Grid->SearchText();
    if (UseFilter())
        BSearchClick();
    SetHasFocus(false);
    RecordButtonStep(BAdaug, false);
    // The guard restores the current list and the focus flag even when AddRecord throws; without
    // it the buttons that test the flag would stay dead.
    const auto back = qScopeGuard([this] {
        FormsState.CurrentExtSearchForm = this;
        SetHasFocus(true);
        if (!RecorderOn && !FormsState.ShutdownMode && isEnabled())
            Grid->setFocus();
    });
    AddRecord(HelpContext);
}

void TTavrSFormExt::BEditClick()
{
    if (!HasFocus())
        return;
    QString row;
    if (Grid->Columns().Count() > 0)
        if (TField* field = Grid->Columns()[0]->Field()) {
            // The value is wanted for the trace alone, so a field that cannot be read gives its
            // name with a question mark and the record still opens.
            try {
                row = field->FieldName() + QLatin1Char(':') + field->AsString();
            } catch (const std::exception&) {
                TraceIgnoredError(field->FieldName());
                row = field->FieldName() + QStringLiteral(":?");
            }
        }
    TraceMsg(QStringLiteral("==edit:"), row);
    RecordButtonStep(BEdit, true);
    const auto back = qScopeGuard([this] {
        FormsState.CurrentExtSearchForm = this;
        if (!RecorderOn && !FormsState.ShutdownMode && isEnabled())
            Grid->setFocus();
    });
    EditRecord(HelpContext);
}

void TTavrSFormExt::BDeleteClick()
{
    // The menu calls this method directly, not through the button, so the button's state is tested
    // again here before the base form deletes.
    if (!HasFocus() || !BDelete->isEnabled())
        return;
    TTavrSForm::BDeleteClick();
}

void TTavrSFormExt::BCloseClick() { CloseForm(); }

void TTavrSFormExt::CloseForm()
{
    StepCrono(QStringLiteral("0 "), QStringLiteral("Close"));
    // The module is reloaded while the view is still attached; closing leads to DoHide, which may
    // release it.
    ReloadModule();
    close();
    StepCrono(QStringLiteral("1 "), QStringLiteral("Close"));
}

// --- maximise and restore -------------------------------------------------------------------

void TTavrSFormExt::BMaxClick()
{
    if (FMaximized)
        return;
    BufMaxWidth = width();
    BufMaxHeight = height();
    // Size and place are kept for BMinClick, the place relative to the host, so a host moved in
    // the meantime takes the restored list with it.
    const QPoint origin = GetHostOrigin(this);
    BufTop = y() - origin.y();
    BufLeft = x() - origin.x();
    setGeometry(HostArea());
    FMaximized = true;
    BMAx->hide();
    BMin->show();
}

void TTavrSFormExt::BMinClick()
{
    if (!FMaximized)
        return;
    // A kept size that is the current one would restore nothing: it gives
    // up 100 pixels.
    if (BufMaxWidth == width())
        BufMaxWidth -= 100;
    if (BufMaxHeight == height())
        BufMaxHeight -= 100;
    const QPoint origin = GetHostOrigin(this);
    setGeometry(BufLeft + origin.x(), BufTop + origin.y(), BufMaxWidth, BufMaxHeight);
    FMaximized = false;
    BMAx->show();
    BMin->hide();
}

void TTavrSFormExt::TitleDoubleClick()
{
    if (FMaximized)
        BMinClick();
    else
        BMaxClick();
}

// --- filtering ---------------------------------------------------------------------------------

void TTavrSFormExt::GridDoFiltrare()
{
    // The two modes differ: on the client side the rows are read again at the same position, while
    // a server filter brings a new set of rows, which is sorted by the first column and shown from
    // its start.
    TDataSet* view = View_();
    if (UseFilter()) {
        // The rows are read again where the user stands; the row's filter stays.
        if (view && view->Active())
            ReopenKeepRecNo(view);
        FilterChanged();
        return;
    }
    ReloadModule();
    TTavrSForm::GridDoFiltrare();
    TraceMsg(QStringLiteral("##"), LAll->Caption());
    if (Grid->Columns().Count() > 0)
        ResortBy(Grid->Column(0));
    if (view && view->Active())
        view->First();
}

// --- settings ------------------------------------------------------------------------------------

void TTavrSFormExt::ReadChild()
{
    // The design's extra columns keep the list's own look, but each reads
    // its filter cells by its field's type, not as texts: as texts, a
    // number, a date or yes and no typed over them found nothing.
    if (!TestMode)
        ReadListSettings(false);
}

void TTavrSFormExt::WriteChild()
{
    // Test mode neither reads nor writes the stored layout, so a test run leaves the user's
    // settings as they were.
    if (!TestMode)
        WriteListSettings();
}

void TTavrSFormExt::ResetConfig()
{
    // The flag must be set before the click, because the close runs DoHide, which acts on it.
    DropConfig = true;
    BClose->click();
}

void TTavrSFormExt::DoHide()
{
    // A form whose show did not finish, or one hidden a second time, has nothing to save and goes
    // through the base class alone.
    if (!Activated) {
        TTavrDBSearchBaseForm::DoHide();
        return;
    }
    Activated = false;
    TTavrDBSearchBaseForm::DoHide();
    RemoveAll(true);
    try {
        // A failed save is reported and the closing goes on, so the view is still released below.
        SaveConfig();
    } catch (const Exception& e) {
        ShowErrorBox(FormatText(MLCtrl32()->Text(QStringLiteral("mlNuPotSalvaSS")),
                                {StoreFile(), QStringLiteral("#") + e.Message()}));
    }
    // The removal follows the save on purpose: the other way round SaveConfig would write the
    // dropped file again.
    if (DropConfig && !SaveName.isEmpty())
        QFile::remove(StoreFile());
    RestoreCursor();
    if (testAttribute(Qt::WA_DeleteOnClose))
        ReleaseView();
}

// --- host hooks -----------------------------------------------------------------------------------

void TTavrSFormExt::MakeSpecialBtn(int Ind, const QString& aHint, const std::function<void()>& aClickProcedure,
                                   bool Menu, int BtnKind, int Glyphs)
{
    // The base form sets up the button; the menu entry is an extra that the caller asks for with
    // Menu.
    TTavrDBSearchBaseForm::MakeSpecialBtn(Ind, aHint, aClickProcedure, BtnKind, Glyphs);
    if (!Menu)
        return;
    // The hint without its spaces identifies the item: "Print list" becomes "Printlist". A later
    // call with the same hint, in any letter case, adds no second item and keeps the first one's
    // procedure.
    const QString name = QString(aHint).remove(QLatin1Char(' '));
    for (QAction* a : PopupMenu1->actions())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return;
    auto* item = new QAction(aHint, PopupMenu1);
    item->setObjectName(name);
    if (aClickProcedure)
        ConnectGuarded(item, &QAction::triggered, this, [aClickProcedure] { aClickProcedure(); });
    const QList<QAction*> actions = PopupMenu1->actions();
    // New items go to the top, so the one added last stands first; an empty menu gets it at its
    // end.
    PopupMenu1->insertAction(actions.isEmpty() ? nullptr : actions.first(), item);
}

void TTavrSFormExt::BLogClick()
{
    RecordButtonStep(BLog, false);
    // This is the index of the column holding the record's code, the first by default. BeforeLog
    // takes it by reference and may choose another.
    int colCodunic = 0;
    if (BeforeLog)
        BeforeLog(colCodunic);
    if (SearchState.DocumentLogHook) {
        TDataSet* view = View_();
        const TTavrDBDataViewInfo* info = Description();
        qint64 code = 0;
        // The code stays 0 for an empty or closed view and for an index outside the fields, so a
        // wrong answer from BeforeLog cannot read past them.
        if (view && view->Active() && !view->IsEmpty() && colCodunic >= 0 && colCodunic < view->Fields().Count())
            code = view->Fields()[colCodunic]->AsLargeInt();
        const QString table = info && info->Table() ? info->Table()->TableName() : QString();
        SearchState.DocumentLogHook(info ? info->Module() : nullptr, table, code, 0);
    }
    SetModalResult(4);
}

void TTavrSFormExt::BNavClick()
{
    RecordButtonStep(BNav, false);
    if (SearchState.NavigatorHook)
        SearchState.NavigatorHook(View_());
}

void TTavrSFormExt::BZerivOzozClick()
{
    // The page is asked for first, and its error text is shown as it comes; the browser opens only
    // when there is no error and the program can make a web pane.
    const TDocServicePage page = DocServiceFilesPage();
    if (!page.Error.isEmpty()) {
        TavrMessageDlg(page.Error, MLCtrl32()->Text(QStringLiteral("mlZerivOzozTitlu")), mtInformation, 0, {mbOK}, mbOK,
                       0);
        return;
    }
    if (!FormsState.MakeWebPane) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlBrowserulIntegratNuEsteDisponibilInAcestProgram")),
                       MLCtrl32()->Text(QStringLiteral("mlZerivOzozTitlu")), mtInformation, 0, {mbOK}, mbOK, 0);
        return;
    }
    ShowModalBrowser(MLCtrl32()->Text(QStringLiteral("mlZerivOzozTitlu")), page.Url);
}

void TTavrSFormExt::Mark(bool Tested)
{
    TTavrMainWnd* host = OwnerMainWnd();
    // Marks are kept for PostgreSQL alone and are filed under the kind of the main window, so a
    // list without a host has nowhere to put them.
    if (!IsPostgreSQL || !host)
        return;
    if (Tested)
        MarkPGAction(int(host->Kind()), Action, PGTester);
    else
        UnmarkPGAction(int(host->Kind()), Action, PGTester);
    // The host goes over its actions again after either change.
    host->RezolvaActiuniPG();
}

void TTavrSFormExt::BMarkClick() { Mark(true); }

void TTavrSFormExt::BUnmarkClick() { Mark(false); }

void TTavrSFormExt::WriteTestScript()
{
    ShowHourGlass();
    // Guards run in reverse order of their making: the one declared below cancels the appended
    // record first, then this one closes the table and frees the editor. It also covers the early
    // return without a table.
    const auto cleanup = qScopeGuard([this] {
        if (FTable)
            FTable->Close();
        EnableButtons();
        FreeEditForm();
        RestoreCursor();
    });
    Grid->SetSearchText(QString());
    ReloadModule();
    if (!FTable)
        return;
    FTable->OpenForAppend();
    // The record is appended just to give the edit form something to show and is not meant to be
    // saved; the guard below cancels it on every way out.
    FTable->NetAppend();
    const auto cancel = qScopeGuard([this] { FTable->NetCancel(); });
    DisableButtons();
    SetEditPos();
    if (View() && !View()->ViewEditClass().isEmpty())
        if (TTavrDBEditForm* form = EditForm()) {
            form->Tag = View()->ViewTag();
            form->VomitaControale();
        }
}

bool TTavrSFormExt::eventFilter(QObject* Watched, QEvent* Event)
{
    // A double click widens the strip from 2 to 22 pixels or narrows it back; returning true ends
    // the event here.
    if (Watched == TavrPaperPanel1 && Event->type() == QEvent::MouseButtonDblClick) {
        TavrPaperPanel1->resize(TavrPaperPanel1->width() == 2 ? 22 : 2, TavrPaperPanel1->height());
        return true;
    }
    return TTavrSForm::eventFilter(Watched, Event);
}

// --- colours -------------------------------------------------------------------------------------

void TTavrSFormExt::SetBaseColors(TColor Value)
{
    TTavrSForm::SetBaseColors(Value);
    // Without a toolbar this list's own controls are not built yet, and the base colours are all
    // there is to set. Panel2 needs no test of its own, as it is made before the toolbar.
    if (!Toolbar)
        return;
    BDelete->SetColor(Value);
    Toolbar->SetColor(Value);
    if (TitleBar()) {
        TitleBar()->SetStartColor(Value);
        TitleBar()->SetEndColor(Value);
    }
    Panel2->SetColor(Value);
}
