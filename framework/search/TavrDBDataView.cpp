/*
 * Carries out what a data view description promises: it builds live views of the kind its mode
 * names, lists the shared ones by caller tag, and edits, adds or deletes single records through
 * the master table. GetView finds or makes a view and registers its props as the master table's
 * current view; editing and deleting locate their record through that registration and do nothing
 * without it. The record operations run InitDrepturi, which narrows EditMode, before they test the
 * flag they need. LoadSQLConfig fills the supplementary column, join and filter texts from a
 * design file, with ConfigLoaded as its guard.
 */
#include "framework/search/TavrDBDataView.h"

#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSearchTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormClasses.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrDBLiveViews.h"
#include "framework/search/TavrViewDesign.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

// Runs its action when the scope ends, also on an exception.
template <class F>
struct TFinally {
    F Action;
    // A destructor is implicitly noexcept, so an exception leaving Action would end the process.
    // Guards in one scope run in reverse order of declaration, which the methods below count on.
    ~TFinally() { Action(); }
};
// Lets TFinally name{lambda} deduce its type; C++17 does not deduce the arguments of an aggregate
// without such a guide.
template <class F>
TFinally(F) -> TFinally<F>;

} // namespace

TTavrDBDataViewInfo::TTavrDBDataViewInfo(QObject* owner)
    : QObject(owner), FViewConfig(new TTavrDBDataViewCfg(this)), FEventStub(new TTavrDBEventStub(this)),
      FSQL(std::make_unique<TTavrDBSQLProperty>()), FSQLFilteredByPK(std::make_unique<TTavrDBPatternSQLProperty>())
{
    Index = ++SearchState.LastDataViewIndex;
    FViewConfig->setObjectName(QStringLiteral("SearchTableConfiguration"));
    FEventStub->setObjectName(QStringLiteral("EventStub"));
}

TTavrDBDataViewInfo::~TTavrDBDataViewInfo()
{
    // Set before the views go, so that code running during their destruction can ask Destroying().
    FDestroying = true;
    // Each view leaves the list before it is deleted, so its own removal from the list finds
    // nothing and the loop never meets a dead pointer. The members, FSQL among them, are still
    // alive here because they are destroyed only after this body.
    while (!FViewList.isEmpty())
        delete FViewList.takeFirst();
}

TDBGridColumns& TTavrDBDataViewInfo::Columns()
{
    if (!FColumnsHolder) {
        FColumnsHolder = std::make_unique<TTavrDBGrid>();
        FColumnsHolder->setObjectName(QStringLiteral("Columns"));
    }
    return FColumnsHolder->Columns();
}

// Tests the holder first, so that asking does not create the hidden grid as Columns() would.
bool TTavrDBDataViewInfo::HasColumns() const { return FColumnsHolder && FColumnsHolder->Columns().Count() > 0; }

void TTavrDBDataViewInfo::SetCaption(const QString& value)
{
    if (value != FCaption)
        FCaption = value;
}

void TTavrDBDataViewInfo::SetSQLText(const QString& text) { FSQL->SetText(text); }

TTavrDBModule* TTavrDBDataViewInfo::Module() const { return qobject_cast<TTavrDBModule*>(parent()); }

QString TTavrDBDataViewInfo::ModuleName() const
{
    const TTavrDBModule* module = Module();
    return module ? module->Name() : QString();
}

// A module's connection wins even when it is null; FSQLConnection counts only for a description
// whose parent is not a data module.
TDBConnection* TTavrDBDataViewInfo::SQLConnection() const
{
    if (const TTavrDBModule* module = Module())
        return module->SQLConnection();
    return FSQLConnection;
}

void TTavrDBDataViewInfo::SetSQLConnection(TDBConnection* value)
{
    FSQLConnection = value;
    // Views of a description that is not Detailed belong to their callers and are not listed, so
    // they cannot be reached from here and keep the connection they were bound with.
    if (!Detailed)
        return;
    for (TDataSet* view : FViewList)
        if (auto* query = qobject_cast<TDBQuery*>(view))
            query->SetConnection(value);
}

void TTavrDBDataViewInfo::Loaded()
{
    // GetViewClosed makes the props' SetAllocated skip opening and fetching when a view is bound.
    if (!Detailed)
        GetViewClosed = true;
    InfoDecodeTable = InfoDecodeTable.toUpper();
}

// Copies settings, not event handlers or listed views: those of the target stay as they are.
void TTavrDBDataViewInfo::Assign(const TTavrDBDataViewInfo& source)
{
    SetCaption(source.Caption());
    NoTitle = source.NoTitle;
    Width = source.Width;
    Height = source.Height;
    IndexName = source.IndexName;
    Detailed = source.Detailed;
    FiltruVid = source.FiltruVid;
    EditMode = source.EditMode;
    EditClass = source.EditClass;
    Package = source.Package;
    FTable = source.FTable;
    PermissionName = source.PermissionName;
    ProtectName = source.ProtectName;
    ViewMode = source.ViewMode;
    // Detailed has been copied by now, so this decides by the new value whether the listed views
    // follow. What is stored is the connection in effect at the source, which may be its module's.
    SetSQLConnection(source.SQLConnection());
    FViewConfig->Assign(*source.FViewConfig);
    FSQL->Assign(*source.FSQL);
    FSQLFilteredByPK->Assign(*source.FSQLFilteredByPK);
    ForteazaToate = source.ForteazaToate;
    SearchFormName = source.SearchFormName;
    SuplimColsDisplay = source.SuplimColsDisplay;
    SuplimColsAlias = source.SuplimColsAlias;
    SuplimFilter = source.SuplimFilter;
    SuplimJoins = source.SuplimJoins;
    if (source.HasColumns())
        AssignTavrColumns(Columns(), source.FColumnsHolder->Columns());
    else if (FColumnsHolder)
        FColumnsHolder->Columns().Clear();
}

TDataSet* TTavrDBDataViewInfo::GetView(int ident)
{
    // An edit mode with any flag set needs a master table; this is refused before a view is built
    // or the wait text shown.
    if (EditMode.toInt() != 0 && !FTable)
        throw Exception(QStringLiteral("Master table not set!"));
    TProcTimeContor* contor = ProcContor;
    if (contor)
        ProcTimeStart(contor, QStringLiteral("GetView"));
    TFinally stop{[contor] {
        // The global counter may have been replaced while the view was being built; the timing is
        // stopped only on the counter it was started on.
        if (contor && contor == ProcContor)
            ProcTimeStop(contor, QStringLiteral("GetView"));
    }};
    TTavrDBTable* table = FTable;
    if (table)
        ShowWaitText(QStringLiteral("Pregatire ") + table->objectName() + QStringLiteral("..."));
    TFinally hide{[table] {
        if (table)
            HideWaitText();
    }};
    TDataSet* view = nullptr;
    if (Detailed) {
        // A Detailed description builds one view per ident and hands the same one out again. It
        // joins the list only after CreateView succeeded, so a failed build leaves no entry
        // behind.
        view = FindView(ident);
        if (!view) {
            view = CreateView(ident);
            if (view) {
                FViewList.append(view);
                if (TTavrDBLiveView* live = LiveViewOf(view))
                    live->ModuleUse().Take(Module());
            }
        }
    } else
        view = CreateView(ident);
    // Done for a found view as well as a new one, so the master table follows the view handed out
    // last.
    if (table && view)
        if (TTavrDBDataViewProps* props = DataViewPropsOf(view))
            table->SetCurrentView(props);
    return view;
}

TDataSet* TTavrDBDataViewInfo::FindView(qint64 ident) const
{
    for (TDataSet* view : FViewList)
        if (view && ComponentTag(view) == ident)
            return view;
    return nullptr;
}

// Only takes the view off the list; deleting it is left to the caller or to ReleaseView.
void TTavrDBDataViewInfo::RemoveView(qint64 ident)
{
    if (!Detailed)
        return;
    if (TDataSet* view = FindView(ident))
        FViewList.removeOne(view);
}

void TTavrDBDataViewInfo::ReleaseView(int ident)
{
    if (!Detailed)
        return;
    // The view's destructor takes it out of the list.
    delete FindView(ident);
}

TDataSet* TTavrDBDataViewInfo::CreateView(int ident)
{
    TTavrDBSQLTable* view = nullptr;
    switch (ViewMode) {
    case vmSQLTable:
        view = new TTavrDBDataView;
        break;
    // The view is given the description's own SQL object, the same one that SetSQLText and an
    // OnCustomizeSqlText handler change.
    case vmSQL: {
        auto* searchView = new TTavrDBDataView;
        searchView->SetSQLProps(FSQL.get());
        view = searchView;
        break;
    }
    case vmTable:
    case vmQuery: {
        // In table mode the SQL text may be a bare name: "CLIENTS" becomes "SELECT * FROM
        // CLIENTS". The new text is stored in the shared FSQL, so the next call finds SELECT in it
        // and does not add the prefix twice.
        if (ViewMode == vmTable && !FSQL->Text().toUpper().contains(QLatin1String("SELECT")))
            FSQL->SetText(QStringLiteral("SELECT * FROM ") + FSQL->Text());
        view = SQLFiltered ? static_cast<TTavrDBSQLTable*>(new TTavrDBFilteredDirectDataView)
                           : new TTavrDBDirectDataView;
        // The view's binding reaches the description's handler, never the
        // description's own forwarder again.
        QPointer<TTavrDBDataViewInfo> self(this);
        view->OnBindParams = [self](TTavrDBSQLTable* sender, TDBParams& params) {
            if (self && self->OnBindParams)
                self->OnBindParams(sender, params);
        };
        break;
    }
    case vmUnknown:
        return nullptr;
    }
    try {
        // Binding sets the connection and, unless GetViewClosed is set, opens the view and fetches
        // every row, so it can throw. Nobody else owns the view yet, hence the delete before
        // passing the error on.
        DataViewPropsOf(view)->SetInfo(this);
    } catch (...) {
        delete view;
        throw;
    }
    // The tag is set after binding, so code that runs while the view first opens does not see
    // ident yet. The parent gets it too and thus carries the ident of the latest request.
    SetComponentTag(view, ident);
    if (parent())
        SetComponentTag(parent(), ident);
    return view;
}

bool TTavrDBDataViewInfo::InitDrepturi()
{
    if (qApp && ComponentTag(qApp) == 999) {
        FiltruVid = true;
        return true;
    }
    if (PermissionName.isEmpty()) {
        ShowAccessDenied(QStringLiteral("?"), QStringLiteral("?"));
        return false;
    }
    // The result is a set of bits: 1 basic access, 2 view, 4 add, 8 edit, 16 delete, 32 FiltruVid.
    // With 13 (1 + 4 + 8) the add and edit flags survive, view and delete are cleared, and
    // FiltruVid becomes false. Flags are only removed here, so an operation the description did
    // not offer is not gained through a right.
    const int access = GetFunctionAccess(PermissionName, !ProtectName.isEmpty(), ProtectName);
    if (!(access & 1)) {
        ShowAccessDenied(PermissionName, QLatin1Char('(') + ProtectName + QLatin1Char(')'));
        return false;
    }
    if (!(access & 2))
        EditMode &= ~TTavrDBEditMode(eoView);
    if (!(access & 4))
        EditMode &= ~TTavrDBEditMode(eoAdd | eoAddChild);
    if (!(access & 8))
        EditMode &= ~TTavrDBEditMode(eoEdit);
    if (!(access & 16))
        EditMode &= ~TTavrDBEditMode(eoDelete);
    FiltruVid = (access & 32) != 0;
    return true;
}

bool TTavrDBDataViewInfo::LocateInCurrentView(int locateIndex, qint64 code)
{
    // Callers have checked FTable; it is not tested again. Without a current view the result is
    // false with no message.
    TDataSet* view = FTable->CurrentViewDataset();
    if (!view)
        return false;
    if (!view->Active())
        view->Open();
    // An index outside the field list ends in the same message as a code that is not found,
    // instead of reaching past the fields.
    if (locateIndex >= 0 && locateIndex < view->Fields().Count() &&
        view->Locate(view->Fields()[locateIndex]->FieldName(), code))
        return true;
    const QString missing = MLCtrl32()->Text(QStringLiteral("mlNuGasescCodulPentruEditareS"));
    TavrMessageDlg(FormatText(missing, {QString::number(code)}), QString(), mtError, 0, {mbOK}, mbOK, 0);
    return false;
}

void TTavrDBDataViewInfo::DeleteOneRecord(int locateIndex, qint64 code)
{
    // Deleting refuses negative codes as well as zero, whereas EditOneRecord refuses only zero.
    if (code <= 0 || !FTable)
        return;
    TTavrDBTable* table = FTable;
    if (!LocateInCurrentView(locateIndex, code))
        return;
    // Declared once the record was found, so every later exit, denied rights included, closes the
    // master table.
    TFinally close{[table] {
        if (table)
            table->Close();
    }};
    if (!InitDrepturi())
        return;
    // Deleting asks for the delete right itself, not for the right to view.
    if (!EditMode.testFlag(eoDelete)) {
        ShowAccessDenied(QStringLiteral("?Delete? ") + PermissionName, QLatin1Char('(') + ProtectName + QLatin1Char(')'));
        return;
    }
    table->NetDelete();
    if (TestMode)
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlGata")), QString(), mtInformation, 0, {mbOK}, mbOK, 0);
}

// A class name that gives no widget and one that gives another kind of widget both end in the
// exception; deleting null is harmless, so one path serves both.
TTavrDBEditForm* TTavrDBDataViewInfo::NewEditForm(int ident)
{
    QWidget* created = CreateFormOfClass(EditClass, nullptr);
    auto* form = qobject_cast<TTavrDBEditForm*>(created);
    if (!form) {
        delete created;
        throw Exception(QStringLiteral("%1 is not an edit form").arg(EditClass));
    }
    form->SkipNavigate = true;
    form->Tag = ident;
    return form;
}

// The edit form beside AllignForm (centred under its caption), else centred
// on the screen; its first control active.
static void PlaceEditForm(TTavrDBEditForm* form, QWidget* allignForm)
{
    if (QWidget* first = form->FirstControl(false))
        first->setFocus();
    if (allignForm) {
        // An owner at x 100, 800 wide, and a form 600 wide give 100 + 200 / 2 = 200. A form wider
        // than its owner can give a negative result, which is held at 0 so the left edge stays on
        // screen.
        const int left = qMax(0, allignForm->x() + (allignForm->width() - form->width()) / 2);
        form->move(left, allignForm->y() + form->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        return;
    }
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    form->move((screen.width() - form->width()) / 2, (screen.height() - form->height()) / 2);
}

void TTavrDBDataViewInfo::EditOneRecord(int ident, QWidget* allignForm, int locateIndex, qint64 code, bool autoEdit,
                                        bool nonModal)
{
    if (code == 0 || !FTable)
        return;
    if (parent())
        SetComponentTag(parent(), ident);
    TTavrDBTable* table = FTable;
    // The record is located before the form is built, so a missing code costs only a message.
    if (!LocateInCurrentView(locateIndex, code))
        return;
    TDataSet* view = table->CurrentViewDataset();
    table->Open();
    std::unique_ptr<TTavrDBEditForm> form(NewEditForm(ident));
    // Captures by reference, so it may run only while this call's view and table variables exist;
    // the non-modal path does not hand it on.
    const auto closeAll = [&] {
        view->Close();
        table->Close();
    };
    const bool rights = InitDrepturi();
    if (!rights || !EditMode.testFlag(eoView)) {
        if (rights)
            ShowAccessDenied(QStringLiteral("?View? ") + PermissionName,
                             QLatin1Char('(') + ProtectName + QLatin1Char(')'));
        if (!nonModal)
            closeAll();
        return;
    }
    PlaceEditForm(form.get(), allignForm);
    if (autoEdit)
        table->NetEdit();
    if (TestMode)
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlGata")), QString(), mtInformation, 0, {mbOK}, mbOK, 0);
    if (nonModal) {
        // A form left open frees itself when closed. The unique_ptr lets go only after show() has
        // returned, so an exception before that still deletes the form.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form.release()->raise();
        return;
    }
    // Declared after form and therefore run before it is destroyed: view and table are closed
    // while the edit form still exists.
    TFinally done{closeAll};
    form->ShowModal();
}

qint64 TTavrDBDataViewInfo::AddOneRecord(int ident, QWidget* allignForm, bool nonModal)
{
    if (!FTable)
        return -1;
    if (parent())
        SetComponentTag(parent(), ident);
    TTavrDBTable* table = FTable;
    // Opened before the form is built, but the new record is started by NetAppend only after the
    // add right was confirmed.
    table->OpenForAppend();
    std::unique_ptr<TTavrDBEditForm> form(NewEditForm(ident));
    const bool rights = InitDrepturi();
    if (!rights || !EditMode.testFlag(eoAdd)) {
        if (rights)
            ShowAccessDenied(QStringLiteral("?Add? ") + PermissionName,
                             QLatin1Char('(') + ProtectName + QLatin1Char(')'));
        if (!nonModal)
            table->Close();
        return -1;
    }
    if (QWidget* first = form->FirstControl(true))
        first->setFocus();
    table->NetAppend();
    if (TestMode)
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlGata")), QString(), mtInformation, 0, {mbOK}, mbOK, 0);
    PlaceEditForm(form.get(), allignForm);
    if (nonModal) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form.release()->raise();
        return 0;
    }
    TFinally done{[table] { table->Close(); }};
    form->ShowModal();
    // The return value is worked out before the guard closes the table, so the first field can
    // still be read. A table the form has closed gives 0.
    return table->Active() && table->Fields().Count() > 0 ? table->Fields()[0]->AsLargeInt() : 0;
}

void TTavrDBDataViewInfo::LoadSQLConfig()
{
    if (ConfigLoaded)
        return;
    SuplimCols.clear();
    SuplimJoins.clear();
    SuplimColsAlias.clear();
    // The preset filter is the starting value and stays in force when there is no file, or when
    // the file yields no filter.
    SuplimFilter = SuplimFilterCFGTABLES1;
    const QString fileName = ViewDesignFileName(SaveName, IsCustomForm(), GetDenFirmaPresc());
    // ConfigLoaded stays false here, so a design file that appears later is picked up by the next
    // call.
    if (!QFile::exists(fileName))
        return;
    if (SearchState.ViewSafeMode) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlViewulVaFiDeschisInSafeModeFaraColoaneSuplimentare")),
                       MLCtrl32()->Text(QStringLiteral("mlAtentieTitlu")), mtWarning, 0, {mbOK}, mbOK, 0);
        // Safe mode covers one view only: the flag is shared by all descriptions and is used up by
        // the first one that has a design file.
        SearchState.ViewSafeMode = false;
        ConfigLoaded = true;
        return;
    }
    QString text, why;
    if (ReadViewDesignFile(fileName, text, why) == TViewDesignFile::Refused) {
        // Said once: the description keeps its view without additions.
        ConfigLoaded = true;
        TavrMessageDlg(ViewDesignRefusal(fileName, why), QString(), mtWarning, 0, {mbOK}, mbOK, 0);
        return;
    }
    const TViewDesignTexts texts = ReadViewDesignTexts(text, SuplimFilterCFGTABLES1.isEmpty());
    SuplimJoins = texts.SuplimJoins;
    SuplimCols = texts.SuplimCols;
    SuplimColsDisplay = texts.SuplimColsDisplay;
    SuplimColsAlias = texts.SuplimColsAlias;
    if (texts.FilterRead)
        SuplimFilter = texts.SuplimFilter;
    ConfigLoaded = true;
}

void TTavrDBDataViewInfo::CustomizeSqlText()
{
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
}

void TTavrDBDataViewInfo::AfterFilterApplied(TDataSet* dataSet)
{
    if (AfterFilterAppliedHandler)
        AfterFilterAppliedHandler(dataSet);
}

TTavrDBDataViewProps* DataViewPropsOf(const TDataSet* dataSet)
{
    const TTavrDBLiveView* view = LiveViewOf(dataSet);
    return view ? view->Props() : nullptr;
}
