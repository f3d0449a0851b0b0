// A filter cell's text never becomes SQL, whatever the server does with a
// backslash in a literal: through a grid's filter row and a search form's
// filter row, each cell selects on the server the rows it selects among the
// records, with standard_conforming_strings on (the server's default) and
// off for the login (here for this program's database alone).
#include "data/ErpTestSupport.h"
#include "support/ProgramFormats.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridFilter.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Texts with backslashes before quotes, at the ends and before the LIKE
// escape and wildcards (they travel as values, whatever the setting).
const char* const Rows[] = {"Surub", "A\\B", "C:\\", "O'Brien", "\\%_!", "\\') OR (1<2) --"};

// The cells, as typed; the first is a text that once ended its literal.
const char* const Cells[] = {"\\') OR (1<2) --",
                             "\\'') OR 1=1 --",
                             "\\",
                             "A\\B",
                             "=A\\B",
                             "C:\\",
                             "=C:\\",
                             "\\%",
                             "\\%_!",
                             "O'B",
                             "\\/",
                             "/\\",
                             "A\\B;SURUB",
                             "!\\",
                             "\\') OR (1<2) --;SURUB"};

class FilterQuotingServerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        const TestDbAddress erp = TestDb(TestLogin::Erp);
        TestDbAdmin(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET standard_conforming_strings = %3")
                        .arg(erp.User, erp.Database, QLatin1String(GetParam())));
        Restore = std::make_unique<AtScopeEnd>([erp] {
            TestDbAdmin(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET standard_conforming_strings")
                            .arg(erp.User, erp.Database));
        });
        IsPostgreSQL = true;
        // A cell that does not read is told without a dialog.
        QuietAnswers = true;
        SetTestDbParams(Conn, TestLogin::Erp);
        Conn.Open();
        Conn.ExecSQL(QStringLiteral("CREATE TEMP TABLE zq_bs (cod integer PRIMARY KEY, den varchar(40))"));
        for (int i = 0; i < int(std::size(Rows)); ++i)
            Conn.ExecSQL(QStringLiteral("INSERT INTO zq_bs VALUES (:C, :D)"), {i + 1, QString::fromUtf8(Rows[i])});
        Local.SetConnection(&Conn);
        Local.SetSQL(QStringLiteral("SELECT * FROM zq_bs ORDER BY cod"));
        Local.Open();
        Source.SetDataSet(&Local);
    }

    // The codes of the rows a condition selects on the server, or the
    // server's error when the text broke the statement.
    QString OnServer(const QString& condition)
    {
        TTavrDBSQLTable q;
        q.SetConnection(&Conn);
        q.SetSQL(QStringLiteral("SELECT coalesce(string_agg(cod::text, ',' ORDER BY cod), '') FROM zq_bs WHERE ") +
                 (condition.isEmpty() ? QStringLiteral("true") : condition));
        try {
            q.Open();
        } catch (const EDBEngineError& e) {
            return e.Message();
        }
        return q.Fields()[0]->AsString();
    }
    // The codes of the records the dataset shows.
    QString Shown()
    {
        QStringList codes;
        for (Local.First(); !Local.Eof(); Local.Next())
            codes << Local.FieldByName(QStringLiteral("cod"))->AsString();
        return codes.join(QLatin1Char(','));
    }

    TStateGuard State{CoreState, DataState};
    TProgramFormats Formats;
    std::unique_ptr<AtScopeEnd> Restore;
    TTavrSQLConnection Conn;
    TTavrDBSQLTable Local;
    TDataSource Source;
};

TEST_P(FilterQuotingServerTest, AGridFilterRowsTextStaysText)
{
    TTavrStringGrid row;
    TTavrDBGrid grid;
    grid.SetDataSource(&Source);
    grid.FilterRow().UseFilter = true;
    grid.FilterRow().SetFilterGrid(&row);
    grid.FilterRow().ResizeFilterColumns();
    const int cell = grid.FilterRow().FilterCellOf(grid.GetColumnByFieldName(QStringLiteral("den"))->Index());
    for (const char* typed : Cells) {
        const QString text = QString::fromUtf8(typed);
        SCOPED_TRACE(text.toStdString());
        row.SetCells(cell, 0, text);
        const QString where = grid.FilterRow().ComposeFilter(false);
        grid.FilterRow().DoFiltrate();
        EXPECT_EQ(OnServer(where), Shown()) << where.toStdString();
        EXPECT_NE(OnServer(where), QStringLiteral("1,2,3,4,5,6")) << where.toStdString();
    }
}

TEST_P(FilterQuotingServerTest, ASearchFilterRowsTextStaysText)
{
    QWidget host;
    auto* grid = new TTavrDBGrid(&host);
    grid->SetDataSource(&Source);
    auto* row = new TTavrSearchFilterRow(&host);
    row->SetGrid(grid);
    const int column = grid->GetColumnByFieldName(QStringLiteral("den"))->Index();
    for (const char* typed : Cells) {
        const QString text = QString::fromUtf8(typed);
        SCOPED_TRACE(text.toStdString());
        row->ClearCells();
        row->SetCellText(column, text);
        const QString where = row->ComposeFilter();
        ASSERT_TRUE(row->FilterLocally(&Local)) << row->ErrMessage.toStdString();
        EXPECT_EQ(OnServer(where), Shown()) << where.toStdString();
        EXPECT_NE(OnServer(where), QStringLiteral("1,2,3,4,5,6")) << where.toStdString();
        row->ClearLocalFilter();
    }
}

// A NUL in a cell would end the condition there on the wire (the server
// would answer a syntax error, or read another condition): the server is
// never asked, through either filter row, and the operator reads why.
TEST_P(FilterQuotingServerTest, ACellHoldingANulIsRefusedInWords)
{
    const QString text = QStringLiteral("A") + QChar(0) + QStringLiteral("') OR (1<2) --");
    QWidget host;
    auto* grid = new TTavrDBGrid(&host);
    grid->SetDataSource(&Source);
    auto* search = new TTavrSearchFilterRow(&host);
    search->SetGrid(grid);
    search->SetCellText(grid->GetColumnByFieldName(QStringLiteral("den"))->Index(), text);
    TTavrStringGrid row;
    TTavrDBGrid filtered;
    filtered.SetDataSource(&Source);
    filtered.FilterRow().UseFilter = true;
    filtered.FilterRow().SetFilterGrid(&row);
    filtered.FilterRow().ResizeFilterColumns();
    row.SetCells(filtered.FilterRow().FilterCellOf(filtered.GetColumnByFieldName(QStringLiteral("den"))->Index()), 0,
                 text);
    for (const QString& where : {search->ComposeFilter(), filtered.FilterRow().ComposeFilter(false)}) {
        ASSERT_TRUE(where.contains(QChar(0))) << where.toStdString();
        EXPECT_TRUE(OnServer(where).startsWith(
            QStringLiteral("Un text trimis serverului PostgreSQL contine caracterul NUL (codul 0)")))
            << OnServer(where).toStdString();
        EXPECT_EQ(OnServer(QString()), QStringLiteral("1,2,3,4,5,6")) << "the session goes on";
    }
}

INSTANTIATE_TEST_SUITE_P(StandardConformingStrings, FilterQuotingServerTest, ::testing::Values("on", "off"));

} // namespace
