// The rows of an SQL action in the read-only grid: column titles and
// formats by field type, the layout name, and the filter row over the rows.
#include "framework/search/TavrSQLOnGrid.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "support/StateGuard.h"
#include "core/ScriptedAnswers.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrSQLConnection.h"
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
#include <QTimer>
#include <cstdlib>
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

// Types the text into the column's cell alone, as the user does.
void TypeIntoCell(TFrmSQLOnGrid& form, int column, const char* text)
{
    form.GFilter->ClearCells();
    QLineEdit* typed = form.GFilter->Cell(column);
    ASSERT_NE(typed, nullptr);
    typed->setText(S(text));
    Q_EMIT typed->textEdited(typed->text());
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
        TypeIntoCell(form, c.Column, c.Cell);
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

// An action whose rules give no row says so in the message box; the grid's
// form never shows.
TEST(SQLOnGrid, AnActionWithoutRowsShowsTheMessageAndNeverTheForm)
{
    TStateGuard state{CoreState, DataState, FormsState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + S("/");
    QuietAnswers = false;
    InteractiveMode = true;
    TTavrDBMasterTable master;
    master.TipDocTbl = 12;
    bool formShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmSQLOnGrid*>(w) && w->isVisible()) {
                formShown = true;
                static_cast<TFrmSQLOnGrid*>(w)->close();
            }
    });
    watch.start(5);
    ScriptedAnswers answers({S("BtnOk")});
    ShowSQLOnGrid(&master, 5);
    EXPECT_EQ(answers.Texts, QStringList{S("Nu sunt date de afisat..")});
    EXPECT_EQ(answers.Titles, QStringList{S("CustomSQL")});
    EXPECT_FALSE(formShown);
}

// A new size of the form spreads the grid's width over its columns again.
TEST(SQLOnGrid, ResizingTheFormSpreadsTheWidthAgain)
{
    TStateGuard state{CoreState, DataState, FormsState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + S("/");
    TFrmSQLOnGrid form;
    form.SetInfoTbl(S("Livrari"), Rows(), 12, 3, true);
    form.resize(500, 300);
    form.show();
    QApplication::processEvents();
    const auto columnsWidth = [&] {
        int w = 0;
        for (int i = 0; i < form.Grid->Columns().Count(); ++i)
            w += form.Grid->Column(i)->Width();
        return w;
    };
    const int narrow = columnsWidth();
    form.resize(900, 300);
    QApplication::processEvents();
    EXPECT_GE(columnsWidth(), narrow + 350);
    form.resize(500, 300);
    QApplication::processEvents();
    EXPECT_LE(std::abs(columnsWidth() - narrow), 4);
    form.hide();
}

// The dialect helpers of both servers, side by side.
TEST(SQLDialect, CastAndCurrentTimeOfBothServers)
{
    TStateGuard state{CoreState};
    struct {
        bool Postgres;
        const char* Cast;
        const char* Now;
    } const cases[] = {{true, "::varchar", "CURRENT_TIMESTAMP"}, {false, "", "SysDate"}};
    for (const auto& c : cases) {
        IsPostgreSQL = c.Postgres;
        EXPECT_EQ(SQLVarcharCast(), S(c.Cast)) << c.Postgres;
        EXPECT_EQ(SQLCurrentTimestamp(), S(c.Now)) << c.Postgres;
    }
}

// Every field type gives its column the kind of its values: a bigint and a
// BCD number read numbers, a boolean yes and no, a timestamp dates, a time
// of day and a memo texts (a bigint and a boolean read as texts: ">1" found
// nothing, "DA" nothing).
TEST(SQLOnGrid, EveryFieldTypeReadsItsCellsAsItsKind)
{
    TStateGuard state{CoreState, DataState, FormsState};
    auto* t = new TMemTable;
    t->FieldDefs().Add(S("cod"), ftLargeint);
    t->FieldDefs().Add(S("activ"), ftBoolean);
    t->FieldDefs().Add(S("suma"), ftBCD, 2).Precision = 10;
    t->FieldDefs().Add(S("ora"), ftTime);
    t->FieldDefs().Add(S("nota"), ftMemo);
    t->FieldDefs().Add(S("cand"), ftTimeStamp);
    t->CreateDataSet();
    t->AppendRecord({qlonglong(9007199254740993LL), true, 12.5, QTime(10, 30), S("prima"),
                     QDateTime(QDate(2024, 3, 5), QTime(14, 30))});
    t->AppendRecord({qlonglong(1), false, 0.5, QTime(8, 0), S("a doua"), QDateTime(QDate(2023, 1, 2), QTime(0, 0))});
    t->First();
    TFrmSQLOnGrid form;
    form.SetInfoTbl(S("Livrari"), t, 12, 4, false);
    form.show();
    QApplication::processEvents();
    const int kinds[] = {1, 3, 1, 0, 0, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form.Grid->Column(i)->DataType, kinds[i]) << form.Grid->Column(i)->FieldName().toStdString();
    struct TCase {
        int Column;
        const char* Cell;
        qint64 Cod; // the one row kept
    } const cases[] = {{0, ">1", 9007199254740993LL}, {0, "=9007199254740993", 9007199254740993LL},
                       {1, "DA", 9007199254740993LL},  {1, "nu", 1},
                       {2, "<1", 1},                   {3, "10:30", 9007199254740993LL},
                       {4, "DOUA", 1},                 {5, "2024", 9007199254740993LL}};
    for (const TCase& c : cases) {
        TypeIntoCell(form, c.Column, c.Cell);
        EXPECT_EQ(t->RecordCount(), 1) << c.Cell;
        EXPECT_EQ(t->FieldByName(S("cod"))->AsLargeInt(), c.Cod) << c.Cell;
    }
    form.hide();
}
