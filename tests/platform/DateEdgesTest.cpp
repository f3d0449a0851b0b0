// Dates, times and date-times at the edges of what they can hold, and
// values that are no date at all, through every place that counts them:
// the wall clock's milliseconds, the record store, the memory table's file,
// the filter language, query parameters and the SQLite reader.
#include "DbTestSupport.h"

#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/MemTableFile.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/Values.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgTextWords.h"
#include "platform/dataset/Field.h"
#include "support/TimeZoneScope.h"

#include <QDateTime>
#include <functional>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kFirstStoredDay = qint64(std::numeric_limits<qint32>::min()) + 1;
constexpr qint64 kLastStoredDay = std::numeric_limits<qint32>::max();
// The last day whose midnight 64 bits of milliseconds count; a day far
// back (a QDateTime holds none before some 292 million years back from 1970).
constexpr qint64 kLastCountedDay = std::numeric_limits<qint64>::max() / kMsPerDay;
constexpr qint64 kFarBackDay = -100000000000;

QDateTime At(qint64 julianDay, QTime time = QTime(0, 0)) { return WallClock(QDate::fromJulianDay(julianDay), time); }

} // namespace

// A value with no day, or one whose milliseconds 64 bits cannot count, has
// none; every other day and time goes and comes back unchanged.
TEST(WallClockMs, EveryCountableDayRoundTripsAndNoOtherHasACount)
{
    const QTime last(23, 59, 59, 999);
    const struct {
        const char* Name;
        QDateTime Value;
        bool Counted;
    } cases[] = {
        {"null", QDateTime(), false},
        {"null date at midnight", WallClock(QDate()), false},
        {"day before 1 AD", WallClock(QDate(-44, 3, 15), QTime(12, 0)), true},
        {"last millisecond of a day", WallClock(QDate(2024, 12, 31), last), true},
        {"first day the store keeps", At(kFirstStoredDay), true},
        {"last day the store keeps", At(kLastStoredDay, last), true},
        {"last counted midnight", At(kLastCountedDay), true},
        {"past the count by the day's end", At(kLastCountedDay, last), false},
        {"past the count by a day", At(kLastCountedDay + 1), false},
        {"far back", At(kFarBackDay, last), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<qint64> ms = WallClockMs(c.Value);
        ASSERT_EQ(ms.has_value(), c.Counted);
        if (ms) {
            EXPECT_EQ(WallClockFromMs(*ms), c.Value);
        }
    }
}

// A local time in the hour the spring skips is no instant, yet the wall
// clock it shows counts as that wall clock.
TEST(WallClockMs, ALocalTimeCountsAsTheWallClockItShows)
{
    const TimeZoneScope zone(RomanianTimeZone);
    const QDateTime skipped(QDate(2026, 3, 29), QTime(3, 30));
    EXPECT_EQ(WallClockMs(skipped), WallClockMs(WallClock(QDate(2026, 3, 29), QTime(3, 30))));
}

// Values of the same field order by day and time, whatever their day: an
// invalid one first, far days without overflow.
TEST(CompareValues, DatesOrderByDayAndTimeAtEveryDistance)
{
    const struct {
        QVariant A, B;
        int Order;
    } cases[] = {
        {At(kLastCountedDay + 10), At(kFarBackDay), 1},
        {At(kLastStoredDay, QTime(23, 59, 59, 999)), QDate::fromJulianDay(kLastStoredDay), 1},
        {QDate(-44, 3, 15), WallClock(QDate(-44, 3, 15)), 0},
        {QDateTime(), WallClock(QDate(1, 1, 1)), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.A.toString().toStdString() + " / " + c.B.toString().toStdString());
        EXPECT_EQ(CompareValues(c.A, c.B, false), c.Order);
        EXPECT_EQ(CompareValues(c.B, c.A, false), -c.Order);
    }
}

// What the store keeps of each value of a date, a time and a date-time
// column: a null one as null, a real one as itself (and so through a saved
// file), one that is no date or too far refused naming its field.
TEST(RecordStore, DatesAndTimesAreKeptRealOrNullOrRefused)
{
    enum TOutcome { Kept, Null, Refused };
    const QTime last(23, 59, 59, 999);
    const struct {
        int Column; // 0 date, 1 time, 2 date-time
        QVariant Value;
        TOutcome Outcome;
    } cases[] = {
        {0, QDate(), Null},
        {1, QTime(), Null},
        {2, QDateTime(), Null},
        {0, QDate(-44, 3, 15), Kept},
        {0, QDate::fromJulianDay(kFirstStoredDay), Kept},
        {0, QDate::fromJulianDay(kLastStoredDay), Kept},
        {0, QDate::fromJulianDay(kFirstStoredDay - 1), Refused},
        {0, QDate::fromJulianDay(kLastStoredDay + 1), Refused},
        {0, QStringLiteral("nicio dată"), Refused},
        {1, last, Kept},
        {1, QStringLiteral("25:00"), Refused},
        {2, WallClock(QDate(-44, 3, 15), last), Kept},
        {2, At(kLastCountedDay), Kept},
        {2, At(kFarBackDay), Kept},
        {2, At(kLastCountedDay + 1), Refused},
        {2, WallClock(QDate()), Refused},
        {2, QStringLiteral("10:30"), Refused},
    };
    const char* const names[] = {"D", "T", "DT"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(names[c.Column]) + " " + c.Value.toString().toStdString() + " day " +
                     std::to_string(c.Value.toDateTime().date().toJulianDay()));
        TFieldDefs defs;
        defs.Add("D", ftDate);
        defs.Add("T", ftTime);
        defs.Add("DT", ftDateTime);
        TRecordStore store(defs);
        QVariantList row{QVariant(), QVariant(), QVariant()};
        row[c.Column] = c.Value;
        if (c.Outcome == Refused) {
            try {
                store.Add(row);
                ADD_FAILURE() << "kept";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("field '%1'").arg(QLatin1String(names[c.Column]))))
                    << e.what();
            }
            EXPECT_EQ(store.SlotCount(), 0u);
            continue;
        }
        store.Order().push_back(store.Add(row));
        const auto loaded = DecodeMemTable(EncodeMemTable(store));
        for (const TRecordStore* s : {&store, loaded.get()}) {
            const QVariant read = s->Value(s->Order()[0], c.Column);
            if (c.Outcome == Null)
                EXPECT_FALSE(read.isValid());
            else
                EXPECT_EQ(read, c.Value);
        }
    }
}

// The filter language treats a null date as it treats any null: compared,
// moved by days or subtracted, it gives null (and the record is not taken);
// days too far for milliseconds still compare.
TEST(FilterExpression, ANullDateIsNullInComparisonsAndArithmetic)
{
    const struct {
        const char* Text;
        QVariant D;
        bool Passes;
    } cases[] = {
        {"D + 1 IS NULL", QDate(), true},
        {"D - 1 IS NULL", QDateTime(), true},
        {"D - E IS NULL", QDate(), true},
        {"E - D IS NULL", QDate(), true},
        {"D < E", QDate(), false},
        {"D IS NULL", QDate(), true},
        {"D IS NULL", WallClock(QDate()), true},
        {"D < E", WallClock(QDate(1, 1, 1)), true},
        {"D + 1 > E", WallClock(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), true},
        {"D - E < 0", WallClock(QDate(-44, 3, 15)), true},
        {"D > E", At(kLastCountedDay + 10), true},
        {"D + 1 IS NULL", At(kLastCountedDay + 10), true},
        {"D - E IS NULL", At(kLastCountedDay + 10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " with " + c.D.toString().toStdString());
        TFilterExpression e(QString::fromLatin1(c.Text), {});
        e.Bind([](const QString& name) { return name == QLatin1String("D") ? 0 : name == QLatin1String("E") ? 1 : -1; });
        EXPECT_EQ(e.Evaluate([&](int i) { return i == 0 ? c.D : QVariant(WallClock(QDate(2025, 1, 1))); }), c.Passes);
    }
}

// A server's text of a day past the store's 32 bits, or of a date-time
// whose milliseconds overflow, is left to the general decoder, which
// refuses it: cut to fit it was another day.
TEST(PgTextWords, DaysPastTheStoresRangeAreNotReadDirectly)
{
    const struct {
        const char* Text;
        bool Timestamp;
        bool Read;
    } cases[] = {
        {"2024-02-29", false, true},
        {"5874897-12-31", false, true},
        {"5880000-01-01", false, false},
        {"999999999-01-01", false, false},
        {"294276-12-31 23:59:59.999", true, true},
        {"999999999-01-01 00:00:00", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        quint64 word = 0;
        const int length = int(qstrlen(c.Text));
        EXPECT_EQ(c.Timestamp ? PgTextTimestamp(c.Text, length, word) : PgTextDate(c.Text, length, word), c.Read);
    }
}

namespace {

class DateEdgesDb : public PgTest {};

} // namespace

// A null date, time or date-time given to a parameter goes as null on both
// drivers: written out it was the day 0000-00-00, which the server refuses.
TEST_F(DateEdgesDb, NullDateAndTimeParametersGoAsNull)
{
    TDBConnection sqlite;
    sqlite.SetDriverName(QStringLiteral("SQLite"));
    sqlite.Open();
    for (TDBConnection* conn : {Conn.get(), &sqlite}) {
        SCOPED_TRACE(conn->DriverName().toStdString());
        TDBQuery q;
        q.SetConnection(conn);
        q.SetSQL(QStringLiteral("SELECT CAST(:d AS DATE) IS NULL AND CAST(:t AS TIME) IS NULL AND "
                                "CAST(:dt AS TIMESTAMP) IS NULL AND CAST(:u AS TIMESTAMP) IS NULL AS none"));
        q.ParamByName(QStringLiteral("d")).SetAsDate(QDate());
        q.ParamByName(QStringLiteral("t")).SetValue(QTime());
        q.ParamByName(QStringLiteral("dt")).SetAsDateTime(QDateTime());
        q.ParamByName(QStringLiteral("u")).SetValue(QDateTime());
        for (const char* name : {"d", "t", "dt", "u"})
            EXPECT_TRUE(q.ParamByName(QString::fromLatin1(name)).IsNull()) << name;
        q.Open();
        EXPECT_TRUE(q.Fields()[0]->AsBoolean());
    }
}

// The same null values given to the connection's own commands go as null
// on both drivers too, whether read back or stored: written out they were
// the day 0000-00-00, which the server refused and SQLite kept as a text.
TEST_F(DateEdgesDb, NullDateAndTimeValuesOfCommandsGoAsNull)
{
    const QVariantList nulls{QVariant(QDate()), QVariant(QTime()), QVariant(QDateTime())};
    TDBConnection sqlite;
    sqlite.SetDriverName(QStringLiteral("SQLite"));
    sqlite.Open();
    for (TDBConnection* conn : {Conn.get(), &sqlite}) {
        SCOPED_TRACE(conn->DriverName().toStdString());
        EXPECT_TRUE(conn->ExecSQLScalar(QStringLiteral("SELECT CAST(:d AS DATE) IS NULL AND CAST(:t AS TIME) IS NULL "
                                                       "AND CAST(:u AS TIMESTAMP) IS NULL"),
                                        nulls)
                        .toBool());
        conn->ExecSQL(QStringLiteral("CREATE TABLE null_days (d date, t time, u timestamp)"));
        conn->ExecStatement(QStringLiteral("INSERT INTO null_days VALUES (:d, :t, :u)"), nulls);
        EXPECT_EQ(conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM null_days "
                                                     "WHERE d IS NULL AND t IS NULL AND u IS NULL"))
                      .toInt(),
                  1);
    }
}

// A date or time given to a parameter that is none yet not null is refused
// naming the parameter on both drivers: written out it was the day
// 0000-00-00 or a time past the day, which SQLite kept as a text no date
// column reads back.
TEST_F(DateEdgesDb, ParametersRefuseADateOrTimeThatIsNone)
{
    const struct {
        const char* Name;
        std::function<void(TDBParam&)> Set;
    } cases[] = {
        {"date-time with no day", [](TDBParam& p) { p.SetAsDateTime(WallClock(QDate())); }},
        {"30 February at 10:00", [](TDBParam& p) { p.SetAsDateTime(WallClock(QDate(2026, 2, 30), QTime(10, 0))); }},
        {"date of a date-time with no day", [](TDBParam& p) {
             p.SetDataType(ftDate);
             p.SetValue(WallClock(QDate(), QTime(10, 0)));
         }},
        {"time before the day", [](TDBParam& p) { p.SetValue(QTime::fromMSecsSinceStartOfDay(-5)); }},
        {"time past the day", [](TDBParam& p) { p.SetValue(QTime::fromMSecsSinceStartOfDay(int(kMsPerDay))); }},
    };
    TDBConnection sqlite;
    sqlite.SetDriverName(QStringLiteral("SQLite"));
    sqlite.Open();
    for (TDBConnection* conn : {Conn.get(), &sqlite}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(conn->DriverName().toStdString() + " " + c.Name);
            TDBQuery q;
            q.SetConnection(conn);
            q.SetSQL(QStringLiteral("SELECT :v AS v"));
            c.Set(q.ParamByName(QStringLiteral("v")));
            try {
                q.Open();
                ADD_FAILURE() << "sent as " << q.Fields()[0]->AsString().toStdString();
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("parameter 'v'"))) << e.what();
            }
        }
    }
}

// The same values given to the connection's own commands are refused on
// both drivers, naming their place: SQLite kept them as the day 0000-00-00
// or as an empty text, which reads as null.
TEST_F(DateEdgesDb, CommandsRefuseADateOrTimeThatIsNone)
{
    const struct {
        const char* Name;
        QVariant Value;
    } cases[] = {
        {"date-time with no day", WallClock(QDate())},
        {"date-time with no day at 10:00", QDateTime(QDate(), QTime(10, 0))},
        {"time before the day", QTime::fromMSecsSinceStartOfDay(-5)},
    };
    TDBConnection sqlite;
    sqlite.SetDriverName(QStringLiteral("SQLite"));
    sqlite.Open();
    for (TDBConnection* conn : {Conn.get(), &sqlite}) {
        conn->ExecSQL(QStringLiteral("CREATE TABLE none_days (k int, u timestamp)"));
        for (const auto& c : cases) {
            SCOPED_TRACE(conn->DriverName().toStdString() + " " + c.Name);
            try {
                conn->ExecStatement(QStringLiteral("INSERT INTO none_days VALUES (:k, :u)"), {1, c.Value});
                ADD_FAILURE() << "stored";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("value 2 of the command"))) << e.what();
            }
        }
        EXPECT_EQ(conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM none_days")).toInt(), 0);
    }
}

// What the SQLite reader makes of the texts a date, a time or a date-time
// column holds: a time alone in a date-time column is that time on
// 30 December 1899, as a date-time field takes a time alone; an empty text
// is null; any other text that is no date is refused naming the field.
TEST(SqliteDates, TextsInDateColumnsReadAsTheirValuesOrAreRefused)
{
    const struct {
        const char* Type;
        const char* Text;
        QVariant Read; // invalid: null; a text: refused, naming the field
    } cases[] = {
        {"TIMESTAMP", "10:30", WallClock(QDate(1899, 12, 30), QTime(10, 30))},
        {"DATETIME", "23:59:59.999", WallClock(QDate(1899, 12, 30), QTime(23, 59, 59, 999))},
        {"DATETIME", "2024-02-29 23:59:59.999", WallClock(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {"TIMESTAMP", "", QVariant()},
        {"DATE", "", QVariant()},
        {"TIME", "", QVariant()},
        {"TIMESTAMP", "ieri", QStringLiteral("refused")},
        {"DATE", "31.02.2024", QStringLiteral("refused")},
        {"TIME", "25:00", QStringLiteral("refused")},
        {"DATE", "2024-02-29", QDate(2024, 2, 29)},
        {"TIME", "23:59:59.999", QTime(23, 59, 59, 999)},
    };
    TDBConnection conn;
    conn.SetDriverName(QStringLiteral("SQLite"));
    conn.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " '" + c.Text + "'");
        conn.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS t; CREATE TABLE t (v %1)").arg(QLatin1String(c.Type)));
        conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (:v)"), {QString::fromUtf8(c.Text)});
        TDBQuery q;
        q.SetConnection(&conn);
        q.SetSQL(QStringLiteral("SELECT v FROM t"));
        if (c.Read.typeId() == QMetaType::QString) {
            try {
                q.Open();
                ADD_FAILURE() << "read as " << q.Fields()[0]->AsString().toStdString();
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("field 'v'"))) << e.what();
            }
            continue;
        }
        q.Open();
        EXPECT_EQ(q.Fields()[0]->Value(), c.Read);
    }
}

// A field takes a real date or time, on every day the store keeps, and
// refuses one that is none, naming itself; an empty text or a null date
// clears it. What it took a saved table gives back.
TEST(DateFields, SetValuesTakeRealDatesAndRefuseOthersNamingTheField)
{
    const QTime last(23, 59, 59, 999);
    const struct {
        const char* Field;
        std::function<void(TField*)> Set;
        QVariant Read; // invalid: null; a text: refused
    } cases[] = {
        {"D", [](TField* f) { f->SetValue(QDate()); }, QVariant()},
        {"T", [](TField* f) { f->SetValue(QTime()); }, QVariant()},
        {"DT", [](TField* f) { f->SetValue(QTime()); }, QVariant()},
        {"DT", [](TField* f) { f->SetAsDateTime(QDateTime()); }, QVariant()},
        {"DT", [](TField* f) { f->SetAsDateTime(WallClock(QDate())); }, QStringLiteral("refused")},
        {"DT", [](TField* f) { f->SetAsString(QStringLiteral("nicio dată")); }, QStringLiteral("refused")},
        {"D", [](TField* f) { f->SetAsString(QString()); }, QVariant()},
        {"DT", [](TField* f) { f->SetAsString(QString()); }, QVariant()},
        {"D", [](TField* f) { f->SetValue(QDate(-44, 3, 15)); }, QDate(-44, 3, 15)},
        {"D", [](TField* f) { f->SetValue(QDate::fromJulianDay(kLastStoredDay)); }, QDate::fromJulianDay(kLastStoredDay)},
        {"D", [](TField* f) { f->SetValue(QDate::fromJulianDay(kLastStoredDay + 1)); }, QStringLiteral("refused")},
        {"T", [&](TField* f) { f->SetValue(last); }, last},
        {"DT", [&](TField* f) { f->SetValue(last); }, WallClock(QDate(1899, 12, 30), last)},
        {"DT", [&](TField* f) { f->SetAsDateTime(WallClock(QDate(-44, 3, 15), last)); }, WallClock(QDate(-44, 3, 15), last)},
        {"DT", [](TField* f) { f->SetAsDateTime(At(kLastCountedDay + 1)); }, QStringLiteral("refused")},
    };
    TempExeFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Read.toString().toStdString());
        TMemTable t;
        t.FieldDefs().Add("D", ftDate);
        t.FieldDefs().Add("T", ftTime);
        t.FieldDefs().Add("DT", ftDateTime);
        t.Open();
        t.Append();
        TField* f = t.FieldByName(QLatin1String(c.Field));
        if (c.Read.typeId() == QMetaType::QString) {
            try {
                c.Set(f);
                t.Post();
                ADD_FAILURE() << "took " << f->AsString().toStdString();
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("field '%1'").arg(QLatin1String(c.Field)))) << e.what();
            }
            continue;
        }
        c.Set(f);
        t.Post();
        const QString file = folder.File("Dates.FDS");
        t.SaveToFile(file);
        TMemTable loaded;
        loaded.LoadFromFile(file);
        for (TDataSet* d : {static_cast<TDataSet*>(&t), static_cast<TDataSet*>(&loaded)}) {
            d->First();
            EXPECT_EQ(d->FieldByName(QLatin1String(c.Field))->Value(), c.Read);
        }
    }
}

// A null date, time or date-time given to a field of any date kind clears
// what it held, as the store keeps one; so copying an empty field to
// another clears that one. A value that is invalid yet not null (a
// date-time with no day, a time outside the day, a text of no day) is
// refused naming the field, which keeps what it held. Qt makes 30 February
// the null date itself: no field can tell it from none.
TEST(DateFields, ANullDateClearsEveryDateKindAndAnInvalidOneIsRefused)
{
    const struct {
        const char* Name;
        TFieldType Type;
        QVariant Held;
    } fields[] = {
        {"D", ftDate, QDate(2024, 2, 29)},
        {"T", ftTime, QTime(23, 59, 59, 999)},
        {"DT", ftDateTime, WallClock(QDate(2026, 3, 29), QTime(3, 30))},
        {"TS", ftTimeStamp, WallClock(QDate(2026, 10, 25), QTime(3, 30))},
    };
    const struct {
        const char* Name;
        QVariant Value;
        bool Clears;
    } values[] = {
        {"null date", QDate(), true},
        {"30 February", QDate(2026, 2, 30), true},
        {"null time", QTime(), true},
        {"null date-time", QDateTime(), true},
        {"date-time with no day", WallClock(QDate()), false},
        {"30 February at 10:00", WallClock(QDate(2026, 2, 30), QTime(10, 0)), false},
        {"time before the day", QTime::fromMSecsSinceStartOfDay(-5), false},
        {"time past the day", QTime::fromMSecsSinceStartOfDay(int(kMsPerDay)), false},
        {"text of 30 February", QStringLiteral("30.02.2026"), false},
    };
    TMemTable t;
    for (const auto& f : fields)
        t.FieldDefs().Add(QLatin1String(f.Name), f.Type);
    t.Open();
    const auto hold = [&] {
        t.Edit();
        for (const auto& f : fields)
            t.FieldByName(QLatin1String(f.Name))->SetValue(f.Held);
        t.Post();
    };
    t.Append();
    t.Post();
    for (const auto& f : fields) {
        for (const auto& v : values) {
            // SetAsDateTime takes a date-time only.
            for (const bool asDateTime : {false, true}) {
                if (asDateTime && v.Value.typeId() != QMetaType::QDateTime)
                    continue;
                SCOPED_TRACE(std::string(f.Name) + " <- " + v.Name + (asDateTime ? " (SetAsDateTime)" : ""));
                hold();
                TField* field = t.FieldByName(QLatin1String(f.Name));
                t.Edit();
                try {
                    if (asDateTime)
                        field->SetAsDateTime(v.Value.toDateTime());
                    else
                        field->SetValue(v.Value);
                    t.Post();
                    EXPECT_TRUE(v.Clears) << "took " << field->AsString().toStdString();
                    EXPECT_TRUE(field->IsNull());
                } catch (const EConvertError& e) {
                    EXPECT_FALSE(v.Clears) << e.what();
                    EXPECT_TRUE(e.Message().contains(QStringLiteral("field '%1'").arg(QLatin1String(f.Name))))
                        << e.what();
                    t.Cancel();
                    EXPECT_EQ(field->Value(), f.Held);
                }
            }
        }
    }
    // An empty field of each kind copied to one of each kind.
    for (const auto& from : fields) {
        for (const auto& to : fields) {
            SCOPED_TRACE(std::string(from.Name) + " copied to " + to.Name);
            hold();
            t.Edit();
            t.FieldByName(QLatin1String(from.Name))->Clear();
            TField* target = t.FieldByName(QLatin1String(to.Name));
            target->SetAsDateTime(t.FieldByName(QLatin1String(from.Name))->AsDateTime());
            t.Post();
            EXPECT_TRUE(target->IsNull());
        }
    }
}

// A null date, time or date-time sought in a field of a date kind is the
// null it stands for: it finds the record whose field is empty.
TEST(DateFields, ANullDateKeyFindsTheEmptyRecord)
{
    const struct {
        const char* Name;
        TFieldType Type;
        QVariant Held, Key;
    } cases[] = {
        {"D", ftDate, QDate(2024, 2, 29), QDate()},
        {"T", ftTime, QTime(10, 30), QTime()},
        {"DT", ftDateTime, WallClock(QDate(2024, 2, 29), QTime(10, 30)), QDateTime()},
        {"D", ftDate, QDate(2024, 2, 29), QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Key.typeName());
        TMemTable t;
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add(QLatin1String(c.Name), c.Type);
        t.Open();
        t.AppendRecord({1, c.Held});
        t.AppendRecord({2, QVariant()});
        t.AppendRecord({3, c.Held});
        t.First();
        ASSERT_TRUE(t.Locate(QLatin1String(c.Name), c.Key));
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);
    }
}
