/*
 * Ties one live view to its description and runs it: connection, master table, position, filter,
 * reloading and search form. SetInfo comes first, since it copies the connection and handlers and
 * may open the view; without a description the simple getters answer with neutral defaults.
 * ShowSearch and DeleteCode both go through CreateSearchForm, which checks the rights and builds
 * the form once, to be reused until FreeSearchForm. After a record was saved, RefreshCrtRecord
 * lets the SQL be rewritten, reloads according to the kind of view and notes the record in the
 * recent lists.
 */
#include "framework/search/TavrDBDataViewProps.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrUtils.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBSearchTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormClasses.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/search/SearchState.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/search/TavrDBLiveViews.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/search/TavrSearchFormExt.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/Component.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <memory>

// As a QObject child of the view these props are destroyed with it. A view already parented to a
// description is bound at once; others are bound later through SetInfo, as CreateView does.
TTavrDBDataViewProps::TTavrDBDataViewProps(TTavrDBSQLTable* view) : QObject(view), FView(view)
{
    if (auto* info = qobject_cast<TTavrDBDataViewInfo*>(view ? view->parent() : nullptr))
        SetInfo(info);
}

TTavrDBDataViewProps::~TTavrDBDataViewProps()
{
    // The form reaches its view through these props: it goes with them.
    FreeSearchForm();
    // Another view may have become the table's current one since; only this view's own
    // registration is withdrawn.
    if (FTable && FTable->CurrentView() == this) {
        try {
            FTable->ClearCurrentView();
        } catch (const std::exception&) {
            // An exception must not leave a destructor, so the failure is traced and dropped.
            TraceIgnoredError(QStringLiteral("TTavrDBDataViewProps::~TTavrDBDataViewProps"));
        }
    }
}

void TTavrDBDataViewProps::SetInfo(TTavrDBDataViewInfo* value)
{
    if (value == FInfo)
        return;
    if (value) {
        FInfo = value;
        TDBConnection* conn = value->SQLConnection();
        FView->SetConnection(conn);
        FTable = value->Table();
        // A description without a connection leaves the master table on the one it has.
        if (FTable && conn)
            FTable->SetConnection(conn);
        // The handlers are copied at binding, so a handler replaced on the description afterwards
        // does not reach this view. OnGetHints, AfterRecordAdded and the SQL rewriting are read
        // through FInfo at each use and do follow.
        OnChoose = value->OnChoose;
        OnInfo = value->OnInfo;
        OnEkiv = value->OnEkiv;
        OnObj = value->OnObj;
        OnShowArhivaDoc = value->OnShowArhivaDoc;
        AfterChoose = value->AfterChoose;
        BeforeShowSearch = value->BeforeShowSearch;
        AfterShowSearch = value->AfterShowSearch;
        OnCustomizeSearchGridProps = value->OnCustomizeSearchGridProps;
        // Must stay last: it may open the view, which needs the connection set above.
        SetAllocated(true);
        return;
    }
    FInfo = nullptr;
    FView->SetConnection(nullptr);
    FTable = nullptr;
    OnChoose = nullptr;
    OnInfo = nullptr;
    OnEkiv = nullptr;
    OnObj = nullptr;
    OnShowArhivaDoc = nullptr;
    AfterChoose = nullptr;
    BeforeShowSearch = nullptr;
    AfterShowSearch = nullptr;
    OnCustomizeSearchGridProps = nullptr;
}

TTavrDBViewMode TTavrDBDataViewProps::ViewMode() const { return FInfo ? FInfo->ViewMode : vmUnknown; }

TDataSet* TTavrDBDataViewProps::View() const { return FView; }

TTavrDBEditMode TTavrDBDataViewProps::EditMode() const { return FInfo ? FInfo->EditMode : TTavrDBEditMode(); }

void TTavrDBDataViewProps::SetEditMode(TTavrDBEditMode value)
{
    if (FInfo)
        FInfo->EditMode = value;
}

// Giving up the allocation frees the search form but does not close the dataset. A description
// with GetViewClosed gets a closed view, to be opened when first needed.
void TTavrDBDataViewProps::SetAllocated(bool value)
{
    if (value == FAllocated)
        return;
    FAllocated = value;
    if (!value || (FInfo && FInfo->GetViewClosed))
        FreeSearchForm();
    if (value && FInfo && !FInfo->GetViewClosed) {
        try {
            FView->Open();
            FView->FetchAll();
        } catch (...) {
            // Reset so that a later call tries to open again; otherwise the equality test at the
            // top would take the failed view for an opened one.
            FAllocated = false;
            throw;
        }
    }
}

int TTavrDBDataViewProps::CrtRecCod() const
{
    // A master record still being inserted has no code yet, whatever row the view stands on.
    if (FTable && FTable->NetState() == dsNetInsert)
        return 0;
    try {
        // Reading the code opens a closed view as a side effect. Failure to open, or no current
        // row, gives 0.
        if (!FView->Active())
            FView->Open();
        if (FView->RecNo() > 0 && FView->Fields().Count() > 0)
            return FView->Fields()[0]->AsInteger();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrDBDataViewProps::CrtRecCod"));
    }
    return 0;
}

void TTavrDBDataViewProps::SetCrtRecCod(int value)
{
    // Without a current row nothing moves, and a row already on the code is left alone. The
    // carriage return is the one key SetToPos accepts for moving.
    if (FView->RecNo() > 0 && CrtRecCod() != value)
        SetToPos(QLatin1Char('\r'), value);
}

bool TTavrDBDataViewProps::IsBof() const
{
    if (qobject_cast<TTavrDBDataView*>(FView))
        return static_cast<TTavrDBDataView*>(FView)->IsBOF();
    // Standing on row 1 counts as the beginning even if the dataset has not raised its Bof flag;
    // IsEof treats the last row likewise, for example row 25 of 25.
    return FView->Bof() || FView->RecNo() == 1;
}

bool TTavrDBDataViewProps::IsEof() const
{
    if (qobject_cast<TTavrDBDataView*>(FView))
        return static_cast<TTavrDBDataView*>(FView)->IsEOF();
    return FView->Eof() || FView->RecNo() == FView->RecordCount();
}

void TTavrDBDataViewProps::SetSQLFilterText(const QString& value)
{
    const QString previous = FSQLFilterText;
    // Stored for every view, but passed on only to a filtered one. It is set before the call so
    // that code running during the reload reads the new text.
    FSQLFilterText = value;
    if (FInfo && FInfo->SQLFiltered)
        if (auto* filtered = qobject_cast<TTavrDBFilteredDirectSearchTable*>(FView)) {
            try {
                filtered->SetSimpleSQLFilter(FSQLFilterText);
            } catch (...) {
                // The view keeps the filter before, which it still shows.
                FSQLFilterText = previous;
                throw;
            }
        }
}

void TTavrDBDataViewProps::SetSQLFilteringEnabled(bool value)
{
    if (value == FSQLFilteringEnabled)
        return;
    FSQLFilteringEnabled = value;
    if (FInfo && FInfo->SQLFiltered)
        if (auto* filtered = qobject_cast<TTavrDBFilteredDirectSearchTable*>(FView))
            filtered->SetSQLFilteringEnabled(value);
}

bool TTavrDBDataViewProps::SetToPos(QChar key, int code)
{
    // Comes before the key test, so with ForceRefresh any key refreshes an open view, while only
    // Enter goes on to move it.
    if (ForceRefresh && FView->Active())
        FView->Refresh();
    if (key != QLatin1Char('\r'))
        return false;
    TTavrDBLiveView* live = LiveViewOf(FView);
    return live && live->MoveToPK(code);
}

void TTavrDBDataViewProps::RefreshCrtRecord(qint64 code, bool forceAppend)
{
    // The SQL has to be rewritten before ReloadAt runs it.
    if (FInfo)
        FInfo->CustomizeSqlText();
    // Read once, before the reload, so that reloading and noting judge by the same state even if
    // the reload changes it.
    const TTavrDBNetState masterState = FTable ? FTable->NetState() : dsNetInactive;
    ReloadAt(code, forceAppend, masterState);
    NoteRefreshedRecord(code, masterState);
}

int TTavrDBDataViewProps::FormIdent() const { return IntComponentTag(this); }

void TTavrDBDataViewProps::NoteRefreshedRecord(qint64 code, TTavrDBNetState masterState)
{
    if (masterState != dsNetInsert && masterState != dsNetEdit)
        return;
    try {
        auto* form = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data());
        const qint64 tag = FView ? ComponentTag(FView) : 0;
        // The record is noted only if the reload really landed on it: the text comes from the
        // grid's current row and would otherwise describe another record. A view without a
        // positive tag is skipped too.
        if (!form || tag <= 0 || !FView->Active() || FView->IsEmpty() || FView->Fields().Count() == 0 ||
            FView->Fields()[0]->AsLargeInt() != code)
            return;
        const QString separator = QStringLiteral("\u00EF\u00BF\u00BD");
        QStringList& list = masterState == dsNetInsert ? RecentAddedRecords : RecentEditedRecords;
        // Newest entries stand first. With 11 entries the one at index 10, the oldest, is dropped
        // and the new one makes 11 again, so the list does not grow past that.
        if (list.size() > 10)
            list.removeAt(10);
        list.prepend(form->GetTextFromGrid() + separator + QString::number(code) + QLatin1Char('/') +
                     QString::number(tag) + separator);
    } catch (const std::exception&) {
        // The recent lists are an extra; a failure here must not spoil a refresh that has already
        // succeeded.
        TraceIgnoredError(QStringLiteral("TTavrDBDataViewProps.RefreshCrtRecord"));
    }
}

void TTavrDBDataViewProps::ReloadAt(qint64 code, bool forceAppend, TTavrDBNetState masterState)
{
    const bool masterEditing = masterState == dsNetInsert || masterState == dsNetEdit;
    if (auto* search = qobject_cast<TTavrDBDataView*>(FView)) {
        // This kind is only positioned by key here; a negative code leaves it untouched.
        if (code >= 0)
            search->LocateByPK(int(code));
        return;
    }
    if (auto* filtered = qobject_cast<TTavrDBFilteredDirectDataView*>(FView)) {
        if (code >= 0 && FInfo && FInfo->SQLFiltered) {
            // With a code, the view is refreshed around that key using the by-key SQL, instead of
            // being closed and read in full as below.
            filtered->RefreshAtPK(FInfo->SQLFilteredByPK(), int(code), masterState, forceAppend);
            return;
        }
        // Read again, back on the row that was current.
        const QVariant key =
            filtered->Active() && filtered->RecNo() > 0 && filtered->Fields().Count() > 0 ? filtered->Fields()[0]->Value()
                                                                                          : QVariant();
        filtered->Close();
        filtered->Open();
        if (key.isValid() && !key.isNull())
            filtered->Locate(filtered->Fields()[0]->FieldName(), key);
        return;
    }
    auto* direct = qobject_cast<TTavrDBDirectDataView*>(FView);
    if (!direct)
        return;
    const int recNo = direct->Active() ? direct->RecNo() : 0;
    direct->Close();
    direct->Open();
    // Only a record being added or edited in the master table is sought by its code. Otherwise the
    // old row number is restored if it still exists: row 40 is not restored when only 35 rows come
    // back.
    if (code >= 0 && masterEditing)
        direct->LocateByPK(int(code));
    else if (recNo > 0 && recNo <= direct->RecordCount())
        direct->SetRecNo(recNo);
}

int TTavrDBDataViewProps::Index() const { return FInfo ? FInfo->Index : 0; }

bool TTavrDBDataViewProps::ViewFromTemp() const { return FInfo && FInfo->ViewFromTemp; }

bool TTavrDBDataViewProps::TempCreated() const { return FInfo && FInfo->TempCreated; }

void TTavrDBDataViewProps::SetTempCreated(bool value)
{
    if (FInfo)
        FInfo->TempCreated = value;
}

QString TTavrDBDataViewProps::Package() const { return FInfo ? FInfo->Package : QString(); }

QString TTavrDBDataViewProps::EditClassName() const { return FInfo ? FInfo->EditClass : QString(); }

TTavrDBEventStub* TTavrDBDataViewProps::ViewEventStub() const { return FInfo ? FInfo->EventStub() : nullptr; }

// --- the search form -----------------------------------------------------------------------

TDataSet* TTavrDBDataViewProps::FView_() const { return FView; }

QObject* TTavrDBDataViewProps::EditForm() const
{
    // The search form may be a custom class outside the base form's family; the cast then gives
    // null and the default is returned, as in the getters that follow.
    auto* form = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data());
    return form ? form->EditForm() : nullptr;
}

bool TTavrDBDataViewProps::SearchFormShown() const { return FSearchForm && FSearchForm->isVisible(); }

int TTavrDBDataViewProps::SearchInitCode() const
{
    auto* form = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data());
    return form ? form->SearchInitCode() : -1;
}

QChar TTavrDBDataViewProps::SearchStartKey() const
{
    auto* form = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data());
    return form ? form->SearchStart() : QChar();
}

void TTavrDBDataViewProps::RunBeforeShowSearch()
{
    if (BeforeShowSearch)
        BeforeShowSearch(FInfo, FView);
}

QList<TTavrSelfTestView> TTavrDBDataViewProps::SelfTestViews() const
{
    QList<TTavrSelfTestView> views;
    TTavrDBModule* module = FInfo ? FInfo->Module() : nullptr;
    if (!module)
        return views;
    for (QObject* c : module->children()) {
        auto* info = qobject_cast<TTavrDBDataViewInfo*>(c);
        // Detailed descriptions are left out because their views belong to the registry, while
        // Show deletes the view it obtained.
        if (!info || info == FInfo || info->Detailed)
            continue;
        TTavrSelfTestView v;
        v.Name = info->objectName();
        v.DecodeFromServerObj = info->DecodeFromServerObj;
        v.InfoDecodeTable = info->InfoDecodeTable;
        // The action may run long after the list was made; the guarded pointer turns it into
        // nothing if the description is gone by then.
        v.Show = [info = QPointer<TTavrDBDataViewInfo>(info)](const QString& prefix) {
            if (!info)
                return;
            std::unique_ptr<TDataSet> view(info->GetView(0));
            TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
            if (!props)
                return;
            // The caption must be changed before ShowSearch, which copies it to the form. The
            // change remains on the description afterwards.
            info->SetCaption(prefix + QStringLiteral(" = ") + info->Caption());
            QChar key(13);
            props->ShowSearch(key, nullptr, -1, -1, -1);
        };
        v.OpenUnfinished = [] { return SearchState.DirectViewOpening; };
        views.append(v);
    }
    return views;
}

void TTavrDBDataViewProps::CopyViewColumns(TCustomDBGrid* Grid)
{
    auto* grid = qobject_cast<TTavrDBCustomGrid*>(Grid);
    // HasColumns is asked first, because Columns() would create the hidden grid of a description
    // that has none.
    if (!grid || !FInfo || !FInfo->HasColumns())
        return;
    AssignTavrColumns(grid->Columns(), FInfo->Columns());
    grid->OnDrawColumnCell = nullptr;
    // Secondary columns start hidden, each keeping its width for when it
    // is shown; the selector column (else the first) takes the selector.
    int separator = 0;
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        TTavrDBColumn* column = grid->Column(i);
        // The width is recorded before a secondary column is hidden. If several columns are marked
        // as selector, the last one wins.
        column->InvisibleWidth = column->Width();
        if (column->IsSecondary)
            column->SetVisible(false);
        column->OldVisible = column->Visible();
        if (column->IsAutoComplete)
            column->InitAutoComplete();
        if (column->IsSelector)
            separator = i;
    }
    // The columns have just been replaced, so the selector is set up again even when its index
    // stays the same.
    if (grid->Groups().SeparatorColumn() != separator)
        grid->Groups().SetSeparatorColumn(separator);
    else
        grid->Groups().InitSelector();
}

void TTavrDBDataViewProps::RunAfterRecordAdded()
{
    if (FInfo && FInfo->AfterRecordAdded)
        FInfo->AfterRecordAdded(FInfo);
}

void TTavrDBDataViewProps::FreeSearchForm()
{
    // The member is cleared before the delete, so code that runs while the form is destroyed
    // already finds no form.
    QWidget* form = FSearchForm;
    FSearchForm = nullptr;
    delete form;
}

void TTavrDBDataViewProps::CreateSearch()
{
    MessageDenied_DONE = false;
    CreateSearchForm();
    MessageDenied_DONE = true;
}

void TTavrDBDataViewProps::CreateSearchForm()
{
    // Runs on each call, also for an existing form, so EditMode and FiltruVid are brought up to
    // date before every show.
    if (!FInfo || !FInfo->InitDrepturi())
        return;
    if (!FSearchForm) {
        // A named form wins over the Detailed one, and the plain form is the last choice.
        // "Clients" as SearchFormName asks for the class "TClients".
        if (!FInfo->SearchFormName.isEmpty())
            FSearchForm = CreateFormOfClass(QStringLiteral("T") + FInfo->SearchFormName, nullptr);
        else if (FInfo->Detailed)
            FSearchForm = new TTavrSFormExt(nullptr);
        else {
            auto* form = new TTavrSForm(nullptr);
            if (FInfo->NoTitle)
                form->HideTitle();
            // Module "Stock" and description "Items" give "V_Stock_Items" as the base for a unique
            // name.
            form->setObjectName(UniqueComponentName(QStringLiteral("V_") + FInfo->ModuleName() + QLatin1Char('_') +
                                                    FInfo->objectName()));
            FSearchForm = form;
        }
        // The view is attached only when the form is new; a reused form keeps the one it has.
        if (auto* base = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data()))
            base->SetView(this);
    }
    if (FInfo->OnGetHints)
        FInfo->OnGetHints(this);
    // The caption is renewed on each call because the description's may have changed, except on a
    // form already visible in test mode.
    if (!(FSearchForm->isVisible() && TestMode))
        if (auto* base = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data())) {
            base->SetCaption(FInfo->Caption());
            // A caption the program gives the view at run time (one view,
            // many lists) is the form's too: never a text of its own.
            if (IsDataText(FInfo))
                MarkDataText(base);
        }
}

int TTavrDBDataViewProps::ShowSearch(QChar& Key, QWidget* Control, int aHiddenColl, int InitCode, int aHelpContext)
{
    MustResetCache = false;
    // The marker of the restored position is no control: none is kept (a
    // guarded pointer given the marker would read it as a widget and crash).
    FCurrentAlignControl = Control == TTavrDBSearchBaseForm::RestoredPosition() ? nullptr : Control;
    CreateSearchForm();
    // Has to follow CreateSearchForm: the rights check in there assigns FiltruVid and would
    // overwrite the true set here. The form then receives an ordinary Enter as its start key.
    if (Key == QChar(1)) {
        Key = QChar(13);
        if (FInfo)
            FInfo->FiltruVid = true;
    }
    if (!FSearchForm)
        return 0;
    int result = 0;
    try {
        if (auto* form = qobject_cast<TTavrDBSearchBaseForm*>(FSearchForm.data())) {
            // -1 means that the caller names no help context, so a reused form keeps its earlier
            // one.
            if (aHelpContext != -1)
                form->HelpContext = aHelpContext;
            // Controls carry no help context of their own here: the list's.
            if (form->HelpContext == 0)
                form->HelpContext = 10197;
            // The start key, initial code and grid customization are all in place before ShowForm,
            // which shows the form and supplies the result. A form outside the base family is
            // merely shown, and the result stays 0.
            form->SetHiddenColl(aHiddenColl);
            form->SetSearchStart(Key);
            form->SetSearchInitCode(InitCode);
            if (OnCustomizeSearchGridProps)
                OnCustomizeSearchGridProps(form->BaseGrid(), FView);
            result = form->ShowForm(Control, FInfo ? FInfo->Width : 0, FInfo ? FInfo->Height : 0);
            if (AfterShowSearch)
                AfterShowSearch(FInfo, FView);
        } else
            FSearchForm->show();
    } catch (...) {
        // The next show builds a new form.
        FreeSearchForm();
        throw;
    }
    QCoreApplication::processEvents();
    // Key is passed by reference, so after a show the caller sees Enter, whatever key started the
    // search.
    Key = QChar(13);
    return result;
}

// Deletes through the extended form's own command without showing it, so a description that uses
// another form gives false. The record is not sought here: the master table must already be open
// and standing on Code.
bool TTavrDBDataViewProps::DeleteCode(qint64 Code)
{
    try {
        CreateSearchForm();
        auto* form = qobject_cast<TTavrSFormExt*>(FSearchForm.data());
        if (!form)
            return false;
        form->AddCustomizers();
        // Brings the buttons up to date first, because the delete button's enabled state is what
        // permits the deletion below.
        form->EnableButtons();
        const bool current =
            FTable && FTable->Active() && FTable->Fields().Count() > 0 && FTable->Fields()[0]->AsLargeInt() == Code;
        if (!current || !form->BDelete->isEnabled())
            return false;
        // Stays false unless the form reports success, so a deletion that did not take place is
        // returned as false.
        bool deleted = false;
        form->GridDeleteCurrentRecord(deleted);
        return deleted;
    } catch (...) {
        FreeSearchForm();
        throw;
    }
}
