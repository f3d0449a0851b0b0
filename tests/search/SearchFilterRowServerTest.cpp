// One filter language in the search forms too: the filter row of a search
// form keeps, in the rows it has loaded, the rows the server's condition for
// the same row selects (the grids' differential, over the search row, with
// the kinds the row takes from its fields).
#include "grid/FilterDifferential.h"

#include "framework/grid/TavrDBGrid.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/dataset/DataSource.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class SearchFilterRowServerTest : public FilterDifferential::TServerTest {
protected:
    // The codes of the rows the dataset shows.
    QString Shown()
    {
        QStringList codes;
        for (Local.First(); !Local.Eof(); Local.Next())
            codes << Local.FieldByName(QStringLiteral("cod"))->AsString();
        return codes.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(SearchFilterRowServerTest, EveryCellSelectsTheSameRowsLocallyAndOnTheServer)
{
    TDataSource source;
    source.SetDataSet(&Local);
    QWidget host;
    auto* grid = new TTavrDBGrid(&host);
    grid->SetDataSource(&source);
    auto* row = new TTavrSearchFilterRow(&host);
    row->SetGrid(grid);
    int compared = 0, errors = 0;
    for (const FilterDifferential::TColumnCase& c : FilterDifferential::Columns()) {
        // The row reads a column by its field's kind: pick lists are the grid's.
        if (!c.PickList.isEmpty())
            continue;
        const int column = grid->GetColumnByFieldName(QString::fromLatin1(c.Field))->Index();
        for (const QString& typed : FilterDifferential::Cells(c.Atoms)) {
            row->ClearCells();
            row->SetCellText(column, typed);
            const int before = Warnings();
            const QString condition = row->ComposeFilter(false);
            const bool serverError = Warnings() > before;
            row->FilterLocally(&Local);
            const std::string trace =
                QStringLiteral("%1 [%2] %3").arg(QLatin1String(c.Field), typed, condition).toStdString();
            if (!row->ErrMessage.isEmpty()) {
                // A cell that does not read filters nothing here; the server
                // warns of it.
                EXPECT_TRUE(serverError) << trace;
                EXPECT_EQ(Shown(), OnServer(QString())) << trace;
                ++errors;
                continue;
            }
            EXPECT_FALSE(serverError) << trace;
            EXPECT_EQ(Shown(), OnServer(condition)) << trace;
            row->ClearLocalFilter();
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(errors, 20);
}
