/*
 * Checks the colouring rules of a grid, from reading the number or date typed into a rule up to
 * the pixels a grid paints. The tests go bottom-up: the two parsers first, then a single rule
 * against one in-memory record, then a list choosing the rule for a column, then the list written
 * to and read from a row store. The last test puts a rule into a real grid and samples the
 * rendered image. Rules name their field by text and are evaluated against the current record of a
 * dataset, so each record is made current before a rule is asked.
 */
#include "GridTestSupport.h"
#include "support/StateGuard.h"

#include "framework/core/FormatSettings.h"
#include "framework/grid/TavrColorare.h"

#include <gtest/gtest.h>

namespace {

// One record: N a float, I an integer, T a text, D a date-time.
std::unique_ptr<TMemTable> OneRecord(const QVariant& n, const QVariant& t, const QVariant& d, const QVariant& i = {})
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(QStringLiteral("N"), ftFloat);
    table->FieldDefs().Add(QStringLiteral("I"), ftInteger);
    table->FieldDefs().Add(QStringLiteral("T"), ftString, 30);
    table->FieldDefs().Add(QStringLiteral("D"), ftDateTime);
    table->Open();
    table->AppendRecord({n, i, t, d});
    table->First();
    return table;
}

// Builds a new rule for each call, so nothing parsed for one case can reach the next. The values
// are read as UTF-8 because the cases contain Romanian letters; field names are plain Latin
// letters.
bool Holds(const char* camp, TTavrColorareOp op, const char* v1, const char* v2, TDataSet* data)
{
    TTavrColorareRegula rule;
    rule.Camp = QString::fromLatin1(camp);
    rule.Op = op;
    rule.SetValoare1(QString::fromUtf8(v1));
    rule.SetValoare2(QString::fromUtf8(v2));
    return rule.Indeplinita(data);
}

} // namespace

TEST(Colorare, ParseRuleNumberReadsEitherMark)
{
    struct Case {
        const char* Text;
        bool Ok;
        double Value;
    };
    // When both marks occur, the last one is the decimal mark: 3.000,50 and 3,000.50 both give
    // 3000.5. A mark repeated with no other to settle its role, as in 1,2,3 or 1.2.3, is refused
    // rather than taken as grouping. Blanks are dropped even between digits, and an exponent is
    // accepted, but the word inf is not.
    const Case cases[] = {
        {"3.000,50", true, 3000.5},  {"3,000.50", true, 3000.5}, {"3000,5", true, 3000.5},
        {" 3 000,5 ", true, 3000.5}, {"1,2,3", false, 0},        {"", false, 0},
        {"abc", false, 0},           {"-2.5", true, -2.5},       {"+7", true, 7},
        {"1e3", true, 1000},         {"1.2.3", false, 0},        {"inf", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(ParseRuleNumber(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
        // The value is compared only after a successful parse; what a refused text leaves in it is
        // not part of the contract tested here.
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        }
    }
}

TEST(Colorare, ParseRuleDateTakesEverySeparatorWhateverTheFormats)
{
    TStateGuard state{FormatSettings()};
    // A month-first format makes the test tell: 31/12/2026 cannot be read as mm/dd/yyyy, as there
    // is no month 31, so success means the day-first order does not come from this setting.
    FormatSettings().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    for (const char* text : {"31/12/2026", "31-12-2026", "31.12.2026", " 31.12.2026 "}) {
        QDate d;
        ASSERT_TRUE(ParseRuleDate(QString::fromLatin1(text), d)) << text;
        EXPECT_EQ(d, QDate(2026, 12, 31)) << text;
    }
    QDate d;
    // A refused date also comes before the format check below, so that check covers the failing
    // path as well as the successful ones.
    EXPECT_FALSE(ParseRuleDate(QStringLiteral("32.12.2026"), d));
    // The caller's formats are back.
    EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("mm/dd/yyyy"));
}

TEST(Colorare, IndeplinitaTable)
{
    TStateGuard state{FormatSettings()};
    SetProgramFormats();
    // A bound such as 31/01/2026 names a day, which as a date-time would be its midnight. This
    // value is 23:59:59 later, so it falls in the period, and equals the day, only if whole days
    // are compared.
    const QDateTime lastDay(QDate(2026, 1, 31), QTime(23, 59, 59));
    struct Case {
        double N;
        const char* T;
        QDateTime D;
        const char* Camp;
        TTavrColorareOp Op;
        const char* V1;
        const char* V2;
        bool Holds;
    };
    // Both ends of coIntre belong to the interval: 5 is inside 5 to 10. A bound that is not a
    // number, such as x, makes the rule fail instead of leaving that side open.
    const Case cases[] = {
        // A number field compares numbers: 3.000,50 is 3000.5.
        {3000.51, "", lastDay, "N", coMaiMare, "3.000,50", "", true},
        {3000.50, "", lastDay, "N", coMaiMare, "3.000,50", "", false},
        {3000.50, "", lastDay, "N", coEgal, "3000,5", "", true},
        {3000.50, "", lastDay, "N", coMaiMareEgal, "3000,5", "", true},
        {5, "", lastDay, "N", coIntre, "5", "10", true},
        {10.5, "", lastDay, "N", coIntre, "5", "10", false},
        {5, "", lastDay, "N", coIntre, "5", "x", false},
        // A text field compares texts: "4" sorts after "3.000,50".
        {0, "4", lastDay, "T", coMaiMare, "3.000,50", "", true},
        // contine reads a number field's text.
        {3120, "", lastDay, "N", coContine, "12", "", true},
        {3120, "", lastDay, "N", coIncepeCu, "31", "", true},
        // Every time of the last day is inside the period.
        {0, "", lastDay, "D", coIntre, "01.01.2026", "31/01/2026", true},
        {0, "", QDateTime(QDate(2026, 2, 1), QTime(0, 0)), "D", coIntre, "01.01.2026", "31/01/2026", false},
        {0, "", lastDay, "D", coEgal, "31-01-2026", "", true},
        {0, "", lastDay, "D", coMaiMic, "1.2.2026", "", true},
        // Text comparisons ignore letter case, Romanian letters included.
        {0, "ștergător", lastDay, "T", coIncepeCu, "ȘTE", "", true},
        {0, "Masa rotunda", lastDay, "T", coContine, "ROT", "", true},
        {0, "Masa", lastDay, "T", coDiferit, "masa", "", false},
        {0, "b", lastDay, "T", coIntre, "A", "C", true},
        // Blanks only count as empty; 0 is not empty.
        {0, "   ", lastDay, "T", coGol, "", "", true},
        {0, "x", lastDay, "T", coGol, "", "", false},
        {0, "", lastDay, "N", coNegol, "", "", true},
        // A field the dataset does not have never holds.
        {1, "", lastDay, "NOPE", coGol, "", "", false},
    };
    for (const Case& c : cases) {
        auto t = OneRecord(c.N, QString::fromUtf8(c.T), c.D);
        EXPECT_EQ(Holds(c.Camp, c.Op, c.V1, c.V2, t.get()), c.Holds)
            << c.Camp << " " << ColorareOpShort(c.Op).toStdString() << " " << c.V1 << " " << c.V2;
    }
    // A null field is empty, and holds for no comparison.
    auto nulls = OneRecord(QVariant(), QVariant(), QVariant());
    EXPECT_TRUE(Holds("N", coGol, "", "", nulls.get()));
    EXPECT_TRUE(Holds("T", coGol, "", "", nulls.get()));
    // Null does not count as different from 5, nor as a text sorting before zzz. Only the
    // emptiness operators can hold for it.
    EXPECT_FALSE(Holds("N", coDiferit, "5", "", nulls.get()));
    EXPECT_FALSE(Holds("T", coMaiMic, "zzz", "", nulls.get()));
    // An inactive rule or one without a field never holds.
    TTavrColorareRegula off;
    off.Camp = QStringLiteral("N");
    off.Op = coGol;
    // The rule holds here first, so the refusal after Activa is cleared can come only from that
    // flag.
    EXPECT_TRUE(off.Indeplinita(nulls.get()));
    off.Activa = false;
    EXPECT_FALSE(off.Indeplinita(nulls.get()));
    EXPECT_FALSE(off.Indeplinita(nullptr));
}

TEST(Colorare, ValuesAreParsedAgainAfterAChange)
{
    auto t = OneRecord(7, "", QVariant());
    TTavrColorareRegula rule;
    rule.Camp = QStringLiteral("n");
    rule.Op = coMaiMare;
    rule.SetValoare1(QStringLiteral("5"));
    // This evaluation must come between the two assignments: it makes the rule use 5 (7 > 5
    // holds). If the parsed 5 outlived the change to 8, the next check would still hold, though 7
    // > 8 is false.
    EXPECT_TRUE(rule.Indeplinita(t.get()));
    rule.SetValoare1(QStringLiteral("8"));
    EXPECT_FALSE(rule.Indeplinita(t.get()));
}

TEST(Colorare, DescriereAndAssign)
{
    TTavrColorareRegula rule;
    rule.Op = coIntre;
    rule.SetValoare1(QStringLiteral("10"));
    rule.SetValoare2(QStringLiteral("20"));
    // The caller passes the column's caption, so the rule needs no field to describe itself.
    // Values the operator does not use stay stored but are left out of the text, as the next two
    // operators show.
    EXPECT_EQ(rule.Descriere(QStringLiteral("Valoare")), QStringLiteral("Valoare intre 10 si 20"));
    rule.Op = coGol;
    EXPECT_EQ(rule.Descriere(QStringLiteral("Valoare")), QStringLiteral("Valoare este gol"));
    rule.Op = coIncepeCu;
    EXPECT_EQ(rule.Descriere(QStringLiteral("Den")), QStringLiteral("Den incepe cu 10"));

    TTavrColorareReguli a, b;
    TTavrColorareRegula* r = a.Add();
    r->Assign(rule);
    r->Camp = QStringLiteral("DEN");
    r->Bold = true;
    b.AssignReguli(&a);
    ASSERT_EQ(b.Count(), 1);
    // The copy owns separate rules: a shared pointer would let an edit in one list change the
    // other. The second value, 20, is copied too, although coIncepeCu does not use it.
    EXPECT_NE(b.Items(0), r);
    EXPECT_EQ(b.Items(0)->Camp, QStringLiteral("DEN"));
    EXPECT_TRUE(b.Items(0)->Bold);
    EXPECT_EQ(b.Items(0)->Valoare2(), QStringLiteral("20"));
    // A null source empties the list instead of leaving the old rules in place.
    b.AssignReguli(nullptr);
    EXPECT_EQ(b.Count(), 0);
}

TEST(Colorare, CautaTakesTheFirstRuleForTheColumn)
{
    auto t = OneRecord(7, "x", QVariant());
    TTavrColorareReguli rules;
    TTavrColorareRegula* cell = rules.Add();
    cell->Camp = QStringLiteral("N");
    cell->Domeniu = cdCelula;
    cell->Op = coMaiMare;
    cell->SetValoare1(QStringLiteral("5"));
    TTavrColorareRegula* row = rules.Add();
    row->Camp = QStringLiteral("T");
    row->Op = coNegol;
    // The cell rule names N in capitals: it applies to the column "n" only.
    EXPECT_EQ(rules.Cauta(t.get(), QStringLiteral("n")), cell);
    // The cell rule still holds for the record (7 > 5), but it is limited to column N, so the
    // search goes on to the row rule.
    EXPECT_EQ(rules.Cauta(t.get(), QStringLiteral("T")), row);
    cell->Activa = false;
    EXPECT_EQ(rules.Cauta(t.get(), QStringLiteral("n")), row);
    // T holds x, so comparing it with y fails; with the cell rule switched off, no rule is left
    // and the result is null.
    row->SetValoare1(QStringLiteral("y"));
    row->Op = coEgal;
    EXPECT_EQ(rules.Cauta(t.get(), QStringLiteral("n")), nullptr);

    // A row rule earlier in the list than a holding cell rule colours the
    // cell: the order decides, not the kind of rule.
    TTavrColorareReguli rowFirst;
    TTavrColorareRegula* first = rowFirst.Add();
    first->Camp = QStringLiteral("T");
    first->Op = coNegol;
    TTavrColorareRegula* second = rowFirst.Add();
    second->Camp = QStringLiteral("N");
    second->Domeniu = cdCelula;
    second->Op = coMaiMare;
    second->SetValoare1(QStringLiteral("5"));
    // Both rules hold, since x is not empty and 7 > 5, so a preference for cell rules would return
    // the second one.
    EXPECT_EQ(rowFirst.Cauta(t.get(), QStringLiteral("N")), first);
}

TEST(Colorare, LayoutRowsRoundTripAndDeletedRulesLeaveTheStore)
{
    TRowStore store;
    TTavrColorareReguli rules;
    for (int i = 0; i < 5; ++i) {
        TTavrColorareRegula* r = rules.Add();
        r->Camp = QStringLiteral("F%1").arg(i);
        r->Op = TTavrColorareOp(i);
        r->SetValoare1(QString::number(i));
        r->SetValoare2(QStringLiteral("v2"));
        // The settings vary by index: odd rules are cell rules, only rule 3 is bold and only rule
        // 1 is inactive. A property saved under the wrong rule's number therefore shows after
        // reading back.
        r->Domeniu = i % 2 ? cdCelula : cdLinie;
        r->Culoare = 100 + i;
        r->Bold = i == 3;
        r->Activa = i != 1;
    }
    const QString key = QStringLiteral("Grid@GridArticole@COLORARE");
    rules.Scrie(key, &store);
    EXPECT_EQ(store.Row("COLORARE", "NR"), QStringLiteral("5"));
    EXPECT_EQ(store.Row("COLORARE", "R4_CULTXT"), QString::number(clNone));

    TTavrColorareReguli read;
    read.Citeste(key, &store);
    ASSERT_EQ(read.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TTavrColorareRegula* r = read.Items(i);
        EXPECT_EQ(r->Camp, QStringLiteral("F%1").arg(i));
        EXPECT_EQ(r->Op, TTavrColorareOp(i));
        EXPECT_EQ(r->Valoare1(), QString::number(i));
        EXPECT_EQ(r->Domeniu, i % 2 ? cdCelula : cdLinie);
        EXPECT_EQ(r->Culoare, 100 + i);
        EXPECT_EQ(r->CuloareText, clNone);
        EXPECT_EQ(r->Bold, i == 3);
        EXPECT_EQ(r->Activa, i != 1);
    }
    // Five rules written, two left: the rows of R2..R4 go.
    read.Delete(4);
    // Deleting from the end keeps the remaining indexes valid; with rule 2 deleted first, the old
    // rule 3 would move to index 2.
    read.Delete(3);
    read.Delete(2);
    read.Scrie(key, &store);
    EXPECT_EQ(store.Row("COLORARE", "NR"), QStringLiteral("2"));
    EXPECT_TRUE(store.Has("COLORARE", "R1_CAMP"));
    for (const char* prop : {"R2_CAMP", "R3_ACTIV", "R4_BOLD", "R4_CUL"})
        EXPECT_FALSE(store.Has("COLORARE", prop)) << prop;

    // Rows that do not parse take the defaults; a rule without a field is dropped.
    store.Rows.clear();
    store.WriteProperty(key, QStringLiteral("NR"), QStringLiteral("2"));
    store.WriteProperty(key, QStringLiteral("R0_CAMP"), QStringLiteral("PRET"));
    store.WriteProperty(key, QStringLiteral("R0_OP"), QStringLiteral("11"));
    store.WriteProperty(key, QStringLiteral("R0_CUL"), QStringLiteral("verde"));
    store.WriteProperty(key, QStringLiteral("R0_CULTXT"), QStringLiteral("x"));
    store.WriteProperty(key, QStringLiteral("R1_OP"), QStringLiteral("3"));
    // The list still holds two rules here, so a count of 1 also shows that reading replaces the
    // content. R1 has an operator but no field and is dropped, although NR says 2. In R0, operator
    // 11 becomes coEgal, and the missing active row reads as active.
    read.Citeste(key, &store);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Items(0)->Op, coEgal);
    EXPECT_EQ(read.Items(0)->Culoare, 13168840);
    EXPECT_EQ(read.Items(0)->CuloareText, clNone);
    EXPECT_TRUE(read.Items(0)->Activa);
}

// A damaged store may name any count: reading and writing back stay quick,
// and the rows of the rules that are there are still found.
TEST(Colorare, AHugeStoredCountIsBounded)
{
    TRowStore store;
    const QString key = QStringLiteral("Grid@GridArticole@COLORARE");
    store.WriteProperty(key, QStringLiteral("NR"), QStringLiteral("2000000000"));
    store.WriteProperty(key, QStringLiteral("R0_CAMP"), QStringLiteral("PRET"));
    // Indexes 0 to 999 are read whatever NR says, so R999 is found and R1000 is not. The empty
    // numbers between are skipped and the rules close up: COD, stored as 999, becomes item 1.
    store.WriteProperty(key, QStringLiteral("R999_CAMP"), QStringLiteral("COD"));
    store.WriteProperty(key, QStringLiteral("R1000_CAMP"), QStringLiteral("DEN"));
    TTavrColorareReguli rules;
    rules.Citeste(key, &store);
    ASSERT_EQ(rules.Count(), 2);
    EXPECT_EQ(rules.Items(1)->Camp, QStringLiteral("COD"));
    rules.Scrie(key, &store);
    EXPECT_EQ(store.Row("COLORARE", "NR"), QStringLiteral("2"));
    // Writing back renumbers COD to R1, so its old row must go; clearing only up to the new count
    // of 2 would leave it behind.
    EXPECT_FALSE(store.Has("COLORARE", "R999_CAMP"));
}

TEST(Colorare, GridPaintsTheRuleColours)
{
    TGridFixture f(Codes(6));
    TTavrColorareRegula* rule = f.Grid.ColorRules()->Add();
    rule->Camp = QStringLiteral("cod");
    rule->Domeniu = cdCelula;
    rule->Op = coEgal;
    rule->SetValoare1(QStringLiteral("30"));
    rule->Culoare = RGB(255, 0, 0);
    // Zebra shading is off for this column so that the exact red compared below does not depend on
    // how the two colours combine.
    f.Col("COD")->UseZebraColor = false;
    const QImage image = f.Render();
    // Index() counts data columns, while CellRect takes raw grid positions; DataToRawColumn and
    // TitleOffset convert the column and the row.
    const int cod = f.Col("COD")->Index();
    const int den = f.Col("DEN")->Index();
    // Row 2 holds code 30: its COD cell is red, its DEN cell is not.
    const QRect cell = f.Grid.CellRect(f.Grid.DataToRawColumn(cod), f.Grid.TitleOffset() + 2);
    // The sample lies one pixel inside the left edge at mid-height, to meet the cell's background
    // rather than its text.
    EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.center().y()), QColor(255, 0, 0));
    const QRect other = f.Grid.CellRect(f.Grid.DataToRawColumn(den), f.Grid.TitleOffset() + 2);
    EXPECT_NE(image.pixelColor(other.left() + 1, other.center().y()), QColor(255, 0, 0));
    // The same column one row up has another code, so red here would mean the rule was applied to
    // the column without looking at each record.
    const QRect row1 = f.Grid.CellRect(f.Grid.DataToRawColumn(cod), f.Grid.TitleOffset() + 1);
    EXPECT_NE(image.pixelColor(row1.left() + 1, row1.center().y()), QColor(255, 0, 0));
}
