#include "platform/db/SqliteDriver.h"
#include "platform/db/DbConnectionParams.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlParamScanner.h"
#include "platform/dataset/Values.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <sqlite3.h>

namespace {

[[noreturn]] void Fail(sqlite3* db)
{
    throw EDBEngineError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)),
                         QString::fromUtf8(sqlite3_errmsg(db)));
}

// Owns one prepared statement.
struct Statement {
    sqlite3_stmt* S = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(S); }
};

// NVL(a, b, ...): the first argument that is not null (any number of them,
// so that rewritten COALESCE calls keep working).
void NvlFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(context, argv[i]);
            return;
        }
    }
    sqlite3_result_null(context);
}

// UPPER(text): each letter upper-cased alone, as PostgreSQL's upper() and
// the grids' own filters do. SQLite's built-in one folds only a to z, so a
// filter's case-blind condition would miss "ș", "ă" or "î" typed in
// capitals; replacing it keeps the conditions the grids compose finding on
// SQLite what they find on the records and on PostgreSQL.
void UpperFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArrayView bytes(text, qsizetype(sqlite3_value_bytes(argv[0])));
    // Bytes that are no UTF-8 (a blob's) keep their value but for a to z,
    // as SQLite's own upper() leaves them: decoding would put U+FFFD there.
    const QByteArray upper =
        bytes.isValidUtf8() ? UpperCaseByLetter(QString::fromUtf8(bytes)).toUtf8() : bytes.toByteArray().toUpper();
    sqlite3_result_text64(context, upper.constData(), sqlite3_uint64(upper.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, const TDBBindValues& values)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        const int index = name ? QByteArray(name + 1).toInt() - 1 : i - 1;
        if (index < 0 || index >= values.size())
            throw EDBEngineError(QStringLiteral("No value for parameter %1").arg(QString::fromUtf8(name)));
        const QVariant& v = values[index].Value;
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short:
            case QMetaType::UShort: case QMetaType::LongLong: case QMetaType::Long:
                rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime: {
                const QByteArray t = PgParamText(v);
                rc = sqlite3_bind_text64(stmt, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            Fail(db);
    }
}

// The type code of a declared column type ("VARCHAR(60)", "NUMERIC(18,2)").
TDBColumn DeclaredColumn(const QString& name, const char* declared)
{
    TDBColumn c;
    c.Name = name;
    const QString d = QString::fromUtf8(declared).toUpper();
    static const QRegularExpression args(QStringLiteral("\\((\\d+)(?:\\s*,\\s*(\\d+))?\\)"));
    const QRegularExpressionMatch m = args.match(d);
    if (d.contains(QLatin1String("INT2")) || d.contains(QLatin1String("SMALLINT")))
        c.Type = PgOid::Int2;
    else if (d.contains(QLatin1String("INT4")))
        c.Type = PgOid::Int4;
    else if (d.contains(QLatin1String("INT")))
        c.Type = PgOid::Int8;
    else if (d.contains(QLatin1String("BOOL")))
        c.Type = PgOid::Bool;
    else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT"))) {
        c.Type = PgOid::Varchar;
        c.Size = m.hasMatch() ? m.captured(1).toInt() : 0;
    } else if (d.contains(QLatin1String("BLOB")))
        c.Type = PgOid::Bytea;
    else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        c.Type = PgOid::Float8;
    else if (d.contains(QLatin1String("NUMERIC")) || d.contains(QLatin1String("DECIMAL"))) {
        c.Type = PgOid::Numeric;
        if (m.hasMatch()) {
            c.Precision = m.captured(1).toInt();
            c.Scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        }
    } else if (d.contains(QLatin1String("DATETIME")) || d.contains(QLatin1String("TIMESTAMP")))
        c.Type = PgOid::Timestamp;
    else if (d.contains(QLatin1String("DATE")))
        c.Type = PgOid::Date;
    else if (d.contains(QLatin1String("TIME")))
        c.Type = PgOid::Time;
    else
        c.Type = PgOid::Varchar;
    return c;
}

// The result columns of a prepared statement, with their declared types.
QList<TDBColumn> ResultColumns(sqlite3_stmt* st)
{
    QList<TDBColumn> columns;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const char* decl = sqlite3_column_decltype(st, c);
        const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
        columns.append(decl ? DeclaredColumn(name, decl) : TDBColumn{name, 0, 0, 0, -1});
    }
    return columns;
}

TPgOid StorageType(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER: return PgOid::Int8;
    case SQLITE_FLOAT: return PgOid::Float8;
    case SQLITE_BLOB: return PgOid::Bytea;
    default: return PgOid::Varchar;
    }
}

QVariant RawValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col)));
    default:
        // A leading U+FEFF is the text's own (QString::fromUtf8 would drop it
        // as a byte order mark).
        return QVariant(DecodeUtf8(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                                  sqlite3_column_bytes(stmt, col))));
    }
}

// A stored value in the column's type; texts that do not read as one stay texts.
QVariant Typed(QVariant v, TPgOid type)
{
    if (v.isNull())
        return v;
    switch (type) {
    case PgOid::Int2:
    case PgOid::Int4:
        return v.typeId() == QMetaType::LongLong && v.toLongLong() == qlonglong(int(v.toLongLong())) ? QVariant(v.toInt()) : v;
    case PgOid::Bool:
        return v.typeId() == QMetaType::LongLong ? QVariant(v.toLongLong() != 0) : v;
    case PgOid::Float8:
        return v.typeId() == QMetaType::LongLong ? QVariant(v.toDouble()) : v;
    case PgOid::Numeric:
        if (v.typeId() == QMetaType::QString) {
            try {
                return PgNumericValue(v.toString().trimmed().toLatin1());
            } catch (const EDBEngineError&) { // ignored: a text stored in a numeric column stays a text
                return v;
            }
        }
        return v;
    case PgOid::Date:
    case PgOid::Time:
    case PgOid::Timestamp: {
        if (v.typeId() != QMetaType::QString)
            return v;
        // An empty text is no value, as a date field's SetAsString takes it;
        // any other text that reads as none is refused by the record store,
        // naming the field.
        const QString t = v.toString();
        if (t.isEmpty())
            return QVariant();
        if (type == PgOid::Date) {
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : v;
        }
        if (type == PgOid::Time) {
            const QTime tm = QTime::fromString(t, Qt::ISODateWithMs);
            return tm.isValid() ? QVariant(tm) : v;
        }
        // A timestamp is a wall clock; one written with an offset is an instant.
        const QDate day = QDate::fromString(t.left(10), Qt::ISODate);
        const QTime time = t.size() == 10 ? QTime(0, 0) : QTime::fromString(t.mid(11), Qt::ISODateWithMs);
        if (day.isValid() && time.isValid() && (t.size() == 10 || t[10] == QLatin1Char(' ') || t[10] == QLatin1Char('T')))
            return QVariant(WallClock(day, time));
        // A time of day alone (SQLite keeps "10:30" in any column) is that
        // time on 30 December 1899, as a date-time field takes a time alone
        // (TDateTimeField::Convert): read as no date, it became a false day.
        if (const QTime alone = QTime::fromString(t, Qt::ISODateWithMs); alone.isValid())
            return QVariant(WallClock(QDate(1899, 12, 30), alone));
        QString iso = t;
        if (iso.size() > 10 && iso[10] == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : v;
    }
    case PgOid::Varchar:
    case PgOid::Text:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString());
    default:
        return v;
    }
}

// Every row read at once: SQLite data is in memory anyway, and computed
// columns need their values seen before their type is known.
class TSqliteCursor : public TDBCursor {
public:
    TSqliteCursor(QList<TDBColumn> columns, QList<QVariantList> rows) : FColumns(std::move(columns)), FRows(std::move(rows)) {}
    const QList<TDBColumn>& Columns() const override { return FColumns; }
    bool Fetch(int max, const std::function<void(QVariant* values)>& row) override
    {
        for (int done = 0; FNext < FRows.size() && (max < 0 || done < max); ++done)
            row(FRows[FNext++].data());
        return FNext < FRows.size();
    }

private:
    QList<TDBColumn> FColumns;
    QList<QVariantList> FRows;
    qsizetype FNext = 0;
};

} // namespace

TSqliteDriver::~TSqliteDriver() { Disconnect(); }

void TSqliteDriver::Connect(const TDBConnectionParams& params)
{
    Disconnect();
    QString file = params.Value(QStringLiteral("Database"));
    if (file.isEmpty())
        file = QStringLiteral(":memory:");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw EDBEngineError(QStringLiteral("Cannot open the SQLite database \"%1\": %2").arg(file, reason));
    }
    // A database in memory sorts in memory too: large sorts would otherwise
    // go through temporary files.
    if (file == QLatin1String(":memory:"))
        sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "NVL", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, NvlFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, UpperFunction, nullptr,
                               nullptr, nullptr);
    // LIKE stays SQLite's own, blind to the case of a to z: the configured
    // SQL over a form's records ("<SQLITE>", validations, actions) is
    // written for it, and a case-minding LIKE would change what it finds.
    // The grids' "@" conditions refuse a LIKE that reading would change.
    FDb = db;
}

void TSqliteDriver::Disconnect()
{
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
}

QString TSqliteDriver::Placeholder(int index) const { return QLatin1Char('?') + QString::number(index + 1); }

sqlite3* TSqliteDriver::Session() const
{
    if (!FDb)
        throw EDBEngineError(QStringLiteral("The connection is not open"));
    return FDb;
}

qint64 TSqliteDriver::ExecuteStatement(const QString& sql, const TDBBindValues& values)
{
    sqlite3* db = Session();
    const QByteArray text = sql.toUtf8();
    Statement st;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st.S, &tail) != SQLITE_OK)
        Fail(db);
    if (!st.S)
        return 0; // only blanks or comments
    if (ScanSqlCode(QString::fromUtf8(tail)).Statements > 0)
        throw EDBEngineError(QStringLiteral("The command holds more than one statement"));
    Bind(db, st.S, values);
    int rc;
    while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(db);
    return sqlite3_changes64(db);
}

qint64 TSqliteDriver::ExecuteScript(const QString& sql)
{
    sqlite3* db = Session();
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    qint64 touched = 0;
    while (tail < end) {
        Statement st;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &st.S, &tail) != SQLITE_OK)
            Fail(db);
        if (!st.S)
            break; // only blanks or comments were left
        int rc;
        while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            Fail(db);
        touched = sqlite3_changes64(db);
    }
    return touched;
}

QList<TDBColumn> TSqliteDriver::Describe(const QString& sql)
{
    sqlite3* db = Session();
    Statement st;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st.S, &tail) != SQLITE_OK)
        Fail(db);
    if (!st.S)
        throw EDBEngineError(QStringLiteral("The SQL text holds no statement"));
    if (ScanSqlCode(QString::fromUtf8(tail)).Statements > 0)
        throw EDBEngineError(QStringLiteral("The command holds more than one statement"));
    return ResultColumns(st.S);
}

std::unique_ptr<TDBCursor> TSqliteDriver::Open(const QString& sql, const TDBBindValues& values, bool)
{
    sqlite3* db = Session();
    Statement st;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st.S, nullptr) != SQLITE_OK)
        Fail(db);
    if (!st.S)
        throw EDBEngineError(QStringLiteral("The SQL text holds no statement"));
    Bind(db, st.S, values);
    const int n = sqlite3_column_count(st.S);
    QList<TDBColumn> columns = ResultColumns(st.S);
    QList<bool> declared;
    for (int c = 0; c < n; ++c)
        declared.append(sqlite3_column_decltype(st.S, c) != nullptr);
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            row.append(RawValue(st.S, c));
            if (declared[c] || sqlite3_column_type(st.S, c) == SQLITE_NULL)
                continue;
            // A computed column: integers widen to floats, anything else mixed is text.
            const TPgOid seen = StorageType(sqlite3_column_type(st.S, c));
            TPgOid& type = columns[c].Type;
            if (type == 0 || type == seen)
                type = seen;
            else if ((type == PgOid::Int8 && seen == PgOid::Float8) || (type == PgOid::Float8 && seen == PgOid::Int8))
                type = PgOid::Float8;
            else
                type = PgOid::Varchar;
        }
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        Fail(db);
    for (TDBColumn& c : columns) {
        if (c.Type == 0)
            c.Type = PgOid::Varchar;
    }
    for (QVariantList& row : rows) {
        for (int c = 0; c < n; ++c)
            row[c] = Typed(std::move(row[c]), columns[c].Type);
    }
    return std::make_unique<TSqliteCursor>(std::move(columns), std::move(rows));
}

QList<qint64> TSqliteDriver::ExecuteBatch(const QList<TDBStatement>& statements)
{
    sqlite3* db = Session();
    QList<qint64> touched(statements.size(), 0);
    Execute(QStringLiteral("SAVEPOINT zq_batch"), {});
    int i = 0;
    try {
        Statement st;
        const QString* prepared = nullptr;
        for (; i < statements.size(); ++i) {
            if (!prepared || *prepared != statements[i].Sql) {
                sqlite3_finalize(st.S);
                st.S = nullptr;
                const QByteArray text = statements[i].Sql.toUtf8();
                if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st.S, nullptr) != SQLITE_OK)
                    Fail(db);
                prepared = &statements[i].Sql;
            }
            sqlite3_reset(st.S);
            Bind(db, st.S, statements[i].Values);
            int rc;
            while ((rc = sqlite3_step(st.S)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                Fail(db);
            touched[i] = sqlite3_changes64(db);
        }
    } catch (const EDBEngineError& e) {
        ExecuteScript(QStringLiteral("ROLLBACK TO zq_batch; RELEASE zq_batch"));
        throw EDBBatchError(e, i, int(statements.size()));
    }
    Execute(QStringLiteral("RELEASE zq_batch"), {});
    return touched;
}
