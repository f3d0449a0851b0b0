#include "platform/db/DbQuery.h"
#include "platform/db/PgCopy.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RecordStore.h"
#include "platform/Trace.h"

#include <cstring>

namespace {

TFieldDef FieldDefOf(const TDBColumn& c)
{
    TFieldDef def;
    def.Name = c.Name;
    switch (c.Type) {
    case PgOid::Bool: def.DataType = ftBoolean; break;
    case PgOid::Int2: def.DataType = ftSmallint; break;
    case PgOid::Int4: def.DataType = ftInteger; break;
    case PgOid::Int8: case PgOid::Oid: def.DataType = ftLargeint; break;
    case PgOid::Float4:
    case PgOid::Float8:
        // The significant digits the server writes before it turns to an exponent.
        def.DataType = ftFloat;
        def.Precision = c.Type == PgOid::Float4 ? 6 : 15;
        break;
    case PgOid::Numeric:
        // Exact decimals where the declared size fits a scaled 64-bit number;
        // a larger or unbounded numeric keeps its range and fraction as a
        // float, with its declared size (none: 0, 0). A scale past 18
        // (numeric(3,20)) fits no scaled 64-bit number either: kept scaled,
        // its values were rounded to 18 decimals.
        def.DataType = c.Scale >= 0 && c.Scale <= 18 && c.Precision > 0 && c.Precision <= 18 ? ftFMTBcd : ftFloat;
        if (c.Scale >= 0 && c.Precision > 0) {
            def.Size = c.Scale;
            def.Precision = c.Precision;
        }
        break;
    case PgOid::Date: def.DataType = ftDate; break;
    case PgOid::Time: def.DataType = ftTime; break;
    case PgOid::Timestamp: def.DataType = ftDateTime; break;
    case PgOid::Timestamptz:
        // An instant: the wall clock it shows moves with the zone's rules.
        def.DataType = ftDateTime;
        def.Precision = InstantPrecision;
        break;
    case PgOid::Bytea: def.DataType = ftBlob; break;
    case PgOid::Bpchar: def.DataType = ftFixedChar; def.Size = c.Size; break;
    case PgOid::Char: def.DataType = ftFixedChar; def.Size = 1; break;
    case PgOid::Varchar: def.DataType = ftWideString; def.Size = c.Size; break;
    case PgOid::Name: def.DataType = ftWideString; def.Size = 63; break;
    case PgOid::Uuid: def.DataType = ftWideString; def.Size = 36; break;
    default: def.DataType = ftWideMemo; break;
    }
    return def;
}

// A record number as a bookmark of the change view.
TBookmark RecordBookmark(quint32 record)
{
    TBookmark b(1 + int(sizeof record), 'C');
    std::memcpy(b.data() + 1, &record, sizeof record);
    return b;
}

// Restores the change-log flag of a store when reading ends, also on error.
struct LogPause {
    TRecordStore& Store;
    bool Was;
    explicit LogPause(TRecordStore& store) : Store(store), Was(store.LogChanges()) { store.SetLogChanges(false); }
    ~LogPause() { Store.SetLogChanges(Was); }
};

} // namespace

// One change as SQL: its text, values and how many rows it must touch.
struct TDBQuery::TRowSql {
    TDBStatement Statement;
    TUpdateStatus Kind = usUnmodified;
    bool Empty = false; // a modified record whose values are all back to the original
};

TDBQuery::TDBQuery(QObject* owner) : TMemTable(owner) {}

TDBQuery::~TDBQuery()
{
    Destroying();
}

void TDBQuery::SetConnection(TDBConnection* connection)
{
    if (connection == FConnection)
        return;
    if (Active())
        Close();
    FConnection = connection;
}

void TDBQuery::SetSQL(const QString& text)
{
    if (Active())
        Close();
    FSQL = text;
    FScan = ScanSqlParams(text);
    FParams.Rebuild(FScan.Names);
}

TDBConnection* TDBQuery::CheckConnection() const
{
    if (!FConnection)
        DatabaseError(QStringLiteral("No connection"), this);
    if (!FConnection->Connected())
        FConnection->Open();
    return FConnection;
}

void TDBQuery::ApplyScan()
{
    if (FParams.Count() != FScan.Names.size())
        FParams.Rebuild(FScan.Names);
}

void TDBQuery::BuildStatement(QString& native, TDBBindValues& values)
{
    ApplyScan();
    TDBConnection* conn = CheckConnection();
    native = conn->NativeSQL(FSQL, FScan);
    values.clear();
    for (int i = 0; i < FParams.Count(); ++i)
        values.append(FParams[i].Bind(0));
}

// --- reading -------------------------------------------------------------------------------

void TDBQuery::DefineFields(const QList<TDBColumn>& columns)
{
    FieldDefs().Clear();
    for (const TDBColumn& c : columns) {
        TFieldDef def = FieldDefOf(c);
        // Two result columns of one name: the later ones get a number.
        QString name = def.Name;
        for (int n = 1; FieldDefs().IndexOf(name) >= 0; ++n)
            name = def.Name + QLatin1Char('_') + QString::number(n);
        TFieldDef& added = FieldDefs().Add(name, def.DataType, def.Size);
        added.Precision = def.Precision;
    }
    FResultColumns = int(columns.size());
    // Persistent fields filled by the program ride along in the records.
    for (TField* f : Fields()) {
        if (f->FieldKind() == fkInternalCalc && FieldDefs().IndexOf(f->FieldName()) < 0) {
            TFieldDef& def = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
            def.Precision = f->Precision();
            def.Kind = fkInternalCalc;
        }
    }
}

void TDBQuery::ReadRows(int max)
{
    if (!FCursor)
        return;
    TRecordStore& store = *Store();
    LogPause pause(store);
    const bool more = FCursor->FetchInto(max, store);
    if (!more)
        FCursor.reset();
}

std::unique_ptr<TDBCursor> TDBQuery::OpenCursor()
{
    TDBConnection* conn = CheckConnection();
    QString native;
    TDBBindValues values;
    BuildStatement(native, values);
    conn->BeforeCommand();
    return conn->Driver()->Open(native, values, FFetchOptions.Mode == fmOnDemand);
}

int TDBQuery::FirstFetch() const
{
    return FFetchOptions.Mode == fmOnDemand ? qMax(1, FFetchOptions.RowsetSize) : -1;
}

std::unique_ptr<TDBCall> TDBQuery::BeginRead()
{
    return CheckConnection()->Driver()->BeginCall();
}

void TDBQuery::InternalOpen()
{
    // The statement and the rows read at once are one wait for the server,
    // under the one bound its notice names, however many batches they take.
    const TDBConnectionCall scope(FConnection);
    const std::unique_ptr<TDBCall> call = BeginRead();
    FCursor = OpenCursor();
    DefineFields(FCursor->Columns());
    TMemTable::InternalOpen();
    ReadRows(FirstFetch());
    FOpenSpentMs = call ? call->SpentMs() : 0;
}

void TDBQuery::InternalClose()
{
    FCursor.reset();
    FChangeView.clear();
    TMemTable::InternalClose();
}

void TDBQuery::InternalRefresh()
{
    // Reading the rows again would drop the changes not applied yet.
    if (ChangeCount() > 0)
        DatabaseError(QStringLiteral("Cannot refresh while changes are not applied: apply or cancel them first"), this);
    // Another cursor's edit is posted by its record's number, which the rows
    // read again give to another row or, after a failed read, to none: the
    // edit would land on another row (its key with it, written back by
    // ApplyUpdates) or past the records.
    CheckNoOtherCursorEdits(QStringLiteral("refresh"));
    const TDBConnectionCall scope(FConnection);
    const std::unique_ptr<TDBCall> call = BeginRead();
    std::unique_ptr<TDBCursor> cursor = OpenCursor();
    // The rows are read into the fields made when the query opened: a
    // column whose type changed since (ALTER TABLE) would be read into a
    // field that cannot hold its values, a bigint cut to an int's four
    // bytes, decimals rounded to the field's, shown as if they were the
    // server's. A changed text length is held alike and reads as before.
    const QList<TDBColumn>& columns = cursor->Columns();
    bool changed = columns.size() != FResultColumns;
    for (int c = 0; !changed && c < columns.size(); ++c) {
        const TFieldDef now = FieldDefOf(columns[c]);
        const TFieldDef& def = FieldDefs()[c];
        changed = now.DataType != def.DataType || (ValueKindOf(def.DataType) == vkScaled && now.Size != def.Size);
    }
    if (changed)
        DatabaseError(QStringLiteral("The query's columns changed; close and open it again"), this);
    FCursor = std::move(cursor);
    // Emptied before the rows are read, every cursor over the store told:
    // the read waits in the event loop, where a grid paints, and views of
    // the old records over a store being filled anew would read other
    // rows' values or past its end.
    FChangeView.clear();
    DropRecords();
    try {
        ReadRows(FirstFetch());
    } catch (...) {
        // The read failed part way (a row's error, the session lost, the
        // bound): its first rows alone would pass for the whole result.
        // Nothing of it is shown, as a failed open shows nothing; the old
        // rows are gone, keeping them would hold two results in memory.
        FCursor.reset();
        DropRecords();
        throw;
    }
    TMemTable::InternalRefresh();
    if (ChangeViewActive())
        BuildChangeView();
}

bool TDBQuery::FetchNext()
{
    CheckActive();
    if (!FCursor)
        return false;
    FetchMore(qMax(1, FFetchOptions.RowsetSize));
    return FCursor != nullptr;
}

void TDBQuery::FetchAll()
{
    CheckActive();
    if (FCursor)
        FetchMore(-1);
}

void TDBQuery::FetchRestOfOpen()
{
    CheckActive();
    if (!FCursor)
        return;
    FCursor->CarryWait(FOpenSpentMs);
    try {
        FetchMore(-1);
    } catch (...) {
        // Left open, the rows read before the failure would pass for the
        // whole result: the open ends closed, as one whose first read fails.
        try {
            Close();
        } catch (...) {
            TraceIgnoredError(QStringLiteral("Closing a query whose read failed"));
        }
        throw;
    }
}

// The rows read join the view one by one: building it again after every
// rowset would make reading on demand quadratic.
void TDBQuery::FetchMore(int max)
{
    const quint32 first = Store()->SlotCount();
    const auto show = [&] {
        AddToView(first);
        if (ChangeViewActive())
            BuildChangeView();
        Resync(qMax(0, CurrentPosition()));
    };
    try {
        ReadRows(max);
    } catch (...) {
        // The rows read before the failure are the server's and stay, shown
        // by every cursor: left out of the views, they would turn up at the
        // next build of one. Nothing more comes of the failed statement.
        FCursor.reset();
        show();
        throw;
    }
    show();
}

// --- commands ------------------------------------------------------------------------------

void TDBQuery::ExecSQL()
{
    DoBeforeExecute();
    const TDBConnectionCall scope(FConnection);
    TDBConnection* conn = CheckConnection();
    QString native;
    TDBBindValues values;
    BuildStatement(native, values);
    conn->BeforeCommand();
    FRowsAffected = conn->Driver()->Execute(native, values);
}

void TDBQuery::Execute(int times, int offset)
{
    DoBeforeExecute();
    const TDBConnectionCall scope(FConnection);
    TDBConnection* conn = CheckConnection();
    ApplyScan();
    const int size = FParams.ArraySize();
    const int end = times > 0 ? offset + times : size;
    if (offset < 0 || end > size)
        DatabaseError(QStringLiteral("Rows %1 to %2 are outside the parameter arrays (%3 rows)")
                          .arg(offset)
                          .arg(end - 1)
                          .arg(size),
                      this);
    const QString native = conn->NativeSQL(FSQL, FScan);
    QList<TDBBindValues> rows;
    rows.reserve(end - offset);
    for (int r = offset; r < end; ++r) {
        TDBBindValues values;
        for (int i = 0; i < FParams.Count(); ++i)
            values.append(FParams[i].Bind(r));
        rows.append(std::move(values));
    }
    conn->BeforeCommand();
    FRowsAffected = conn->Driver()->ExecuteBatch(native, rows);
}

// --- change view -----------------------------------------------------------------------------

void TDBQuery::BuildChangeView()
{
    FChangeView.clear();
    OrderChanged();
    const TRecordStore& store = *Store();
    auto shown = [this](TUpdateStatus s) {
        switch (s) {
        case usModified: return FFilterChanges.testFlag(rtModified);
        case usInserted: return FFilterChanges.testFlag(rtInserted);
        case usDeleted: return FFilterChanges.testFlag(rtDeleted);
        default: return FFilterChanges.testFlag(rtUnmodified);
        }
    };
    for (quint32 r : store.Order()) {
        if (shown(store.UpdateStatus(r)))
            FChangeView.push_back(r);
    }
    if (FFilterChanges.testFlag(rtDeleted)) {
        for (quint32 r : store.ChangedRecords()) {
            if (store.UpdateStatus(r) == usDeleted)
                FChangeView.push_back(r);
        }
    }
}

void TDBQuery::SetFilterChanges(TUpdateRecordTypes value)
{
    if (value == FFilterChanges)
        return;
    if (Active())
        CheckBrowseMode();
    FFilterChanges = value;
    if (!Active())
        return;
    if (ChangeViewActive())
        BuildChangeView();
    else
        FChangeView.clear();
    Resync(0);
}

void TDBQuery::InternalPrepareCursor()
{
    TMemTable::InternalPrepareCursor();
    if (ChangeViewActive())
        BuildChangeView();
}

int TDBQuery::InternalRecordCount() const
{
    return ChangeViewActive() ? int(FChangeView.size()) : TMemTable::InternalRecordCount();
}

qint64 TDBQuery::InternalRecordAt(int position) const
{
    return ChangeViewActive() ? FChangeView[size_t(position)] : TMemTable::InternalRecordAt(position);
}

void TDBQuery::CheckEditable() const
{
    if (ChangeViewActive())
        DatabaseError(QStringLiteral("Records cannot be changed while the change filter is set"), this);
    if (!CachedUpdates())
        DatabaseError(QStringLiteral("Records can be changed only with cached updates"), this);
}

void TDBQuery::InternalEdit()
{
    CheckEditable();
    TMemTable::InternalEdit();
}

void TDBQuery::InternalInsert()
{
    CheckEditable();
    TMemTable::InternalInsert();
}

int TDBQuery::InternalPost(bool inserting, int insertPosition)
{
    CheckEditable();
    return TMemTable::InternalPost(inserting, insertPosition);
}

void TDBQuery::InternalDelete(int position)
{
    CheckEditable();
    TMemTable::InternalDelete(position);
}

TBookmark TDBQuery::InternalGetBookmark(int position) const
{
    return ChangeViewActive() ? RecordBookmark(FChangeView[size_t(position)]) : TMemTable::InternalGetBookmark(position);
}

int TDBQuery::InternalBookmarkPosition(const TBookmark& bookmark) const
{
    if (!ChangeViewActive())
        return TMemTable::InternalBookmarkPosition(bookmark);
    if (bookmark.size() != 1 + int(sizeof(quint32)) || bookmark[0] != 'C')
        return -1;
    quint32 record;
    std::memcpy(&record, bookmark.constData() + 1, sizeof record);
    for (size_t i = 0; i < FChangeView.size(); ++i) {
        if (FChangeView[i] == record)
            return int(i);
    }
    return -1;
}

int TDBQuery::LocateRecord(std::span<TField* const> keys, std::span<const QVariant> values,
                           TLocateOptions options) const
{
    return ChangeViewActive() ? TDataSet::LocateRecord(keys, values, options)
                              : TMemTable::LocateRecord(keys, values, options);
}

void TDBQuery::ChangeLogChanged()
{
    if (Active() && ChangeViewActive()) {
        BuildChangeView();
        Resync(0);
    }
}

// --- applying the change log -------------------------------------------------------------------

QList<int> TDBQuery::KeyColumns() const
{
    QList<int> keys;
    for (const QString& name : SplitFieldNames(FUpdateOptions.KeyFields)) {
        const int c = FieldDefs().IndexOf(name);
        if (c < 0 || c >= FResultColumns)
            DatabaseError(QStringLiteral("Key field '%1' not found").arg(name), this);
        keys.append(c);
    }
    if (keys.isEmpty()) {
        for (int c = 0; c < FResultColumns; ++c)
            keys.append(c);
    }
    return keys;
}

// The driver's parameter marks by index, each made once: a multi-row insert
// numbers thousands of them, the same in every statement.
class TDBQuery::TMarks {
public:
    explicit TMarks(TDBDriver* driver) : FDriver(driver) {}
    const QString& operator()(int index)
    {
        while (FMarks.size() <= size_t(index))
            FMarks.push_back(FDriver->Placeholder(int(FMarks.size())));
        return FMarks[size_t(index)];
    }

private:
    TDBDriver* FDriver;
    std::vector<QString> FMarks;
};

TDBQuery::TRowSql TDBQuery::RowSql(quint32 record, const QList<int>& keys, TDBDriver* driver) const
{
    const TRecordStore& store = *Store();
    const QString table = FUpdateOptions.UpdateTableName;
    TRowSql row;
    row.Kind = store.UpdateStatus(record);
    TDBStatement& st = row.Statement;
    auto bind = [&](int column, const QVariant& value) {
        st.Values.append(BindValueOf(FieldDefs()[column].DataType, value));
        return driver->Placeholder(int(st.Values.size()) - 1);
    };
    auto where = [&]() {
        QStringList terms;
        for (int c : keys) {
            const QVariant old = store.OldValue(record, c);
            terms.append(old.isNull() ? QuoteSqlIdentifier(FieldDefs()[c].Name) + QLatin1String(" IS NULL")
                                      : QuoteSqlIdentifier(FieldDefs()[c].Name) + QLatin1String(" = ") + bind(c, old));
        }
        return QLatin1String(" WHERE ") + terms.join(QLatin1String(" AND "));
    };
    if (row.Kind == usInserted) {
        QStringList names;
        for (int c = 0; c < FResultColumns; ++c)
            names.append(QuoteSqlIdentifier(FieldDefs()[c].Name));
        st.Sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, names.join(QLatin1Char(',')));
        TMarks marks(driver);
        AppendInsertRow(record, marks, st);
    } else if (row.Kind == usModified) {
        QStringList sets;
        for (int c = 0; c < FResultColumns; ++c) {
            const QVariant value = store.Value(record, c);
            if (value != store.OldValue(record, c))
                sets.append(QuoteSqlIdentifier(FieldDefs()[c].Name) + QLatin1String(" = ") + bind(c, value));
        }
        row.Empty = sets.isEmpty();
        st.Sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QLatin1String(", "))) + where();
    } else if (row.Kind == usDeleted) {
        st.Sql = QStringLiteral("DELETE FROM %1").arg(table) + where();
    }
    return row;
}

// "(marks)" of a new record after the statement's text, its values after its values.
void TDBQuery::AppendInsertRow(quint32 record, TMarks& marks, TDBStatement& statement) const
{
    const TRecordStore& store = *Store();
    statement.Sql += QLatin1Char('(');
    for (int c = 0; c < FResultColumns; ++c) {
        const TFieldType type = FieldDefs()[c].DataType;
        // A date-time goes as its wall clock: a local-time value would cost a time-zone lookup.
        statement.Values.append(ValueKindOf(type) == vkDateTime ? WallClockBindValue(store.WallClock(record, c))
                                                                : BindValueOf(type, store.Value(record, c)));
        if (c > 0)
            statement.Sql += QLatin1Char(',');
        statement.Sql += marks(int(statement.Values.size()) - 1);
    }
    statement.Sql += QLatin1Char(')');
}

std::optional<qint64> TDBQuery::CopyInserts(const quint32* records, size_t count, TDBDriver* driver) const
{
    // Lines go out in chunks of this many bytes, so a large apply is never
    // held twice in memory.
    constexpr qsizetype kChunk = 256 * 1024;
    const TRecordStore& store = *Store();
    QStringList names;
    for (int c = 0; c < FResultColumns; ++c)
        names.append(QuoteSqlIdentifier(FieldDefs()[c].Name));
    size_t next = 0;
    return driver->CopyRows(FUpdateOptions.UpdateTableName, names, [&](QByteArray& lines) {
        lines.reserve(kChunk + 4096);
        while (next < count && lines.size() < kChunk)
            PgAppendCopyLine(lines, store, records[next++], FResultColumns);
        return next < count;
    });
}

bool TDBQuery::ApplyAllAtOnce(const std::vector<quint32>& records, const QList<int>& keys, TDBDriver* driver)
{
    // Long runs of inserted records are copied, shorter ones become
    // multi-row inserts; every other change is one statement that must touch
    // exactly one row. The statements between two copies go as one batch.
    QList<TDBStatement> statements;
    QList<qint64> expected;
    auto sendStatements = [&]() {
        const bool all = statements.isEmpty() || driver->ExecuteBatch(statements) == expected;
        statements.clear();
        expected.clear();
        return all;
    };
    const int perInsert = qMax(1, qMin(1000, 30000 / qMax(1, FResultColumns)));
    TMarks marks(driver);
    bool copies = true;
    try {
        size_t i = 0;
        while (i < records.size()) {
            size_t end = i;
            while (copies && end < records.size() && Store()->UpdateStatus(records[end]) == usInserted)
                ++end;
            if (end - i >= kCopyRun) {
                if (!sendStatements())
                    return false;
                const std::optional<qint64> copied = CopyInserts(records.data() + i, end - i, driver);
                if (copied) {
                    if (*copied != qint64(end - i))
                        return false;
                    i = end;
                    continue;
                }
                copies = false; // the table takes statements only
            }
            TRowSql row = RowSql(records[i], keys, driver);
            ++i;
            if (row.Empty)
                continue;
            if (row.Kind != usInserted) {
                statements.append(std::move(row.Statement));
                expected.append(1);
                continue;
            }
            TDBStatement multi = std::move(row.Statement);
            int rows = 1;
            while (i < records.size() && rows < perInsert && Store()->UpdateStatus(records[i]) == usInserted) {
                multi.Sql += QLatin1Char(',');
                AppendInsertRow(records[i], marks, multi);
                ++rows;
                ++i;
            }
            statements.append(std::move(multi));
            expected.append(rows);
        }
        return sendStatements();
    } catch (const EDBEngineError& e) {
        if (SessionGone(e))
            throw;
        // The rows are applied one by one, where the failing one is reconciled.
        TraceIgnoredError(QStringLiteral("Applying updates at once"));
        return false;
    }
}

TReconcileAction TDBQuery::Reconcile(quint32 record, const EDatabaseError& error)
{
    TReconcileAction action = raSkip;
    if (!OnReconcileError)
        return action;
    // The handler reads the failed record through the fields.
    const int position = CurrentPosition();
    const bool forced = FForcedView;
    std::vector<quint32> saved = FChangeView;
    DisableControls();
    FForcedView = true;
    FChangeView = {record};
    Resync(0);
    try {
        OnReconcileError(this, error, Store()->UpdateStatus(record), action);
    } catch (...) {
        FForcedView = forced;
        FChangeView = std::move(saved);
        Resync(position);
        EnableControls();
        throw;
    }
    FForcedView = forced;
    FChangeView = std::move(saved);
    Resync(position);
    EnableControls();
    return action;
}

int TDBQuery::ApplyUpdates(int maxErrors)
{
    CheckActive();
    CheckBrowseMode();
    const std::vector<quint32> records = Store()->ChangedRecords();
    if (records.empty())
        return 0;
    if (FUpdateOptions.UpdateTableName.trimmed().isEmpty())
        DatabaseError(QStringLiteral("UpdateTableName is not set"), this);
    TDBConnection* conn = CheckConnection();
    TDBDriver* driver = conn->Driver();
    const QList<int> keys = KeyColumns();
    const bool own = !conn->InTransaction();

    // Whatever escapes (a handler's own exception) leaves no transaction of ours behind.
    const int level = conn->TransactionLevel();
    try {
        // First everything in one batch; only when that fails, change by
        // change so that each failure is counted and reported.
        conn->StartTransaction();
        if (ApplyAllAtOnce(records, keys, driver)) {
            conn->Commit();
            return 0;
        }
        conn->Rollback();

        conn->StartTransaction();
        // The session may be a new one since the batch (the old one ended
        // under it): its driver is asked again, never the one that went.
        driver = conn->Driver();
        int errors = 0;
        for (quint32 record : records) {
            const TRowSql row = RowSql(record, keys, driver);
            if (row.Empty)
                continue;
            conn->StartTransaction();
            try {
                const qint64 touched = driver->Execute(row.Statement.Sql, row.Statement.Values);
                if (touched != 1)
                    throw EDBEngineError(QStringLiteral("%1: the record was not found; another user changed or deleted it")
                                             .arg(Name().isEmpty() ? FUpdateOptions.UpdateTableName : Name()));
                conn->Commit();
            } catch (const EDatabaseError& e) {
                if (SessionGone(e))
                    throw;
                conn->Rollback();
                ++errors;
                if (Reconcile(record, e) == raAbort || (maxErrors >= 0 && errors > maxErrors))
                    break;
            }
        }
        if (errors > 0 && own)
            conn->Rollback();
        else
            conn->Commit();
        return errors;
    } catch (...) {
        conn->RollbackToLevel(level);
        throw;
    }
}

