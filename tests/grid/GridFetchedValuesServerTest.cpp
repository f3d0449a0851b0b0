// A grid over rows a PostgreSQL query fetched, on the Romanian desktop: each
// kind of column the fetch reads shows its value as its field writes it
// (tests/artifacts/grid_fetched_values.png).
#include "data/ErpTestSupport.h"
#include "support/ProgramFormats.h"

#include "framework/data/TavrDBSQLTable.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class RomanianDesktopFetchedGrid : public CompanyTest {
    TProgramFormats FFormats;
};

} // namespace

TEST_F(RomanianDesktopFetchedGrid, EveryKindShowsItsValue)
{
    ASSERT_TRUE(OnRomanianDesktop());
    Conn->ExecSQL(QStringLiteral(
        "CREATE TEMP TABLE zq_fetched (nh numeric(5,-2), m numeric(18,2), tiny numeric(3,20), ts timestamp, "
        "t varchar(20));"
        "INSERT INTO zq_fetched VALUES (12300, 1234.5, 0.00000000000000000123, '2026-03-29 03:30', 'Știință ț'), "
        "(-9999900, -0.01, NULL, '2026-10-25 03:30:15', NULL)"));
    TTavrDBSQLTable table;
    table.SetConnection(Conn.get());
    table.SetSQL(QStringLiteral("SELECT * FROM zq_fetched ORDER BY m DESC"));
    table.Open();
    TDataSource source;
    source.SetDataSet(&table);
    TTavrDBGrid grid;
    grid.resize(760, 120);
    grid.SetDataSource(&source);
    grid.show();
    // A whole number rounded to hundreds, exact decimals and one past 18
    // places with the decimal comma, the wall clock of the hour the clocks
    // skip and of the one they repeat, Romanian letters; nulls empty.
    const char* const names[] = {"nh", "m", "tiny", "ts", "t"};
    const QStringList rows[] = {
        {QStringLiteral("12300"), QStringLiteral("1234,5"), QStringLiteral("1,23E-18"),
         QStringLiteral("29.03.2026 03:30:00"), QStringLiteral("Știință ț")},
        {QStringLiteral("-9999900"), QStringLiteral("-0,01"), QString(), QStringLiteral("25.10.2026 03:30:15"),
         QString()},
    };
    for (int r = 0; r < 2; ++r) {
        table.SetRecNo(r + 1);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(table.FieldByName(QLatin1String(names[c]))->DisplayText(), rows[r][c])
                << names[c] << " row " << r + 1;
    }
    table.First();
    ASSERT_TRUE(grid.grab().toImage().save(ArtifactFile(QStringLiteral("grid_fetched_values.png"))));
}
