// One filter language: every cell selects the same rows whether the grid
// filters its own records or the server filters through the SQL the data
// layer makes of the cell. The cells are generated from the language's term
// forms and their combinations, over a table with every kind of column.
#include "data/ErpTestSupport.h"
#include "grid/FilterDifferential.h"

#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

namespace {

class GridFilterServerTest : public FilterDifferential::TServerTest {
protected:
    // The rows the grid's matcher keeps, or "error".
    QString Locally(const QString& field, const QString& text, int kind, const QStringList* picks)
    {
        TTavrFilterCell cell;
        if (!cell.Compile(text, kind, picks, &Local))
            return QStringLiteral("error");
        QStringList codes;
        for (Local.First(); !Local.Eof(); Local.Next())
            if (cell.Matches(Local.FieldByName(field)))
                codes << Local.FieldByName(QStringLiteral("cod"))->AsString();
        return codes.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(GridFilterServerTest, EveryTermFormSelectsTheSameRowsLocallyAndOnTheServer)
{
    int compared = 0, errors = 0;
    for (const FilterDifferential::TColumnCase& c : FilterDifferential::Columns()) {
        const QString field = QString::fromLatin1(c.Field);
        const QStringList* picks = c.PickList.isEmpty() ? nullptr : &c.PickList;
        for (const QString& typed : FilterDifferential::Cells(c.Atoms)) {
            // The grid upper-cases what the user typed.
            const QString text = typed.toUpper();
            const int before = Warnings();
            QString condition, description;
            ComposeColumnFilter(condition, field, field, text, c.Kind, description, picks, false);
            const bool serverError = Warnings() > before;
            const QString local = Locally(field, text, c.Kind, picks);
            const QString trace = QStringLiteral("%1 [%2] %3").arg(field, text, condition);
            if (local == QLatin1String("error")) {
                // A term that does not read is shown on both sides, never
                // taken for "every row".
                EXPECT_TRUE(serverError) << trace.toStdString();
                ++errors;
                continue;
            }
            EXPECT_FALSE(serverError) << trace.toStdString();
            EXPECT_EQ(local, OnServer(condition)) << trace.toStdString();
            ++compared;
        }
    }
    // The table of cells is as large as it looks.
    EXPECT_GT(compared, 600);
    EXPECT_GT(errors, 20);
}

// Whole rows: the columns join by "and", a cell starting with ";" joins its
// column by "or", and "and" binds first, locally as in the server's SQL.
TEST_F(GridFilterServerTest, TheRowsColumnsJoinAsTheServersConditionJoinsThem)
{
    TDataSource source;
    source.SetDataSet(&Local);
    TTavrStringGrid row;
    TTavrDBGrid grid;
    grid.SetDataSource(&source);
    grid.FilterRow().UseFilter = true;
    grid.FilterRow().SetFilterGrid(&row);
    grid.GetColumnByFieldName(QStringLiteral("cant"))->DataType = 1;
    grid.GetColumnByFieldName(QStringLiteral("data"))->DataType = 2;
    grid.FilterRow().ResizeFilterColumns();
    auto cell = [&](const char* field) { return grid.FilterRow().FilterCellOf(grid.GetColumnByFieldName(QString::fromLatin1(field))->Index()); };
    struct TRow {
        const char *Den, *Cant, *Data;
    };
    const TRow rows[] = {
        {"SURUB", ">=5", ""},
        {"SURUB", ";<1", ""},
        {"", ">=5", ";2024"},
        {"A", ";=0", "2.2024"},
        {"!S", "<100", ";<1.1.2024"},
        {";SURUB", "", ""},
        {"A", ";", ""},
    };
    for (const TRow& r : rows) {
        row.SetCells(cell("den"), 0, QString::fromUtf8(r.Den));
        row.SetCells(cell("cant"), 0, QString::fromUtf8(r.Cant));
        row.SetCells(cell("data"), 0, QString::fromUtf8(r.Data));
        const QString where = grid.FilterRow().ComposeFilter(false);
        grid.FilterRow().DoFiltrate();
        QStringList kept;
        for (Local.First(); !Local.Eof(); Local.Next())
            kept << Local.FieldByName(QStringLiteral("cod"))->AsString();
        EXPECT_EQ(kept.join(QLatin1Char(',')), OnServer(where)) << r.Den << " | " << r.Cant << " | " << r.Data << "\n"
                                                                << where.toStdString();
    }
}
