/*
 * Lets SQL on an SQLite connection read open datasets as tables, through a virtual table module.
 * TLocalSQL keeps numbered entries; creating a table passes the entry's number to Connect, which
 * declares the columns. A scan then runs through Open, Filter, Column, Next and Eof, reading
 * values from the dataset as it goes by moving its display record. The module holds a plain
 * pointer to the TLocalSQL, so tables and module registration have to go before that object does.
 */
#include "platform/db/LocalSql.h"
#include "platform/Trace.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteDriver.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RecordStore.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// Gives the type name SQLite derives a column's affinity from. Decimal precision is raised to at
// least 18, so precision 10 with size 4 becomes NUMERIC(18,4).
QString DeclaredType(const TField* f)
{
    switch (f->DataType()) {
    case ftSmallint: return QStringLiteral("SMALLINT");
    case ftInteger: case ftWord: case ftAutoInc: return QStringLiteral("INT4");
    case ftLargeint: return QStringLiteral("BIGINT");
    case ftFloat: case ftCurrency: return QStringLiteral("DOUBLE");
    case ftBCD: case ftFMTBcd: return QStringLiteral("NUMERIC(%1,%2)").arg(qMax(f->Precision(), 18)).arg(f->Size());
    case ftBoolean: return QStringLiteral("BOOLEAN");
    case ftDate: return QStringLiteral("DATE");
    case ftTime: return QStringLiteral("TIME");
    case ftDateTime: case ftTimeStamp: return QStringLiteral("TIMESTAMP");
    case ftBlob: case ftGraphic: case ftBytes: return QStringLiteral("BLOB");
    case ftMemo: case ftWideMemo: return QStringLiteral("TEXT");
    default: return f->Size() > 0 ? QStringLiteral("VARCHAR(%1)").arg(f->Size()) : QStringLiteral("VARCHAR");
    }
}

// SQLite passes back the base pointer, which the callbacks cast to this type. The entry is held by
// key because it may be erased while the table exists.
struct Table : sqlite3_vtab {
    TLocalSQL* Owner;
    int Key;
};

// The guarded pointer turns null when the dataset is destroyed, so it has to be tested before the
// plain field pointers are used.
struct Cursor : sqlite3_vtab_cursor {
    QPointer<TDataSet> DataSet;
    QList<TField*> Fields;
    int Row = 0;
    int Count = 0;
};

int SetError(sqlite3_vtab* vtab, const QString& message)
{
    // SQLite frees this message with its own allocator, hence sqlite3_mprintf; an older message is
    // released first. The "%s" keeps percent signs in a dataset's name from being read as formats.
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
{
    auto* owner = static_cast<TLocalSQL*>(aux);
    // The first three arguments are the module, database and table names; the entry's key follows.
    // SQLite also accepts the module's own name as a table, and then there is no key and 0 is
    // looked up.
    const int key = argc > 3 ? std::atoi(argv[3]) : 0;
    const TLocalSQL::TEntry* entry = owner->Entry(key);
    if (!entry) {
        *err = sqlite3_mprintf("unknown dataset table");
        return SQLITE_ERROR;
    }
    QStringList columns;
    const TDataSet* ds = entry->DataSet;
    for (const QString& name : entry->Fields) {
        const TField* f = ds ? ds->FindField(name) : nullptr;
        // A field that cannot be found still gets its column, without a type; Filter reports it
        // when the table is read.
        columns.append(QuoteSqlIdentifier(name) + QLatin1Char(' ') + (f ? DeclaredType(f) : QString()));
    }
    const QByteArray schema = QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(QLatin1String(", "))).toUtf8();
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK)
        return rc;
    // The braces zero the SQLite base, so zErrMsg starts as null and can be freed at any time.
    auto* table = new Table{};
    table->Owner = owner;
    table->Key = key;
    *out = table;
    return SQLITE_OK;
}

// Serves both disconnecting and dropping a table, as neither touches the dataset or its entry.
int Disconnect(sqlite3_vtab* vtab)
{
    sqlite3_free(vtab->zErrMsg);
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
}

// No constraint is taken over, so SQLite tests every condition itself and each scan visits all
// rows. The fixed high cost tells the planner that scans are expensive.
int BestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1e6;
    return SQLITE_OK;
}

// The cursor starts without a dataset; Filter attaches it when the scan begins.
int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = new Cursor();
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cur)
{
    auto* c = static_cast<Cursor*>(cur);
    // Column moved the display record, so it is reset here, unless the dataset was destroyed in
    // the meantime.
    if (c->DataSet)
        c->DataSet->SetDisplayRecord(-1);
    delete c;
    return SQLITE_OK;
}

// The dataset must still exist, be open and have every field the table declared.
int Filter(sqlite3_vtab_cursor* cur, int, const char*, int, sqlite3_value**)
{
    auto* c = static_cast<Cursor*>(cur);
    auto* table = static_cast<Table*>(cur->pVtab);
    const TLocalSQL::TEntry* entry = table->Owner->Entry(table->Key);
    if (!entry || !entry->DataSet)
        return SetError(cur->pVtab, QStringLiteral("Dataset '%1' used as table \"%2\" no longer exists")
                                        .arg(entry ? entry->DataSetName : QString(), entry ? entry->Table : QString()));
    TDataSet* ds = entry->DataSet;
    if (!ds->Active())
        return SetError(cur->pVtab, QStringLiteral("Dataset '%1' used as table \"%2\" is closed").arg(entry->DataSetName, entry->Table));
    // SQLite may filter the same cursor repeatedly, as for the inner table of a join, so each scan
    // starts afresh. Fields are looked up by name again, as the dataset's field objects may have
    // changed since the table was made.
    c->Fields.clear();
    for (const QString& name : entry->Fields) {
        TField* f = ds->FindField(name);
        if (!f)
            return SetError(cur->pVtab, QStringLiteral("Dataset '%1' used as table \"%2\" has no field '%3' any more")
                                            .arg(entry->DataSetName, entry->Table, name));
        c->Fields.append(f);
    }
    c->DataSet = ds;
    c->Row = 0;
    // The row count is taken once per scan. An empty dataset gives 0, so Eof is true at once and
    // Column is not called.
    c->Count = ds->DisplayCount();
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cur)
{
    ++static_cast<Cursor*>(cur)->Row;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cur)
{
    const auto* c = static_cast<Cursor*>(cur);
    return c->Row >= c->Count;
}

// A value of a record store as the column's result, as its QVariant below
// would give it but without one; false for the kinds left to that.
bool StoredResult(sqlite3_context* ctx, const TRecordStore& store, quint32 record, int column)
{
    if (store.IsNull(record, column)) {
        sqlite3_result_null(ctx);
        return true;
    }
    // The store gives raw 64 bits, and the column's kind decides how they are read.
    const quint64 word = store.Word(record, column);
    switch (store.Kind(column)) {
    case vkInt:
        sqlite3_result_int64(ctx, qint64(word));
        return true;
    case vkBool:
        sqlite3_result_int64(ctx, word != 0 ? 1 : 0);
        return true;
    case vkFloat: {
        double value;
        // The bits are copied because they already are a double; a cast would convert them as an
        // integer.
        std::memcpy(&value, &word, sizeof value);
        sqlite3_result_double(ctx, value);
        return true;
    }
    case vkScaled:
        // A scaled value is an integer times its scale: 12345 with scale 100 gives 123.45. With
        // scale 1 it stays an integer, which keeps large values exact.
        if (store.Scale(column) == 1)
            sqlite3_result_int64(ctx, qint64(word));
        else
            sqlite3_result_double(ctx, double(qint64(word)) / double(store.Scale(column)));
        return true;
    case vkDate: {
        char t[PgDateTimeTextMax];
        // SQLITE_TRANSIENT makes SQLite copy the text before the local buffer goes out of scope.
        sqlite3_result_text(ctx, t, PgWriteDateTime(t, QDate::fromJulianDay(qint64(word)), nullptr), SQLITE_TRANSIENT);
        return true;
    }
    case vkText: {
        const TStoredText text = store.Text(record, column);
        sqlite3_result_text64(ctx, text.Data, sqlite3_uint64(text.Size), SQLITE_TRANSIENT, SQLITE_UTF8);
        return true;
    }
    default:
        // Nothing has been set on the context yet, so Column can go on with the QVariant.
        return false;
    }
}

int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int column)
{
    auto* c = static_cast<Cursor*>(cur);
    if (!c->DataSet)
        return SetError(cur->pVtab, QStringLiteral("A dataset used as a table was freed during the statement"));
    // The display record has to be moved first, since both ways of reading a value below depend on
    // it.
    c->DataSet->SetDisplayRecord(c->Row);
    quint32 record = 0;
    // A dataset that keeps its records in a store gives its values as kept.
    const TRecordStore* store = c->DataSet->StoredValue(c->Fields[column], record);
    // Field numbers count from 1 and store columns from 0.
    if (store && StoredResult(ctx, *store, record, c->Fields[column]->FieldNo() - 1))
        return SQLITE_OK;
    QVariant v;
    // An exception must not pass through SQLite's C code, so it becomes an error of the statement.
    try {
        v = c->Fields[column]->Value();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
        return SQLITE_ERROR;
    }
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    // Types without a case, such as unsigned 64-bit integers, end up as text through toString.
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
        sqlite3_result_int64(ctx, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(ctx, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate: {
        char t[PgDateTimeTextMax];
        sqlite3_result_text(ctx, t, PgWriteDateTime(t, v.toDate(), nullptr), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        const QByteArray t = PgParamText(v);
        sqlite3_result_text64(ctx, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_result_text64(ctx, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    return SQLITE_OK;
}

// The rowid is the position within the scan, counted from 1, so it does not identify a record once
// the dataset's rows change.
int Rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid)
{
    *rowid = static_cast<Cursor*>(cur)->Row + 1;
    return SQLITE_OK;
}

// Callbacks not set here stay null; without xUpdate, SQLite treats the tables as read-only.
sqlite3_module DataSetModule()
{
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = Connect;
    m.xConnect = Connect;
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xDestroy = Disconnect;
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = Column;
    m.xRowid = Rowid;
    return m;
}

// SQLite keeps the pointer to the module and not a copy, so it needs static lifetime.
const sqlite3_module Module = DataSetModule();

} // namespace

TLocalSQL::TLocalSQL(QObject* owner) : QObject(owner) {}

TLocalSQL::~TLocalSQL()
{
    // The handle is compared because the connection may have been reopened since; the new database
    // has neither the tables nor the module.
    if (FActive && FConnection && FConnection->Connected() && Handle() == FRegisteredOn) {
        try {
            // A failed drop is only traced, as an exception leaving a destructor would end the
            // program.
            ClearDataSets();
        } catch (const EDatabaseError&) {
            TraceIgnoredError(QStringLiteral("TLocalSQL closing its tables"));
        }
        // The tables are gone; the module must not call back into this object.
        sqlite3_create_module_v2(FRegisteredOn, "zq_dataset", nullptr, nullptr, nullptr);
    }
}

void TLocalSQL::SetConnection(TDBConnection* connection)
{
    if (connection == FConnection)
        return;
    // The old tables are dropped while FConnection still points to their connection. The object
    // stays inactive until SetActive is called again.
    SetActive(false);
    FConnection = connection;
}

// Opens a closed connection as a side effect, which is why the cleanup paths test Connected before
// calling it. The driver kind checked here is what makes the static_cast valid.
sqlite3* TLocalSQL::Handle() const
{
    if (!FConnection)
        throw EDBEngineError(QStringLiteral("Local SQL has no connection"));
    if (FConnection->DriverKind() != TDBDriverKind::SQLite)
        throw EDBEngineError(QStringLiteral("Local SQL needs an SQLite connection"));
    if (!FConnection->Connected())
        FConnection->Open();
    return static_cast<TSqliteDriver*>(FConnection->Driver())->Handle();
}

void TLocalSQL::SetActive(bool value)
{
    if (value == FActive)
        return;
    if (!value) {
        // Temporary tables vanish with their database handle, so after a close or reopen there is
        // nothing left to drop.
        if (FConnection && FConnection->Connected() && Handle() == FRegisteredOn) {
            for (const auto& [key, entry] : FEntries)
                DropTable(entry.Table);
        }
        FActive = false;
        return;
    }
    sqlite3* db = Handle();
    // The module is registered once per database handle; "this" comes back to Connect as its aux
    // argument.
    if (db != FRegisteredOn) {
        if (sqlite3_create_module_v2(db, "zq_dataset", &Module, this, nullptr) != SQLITE_OK)
            throw EDBEngineError(QString::fromUtf8(sqlite3_errmsg(db)));
        FRegisteredOn = db;
    }
    FActive = true;
    for (const auto& [key, entry] : FEntries)
        CreateTable(key);
}

// The pointer holds only until the entry is erased, so callers look it up again by key each time.
const TLocalSQL::TEntry* TLocalSQL::Entry(int key) const
{
    const auto it = FEntries.find(key);
    return it == FEntries.end() ? nullptr : &it->second;
}

void TLocalSQL::AddDataSet(TDataSet* dataSet, const QString& name)
{
    if (!dataSet)
        throw EDBEngineError(QStringLiteral("No dataset given"));
    const QString table = name.isEmpty() ? dataSet->Name() : name;
    if (table.isEmpty())
        throw EDBEngineError(QStringLiteral("A dataset needs a name to be used as a table"));
    // The field list is copied below and fixes the table's columns, so the dataset has to be open
    // by now.
    if (!dataSet->Active())
        throw EDBEngineError(QStringLiteral("Dataset '%1' is not open").arg(table));
    // The dataset's name is stored beside the pointer so that Filter can still name it after it
    // was destroyed.
    TEntry entry{dataSet, dataSet->Name().isEmpty() ? table : dataSet->Name(), table, {}};
    for (const TField* f : dataSet->Fields())
        entry.Fields.append(f->FieldName());
    // The later dataset of a name takes the table over.
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        // SQLite ignores letter case in table names, so adding "ORDERS" replaces an earlier
        // "Orders".
        if (it->second.Table.compare(table, Qt::CaseInsensitive) == 0) {
            if (FActive)
                DropTable(it->second.Table);
            it = FEntries.erase(it);
        } else {
            ++it;
        }
    }
    // Each entry gets a new key, so a key left in a replaced table does not lead to the new
    // dataset.
    const int key = FNextKey++;
    FEntries.emplace(key, std::move(entry));
    // While inactive the entry is only recorded; SetActive creates its table later.
    if (FActive)
        CreateTable(key);
}

void TLocalSQL::ClearDataSets()
{
    if (FActive && FConnection && FConnection->Connected() && Handle() == FRegisteredOn) {
        // The names come from the entries, so the tables are dropped before the entries are
        // cleared.
        for (const auto& [key, entry] : FEntries)
            DropTable(entry.Table);
    }
    FEntries.clear();
}

void TLocalSQL::CreateTable(int key)
{
    // The entry has to be in FEntries already, because SQLite calls Connect while this statement
    // runs. Key 3 for table Orders gives CREATE VIRTUAL TABLE temp."Orders" USING zq_dataset(3),
    // visible to this connection only.
    const TEntry& entry = FEntries.at(key);
    FConnection->Driver()->Execute(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING zq_dataset(%2)")
                                       .arg(QuoteSqlIdentifier(entry.Table))
                                       .arg(key),
                                   {});
}

void TLocalSQL::DropTable(const QString& table)
{
    // IF EXISTS lets the cleanup pass when a statement on the connection has already dropped the
    // table.
    FConnection->Driver()->Execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QuoteSqlIdentifier(table)), {});
}
