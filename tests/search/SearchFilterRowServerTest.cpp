// One filter language in every grid, every search form and on the server:
// the same cells typed into a grid's filter row and into a search form's,
// over the same columns, keep the same rows locally and select them on the
// server through the SQL each row makes; a cell that does not read is an
// error everywhere. Run in the program's time zone and in the Romanian one,
// where a timestamp of the hour the spring skips must still be found.
#include "FilterSidesSupport.h"
#include "support/TimeZoneScope.h"

#include <gtest/gtest.h>

namespace {

using SearchFilterRowServerTest = FilterSidesTest;

} // namespace

TEST_F(SearchFilterRowServerTest, EveryCellSelectsTheSameRowsLocallyAndOnTheServer)
{
    const TCount count = Compare(Local, QStringLiteral("zq_lang"), FilterDifferential::Columns(), {});
    EXPECT_GT(count.Compared, 1500);
    EXPECT_GT(count.Errors, 100);
}

TEST_F(SearchFilterRowServerTest, TypedColumnsInEitherTimeZone)
{
    Conn->ExecSQL(QString::fromUtf8(FilterDifferential::TypedRows));
    QStringList raw;
    for (const char* condition : FilterDifferential::TypedRawConditions)
        raw << QString::fromUtf8(condition);
    for (const char* zone : {"UTC", RomanianTimeZone}) {
        SCOPED_TRACE(zone);
        const TimeZoneScope scope(zone);
        TTavrDBSQLTable typed;
        typed.SetConnection(Conn.get());
        typed.SetSQL(QStringLiteral("SELECT * FROM zq_typed ORDER BY cod"));
        typed.Open();
        const TCount count = Compare(typed, QStringLiteral("zq_typed"), FilterDifferential::TypedColumns(), raw);
        EXPECT_GT(count.Compared, 800);
        EXPECT_GT(count.Errors, 30);
    }
}
