#pragma once
// The four sides of a filter cell compared in one place: the same cell typed
// into a data grid's filter row and into a search form's, over the same
// column, keeps the same rows locally as the SQL each row composes selects
// on the server; a cell that does not read is an error on every side.
#include "grid/FilterDifferential.h"

#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/dataset/DataSource.h"

#include <QWidget>
#include <gtest/gtest.h>

using FilterDifferential::TColumnCase;

class FilterSidesTest : public FilterDifferential::TServerTest {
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
    // generated: the cells are the atoms' combinations (FilterDifferential::
    // Cells), else the atoms alone. A column's kind below 0 is its field's.
    TCount Compare(TDataSet& data, const QString& table, const QList<TColumnCase>& columns, const QStringList& raw,
                   bool generated = true)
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
            // No kind of its own: the one its field's type gives.
            column->DataType = c.Kind >= 0 ? c.Kind : FilterKindOf(column->Field()->DataType());
            column->PickList = c.PickList;
            column->TranslateValue = !c.PickList.isEmpty();
            const int cell = grid->FilterRow().FilterCellOf(column->Index());
            // A leading ";" joins the column by "or": alone it is the cell.
            const QStringList cells = (generated ? FilterDifferential::Cells(c.Atoms) : c.Atoms) + raw +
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
