/*
 * Connects the search layer to the layers that need it by filling function slots in their shared
 * state objects. Those layers hand over plain widgets and data sources; each handler casts them to
 * the search layer's own types, or passes the result of the cast on, and does the work there.
 * Handlers that answer a question return false, 0 or null when a source is not a data connection.
 * The slots must be filled before a control, form or grid calls them.
 */
#include "framework/search/SearchStartup.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/data/TavrDBTables.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/search/TavrDBColumnLookup.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrFindText.h"
#include "framework/search/TavrSearchFormExt.h"
#include "framework/search/TavrSQLOnGrid.h"
#include "framework/search/TavrTreeHolder.h"

#include <QScopeGuard>
#include <QTreeWidget>
#include <limits>

// Only assigns handlers and opens nothing itself, so a second call puts equivalent handlers in
// place of the first ones.
void InitSearchUnit()
{
    // A record grid is searched record by record; any other grid is a list
    // of texts.
    ControlsState.FindTextExecuteGrid = [](QWidget* Grid, QWidget* Parent, const QString& Text) {
        // The record grid is tried first, so a grid that passed both casts would be searched by
        // record. A widget that passes neither is ignored.
        if (auto* records = qobject_cast<TTavrDBCustomGrid*>(Grid))
            TFrmFindText::Execute(Parent, records, Text);
        else if (auto* texts = qobject_cast<TCustomGrid*>(Grid))
            TFrmFindText::ExecuteString(Parent, texts, Text);
    };
    ControlsState.FindGridNext = [](QWidget* Grid) {
        if (auto* records = qobject_cast<TTavrDBCustomGrid*>(Grid))
            TFrmFindText::FindNext(Grid->window(), records);
        else if (auto* texts = qobject_cast<TCustomGrid*>(Grid))
            TFrmFindText::FindStringNext(Grid->window(), texts);
    };
    ControlsState.FindTextExecuteTree = [](QWidget* Tree, QWidget* Parent, const QString& Text) {
        TFrmFindText::ExecuteTree(Parent, qobject_cast<QTreeWidget*>(Tree), Text);
    };
    ControlsState.FindTreeNext = [](QWidget* Tree) {
        TFrmFindText::FindTreeNext(Tree->window(), qobject_cast<QTreeWidget*>(Tree));
    };
    ControlsState.LookupViewInfo = [](TDataSource* Source, TControlsState::TLookupView& View) {
        auto* connection = qobject_cast<TTavrDBDataConnection*>(Source);
        // False leaves View as the caller filled it. A connection without props or info still
        // returns true, with both flags off and an empty table name, because its module is known.
        if (!connection)
            return false;
        const TTavrDBDataViewProps* props = connection->Props();
        const TTavrDBDataViewInfo* info = props ? props->Info() : nullptr;
        View.DecodeFromServer = info && info->DecodeFromServerObj;
        View.DecodeTable = info ? info->InfoDecodeTable : QString();
        View.ClosedUntilNeeded = info && info->GetViewClosed;
        View.Module = connection->Module();
        return true;
    };
    ControlsState.ShowLookupSearch = [](QWidget* Button, TDataSource* Source, QChar Key, qint64 Code) {
        auto* connection = qobject_cast<TTavrDBDataConnection*>(Source);
        TTavrDBDataViewProps* props = connection ? connection->Props() : nullptr;
        if (!props)
            return 0;
        // While a lookup button searches, the view allows the operations the
        // button allows.
        auto* lookup = qobject_cast<TTavrDBLookup*>(Button);
        // Read before the change below, as the props belong to the connection and keep their mode
        // after this call.
        const TTavrDBEditMode oldMode = props->EditMode();
        if (lookup)
            props->SetEditMode(lookup->EditMode);
        // Runs on return and also when ShowSearch throws, so the button's mode does not outlast
        // the search. It refers to locals declared before it, which are still alive when it runs.
        const auto restore = qScopeGuard([&] {
            if (lookup)
                props->SetEditMode(oldMode);
        });
        // The search form starts on codes of its integer range only.
        const bool fits = Code >= std::numeric_limits<int>::min() && Code <= std::numeric_limits<int>::max();
        return props->ShowSearch(Key, Button, -1, fits ? int(Code) : 0, 0);
    };
    // The data edit forms' main data source and the main windows' docked
    // menu tree.
    FormsState.ApplyListDesign = [](QWidget* List) {
        if (auto* list = qobject_cast<TTavrSFormExt*>(List))
            list->ApplyDesign();
    };
    FormsState.MakeMainSource = [](QWidget* Form) -> TDataSource* {
        return new TTavrDBLocalNotPersistentDataSource(Form);
    };
    FormsState.MakeMenuTreeHolder = [](QWidget* Owner,
                                       std::function<void(QTreeWidget*)> MakeTree) -> ITavrMenuTreeHolder* {
        auto* holder = new TTreeHolder(Owner);
        // The function is copied into the handler, since the parameter is gone once this call
        // returns. An empty one is skipped, because calling it would throw.
        holder->OnMakeTree = [MakeTree](QObject* Sender) {
            if (MakeTree)
                MakeTree(qobject_cast<QTreeWidget*>(Sender));
        };
        return holder;
    };
    // The grids' lookup columns: the module behind a data connection opens
    // the record of a code, its search form picks one.
    GridState.LookupSourceModule = [](TDataSource* Source) -> TTavrDBModule* {
        auto* connection = qobject_cast<TTavrDBDataConnection*>(Source);
        return connection ? connection->Module() : nullptr;
    };
    // Its Key is written only when a row was chosen and its lookup field is not null; on false the
    // caller's key is unchanged.
    GridState.LookupSourceChoose = &ChooseThroughConnection;
    // The SQL view of a document's design action.
    FormsState.ShowDesignSQL = [](TDataSet* Master, int Action) {
        // A data set that is not a master table opens no SQL view.
        if (auto* master = qobject_cast<TTavrDBMasterTable*>(Master))
            ShowSQLOnGrid(master, Action);
    };
}
