// One filter language in every grid, every search form and on the server:
// the same cells typed into a grid's filter row and into a search form's,
// over the same columns, keep the same rows locally and select them on the
// server through the SQL each row makes; a cell that does not read is an
// error everywhere. Run in the program's time zone and in the Romanian one,
// where a timestamp of the hour the spring skips must still be found.
#include "grid/FilterDifferential.h"
#include "support/TimeZoneScope.h"

#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/dataset/DataSource.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using FilterDifferential::TColumnCase;

class SearchFilterRowServerTest : public FilterDifferential::TServerTest {
protected:
    struct TCount {
        int Compared = 0, Errors = 0;
    };

    // The codes of the rows the dataset shows.
    static QString Shown(TDataSet& data)
    {
        QStringList codes;
        for (data.First(); !data.Eof(); data.Next())
            codes << data.FieldByName(QStringLiteral("cod"))->AsString();
        return codes.join(QLatin1Char(','));
    }

    // Every cell of the columns through both rows over data (the rows of
    // table), compared with each other and with the server.
    TCount Compare(TDataSet& data, const QString& table, const QList<TColumnCase>& columns, const QStringList& raw)
    {
        TCount count;
        TDataSource source;
        source.SetDataSet(&data);
        QWidget host;
        auto* grid = new TTavrDBGrid(&host);
        grid->SetDataSource(&source);
        auto* gridCells = new TTavrStringGrid(&host);
        grid->FilterRow().UseFilter = true;
        grid->FilterRow().SetFilterGrid(gridCells);
        grid->FilterRow().ResizeFilterColumns();
        auto* searchRow = new TTavrSearchFilterRow(&host);
        searchRow->SetGrid(grid);
        const QString all = Shown(data);
        for (const TColumnCase& c : columns) {
            TTavrDBColumn* column = grid->GetColumnByFieldName(QString::fromLatin1(c.Field));
            column->DataType = c.Kind;
            column->PickList = c.PickList;
            column->TranslateValue = !c.PickList.isEmpty();
            const int cell = grid->FilterRow().FilterCellOf(column->Index());
            // A leading ";" joins the column by "or": alone it is the cell.
            const QStringList cells = FilterDifferential::Cells(c.Atoms) + raw +
                                      QStringList{QLatin1Char(';') + c.Atoms[0], QStringLiteral(" ;") + c.Atoms[1]};
            for (const QString& typed : cells) {
                const std::string trace =
                    QStringLiteral("%1 (%2) [%3]").arg(QLatin1String(c.Field)).arg(c.Kind).arg(typed).toStdString();
                // The grid's row, on its records and on the server.
                gridCells->SetCells(cell, 0, typed);
                int warnings = Warnings();
                grid->FilterRow().DoFiltrate();
                const bool gridLocalError = Warnings() > warnings;
                const QString gridLocal = Shown(data);
                warnings = Warnings();
                const QString gridSql = grid->FilterRow().ComposeFilter(false);
                const bool gridServerError = Warnings() > warnings;
                gridCells->SetCells(cell, 0, QString());
                grid->FilterRow().DoFiltrate();
                // The search form's row, the same.
                searchRow->ClearCells();
                searchRow->SetCellText(column->Index(), typed);
                warnings = Warnings();
                const QString searchSql = searchRow->ComposeFilter();
                const bool searchServerError = Warnings() > warnings;
                searchRow->FilterLocally(&data);
                const bool searchLocalError = !searchRow->ErrMessage.isEmpty();
                const QString searchLocal = Shown(data);
                searchRow->ClearLocalFilter();

                // One reading: the same condition, the same errors.
                EXPECT_EQ(gridSql, searchSql) << trace;
                EXPECT_EQ(searchServerError, gridServerError) << trace;
                EXPECT_EQ(searchLocalError, gridLocalError) << trace;
                if (gridLocalError) {
                    // Told to the user, and no row is taken away. A term that
                    // does not read is told on the server's side too; an "@"
                    // condition the records would read otherwise than the
                    // server is the server's alone.
                    EXPECT_EQ(gridLocal, all) << trace;
                    EXPECT_EQ(searchLocal, all) << trace;
                    if (!typed.contains(QLatin1Char('@'))) {
                        EXPECT_TRUE(gridServerError) << trace;
                    }
                    ++count.Errors;
                    continue;
                }
                EXPECT_FALSE(gridServerError) << trace << " " << gridSql.toStdString();
                const QString onServer = OnServer(gridSql, table);
                EXPECT_EQ(gridLocal, onServer) << trace << " " << gridSql.toStdString();
                EXPECT_EQ(searchLocal, onServer) << trace << " " << gridSql.toStdString();
                ++count.Compared;
            }
        }
        return count;
    }
};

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
