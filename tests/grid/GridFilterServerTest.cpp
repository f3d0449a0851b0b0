#include "data/ErpTestSupport.h"
#include "support/ProgramFormats.h"

#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

namespace {

// Rows for every column kind, with nulls, the last moments of months and
// quotes; read once into the dataset the local filter tests.
const char* const Rows = R"(
CREATE TEMP TABLE zq_dif (cod integer PRIMARY KEY, den varchar(40), cant numeric(12,3), data timestamp, activ smallint);
INSERT INTO zq_dif VALUES
  (1, 'Surub M6', 10, '2024-03-05 10:30', 1),
  (2, 'O''Brien', 2.5, '2024-02-29 23:59:59', 0),
  (3, 'Piulita', NULL, NULL, NULL),
  (4, 'Saiba & co', 7, '2023-12-31 00:00', 1),
  (5, 'surub m8', 5, '2024-02-01 00:00', 0),
  (6, 'Ștuț', -5, '2024-01-31 12:00', 1),
  (7, '', 0, '2024-12-31 23:00', 0),
  (8, '50% A_B 1!', 50, '2024-03-05 23:59:59.5', 1),
  (9, '50 AxB', 1, '2024-03-06 00:00', 0))";

class GridFilterServerTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QString::fromLatin1(Rows));
        Local.SetConnection(Conn.get());
        Local.SetSQL(QStringLiteral("SELECT * FROM zq_dif ORDER BY cod"));
        Local.Open();
    }
    QString OnServer(const QString& condition)
    {
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral("SELECT coalesce(string_agg(cod::text, ',' ORDER BY cod), '') FROM zq_dif WHERE ") +
                 condition);
        q.Open();
        return q.Fields()[0]->AsString();
    }
    QString Locally(const QString& field, const QString& text, int kind)
    {
        TTavrFilterCell cell;
        if (!cell.Compile(text, kind, nullptr))
            return QStringLiteral("error");
        QStringList codes;
        for (Local.First(); !Local.Eof(); Local.Next())
            if (cell.Matches(Local.FieldByName(field)))
                codes << Local.FieldByName(QStringLiteral("cod"))->AsString();
        return codes.join(QLatin1Char(','));
    }

    TProgramFormats Formats;
    TTavrDBSQLTable Local;
};

} // namespace

// The same cell filters the same rows on the server (through the SQL the
// data layer makes of it) and in the grid's own matcher.
TEST_F(GridFilterServerTest, LocalFilteringAgreesWithTheServer)
{
    struct TCase {
        const char* Field;
        int Kind;
        const char* Text;
    };
    const TCase cases[] = {
        {"den", fvText, "SURUB"},
        {"den", fvText, "=PIULITA"},
        {"den", fvText, "SURUB/"},
        {"den", fvText, "/M8"},
        {"den", fvText, "!SURUB"},
        {"den", fvText, "!=PIULITA"},
        {"den", fvText, "SURUB;SAI"},
        {"den", fvText, "S&M"},
        {"den", fvText, "O'B"},
        {"den", fvText, "?"},
        {"den", fvText, "!?"},
        {"den", fvText, "?;SURUB"},
        {"den", fvText, "SAIBA &"},
        {"den", fvText, "ȘTUȚ"},
        {"den", fvText, "AB;;CD"},
        {"cant", fvNumber, "=5"},
        {"cant", fvNumber, ">5"},
        {"cant", fvNumber, ">=5"},
        {"cant", fvNumber, "<5"},
        {"cant", fvNumber, "<=5"},
        {"cant", fvNumber, "<>5"},
        {"cant", fvNumber, "!=5"},
        {"cant", fvNumber, "5/10"},
        {"cant", fvNumber, "5/"},
        {"cant", fvNumber, "/5"},
        {"cant", fvNumber, "=2,5"},
        {"cant", fvNumber, "?"},
        {"cant", fvNumber, "!?"},
        {"cant", fvNumber, "?;>=7"},
        {"cant", fvNumber, "=-5;=0"},
        {"data", fvDate, "2024"},
        {"data", fvDate, "2.2024"},
        {"data", fvDate, "1.2024/2.2024"},
        {"data", fvDate, "/2.2024"},
        {"data", fvDate, "2.2024/"},
        {"data", fvDate, "12.2023;12.2024"},
        {"data", fvDate, "?"},
        {"data", fvDate, "!?"},
        {"data", fvDate, "!2024"},
        {"activ", fvYesNo, "DA"},
        {"activ", fvYesNo, "NU"},
        {"activ", fvYesNo, "!D"},
        {"activ", fvYesNo, "?;D"},
        // Text ranges begin with their low part; the high part does not count.
        {"den", fvText, "S/T"},
        {"den", fvText, "SURUB/A"},
        // Strictly left to right: (a or b) and c, (a and b) or c.
        {"den", fvText, "SURUB;PIU&M"},
        {"den", fvText, "SURUB&M8;PIU"},
        {"den", fvText, "!M6;PIU&U"},
        {"cant", fvNumber, "=10;=5&<6"},
        // "%" and "_" are letters like any other.
        {"den", fvText, "%"},
        {"den", fvText, "_"},
        {"den", fvText, "50%"},
        {"den", fvText, "A_B"},
        {"den", fvText, "1!"},
        // A day on a date-time column is every time of it; comparisons are of days.
        {"data", fvDate, "5.3.2024"},
        {"data", fvDate, "29.2.2024"},
        {"data", fvDate, ">29.2.2024"},
        {"data", fvDate, ">=29.2.2024"},
        {"data", fvDate, "<1.2.2024"},
        {"data", fvDate, "<=1.2.2024"},
        {"data", fvDate, "<>29.2.2024"},
        {"data", fvDate, "!5.3.2024"},
    };
    for (const TCase& c : cases) {
        const QString field = QString::fromLatin1(c.Field);
        const QString text = QString::fromUtf8(c.Text);
        QString condition, description;
        ComposeColumnFilter(condition, field, field, text, c.Kind, description, nullptr, false);
        ASSERT_FALSE(condition.isEmpty()) << c.Text;
        EXPECT_EQ(Locally(field, text, c.Kind), OnServer(condition)) << c.Field << " " << c.Text << "\n"
                                                                     << condition.toStdString();
    }
}
