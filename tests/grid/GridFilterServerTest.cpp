// One filter language: every cell selects the same rows whether the grid
// filters its own records or the server filters through the SQL the data
// layer makes of the cell. The cells are generated from the language's term
// forms and their combinations, over a table with every kind of column.
#include "data/ErpTestSupport.h"
#include "support/ProgramFormats.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Texts with diacritics in both cases, empty and null, "?" and "!" inside,
// quotes, "%" and "_"; numbers with decimals, signs and nulls; date-times
// at the first and last moments of days and months; plain dates; yes/no
// codes; pick-list codes by position and by their own codes.
const char* const Rows = R"(
CREATE TEMP TABLE zq_lang (cod integer PRIMARY KEY, den varchar(40), cant numeric(12,3), val double precision,
  nr integer, data timestamp, zi date, activ smallint, stare integer, clasa integer);
INSERT INTO zq_lang VALUES
  (1, 'Surub M6', 10, 10, 10, '2024-03-05 10:30', '2024-03-05', 1, 1, 5),
  (2, 'O''Brien', 2.5, 2.5, 2, '2024-02-29 23:59:59', '2024-02-29', 0, 2, 9),
  (3, 'Piulita', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 'Saiba & co', 7, 7, 7, '2023-12-31 00:00', '2023-12-31', 1, 3, 5),
  (5, 'surub m8', 5, 5, 5, '2024-02-01 00:00', '2024-02-01', 0, 1, 9),
  (6, 'Ștuț', -5, -5, -5, '2024-01-31 12:00', '2024-01-31', 1, 2, 7),
  (7, '', 0, 0, 0, '2024-12-31 23:00', '2024-12-31', 0, 3, 5),
  (8, '50% A_B 1!', 50, 50, 50, '2024-03-05 23:59:59.5', '2024-03-05', 1, 1, 9),
  (9, '50 AxB', 1, 1, 1, '2024-03-06 00:00', '2024-03-06', 0, 2, 5),
  (10, 'ăâîșț mic', 0.125, 0.125, 125, '2024-02-15 08:00', '2024-02-15', 1, 3, 9),
  (11, 'Profil "L"', 1000, 1000, 1000, '2025-01-01 00:00', '2025-01-01', 0, 1, 5),
  (12, 'Ce? Da!', 15.5, 15.5, 15, '2024-03-31 23:59', '2024-03-31', 1, 2, 9),
  (13, 'A!B', 5.05, 5.05, 55, '2024-04-01 00:00', '2024-04-01', NULL, 3, 5),
  (14, 'A?B', 510, 510, 510, '1999-12-31 12:00', '1999-12-31', 1, 1, 9),
  (15, 'ȘTEFAN', 12.5, 12.5, 12, '2024-06-15 00:00:01', '2024-06-15', 0, 2, 5))";

struct TColumnCase {
    const char* Field;
    int Kind;
    QStringList PickList;
    QStringList Atoms;
};

// The atoms of each column: every term form of the language for its kind.
QList<TColumnCase> Columns()
{
    const QStringList numbers = {"5", "=5", ">5", ">=5", "<5", "<=5", "<>5", "5/10", "5/", "/5", "=2,5",
                                 "2,5", "0", "-5", "=-5", "1,2/30", "12", "10/5", "ABC", "5/X"};
    const QStringList dates = {"2024",        "2.2024",     "1.2024/2.2024", "/2.2024",     "2.2024/",
                               "5.3.2024",    "29.2.2024",  ">29.2.2024",    ">=29.2.2024", "<1.2.2024",
                               "<=1.2.2024",  "<>5.3.2024", ">2024",         "5.3.24",      "12.2023",
                               "31.12.1999",  "99",         "31.2.2024",     "99999",       "3.2024/1.2024"};
    return {
        {"den",
         0,
         {},
         {"SURUB", "=SURUB M6", "SUR/", "S/T", "/M8", "Ș", "ȘTUȚ", "ŞTUŢ", "ĂÂÎ", "O'B", "\"L\"", "_", "50%", " CO",
          "1", "A!B", "A?B", "CE?", "=", "/", "?B", "=PIULITA"}},
        {"cant", 1, {}, numbers},
        {"val", 1, {}, numbers},
        {"nr", 1, {}, {"5", "=5", "1", ">=10", "<>5", "10/100", "/5", "5/", "12"}},
        {"data", 2, {}, dates},
        {"zi", 2, {}, dates},
        {"activ", 3, {}, {"D", "DA", "NU", "N", "X", "D/", "N/", "/D"}},
        {"stare", 0, {"Activ", "Inactiv", "Blocat"}, {"ACTIV", "=ACTIV", "INACT", "LOC", "=2", "ZZZ", "ACT/", "ACT/2", "A"}},
        {"clasa", 0, {"5==Nou", "9==Vechi", "7==Altul"}, {"NOU", "=9", "VECHI", "ZZ", "=NOU", "E"}},
        {"activ", 0, {"0==Nu", "1==Da"}, {"DA", "NU", "X"}},
        {"stare", 3, {"Activ", "Inactiv", "Blocat"}, {"BLOC", "=INACTIV", "D", "Q"}},
    };
}

// Single atoms, their negations, pairs joined both ways, left-to-right
// triples, null markers and the separators' edge forms.
QStringList Cells(const QStringList& a)
{
    QStringList cells;
    const qsizetype n = a.size();
    for (const QString& t : a)
        cells << t << QLatin1Char('!') + t;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& x = a[i];
        const QString& y = a[(i * 3 + 1) % n];
        const QString& z = a[(i * 7 + 2) % n];
        cells << x + QLatin1Char(';') + y << x + QLatin1Char('&') + y << QLatin1Char('!') + x + QLatin1Char(';') + y
              << x + QLatin1Char(';') + y + QLatin1Char('&') + z << x + QLatin1Char('&') + y + QLatin1Char(';') + z
              << QLatin1Char('!') + x + QLatin1Char('&') + QLatin1Char('!') + y + QLatin1Char(';') + z;
    }
    cells << QStringLiteral("?") << QStringLiteral("!?") << QStringLiteral("?;") + a[0] << QStringLiteral("!?;") + a[1]
          << a[0] + QLatin1Char(';') << a[0] + QLatin1Char('&') << QStringLiteral(";;")
          << a[0] + QStringLiteral(";;") + a[1] << QStringLiteral("!") << a[0] + QStringLiteral("&;") + a[1];
    return cells;
}

class GridFilterServerTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QString::fromLatin1(Rows));
        Local.SetConnection(Conn.get());
        Local.SetSQL(QStringLiteral("SELECT * FROM zq_lang ORDER BY cod"));
        Local.Open();
        // The warnings a term that does not read brings, counted.
        InteractiveMode = true;
        QuietAnswers = true;
        ShowMsgHolder();
        MsgHolder()->MsgMemo->clear();
    }
    void TearDown() override
    {
        if (MsgHolder())
            MsgHolder()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanyTest::TearDown();
    }
    int Warnings() const { return int(MsgHolder()->MsgMemo->toPlainText().count(QStringLiteral("Eroare in condit"))); }
    QString OnServer(const QString& condition)
    {
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral("SELECT coalesce(string_agg(cod::text, ',' ORDER BY cod), '') FROM zq_lang WHERE ") +
                 (condition.isEmpty() ? QStringLiteral("true") : condition));
        q.Open();
        return q.Fields()[0]->AsString();
    }
    // The rows the grid's matcher keeps, or "error".
    QString Locally(const QString& field, const QString& text, int kind, const QStringList* picks)
    {
        TTavrFilterCell cell;
        if (!cell.Compile(text, kind, picks))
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

TEST_F(GridFilterServerTest, EveryTermFormSelectsTheSameRowsLocallyAndOnTheServer)
{
    int compared = 0, errors = 0;
    for (const TColumnCase& c : Columns()) {
        const QString field = QString::fromLatin1(c.Field);
        const QStringList* picks = c.PickList.isEmpty() ? nullptr : &c.PickList;
        for (const QString& typed : Cells(c.Atoms)) {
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
