// How many times the driver waits for the server: against a distant server
// every round trip costs the network's delay, so a small read must take one.
#include "DbTestSupport.h"
#include "platform/db/DbClientLibrary.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgDriver.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/Values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
void* PgSymbol(const char* name)
{
    return DbClientSymbol("libpq.so.5", QStringLiteral("the PostgreSQL client library"), name, QStringLiteral("08001"));
}
} // namespace

// libpq's protocol trace, which the driver does not use: forwarded here to the
// library the driver loads, as the driver's own calls are.
extern "C" {
ZQ_ONDEMAND_FORWARD(PgSymbol, void, PQtrace, (PGconn * conn, FILE* port), (conn, port))
ZQ_ONDEMAND_FORWARD(PgSymbol, void, PQsetTraceFlags, (PGconn * conn, int flags), (conn, flags))
ZQ_ONDEMAND_FORWARD(PgSymbol, void, PQuntrace, (PGconn * conn), (conn))
}

namespace {

// Raises when the session holds an open cursor (a command, which opens none;
// its own unnamed portal does not count).
const QString NoCursorLeft = QStringLiteral(
    "DO $$ BEGIN IF EXISTS (SELECT FROM pg_cursors WHERE name <> '') THEN "
    "RAISE EXCEPTION 'cursors left open: %', (SELECT string_agg(name, ', ') FROM pg_cursors WHERE name <> ''); "
    "END IF; END $$");

class PgRoundTrips : public PgTest {
protected:
    PGconn* Handle() { return static_cast<TPgDriver*>(Conn->Driver())->Handle(); }

    // A second session on the test database: what this one committed, as
    // another user sees it.
    static std::unique_ptr<TDBConnection> OtherSession()
    {
        auto other = std::make_unique<TDBConnection>();
        SetTestDbParams(*other);
        other->Open();
        return other;
    }

    // The round trips of a piece of work on the session: the runs of
    // messages this side sends and then reads the server's answers to, as
    // libpq's protocol trace records them in order (messages sent last,
    // whose answers the next piece of work reads, are not waited for).
    int RoundTrips(const std::function<void()>& work)
    {
        PGconn* conn = Handle();
        char* text = nullptr;
        size_t size = 0;
        FILE* trace = open_memstream(&text, &size);
        PQtrace(conn, trace);
        PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
        work();
        PQuntrace(conn);
        std::fclose(trace);
        int trips = 0;
        bool sending = false;
        for (const QByteArray& line : QByteArray(text, qsizetype(size)).split('\n')) {
            const bool sent = line.startsWith("F\t");
            if (!sent && !line.startsWith("B\t"))
                continue;
            if (!sent && sending)
                ++trips;
            sending = sent;
        }
        std::free(text);
        return trips;
    }
};

// Expects record recordB of b to hold what record recordA of a holds, in
// every field of a, by name, and the same field definitions.
void ExpectRecordAlike(TDBQuery& a, int recordA, TDBQuery& b, int recordB)
{
    a.SetRecNo(recordA);
    b.SetRecNo(recordB);
    for (TField* f : a.Fields()) {
        TField* other = b.FindField(f->FieldName());
        ASSERT_TRUE(other) << qPrintable(f->FieldName());
        EXPECT_EQ(other->DataType(), f->DataType()) << qPrintable(f->FieldName());
        EXPECT_EQ(other->Size(), f->Size()) << qPrintable(f->FieldName());
        const QVariant x = f->Value(), y = other->Value();
        // NaN equals nothing, itself included.
        const bool bothNaN = x.typeId() == QMetaType::Double && std::isnan(x.toDouble()) && std::isnan(y.toDouble());
        EXPECT_TRUE(bothNaN || (x == y && x.typeId() == y.typeId() && f->IsNull() == other->IsNull()))
            << qPrintable(f->FieldName()) << " records " << recordA << " and " << recordB << ": "
            << qPrintable(x.toString()) << " and " << qPrintable(y.toString());
    }
}

// Reads select (a statement with a select list to add to after its %1)
// three ways into binary and text: its rows in binary, the first batch
// too; and with a column of a type read only from its text, so that every
// batch comes as text. Expects every record of the records given to read
// alike in both, and the first batch's to read as the later batches' that
// hold the same values (record + 5000).
void ExpectBatchesAlikeInTextAndInBinary(TDBConnection& conn, const QString& select, int rows,
                                         std::initializer_list<int> records)
{
    TDBQuery binary, text;
    binary.SetConnection(&conn);
    text.SetConnection(&conn);
    binary.SetSQL(select.arg(QString()));
    text.SetSQL(select.arg(QStringLiteral(", NULL::interval AS text_form")));
    binary.Open();
    text.Open();
    ASSERT_EQ(binary.RecordCount(), rows);
    ASSERT_EQ(text.RecordCount(), rows);
    for (const int record : records) {
        SCOPED_TRACE(record);
        ExpectRecordAlike(binary, record, text, record);
        ExpectRecordAlike(binary, record + 5000, text, record + 5000);
        ExpectRecordAlike(binary, record, binary, record + 5000);
    }
}

// The ways a statement's rows reach the store: all at once in binary (the
// first batch too) or, with a column of a type read only from its text, in
// text; on demand, a few rows at a time that split the server's batches,
// then the rest; read in binary and then read again by a refresh.
enum TReadWay { rwBinary, rwText, rwOnDemand, rwRefreshed };
const char* const ReadWayNames[] = {"binary", "text", "on demand", "refreshed"};

// Opens statement (%1 where the column read only from its text goes) and
// reads all its rows one way.
void OpenOneWay(TDBQuery& q, const QString& statement, TReadWay way)
{
    q.SetSQL(statement.arg(way == rwText ? QStringLiteral(", NULL::interval AS text_form") : QString()));
    if (way == rwOnDemand) {
        q.FetchOptions().Mode = fmOnDemand;
        q.FetchOptions().RowsetSize = 7;
    }
    q.Open();
    if (way == rwOnDemand) {
        for (int i = 0; i < 3; ++i)
            q.FetchNext();
        q.FetchAll();
    } else if (way == rwRefreshed) {
        q.Refresh();
    }
}

} // namespace

TEST_F(PgRoundTrips, ASmallReadTakesOneTripALargeOneATripPerBatch)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (k int PRIMARY KEY, s text)"));
    Conn->ExecSQL(QStringLiteral("INSERT INTO t SELECT g, 'r' || g FROM generate_series(1, 12000) g"));
    TDBQuery q;
    q.SetConnection(Conn.get());
    struct Case {
        const char* Name;
        const char* Sql;
        int Rows;
        int Trips;
    } cases[] = {
        {"a row by its key", "SELECT k, s FROM t WHERE k = 7", 1, 1},
        {"no row", "SELECT k, s FROM t WHERE k < 0", 0, 1},
        {"one batch", "SELECT k, s FROM t WHERE k <= 4999", 4999, 1},
        // The answer to a full batch does not say whether more rows follow.
        {"one full batch", "SELECT k, s FROM t WHERE k <= 5000", 5000, 2},
        {"three batches", "SELECT k, s FROM t", 12000, 3},
        {"a command with rows", "UPDATE t SET s = s WHERE k <= 3 RETURNING k", 3, 1},
        {"locked rows", "SELECT k FROM t WHERE k <= 3 FOR UPDATE", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        q.SetSQL(QString::fromLatin1(c.Sql));
        EXPECT_EQ(RoundTrips([&] { q.Open(); }), c.Trips);
        EXPECT_EQ(q.RecordCount(), c.Rows);
        q.Close();
    }

    // A statement never read, or seen to read several batches, reads in a
    // transaction of its own (the server works on its rows while they are
    // fetched, and keeps none ahead), committed behind its last batch; a
    // statement seen to fit one batch is held. The trips are the same.
    q.SetSQL(QStringLiteral("SELECT k, s FROM t WHERE k <= :n"));
    struct Again {
        int Below;
        int Trips;
    } again[] = {{12000, 3}, {12000, 3}, {10, 1}, {10, 1}, {12000, 3}};
    for (const Again& a : again) {
        SCOPED_TRACE(a.Below);
        q.ParamByName(QStringLiteral("n")).SetAsInteger(a.Below);
        EXPECT_EQ(RoundTrips([&] { q.Open(); }), a.Trips);
        EXPECT_EQ(q.RecordCount(), a.Below);
        EXPECT_FALSE(Conn->InTransaction());
        q.Close();
        // What the read opened is ended, whatever the next piece of work.
        EXPECT_EQ(RoundTrips([&] { EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft)); }), 1);
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() "
                                                     "AND relation = 't'::regclass")).toInt(),
                  0);
    }

    // Inside a transaction, and a command: one trip each, the close of the
    // last cursor riding ahead.
    EXPECT_EQ(RoundTrips([&] { Conn->StartTransaction(); }), 1);
    q.SetSQL(QStringLiteral("SELECT k FROM t WHERE k <= 10"));
    EXPECT_EQ(RoundTrips([&] { q.Open(); }), 1);
    EXPECT_EQ(q.RecordCount(), 10);
    EXPECT_EQ(RoundTrips([&] { EXPECT_EQ(Conn->ExecSQL(QStringLiteral("DELETE FROM t WHERE k <= :k"), {10}), 10); }), 1);
    EXPECT_EQ(RoundTrips([&] { Conn->Rollback(); }), 1);
    EXPECT_EQ(Count(QStringLiteral("t")), 12000);

    // A cursor read to its end is closed by the next trip.
    q.SetSQL(QStringLiteral("SELECT k FROM t"));
    q.Open();
    q.Close();
    EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
}

// Batches come in binary, the first one too, unless a column is of a type
// read only from its text: both forms read every type the same.
TEST_F(PgRoundTrips, BatchesInTextAndInBinaryReadTheSameValues)
{
    const char* sessions[] = {"SET datestyle TO ISO", "SET lc_numeric = 'ro_RO.UTF-8'; SET datestyle TO GERMAN"};
    for (const char* session : sessions) {
        SCOPED_TRACE(session);
        Conn->ExecSQL(QString::fromLatin1(session));
        const QString select = QStringLiteral(
            "SELECT g % 5 AS k, (g % 5)::smallint AS s, (g % 5)::bigint * 4000000000 AS b, (g % 5)::numeric(12,3) / 7 AS n, "
            "(g % 5) / 7.0 AS f, (g % 5)::real / 3 AS r, g % 5 = 1 AS o, date '2024-02-29' + g % 5 AS d, "
            "time '23:59:59.123' - (g % 5) * interval '1 hour' AS tm, "
            "timestamp '1999-12-31 23:59:59.999' + (g % 5) * interval '1 day' AS ts, "
            "timestamptz '2026-07-01 08:30+02' + (g % 5) * interval '1 minute' AS tz, "
            "'Știință ' || (g % 5) AS v, ('ab' || (g % 5))::char(5) AS c, decode('00ff0' || (g % 5), 'hex') AS y, "
            "CASE WHEN g % 5 = 0 THEN NULL ELSE g % 5 END AS z, "
            "CASE WHEN g % 2 = 0 THEN '' END AS e, CASE WHEN g % 2 = 0 THEN ''::bytea END AS eb%1 "
            "FROM generate_series(1, 5005) g ORDER BY g");
        ExpectBatchesAlikeInTextAndInBinary(*Conn, select, 5005, {1, 2, 3, 4, 5});
        TDBQuery q;
        q.SetConnection(Conn.get());
        q.SetSQL(select.arg(QString()));
        q.Open();
        for (int i = 1; i <= 5; ++i) {
            // An empty text or blob is a value, not a null, in either form.
            for (const int record : {i, 5000 + i}) {
                q.SetRecNo(record);
                for (const char* name : {"e", "eb"})
                    EXPECT_EQ(q.FieldByName(QLatin1String(name))->IsNull(), i % 2 == 1) << name << " record " << record;
            }
        }
        Conn->ExecSQL(QStringLiteral("RESET datestyle; RESET lc_numeric"));
    }
}

// The edges of every type the store reads straight from either form: each
// column cycles through eight values (a null among them), so rows 5001 to
// 5008, in a later batch, repeat rows 1 to 8.
TEST_F(PgRoundTrips, EdgeValuesReadAlikeInTextAndInBinary)
{
    struct TColumnCase {
        const char* Name;
        const char* Type;
        const char* Values; // eight
    } columns[] = {
        {"i2", "smallint", "-32768, 32767, 0, -1, 1, 10, NULL, 7"},
        {"i4", "int", "-2147483648, 2147483647, 0, -1, 1, 1000000, NULL, 7"},
        {"i8", "bigint", "-9223372036854775808, 9223372036854775807, 0, -1, 4000000000, -4000000000, NULL, 7"},
        {"oid", "oid", "0, 4294967295, 1, 2, 3, 4, NULL, 5"},
        {"exact", "numeric(18,4)",
         "-99999999999999.9999, 12345678901234.5678, 0.0001, -0.0005, 0, 1.5, NULL, 98765432109876.5432"},
        {"whole", "numeric(18,0)", "999999999999999999, -999999999999999999, 0, -1, 10000, 1, NULL, 123456789012345678"},
        {"money", "numeric(12,2)", "0.29, -0.01, 9999999999.99, 0, 1.1, -12.5, NULL, 100"},
        // Up to four base-10000 digits are read whole and moved to the
        // decimals at once (past a whole number, in the fraction, both),
        // five one by one.
        {"wide", "numeric(18,2)",
         "1e15, -9999999999999999.99, 0.01, 1234.5, 12345678.9, -0.1, NULL, 100000000"},
        {"free", "numeric",
         "1e-30, 123456789012345678901234567890.5, 'NaN', 0, -2.5, 0.1, NULL, 'Infinity'"},
        {"dbl", "float8",
         "1e308, 2.2250738585072014e-308, -0.0, 'Infinity', 'NaN', 0.1, NULL, -1234.5678e-10"},
        {"real", "real", "1.1, 3.4028235e38, 1e-37, '-Infinity', 0.33333334, 16777217, NULL, -0.5"},
        {"b", "bool", "true, false, true, false, false, true, NULL, true"},
        {"d", "date",
         "'4713-01-01 BC', '0001-01-01', '2000-02-29', '1999-12-31', '12345-06-07', '0001-12-31 BC', NULL, "
         "'2026-12-13'"},
        {"tm", "time",
         "'00:00', '24:00', '23:59:59.999999', '12:34:56.5', '00:00:00.000001', '13:00:00.1239', NULL, '08:30'"},
        {"ts", "timestamp",
         "'0044-03-15 12:00 BC', '1969-12-31 23:59:59.999999', '2000-01-01', '2024-02-29 06:07:08.09', "
         "'12345-01-01 00:00', '1999-12-31 23:59:59.9999', NULL, '2026-12-13 15:25'"},
        {"y", "bytea", "'\\x', '\\x00ff', '\\xDEADBEEF', '\\x0a', 'ț', '\\x41', NULL, '\\x7f80'"},
        {"t", "text", "'', 'ș', 'Știință', 'a b', '0', ' ', NULL, chr(65279) || 'x'"},
    };
    QStringList select;
    for (const TColumnCase& c : columns)
        select << QStringLiteral("(ARRAY[%1]::%2[])[g % 8 + 1] AS %3")
                      .arg(QLatin1String(c.Values), QLatin1String(c.Type), QLatin1String(c.Name));
    const char* sessions[] = {"SET datestyle TO ISO", "SET datestyle TO GERMAN", "SET datestyle TO SQL, DMY"};
    for (const char* session : sessions) {
        SCOPED_TRACE(session);
        Conn->ExecSQL(QString::fromLatin1(session));
        const QString statement =
            QStringLiteral("SELECT %1%2 FROM generate_series(1, 5008) g ORDER BY g").arg(select.join(u", "), u"%1");
        ExpectBatchesAlikeInTextAndInBinary(*Conn, statement, 5008, {1, 2, 3, 4, 5, 6, 7, 8});
        TDBQuery q;
        q.SetConnection(Conn.get());
        q.SetSQL(statement.arg(QString()));
        q.Open();
        // What both forms read, where a shortcut could round: the real as
        // the server writes it, 24:00 as the day's last millisecond,
        // microseconds cut off, the year 1 BC, the whole 18 digits.
        for (const int record : {1, 5001}) {
            q.SetRecNo(record + 1); // g % 8 == 2: the third value
            EXPECT_EQ(q.FieldByName(QStringLiteral("tm"))->Value().toTime(), QTime(23, 59, 59, 999));
            EXPECT_EQ(q.FieldByName(QStringLiteral("ts"))->AsDateTime(), WallClock(QDate(2000, 1, 1), QTime(0, 0)));
            q.SetRecNo(record); // the second value
            EXPECT_EQ(q.FieldByName(QStringLiteral("tm"))->Value().toTime(), QTime(23, 59, 59, 999));
            EXPECT_EQ(q.FieldByName(QStringLiteral("ts"))->AsDateTime(),
                      WallClock(QDate(1969, 12, 31), QTime(23, 59, 59, 999)));
            EXPECT_EQ(q.FieldByName(QStringLiteral("whole"))->AsLargeInt(), -999999999999999999LL);
            q.SetRecNo(record + 7); // the first value
            EXPECT_EQ(q.FieldByName(QStringLiteral("real"))->AsFloat(), 1.1);
            EXPECT_EQ(q.FieldByName(QStringLiteral("d"))->Value().toDate(), QDate(-4713, 1, 1));
            EXPECT_EQ(q.FieldByName(QStringLiteral("whole"))->AsLargeInt(), 999999999999999999LL);
            EXPECT_EQ(q.FieldByName(QStringLiteral("y"))->Value().toByteArray(), QByteArray());
            EXPECT_FALSE(q.FieldByName(QStringLiteral("y"))->IsNull());
            q.SetRecNo(record + 6); // the last value: a leading U+FEFF is the text's own
            EXPECT_EQ(q.FieldByName(QStringLiteral("t"))->AsString(), QChar(0xFEFF) + QStringLiteral("x"));
            ASSERT_TRUE(q.Locate(QStringLiteral("t"), QString(QChar(0xFEFF)) + QStringLiteral("x")));
            EXPECT_EQ(q.RecNo() % 8, 7);
        }
        Conn->ExecSQL(QStringLiteral("RESET datestyle"));
    }
}

// Every column is written into the record as the general decoders write
// it: the QVariant each value decodes to, put into a store of the same
// fields, holds the same null or word, text or bytes, whichever way the rows
// were read (binary batches, text ones, on demand across the batches'
// edges, a refresh), for a result of no rows, one of a single batch, ones
// that fill one or two batches exactly and one of several. Each column
// cycles through seven values, a null among them, and its neighbours differ
// in width, so that a word put at another column's place or in another
// width shows.
TEST_F(PgRoundTrips, EveryColumnReadsAsTheGeneralDecodersReadIt)
{
    struct TColumnCase {
        const char* Type;
        const char* Values; // seven
    } columns[] = {
        {"smallint", "-32768, 32767, 0, -1, NULL, 12, 7"},
        {"bool", "true, false, NULL, true, false, true, false"},
        {"int", "-2147483648, 2147483647, 0, NULL, -1, 1000000, 7"},
        {"bigint", "-9223372036854775808, 9223372036854775807, NULL, 0, -1, 4000000000, 7"},
        {"oid", "0, 4294967295, 2147483648, NULL, 1, 2, 3"},
        {"numeric(12,2)", "0.29, -0.01, 9999999999.99, 0, NULL, -12.5, 100"},
        // Within a double's digits: past them the general decoders round
        // and the direct ways keep every digit (checked against the server
        // below).
        {"numeric(18,4)", "-99999999999.9999, NULL, 0.0001, 12345678901.2345, 0, 1.5, -0.0005"},
        {"numeric", "1e-30, 123456789012345678901234567890.5, 'NaN', NULL, -2.5, 0.1, 'Infinity'"},
        {"real", "1.1, 3.4028235e38, NULL, '-Infinity', 0.33333334, 16777217, -0.5"},
        {"float8", "1e308, -0.0, 'Infinity', 'NaN', NULL, 0.1, -1234.5678e-10"},
        {"text", "'', 'ș', NULL, 'Știință', 'articolul 1234567890 abcdefgh, articolul 1234567890 abcdefgh', "
                 "'articolul ț', 'articolul 1234567890 abcdefgh, articolul 1234567890 abcdefgh, ș'"},
        {"varchar(70)", "'a b', NULL, '', 'țară', '0123456789abcdef', '01234567', '01234567ș'"},
        {"char(9)", "'ab', 'ăîâșț', NULL, '', '123456789', 'z', 'q'"},
        {"bytea", "'\\x', '\\x00ff', NULL, '\\xDEADBEEF', 'ț', '\\x41', '\\x7f80'"},
        {"date", "'4713-01-01 BC', '2000-02-29', '1999-12-31', '0001-01-01', NULL, '12345-06-07', '2026-12-13'"},
        {"time", "'00:00', '24:00', '23:59:59.999999', NULL, '12:34:56.5', '13:00:00.1239', '08:30'"},
        {"timestamp", "'0044-03-15 12:00 BC', '1969-12-31 23:59:59.999999', NULL, '2000-01-01', "
                      "'2024-02-29 06:07:08.09', '12345-01-01 00:00', '2026-12-13 15:25'"},
        {"timestamptz", "'2026-03-29 03:30+03', NULL, '2026-10-25 03:30+02', '1999-12-31 23:59:59.9+00', "
                        "'2000-01-01 00:00+02', '2024-02-29 12:00-05', '2026-12-13 15:25+02'"},
        {"uuid", "'00000000-0000-0000-0000-000000000000', NULL, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', "
                 "'ffffffff-ffff-ffff-ffff-ffffffffffff', '12345678-1234-1234-1234-123456789abc', "
                 "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a12', '00000000-0000-0000-0000-000000000001'"},
        {"json", "'{}', '[1, 2]', NULL, '\"ș\"', 'null', '{\"a\": {\"b\": 1.5}}', '3'"},
    };
    QStringList select;
    for (size_t c = 0; c < std::size(columns); ++c)
        select << QStringLiteral("(ARRAY[%1]::%2[])[g % 7 + 1] AS c%3")
                      .arg(QLatin1String(columns[c].Values), QLatin1String(columns[c].Type))
                      .arg(c);
    for (const int rows : {0, 9, 5000, 5012, 10000}) {
        // %1: where a column read only from its text goes.
        const QString statement = QStringLiteral("SELECT ") + select.join(u", ") +
                                  QStringLiteral("%1 FROM generate_series(1, ") + QString::number(rows) +
                                  QStringLiteral(") g ORDER BY g");
        for (const TReadWay way : {rwBinary, rwText, rwOnDemand, rwRefreshed}) {
            SCOPED_TRACE(QStringLiteral("%1 rows, %2").arg(rows).arg(QLatin1String(ReadWayNames[way])).toStdString());
            TDBQuery q;
            q.SetConnection(Conn.get());
            OpenOneWay(q, statement, way);
            ASSERT_EQ(q.RecordCount(), rows);
            const TRecordStore& read = *q.Store();
            // The same rows as QVariants, put into a store as the reader puts
            // a value it has no direct way for.
            TRecordStore general(read.FieldDefs());
            const std::unique_ptr<TDBCursor> cursor =
                Conn->Driver()->Open(statement.arg(way == rwText ? QStringLiteral(", NULL::interval AS text_form")
                                                                 : QString()),
                                     {}, false);
            cursor->Fetch(-1, [&](QVariant* values) {
                const TRecordStore::TSlot slot = general.NewSlot();
                for (int c = 0; c < general.ColumnCount(); ++c) {
                    if (values[c].isNull())
                        general.SetNull(slot, c);
                    else
                        general.SetWord(slot, c, general.EncodeWord(c, values[c]));
                }
                general.AddSlot();
            });
            cursor->Finish();
            ASSERT_EQ(general.SlotCount(), quint32(rows));
            for (int r = 0; r < rows; ++r) {
                const quint32 record = read.Order()[size_t(r)];
                for (int c = 0; c < read.ColumnCount(); ++c) {
                    const std::string where = QStringLiteral("row %1, %2 (%3)")
                                                  .arg(r + 1)
                                                  .arg(read.FieldDefs()[c].Name)
                                                  .arg(QLatin1String(c < int(std::size(columns)) ? columns[c].Type
                                                                                                  : "interval"))
                                                  .toStdString();
                    ASSERT_EQ(read.IsNull(record, c), general.IsNull(quint32(r), c)) << where;
                    if (read.IsNull(record, c))
                        continue;
                    switch (read.Kind(c)) {
                    case vkText:
                        EXPECT_EQ(read.Text(record, c).ToString(), general.Text(quint32(r), c).ToString()) << where;
                        EXPECT_EQ(read.Text(record, c).Ascii, general.Text(quint32(r), c).Ascii) << where;
                        break;
                    case vkBytes: EXPECT_EQ(read.Bytes(record, c), general.Bytes(quint32(r), c)) << where; break;
                    default: EXPECT_EQ(read.Word(record, c), general.Word(quint32(r), c)) << where; break;
                    }
                }
            }
        }
    }
}

namespace {

// The rows of statement as the general decoders read them: each value's
// QVariant put into a store of those fields, as the reader puts a value it
// has no direct way for.
std::unique_ptr<TRecordStore> ReadTheGeneralWay(TDBConnection& conn, const QString& statement, const TFieldDefs& defs)
{
    auto general = std::make_unique<TRecordStore>(defs);
    const std::unique_ptr<TDBCursor> cursor = conn.Driver()->Open(statement, {}, false);
    cursor->Fetch(-1, [&](QVariant* values) {
        const TRecordStore::TSlot slot = general->NewSlot();
        for (int c = 0; c < general->ColumnCount(); ++c) {
            if (values[c].isNull())
                general->SetNull(slot, c);
            else
                general->SetWord(slot, c, general->EncodeWord(c, values[c]));
        }
        general->AddSlot();
    });
    cursor->Finish();
    return general;
}

// Record order[r] of read holds what record r of general holds, column by column.
void ExpectSameValues(const TRecordStore& read, const std::vector<quint32>& order, const TRecordStore& general)
{
    ASSERT_EQ(order.size(), size_t(general.SlotCount()));
    for (quint32 r = 0; r < general.SlotCount(); ++r) {
        for (int c = 0; c < general.ColumnCount(); ++c) {
            const std::string where =
                QStringLiteral("row %1, %2").arg(r + 1).arg(general.FieldDefs()[c].Name).toStdString();
            const quint32 record = order[r];
            ASSERT_EQ(read.IsNull(record, c), general.IsNull(r, c)) << where;
            if (general.IsNull(r, c))
                continue;
            switch (general.Kind(c)) {
            case vkText:
                EXPECT_EQ(read.Text(record, c).ToString(), general.Text(r, c).ToString()) << where;
                EXPECT_EQ(read.Text(record, c).Ascii, general.Text(r, c).Ascii) << where;
                break;
            case vkBytes: EXPECT_EQ(read.Bytes(record, c), general.Bytes(r, c)) << where; break;
            default: EXPECT_EQ(read.Word(record, c), general.Word(r, c)) << where; break;
            }
        }
    }
}

} // namespace

// A cursor's rows read straight into a store whose fields are not the ones a
// query makes of the columns (wider or narrower integers, exact decimals of
// other scales, texts kept as blobs, ...) hold what the general decoders put
// there: each column's word is written at its field's place and in its
// field's width, or the column goes the general way. Each column cycles
// through seven values, a null among them, in binary and in text, in the
// ISO date style and in the German one.
TEST_F(PgRoundTrips, ColumnsReadIntoFieldsOfOtherTypesReadAsTheGeneralDecodersReadThem)
{
    struct TFieldCase {
        const char* Type;
        const char* Values; // seven
        TFieldType Field;
        int Size;
    } cases[] = {
        {"smallint", "-32768, 32767, 0, -1, NULL, 12, 7", ftLargeint, 0},
        {"int", "-2147483648, 2147483647, 0, NULL, -1, 1000000, 7", ftLargeint, 0},
        {"int", "-2147483648, 2147483647, 0, NULL, -1, 1000000, 7", ftSmallint, 0},
        {"bigint", "-9223372036854775808, 9223372036854775807, NULL, 0, -1, 4000000000, 7", ftInteger, 0},
        {"oid", "0, 4294967295, 2147483648, NULL, 1, 2, 3", ftInteger, 0},
        {"oid", "0, 4294967295, 2147483648, NULL, 1, 2, 3", ftLargeint, 0},
        {"int", "-2147483648, 2147483647, 0, NULL, -1, 1000000, 7", ftFloat, 0},
        {"int", "-21474836, 21474836, 0, NULL, -1, 1000000, 7", ftFMTBcd, 2},
        {"bool", "true, false, NULL, true, false, true, false", ftInteger, 0},
        {"numeric(12,2)", "0.29, -0.01, 9999999999.99, 0, NULL, -12.5, 100", ftFMTBcd, 4},
        {"numeric(12,2)", "0.29, -0.01, 9999999999.99, 0, NULL, -12.5, 100", ftBCD, 0},
        {"numeric(12,4)", "0.2951, -0.0149, 99999999.9999, 0, NULL, -12.5, 100", ftFMTBcd, 2},
        {"numeric(12,2)", "0.29, -0.01, 9999999999.99, 0, NULL, -12.5, 100", ftFloat, 0},
        // Numerics without a scale of their own, of few base-10000 digits on
        // either side of the last place an exact decimal reads without its
        // overflow checks: past 18 digits in the field's units they go the
        // general way, and within them read to the last digit.
        {"numeric", "99990000999900000000, 100000000000000, -999999999999.99, 0.0001, 'NaN', NULL, 1230000.5",
         ftFMTBcd, 2},
        {"numeric", "-10000000000000000, 999999990000, 0.0001, 0, -12345678.1234, 'NaN', 99999999999999.9999",
         ftFMTBcd, 4},
        {"float8", "1e10, -0.0, 0.125, 2.5, NULL, 0.1, -1234.5678", ftFMTBcd, 2},
        {"real", "1.1, 3.5, NULL, -0.5, 0.33333334, 16777217, -2", ftFloat, 0},
        {"date", "'4713-01-01 BC', '2000-02-29', '1999-12-31', '0001-01-01', NULL, '12345-06-07', '2026-12-13'",
         ftDateTime, 0},
        {"timestamp", "'1969-12-31 23:59:59.999', NULL, '2000-01-01', '2024-02-29 06:07:08.09', "
                      "'0044-03-15 12:00 BC', '12345-01-01 00:00', '2026-12-13 15:25'",
         ftDate, 0},
        {"time", "'00:00', '23:59:59.999', NULL, '12:34:56.5', '13:00:00.123', '08:30', '24:00'", ftInteger, 0},
        {"text", "'', 'ș', NULL, 'Știință', 'articolul 1234567890 abcdefgh, articolul 1234567890 abcdefgh', "
                 "'articolul ț', 'abcdefgh'",
         ftFixedChar, 3},
        {"text", "'', 'ș', NULL, 'Știință', 'articolul 1234567890', 'articolul ț', 'abcdefgh'", ftMemo, 0},
        {"varchar(70)", "'a b', NULL, '', 'țară', '0123456789abcdef', '01234567', '01234567ș'", ftBlob, 0},
        {"bytea", "'\\x', '\\x00ff', NULL, '\\xDEADBEEF', 'ț', '\\x41', '\\x7f80'", ftWideMemo, 0},
        {"int", "-2147483648, 2147483647, 0, NULL, -1, 1000000, 7", ftWideString, 20},
    };
    for (const bool german : {false, true}) {
        if (german)
            UseRomanianSession();
        for (const TFieldCase& fc : cases) {
            // Beside an int column, so that a word put at the other's place or
            // in another width shows.
            const QString statement =
                QStringLiteral("SELECT (ARRAY[%1]::%2[])[g % 7 + 1] AS v, g AS n%4 FROM generate_series(1, %3) g "
                               "ORDER BY g")
                    .arg(QLatin1String(fc.Values), QLatin1String(fc.Type))
                    .arg(300);
            for (const bool binary : {true, false}) {
                TFieldDefs defs;
                defs.Add(QStringLiteral("V"), fc.Field, fc.Size);
                defs.Add(QStringLiteral("N"), ftInteger);
                if (!binary)
                    defs.Add(QStringLiteral("T"), ftWideMemo);
                SCOPED_TRACE(QStringLiteral("%1 into field type %2 (%3), %4%5")
                                 .arg(QLatin1String(fc.Type))
                                 .arg(int(fc.Field))
                                 .arg(fc.Size)
                                 .arg(QLatin1String(binary ? "binary" : "text"))
                                 .arg(QLatin1String(german ? ", German dates" : ""))
                                 .toStdString());
                const QString sql = statement.arg(binary ? QString() : QStringLiteral(", NULL::interval AS t"));
                std::unique_ptr<TRecordStore> general;
                std::string generalError;
                try {
                    general = ReadTheGeneralWay(*Conn, sql, defs);
                } catch (const std::exception& e) {
                    generalError = e.what();
                }
                TRecordStore read(defs);
                const std::unique_ptr<TDBCursor> cursor = Conn->Driver()->Open(sql, {}, false);
                std::string readError;
                try {
                    // Two reads: the second into a store that holds rows already.
                    cursor->FetchInto(101, read);
                    cursor->FetchInto(-1, read);
                } catch (const std::exception& e) {
                    readError = e.what();
                }
                cursor->Finish();
                // A value the field cannot hold is refused alike.
                ASSERT_EQ(readError, generalError);
                if (general)
                    ExpectSameValues(read, read.Order(), *general);
            }
        }
    }
}

// A query's rows, among them domains, arrays and texts whose lengths differ
// wildly (a few bytes in most rows, a megabyte in the first or the last few,
// which the room taken for the texts ahead of a read must not miss), hold
// what the general decoders put there, however they were read: at once, in
// binary or in text, on demand a row or a few at a time, refreshed.
TEST_F(PgRoundTrips, DomainsArraysAndTextsOfWildlyDifferentLengthsReadAsTheGeneralDecodersReadThem)
{
    Conn->ExecSQL(QStringLiteral("CREATE DOMAIN amount AS numeric(12,2); CREATE DOMAIN code AS varchar(20); "
                                 "CREATE TABLE t (k int, d amount, c code, a int[], s text)"));
    Conn->ExecSQL(QStringLiteral(
        "INSERT INTO t SELECT g, g * 1.25, 'c' || g, ARRAY[g, -g], "
        "CASE WHEN g > 297 OR g < 3 THEN repeat('ab', 500000) || 'ș' || g WHEN g % 5 = 0 THEN NULL "
        "ELSE 'r' || g END FROM generate_series(1, 300) g"));
    for (const char* order : {"k", "k DESC", "length(s) NULLS FIRST, k"}) {
        const QString statement = QStringLiteral("SELECT k, d, c, a, s%1 FROM t ORDER BY ") + QLatin1String(order);
        for (const int rowset : {0, 1, 7}) {
            for (const TReadWay way : {rwBinary, rwText, rwRefreshed}) {
                SCOPED_TRACE(QStringLiteral("order by %1, %2 rows a read, %3")
                                 .arg(QLatin1String(order))
                                 .arg(rowset)
                                 .arg(QLatin1String(ReadWayNames[way]))
                                 .toStdString());
                const QString sql = statement.arg(way == rwText ? QStringLiteral(", NULL::interval AS t") : QString());
                TDBQuery q;
                q.SetConnection(Conn.get());
                q.SetSQL(sql);
                if (rowset > 0) {
                    q.FetchOptions().Mode = fmOnDemand;
                    q.FetchOptions().RowsetSize = rowset;
                }
                q.Open();
                if (rowset > 0) {
                    for (int i = 0; i < 20; ++i)
                        q.FetchNext();
                }
                if (way == rwRefreshed)
                    q.Refresh();
                q.FetchAll();
                ASSERT_EQ(q.RecordCount(), 300);
                const std::unique_ptr<TRecordStore> general = ReadTheGeneralWay(*Conn, sql, q.Store()->FieldDefs());
                ExpectSameValues(*q.Store(), q.Store()->Order(), *general);
            }
        }
    }
}

namespace {

// Reads a column of the given type cycling through values every way (the
// first batch and a later one) and expects the store's word of each to be
// the one the server computes of it with word (an expression of v), and a
// null where it is null; check then looks at each read as a whole.
void ExpectWordsAsTheServerComputes(TDBConnection& conn, const char* type, const char* values, const QString& word,
                                    const std::function<void(TDBQuery&)>& check)
{
    SCOPED_TRACE(type);
    const int count = int(QString::fromLatin1(values).count(u',')) + 1;
    const QString value = QStringLiteral("(ARRAY[%1]::%2[])[g % %3 + 1]")
                              .arg(QLatin1String(values), QLatin1String(type))
                              .arg(count);
    // %1: where a column read only from its text goes.
    const QString statement = QStringLiteral("SELECT v, ") + word + QStringLiteral(" AS w%1 FROM (SELECT g, ") +
                              value + QStringLiteral(" AS v FROM generate_series(1, ") +
                              QString::number(5000 + count) + QStringLiteral(") g) x ORDER BY g");
    for (const TReadWay way : {rwBinary, rwText, rwOnDemand, rwRefreshed}) {
        SCOPED_TRACE(ReadWayNames[way]);
        TDBQuery q;
        q.SetConnection(&conn);
        OpenOneWay(q, statement, way);
        ASSERT_EQ(q.RecordCount(), 5000 + count);
        const TRecordStore& store = *q.Store();
        for (int first = 1; first <= count; ++first) {
            for (const int record : {first, first + 5000}) {
                q.SetRecNo(record);
                const TField* expected = q.FieldByName(QStringLiteral("w"));
                ASSERT_EQ(q.Fields()[0]->IsNull(), expected->IsNull()) << " record " << record;
                if (!expected->IsNull()) {
                    EXPECT_EQ(qint64(store.Word(store.Order()[size_t(record - 1)], 0)), expected->AsLargeInt())
                        << " record " << record;
                }
            }
        }
        check(q);
    }
}

} // namespace

// Exact decimals of every layout the store keeps scaled: the store holds
// the value to its last digit, in units of the field's decimals, as the
// server multiplies it out. The values cross the base-10000 groups the server sends: a
// fraction only (weight below zero), trailing zero groups, one to five
// groups, the 18 digits the store keeps, zero and negatives.
TEST_F(PgRoundTrips, ExactDecimalsOfEveryLayoutReadToTheLastDigit)
{
    struct TLayout {
        const char* Type;
        int Decimals;
        const char* Values;
    } layouts[] = {
        {"numeric(1,0)", 0, "0, 9, -9, 1, NULL"},
        {"numeric(4,4)", 4, "0.0001, -0.0001, 0.9999, 0.001, 0.1, 0"},
        {"numeric(5,1)", 1, "1234.5, -0.1, 1000.0, 10.0, 0"},
        {"numeric(8,0)", 0, "10000, 99990000, -10000000, 12345678, 1"},
        {"numeric(9,8)", 8, "0.00000001, 1.00000001, -9.99999999, 0.0001, 1.0001"},
        {"numeric(12,6)", 6, "0.000001, 123456.000001, -0.00001, 100000.1, 0.0001"},
        {"numeric(16,0)", 0, "9999999999999999, -1000000000000000, 100000000, 10000"},
        {"numeric(17,8)", 8, "123456789.12345678, -0.00000001, 100000000.00000001, 0.0001, -99999999.99999999"},
        {"numeric(18,0)", 0, "999999999999999999, 100000000000000000, -10000000000000000, 1000000000000"},
        {"numeric(18,3)", 3, "123456789012345.678, -0.001, 1000000000000.000, 99999999999999.999, 0.5"},
        {"numeric(18,9)", 9, "123456789.123456789, 0.000000001, -999999999.999999999, 10000.0001, 0"},
        {"numeric(18,16)", 16, "12.3456789012345678, 0.0000000000000001, -99.9999999999999999, 0.0001, 1"},
        {"numeric(18,18)", 18, "0.123456789012345678, 0.000000000000000001, -0.999999999999999999, 0.0001, 0"},
        // A scale past the precision: a fraction that starts after zeros.
        {"numeric(3,5)", 5, "0.00123, -0.00999, 0.00001, 0"},
        // A scale below zero: whole numbers rounded to hundreds.
        {"numeric(5,-2)", 0, "12300, -9999900, 0, 100"},
    };
    for (const TLayout& layout : layouts) {
        ExpectWordsAsTheServerComputes(*Conn, layout.Type, layout.Values,
                                       QStringLiteral("(v * 1e%1)::bigint").arg(layout.Decimals), [&](TDBQuery& q) {
                                           EXPECT_EQ(q.Store()->Kind(0), vkScaled);
                                           EXPECT_EQ(q.Fields()[0]->Size(), layout.Decimals);
                                       });
    }
}

// A declared scale past 18 decimals fits no scaled 64-bit number: the
// column is a float, and its values keep their digits instead of being
// rounded to the 18th decimal.
TEST_F(PgRoundTrips, DecimalsPastEighteenPlacesKeepTheirDigits)
{
    const QString statement = QStringLiteral(
        "SELECT (ARRAY[0.00000000000000000123, -0.00000000000000000999]::numeric(3,20)[])[g % 2 + 1] AS n%1 "
        "FROM generate_series(1, 5002) g ORDER BY g");
    for (const TReadWay way : {rwBinary, rwText, rwOnDemand, rwRefreshed}) {
        SCOPED_TRACE(ReadWayNames[way]);
        TDBQuery q;
        q.SetConnection(Conn.get());
        OpenOneWay(q, statement, way);
        TField* n = q.FieldByName(QStringLiteral("n"));
        EXPECT_EQ(n->DataType(), ftFloat);
        for (const int record : {1, 5001}) {
            q.SetRecNo(record); // g % 2 == 1: the second value
            EXPECT_EQ(n->AsFloat(), -0.00000000000000000999);
            q.SetRecNo(record + 1);
            EXPECT_EQ(n->AsFloat(), 0.00000000000000000123);
        }
    }
}

// Whole numbers, booleans, dates, times and timestamps: the store's word is
// what the server counts (a date's Julian day, a time's or a timestamp's
// milliseconds, cut towards the past, before 2000 and 1970 too), and a null
// is a null in every kind. A timestamp is the wall clock it holds, also in
// the hour the clocks skip in spring and the one they repeat in autumn on
// the Romanian desktop.
TEST_F(PgRoundTrips, NumbersAndClocksReadAsTheServerCountsThem)
{
    const QString julianMs =
        QStringLiteral("(2440588::numeric * 86400000 + floor(extract(epoch from v) * 1000))::bigint");
    struct TLayout {
        const char* Type;
        const char* Values;
        QString Word;
    } layouts[] = {
        {"smallint", "-32768, 32767, 0, -1, NULL", QStringLiteral("v::bigint")},
        {"int", "-2147483648, 2147483647, 0, -1, NULL", QStringLiteral("v::bigint")},
        {"bigint", "-9223372036854775808, 9223372036854775807, 0, -1, NULL", QStringLiteral("v")},
        {"oid", "0, 4294967295, 1, NULL", QStringLiteral("v::bigint")},
        {"bool", "true, false, NULL", QStringLiteral("v::int::bigint")},
        {"date", "'4713-01-01 BC', '1969-12-31', '1970-01-01', '1999-12-31', '2000-01-01', '2026-03-29', NULL",
         QStringLiteral("(v - date '2000-01-01' + 2451545)::bigint")},
        {"time", "'00:00', '00:00:00.000999', '23:59:59.999999', '12:34:56.7895', '03:30', NULL",
         QStringLiteral("floor(extract(epoch from v) * 1000)::bigint")},
        {"timestamp",
         "'0044-03-15 12:00 BC', '1900-01-01 00:00:00.0005', '1969-12-31 23:59:59.9995', '1970-01-01', "
         "'1999-12-31 23:59:59.999999', '2000-01-01 00:00:00.000001', '2026-03-29 03:30', '2026-10-25 03:30', "
         "'294276-12-31 23:59:59', NULL, '2026-12-13 15:25:59.9995', '1999-12-31 23:59:59.999', "
         "'2000-01-01 00:00:00.999999'",
         julianMs},
    };
    for (const TLayout& layout : layouts) {
        ExpectWordsAsTheServerComputes(*Conn, layout.Type, layout.Values, layout.Word, [&](TDBQuery& q) {
            if (QByteArrayView(layout.Type) != "timestamp")
                return;
            // g % 13 == 6 and 7: the seventh and eighth values.
            q.SetRecNo(6);
            EXPECT_EQ(q.Fields()[0]->AsDateTime(), WallClock(QDate(2026, 3, 29), QTime(3, 30)));
            q.SetRecNo(5012);
            EXPECT_EQ(q.Fields()[0]->AsDateTime(), WallClock(QDate(2026, 10, 25), QTime(3, 30)));
        });
    }
}

// Timestamps on either side of a millisecond's edge, microsecond by
// microsecond where the cut towards the past matters: around 2000 (where
// the server's count of microseconds changes sign), 1970, a time long
// before and one long after, and from the first and up to the last the
// server holds. The store's word is the server's count of milliseconds and
// what the general decoder makes of the value, however the rows were read.
TEST_F(PgRoundTrips, TimestampsOnEitherSideOfAMillisecondReadAsTheServerCountsThem)
{
    struct TAround {
        const char* At;
        bool Before; // values before At too (At is not the first the server holds)
        bool After;
    } around[] = {
        {"4714-11-24 00:00:00 BC", false, true}, {"0044-03-15 12:00:00 BC", true, true},
        {"1970-01-01 00:00:00", true, true},     {"2000-01-01 00:00:00", true, true},
        {"2026-12-13 15:25:59", true, true},     {"294276-12-31 23:59:59.999999", true, false},
    };
    QStringList values;
    for (const TAround& a : around) {
        for (const int usec : {0, 1, 499, 500, 501, 999, 1000, 1001, 1999, 86400000}) {
            for (const int sign : {-1, 1}) {
                if ((sign < 0 && (!a.Before || usec == 0)) || (sign > 0 && !a.After && usec > 0))
                    continue;
                values << QStringLiteral("timestamp '%1' + interval '%2 microseconds'")
                              .arg(QLatin1String(a.At))
                              .arg(sign * usec);
            }
        }
    }
    values << QStringLiteral("NULL");
    // Counted from the date and the time of day: the seconds since 1970 the
    // server extracts are rounded near its last timestamp.
    const QString julianMs = QStringLiteral("((v::date - date '2000-01-01' + 2451545)::bigint * 86400000 + "
                                            "floor(extract(epoch from v::time) * 1000))::bigint");
    ExpectWordsAsTheServerComputes(*Conn, "timestamp", values.join(u", ").toLatin1().constData(), julianMs,
                                   [&](TDBQuery& q) {
                                       const std::unique_ptr<TRecordStore> general =
                                           ReadTheGeneralWay(*Conn, q.SQL(), q.Store()->FieldDefs());
                                       ExpectSameValues(*q.Store(), q.Store()->Order(), *general);
                                   });
}

// An infinite timestamp in a later batch is refused as the general decoder
// refuses it in the same form, whichever way the rows come, with the next
// batch already asked for; the session is clean afterwards.
TEST_F(PgRoundTrips, AnInfiniteTimestampInALaterBatchIsRefusedAsTheGeneralDecoderRefusesIt)
{
    for (const char* infinite : {"infinity", "-infinity"}) {
        const QString statement = QStringLiteral("SELECT g, CASE WHEN g = 5003 THEN timestamp '") +
                                  QLatin1String(infinite) +
                                  QStringLiteral("' ELSE timestamp '2000-01-01' END AS v%1 "
                                                 "FROM generate_series(1, 12000) g ORDER BY g");
        for (const TReadWay way : {rwBinary, rwText, rwOnDemand}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(infinite), QLatin1String(ReadWayNames[way]))
                             .toStdString());
            TDBQuery q;
            q.SetConnection(Conn.get());
            std::string error = "none";
            try {
                OpenOneWay(q, statement, way);
            } catch (const EDatabaseError& e) {
                error = e.what();
            }
            // In the same form: read on demand, rows come as text.
            std::string generalError = "none";
            try {
                const std::unique_ptr<TDBCursor> cursor = Conn->Driver()->Open(q.SQL(), {}, way == rwOnDemand);
                cursor->Fetch(-1, [](QVariant*) {});
            } catch (const EDatabaseError& e) {
                generalError = e.what();
            }
            EXPECT_NE(error, "none");
            EXPECT_EQ(error, generalError);
            q.Close();
            EXPECT_FALSE(Conn->InTransaction());
            EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 5")).toInt(), 5);
            EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
        }
    }
}

// A row the reader refuses (an infinite date) as the first, the last or a
// middle row of the rows one fetch reads at once, in binary and in text:
// the rows read before it in that fetch are kept, it and the rows after it
// are not (its half-written record nowhere), the next fetch goes on after
// it, and the table over the records walks, finds, takes an edit and a new
// record as before, the new one without anything of the refused row.
TEST_F(PgRoundTrips, ARowRefusedWithinAFetchKeepsTheRowsBeforeItAndNothingOfItself)
{
    constexpr int kRows = 12;
    constexpr int kFetch = 4; // rows read at once
    const struct {
        const char* What;
        int Refused; // the row's number, from 1
    } cases[] = {
        {"the first row of the first fetch", 1},
        {"the first row of a later fetch", 5},
        {"inside a fetch", 6},
        {"the last row of a fetch", 8},
        {"the last row of the result", 12},
    };
    // %1: the refused row; %2: where a column read only from its text goes.
    const QString statement =
        QStringLiteral("SELECT g AS id, 'n' || g AS name, "
                       "CASE WHEN g = %1 THEN date 'infinity' ELSE date '2024-01-01' + g END AS d%2 "
                       "FROM generate_series(1, %3) g ORDER BY g");
    for (const bool text : {false, true}) {
        const QString textForm = text ? QStringLiteral(", NULL::interval AS text_form") : QString();
        // The table's fields, as a query of the same columns makes them.
        TDBQuery fields;
        fields.SetConnection(Conn.get());
        fields.SetSQL(statement.arg(0).arg(textForm).arg(0));
        fields.Open();
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(c.What), text ? u"text" : u"binary").toStdString());
            TMemTable table;
            const TFieldDefs& defs = fields.Store()->FieldDefs();
            for (int f = 0; f < defs.Count(); ++f)
                table.FieldDefs().Add(defs[f].Name, defs[f].DataType, defs[f].Size).Precision = defs[f].Precision;
            table.CreateDataSet();
            TRecordStore& store = *table.Store();
            const std::unique_ptr<TDBCursor> cursor =
                Conn->Driver()->Open(statement.arg(c.Refused).arg(textForm).arg(kRows), {}, false);
            // Whole fetches before the refused row's.
            const int before = (c.Refused - 1) / kFetch * kFetch;
            while (int(store.SlotCount()) < before)
                ASSERT_TRUE(cursor->FetchInto(kFetch, store));
            EXPECT_THROW(cursor->FetchInto(kFetch, store), EDBEngineError);
            ASSERT_EQ(store.SlotCount(), quint32(c.Refused - 1));
            ASSERT_EQ(store.Order().size(), size_t(c.Refused - 1));
            // The next fetch reads the rows after it.
            EXPECT_FALSE(cursor->FetchInto(-1, store));
            cursor->Finish();

            table.Refresh();
            QList<int> ids;
            for (int id = 1; id <= kRows; ++id) {
                if (id != c.Refused)
                    ids << id;
            }
            const auto expectRows = [&](const char* when) {
                SCOPED_TRACE(when);
                ASSERT_EQ(table.RecordCount(), ids.size());
                int i = 0;
                for (table.First(); !table.Eof(); table.Next(), ++i) {
                    const int id = ids[i];
                    EXPECT_EQ(table.FieldByName(QStringLiteral("id"))->AsInteger(), id);
                    if (id == 100) {
                        EXPECT_EQ(table.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("added"));
                        EXPECT_TRUE(table.FieldByName(QStringLiteral("d"))->IsNull());
                        continue;
                    }
                    EXPECT_EQ(table.FieldByName(QStringLiteral("name"))->AsString(),
                              id == ids[0] ? QStringLiteral("edited") : QStringLiteral("n%1").arg(id));
                    EXPECT_EQ(table.FieldByName(QStringLiteral("d"))->AsDateTime().date(),
                              QDate(2024, 1, 1).addDays(id));
                }
            };
            table.First();
            table.Edit();
            table.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("edited"));
            table.Post();
            table.Append();
            table.FieldByName(QStringLiteral("id"))->SetAsInteger(100);
            table.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("added"));
            table.Post();
            ids << 100;
            expectRows("after an edit and a new record");
            EXPECT_TRUE(table.Locate(QStringLiteral("name"), QStringLiteral("n%1").arg(ids[1]), {}));
            EXPECT_EQ(table.RecNo(), 2);
            EXPECT_TRUE(table.Locate(QStringLiteral("id"), 100, {}));
            EXPECT_EQ(table.RecNo(), ids.size());
            EXPECT_FALSE(table.Locate(QStringLiteral("id"), c.Refused, {}));
        }
        fields.Close();
    }
}

// An error met in later rows is raised by Open, whether the rows wait on
// the server in a held cursor (the first read) or are read in a transaction
// of the statement's own (once it is known to read several batches), and
// the session is clean afterwards.
TEST_F(PgRoundTrips, ErrorsOfLaterRowsReachOpen)
{
    TDBQuery q;
    q.SetConnection(Conn.get());
    q.SetSQL(QStringLiteral("SELECT 10 / (:z - g) AS v FROM generate_series(1, 7000) g"));
    for (const int z : {6000, 0, 6000}) {
        SCOPED_TRACE(z);
        q.ParamByName(QStringLiteral("z")).SetAsInteger(z);
        if (z == 0) {
            q.Open();
            EXPECT_EQ(q.RecordCount(), 7000);
            q.Close();
            continue;
        }
        try {
            q.Open();
            FAIL() << "the division by zero was lost";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.SQLState(), QStringLiteral("22012"));
        }
        EXPECT_FALSE(q.Active());
        EXPECT_FALSE(Conn->InTransaction());
        EXPECT_FALSE(Conn->Driver()->TransactionFailed());
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 5")).toInt(), 5);
        EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
    }
}

// A read whose statement wrote (through a function it called): its commit
// is done when Open returns, so another session sees what it wrote (and a
// session closed next loses nothing); a commit the server refuses undoes it
// and is told by Open, whether the statement is held (seen to fit one
// batch) or reads in a transaction of its own (never read, or seen to read
// several batches), and whichever batch wrote; the session is clean after.
TEST_F(PgRoundTrips, AReadThatWroteIsCommittedOrRefusedByOpen)
{
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE parent (k int PRIMARY KEY); "
        "CREATE TABLE child (k int REFERENCES parent DEFERRABLE INITIALLY DEFERRED); "
        "CREATE FUNCTION orphan(n int) RETURNS int LANGUAGE sql AS $$ INSERT INTO child VALUES (n) RETURNING n $$"));
    const auto other = OtherSession();
    TDBQuery q;
    q.SetConnection(Conn.get());
    struct Case {
        const char* Name;
        int Rows;
        bool Seen;
        int WritesFrom; // the first row that writes
    } cases[] = {{"never read, one row", 1, false, 1},
                 {"seen to fit one batch", 1, true, 1},
                 {"never read, several batches", 5001, false, 1},
                 {"seen to read several batches", 5001, true, 1},
                 {"never read, written by its last batch only", 5001, false, 5001}};
    int written = 0;
    for (const bool refused : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (refused ? ", refused" : ", accepted"));
            const QString sql = QStringLiteral("SELECT CASE WHEN g >= %3 THEN orphan(g) ELSE g END "
                                               "FROM generate_series(1, %1) g /* %2 */")
                                    .arg(c.Rows)
                                    .arg(++written)
                                    .arg(c.WritesFrom);
            q.SetSQL(sql);
            if (c.Seen || !refused)
                Conn->ExecSQL(QStringLiteral("INSERT INTO parent SELECT generate_series(1, %1)").arg(c.Rows));
            if (c.Seen) {
                q.Open();
                q.Close();
                Conn->ExecSQL(QStringLiteral("DELETE FROM child"));
                if (refused)
                    Conn->ExecSQL(QStringLiteral("DELETE FROM parent"));
            }
            const int writes = c.Rows - c.WritesFrom + 1;
            if (refused) {
                try {
                    q.Open();
                    ADD_FAILURE() << "the refused commit was not told";
                } catch (const EDBEngineError& e) {
                    EXPECT_EQ(e.SQLState(), QStringLiteral("23503"));
                }
                EXPECT_FALSE(q.Active());
            } else {
                q.Open();
                EXPECT_EQ(q.RecordCount(), c.Rows);
                EXPECT_EQ(other->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1.child").arg(Schema)).toInt(),
                          writes);
            }
            q.Close();
            EXPECT_EQ(Count(QStringLiteral("child")), refused ? 0 : writes);
            EXPECT_FALSE(Conn->InTransaction());
            EXPECT_FALSE(Conn->Driver()->TransactionFailed());
            EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
            Conn->ExecSQL(QStringLiteral("DELETE FROM child; DELETE FROM parent"));
        }
    }
}

// A statement that writes through a function, read whole (Open) or left
// after its first row (a scalar read, which drops the rest): what it does is
// what it does sent on its own, all of it, committed for another session to
// see; or, when a later row fails, none of it, and the failure is told by
// the read (Open, or the scalar read); the session is clean after. Never
// read, and seen to read several batches.
TEST_F(PgRoundTrips, AReadOfAWritingStatementDoesAllOrNothingOfIt)
{
    // The row that divides by zero is a value in a table, so that the same
    // text can be read once without failing.
    Conn->ExecSQL(QStringLiteral("CREATE TABLE note (k int); CREATE TABLE fails (at int); "
                                 "INSERT INTO fails VALUES (0); "
                                 "CREATE FUNCTION noted(n int) RETURNS int LANGUAGE sql AS "
                                 "$$ INSERT INTO note VALUES (n) RETURNING n $$"));
    const auto other = OtherSession();
    TDBQuery q;
    q.SetConnection(Conn.get());
    struct Case {
        const char* Name;
        bool Seen;
        bool Whole;  // read through Open, else one value and the rest left
        int FailsAt; // the row that divides by zero, 0: none
    } cases[] = {{"never read, left after one row", false, false, 0},
                 {"seen, left after one row", true, false, 0},
                 {"never read, left, a row of the third batch fails", false, false, 11000},
                 {"seen, left, a row of the third batch fails", true, false, 11000},
                 {"never read, read whole, a row of the second batch fails", false, true, 7000},
                 {"seen, read whole, a row of the second batch fails", true, true, 7000},
                 {"never read, read whole", false, true, 0}};
    constexpr int Rows = 12000;
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        q.SetSQL(QStringLiteral("SELECT noted(g) / CASE WHEN g = (SELECT at FROM fails) THEN 0 ELSE 1 END "
                                "FROM generate_series(1, %1) g /* %2 */")
                     .arg(Rows)
                     .arg(++made));
        if (c.Seen) {
            q.Open();
            q.Close();
            Conn->ExecSQL(QStringLiteral("DELETE FROM note"));
        }
        Conn->ExecSQL(QStringLiteral("UPDATE fails SET at = %1").arg(c.FailsAt));
        const auto read = [&] {
            if (c.Whole) {
                q.Open();
                EXPECT_EQ(q.RecordCount(), Rows);
                q.Close();
            } else {
                EXPECT_EQ(Conn->ExecSQLScalar(q.SQL()).toInt(), 1);
            }
        };
        if (c.FailsAt) {
            try {
                read();
                ADD_FAILURE() << "the failure of a later row was not told";
            } catch (const EDBEngineError& e) {
                EXPECT_EQ(e.SQLState(), QStringLiteral("22012"));
            }
            EXPECT_FALSE(q.Active());
        } else {
            read();
        }
        const int expected = c.FailsAt ? 0 : Rows;
        EXPECT_EQ(other->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1.note").arg(Schema)).toInt(), expected);
        EXPECT_EQ(Count(QStringLiteral("note")), expected);
        EXPECT_FALSE(Conn->InTransaction());
        EXPECT_FALSE(Conn->Driver()->TransactionFailed());
        EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
        Conn->ExecSQL(QStringLiteral("DELETE FROM note; UPDATE fails SET at = 0"));
    }
}

// After each batch of a read in a transaction of its own the driver asks
// whether its statement wrote, in words every server the ERP runs on
// answers. A server before PostgreSQL 13 has no
// pg_current_xact_id_if_assigned: here that name is taken by a function of
// the test's schema, first on the search path, which fails as a missing
// function does; a function of the test's named like the older one is there
// too and fails if called. Reads never read and seen to read several
// batches all read their rows, and one whose statement wrote is committed
// when Open returns (another session sees it).
TEST_F(PgRoundTrips, AReadAsksWhetherItWroteInWordsEveryServerAnswers)
{
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE note (k int); "
        "CREATE FUNCTION noted(n int) RETURNS int LANGUAGE sql AS $$ INSERT INTO note VALUES (n) RETURNING n $$; "
        "CREATE FUNCTION pg_current_xact_id_if_assigned() RETURNS xid8 LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'function pg_current_xact_id_if_assigned() does not exist' USING ERRCODE = '42883'; "
        "END $$; "
        "CREATE FUNCTION txid_current_if_assigned() RETURNS bigint LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'a function of the schema, not the server''s'; END $$"));
    Conn->ExecSQL(QStringLiteral("SET search_path TO %1, pg_catalog, public").arg(Schema));
    const auto other = OtherSession();
    TDBQuery q;
    q.SetConnection(Conn.get());
    struct Case {
        const char* Name;
        int Rows;
        bool Seen;
        bool Writes;
    } cases[] = {{"never read, one batch", 10, false, false},
                 {"never read, several batches", 12000, false, false},
                 {"seen to read several batches", 12000, true, false},
                 {"never read, one batch, wrote", 10, false, true},
                 {"seen to read several batches, wrote", 12000, true, true}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        q.SetSQL(QStringLiteral("SELECT %1 FROM generate_series(1, %2) g /* %3 */")
                     .arg(c.Writes ? QStringLiteral("noted(g)") : QStringLiteral("g"))
                     .arg(c.Rows)
                     .arg(++made));
        if (c.Seen) {
            q.Open();
            q.Close();
            Conn->ExecSQL(QStringLiteral("DELETE FROM note"));
        }
        q.Open();
        EXPECT_EQ(q.RecordCount(), c.Rows);
        EXPECT_EQ(other->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1.note").arg(Schema)).toInt(),
                  c.Writes ? c.Rows : 0);
        q.Close();
        EXPECT_FALSE(Conn->InTransaction());
        EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
        Conn->ExecSQL(QStringLiteral("DELETE FROM note"));
    }
}

// A read in a transaction of its own whose statement wrote nothing leaves
// its commit for the next exchange to read. Whatever that next piece of
// work is, it runs after that commit, never inside the read's transaction:
// what it writes is committed for another session to see, a caller's
// rollback undoes only the caller's work, and the session is idle after.
// A never-read statement of one batch and of several.
TEST_F(PgRoundTrips, TheWorkAfterAReadRunsOutsideTheReadsTransaction)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE note (k int)"));
    const int pid = Conn->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    const auto other = OtherSession();
    const QString insert = QStringLiteral("INSERT INTO note VALUES (1)");
    struct Case {
        const char* Name;
        std::function<void()> Work;
        int Committed; // rows of note another session sees after the work
    } cases[] = {
        {"a write the caller's transaction undoes",
         [&] {
             Conn->StartTransaction();
             Conn->ExecSQL(insert);
             Conn->Rollback();
         },
         0},
        {"a write on its own", [&] { Conn->ExecSQL(insert); }, 1},
        {"a script", [&] { Conn->ExecSQL(insert + QStringLiteral("; ") + insert); }, 2},
        {"a read in the caller's transaction, which then writes and commits",
         [&] {
             Conn->StartTransaction();
             EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM note /* in a transaction */")).toInt(), 0);
             Conn->ExecSQL(insert);
             Conn->Commit();
         },
         1},
        {"a setting set and shown",
         [&] {
             Conn->ExecSQL(QStringLiteral("SET application_name TO 'zq_after_read'"));
             EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SHOW application_name")).toString(),
                       QStringLiteral("zq_after_read"));
         },
         0},
        {"a temporary table filled and read",
         [&] {
             Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE scratch (k int)"));
             Conn->ExecSQL(QStringLiteral("INSERT INTO scratch VALUES (1), (2)"));
             EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT sum(k) FROM scratch")).toInt(), 3);
             Conn->ExecSQL(QStringLiteral("DROP TABLE scratch"));
         },
         0},
        {"a failed write, then a write",
         [&] {
             EXPECT_THROW(Conn->ExecSQL(QStringLiteral("INSERT INTO note VALUES (1 / 0)")), EDBEngineError);
             Conn->ExecSQL(insert);
         },
         1},
        {"a read on demand with a write between its rowsets",
         [&] {
             TDBQuery rows;
             rows.SetConnection(Conn.get());
             rows.SetSQL(QStringLiteral("SELECT g FROM generate_series(1, 95) g"));
             rows.FetchOptions().Mode = fmOnDemand;
             rows.FetchOptions().RowsetSize = 40;
             rows.Open();
             Conn->ExecSQL(insert);
             rows.FetchAll();
             EXPECT_EQ(rows.RecordCount(), 95);
         },
         1},
    };
    TDBQuery q;
    q.SetConnection(Conn.get());
    int made = 0;
    for (const int rows : {10, 12000}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", after a read of " + std::to_string(rows) + " rows");
            q.SetSQL(QStringLiteral("SELECT g FROM generate_series(1, %1) g /* %2 */").arg(rows).arg(++made));
            q.Open();
            EXPECT_EQ(q.RecordCount(), rows);
            q.Close();
            c.Work();
            EXPECT_FALSE(Conn->InTransaction());
            EXPECT_EQ(other->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1.note").arg(Schema)).toInt(),
                      c.Committed);
            EXPECT_EQ(other->ExecSQLScalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid))
                          .toString(),
                      QStringLiteral("idle"));
            Conn->ExecSQL(QStringLiteral("DELETE FROM note"));
        }
    }
}

// Every type the data layer reads, in one statement read for the first time
// in the process (its first batch asked for in binary) and again (the
// driver then knows its columns): both reads give the same values, outside
// a transaction and in one, and the statement runs once each time. Where a
// column is of a type read only from its text, the first read's rows come
// again as text from what the server sent; where the server cannot send a
// type in binary, the read is undone (in a transaction, only the read) and
// made again as text.
TEST_F(PgRoundTrips, AFirstReadReadsAsALaterReadOfTheSameStatement)
{
    UseRomanianSession();
    Conn->ExecSQL(QStringLiteral("CREATE TYPE mood AS ENUM ('trist', 'vesel'); CREATE TYPE pair AS (a int, b text); "
                                 "CREATE TABLE calls (n int); CREATE TABLE kept (n int); "
                                 "CREATE FUNCTION noted(g int, OUT a int, OUT b text) LANGUAGE sql "
                                 "AS $$ INSERT INTO calls VALUES (g) RETURNING g, 'x,y ' || g $$"));
    const QString read = QStringLiteral(
        "SELECT g % 7 = 1 AS bo, decode('00ff' || lpad(to_hex(g % 7), 2, '0'), 'hex') AS by, "
        "chr(65 + g % 7)::\"char\" AS ch, ('n' || g % 7)::name AS nm, (g % 7)::bigint * 4000000000 AS i8, "
        "(g % 7)::smallint AS i2, g % 7 AS i4, 'Știință ' || g % 7 AS tx, (g % 7)::oid AS oi, "
        "json_build_object('k', g % 7, 'ț', 'ă') AS js, (g % 7)::real / 3 AS f4, (g % 7) / 7.0::float8 AS f8, "
        "('ab' || g % 7)::char(5) AS bp, ('vă' || g % 7)::varchar(9) AS vc, date '2024-02-29' + g % 7 AS d, "
        "time '23:59:59.123456' - (g % 7) * interval '1 hour' AS tm, "
        "timestamp '1999-12-31 23:59:59.999' + (g % 7) * interval '1 day' AS ts, "
        "timestamptz '2026-07-01 08:30+02' + (g % 7) * interval '1 minute' AS tz, (g % 7)::numeric(12,3) / 7 AS nu, "
        "(g % 7)::numeric / 3 AS nf, md5((g % 7)::text)::uuid AS uu, jsonb_build_object('v', g % 7) AS jb, "
        "CASE WHEN g % 7 = 0 THEN NULL ELSE g % 7 END AS nl, "
        "(g % 7) * interval '1 day 2 hours' AS iv, ((g % 7) * 1.25)::money AS mo, time with time zone '10:00+03' AS tt, "
        "ARRAY[g % 7, NULL, 3] AS ar, ARRAY['a b', 'ț'] AS at, "
        "(ARRAY['trist', 'vesel']::mood[])[g % 2 + 1] AS en, ROW(g % 7, 'a,b')::pair AS cp, "
        "ROW(g % 7, NULL, ROW('(x)', 2.5)) AS rw, noted(g) AS nt, xmlelement(name p, g % 7) AS xm, "
        "('10.0.0.' || g % 7)::inet AS ip%1 FROM generate_series(1, 5003) g ORDER BY g");
    // Without and with a column the server cannot send in binary.
    const QString columns[] = {QString(), QStringLiteral(", makeaclitem(current_user::regrole, current_user::regrole, "
                                                         "'SELECT', g % 2 = 0) AS ac")};
    int written = 0;
    for (const bool inTransaction : {false, true}) {
        for (const QString& more : columns) {
            SCOPED_TRACE(std::string(inTransaction ? "in a transaction" : "outside one") +
                         (more.isEmpty() ? "" : ", with a type without a binary form"));
            const QString statement = read.arg(more) + QStringLiteral(" /* %1 */").arg(++written);
            if (inTransaction) {
                Conn->StartTransaction();
                Conn->ExecSQL(QStringLiteral("INSERT INTO kept VALUES (1)"));
            }
            const qint64 calls = Count(QStringLiteral("calls"));
            TDBQuery first, later;
            first.SetConnection(Conn.get());
            later.SetConnection(Conn.get());
            first.SetSQL(statement);
            later.SetSQL(statement);
            first.Open();
            EXPECT_EQ(Count(QStringLiteral("calls")), calls + 5003);
            later.Open();
            EXPECT_EQ(Count(QStringLiteral("calls")), calls + 2 * 5003);
            ASSERT_EQ(first.RecordCount(), 5003);
            ASSERT_EQ(later.RecordCount(), 5003);
            for (const int record : {1, 2, 3, 4, 5, 6, 7, 5001, 5002, 5003})
                ExpectRecordAlike(first, record, later, record);
            // The texts the server writes, each kind of value once.
            first.SetRecNo(3); // g = 3
            const auto text = [&](const char* name) { return first.FieldByName(QLatin1String(name))->AsString(); };
            EXPECT_EQ(text("iv"), QStringLiteral("3 days 06:00:00"));
            EXPECT_EQ(text("en"), QStringLiteral("vesel"));
            EXPECT_EQ(text("cp"), QStringLiteral("(3,\"a,b\")"));
            EXPECT_EQ(text("rw"), QStringLiteral("(3,,\"(\"\"(x)\"\",2.5)\")"));
            EXPECT_EQ(text("nt"), QStringLiteral("(3,\"x,y 3\")"));
            EXPECT_EQ(text("ar"), QStringLiteral("{3,NULL,3}"));
            EXPECT_EQ(text("at"), QString::fromUtf8("{\"a b\",ț}"));
            EXPECT_EQ(text("xm"), QStringLiteral("<p>3</p>"));
            EXPECT_EQ(text("ip"), QStringLiteral("10.0.0.3"));
            EXPECT_EQ(text("tt"), QStringLiteral("10:00:00+03"));
            EXPECT_EQ(first.FieldByName(QStringLiteral("ts"))->AsDateTime(),
                      WallClock(QDate(2000, 1, 3), QTime(23, 59, 59, 999)));
            EXPECT_EQ(first.FieldByName(QStringLiteral("tx"))->AsString(), QString::fromUtf8("Știință 3"));
            EXPECT_EQ(first.FieldByName(QStringLiteral("by"))->AsBytes(), QByteArray::fromHex("00ff03"));
            if (inTransaction) {
                // The transaction holds on, with what it did before the reads.
                EXPECT_TRUE(Conn->InTransaction());
                EXPECT_FALSE(Conn->Driver()->TransactionFailed());
                EXPECT_EQ(Count(QStringLiteral("kept")), 1);
                Conn->Rollback();
                EXPECT_EQ(Count(QStringLiteral("kept")), 0);
            }
        }
    }

    // A first read of such a statement takes one more trip; the next ones, one.
    for (const QString& more : columns) {
        TDBQuery q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral("SELECT g * interval '1 day' AS iv%1 FROM generate_series(1, 3) g").arg(more));
        EXPECT_EQ(RoundTrips([&] { q.Open(); }), 2);
        q.Close();
        EXPECT_EQ(RoundTrips([&] { q.Open(); }), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("iv"))->AsString(), QStringLiteral("1 day"));
    }
    EXPECT_NO_THROW(Conn->ExecSQL(NoCursorLeft));
}

// Texts of every length up to twenty bytes, ASCII or with one two-byte
// character at every place (in the first eight bytes, between, in the last
// eight), in tables of seven to nine columns with nulls among them and the
// same bytes as a blob: every way a read takes reads each text as the
// server holds it, and a null only where there is one.
TEST_F(PgRoundTrips, TextsOfEveryLengthAndEveryPlaceOfAWideCharacterReadWhole)
{
    std::vector<QByteArray> texts;
    const QByteArray ascii("abcdefghij0123456789");
    for (int length = 0; length <= ascii.size(); ++length) {
        texts.push_back(ascii.left(length));
        for (int at = 0; at + 2 <= length; ++at)
            texts.push_back(ascii.left(at) + "\xC8\x99" + ascii.mid(at + 2, length - at - 2));
    }
    QStringList literals;
    for (const QByteArray& text : texts)
        literals << QStringLiteral("'%1'").arg(QString::fromUtf8(text));
    const int n = int(texts.size());
    for (const int columns : {7, 8, 9}) {
        // Column 0 the text, the last its bytes, the others the text or a null.
        QStringList select{QStringLiteral("(ARRAY[%1])[g % %2 + 1] AS t").arg(literals.join(u", ")).arg(n)};
        for (int c = 1; c < columns - 1; ++c)
            select << QStringLiteral("CASE WHEN (g + %1) % 3 = 0 THEN NULL ELSE (ARRAY[%2])[g % %3 + 1] END AS c%1")
                          .arg(c)
                          .arg(literals.join(u", "))
                          .arg(n);
        select << QStringLiteral("convert_to((ARRAY[%1])[g % %2 + 1], 'UTF8') AS y").arg(literals.join(u", ")).arg(n);
        const QString statement = QStringLiteral("SELECT %1%2 FROM generate_series(1, %3) g ORDER BY g")
                                      .arg(select.join(u", "), u"%1", QString::number(5000 + n));
        for (const TReadWay way : {rwBinary, rwText, rwOnDemand, rwRefreshed}) {
            SCOPED_TRACE(std::to_string(columns) + " columns, " + ReadWayNames[way]);
            TDBQuery q;
            q.SetConnection(Conn.get());
            OpenOneWay(q, statement, way);
            ASSERT_EQ(q.RecordCount(), 5000 + n);
            for (int g = 1; g <= 5000 + n; g += g == n ? 5000 - n + 1 : 1) {
                q.SetRecNo(g);
                const QByteArray& text = texts[size_t(g % n)];
                EXPECT_EQ(q.FieldByName(QStringLiteral("t"))->AsString(), QString::fromUtf8(text)) << g;
                EXPECT_EQ(q.FieldByName(QStringLiteral("y"))->AsBytes(), text) << g;
                for (int c = 1; c < columns - 1; ++c) {
                    TField* f = q.FieldByName(QStringLiteral("c%1").arg(c));
                    EXPECT_EQ(f->IsNull(), (g + c) % 3 == 0) << g << " c" << c;
                    if (!f->IsNull()) {
                        EXPECT_EQ(f->AsString(), QString::fromUtf8(text)) << g << " c" << c;
                    }
                }
            }
        }
    }
}
