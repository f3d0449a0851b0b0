// The rows of an SQL action in the read-only grid: column titles and
// formats by field type, the layout name, and the filter row over the rows.
#include "framework/search/TavrSQLOnGrid.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TMemTable* Rows()
{
    auto* t = new TMemTable;
    t->FieldDefs().Add(S("cod"), ftInteger);
    t->FieldDefs().Add(S("denumire"), ftWideString, 40);
    t->FieldDefs().Add(S("valoare"), ftFloat);
    t->FieldDefs().Add(S("data"), ftDateTime);
    t->CreateDataSet();
    t->AppendRecord({1234, S("Surub"), 1234.5, QDateTime(QDate(2024, 3, 5), QTime(14, 30))});
    t->AppendRecord({7, S("Piulita"), 0.25, QDateTime(QDate(2023, 12, 31), QTime(8, 5))});
    t->First();
    return t;
}

} // namespace

TEST(SQLOnGrid, ColumnsAreTitledAndFormattedByFieldType)
{
    TStateGuard state{CoreState, DataState, FormsState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + S("/");
    TFrmSQLOnGrid form;
    form.SetInfoTbl(S("Livrari"), Rows(), 12, 3, false);
    EXPECT_EQ(form.SaveName, S("SQLOnGrid_12_3"));
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.Grid->Columns().Count(), 4);
    EXPECT_EQ(form.Grid->Columns()[1]->Title()->Caption(), S("DENUMIRE"));
    TMemTable* info = form.Info();
    EXPECT_EQ(info->FieldByName(S("cod"))->DisplayText(), S("1,234"));
    EXPECT_EQ(info->FieldByName(S("valoare"))->DisplayText(), S("1,234.5"));
    EXPECT_EQ(info->FieldByName(S("data"))->DisplayText(), S("05.03.2024,ora 14:30"));
    EXPECT_FALSE(form.GFilter->isHidden());

    // The filter row keeps the rows whose name holds the text.
    QLineEdit* cell = form.GFilter->Cell(1);
    ASSERT_NE(cell, nullptr);
    cell->setText(S("piu"));
    Q_EMIT cell->textEdited(cell->text());
    EXPECT_EQ(info->RecordCount(), 1);
    EXPECT_EQ(info->FieldByName(S("cod"))->AsInteger(), 7);

    // Each column's cell reads by the kind of its field: a year on the date,
    // a comparison on the number.
    EXPECT_EQ(form.Grid->Column(0)->DataType, 1);
    EXPECT_EQ(form.Grid->Column(2)->DataType, 1);
    EXPECT_EQ(form.Grid->Column(3)->DataType, 2);
    struct TCase {
        int Column;
        const char* Cell;
        int Cod; // the one row kept
    } const cases[] = {{3, "2024", 1234}, {3, "31.12.2023", 7}, {2, ">=1000", 1234}, {0, "<100", 7}};
    for (const TCase& c : cases) {
        form.GFilter->ClearCells();
        QLineEdit* typed = form.GFilter->Cell(c.Column);
        ASSERT_NE(typed, nullptr);
        typed->setText(S(c.Cell));
        Q_EMIT typed->textEdited(typed->text());
        EXPECT_EQ(info->RecordCount(), 1) << c.Cell;
        EXPECT_EQ(info->FieldByName(S("cod"))->AsInteger(), c.Cod) << c.Cell;
    }
    form.hide();
}

TEST(SQLOnGrid, TheFilterRowCanBeLeftOut)
{
    TStateGuard state{CoreState, DataState, FormsState};
    TFrmSQLOnGrid form;
    form.SetInfoTbl(S("Livrari"), Rows(), 1, 1, true);
    EXPECT_TRUE(form.GFilter->isHidden());
    EXPECT_EQ(form.Titlu(), S("Livrari"));
}
