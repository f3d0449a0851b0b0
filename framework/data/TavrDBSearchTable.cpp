/*
 * Feeds search views from SQL properties, finds rows by key and keeps the shown rows in step with
 * filters and saved records. The direct table composes its SQL anew in DoBeforeOpen, from the
 * view's text or its own property, so a new filter takes effect through a close and an open. The
 * filtered table stores its filter in the property and drives that cycle, going back to the
 * previous filter when the open fails. RefreshAtPK avoids a full read: it fetches one record
 * through a second query and copies it into the open rows.
 */
#include "framework/data/TavrDBSearchTable.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

namespace {
// Gives an empty schema when the connection is null or is not a TTavrSQLConnection.
QString ConnectionAdmin(TDBConnection* conn)
{
    auto* c = qobject_cast<TTavrSQLConnection*>(conn);
    return c ? c->Admin() : QString();
}

bool LocateFirstField(TDataSet* dataSet, int code)
{
    if (dataSet->FieldDefs().Count() == 0)
        return false;
    // The first column is taken as the key, so a view's SQL must select its key first.
    return dataSet->Locate(dataSet->FieldDefs()[0].Name, code);
}

// Runs its action when the scope ends, also on an exception.
template <class F>
struct TFinally {
    F Action;
    // The action must not throw: a destructor is noexcept by default, so an exception leaving it
    // would end the program.
    ~TFinally() { Action(); }
};
template <class F>
TFinally(F) -> TFinally<F>;
} // namespace

// --- read-only search table ------------------------------------------------------------

TTavrDBSearchTable::TTavrDBSearchTable(QObject* owner)
    : TTavrDBSQLTable(owner), FSQLProps(std::make_unique<TTavrDBSQLProperty>())
{
    SetCachedUpdates(true);
}

TTavrDBSearchTable::~TTavrDBSearchTable() = default;

void TTavrDBSearchTable::SetSQLProps(const TTavrDBSQLProperty* value)
{
    if (!value)
        return;
    FSQLProps->Assign(*value);
    // The text goes in with its macros unexpanded; the schema macro is resolved later, in the base
    // class's DoBeforeOpen.
    SetSQL(FSQLProps->Text());
}

bool TTavrDBSearchTable::LocateByPK(int code) { return LocateFirstField(this, code); }

// --- direct search table ---------------------------------------------------------------

TTavrDBDirectSearchTable::TTavrDBDirectSearchTable(QObject* owner) : TTavrDBSQLTable(owner)
{
    SetCachedUpdates(true);
}

TTavrDBDirectSearchTable::~TTavrDBDirectSearchTable() = default;

TTavrDBSQLProperty* TTavrDBDirectSearchTable::NewSQLProperty() { return new TTavrDBSQLProperty; }

TTavrDBSQLProperty* TTavrDBDirectSearchTable::SQLProps()
{
    if (!FSQLProps)
        FSQLProps.reset(NewSQLProperty());
    return FSQLProps.get();
}

void TTavrDBDirectSearchTable::SetSQLProps(const TTavrDBSQLProperty* value)
{
    if (!value)
        return;
    // Read before SetSQL, which can close the table, so that the earlier state can be restored at
    // the end.
    const bool wasActive = Active();
    TTavrDBSQLProperty* own = SQLProps();
    own->Assign(*value);
    own->SetDBOwnerPrefix(ConnectionAdmin(Connection()));
    SetSQL(own->SQLWithOwner());
    // An empty property has no statement to run, so the table is not reopened for it.
    if (value->Count() > 0)
        SetActive(wasActive);
}

bool TTavrDBDirectSearchTable::LocateByPK(int code) { return LocateFirstField(this, code); }

ITavrDBDataViewInfo* TTavrDBDirectSearchTable::ViewInfo() const
{
    ITavrDBDataViewProps* props = GetDataViewProps(this);
    return props ? props->Info() : nullptr;
}

QString TTavrDBDirectSearchTable::OpenTimerName() const
{
    ITavrDBDataViewInfo* info = ViewInfo();
    const QString module = info ? info->ModuleName() : (parent() ? parent()->objectName() : QString());
    return QStringLiteral("Open View ") + module + QLatin1Char('.') + (info ? info->ViewName() : Name());
}

void TTavrDBDirectSearchTable::FilterChanged()
{
    if (!Active()) {
        TTavrDBSQLTable::FilterChanged();
        return;
    }
    const TBookmark mark = GetBookmark();
    TTavrDBSQLTable::FilterChanged();
    // The new filter may have hidden the marked row, hence the validity test before going back to
    // it.
    if (!mark.isEmpty() && BookmarkValid(mark))
        GotoBookmark(mark);
}

void TTavrDBDirectSearchTable::DoBeforeOpen()
{
    ITavrDBDataViewProps* props = GetDataViewProps(this);
    ITavrDBDataViewInfo* info = props ? props->Info() : nullptr;
    QString source;
    if (info) {
        QString saveName = info->ModuleName() + QLatin1Char('_') + info->ViewName();
        if (info->IsCustomForm())
            saveName += QLatin1Char('_') + GetDenFirmaPresc();
        info->SetSaveName(saveName);
        if (info->HasCustomizeSqlText()) {
            // The configuration is loaded before the customizing step, and both come before the
            // view's text is read below, so their changes reach this open.
            info->LoadSQLConfig();
            info->CustomizeSqlText();
        }
        source = info->SQL() ? info->SQL()->Text() : QString();
    } else {
        // Without a view the table's own property is the source, so every
        // open fills the filter macros afresh.
        source = SQLProps()->Count() > 0 ? SQLProps()->Text() : SQL();
    }
    // Must precede the base call, which resolves the schema macro in this text, traces it and may
    // begin the transaction. A null props is allowed and rules out the temporary table.
    SetSQL(ComposeViewSQL(source.trimmed(), ComposeFilteringOn(), ComposeFilter(), props));
    ViewOpening = true;
    try {
        TTavrDBSQLTable::DoBeforeOpen();
    } catch (...) {
        ViewOpening = false;
        throw;
    }
}

void TTavrDBDirectSearchTable::DoAfterOpen()
{
    ViewOpening = false;
    if (HolderSQL)
        TraceSQLTime(QString());
    TTavrDBSQLTable::DoAfterOpen();
}

void TTavrDBDirectSearchTable::DoBeforeRefresh()
{
    ITavrDBDataViewInfo* info = ViewInfo();
    if (info && info->HasCustomizeSqlText()) {
        info->CustomizeSqlText();
        if (info->SQL()) {
            SQLProps()->Assign(*info->SQL());
            // This text still holds its filter macros. If setting it closes the table,
            // InternalRefresh opens it again and DoBeforeOpen composes the final text.
            SetSQL(SQLProps()->Text());
        }
    }
    TTavrDBSQLTable::DoBeforeRefresh();
}

void TTavrDBDirectSearchTable::InternalRefresh()
{
    // The customized text set before the refresh closed the table (another
    // text may bring other columns): read over it, the refresh would fill a
    // store that is gone. It opens again, its text composed with the view's
    // filter as at every open.
    if (!Active()) {
        Open();
        return;
    }
    TTavrDBSQLTable::InternalRefresh();
}

// --- filtered direct search table ------------------------------------------------------

TTavrDBFilteredDirectSearchTable::TTavrDBFilteredDirectSearchTable(QObject* owner)
    : TTavrDBDirectSearchTable(owner), FPKDataset(new TTavrDBSQLTable(this))
{
    // No rows until a real filter is given.
    SetSimpleSQLFilter(QStringLiteral("1=0"));
    // The table is still closed, so this stores the flag in both places without reading rows.
    SetSQLFilteringEnabled(true);
}

TTavrDBFilteredDirectSearchTable::~TTavrDBFilteredDirectSearchTable()
{
    FPKDataset->Close();
}

QString TTavrDBFilteredDirectSearchTable::SimpleSQLFilter() { return SQLProps()->SimpleFilter(); }

void TTavrDBFilteredDirectSearchTable::SetSimpleSQLFilter(const QString& value)
{
    // Kept so that the old rows can be brought back if the server refuses the new filter.
    const QString previous = SQLProps()->SimpleFilter();
    SQLProps()->SetSimpleFilter(value);
    // A closed table just remembers the filter, and the next open applies it.
    if (!FSQLFilteringEnabled || !Active())
        return;
    DisableControls();
    TFinally enable{[this] { EnableControls(); }};
    Close();
    const QString timer = OpenTimerName();
    ProcTimeStart(ProcContor, timer);
    ITavrDBDataViewInfo* info = ViewInfo();
    auto* conn = qobject_cast<TTavrSQLConnection*>(Connection());
    const bool nestedOff = info && info->ModifyNestedLoop() && conn;
    if (nestedOff)
        conn->SetNestedLoop(false);
    {
        // The inner scope turns nested loops back on as soon as the open ends, before the view's
        // follow-up work, and also when the open throws.
        TFinally nestedOn{[&] {
            if (nestedOff)
                conn->SetNestedLoop(true);
        }};
        try {
            Open();
        } catch (const std::exception&) {
            // A filter the server refuses leaves the rows of the one before,
            // open, so the next filter applies; the caller is told.
            SQLProps()->SetSimpleFilter(previous);
            // A failure of this second open is traced and swallowed, so that the rethrow below
            // still reports the error of the new filter.
            try {
                Open();
            } catch (const std::exception&) {
                TraceIgnoredError(QStringLiteral("The rows of the filter before"));
            }
            throw;
        }
    }
    ProcTimeStop(ProcContor, timer);
    if (info)
        info->AfterFilterApplied(this);
    ITavrDBDataViewProps* props = GetDataViewProps(this);
    // A negative initial code means there is no row to go to.
    if (props && props->SearchFormShown() && props->SearchInitCode() >= 0)
        props->SetToPos(props->SearchStartKey(), props->SearchInitCode());
}

void TTavrDBFilteredDirectSearchTable::Reopen()
{
    if (!Active())
        return;
    DisableControls();
    TFinally enable{[this] { EnableControls(); }};
    Close();
    Open();
}

void TTavrDBFilteredDirectSearchTable::SetSQLFilteringEnabled(bool value)
{
    if (value == FSQLFilteringEnabled)
        return;
    FSQLFilteringEnabled = value;
    SQLProps()->SetFilteringEnabled(value);
    Reopen();
}

// Reads the record with the given code into FPKDataset, then copies its fields into a new row or
// the row already shown. The caller's property is used as a working area: its filter is cleared on
// every exit, but filtering stays enabled.
void TTavrDBFilteredDirectSearchTable::RefreshAtPK(TTavrDBPatternSQLProperty* sqlFilteredByPK, int code,
                                                   TTavrDBNetState masterState, bool forceAppend)
{
    DisableControls();
    TFinally restore{[&] {
        EnableControls();
        sqlFilteredByPK->SetSimpleFilter(QString());
        FPKDataset->Close();
        FPKDataset->SetSQL(QString());
    }};
    // The bare number suits the "<pk_code>" macro: "ID=<pk_code>" with code 42 becomes "ID=42".
    sqlFilteredByPK->SetSimpleFilter(QString::number(code));
    sqlFilteredByPK->SetFilteringEnabled(true);
    if (IsPostgreSQL) {
        QString text = sqlFilteredByPK->Text();
        text.remove(QLatin1String("<OWNER>."), Qt::CaseInsensitive);
        // The shortened text is written back to the caller's property and stays there after the
        // call.
        sqlFilteredByPK->SetText(text);
    } else {
        sqlFilteredByPK->SetDBOwnerPrefix(ConnectionAdmin(Connection()));
    }
    FPKDataset->SetSQL(sqlFilteredByPK->SQLWithOwner());
    FPKDataset->SetConnection(Connection());
    FPKDataset->Open();
    FPKDataset->First();
    if (!Active())
        Open();
    const bool serverRow = !FPKDataset->IsEmpty();
    bool changing = false;
    // An insert appends without looking for the code, so forceAppend can add a second row for a
    // code already shown. Otherwise the row is edited only if the server returned it and it is
    // found here.
    if (forceAppend || masterState == dsNetInsert) {
        Append();
        changing = true;
    } else if (serverRow) {
        // The current row is tested first, which spares a search when it already has the code.
        const bool here = (!IsEmpty() && Fields().Count() > 0 && Fields()[0]->AsLargeInt() == code) || LocateByPK(code);
        if (here) {
            Edit();
            changing = true;
        }
    }
    if (!changing)
        return;
    // Reached without a server row only after an append, so Cancel discards the new blank row.
    if (!serverRow) {
        // Nothing to copy: the row is left as it was.
        Cancel();
        return;
    }
    for (TField* source : FPKDataset->Fields()) {
        // Columns are matched by name, so the two queries may differ in order and number of
        // columns; those unknown here are skipped.
        TField* target = FindField(source->FieldName());
        if (!target)
            continue;
        if (IsPostgreSQL)
            target->SetReadOnly(false);
        target->SetValue(source->Value());
    }
    Post();
    // The posted values may no longer pass the table's filter, in which case the row cannot be
    // found and the user is told.
    if (!LocateByPK(code))
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlInregistrareaCurentaNuSeMaiAflaInView")), QString(),
                       mtWarning, 0, {mbOK}, mbOK, 0);
}

// --- search configuration --------------------------------------------------------------

void TTavrDBDataViewCfg::Assign(const TTavrDBDataViewCfg& source)
{
    // A member that is not listed here keeps its old value in the target, so a new setting has to
    // be added to this list.
    SearchTableName = source.SearchTableName;
    Fields = source.Fields;
    SearchFields = source.SearchFields;
    SearchBookmarks = source.SearchBookmarks;
    SearchIndexes = source.SearchIndexes;
    DefaultBookmarkIdx = source.DefaultBookmarkIdx;
    PrimaryKeyField = source.PrimaryKeyField;
    PrimaryKeyName = source.PrimaryKeyName;
}
