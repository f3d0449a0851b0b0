#include "DataSetTestSupport.h"
#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgTypes.h"
#include "support/ProgramFormats.h"
#include "support/TimeZoneScope.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Values.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <string_view>

namespace {

class DbQuery : public PgTest {
protected:
    std::unique_ptr<TDBQuery> Query(const QString& sql)
    {
        auto q = std::make_unique<TDBQuery>();
        q->SetConnection(Conn.get());
        q->SetSQL(sql);
        return q;
    }
    std::unique_ptr<TDBQuery> TypeCasesTable(QStringList& names);
};

// One column of every kind the ERP uses, with a value that tests its edges.
struct TypeCase {
    const char* Column;
    const char* SqlType;
    TFieldType FieldType;
    TFieldType ParamType;
    QVariant Value;
};

QList<TypeCase> TypeCases()
{
    return {
        {"c_small", "smallint", ftSmallint, ftSmallint, QVariant(-32768)},
        {"c_int", "integer", ftInteger, ftInteger, QVariant(2147483647)},
        {"c_big", "bigint", ftLargeint, ftLargeint, QVariant(qlonglong(9007199254740993LL))},
        {"c_num", "numeric(16,4)", ftFMTBcd, ftFMTBcd, QVariant(-12345678.1234)},
        {"c_code", "numeric(18,0)", ftFMTBcd, ftBCD, QVariant(qlonglong(123456789012345678LL))},
        {"c_free", "numeric", ftFloat, ftFMTBcd, QVariant(0.1)},
        {"c_float", "double precision", ftFloat, ftFloat, QVariant(1234.5678e-10)},
        {"c_real", "real", ftFloat, ftFloat, QVariant(0.5)},
        {"c_bool", "boolean", ftBoolean, ftBoolean, QVariant(true)},
        {"c_date", "date", ftDate, ftDate, QVariant(QDate(2024, 2, 29))},
        {"c_old", "date", ftDate, ftDate, QVariant(QDate(1899, 12, 30))},
        {"c_far", "date", ftDate, ftDate, QVariant(QDate(10974, 3, 1))},
        {"c_bc", "date", ftDate, ftDate, QVariant(QDate(-44, 3, 15))},
        {"c_ts_bc", "timestamp", ftDateTime, ftDateTime, QVariant(QDateTime(QDate(-1, 12, 31), QTime(23, 59)))},
        {"c_time", "time", ftTime, ftTime, QVariant(QTime(23, 59, 59, 123))},
        {"c_ts", "timestamp", ftDateTime, ftDateTime, QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)))},
        {"c_tstz", "timestamptz", ftDateTime, ftDateTime, QVariant(QDateTime(QDate(2026, 7, 1), QTime(8, 30)))},
        {"c_vc", "varchar(20)", ftWideString, ftWideString, QVariant(QStringLiteral("Știință ăîâșț"))},
        {"c_char", "char(5)", ftFixedChar, ftWideString, QVariant(QStringLiteral("ab   "))},
        {"c_text", "text", ftWideMemo, ftWideMemo, QVariant(QStringLiteral("O'Neil \\ ::x :y $$ \"q\"\nline 2"))},
        {"c_bytes", "bytea", ftBlob, ftBlob, QVariant(QByteArray("\0\1\2\xff'\\", 6))},
    };
}

void ExpectSameValue(const QVariant& got, const QVariant& want, const char* column)
{
    if (want.typeId() == QMetaType::Double)
        EXPECT_NEAR(got.toDouble(), want.toDouble(), std::abs(want.toDouble()) * 1e-6) << column;
    else if (want.typeId() == QMetaType::LongLong)
        EXPECT_EQ(got.toLongLong(), want.toLongLong()) << column;
    else if (want.typeId() == QMetaType::QDateTime)
        EXPECT_EQ(AsWallClock(got.toDateTime()).toString(Qt::ISODateWithMs),
                  AsWallClock(want.toDateTime()).toString(Qt::ISODateWithMs))
            << column;
    else
        EXPECT_EQ(got, want) << column << " got " << qPrintable(got.toString());
}

// Table t: an id and a column of every type case. Answers the names of
// those columns and an insert of (:id, every case's value), ready to run.
std::unique_ptr<TDBQuery> DbQuery::TypeCasesTable(QStringList& names)
{
    QStringList columns, marks;
    for (const TypeCase& c : TypeCases()) {
        columns.append(QStringLiteral("%1 %2").arg(QLatin1String(c.Column), QLatin1String(c.SqlType)));
        names.append(QLatin1String(c.Column));
        marks.append(QLatin1Char(':') + QLatin1String(c.Column));
    }
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (id int, %1)").arg(columns.join(QLatin1String(", "))));
    auto insert = Query(QStringLiteral("INSERT INTO t VALUES (:id, %1)").arg(marks.join(QLatin1String(", "))));
    for (const TypeCase& c : TypeCases()) {
        TDBParam& p = insert->ParamByName(QLatin1String(c.Column));
        p.SetDataType(c.ParamType);
        p.SetValue(c.Value);
    }
    return insert;
}

} // namespace

// Every type goes in through typed parameters and comes back with its field
// type and value: in binary results, in text results (a column the binary
// decoder does not know forces them), and after the ERP session switched to
// German dates and Romanian numbers.
TEST_F(DbQuery, TypesRoundTripInEverySessionStyle)
{
    const QList<TypeCase> cases = TypeCases();
    QStringList names;
    auto insert = TypeCasesTable(names);
    insert->ParamByName(QStringLiteral("id")).SetAsInteger(1);
    insert->ExecSQL();
    EXPECT_EQ(insert->RowsAffected(), 1);
    // A row of nulls.
    insert->ParamByName(QStringLiteral("id")).SetAsInteger(2);
    for (const TypeCase& c : cases)
        insert->ParamByName(QLatin1String(c.Column)).Clear();
    insert->ExecSQL();

    struct Session {
        const char* Setup;
        const char* Extra;
    } sessions[] = {
        {"SET datestyle TO ISO", ""},
        {"SET datestyle TO ISO", ", interval '1 day 02:00' AS iv"},
        {"SET lc_numeric = 'ro_RO.UTF-8'; SET datestyle TO GERMAN", ""},
        {"SET lc_numeric = 'ro_RO.UTF-8'; SET datestyle TO GERMAN", ", interval '1 day 02:00' AS iv"},
        {"SET datestyle TO 'SQL, DMY'", ", interval '1 day' AS iv"},
        {"SET datestyle TO 'Postgres, MDY'", ", interval '1 day' AS iv"},
        {"SET datestyle TO 'Postgres, DMY'; SET timezone TO 'Asia/Kolkata'", ", interval '1 day' AS iv"},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(std::string(s.Setup) + s.Extra);
        Conn->ExecSQL(QString::fromLatin1(s.Setup));
        auto q = Query(QStringLiteral("SELECT id, %1%2 FROM t ORDER BY id").arg(names.join(QLatin1String(", ")), QLatin1String(s.Extra)));
        q->Open();
        ASSERT_EQ(q->RecordCount(), 2);
        for (const TypeCase& c : cases) {
            TField* f = q->FieldByName(QLatin1String(c.Column));
            EXPECT_EQ(f->DataType(), c.FieldType) << c.Column;
            ExpectSameValue(f->Value(), c.Value, c.Column);
        }
        EXPECT_EQ(q->FieldByName(QStringLiteral("c_num"))->Size(), 4);
        EXPECT_EQ(q->FieldByName(QStringLiteral("c_vc"))->Size(), 20);
        q->Next();
        for (const TypeCase& c : cases)
            EXPECT_TRUE(q->FieldByName(QLatin1String(c.Column))->IsNull()) << c.Column;
        Conn->ExecSQL(QStringLiteral("RESET datestyle; RESET lc_numeric; RESET timezone"));
    }
}

// February 29 of a leap year before Christ (5 BC is one, AD 5 is not) reads
// in every date style, from text results and from binary ones.
TEST_F(DbQuery, LeapDaysBeforeChristReadInEveryDateStyle)
{
    for (const char* style : {"ISO", "GERMAN", "'SQL, DMY'", "'Postgres, MDY'"}) {
        for (const char* extra : {"", ", interval '1 day' AS iv"}) {
            SCOPED_TRACE(std::string(style) + extra);
            Conn->ExecSQL(QStringLiteral("SET datestyle TO %1").arg(QLatin1String(style)));
            auto q = Query(QStringLiteral("SELECT date '0005-02-29 BC' AS d, timestamp '0005-02-29 10:30:00 BC' AS ts%1")
                               .arg(QLatin1String(extra)));
            q->Open();
            EXPECT_EQ(q->FieldByName(QStringLiteral("d"))->AsDateTime().date(), QDate(-5, 2, 29));
            const QDateTime ts = q->FieldByName(QStringLiteral("ts"))->AsDateTime();
            EXPECT_EQ(ts.date(), QDate(-5, 2, 29));
            EXPECT_EQ(ts.time(), QTime(10, 30));
        }
    }
    Conn->ExecSQL(QStringLiteral("RESET datestyle"));
}

// Rows past the first batch come in binary and go straight into the
// records: every type reads there as it reads from the text of the first
// batch, nulls stay null, and a value with no place in its field (an
// infinite date) is still refused. Read again, the statement's first batch
// comes in binary too, and reads the same.
TEST_F(DbQuery, BinaryBatchesReadEveryTypeAsTheFirstBatchDoes)
{
    const QList<TypeCase> cases = TypeCases();
    QStringList names;
    auto insert = TypeCasesTable(names);
    insert->ParamByName(QStringLiteral("id")).SetAsInteger(1);
    insert->ExecSQL();
    const QString copies = QStringLiteral("INSERT INTO t SELECT g, %1 FROM t, generate_series(2, 12000) g WHERE id = 1")
                               .arg(names.join(QLatin1String(", ")));
    Conn->ExecSQL(copies);
    Conn->ExecSQL(QStringLiteral("INSERT INTO t (id) VALUES (12001)"));
    // A statement of its own for each setting: its first read starts in text.
    const struct {
        const char* Setup;
        const char* Select;
    } settings[] = {{"SET datestyle TO ISO", "SELECT * FROM t ORDER BY id"},
                    {"SET lc_numeric = 'ro_RO.UTF-8'; SET datestyle TO GERMAN", "SELECT * FROM t ORDER BY id DESC"}};
    for (const auto& setting : settings) {
        Conn->ExecSQL(QString::fromLatin1(setting.Setup));
        for (const char* read : {"first read", "read again"}) {
            SCOPED_TRACE(std::string(setting.Setup) + ", " + read);
            auto q = Query(QString::fromLatin1(setting.Select));
            q->Open();
            ASSERT_EQ(q->RecordCount(), 12001);
            for (int id : {1, 7000, 12000}) {
                ASSERT_TRUE(q->Locate(QStringLiteral("id"), id));
                for (const TypeCase& c : cases)
                    ExpectSameValue(q->FieldByName(QLatin1String(c.Column))->Value(), c.Value, c.Column);
            }
            ASSERT_TRUE(q->Locate(QStringLiteral("id"), 12001));
            for (const TypeCase& c : cases)
                EXPECT_TRUE(q->FieldByName(QLatin1String(c.Column))->IsNull()) << c.Column;
        }
    }
    Conn->ExecSQL(
        QStringLiteral("RESET datestyle; RESET lc_numeric; UPDATE t SET c_date = 'infinity' WHERE id = 9000"));
    EXPECT_THROW(Query(QStringLiteral("SELECT * FROM t ORDER BY id"))->Open(), EDBEngineError);
}

// Cached inserts send the wall-clock time each record holds, untouched by
// the program's time zone: around its daylight-saving changes (the hour it
// repeats, the edges of the hour it skips) and in years the ISO form needs
// care for.
TEST_F(DbQuery, CachedInsertsSendTheWallClockTheRecordsHold)
{
    // Eastern European time: 03:00-04:00 skipped on 29 March 2026, repeated on 25 October.
    const TimeZoneScope zone("EET-2EEST,M3.5.0/3,M10.5.0/4");
    const struct {
        QDateTime Value;
        const char* OnServer;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 29), QTime(2, 59, 59, 999)), "2026-03-29 02:59:59.999"},
        {QDateTime(QDate(2026, 3, 29), QTime(3, 30)), "2026-03-29 03:30:00"},
        {QDateTime(QDate(2026, 3, 29), QTime(4, 0)), "2026-03-29 04:00:00"},
        {QDateTime(QDate(2026, 10, 25), QTime(3, 30)), "2026-10-25 03:30:00"},
        {QDateTime(QDate(2026, 10, 25), QTime(4, 0)), "2026-10-25 04:00:00"},
        {QDateTime(QDate(-44, 3, 15), QTime(12, 0)), "0044-03-15 12:00:00 BC"},
        {QDateTime(QDate(10974, 3, 1), QTime(0, 0, 0, 5)), "10974-03-01 00:00:00.005"},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), "0001-01-01 00:00:00"},
        {QDateTime(), "null"},
    };
    Conn->ExecSQL(QStringLiteral("SET datestyle TO ISO; CREATE TABLE stamps (id int PRIMARY KEY, ts timestamp)"));
    auto q = Query(QStringLiteral("SELECT * FROM stamps"));
    q->SetCachedUpdates(true);
    q->UpdateOptions().UpdateTableName = QStringLiteral("stamps");
    q->UpdateOptions().KeyFields = QStringLiteral("id");
    q->Open();
    QStringList want;
    int id = 0;
    for (const auto& c : cases) {
        // A local time in the skipped hour is no valid instant, yet a value.
        q->AppendRecord({++id, c.Value.isNull() ? QVariant() : QVariant(c.Value)});
        want.append(QStringLiteral("%1=%2").arg(id).arg(QLatin1String(c.OnServer)));
    }
    ASSERT_EQ(q->ApplyUpdates(), 0);
    EXPECT_EQ(Conn
                  ->ExecSQLScalar(QStringLiteral(
                      "SELECT string_agg(id || '=' || coalesce(ts::text, 'null'), ' ' ORDER BY id) FROM stamps"))
                  .toString(),
              want.join(QLatin1Char(' ')));
}

// A session runs in the program's time zone: a timestamptz the program
// writes means the instant it shows, whatever zone the server keeps, and a
// timestamp of the hour the spring skips goes and comes back as it is.
TEST_F(DbQuery, ASessionTakesTheProgramsTimeZone)
{
    const TimeZoneScope zone(RomanianTimeZone);
    TDBConnection romanian;
    SetTestDbParams(romanian);
    romanian.Open();
    EXPECT_EQ(romanian.ExecSQLScalar(QStringLiteral("SHOW TimeZone")).toString(), QLatin1String(RomanianTimeZone));
    romanian.ExecSQL(QStringLiteral("CREATE TEMP TABLE moments (id int, tz timestamptz, ts timestamp)"));
    TDBQuery insert;
    insert.SetConnection(&romanian);
    insert.SetSQL(QStringLiteral("INSERT INTO moments VALUES (1, :tz, :ts)"));
    insert.ParamByName(QStringLiteral("tz")).SetValue(QDateTime(QDate(2026, 7, 1), QTime(8, 30)));
    insert.ParamByName(QStringLiteral("ts")).SetValue(QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
    insert.ExecSQL();
    EXPECT_EQ(romanian.ExecSQLScalar(QStringLiteral("SELECT (tz AT TIME ZONE 'UTC')::text || ' ' || ts FROM moments"))
                  .toString(),
              QStringLiteral("2026-07-01 05:30:00 2024-03-31 03:30:00"));
    TDBQuery read;
    read.SetConnection(&romanian);
    read.SetSQL(QStringLiteral("SELECT tz, ts FROM moments"));
    read.Open();
    EXPECT_EQ(read.FieldByName(QStringLiteral("tz"))->AsDateTime(), WallClock(QDate(2026, 7, 1), QTime(8, 30)));
    EXPECT_EQ(read.FieldByName(QStringLiteral("ts"))->AsDateTime(), WallClock(QDate(2024, 3, 31), QTime(3, 30)));
}

TEST_F(DbQuery, ParametersKeepValuesWhenTheTextChanges)
{
    auto q = Query(QStringLiteral("SELECT :a::int AS a, ':b' AS lit, :c::text AS c"));
    ASSERT_EQ(q->Params().Count(), 2);
    q->ParamByName(QStringLiteral("A")).SetAsInteger(5);
    q->ParamByName(QStringLiteral("c")).SetAsString(QStringLiteral("x"));
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("a"))->AsInteger(), 5);
    EXPECT_EQ(q->FieldByName(QStringLiteral("lit"))->AsString(), QStringLiteral(":b"));
    q->SetSQL(QStringLiteral("SELECT :c::text || :d::text AS c"));
    EXPECT_FALSE(q->Active());
    q->ParamByName(QStringLiteral("d")).SetAsString(QStringLiteral("y"));
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("c"))->AsString(), QStringLiteral("xy"));
    EXPECT_THROW(q->ParamByName(QStringLiteral("a")), EDatabaseError);
}

TEST_F(DbQuery, FetchesRowsetByRowsetOnDemand)
{
    auto q = Query(QStringLiteral("SELECT g AS n FROM generate_series(1, 95) g"));
    q->FetchOptions().Mode = fmOnDemand;
    q->FetchOptions().RowsetSize = 40;
    q->Open();
    EXPECT_EQ(q->RecordCount(), 40);
    EXPECT_FALSE(q->SourceEOF());
    // The session stays usable while rows wait on the wire.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 3")).toInt(), 3);
    EXPECT_TRUE(q->FetchNext());
    EXPECT_EQ(q->RecordCount(), 80);
    q->FetchAll();
    EXPECT_EQ(q->RecordCount(), 95);
    EXPECT_TRUE(q->SourceEOF());
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("n"))->AsInteger(), 95);
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 40);
}

// Rows read on demand take their places in a sorted, filtered view as a
// whole read would put them: by the index, equal keys in the order read.
TEST_F(DbQuery, RowsReadOnDemandJoinASortedFilteredView)
{
    auto q = Query(QStringLiteral("SELECT g AS n, g % 7 AS m FROM generate_series(1, 95) g ORDER BY g"));
    q->FetchOptions().Mode = fmOnDemand;
    q->FetchOptions().RowsetSize = 30;
    q->SetIndexFieldNames(QStringLiteral("m"));
    q->SetFilter(QStringLiteral("m <> 3"));
    q->SetFiltered(true);
    q->Open();
    auto shown = [&] {
        QList<int> rows;
        for (q->First(); !q->Eof(); q->Next())
            rows.append(q->FieldByName(QStringLiteral("n"))->AsInteger());
        return rows;
    };
    auto expected = [](int read) {
        QList<int> rows;
        for (int m = 0; m < 7; ++m) {
            for (int n = 1; n <= read; ++n) {
                if (m != 3 && n % 7 == m)
                    rows.append(n);
            }
        }
        return rows;
    };
    EXPECT_EQ(shown(), expected(30));
    EXPECT_TRUE(q->FetchNext());
    EXPECT_EQ(shown(), expected(60));
    q->FetchAll();
    EXPECT_EQ(shown(), expected(95));
}


// Records added and deleted in the cache between rowsets read on demand
// stay as they were left: the rows read later join the natural order after
// them, in the order read, whether the rowsets split the server's batches,
// fill them or end with one.
TEST_F(DbQuery, RowsReadOnDemandFollowRecordsAddedAndDeletedInTheCache)
{
    constexpr int Rows = 5012;
    for (const int rowset : {7, 5000, 5011}) {
        SCOPED_TRACE(rowset);
        auto q = Query(QStringLiteral("SELECT g AS n FROM generate_series(1, %1) g ORDER BY g").arg(Rows));
        q->SetCachedUpdates(true);
        q->FetchOptions().Mode = fmOnDemand;
        q->FetchOptions().RowsetSize = rowset;
        q->Open();
        ASSERT_TRUE(q->Locate(QStringLiteral("n"), 3));
        q->Delete();
        q->Append();
        q->FieldByName(QStringLiteral("n"))->SetAsInteger(-1);
        q->Post();
        // True while rows remain.
        EXPECT_EQ(q->FetchNext(), 2 * rowset < Rows);
        q->Append();
        q->FieldByName(QStringLiteral("n"))->SetAsInteger(-2);
        q->Post();
        q->FetchAll();
        QList<int> expected;
        for (int n = 1; n <= Rows; ++n) {
            if (n != 3)
                expected.append(n);
            if (n == rowset)
                expected.append(-1);
            if (n == std::min(2 * rowset, Rows))
                expected.append(-2);
        }
        QList<int> shown;
        for (q->First(); !q->Eof(); q->Next())
            shown.append(q->FieldByName(QStringLiteral("n"))->AsInteger());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(q->Store()->Order().size(), size_t(Rows + 1));
    }
}

// A calculated key of a query read on demand matches the rows read so far,
// as their stored keys do, and each rowset read later as it joins the
// sorted view: alone, and after the key leading the order.
TEST_F(DbQuery, CalculatedKeysMatchTheRowsReadOnDemand)
{
    auto q = Query(QStringLiteral("SELECT g AS n, g % 7 AS m FROM generate_series(1, 25) g ORDER BY g"));
    const auto add = [&q](TField* f, const char* name, int size = 0) {
        f->SetFieldName(QLatin1String(name));
        f->SetSize(size);
        f->SetDataSet(q.get());
        return f;
    };
    add(new TIntegerField(q.get()), "n");
    add(new TIntegerField(q.get()), "m");
    add(new TStringField(q.get()), "tag", 20)->SetFieldKind(fkCalculated);
    q->OnCalcFields = [](TDataSet* d) {
        d->FieldByName(QStringLiteral("tag"))
            ->SetAsString(d->FieldByName(QStringLiteral("m"))->AsString() + "/" +
                          d->FieldByName(QStringLiteral("n"))->AsString());
    };
    q->FetchOptions().Mode = fmOnDemand;
    q->FetchOptions().RowsetSize = 10;
    q->SetIndexFieldNames(QStringLiteral("m"));
    q->Open();
    const auto check = [&q](int read) {
        for (int n = 1; n <= 25; ++n) {
            SCOPED_TRACE(n);
            const QString tag = QString::number(n % 7) + "/" + QString::number(n);
            const QVariant found = n <= read ? QVariant(n) : QVariant();
            EXPECT_EQ(q->Lookup(QStringLiteral("m;n"), QVariantList{n % 7, n}, QStringLiteral("n")), found);
            EXPECT_EQ(q->Lookup(QStringLiteral("m;tag"), QVariantList{n % 7, tag}, QStringLiteral("n")), found);
            EXPECT_EQ(q->Lookup(QStringLiteral("tag"), tag, QStringLiteral("n;tag")),
                      n <= read ? QVariant(QVariantList{n, tag}) : QVariant());
            EXPECT_EQ(q->Locate(QStringLiteral("tag"), tag), n <= read);
            if (n <= read) {
                EXPECT_EQ(q->FieldByName(QStringLiteral("tag"))->AsString(), tag);
            }
        }
    };
    check(10);
    EXPECT_TRUE(q->FetchNext());
    check(20);
    q->FetchAll();
    check(25);
}

// A numeric's NaN and infinities, which no exact decimal field holds, read
// as null there, alike in binary and in text and from SQLite, and the
// statement's other rows still read (its open failed for one such value);
// a float field, where a wider or unbounded numeric goes, keeps them.
TEST_F(DbQuery, NaNAndInfinitiesOfANumericLeaveTheOtherRowsReadable)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE nums (id integer, n10 numeric(10,2), n18 numeric(18), "
                                 "n20 numeric(20,2), n numeric)"));
    // The server keeps the infinities in an unbounded numeric only.
    Conn->ExecSQL(QStringLiteral("INSERT INTO nums SELECT g, f, f, f, v FROM (VALUES (1, '12.50'::numeric), "
                                 "(2, 'NaN'), (3, 'Infinity'), (4, '-Infinity'), (5, NULL), (6, '-7')) AS r(g, v), "
                                 "LATERAL (SELECT CASE WHEN v IN ('Infinity', '-Infinity') THEN NULL ELSE v END) AS b(f)"));
    TDBConnection lite;
    lite.SetDriverName(QStringLiteral("SQLite"));
    lite.Open();
    lite.ExecSQL(QStringLiteral("CREATE TABLE nums (id INT4, n10 NUMERIC(10,2), n18 NUMERIC(18), "
                                "n20 NUMERIC(20,2), n NUMERIC)"));
    lite.ExecSQL(QStringLiteral("INSERT INTO nums VALUES (1, 12.5, 12.5, 12.5, 12.5), "
                                "(2, 'NaN', 'NaN', 'NaN', 'NaN'), (3, 9e999, 9e999, 9e999, 9e999), "
                                "(4, -9e999, -9e999, -9e999, -9e999), (5, NULL, NULL, NULL, NULL), (6, -7, -7, -7, -7)"));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // By id: the exact fields' value, then the float fields'.
    const QVariant exact[] = {QVariant(), 12.5, QVariant(), QVariant(), QVariant(), QVariant(), -7.0};
    const double wide[] = {0, 12.5, nan, inf, -inf, 0, -7};
    const struct {
        const char* what;
        TDBConnection* conn;
        const char* extra;
    } reads[] = {{"PostgreSQL in binary", Conn.get(), ""},
                 {"PostgreSQL in text", Conn.get(), ", NULL::interval AS text_form"},
                 {"SQLite", &lite, ""}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.what);
        auto q = std::make_unique<TDBQuery>();
        q->SetConnection(r.conn);
        q->SetSQL(QStringLiteral("SELECT id, n10, n18, n20, n%1 FROM nums ORDER BY id").arg(QLatin1String(r.extra)));
        EXPECT_NO_THROW(q->Open());
        if (!q->Active())
            continue;
        EXPECT_EQ(q->FieldByName(QStringLiteral("n10"))->DataType(), ftFMTBcd);
        EXPECT_EQ(q->FieldByName(QStringLiteral("n18"))->DataType(), ftFMTBcd);
        EXPECT_EQ(q->FieldByName(QStringLiteral("n20"))->DataType(), ftFloat);
        EXPECT_EQ(q->FieldByName(QStringLiteral("n"))->DataType(), ftFloat);
        EXPECT_EQ(q->RecordCount(), 6);
        for (int id = 1; id <= 6; ++id) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(q->Locate(QStringLiteral("id"), id));
            for (const char* name : {"n10", "n18"}) {
                const TField* f = q->FieldByName(QLatin1String(name));
                // numeric(18) rounds 12.5 to a whole number.
                const QVariant want = id == 1 && std::string_view(name) == "n18" ? QVariant(13.0) : exact[id];
                EXPECT_EQ(f->IsNull(), want.isNull()) << name;
                if (!want.isNull()) {
                    EXPECT_DOUBLE_EQ(f->AsFloat(), want.toDouble()) << name;
                }
            }
            for (const char* name : {"n20", "n"}) {
                const TField* f = q->FieldByName(QLatin1String(name));
                const bool infinite = id == 3 || id == 4;
                if (infinite && r.conn != &lite && std::string_view(name) == "n20") {
                    EXPECT_TRUE(f->IsNull()) << name;
                    continue;
                }
                EXPECT_EQ(f->IsNull(), id == 5) << name;
                if (id == 2) {
                    EXPECT_TRUE(std::isnan(f->AsFloat())) << name;
                } else if (id != 5) {
                    EXPECT_EQ(f->AsFloat(), wide[id]) << name;
                }
            }
        }
    }
}

// A float's NaN (float8, or a wide numeric read as a float) was equal to
// every number on the client: a sort on the column had no order to keep
// (numbers around a NaN came out of order) and a search for a number
// stopped at a NaN. It orders as the server orders it: after every number,
// equal to itself; the client's sort shows the server's order.
TEST_F(DbQuery, NaNInAFloatColumnSortsAsTheServerSortsIt)
{
    // Many rows, NaN among them all along, so that the sort compares them
    // every way it can; a float8 and an unbounded numeric alike.
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE nan_order AS SELECT i AS id, v::float8 AS f, v::numeric AS n FROM (SELECT i, CASE "
        "WHEN i % 5 = 2 THEN 'NaN' WHEN i % 11 = 7 THEN NULL WHEN i = 13 THEN 'Infinity' "
        "WHEN i = 29 THEN '-Infinity' ELSE ((i * 37) % 53 - 20.5)::text END AS v "
        "FROM generate_series(0, 59) AS i) AS s"));
    const auto column = [](TDBQuery& q, const QString& name) {
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << (q.FieldByName(name)->IsNull() ? QStringLiteral("null") : q.FieldByName(name)->AsString());
        return values.join(QLatin1Char(' ')).toStdString();
    };
    const struct {
        const char* index;
        const char* serverOrder;
    } orders[] = {{"%1", "%1 NULLS FIRST, id"}, {"%1:D", "%1 DESC NULLS LAST, id"}, {"%1;id", "%1 NULLS FIRST, id"}};
    for (const QString& name : {QStringLiteral("f"), QStringLiteral("n")}) {
        auto q = Query(QStringLiteral("SELECT id, f, n FROM nan_order"));
        q->Open();
        ASSERT_EQ(q->FieldByName(name)->DataType(), ftFloat);
        for (const auto& o : orders) {
            SCOPED_TRACE((name + QLatin1Char(' ') + QLatin1String(o.index)).toStdString());
            auto server = Query(QStringLiteral("SELECT id, f, n FROM nan_order ORDER BY ") +
                                QString::fromLatin1(o.serverOrder).arg(name));
            server->Open();
            q->SetIndexFieldNames(QString::fromLatin1(o.index).arg(name));
            EXPECT_EQ(column(*q, name), column(*server, name));
        }
        // A number is found in its row in every order, never a NaN for it,
        // as the first key or after another.
        for (const QString& index : {QString(), name, name + QLatin1String(":D"), QStringLiteral("id")}) {
            SCOPED_TRACE(index.toStdString());
            q->SetIndexFieldNames(index);
            for (const double key : {-20.5, 31.5}) {
                SCOPED_TRACE(key);
                ASSERT_TRUE(q->Locate(name, key));
                EXPECT_EQ(q->FieldByName(name)->AsFloat(), key);
            }
            EXPECT_FALSE(q->Locate(name, 1000.0)) << "no row holds it: a NaN is no match";
            EXPECT_FALSE(q->Locate(QStringLiteral("id;") + name, QVariantList{2, 1000.0})) << "row 2 holds NaN";
            EXPECT_TRUE(q->Locate(QStringLiteral("id;") + name, QVariantList{0, -20.5}));
        }
    }
}

// A query's filter that weighs a calculated field sees what each row shows,
// on PostgreSQL and SQLite alike: set while open, set before the rows are
// read (on demand too, as later rows come) and after the rows are read
// again.
TEST_F(DbQuery, OnFilterRecordReadsCalculatedFieldsOfTheRowsRead)
{
    TDBConnection lite;
    lite.SetDriverName(QStringLiteral("SQLite"));
    lite.Open();
    const struct {
        const char* what;
        bool before;  // filtered before the open
        bool onDemand;
        bool refresh;
    } cases[] = {{"set while open", false, false, false},
                 {"set before the open", true, false, false},
                 {"set before, rows read on demand", true, true, false},
                 {"read again", false, false, true}};
    for (TDBConnection* conn : {Conn.get(), &lite}) {
        conn->ExecSQL(QStringLiteral("CREATE TABLE orders (id integer, qty integer, price double precision)"));
        conn->ExecSQL(QStringLiteral("INSERT INTO orders VALUES (1, 2, 10), (2, 5, 30), (3, 1, 500), (4, 10, 5), (5, 4, 40)"));
        for (const auto& c : cases) {
            SCOPED_TRACE(conn->DriverName().toStdString() + ", " + c.what);
            auto q = std::make_unique<TDBQuery>();
            q->SetConnection(conn);
            q->SetSQL(QStringLiteral("SELECT id, qty, price FROM orders ORDER BY id"));
            const auto add = [&q](TField* f, const char* name) {
                f->SetFieldName(QLatin1String(name));
                f->SetDataSet(q.get());
                return f;
            };
            add(new TIntegerField(q.get()), "id");
            add(new TIntegerField(q.get()), "qty");
            add(new TFloatField(q.get()), "price");
            add(new TFloatField(q.get()), "total")->SetFieldKind(fkCalculated);
            q->OnCalcFields = [](TDataSet* d) {
                d->FieldByName(QStringLiteral("total"))
                    ->SetAsFloat(d->FieldByName(QStringLiteral("qty"))->AsInteger() *
                                 d->FieldByName(QStringLiteral("price"))->AsFloat());
            };
            q->SetOnFilterRecord([](TDataSet* d, bool& accept) {
                accept = d->FieldByName(QStringLiteral("total"))->AsFloat() > 100;
            });
            if (c.onDemand) {
                q->FetchOptions().Mode = fmOnDemand;
                q->FetchOptions().RowsetSize = 2;
            }
            q->SetFiltered(c.before);
            q->Open();
            q->SetFiltered(true);
            if (c.refresh)
                q->Refresh();
            q->FetchAll();
            EXPECT_EQ(Names(*q, "id"), "2 3 5");
            ASSERT_TRUE(q->Locate(QStringLiteral("id"), 3));
            EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("total"))->AsFloat(), 500);
        }
    }
}
class DbCachedUpdates : public DbQuery {
protected:
    void SetUp() override
    {
        DbQuery::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QStringLiteral("CREATE TABLE gest (codgest int PRIMARY KEY, den varchar(30) NOT NULL, "
                                     "valoare numeric(12,2) CHECK (valoare >= 0));"
                                     "INSERT INTO gest VALUES (1, 'Unu', 10), (2, 'Doi', 20), (3, 'Trei', 30)"));
        Q = Query(QStringLiteral("SELECT * FROM gest ORDER BY codgest"));
        Q->SetCachedUpdates(true);
        Q->UpdateOptions().UpdateTableName = QStringLiteral("gest");
        Q->UpdateOptions().KeyFields = QStringLiteral("codgest");
        Q->Open();
    }
    void Change(int code, const char* field, const QVariant& value)
    {
        ASSERT_TRUE(Q->Locate(QStringLiteral("codgest"), code));
        Q->Edit();
        Q->FieldByName(QLatin1String(field))->SetValue(value);
        Q->Post();
    }
    QString ServerRows()
    {
        return Conn->ExecSQLScalar(QStringLiteral("SELECT string_agg(codgest || ':' || den || ':' || valoare, ' ' ORDER BY codgest) FROM gest"))
            .toString();
    }
    std::unique_ptr<TDBQuery> Q;
};

TEST_F(DbCachedUpdates, OneFailingRowIsCountedReconciledAndNothingIsLost)
{
    Change(1, "den", QStringLiteral("Unu nou"));
    Q->AppendRecord({4, QStringLiteral("Patru"), 40.5});
    Q->AppendRecord({5, QStringLiteral("Cinci"), -1}); // breaks the check
    ASSERT_TRUE(Q->Locate(QStringLiteral("codgest"), 3));
    Q->Delete();
    EXPECT_EQ(Q->ChangeCount(), 4);

    int calls = 0;
    QString failedKey;
    TUpdateStatus failedKind = usUnmodified;
    QString failedText;
    Q->OnReconcileError = [&](TDataSet* ds, const EDatabaseError& e, TUpdateStatus kind, TReconcileAction& action) {
        ++calls;
        failedKey = ds->Fields()[0]->AsString();
        failedKind = kind;
        failedText = e.Message();
        action = raCancel;
    };
    EXPECT_EQ(Q->ApplyUpdates(-1), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failedKey, QStringLiteral("5"));
    EXPECT_EQ(failedKind, usInserted);
    EXPECT_TRUE(failedText.contains(QLatin1String("violates check constraint"))) << qPrintable(failedText);
    // Nothing reached the server and every change is still pending.
    EXPECT_EQ(ServerRows(), QStringLiteral("1:Unu:10.00 2:Doi:20.00 3:Trei:30.00"));
    EXPECT_EQ(Q->ChangeCount(), 4);
    EXPECT_EQ(Q->RecordCount(), 4);

    // Mended, the same log applies in full.
    Change(5, "valoare", 5);
    EXPECT_EQ(Q->ApplyUpdates(-1), 0);
    EXPECT_EQ(ServerRows(), QStringLiteral("1:Unu nou:10.00 2:Doi:20.00 4:Patru:40.50 5:Cinci:5.00"));
    Q->CommitUpdates();
    EXPECT_EQ(Q->ChangeCount(), 0);
    EXPECT_EQ(Q->ApplyUpdates(), 0);
}

TEST_F(DbCachedUpdates, InsideTheCallersTransactionGoodChangesWaitForTheCaller)
{
    Change(2, "valoare", -5);            // fails
    Change(1, "valoare", 11);            // applies
    Conn->ExecSQL(QStringLiteral("DELETE FROM gest WHERE codgest = 3"));
    ASSERT_TRUE(Q->Locate(QStringLiteral("codgest"), 3));
    Q->Edit();
    Q->FieldByName(QStringLiteral("den"))->SetAsString(QStringLiteral("Gone"));
    Q->Post(); // the row is no longer on the server: not found

    Conn->StartTransaction();
    int calls = 0;
    Q->OnReconcileError = [&](TDataSet*, const EDatabaseError&, TUpdateStatus, TReconcileAction&) { ++calls; };
    EXPECT_EQ(Q->ApplyUpdates(), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Conn->InTransaction());
    EXPECT_EQ(ServerRows(), QStringLiteral("1:Unu:11.00 2:Doi:20.00"));
    Conn->Rollback();
    EXPECT_EQ(ServerRows(), QStringLiteral("1:Unu:10.00 2:Doi:20.00"));

    // With a limit of no errors the apply stops at the first failure.
    calls = 0;
    Conn->StartTransaction();
    EXPECT_EQ(Q->ApplyUpdates(0), 1);
    EXPECT_EQ(calls, 1);
    Conn->Rollback();
}

// Reads of the current record after the query put another record at its
// position without a move of its own: a refresh that read the server's
// rows anew (their records numbered again), and a reconcile handler shown
// the failed record alone, the records shown as before afterwards. Every
// field is read just before, as a walk reads them.
TEST_F(DbCachedUpdates, ReadsAnswerFromTheRecordShownAfterTheQueryShowsOthers)
{
    const auto read = [this] {
        return QStringLiteral("%1 %2 %3")
            .arg(Q->FieldByName(QStringLiteral("codgest"))->AsInteger())
            .arg(Q->FieldByName(QStringLiteral("den"))->AsString())
            .arg(Q->FieldByName(QStringLiteral("valoare"))->Value().toDouble());
    };
    struct TCase {
        const char* path;
        std::function<QString()> change;
        const char* read;
    };
    const TCase cases[] = {
        {"a refresh after the server took away a row before it",
         [&] {
             Q->Last();
             read();
             Conn->ExecSQL(QStringLiteral("DELETE FROM gest WHERE codgest = 1"));
             Q->Refresh();
             return read();
         },
         "3 Trei 30"},
        {"a reconcile handler shown the failed record",
         [&] {
             Q->AppendRecord({5, QStringLiteral("Cinci"), -1}); // breaks the check
             Q->First();
             read();
             QString failed;
             Q->OnReconcileError = [&](TDataSet*, const EDatabaseError&, TUpdateStatus, TReconcileAction& action) {
                 failed = read();
                 action = raSkip;
             };
             EXPECT_EQ(Q->ApplyUpdates(), 1);
             Q->OnReconcileError = nullptr;
             const QString now = read();
             Q->CancelUpdates();
             return failed + '|' + now;
         },
         "5 Cinci -1|1 Unu 10"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.change(), QLatin1String(c.read));
        for (TField* f : Q->Fields())
            EXPECT_EQ(f->Value(), f->OldValue()) << qPrintable(f->FieldName());
        Conn->ExecSQL(QStringLiteral("DELETE FROM gest; INSERT INTO gest VALUES (1, 'Unu', 10), (2, 'Doi', 20), (3, 'Trei', 30)"));
        Q->Refresh();
    }
}

TEST_F(DbCachedUpdates, FilterChangesShowsRecordsByTheirChange)
{
    Change(1, "den", QStringLiteral("Modificat"));
    Q->AppendRecord({4, QStringLiteral("Nou"), 1});
    ASSERT_TRUE(Q->Locate(QStringLiteral("codgest"), 2));
    Q->Delete();

    struct Case {
        TUpdateRecordTypes Shown;
        const char* Codes;
    } cases[] = {
        {rtDeleted, "2"},
        {rtInserted, "4"},
        {rtModified, "1"},
        {rtUnmodified, "3"},
        {TUpdateRecordTypes(rtDeleted | rtInserted), "4,2"},
    };
    for (const Case& c : cases) {
        Q->SetFilterChanges(c.Shown);
        QStringList codes;
        for (Q->First(); !Q->Eof(); Q->Next())
            codes.append(Q->FieldByName(QStringLiteral("codgest"))->AsString());
        EXPECT_EQ(codes.join(QLatin1Char(',')), QLatin1String(c.Codes)) << int(c.Shown);
        EXPECT_EQ(Q->RecordCount(), int(codes.size()));
    }
    Q->SetFilterChanges(rtDeleted);
    Q->First();
    EXPECT_EQ(Q->UpdateStatus(), usDeleted);
    EXPECT_EQ(Q->FieldByName(QStringLiteral("den"))->AsString(), QStringLiteral("Doi"));
    EXPECT_THROW(Q->Edit(), EDatabaseError);
    Q->SetFilterChanges(TUpdateRecordTypes(rtModified | rtInserted | rtUnmodified));
    EXPECT_EQ(Q->RecordCount(), 3);
    Q->CancelUpdates();
    EXPECT_EQ(Q->RecordCount(), 3);
    EXPECT_EQ(Q->ChangeCount(), 0);
}

// A query's fields are made anew at each open of a statement: a search by
// the same names, statement after statement, finds the fields now open
// (another position, another type beside it), not those of the last one.
TEST_F(DbQuery, LocateFindsTheFieldsOfEachStatement)
{
    const QString name = QStringLiteral("name");
    struct Case {
        const char* Sql;
        QVariant Want;
    } cases[] = {
        {"SELECT g AS id, 'n' || g AS name FROM generate_series(1, 3) g", 2},
        {"SELECT 'n' || g AS name, g * 10 AS id FROM generate_series(1, 3) g", 20},
        {"SELECT g AS id, 'x' AS other, 'n' || (g + 1) AS name FROM generate_series(1, 3) g", 1},
        {"SELECT 'm' || g AS id, 'n' || (g + 1) AS name FROM generate_series(1, 3) g", QStringLiteral("m1")},
        {"SELECT g AS id FROM generate_series(1, 3) g", QVariant()},
    };
    auto q = Query(QLatin1String(cases[0].Sql));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        q->Close();
        q->SetSQL(QLatin1String(c.Sql));
        q->Open();
        if (!c.Want.isValid()) {
            EXPECT_THROW(q->Locate(name, QStringLiteral("n2")), EDatabaseError);
            continue;
        }
        ASSERT_TRUE(q->Locate(name, QStringLiteral("n2")));
        EXPECT_EQ(q->FieldByName(QStringLiteral("id"))->AsString(), c.Want.toString());
        EXPECT_EQ(q->Lookup(name, QStringLiteral("n2"), QStringLiteral("id")).toString(), c.Want.toString());
    }
}

// The view of cached changes is searched record by record, by the same
// names as the whole rowset: each view answers with its own records.
TEST_F(DbCachedUpdates, LocateSearchesEachViewOfTheChanges)
{
    Change(1, "den", QStringLiteral("Modificat"));
    const QString den = QStringLiteral("den");
    struct Case {
        TUpdateRecordTypes Shown;
        const char* Den;
        int Code;
    } cases[] = {
        {rtModified, "Modificat", 1},
        {rtModified, "Doi", 0},
        {TUpdateRecordTypes(rtModified | rtInserted | rtUnmodified), "Doi", 2},
        {rtUnmodified, "Trei", 3},
        {rtUnmodified, "Modificat", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Den);
        Q->SetFilterChanges(c.Shown);
        EXPECT_EQ(Q->Locate(den, QLatin1String(c.Den)), c.Code != 0);
        if (c.Code != 0) {
            EXPECT_EQ(Q->FieldByName(QStringLiteral("codgest"))->AsInteger(), c.Code);
        }
        EXPECT_EQ(Q->Lookup(den, QLatin1String(c.Den), QStringLiteral("codgest")),
                  c.Code != 0 ? QVariant(c.Code) : QVariant());
    }
}

// A calculated key matches what each record of the view shows, in the whole
// rowset and in each view of the changes; Lookup answers it as a result.
TEST_F(DbCachedUpdates, LocateMatchesACalculatedKeyInEachViewOfTheChanges)
{
    auto q = Query(QStringLiteral("SELECT codgest, den FROM gest ORDER BY codgest"));
    const auto add = [&q](TField* f, const char* name, int size = 0) {
        f->SetFieldName(QLatin1String(name));
        f->SetSize(size);
        f->SetDataSet(q.get());
        return f;
    };
    add(new TIntegerField(q.get()), "codgest");
    TField* name = add(new TStringField(q.get()), "den", 30);
    add(new TStringField(q.get()), "shown", 40)->SetFieldKind(fkCalculated);
    q->OnCalcFields = [](TDataSet* d) {
        d->FieldByName(QStringLiteral("shown"))
            ->SetAsString(d->FieldByName(QStringLiteral("den"))->AsString() + "#" +
                          d->FieldByName(QStringLiteral("codgest"))->AsString());
    };
    q->SetCachedUpdates(true);
    q->UpdateOptions().UpdateTableName = QStringLiteral("gest");
    q->UpdateOptions().KeyFields = QStringLiteral("codgest");
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("codgest"), 1));
    q->Edit();
    name->SetAsString(QStringLiteral("Modificat"));
    q->Post();

    const QString shown = QStringLiteral("shown");
    const TUpdateRecordTypes all = rtModified | rtInserted | rtUnmodified;
    struct Case {
        TUpdateRecordTypes Shown;
        const char* Key;
        int Code;
    } cases[] = {
        {all, "Doi#2", 2},
        {all, "Unu#1", 0},
        {rtModified, "Modificat#1", 1},
        {rtModified, "Doi#2", 0},
        {rtUnmodified, "Trei#3", 3},
        {rtUnmodified, "Modificat#1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        q->SetFilterChanges(c.Shown);
        q->Last();
        const int before = q->FieldByName(QStringLiteral("codgest"))->AsInteger();
        const QVariant found = c.Code != 0 ? QVariant(QLatin1String(c.Key)) : QVariant();
        EXPECT_EQ(q->Lookup(shown, QLatin1String(c.Key), shown), found);
        EXPECT_EQ(q->Lookup(shown, QLatin1String(c.Key), QStringLiteral("codgest")),
                  c.Code != 0 ? QVariant(c.Code) : QVariant());
        EXPECT_EQ(q->FieldByName(QStringLiteral("codgest"))->AsInteger(), before);
        EXPECT_EQ(q->Locate(shown, QLatin1String(c.Key)), c.Code != 0);
        EXPECT_EQ(q->FieldByName(QStringLiteral("codgest"))->AsInteger(), c.Code != 0 ? c.Code : before);
        if (c.Code != 0) {
            EXPECT_EQ(q->FieldByName(shown)->Value(), found);
        }
    }
}

// A calculation that reads the rows anew, deletes one or shows another view
// of the changes while a search by a calculated key weighs the rows stops
// the search with an error saying so, in the whole rowset and in a view of
// the changes: going on, it read rows the new reading freed, or positions
// of a view that was gone. The query reads its rows soundly afterwards.
TEST_F(DbCachedUpdates, ASearchStopsWhenTheCalculationChangesTheRows)
{
    struct TChange {
        const char* what;
        std::function<void(TDBQuery&)> make;
        bool editing; // refused in a view of the changes
    };
    const TChange changes[] = {
        {"reads the rows anew", [](TDBQuery& q) { q.Refresh(); }, false},
        {"deletes a row", [](TDBQuery& q) { q.Delete(); }, true},
        {"shows the unchanged rows", [](TDBQuery& q) { q.SetFilterChanges(rtUnmodified); }, false},
    };
    for (const bool changeView : {false, true}) {
        for (const TChange& c : changes) {
            SCOPED_TRACE(std::string(c.what) + (changeView ? ", in a view of the changes" : ""));
            auto q = Query(QStringLiteral("SELECT codgest, den FROM gest ORDER BY codgest"));
            const auto add = [&q](TField* f, const char* name, int size = 0) {
                f->SetFieldName(QLatin1String(name));
                f->SetSize(size);
                f->SetDataSet(q.get());
                return f;
            };
            add(new TIntegerField(q.get()), "codgest");
            add(new TStringField(q.get()), "den", 30);
            add(new TStringField(q.get()), "shown", 40)->SetFieldKind(fkCalculated);
            bool armed = false;
            TDBQuery* query = q.get();
            q->OnCalcFields = [&](TDataSet* d) {
                d->FieldByName(QStringLiteral("shown"))
                    ->SetAsString(d->FieldByName(QStringLiteral("den"))->AsString() + "#" +
                                  d->FieldByName(QStringLiteral("codgest"))->AsString());
                if (std::exchange(armed, false))
                    c.make(*query);
            };
            q->SetCachedUpdates(true);
            q->UpdateOptions().UpdateTableName = QStringLiteral("gest");
            q->UpdateOptions().KeyFields = QStringLiteral("codgest");
            q->Open();
            if (changeView)
                q->SetFilterChanges(rtModified | rtUnmodified);
            q->First();
            armed = true;
            QString error;
            try {
                q->Locate(QStringLiteral("shown"), QStringLiteral("Trei#3"));
            } catch (const EDatabaseError& e) {
                error = e.Message();
            }
            EXPECT_FALSE(armed);
            EXPECT_EQ(error, changeView && c.editing ? "Records cannot be changed while the change filter is set"
                                                     : "Dataset changed during the search");
            EXPECT_EQ(q->FieldByName(QStringLiteral("shown"))->AsString(),
                      q->FieldByName(QStringLiteral("den"))->AsString() + "#" +
                          q->FieldByName(QStringLiteral("codgest"))->AsString());
            EXPECT_TRUE(q->Locate(QStringLiteral("shown"), QStringLiteral("Trei#3")));
        }
    }
}

TEST_F(DbQuery, ArrayExecutionSendsEveryRowOrNone)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (k numeric(12,0) PRIMARY KEY, den text, data date)"));
    auto q = Query(QStringLiteral("INSERT INTO t VALUES (:P0, :P1, :P2)"));
    const int rows = 2500;
    q->Params().SetArraySize(rows);
    q->ParamByName(QStringLiteral("P0")).SetDataType(ftBCD);
    q->ParamByName(QStringLiteral("P2")).SetDataType(ftDate);
    for (int i = 0; i < rows; ++i) {
        q->ParamByName(QStringLiteral("P0")).SetValues(i, qlonglong(100000000000LL + i));
        q->ParamByName(QStringLiteral("P1")).SetValues(i, QStringLiteral("rand %1").arg(i));
        q->ParamByName(QStringLiteral("P2")).SetValues(i, QDate(2026, 1, 1).addDays(i % 365));
    }
    q->Execute();
    EXPECT_EQ(q->RowsAffected(), rows);
    EXPECT_EQ(Count(QStringLiteral("t")), rows);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT max(k)::text FROM t")).toString(), QStringLiteral("100000002499"));

    // A second batch whose row 3 repeats a key: none of its rows stays.
    q->Params().SetArraySize(4);
    for (int i = 0; i < 4; ++i)
        q->ParamByName(QStringLiteral("P0")).SetValues(i, qlonglong(i == 2 ? 100000000000LL : 200000000000LL + i));
    try {
        q->Execute();
        ADD_FAILURE() << "the batch should fail";
    } catch (const EDBBatchError& e) {
        EXPECT_EQ(e.Index(), 2);
        EXPECT_EQ(e.SQLState(), QStringLiteral("23505"));
    }
    EXPECT_EQ(Count(QStringLiteral("t")), rows);
    // Part of the arrays only.
    q->Execute(2, 0);
    EXPECT_EQ(Count(QStringLiteral("t")), rows + 2);
    EXPECT_THROW(q->Execute(3, 2), EDatabaseError);
}

TEST_F(DbQuery, BcdParametersTravelExactly)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (v numeric(20,2))"));
    auto q = Query(QStringLiteral("INSERT INTO t VALUES (:v)"));
    for (const QVariant& v : {QVariant(0.1), QVariant(12.34), QVariant(qlonglong(123456789012345678LL)), QVariant(QStringLiteral("-99999999999999999.99"))}) {
        q->ParamByName(QStringLiteral("v")).SetAsBCD(v);
        q->ExecSQL();
    }
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT string_agg(v::text, ' ') FROM t")).toString(),
              QStringLiteral("0.10 12.34 123456789012345678.00 -99999999999999999.99"));
}

TEST_F(DbQuery, ReopensWithTheSameFields)
{
    auto q = Query(QStringLiteral("SELECT g AS n, 'x' || g AS s FROM generate_series(1, 3) g"));
    for (int round = 0; round < 3; ++round) {
        q->Open();
        EXPECT_EQ(q->RecordCount(), 3);
        EXPECT_EQ(q->Fields().Count(), 2);
        q->Close();
    }
}

// A statement read before in binary whose column has since become a type
// read only from text: its rows are read again as text, once, and the
// session is left as it was found.
TEST_F(DbQuery, AColumnAlteredBetweenReadsReadsAsText)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (id int, v int); "
                                 "INSERT INTO t SELECT g, g FROM generate_series(1, 6000) g"));
    const QString select = QStringLiteral("SELECT id, v FROM t ORDER BY id");
    for (int read = 0; read < 2; ++read) {
        auto q = Query(select);
        q->Open();
        ASSERT_EQ(q->RecordCount(), 6000);
        EXPECT_EQ(q->FieldByName(QStringLiteral("v"))->AsInteger(), 1);
    }
    Conn->ExecSQL(QStringLiteral("ALTER TABLE t ALTER COLUMN v TYPE interval USING make_interval(days => v)"));
    auto q = Query(select);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 6000);
    EXPECT_EQ(q->FieldByName(QStringLiteral("v"))->AsString(), QStringLiteral("1 day"));
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("v"))->AsString(), QStringLiteral("6000 days"));
    EXPECT_FALSE(Conn->InTransaction());
}

// A refresh reads the rows into the fields the query made when it opened:
// a column whose type has changed since, so that those fields no longer
// hold its values (a bigint in an int's four bytes, decimals past the
// field's), is refused as a changed column count is, and the rows read
// before stay; a change the fields still hold reads as usual.
TEST_F(DbQuery, ARefreshAfterAColumnChangedItsTypeIsRefusedWhenTheFieldsNoLongerHoldIt)
{
    struct TAlterCase {
        const char* Column;
        const char* Alter;
        const char* Update;
        const char* Shown; // after the refresh; nullptr: refused
    } cases[] = {
        {"int", "bigint", "5000000000", nullptr},
        {"numeric(12,2)", "numeric(14,4)", "1.2345", nullptr},
        {"numeric(12,2)", "float8", "1.5", nullptr},
        {"text", "int", "5", nullptr},
        {"varchar(20)", "varchar(50)", "'a longer text than twenty characters'",
         "a longer text than twenty characters"},
        {"numeric(12,2)", "numeric(14,2)", "123456789012.25", "123456789012.25"},
    };
    for (const TAlterCase& ac : cases) {
        SCOPED_TRACE(std::string(ac.Column) + " to " + ac.Alter);
        Conn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS t; CREATE TABLE t (id int, v %1); "
                                     "INSERT INTO t VALUES (1, NULL)")
                          .arg(QLatin1String(ac.Column)));
        auto q = Query(QStringLiteral("SELECT id, v FROM t ORDER BY id"));
        q->Open();
        Conn->ExecSQL(QStringLiteral("ALTER TABLE t ALTER COLUMN v TYPE %1 USING v::%1; UPDATE t SET v = %2")
                          .arg(QLatin1String(ac.Alter), QLatin1String(ac.Update)));
        if (!ac.Shown) {
            EXPECT_THROW(q->Refresh(), EDatabaseError);
            EXPECT_TRUE(q->FieldByName(QStringLiteral("v"))->IsNull());
            continue;
        }
        q->Refresh();
        EXPECT_EQ(q->FieldByName(QStringLiteral("v"))->AsString(), QLatin1String(ac.Shown));
    }
}

// Large reads go through a server-side cursor in batches; its transaction
// must never leak into the session, and errors met in a later batch arrive.
TEST_F(DbQuery, BatchedReadsLeaveTheSessionAsTheyFoundIt)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (v int)"));
    auto failing = Query(QStringLiteral("SELECT 100 / (25000 - g) AS v FROM generate_series(1, 30000) g"));
    EXPECT_THROW(failing->Open(), EDBEngineError);
    EXPECT_FALSE(failing->Active());
    EXPECT_FALSE(Conn->InTransaction());
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_THROW(Query(QStringLiteral("SELECT * FROM nu_exista"))->Open(), EDBEngineError);
    EXPECT_EQ(Count(QStringLiteral("t")), 1);

    // Inside the caller's transaction the read leaves it open with its work.
    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (2)"));
    auto q = Query(QStringLiteral("SELECT g AS v FROM generate_series(1, 25000) g WHERE g > :from"));
    q->ParamByName(QStringLiteral("from")).SetAsInteger(5);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 24995);
    Conn->Rollback();
    EXPECT_EQ(Count(QStringLiteral("t")), 1);

    // A scalar read that stops after one row.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT g FROM generate_series(7, 30000) g")).toInt(), 7);
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (3)"));
    EXPECT_EQ(Count(QStringLiteral("t")), 2);
}

TEST_F(DbCachedUpdates, AHandlerThatAbortsLeavesNoTransactionBehind)
{
    Change(1, "valoare", -1);
    Q->OnReconcileError = [](TDataSet*, const EDatabaseError&, TUpdateStatus, TReconcileAction&) { Abort(); };
    EXPECT_THROW(Q->ApplyUpdates(), EAbort);
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(Q->ChangeCount(), 1);
    EXPECT_EQ(Q->FieldByName(QStringLiteral("codgest"))->AsInteger(), 1);
    EXPECT_EQ(ServerRows(), QStringLiteral("1:Unu:10.00 2:Doi:20.00 3:Trei:30.00"));
}

// On the desktop the users run, where the C library reads "2.5" as 2 and
// stops at the point, numbers from the server read as the server wrote
// them, in text and in binary form.
class RomanianDesktopNumbers : public DbQuery {};

TEST_F(RomanianDesktopNumbers, ServerNumbersReadWhateverTheDesktopsLocale)
{
    ASSERT_TRUE(OnRomanianDesktop());
    EXPECT_EQ(PgNumericValue("1234.5").toDouble(), 1234.5);
    EXPECT_EQ(PgNumericValue("-0.000125").toDouble(), -0.000125);
    // Past a double's range: an infinity or a zero of its sign.
    EXPECT_EQ(PgNumericValue("-1" + QByteArray(400, '0')).toDouble(), -HUGE_VAL);
    EXPECT_EQ(PgNumericValue("0." + QByteArray(400, '0') + "1").toDouble(), 0.0);
    EXPECT_THROW(PgNumericValue("2,5"), EDBEngineError);
    // The first batch comes as text, the next ones in binary.
    auto q =
        Query(QStringLiteral("SELECT g, g + 0.5 AS free, (g + 0.25)::numeric(20,2) AS wide, g * 1.5::float8 AS dbl "
                             "FROM generate_series(1, 5002) g ORDER BY g"));
    q->Open();
    for (const int record : {1, 5002}) {
        q->SetRecNo(record);
        EXPECT_EQ(q->FieldByName(QStringLiteral("free"))->AsFloat(), record + 0.5);
        EXPECT_EQ(q->FieldByName(QStringLiteral("wide"))->AsFloat(), record + 0.25);
        EXPECT_EQ(q->FieldByName(QStringLiteral("dbl"))->AsFloat(), record * 1.5);
    }
}

// Next steps on its own when no one is to hear of the step: a walk over a
// query must show what the general step, MoveBy(1), shows: rows read on
// demand (more read at the end of what was read, or midway), the changes
// view of cached updates, an order and a filter, a second cursor changing
// the rows, and a date column read from the server.
TEST_F(DbQuery, NextShowsWhatMovingByOneShows)
{
    using TDuring = std::function<void(TDBQuery&, std::unique_ptr<TMemTable>& other, int step)>;
    struct TCase {
        const char* what;
        std::function<void(TDBQuery&)> beforeOpen;
        TDuring during;
    };
    const auto onDemand = [](TDBQuery& q) {
        q.FetchOptions().Mode = fmOnDemand;
        q.FetchOptions().RowsetSize = 5;
    };
    const auto edit = [](TDBQuery& q, const QString& name) {
        q.Edit();
        q.FieldByName(QStringLiteral("s"))->SetAsString(name);
        q.Post();
    };
    const TDuring nothing = [](TDBQuery&, std::unique_ptr<TMemTable>&, int) {};
    const TCase cases[] = {
        {"read whole", [](TDBQuery&) {}, nothing},
        {"read on demand, up to the end of what was read", onDemand, nothing},
        {"read on demand, more read at the end of what was read", onDemand,
         [](TDBQuery& q, std::unique_ptr<TMemTable>&, int step) {
             if (step == 5 || step == 11)
                 q.FetchNext();
         }},
        {"read on demand, more read midway", onDemand,
         [](TDBQuery& q, std::unique_ptr<TMemTable>&, int step) {
             if (step == 2)
                 q.FetchNext();
         }},
        {"an order and a filter",
         [](TDBQuery& q) {
             q.SetIndexFieldNames(QStringLiteral("s"));
             q.SetFilter(QStringLiteral("n <> 3"));
             q.SetFiltered(true);
         },
         nothing},
        {"only the changes shown", [](TDBQuery& q) { q.SetCachedUpdates(true); },
         [edit](TDBQuery& q, std::unique_ptr<TMemTable>&, int step) {
             if (step != 0)
                 return;
             for (const int n : {2, 5, 9}) {
                 q.SetRecNo(n);
                 edit(q, QStringLiteral("changed %1").arg(n));
             }
             q.SetRecNo(7);
             q.Delete();
             q.SetFilterChanges(TUpdateRecordTypes(rtModified | rtDeleted));
         }},
        {"a change left in edit on the way", [](TDBQuery& q) { q.SetCachedUpdates(true); },
         [](TDBQuery& q, std::unique_ptr<TMemTable>&, int step) {
             if (step == 3) {
                 q.Edit();
                 q.FieldByName(QStringLiteral("d"))->SetValue(QDate(1999, 12, 31));
             }
         }},
        {"a second cursor deleting ahead", [](TDBQuery& q) { q.SetCachedUpdates(true); },
         [](TDBQuery& q, std::unique_ptr<TMemTable>& other, int step) {
             if (step == 0) {
                 other = std::make_unique<TMemTable>();
                 other->CloneCursor(&q);
             }
             if (step == 2) {
                 other->SetRecNo(6);
                 other->Delete();
             }
         }},
    };
    auto walk = [&](const TCase& c, const std::function<void(TDBQuery&)>& step) {
        auto q = Query(QStringLiteral("SELECT g AS n, 'r' || (13 - g) AS s, "
                                      "CASE WHEN g % 4 <> 0 THEN date '2024-02-27' + g END AS d "
                                      "FROM generate_series(1, 12) g ORDER BY g"));
        c.beforeOpen(*q);
        q->Open();
        std::unique_ptr<TMemTable> other;
        std::vector<std::string> shown;
        // A bookmark names its table, so one is shown by when it was first met.
        std::vector<TBookmark> marks;
        auto show = [&] {
            const TBookmark mark = q->GetBookmark();
            const size_t met = size_t(std::find(marks.begin(), marks.end(), mark) - marks.begin());
            if (met == marks.size())
                marks.push_back(mark);
            std::string line = std::to_string(q->RecNo()) + "/" + std::to_string(q->RecordCount()) +
                               (q->Bof() ? " bof" : "") + (q->Eof() ? " eof" : "") + " mark " +
                               std::to_string(met);
            for (TField* f : q->Fields())
                line += " " + f->AsString().toStdString();
            line += " " + q->FieldByName(QStringLiteral("d"))->Value().toDate().toString(Qt::ISODate).toStdString();
            shown.push_back(line);
        };
        show();
        for (int i = 0; i < 15; ++i) {
            c.during(*q, other, i);
            step(*q);
            show();
        }
        return shown;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> general = walk(c, [](TDBQuery& q) { q.MoveBy(1); });
        EXPECT_EQ(walk(c, [](TDBQuery& q) { q.Next(); }), general);
    }
}

// Rows read on demand (and read again by a refresh) go into the store the
// query and its clones read, moving its slots as it grows: the query and a
// clone each standing on a record they read keep its slot for the record's
// other reads. After each way of reading more, both read every field of
// their record as the general read does there.
TEST_F(DbQuery, EveryCursorReadsItsRecordAsTheGeneralReadAsRowsAreReadOnDemand)
{
    auto q = Query(QStringLiteral("SELECT g AS n, 'rând ' || g AS s, date '2024-02-27' + g AS d "
                                  "FROM generate_series(1, 3000) g ORDER BY g"));
    q->FetchOptions().Mode = fmOnDemand;
    q->FetchOptions().RowsetSize = 40;
    q->Open();
    TMemTable clone;
    clone.CloneCursor(q.get());
    // Each field's own reads beside the general read, twice (the second
    // from the slot the first kept); answers the record's n.
    const auto readsAsGeneral = [](TDataSet& t) {
        for (int pass = 0; pass < 2; ++pass) {
            for (TField* f : t.Fields()) {
                SCOPED_TRACE(f->FieldName().toStdString());
                const QVariant general = t.GetFieldValue(f);
                EXPECT_EQ(f->Value(), general);
                if (f->FieldName() == "s") {
                    EXPECT_EQ(f->AsString(), general.toString());
                }
            }
        }
        EXPECT_EQ(t.FieldByName(QStringLiteral("n"))->AsInteger(), t.GetFieldValue(t.FieldByName(QStringLiteral("n"))).toInt());
        return t.FieldByName(QStringLiteral("n"))->AsInteger();
    };
    struct TCase {
        const char* read;
        std::function<void()> make;
        // The record's n each cursor then stands on.
        int queryAt, cloneAt;
    } cases[] = {
        {"the next rowset", [&] { EXPECT_TRUE(q->FetchNext()); }, 40, 7},
        {"a walk past the rows read", [&] {
             while (q->RecordCount() < 500 && !q->Eof())
                 q->Next();
             q->SetRecNo(40);
         }, 40, 7},
        {"every row", [&] { q->FetchAll(); }, 40, 7},
        {"all again by a refresh", [&] {
             q->Refresh();
             q->SetRecNo(40);
             ASSERT_TRUE(clone.Locate(QStringLiteral("n"), 7, {}));
         }, 40, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.read);
        q->SetRecNo(40);
        ASSERT_TRUE(clone.Locate(QStringLiteral("n"), 7, {}));
        EXPECT_EQ(readsAsGeneral(*q), 40);
        EXPECT_EQ(readsAsGeneral(clone), 7);
        c.make();
        EXPECT_EQ(readsAsGeneral(*q), c.queryAt);
        EXPECT_EQ(readsAsGeneral(clone), c.cloneAt);
    }
    EXPECT_EQ(q->RecordCount(), 40);
}
