// How many times the driver waits for the server: against a distant server
// every round trip costs the network's delay, so a small read must take one.
#include "DbTestSupport.h"
#include "platform/db/DbClientLibrary.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgDriver.h"
#include "platform/dataset/Field.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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

    // The round trips of a piece of work on the session: the runs of
    // messages this side sends before it reads the server's answers, as
    // libpq's protocol trace records them in order.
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
            if (sent && !sending)
                ++trips;
            if (sent || line.startsWith("B\t"))
                sending = sent;
        }
        std::free(text);
        return trips;
    }
};

// Expects records 5001 .. 5000 + rows (read in binary) to hold what records
// 1 .. rows (read as text, the first batch) hold, field by field.
void ExpectBinaryRowsAsText(TDBQuery& q, int rows)
{
    for (int i = 1; i <= rows; ++i) {
        q.SetRecNo(i);
        QVariantList text;
        for (TField* f : q.Fields())
            text.append(f->Value());
        q.SetRecNo(5000 + i);
        for (int c = 0; c < q.Fields().Count(); ++c) {
            const QVariant binary = q.Fields()[c]->Value();
            // NaN equals nothing, itself included.
            const bool bothNaN = binary.typeId() == QMetaType::Double && std::isnan(binary.toDouble()) &&
                                 std::isnan(text[c].toDouble());
            EXPECT_TRUE(bothNaN || binary == text[c])
                << qPrintable(q.Fields()[c]->FieldName()) << " row " << i << ": text "
                << qPrintable(text[c].toString()) << ", binary " << qPrintable(binary.toString());
        }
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

    // A statement seen to read several batches reads in a transaction of its
    // own next time (the server works on its rows while they are fetched),
    // ended by one more trip; once it fits one batch again, it is held again.
    q.SetSQL(QStringLiteral("SELECT k, s FROM t WHERE k <= :n"));
    struct Again {
        int Below;
        int Trips;
    } again[] = {{12000, 3}, {12000, 4}, {10, 2}, {10, 1}};
    for (const Again& a : again) {
        SCOPED_TRACE(a.Below);
        q.ParamByName(QStringLiteral("n")).SetAsInteger(a.Below);
        EXPECT_EQ(RoundTrips([&] { q.Open(); }), a.Trips);
        EXPECT_EQ(q.RecordCount(), a.Below);
        EXPECT_FALSE(Conn->InTransaction());
        q.Close();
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

// The first batch comes as text (the column types are unknown when it is
// asked for), later ones in binary: both read every type the same.
TEST_F(PgRoundTrips, BatchesInTextAndInBinaryReadTheSameValues)
{
    const char* sessions[] = {"SET datestyle TO ISO", "SET lc_numeric = 'ro_RO.UTF-8'; SET datestyle TO GERMAN"};
    for (const char* session : sessions) {
        SCOPED_TRACE(session);
        Conn->ExecSQL(QString::fromLatin1(session));
        TDBQuery q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral(
            "SELECT g % 5 AS k, (g % 5)::smallint AS s, (g % 5)::bigint * 4000000000 AS b, (g % 5)::numeric(12,3) / 7 AS n, "
            "(g % 5) / 7.0 AS f, (g % 5)::real / 3 AS r, g % 5 = 1 AS o, date '2024-02-29' + g % 5 AS d, "
            "time '23:59:59.123' - (g % 5) * interval '1 hour' AS tm, "
            "timestamp '1999-12-31 23:59:59.999' + (g % 5) * interval '1 day' AS ts, "
            "timestamptz '2026-07-01 08:30+02' + (g % 5) * interval '1 minute' AS tz, "
            "'Știință ' || (g % 5) AS v, ('ab' || (g % 5))::char(5) AS c, decode('00ff0' || (g % 5), 'hex') AS y, "
            "CASE WHEN g % 5 = 0 THEN NULL ELSE g % 5 END AS z, "
            "CASE WHEN g % 2 = 0 THEN '' END AS e, CASE WHEN g % 2 = 0 THEN ''::bytea END AS eb "
            "FROM generate_series(1, 5005) g ORDER BY g"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 5005);
        // Rows 1 to 5 came in the text batch, rows 5001 to 5005 in binary.
        ExpectBinaryRowsAsText(q, 5);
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
// column cycles through eight values (a null among them), so rows 1 to 8
// come in the text batch and rows 5001 to 5008 repeat them in binary.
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
        {"t", "text", "'', 'ș', 'Știință', 'a b', '0', ' ', NULL, 'x'"},
    };
    QStringList select;
    for (const TColumnCase& c : columns)
        select << QStringLiteral("(ARRAY[%1]::%2[])[g % 8 + 1] AS %3")
                      .arg(QLatin1String(c.Values), QLatin1String(c.Type), QLatin1String(c.Name));
    const char* sessions[] = {"SET datestyle TO ISO", "SET datestyle TO GERMAN", "SET datestyle TO SQL, DMY"};
    for (const char* session : sessions) {
        SCOPED_TRACE(session);
        Conn->ExecSQL(QString::fromLatin1(session));
        TDBQuery q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral("SELECT %1 FROM generate_series(1, 5008) g ORDER BY g").arg(select.join(u", ")));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 5008);
        ExpectBinaryRowsAsText(q, 8);
        // What both forms read, where a shortcut could round: the real as
        // the server writes it, 24:00 as the day's last millisecond,
        // microseconds cut off, the year 1 BC, the whole 18 digits.
        for (const int record : {1, 5001}) {
            q.SetRecNo(record + 1); // g % 8 == 2: the third value
            EXPECT_EQ(q.FieldByName(QStringLiteral("tm"))->Value().toTime(), QTime(23, 59, 59, 999));
            EXPECT_EQ(q.FieldByName(QStringLiteral("ts"))->AsDateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
            q.SetRecNo(record); // the second value
            EXPECT_EQ(q.FieldByName(QStringLiteral("tm"))->Value().toTime(), QTime(23, 59, 59, 999));
            EXPECT_EQ(q.FieldByName(QStringLiteral("ts"))->AsDateTime(),
                      QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999)));
            EXPECT_EQ(q.FieldByName(QStringLiteral("whole"))->AsLargeInt(), -999999999999999999LL);
            q.SetRecNo(record + 7); // the first value
            EXPECT_EQ(q.FieldByName(QStringLiteral("real"))->AsFloat(), 1.1);
            EXPECT_EQ(q.FieldByName(QStringLiteral("d"))->Value().toDate(), QDate(-4713, 1, 1));
            EXPECT_EQ(q.FieldByName(QStringLiteral("whole"))->AsLargeInt(), 999999999999999999LL);
            EXPECT_EQ(q.FieldByName(QStringLiteral("y"))->Value().toByteArray(), QByteArray());
            EXPECT_FALSE(q.FieldByName(QStringLiteral("y"))->IsNull());
        }
        Conn->ExecSQL(QStringLiteral("RESET datestyle"));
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
