// What ERP code means, run on the server: OUT arguments, format models, the
// implicit cursor, the exceptions of each kind of statement, CHAR padding,
// quotients, and the types of table columns and record fields. Each case is
// an Oracle routine with data, the value Oracle's documented semantics give
// written beside it, and the translation loaded and run.
#include "CaseTrees.h"
#include "FakeParserAgent.h"
#include "ServerCheck.h"

#include <QRegularExpression>

using namespace OraTrees;
using namespace CaseTrees;

namespace {

// Partners and their invoices; a journal the procedures write.
const char* const Tables = R"(
CREATE TABLE parteneri (cod numeric PRIMARY KEY, den varchar(40), data_inreg timestamp(0), cod_fiscal varchar(20),
                        tara char(3));
INSERT INTO parteneri VALUES (1, 'Alfa SRL', '2024-01-31 10:00', '4455', 'RO'), (2, 'Beta SA', NULL, 'RO123', 'DE'),
                             (3, 'Gama', NULL, NULL, NULL);
CREATE TABLE coduri (cod_fiscal varchar(20));
INSERT INTO coduri VALUES ('4455'), ('0012');
CREATE TABLE facturi (nr numeric, cod_part numeric, data_fact timestamp(0), valoare numeric(12,2));
INSERT INTO facturi VALUES (10, 1, '2024-02-15 00:00', 1234.50), (11, 1, '2024-03-01 18:30', 99.90),
                           (12, 2, NULL, 0);
CREATE TABLE jurnal (id serial, text varchar(60));
)";

// One format model with one value to try it on. Model becomes a text constant inside the generated
// function. Argument is pasted into the calling SQL as it stands, so a text value brings its own
// quotes ('31.01.95') and a date is written as a timestamp literal. Expected is compared with the
// result as a string, blanks included.
struct TFormatCase {
    const char* Model;
    const char* Argument; // SQL
    const char* Expected;
};

// Adds the business tables and their column types to the server fixture. The tests build routines
// as parse trees, have them translated, load the result and compare what the server returns with
// the value written in each case. PrepareTranslator is the switch for what the translator knows of
// the tables: the connection by default, and tests that need less replace it.
class MeaningTest : public TranslationOnServer {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next line already runs SQL on Conn. The
        // tables are there before any translator looks up a column.
        TranslationOnServer::SetUp();
        Conn->ExecSQL(QString::fromUtf8(Tables));
        // The translator reads the tables' columns from the server.
        PrepareTranslator = [this](TOracleToPostGre& t) { t.Schema.SetConnection(Conn.get()); };
    }

    // Format models: one function per model, F1 ... Fn, each returning
    // Function(x, 'model') for its argument; Shown is the SQL that shows the
    // result of the call (%1).
    void CheckFormats(const char* function, const char* argumentType, const char* returns, const char* shown,
                      std::initializer_list<TFormatCase> cases)
    {
        // The functions for the whole list go into one script, so there is one translation and one
        // load. The number in the name is the only link between a function and its case: the first
        // case makes F1, the second F2, and the loop below starts again from 0 and counts in the
        // same order.
        QString script;
        int i = 0;
        for (const TFormatCase& c : cases)
            script += Function(QStringLiteral("F%1").arg(++i), {In("x", argumentType)}, QString::fromLatin1(returns),
                               {}, Return(Call(QString::fromLatin1(function), {Var("x"), Text(c.Model)})));
        // The names F1, F2 and so on come back when a test calls this helper twice.
        // NumberFormatModels does so first with a NUMBER argument and then with a VARCHAR2 one.
        // PostgreSQL would keep the two as overloads, and a quoted constant could then meet more
        // than one candidate, so the earlier routines have to go before the new ones load.
        DropRoutines();
        TOracleToPostGre t;
        Conn->ExecSQL(Translated(script, t));
        i = 0;
        for (const TFormatCase& c : cases) {
            // The translated function is called with NULL ahead of its own argument, and its value
            // comes back in the column zqe_result. For the first date model this gives SELECT
            // zqe_result FROM F1(NULL, timestamp '2026-03-01 13:05:09').
            const QString call =
                QStringLiteral("SELECT zqe_result FROM F%1(NULL, %2)").arg(++i).arg(QLatin1String(c.Argument));
            // The shown text wraps the call: with "%1" the call runs as it is, while a form with
            // (%1) in parentheses makes it a scalar subquery whose value is then formatted. A
            // server error is caught for each case and recorded as a failure that does not stop
            // the loop, so one unsupported model does not hide the results of those after it.
            try {
                EXPECT_EQ(Conn->ExecSQLScalar(QString::fromLatin1(shown).arg(call)).toString(),
                          QString::fromUtf8(c.Expected))
                    << function << "(" << c.Argument << ", '" << c.Model << "')";
            } catch (const Exception& e) {
                ADD_FAILURE() << function << "(" << c.Argument << ", '" << c.Model << "'): " << e.Message().toStdString();
            }
        }
    }
};

// The procedures the calls below read back from: the OUT parameter first,
// in the middle (IN OUT), last, and alone.
const QString Writers =
    Procedure(QStringLiteral("P_FIRST"), {Out("o", "NUMBER"), In("a", "NUMBER")}, {},
              Set("o", Times(Var("a"), Num("2")))) +
    Procedure(QStringLiteral("P_MID"), {In("a", "NUMBER"), Out("o", "NUMBER", "IN OUT"), In("b", "NUMBER")}, {},
              Set("o", Plus(Plus(Var("o"), Var("a")), Var("b")))) +
    Procedure(QStringLiteral("P_LAST"), {In("a", "VARCHAR2"), In("b", "NUMBER"), Out("o", "VARCHAR2")}, {},
              Set("o", Cat({Var("a"), Var("b")}))) +
    Procedure(QStringLiteral("P_ONLY"), {Out("o", "NUMBER")}, {}, Set("o", Num("7")));

// ---------------------------------------------------------------------------
// A procedure's OUT and IN OUT arguments get what it wrote into them, in
// every place of its parameters, in a statement and in a nested block, by
// place or by name; a function's too, beside its value.
TEST_F(MeaningTest, OutArgumentsAreWrittenBack)
{
    // The case's first text is only a description; the routines run are those built in the second
    // field. P_MID tells an IN OUT argument from a plain OUT one, because it adds to what it was
    // given: the 10 in v2 has to travel in as well as out to give 13. The second case passes its
    // arguments by name in another order, so a translation that wrote back by written position
    // would leave w at 1. F_OUT gives two results from one call, 3 + 1 as its value and 3 * 10 in
    // w.
    const TCase cases[] = {
        {"P_FIRST(v1, 4); P_MID(1, v2, 2); P_LAST('x', 5, v3); P_ONLY(v4); -- v2 10 before\n"
         "RETURN v1 || ',' || v2 || ',' || v3 || ',' || v4;",
         Writers + Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                            Decl("v1", "NUMBER") + Decl("v2", "NUMBER", Num("10")) + Decl("v3", "VARCHAR2(20)") +
                                Decl("v4", "NUMBER"),
                            CallOf("P_FIRST", {Var("v1"), Num("4")}) + CallOf("P_MID", {Num("1"), Var("v2"), Num("2")}) +
                                CallOf("P_LAST", {Text("x"), Num("5"), Var("v3")}) + CallOf("P_ONLY", {Var("v4")}) +
                                Return(Cat({Var("v1"), Text(","), Var("v2"), Text(","), Var("v3"), Text(","),
                                            Var("v4")}))),
         // 4 * 2; 10 + 1 + 2; 'x' || 5; 7.
         {{"SELECT zqe_result FROM F(NULL, NULL)", "8,13,x5,7"}}},
        {"DECLARE w NUMBER := 1; BEGIN P_MID(b => 5, a => 1, o => w); r := w; END; RETURN r;",
         Writers + Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), Decl("r", "VARCHAR2(40)"),
                            Block(CallOf("P_MID", {Named("b", Num("5")), Named("a", Num("1")), Named("o", Var("w"))}) +
                                      Set("r", Var("w")),
                                  {}, Decl("w", "NUMBER", Num("1"))) +
                                Return(Var("r"))),
         // 1 + 1 + 5.
         {{"SELECT zqe_result FROM F(NULL, NULL)", "7"}}},
        {"FUNCTION F_OUT(a NUMBER, o OUT NUMBER) RETURN NUMBER: o := a * 10; RETURN a + 1;\n"
         "v := F_OUT(3, w); RETURN v || '/' || w;",
         Function(QStringLiteral("F_OUT"), {In("a", "NUMBER"), Out("o", "NUMBER")}, QStringLiteral("NUMBER"), {},
                  Set("o", Times(Var("a"), Num("10"))) + Return(Plus(Var("a"), Num("1")))) +
             Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), Decl("v", "NUMBER") + Decl("w", "NUMBER"),
                      Set("v", Call(QStringLiteral("F_OUT"), {Num("3"), Var("w")})) +
                          Return(Cat({Var("v"), Text("/"), Var("w")}))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "4/30"}}},
        {"v := 5; P_MID(1, v, 1) inside a loop of 3: RETURN v;",
         Writers + Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), Decl("v", "NUMBER", Num("5")),
                            ForRange(QStringLiteral("i"), Num("1"), Num("3"),
                                     CallOf("P_MID", {Var("i"), Var("v"), Num("1")})) +
                                Return(Var("v"))),
         // 5 + (1+1) + (2+1) + (3+1); the loop's index is passed, not written.
         {{"SELECT zqe_result FROM F(NULL, NULL)", "14"}}},
    };
    // F is defined anew by each case, with another body and in the third case beside another
    // routine, so a case stands for itself and relies on nothing a previous one loaded.
    for (const TCase& c : cases)
        Check(c);
}

// In a package: the package header declares what the body's calls write back, also
// into a package variable.
TEST_F(MeaningTest, OutArgumentsInAPackage)
{
    // Used for the procedure in the body only; the header spells the same name out in its own
    // markup, so a change of name has to be made in both.
    const QString calc = QStringLiteral("P_CALC");
    // The header's declaration and the body's procedure take their parameters from this one list,
    // so the two agree on the name, type and mode of each.
    const QList<TParam> parameters = {In("a", "NUMBER"), Out("o", "NUMBER")};
    // The header holds a variable that starts at 0 and the bare declaration of P_CALC, which has
    // no body here. RUN is left out of it and exists only in the package body.
    const QString spec = Statement(
        "sstplsql_createpackage",
        QStringLiteral("<create_package_statement><package_name><full_name>PKG_S</full_name></package_name>"
                       "<declare_section>%1%2</declare_section></create_package_statement>")
            .arg(Decl("g_total", "NUMBER", Num("0")),
                 Statement("sstplsql_createprocedure",
                           QStringLiteral("<procedure_declare_statement><procedure_name><full_name>P_CALC</full_name>"
                                          "</procedure_name>%1</procedure_declare_statement>")
                               .arg(Params(parameters)))));
    // RUN calls the same procedure in two ways, by its plain name and with the package's name
    // before it, and both have to find the OUT parameter. The first call writes into the package
    // variable, the second into a local one. The second also reads g_total in its argument, so it
    // gets 9 + 1 only if the first result was written back in time.
    const QString body = Statement(
        "sstplsql_createpackage",
        QStringLiteral("<create_package_body_statement><package_name><full_name>PKG_S</full_name></package_name>"
                       "<declare_section>%1%2</declare_section></create_package_body_statement>")
            .arg(Procedure(calc, parameters, {}, Set("o", Times(Var("a"), Var("a")))),
                 Function(QStringLiteral("RUN"), {}, QStringLiteral("VARCHAR2"), Decl("v", "NUMBER"),
                          CallOf("P_CALC", {Num("3"), Var("g_total")}) +
                              CallOf("PKG_S.P_CALC", {Plus(Var("g_total"), Num("1")), Var("v")}) +
                              Return(Cat({Var("g_total"), Text("/"), Var("v")})))));
    // The package is translated from two sources, and the agent tells them apart by the word BODY,
    // in capitals. The header's text must therefore not contain it. The trees are captured by
    // reference and stay alive, since they are declared before the agent.
    FakeParserAgent agent([&](const QByteArray& source, bool) {
        return Script(source.contains("BODY") ? body : spec);
    });
    TOracleToPostGre t;
    // One line each is enough: the agent answers with a tree prepared above, so the text serves
    // only to tell header from body.
    auto specLines = std::make_unique<QStringList>(QStringList{QStringLiteral("PACKAGE PKG_S")});
    auto bodyLines = std::make_unique<QStringList>(QStringList{QStringLiteral("PACKAGE BODY PKG_S")});
    // Stops the test on failure, since what follows loads the output and calls the functions made
    // from it.
    ASSERT_TRUE(t.OraPackageToPGFunctions(QStringLiteral("PKG_S"), QStringLiteral("VOZIVE"), specLines, bodyLines));
    // An empty list means that no statement of the package was left to translate by hand; without
    // this check a part left out might show only as a puzzling value further down.
    EXPECT_EQ(t.Netraduse(), QStringList());
    Conn->ExecSQL(LinesToText(t.PGOutput()));
    // 3 * 3 into the package variable; (9 + 1) squared into v.
    EXPECT_EQ(Value(QStringLiteral("SELECT zqe_result FROM PKG_S_RUN(NULL, NULL)")), QStringLiteral("9/100"));
    // The variable is read in a statement of its own, after the one that ran RUN, so its value has
    // to outlive the call that wrote it. The 9 also shows that the second call, which wrote into
    // v, left the package variable alone.
    EXPECT_EQ(Value(QStringLiteral("SELECT zqe_result FROM PKG_S_g_total(NULL, NULL)")), QStringLiteral("9"));
}

// A call of a routine nothing known describes, passing a variable, may lose
// what the routine writes into it: it is left to translate by hand. With a
// connection the server tells which of its parameters it gives back.
TEST_F(MeaningTest, OutArgumentsOfRoutinesKnownOnlyToTheServer)
{
    // The tree holds F alone. P_MID is called but not defined in it, so nothing in the script says
    // that its second parameter is written. A result of 10 would mean that the value P_MID gave
    // back was lost.
    const QString caller = Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), Decl("v", "NUMBER", Num("10")),
                                    CallOf("P_MID", {Num("1"), Var("v"), Num("2")}) + Return(Var("v")));
    // This translator is set up by hand and gets neither a connection nor columns, unlike those
    // prepared through PrepareTranslator. It has only the tree to go by.
    TOracleToPostGre blind;
    blind.SkemaOraVozive = QStringLiteral("VOZIVE");
    ASSERT_TRUE(blind.LoadXml(Script(caller)));
    blind.XmlToPostgres();
    // The count is asserted, not just expected, because the next check reads element 0.
    ASSERT_EQ(blind.Netraduse().size(), 1);
    EXPECT_TRUE(blind.Netraduse()[0].contains(QStringLiteral("apel cu parametri de mod necunoscut")))
        << blind.Netraduse()[0].toStdString();

    // The procedures are translated by an object of their own, so what it learned of their
    // parameters does not reach the translator below. That one can find out about P_MID only by
    // asking the server. Its call then gives 10 + 1 + 2 = 13.
    DropRoutines();
    TOracleToPostGre procedures;
    Conn->ExecSQL(Translated(Writers, procedures));
    TOracleToPostGre t;
    t.Schema.SetConnection(Conn.get());
    Conn->ExecSQL(Translated(caller, t));
    EXPECT_EQ(Value(QStringLiteral("SELECT zqe_result FROM F(NULL, NULL)")), QStringLiteral("13"));
}

// Every element rewritten, on Sunday 1 March 2026, 13:05:09. FM holds from
// where it stands to the next FM; names pad to the longest (SEPTEMBER,
// WEDNESDAY) unless FM holds; RR and RRRR are years.
TEST_F(MeaningTest, DateFormatModelsMadeText)
{
    // A Sunday in a one-digit month, on a one-digit day and with one-digit minutes and seconds, so
    // that padding, and its absence under FM, can be seen. The hour is past noon, which separates
    // HH24 from HH12 and AM from PM.
    const char* at = "timestamp '2026-03-01 13:05:09'";
    // Derived values: SSSSS is 13 * 3600 + 5 * 60 + 9 = 47109. DDD is 31 + 28 + 1 = 60, written
    // 060. WW counts sevens from 1 January, and day 60 falls in the ninth. SUNDAY and MARCH are
    // filled to nine places. In FMDD.FMMM.YYYY the first FM takes the zero from the day and the
    // second switches padding on again, so the month stays 03. FMHH:MI AM strips the minutes as
    // well, which gives 1:5 PM.
    CheckFormats("TO_CHAR", "DATE", "VARCHAR2", "%1",
                 {
                     {"DD", at, "01"},
                     {"FMDD", at, "1"},
                     {"MM", at, "03"},
                     {"YYYY", at, "2026"},
                     {"YYY", at, "026"},
                     {"YY", at, "26"},
                     {"Y", at, "6"},
                     {"Y,YYY", at, "2,026"},
                     {"RRRR", at, "2026"},
                     {"RR", at, "26"},
                     {"HH24", at, "13"},
                     {"HH12", at, "01"},
                     {"HH", at, "01"},
                     {"MI", at, "05"},
                     {"SS", at, "09"},
                     {"SSSSS", at, "47109"},
                     {"AM", at, "PM"},
                     {"am", at, "pm"},
                     {"P.M.", at, "P.M."},
                     {"DAY", at, "SUNDAY   "},
                     {"Day", at, "Sunday   "},
                     {"day", at, "sunday   "},
                     {"DY", at, "SUN"},
                     {"Dy", at, "Sun"},
                     {"MON", at, "MAR"},
                     {"Mon", at, "Mar"},
                     {"MONTH", at, "MARCH    "},
                     {"Month", at, "March    "},
                     {"FMMonth", at, "March"},
                     {"DDD", at, "060"},
                     {"J", at, "2461101"},
                     {"Q", at, "1"},
                     {"WW", at, "09"},
                     {"W", at, "1"},
                     {"IW", at, "09"},
                     {"CC", at, "21"},
                     {"AD", at, "AD"},
                     {"B.C.", at, "A.D."},
                     {"IYYY", at, "2026"},
                     {"DD-RM-YY", at, "01-III-26"},
                     {"rm", at, "iii"},
                     {"DDTH", at, "01ST"},
                     {"FMDDth", at, "1st"},
                     {"DD \"de\" MM", at, "01 de 03"},
                     {"FMDD.MM.YYYY", at, "1.3.2026"},
                     {"FMDD.FMMM.YYYY", at, "1.03.2026"},
                     {"FMDay, DD Month YYYY", at, "Sunday, 1 March 2026"},
                     {"FMHH:MI AM", at, "1:5 PM"},
                     {"DD/MM/YYYY HH24:MI:SS", at, "01/03/2026 13:05:09"},
                 });
}

// A text read as a date: RR puts a two-digit year in the century nearest
// the current year, YY in the current century; a four-digit year stays;
// punctuation matches punctuation.
TEST_F(MeaningTest, DateFormatModelsRead)
{
    // The date is turned back into text by the server's own to_char with the time shown, so a
    // wrong hour is seen and a model without a time must give midnight. The centuries expected for
    // two-digit years are those of a run in the first half of this century: there RR reads 95 as
    // 1995 and 05 as 2005, while YY reads 95 as 2095. The 60th day of 2026 is 1 March, and 47109
    // seconds are 13:05:09.
    CheckFormats("TO_DATE", "VARCHAR2", "DATE", "SELECT to_char((%1), 'YYYY-MM-DD HH24:MI:SS')",
                 {
                     {"DD.MM.RR", "'31.01.95'", "1995-01-31 00:00:00"},
                     {"DD.MM.RR", "'31.01.05'", "2005-01-31 00:00:00"},
                     {"DD.MM.RR", "'31.01.2095'", "2095-01-31 00:00:00"},
                     {"DD.MM.RRRR", "'31.01.95'", "1995-01-31 00:00:00"},
                     {"DD.MM.YY", "'31.01.95'", "2095-01-31 00:00:00"},
                     {"DD-MON-YYYY", "'15-MAR-2024'", "2024-03-15 00:00:00"},
                     {"DD Month YYYY", "'15 March 2024'", "2024-03-15 00:00:00"},
                     {"J", "'2461101'", "2026-03-01 00:00:00"},
                     {"DDD YYYY", "'060 2026'", "2026-03-01 00:00:00"},
                     {"DD.MM.YYYY HH:MI AM", "'15.03.2024 02:30 PM'", "2024-03-15 14:30:00"},
                     {"DD.MM.YYYY SSSSS", "'15.03.2024 47109'", "2024-03-15 13:05:09"},
                     {"FMDD.MM.YYYY", "'01.02.2024'", "2024-02-01 00:00:00"},
                     {"DD.MM.YYYY", "'5.3.2024'", "2024-03-05 00:00:00"},
                     {"YYYY-MM-DD", "'2024/03/15'", "2024-03-15 00:00:00"},
                 });
}

// Numbers: D and G are the sessions' point and comma; a number the model
// has no room for is all '#'; the sign where the model puts it.
TEST_F(MeaningTest, NumberFormatModels)
{
    // A place for the sign comes on top of the model's own width. 9,999.99 is eight characters, so
    // 1234.5 is shown in nine with a leading blank, and 123456, which does not fit, gives nine
    // '#'. FM drops that blank and the closing zero. V multiplies by ten for each digit after it,
    // so 12.3 under 99V9 becomes 123.
    CheckFormats("TO_CHAR", "NUMBER", "VARCHAR2", "%1",
                 {
                     {"9,999.99", "1234.5", " 1,234.50"},
                     {"9G999D99", "1234.5", " 1,234.50"},
                     {"FM9,999.99", "1234.5", "1,234.5"},
                     {"9,999.99", "123456", "#########"},
                     {"990.99", "0.5", "   0.50"},
                     {"999", "0", "   0"},
                     {"999MI", "-5", "  5-"},
                     {"S999", "5", "  +5"},
                     {"999PR", "-5", "  <5>"},
                     {"0999", "12", " 0012"},
                     {"99V9", "12.3", " 123"},
                 });
    // PostgreSQL's trim_scale removes closing zeros, so 1234.50 compares as 1234.5 and the check
    // is on the number, not on the scale it was read with. The inner parentheses make the call a
    // scalar subquery, and the cast gives text to compare.
    CheckFormats("TO_NUMBER", "VARCHAR2", "NUMBER", "SELECT trim_scale((%1))::text",
                 {
                     {"9,999.99", "'1,234.50'", "1234.5"},
                     {"9G999D99", "'1,234.50'", "1234.5"},
                     {"S99", "'-12'", "-12"},
                     {"99MI", "'12-'", "-12"},
                     {"99PR", "'<12>'", "-12"},
                     {"999", "'  42'", "42"},
                     {"0000", "'0012'", "12"},
                 });
}

// ---------------------------------------------------------------------------
// The implicit cursor (SQL%FOUND, SQL%NOTFOUND, SQL%ROWCOUNT) is the last
// SELECT INTO, INSERT, UPDATE, DELETE, MERGE or EXECUTE IMMEDIATE's, not a
// FETCH's or a cursor loop's after it; NULL before the first.
TEST_F(MeaningTest, TheImplicitCursor)
{
    // The target v is text, as it receives a partner's name, and n is the number the cursor reads
    // into. Both must match names in the declarations below.
    const QString v = Var("v"), n = Var("n");
    // UPDATE parteneri SET den = den WHERE cod = 99. The table has the codes 1, 2 and 3, so the
    // statement runs without error and touches no row, which sets the row count to 0 and changes
    // no data.
    const QString noRow = Statement("sstupdate", QStringLiteral("<update_statement><target_table><named_table_reference>"
                                                                "<table_name><full_name>parteneri</full_name></table_name>"
                                                                "</named_table_reference></target_table>%1%2"
                                                                "</update_statement>")
                                                     .arg(Retag(Binary("assignment_t", "=", Col("den"), Col("den"),
                                                                       "assignment_expr"),
                                                                QStringLiteral("set_clause")),
                                                          QStringLiteral("<where_clause>%1</where_clause>")
                                                              .arg(Retag(Cmp("=", Col("cod"), Num("99")),
                                                                         QStringLiteral("condition")))));
    // The same UPDATE without its condition, so it touches the three partners. The where_clause
    // tags are renamed to x first, and the next step then removes that element with its content.
    QString everyRow = noRow;
    everyRow.replace(QStringLiteral("<where_clause>"), QStringLiteral("<x>")).replace(QStringLiteral("</where_clause>"),
                                                                                       QStringLiteral("</x>"));
    // The dot of this expression does not match a line break. If the condition's markup ever came
    // to span lines, nothing would be removed and the x element would stay in the tree.
    everyRow.remove(QRegularExpression(QStringLiteral("<x>.*</x>")));
    const QString cursor = CursorDecl(QStringLiteral("c"), Query({{Col("cod")}}, {Table(QStringLiteral("parteneri"))}));
    // A fetch that finds a row, used to disturb the result of the statement before it. In PL/pgSQL
    // a FETCH sets FOUND, so a translation that read SQL%NOTFOUND straight from FOUND would see
    // this row and not the UPDATE that found none.
    const QString fetchOne = Open(QStringLiteral("c")) + Fetch(QStringLiteral("c"), {QStringLiteral("n")}) +
                             Close(QStringLiteral("c"));
    // Together with the next two this gives the three outcomes of SELECT INTO: one row here, no
    // row with the code 99, and three rows when there is no condition. The last two raise an
    // exception, and their cases look at the row count in the handler.
    const QString selectOne =
        Select(Query({{Col("den")}}, {Table(QStringLiteral("parteneri"))}, Cmp("=", Col("cod"), Num("1")), {v}));
    const QString selectNone =
        Select(Query({{Col("den")}}, {Table(QStringLiteral("parteneri"))}, Cmp("=", Col("cod"), Num("99")), {v}));
    const QString selectAll = Select(Query({{Col("den")}}, {Table(QStringLiteral("parteneri"))}, {}, {v}));
    // One set of declarations serves every case of the test, so a case may leave some of them,
    // such as the cursor, unused.
    const QString declarations = Decl("v", "VARCHAR2(40)") + Decl("n", "NUMBER") + Decl("a", "NUMBER") +
                                 Decl("b", "NUMBER") + cursor;
    const QString rowCount = Name(QStringLiteral("SQL%ROWCOUNT"));
    // Makes text of a condition, as F returns VARCHAR2: "da" when the attribute is true, "nu" when
    // it is false. A NULL attribute also ends in the second branch, so "nu" alone does not tell
    // false from unset.
    auto returnsFound = [](const char* attribute) {
        return If(Name(QString::fromLatin1(attribute)), Return(Text("da")), Return(Text("nu")));
    };
    // In the third case the parts are a = 1 from the SELECT, b = 0 from the UPDATE, 1 from the
    // INSERT and then "da", so 101da. A SELECT INTO that finds nothing replaces the count 3 of the
    // UPDATE before it with 0, and one that finds too many leaves 1. FORALL adds up its three
    // single inserts. The -1 after a SELECT comes back only if the expected exception was not
    // raised. The loop's query is marked as parenthesised to match the FOR r IN (SELECT ...) form.
    const TCase cases[] = {
        {"UPDATE (no row); OPEN c; FETCH c INTO n (a row); CLOSE c; IF SQL%NOTFOUND ...",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  noRow + fetchOne + returnsFound("SQL%NOTFOUND")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "da"}}},
        {"UPDATE (3 rows); FOR r IN (SELECT cod FROM parteneri WHERE cod = 1) LOOP NULL; END LOOP; RETURN "
         "SQL%ROWCOUNT",
         Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), declarations,
                  everyRow +
                      ForRows(QStringLiteral("r"),
                              QString(Query({{Col("cod")}}, {Table(QStringLiteral("parteneri"))},
                                            Cmp("=", Col("cod"), Num("1"))))
                                  .replace(QStringLiteral("<query_expression>"),
                                           QStringLiteral("<query_expression is_parenthesis=\"true\">")),
                              Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>"))) +
                      Return(rowCount)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "3"}}},
        {"SELECT INTO (a row); a := SQL%ROWCOUNT; UPDATE (none); b := SQL%ROWCOUNT; INSERT; RETURN a || b || "
         "SQL%ROWCOUNT || (SQL%FOUND as da/nu)",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  selectOne + Set("a", rowCount) + noRow + Set("b", rowCount) +
                      Insert(QStringLiteral("jurnal"), {QStringLiteral("text")}, {Text("x")}) +
                      If(Name(QStringLiteral("SQL%FOUND")),
                         Return(Cat({Var("a"), Var("b"), rowCount, Text("da")})), Return(Text("nu")))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "101da"}}},
        {"before any statement: RETURN NVL(TO_CHAR(SQL%ROWCOUNT), 'nimic')",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  Return(Call(QStringLiteral("NVL"), {Call(QStringLiteral("TO_CHAR"), {rowCount}), Text("nimic")}))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "nimic"}}},
        {"UPDATE (3 rows); SELECT INTO (no row); EXCEPTION WHEN NO_DATA_FOUND THEN RETURN SQL%ROWCOUNT",
         Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), declarations,
                  everyRow + selectNone + Return(Num("-1")),
                  Handlers({{{QStringLiteral("NO_DATA_FOUND")}, Return(rowCount)}})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "0"}}},
        {"SELECT INTO (three rows); EXCEPTION WHEN TOO_MANY_ROWS THEN RETURN SQL%ROWCOUNT",
         Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), declarations, selectAll + Return(Num("-1")),
                  Handlers({{{QStringLiteral("TOO_MANY_ROWS")}, Return(rowCount)}})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "1"}}},
        {"FORALL i IN 1..3 INSERT INTO jurnal (text) VALUES ('f'); RETURN SQL%ROWCOUNT",
         Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), declarations,
                  Statement("sstplsql_forallstmt",
                            QStringLiteral("<forall_statement><index_name><full_name>i</full_name></index_name>"
                                           "<bounds_clause>%1%2</bounds_clause>%3</forall_statement>")
                                .arg(Retag(Num("1"), QStringLiteral("lower_bound")),
                                     Retag(Num("3"), QStringLiteral("upper_bound")),
                                     Insert(QStringLiteral("jurnal"), {QStringLiteral("text")}, {Text("f")}))) +
                      Return(rowCount)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "3"}}},
        {"EXECUTE IMMEDIATE 'UPDATE parteneri SET den = den'; RETURN SQL%ROWCOUNT",
         Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), declarations,
                  Statement("sstplsql_execimmestmt",
                            QStringLiteral("<execute_immediate_statement><dynamic_string>%1</dynamic_string>"
                                           "</execute_immediate_statement>")
                                .arg(Text("UPDATE parteneri SET den = den"))) +
                      Return(rowCount)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "3"}}},
    };
    // The expected counts rely on exactly three partners, so a row added to the test tables
    // changes several of these cases.
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// Which handler catches what, by the kind of statement that raised it: a
// text that is no number is INVALID_NUMBER in a SQL statement and
// VALUE_ERROR in a procedural one; a value too long or too large for a
// variable is VALUE_ERROR, for a column neither; every other predefined
// exception the same in both.
// F(p NUMBER) doing Statements, with a handler for each predefined
// exception returning its name, and one for OTHERS returning SQLCODE.
const QString ExceptionDeclarations =
    Decl("v", "NUMBER") + Decl("s", "VARCHAR2(3)") + Decl("n", "NUMBER(2)") + Decl("t", "VARCHAR2(40)");
// Each handler answers with its own word, so the result names the one that caught the error.
// "nimic" means that the statements ended without an error, and "others" followed by a code means
// that none of the named handlers applied. For example, a text too long for a column gives "others
// -12899". Other declarations may be passed, but they should include the usual ones when the
// statements use v, s, n or t.
QString Handled(const QString& statements, const QString& declarations = ExceptionDeclarations)
{
    // Shortens a handler to a RETURN of a fixed word.
    auto to = [](const char* text) { return Return(Text(text)); };
    // OTHERS stands last, as PL/SQL requires; the RETURN of "nimic" is placed after the statements
    // and is reached only when none of them raised anything or returned.
    return Function(
        QStringLiteral("F"), {In("p", "NUMBER")}, QStringLiteral("VARCHAR2"), declarations,
        statements + Return(Text("nimic")),
        Handlers({{{QStringLiteral("NO_DATA_FOUND")}, to("no_data_found")},
                  {{QStringLiteral("TOO_MANY_ROWS")}, to("too_many_rows")},
                  {{QStringLiteral("ZERO_DIVIDE")}, to("zero_divide")},
                  {{QStringLiteral("DUP_VAL_ON_INDEX")}, to("dup_val_on_index")},
                  {{QStringLiteral("VALUE_ERROR")}, to("value_error")},
                  {{QStringLiteral("INVALID_NUMBER")}, to("invalid_number")},
                  {{QStringLiteral("CASE_NOT_FOUND")}, to("case_not_found")},
                  {{QStringLiteral("OTHERS")}, Return(Cat({Text("others "), Name(QStringLiteral("SQLCODE"))}))}}));
}
// SELECT value INTO target FROM parteneri WHERE cod = 1 (or where).
QString Selected(const QString& value, const QString& where = {}, const char* target = "v")
{
    // By default the condition picks partner 1 alone. With exactly one row the SELECT INTO cannot
    // raise NO_DATA_FOUND or TOO_MANY_ROWS by itself, so an error comes from computing the value
    // or from storing it in the target. The target v is a NUMBER; a case about text or size names
    // another.
    return Select(Query({{value}}, {Table(QStringLiteral("parteneri"))},
                        where.isEmpty() ? Cmp("=", Col("cod"), Num("1")) : where, {Var(target)}));
}

TEST_F(MeaningTest, ExceptionsByStatementKind)
{
    const QString v = Var("v");
    const QString declarations = ExceptionDeclarations;
    const auto handled = [](const QString& statements) { return Handled(statements); };
    const auto selected = [](const QString& value) { return Selected(value); };
    // The same expression is used in an assignment and in a SELECT. Only the kind of statement
    // differs between those two cases, so it alone decides between VALUE_ERROR and INVALID_NUMBER.
    const QString notANumber = Call(QStringLiteral("TO_NUMBER"), {Text("12a")});
    // CASE p WHEN 99 THEN v := 1; END CASE, with no ELSE. The branch's statements sit in an
    // element called else_statement_list inside the when_then_clause, although this is the THEN
    // part. F is called with p = 1, so no branch fits and the statement itself has to raise
    // CASE_NOT_FOUND.
    const QString caseWithoutElse = Statement(
        "sst_casestmt", QStringLiteral("<case_expr>%1<when_then_clause>%2<else_statement_list>%3</else_statement_list>"
                                       "</when_then_clause></case_expr>")
                            .arg(Retag(Var("p"), QStringLiteral("input_expression")),
                                 Retag(Num("99"), QStringLiteral("search_expression")),
                                 Set("v", Num("1"))));
    // The argument 1 is p and matters only to the CASE. The cases come in pairs where the kind of
    // statement counts: '12345' has more digits than the model '999' allows, which is VALUE_ERROR
    // when assigned and INVALID_NUMBER when selected. Dividing by zero gives the same name both
    // ways. Inserting partner 1 again meets the primary key. The text of 100 characters is too
    // long for a column of 60, which has no named handler and so arrives in OTHERS.
    const TCase cases[] = {
        {"v := TO_NUMBER('12a')", handled(Set("v", notANumber)), {{"SELECT zqe_result FROM F(NULL, 1)", "value_error"}}},
        {"SELECT TO_NUMBER('12a') INTO v FROM parteneri WHERE cod = 1", handled(selected(notANumber)),
         {{"SELECT zqe_result FROM F(NULL, 1)", "invalid_number"}}},
        {"v := TO_NUMBER('12345', '999')", handled(Set("v", Call(QStringLiteral("TO_NUMBER"), {Text("12345"), Text("999")}))),
         {{"SELECT zqe_result FROM F(NULL, 1)", "value_error"}}},
        {"SELECT TO_NUMBER('12345', '999') INTO v ...",
         handled(selected(Call(QStringLiteral("TO_NUMBER"), {Text("12345"), Text("999")}))),
         {{"SELECT zqe_result FROM F(NULL, 1)", "invalid_number"}}},
        {"s := 'abcd' -- s VARCHAR2(3)", handled(Set("s", Text("abcd"))),
         {{"SELECT zqe_result FROM F(NULL, 1)", "value_error"}}},
        {"n := 123 -- n NUMBER(2)", handled(Set("n", Num("123"))), {{"SELECT zqe_result FROM F(NULL, 1)", "value_error"}}},
        {"INSERT INTO jurnal (text) VALUES (RPAD('x', 100, 'x')) -- text VARCHAR2(60): ORA-12899",
         handled(Insert(QStringLiteral("jurnal"), {QStringLiteral("text")},
                        {Call(QStringLiteral("RPAD"), {Text("x"), Num("100"), Text("x")})})),
         {{"SELECT zqe_result FROM F(NULL, 1)", "others -12899"}}},
        {"v := 1 / 0", handled(Set("v", Div(Num("1"), Num("0")))), {{"SELECT zqe_result FROM F(NULL, 1)", "zero_divide"}}},
        {"SELECT 1 / 0 INTO v ...", handled(selected(Div(Num("1"), Num("0")))),
         {{"SELECT zqe_result FROM F(NULL, 1)", "zero_divide"}}},
        {"SELECT den INTO t ... WHERE cod = 99",
         handled(Select(Query({{Col("den")}}, {Table(QStringLiteral("parteneri"))}, Cmp("=", Col("cod"), Num("99")),
                              {Var("t")}))),
         {{"SELECT zqe_result FROM F(NULL, 1)", "no_data_found"}}},
        {"SELECT den INTO t FROM parteneri",
         handled(Select(Query({{Col("den")}}, {Table(QStringLiteral("parteneri"))}, {}, {Var("t")}))),
         {{"SELECT zqe_result FROM F(NULL, 1)", "too_many_rows"}}},
        {"INSERT INTO parteneri (cod) VALUES (1)",
         handled(Insert(QStringLiteral("parteneri"), {QStringLiteral("cod")}, {Num("1")})),
         {{"SELECT zqe_result FROM F(NULL, 1)", "dup_val_on_index"}}},
        {"CASE p WHEN 99 THEN v := 1; END CASE; -- p = 1", handled(caseWithoutElse),
         {{"SELECT zqe_result FROM F(NULL, 1)", "case_not_found"}}},
    };
    for (const TCase& c : cases)
        Check(c);

    // A handler of the other kind lets the error through to the block
    // around, and SQLCODE tells the two apart.
    auto passedOn = [&](const QString& statement, const char* inner) {
        // The inner block has one handler, for the exception that must not match. Three results
        // are possible: "interior" if it caught the error wrongly, "nimic" if nothing was raised,
        // and otherwise the code seen by the outer OTHERS.
        return Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                        Block(statement + Return(Text("nimic")),
                              Handlers({{{QString::fromLatin1(inner)}, Return(Text("interior"))}})),
                        Handlers({{{QStringLiteral("OTHERS")}, Return(Name(QStringLiteral("SQLCODE")))}}));
    };
    // The two codes tell the kinds apart where the names cannot: -6502 for the assignment and
    // -1722 for the SELECT of the very same expression.
    const TCase passed[] = {
        {"BEGIN v := TO_NUMBER('12a'); EXCEPTION WHEN INVALID_NUMBER ... END; EXCEPTION WHEN OTHERS RETURN SQLCODE",
         passedOn(Set("v", notANumber), "INVALID_NUMBER"), {{"SELECT zqe_result FROM F(NULL, NULL)", "-6502"}}},
        {"BEGIN SELECT TO_NUMBER('12a') INTO v ...; EXCEPTION WHEN VALUE_ERROR ... END; EXCEPTION WHEN OTHERS",
         passedOn(selected(notANumber), "VALUE_ERROR"), {{"SELECT zqe_result FROM F(NULL, NULL)", "-1722"}}},
    };
    for (const TCase& c : passed)
        Check(c);
}

// ---------------------------------------------------------------------------
// Every predefined exception from each kind of statement that raises it: a
// text one blank too long for a VARCHAR2 is VALUE_ERROR as a longer one
// is; a value too long or too large for a variable is VALUE_ERROR also
// when a SELECT, a FETCH or an EXECUTE IMMEDIATE reads it INTO the
// variable; a nested block's declaration fails into the enclosing block's
// handlers, not its own; EXECUTE IMMEDIATE ... INTO finds no row or too
// many as SELECT INTO does; an error of a called routine reaches the
// caller's handler.
TEST_F(MeaningTest, EveryPredefinedExceptionFromEveryStatementKind)
{
    // Both cursors fail only once they are read, each in its own way. The query of c is sound, but
    // its 'Alfa SRL' has eight characters and the target s holds three, so storing it is
    // VALUE_ERROR. In c2 the query itself computes TO_NUMBER('12a'), which is an error of SQL and
    // so INVALID_NUMBER, although a FETCH brings it out.
    const QString cursors =
        CursorDecl(QStringLiteral("c"),
                   Query({{Col("den")}}, {Table(QStringLiteral("parteneri"))}, Cmp("=", Col("cod"), Num("1")))) +
        CursorDecl(QStringLiteral("c2"),
                   Query({{Call(QStringLiteral("TO_NUMBER"), {Text("12a")})}}, {Table(QStringLiteral("parteneri"))}));
    // EXECUTE IMMEDIATE with its SQL as a text constant and a single INTO variable. The query is
    // seen only as a string, so the number of rows and the size of the value have to be checked
    // when it runs.
    auto dynamic = [](const char* sql, const char* target) {
        return Statement("sstplsql_execimmestmt",
                         QStringLiteral("<execute_immediate_statement><dynamic_string>%1</dynamic_string><into_list>"
                                        "<expression_list>%2</expression_list></into_list>"
                                        "</execute_immediate_statement>")
                             .arg(Text(sql), Var(target)));
    };
    // The block does nothing, so only its declaration can fail. Its own OTHERS handler returns
    // "interior", a word that none of the cases expects: it would mean that the declaration was
    // covered by the handlers of its own block.
    auto nested = [](const QString& declaration) {
        return Block(Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>")),
                     Handlers({{{QStringLiteral("OTHERS")}, Return(Text("interior"))}}), declaration);
    };
    // The procedure has no handler, so its division by zero leaves it and has to arrive in the
    // caller as the same named exception.
    const QString zero =
        Procedure(QStringLiteral("P_ZERO"), {}, Decl("x", "NUMBER"), Set("x", Div(Num("1"), Num("0"))));
    // Shared by the cases below; the 1 is the parameter p, which none of them reads.
    const QByteArray call = "SELECT zqe_result FROM F(NULL, 1)";
    // 'abc ' has four characters for a variable of three. PostgreSQL cuts excess blanks without an
    // error when it casts to varchar(n), so a plain cast would give "nimic" here. The number 100
    // needs three digits where NUMBER(2) has two. Changing code 1 to 2 meets the partner who
    // already has 2. RPAD to 40 and one more blank make 41 characters for a column of 40, again a
    // surplus that is only a blank.
    const TCase cases[] = {
        {"s := 'abc ' -- s VARCHAR2(3)", Handled(Set("s", Text("abc "))), {{call, "value_error"}}},
        {"t := 'abc '; s := t", Handled(Set("t", Text("abc ")) + Set("s", Var("t"))), {{call, "value_error"}}},
        {"BEGIN DECLARE x VARCHAR2(3) := 'abc '; BEGIN NULL; EXCEPTION WHEN OTHERS THEN RETURN 'interior'; END;",
         Handled(nested(Decl("x", "VARCHAR2(3)", Text("abc ")))),
         {{call, "value_error"}}},
        {"DECLARE x NUMBER(2) := 100 in a nested block with its own handler",
         Handled(nested(Decl("x", "NUMBER(2)", Num("100")))),
         {{call, "value_error"}}},
        {"SELECT 'abc ' INTO s ...", Handled(Selected(Text("abc "), {}, "s")), {{call, "value_error"}}},
        {"SELECT 123 INTO n ... -- n NUMBER(2)", Handled(Selected(Num("123"), {}, "n")), {{call, "value_error"}}},
        {"SELECT den INTO s ... -- 'Alfa SRL'", Handled(Selected(Col("den"), {}, "s")), {{call, "value_error"}}},
        {"OPEN c; FETCH c INTO s -- 'Alfa SRL'",
         Handled(Open(QStringLiteral("c")) + Fetch(QStringLiteral("c"), {QStringLiteral("s")}),
                 ExceptionDeclarations + cursors),
         {{call, "value_error"}}},
        {"OPEN c2; FETCH c2 INTO v -- SELECT TO_NUMBER('12a') FROM parteneri",
         Handled(Open(QStringLiteral("c2")) + Fetch(QStringLiteral("c2"), {QStringLiteral("v")}),
                 ExceptionDeclarations + cursors),
         {{call, "invalid_number"}}},
        {"EXECUTE IMMEDIATE 'SELECT den FROM parteneri WHERE cod = 1' INTO s",
         Handled(dynamic("SELECT den FROM parteneri WHERE cod = 1", "s")),
         {{call, "value_error"}}},
        {"EXECUTE IMMEDIATE 'SELECT cod FROM parteneri WHERE cod = 99' INTO v",
         Handled(dynamic("SELECT cod FROM parteneri WHERE cod = 99", "v")),
         {{call, "no_data_found"}}},
        {"EXECUTE IMMEDIATE 'SELECT cod FROM parteneri' INTO v",
         Handled(dynamic("SELECT cod FROM parteneri", "v")),
         {{call, "too_many_rows"}}},
        {"RETURN 1 / 0", Handled(Return(Div(Num("1"), Num("0")))), {{call, "zero_divide"}}},
        {"P_ZERO -- a procedure dividing by zero", zero + Handled(CallOf("P_ZERO", {})), {{call, "zero_divide"}}},
        {"UPDATE parteneri SET cod = 2 WHERE cod = 1",
         Handled(
             Update(QStringLiteral("parteneri"), {{QStringLiteral("cod"), Num("2")}}, Cmp("=", Col("cod"), Num("1")))),
         {{call, "dup_val_on_index"}}},
        {"UPDATE parteneri SET den = RPAD('x', 40) || ' ' -- den VARCHAR2(40): ORA-12899",
         Handled(
             Update(QStringLiteral("parteneri"),
                    {{QStringLiteral("den"), Cat({Call(QStringLiteral("RPAD"), {Text("x"), Num("40")}), Text(" ")})}},
                    Cmp("=", Col("cod"), Num("1")))),
         {{call, "others -12899"}}},
        {"INSERT INTO parteneri (cod) VALUES (TO_NUMBER('x'))",
         Handled(Insert(QStringLiteral("parteneri"), {QStringLiteral("cod")},
                        {Call(QStringLiteral("TO_NUMBER"), {Text("x")})})),
         {{call, "invalid_number"}}},
    };
    // Some cases load a second routine beside F, or cursors among its declarations, so the script
    // of a case is loaded as a whole and not F alone.
    for (const TCase& c : cases)
        Check(c);
}

// SQLERRM after an error of the integrity rules is Oracle's text, naming the
// constraint (or the column) in Oracle's upper case, also after the error
// was raised again; SQLCODE the code beside it.
TEST_F(MeaningTest, OracleTextsOfIntegrityErrors)
{
    // The constraints are named in lower case, so that the upper case in the expected texts is
    // shown to come from the translation. NOT NULL on nume has no name, and its message gives the
    // column. No rule is set on id, so the inserts can leave it out.
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE tari (cod varchar(3) CONSTRAINT pk_tari PRIMARY KEY); INSERT INTO tari VALUES ('RO'); "
        "CREATE TABLE clienti (id numeric, tara varchar(3) CONSTRAINT fk_clienti_tari REFERENCES tari, "
        "limita numeric CONSTRAINT ck_limita CHECK (limita >= 0), nume varchar(5) NOT NULL)"));
    // Returns the code and the message in one text, such as "-1 ORA-00001: ...", so that a right
    // message beside a wrong code fails too.
    auto failed = [](const QString& statement) {
        return Function(
            QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), {}, statement + Return(Text("nimic")),
            Handlers({{{QStringLiteral("OTHERS")},
                       Return(Cat({Name(QStringLiteral("SQLCODE")), Text(" "), Name(QStringLiteral("SQLERRM"))}))}}));
    };
    // The arguments are pieces of tree and not plain values, which is how one case can pass the
    // constant NULL for the name.
    auto client = [](const QString& tara, const QString& limita, const QString& nume) {
        return Insert(QStringLiteral("clienti"),
                      {QStringLiteral("tara"), QStringLiteral("limita"), QStringLiteral("nume")}, {tara, limita, nume});
    };
    // Oracle's texts name the schema, and the test's own schema is not a fixed name. Its
    // upper-case form is replaced with S before comparing, so the expected texts can be written
    // out. The replacement also relies on the message giving the schema in upper case.
    const QByteArray call = "SELECT replace(zqe_result, upper(current_schema()), 'S') FROM F(NULL, NULL)";
    // The inner block catches the duplicate and raises it again with a bare RAISE. The outer
    // handler then has to see the same code and the same constraint as without the detour, which
    // fails if the details of the error are lost on the way.
    const QString again = Block(Insert(QStringLiteral("tari"), {QStringLiteral("cod")}, {Text("RO")}),
                                Handlers({{{QStringLiteral("DUP_VAL_ON_INDEX")}, Raise()}}));
    // Each INSERT breaks one rule and keeps the others, so the message can come from only one
    // place. With 'XX', for instance, the limit and the name are valid and only the country is
    // missing from tari; 'abcdef' has six characters for a column of five.
    const TCase cases[] = {
        {"INSERT INTO tari VALUES ('RO')",
         failed(Insert(QStringLiteral("tari"), {QStringLiteral("cod")}, {Text("RO")})),
         {{call, "-1 ORA-00001: unique constraint (S.PK_TARI) violated"}}},
        {"BEGIN INSERT INTO tari VALUES ('RO'); EXCEPTION WHEN DUP_VAL_ON_INDEX THEN RAISE; END;",
         failed(again),
         {{call, "-1 ORA-00001: unique constraint (S.PK_TARI) violated"}}},
        {"INSERT INTO clienti (tara, limita, nume) VALUES ('RO', 1, NULL)",
         failed(client(Text("RO"), Num("1"), Lit(QStringLiteral("NULL")))),
         {{call, "-1400 ORA-01400: cannot insert NULL into (\"S\".\"CLIENTI\".\"NUME\")"}}},
        {"INSERT INTO clienti (tara, limita, nume) VALUES ('XX', 1, 'a')",
         failed(client(Text("XX"), Num("1"), Text("a"))),
         {{call, "-2291 ORA-02291: integrity constraint (S.FK_CLIENTI_TARI) violated - parent key not found"}}},
        {"INSERT INTO clienti (tara, limita, nume) VALUES ('RO', -1, 'a')",
         failed(client(Text("RO"), Num("-1"), Text("a"))),
         {{call, "-2290 ORA-02290: check constraint (S.CK_LIMITA) violated"}}},
        {"INSERT INTO clienti (tara, limita, nume) VALUES ('RO', 1, 'abcdef')",
         failed(client(Text("RO"), Num("1"), Text("abcdef"))),
         {{call, "-12899 ORA-12899: value too large for column"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// A CHAR(n) keeps its blanks: made text it is n long; compared with a CHAR
// or a text constant its trailing blanks do not count, compared with any
// other text they do. A CHAR column reads the same.
TEST_F(MeaningTest, CharKeepsItsBlanks)
{
    const QString v = Var("v"), w = Var("w");
    // Four ways of holding the same three letters: v is given three and must be filled to five, c
    // is given its blanks in full, w is a VARCHAR2 and stays at three, and t is an empty text wide
    // enough to receive the padded value.
    const QString declarations = Decl("v", "CHAR(5)", Text("RON")) + Decl("w", "VARCHAR2(5)", Text("RON")) +
                                 Decl("c", "CHAR(5 BYTE)", Text("RON  ")) + Decl("t", "VARCHAR2(10)");
    // Shows the result of a comparison as text: "egal" or "diferit". A comparison that gave NULL
    // would also read as "diferit".
    auto same = [](const QString& a, const QString& b) {
        return If(Cmp("=", a, b), Return(Text("egal")), Return(Text("diferit")));
    };
    // PostgreSQL drops the trailing blanks of a char(n) when it turns it into text, so a direct
    // mapping would give [RON]3 in the first case and not [RON  ]5. The comparison with w is the
    // one that has to differ, five characters against three, because w is neither a CHAR nor a
    // constant. DECODE and IN follow the rule for constants as well. In the COUNT case the
    // condition has no column in it, so true means the three partners and false means 0.
    const TCase cases[] = {
        {"v CHAR(5) := 'RON'; RETURN '[' || v || ']' || LENGTH(v)",
         Returns(Cat({Text("["), v, Text("]"), Call(QStringLiteral("LENGTH"), {v})}), "VARCHAR2", {}, declarations),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "[RON  ]5"}}},
        {"IF v = 'RON' -- blank-padded",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, same(v, Text("RON"))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "egal"}}},
        {"IF v = c -- two CHARs",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, same(v, Var("c"))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "egal"}}},
        {"IF v = w -- w VARCHAR2 'RON': the blanks count",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, same(v, w)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "diferit"}}},
        {"t := v; RETURN '[' || t || ']'",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  Set("t", v) + Return(Cat({Text("["), Var("t"), Text("]")}))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "[RON  ]"}}},
        // Two constants are CHARs: their trailing blanks do not count.
        {"IF 'a ' = 'a'",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, same(Text("a "), Text("a"))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "egal"}}},
        {"IF 'a ' IN ('a', 'b') ...",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  If(QStringLiteral("<expression expr_type=\"in_t\"><in_expr>%1%2</in_expr></expression>")
                         .arg(Retag(Text("a "), QStringLiteral("first_expr")),
                              Retag(QStringLiteral("<expression expr_type=\"list_t\"><list_expr><expression_list>%1%2"
                                                   "</expression_list></list_expr></expression>")
                                        .arg(Text("a"), Text("b")),
                                    QStringLiteral("second_expr"))),
                     Return(Text("egal")), Return(Text("diferit")))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "egal"}}},
        {"RETURN DECODE('a ', 'a', 'egal', 'diferit') || DECODE(v, 'RON', '+', '-') -- v CHAR(5)",
         Returns(Cat({Call(QStringLiteral("DECODE"), {Text("a "), Text("a"), Text("egal"), Text("diferit")}),
                      Call(QStringLiteral("DECODE"), {v, Text("RON"), Text("+"), Text("-")})}),
                 "VARCHAR2", {}, declarations),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "egal+"}}},
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE 'x ' = 'x'",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  Select(Query({{Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))})}},
                               {Table(QStringLiteral("parteneri"))}, Cmp("=", Text("x "), Text("x")), {Var("t")})) +
                      Return(Var("t"))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "3"}}},
        {"SELECT '[' || tara || ']' INTO t FROM parteneri WHERE cod = 1 -- tara CHAR(3)",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations,
                  Select(Query({{Cat({Text("["), Col("tara"), Text("]")})}}, {Table(QStringLiteral("parteneri"))},
                               Cmp("=", Col("cod"), Num("1")), {Var("t")})) +
                      Return(Var("t"))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "[RO ]"}}},
    };
    // Equal and unequal results are both expected among these cases, so a rule that always ignored
    // blanks, or always counted them, would fail at least one.
    for (const TCase& c : cases)
        Check(c);
}

// A quotient keeps Oracle's 20 digits of base 100: 40 decimal digits when
// its first pair is two digits, 39 when it is one.
TEST_F(MeaningTest, QuotientsAsText)
{
    // Makes the division itself the argument of TO_CHAR, so the text shows each digit the quotient
    // carries and no variable rounds it first.
    auto quotient = [](const char* a, const char* b) {
        return Call(QStringLiteral("TO_CHAR"), {Div(Num(a), Num(b))});
    };
    // Digits are kept in pairs around the decimal point. 1/3 is 33 33 and so on, twenty full pairs
    // or 40 digits. 10/3 starts with the pair 03, which spends a pair on one digit and leaves 19
    // pairs, or 38 decimals. In 1/300 the pair 00 right after the point is not counted, so 40
    // digits follow it. 2/3 ends in 7 because the last digit is rounded. Exact quotients show no
    // closing zeros, and no 0 is written before the point.
    const TCase cases[] = {
        {"RETURN TO_CHAR(1/3)", Returns(quotient("1", "3")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", ".3333333333333333333333333333333333333333"}}},
        {"RETURN TO_CHAR(2/3)", Returns(quotient("2", "3")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", ".6666666666666666666666666666666666666667"}}},
        {"RETURN TO_CHAR(10/3) -- 03.33...", Returns(quotient("10", "3")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "3.33333333333333333333333333333333333333"}}},
        {"RETURN TO_CHAR(1/300) -- .00 33 ...", Returns(quotient("1", "300")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", ".003333333333333333333333333333333333333333"}}},
        {"RETURN TO_CHAR(1/4)", Returns(quotient("1", "4")), {{"SELECT zqe_result FROM F(NULL, NULL)", ".25"}}},
        {"RETURN 'q=' || -7/2", Returns(Cat({Text("q="), Div(Num("-7"), Num("2"))})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "q=-3.5"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// The columns' types, read from the server, decide what a value is: a date
// column is truncated and counted in days, a number column is made text as
// Oracle writes it, a text column compared with a number is read as a
// number, a constant given for a text column is text, and a value stored
// into a column becomes of its type.
TEST_F(MeaningTest, ColumnTypes)
{
    const QString d = Var("d"), t = Var("t"), n = Var("n");
    const QString declarations = Decl("d", "DATE") + Decl("t", "VARCHAR2(40)") + Decl("n", "NUMBER");
    // SELECT value INTO target from one table. Each condition used with it leaves a single result
    // row, or the value is a COUNT, so the INTO does not raise an exception.
    auto one = [&](const QString& value, const char* table, const QString& where, const char* target) {
        return Select(Query({{value}}, {Table(QString::fromLatin1(table))}, where, {Var(target)}));
    };
    // The three partners are chosen for what they lack: the first has a date with a time of 10:00,
    // the second has no date, and the third has no fiscal code. The last two are what makes NVL
    // take its second argument.
    const QString partner1 = Cmp("=", Col("cod"), Num("1")), partner2 = Cmp("=", Col("cod"), Num("2"));
    const QString partner3 = Cmp("=", Col("cod"), Num("3"));
    // The model shows hours and minutes, not the day alone. Without them a TRUNC that did nothing
    // would look the same as one that worked.
    const QString day = Text("DD.MM.YYYY HH24:MI");
    // 31 January 2024 plus 30 days is 1 March, as that February has 29 days, and the time of 10:00
    // stays. 1234.50 becomes the text 1234.5, six characters: LPAD puts four stars before it and
    // LENGTH adds the 6, which gives ****1234.56. For cod_fiscal = 12 the text '0012' counts and
    // '4455' does not; compared as text, neither would. The last case runs a procedure and then
    // reads the row it stored.
    const TCase cases[] = {
        {"SELECT TRUNC(data_inreg) INTO d FROM parteneri WHERE cod = 1; RETURN TO_CHAR(d, 'DD.MM.YYYY HH24:MI')",
         Returns(Call(QStringLiteral("TO_CHAR"), {d, day}), "VARCHAR2", {}, declarations,
                 one(Call(QStringLiteral("TRUNC"), {Col("data_inreg")}), "parteneri", partner1, "d")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "31.01.2024 00:00"}}},
        {"SELECT NVL(data_inreg, SYSDATE) + 30 INTO d ... cod = 1",
         Returns(Call(QStringLiteral("TO_CHAR"), {d, day}), "VARCHAR2", {}, declarations,
                 one(Plus(Call(QStringLiteral("NVL"), {Col("data_inreg"), Name(QStringLiteral("SYSDATE"))}), Num("30")),
                     "parteneri", partner1, "d")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "01.03.2024 10:00"}}},
        {"SELECT NVL(data_inreg + 30, TO_DATE('01.01.2000', 'DD.MM.YYYY')) INTO d ... cod = 2",
         Returns(Call(QStringLiteral("TO_CHAR"), {d, day}), "VARCHAR2", {}, declarations,
                 one(Call(QStringLiteral("NVL"), {Plus(Col("data_inreg"), Num("30")),
                                                  Call(QStringLiteral("TO_DATE"), {Text("01.01.2000"), Text("DD.MM.YYYY")})}),
                     "parteneri", partner2, "d")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "01.01.2000 00:00"}}},
        {"SELECT LPAD(valoare, 10, '*') || LENGTH(valoare) INTO t FROM facturi WHERE nr = 10 -- 1234.50",
         Returns(t, "VARCHAR2", {}, declarations,
                 one(Cat({Call(QStringLiteral("LPAD"), {Col("valoare"), Num("10"), Text("*")}),
                          Call(QStringLiteral("LENGTH"), {Col("valoare")})}),
                     "facturi", Cmp("=", Col("nr"), Num("10")), "t")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "****1234.56"}}},
        {"SELECT COUNT(*) INTO n FROM coduri WHERE cod_fiscal = 12 -- '0012' is 12",
         Returns(n, "NUMBER", {}, declarations,
                 one(Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))}), "coduri",
                     Cmp("=", Col("cod_fiscal"), Num("12")), "n")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "1"}}},
        {"SELECT NVL(cod_fiscal, 0) INTO t FROM parteneri WHERE cod = 3",
         Returns(t, "VARCHAR2", {}, declarations,
                 one(Call(QStringLiteral("NVL"), {Col("cod_fiscal"), Num("0")}), "parteneri", partner3, "t")),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "0"}}},
        {"t := '15.03.2024'; INSERT INTO facturi (nr, cod_part, data_fact, valoare) VALUES ('13', 1, t, '7.50')",
         Procedure(QStringLiteral("P"), {}, declarations,
                   Set("t", Text("15.03.2024")) +
                       Insert(QStringLiteral("facturi"),
                              {QStringLiteral("nr"), QStringLiteral("cod_part"), QStringLiteral("data_fact"),
                               QStringLiteral("valoare")},
                              {Text("13"), Num("1"), t, Text("7.50")})),
         {{"SELECT P()", ""},
          {"SELECT to_char(data_fact, 'DD.MM.YYYY') || '/' || valoare FROM facturi WHERE nr = 13", "15.03.2024/7.50"}}},
    };
    // The translator made for these cases is prepared with the connection from SetUp, so it can
    // look up the types of parteneri, facturi and coduri.
    for (const TCase& c : cases)
        Check(c);

    // The same columns given to the translator instead.
    PrepareTranslator = [](TOracleToPostGre& tr) {
        // From here PrepareTranslator gives no connection, so these two columns are all it tells
        // of the tables. They are enough for the case run below, which uses only cod and
        // data_inreg.
        tr.Schema.AddColumn(QStringLiteral("parteneri"), QStringLiteral("cod"), QStringLiteral("NUMBER"));
        tr.Schema.AddColumn(QStringLiteral("parteneri"), QStringLiteral("data_inreg"), QStringLiteral("DATE"));
    };
    // The tree is the one already run above, and the same result is expected. The place the column
    // types come from must not change the translation's meaning.
    Check(cases[0]);
}

// A record's fields have the types of the table's columns or of the
// query's; one whose type nothing tells is made text whatever it holds.
TEST_F(MeaningTest, RecordFields)
{
    // The whole record as an INTO target, as opposed to its single fields below.
    const QString r = Var("r");
    // A field is passed as one dotted name, such as r.den, and it is for the translator to find
    // the record and then the type of its field.
    auto field = [](const char* name) { return Var(name); };
    // The types show in how the values become text: the date loses its time of 10:00 and reads
    // 31.01.2024, while 1234.50 and 99.90 lose their closing zero. The record gets its shape from
    // a table, from a loop's query and from a cursor in turn. ORDER BY nr fixes the order of the
    // loop, invoice 10 before 11, on which the joined text depends.
    const TCase cases[] = {
        {"r parteneri%ROWTYPE; SELECT * INTO r FROM parteneri WHERE cod = 1; RETURN r.den || '/' || r.cod || '/' || "
         "r.data_inreg",
         Returns(Cat({field("r.den"), Text("/"), field("r.cod"), Text("/"), field("r.data_inreg")}), "VARCHAR2", {},
                 Decl("r", "parteneri%ROWTYPE"),
                 Select(Query({{Name(QStringLiteral("*"))}}, {Table(QStringLiteral("parteneri"))},
                              Cmp("=", Col("cod"), Num("1")), {r}))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "Alfa SRL/1/31.01.2024"}}},
        {"FOR r IN (SELECT nr, valoare FROM facturi WHERE cod_part = 1 ORDER BY nr) LOOP s := s || r.valoare || ';'",
         Returns(Var("s"), "VARCHAR2", {}, Decl("s", "VARCHAR2(100)"),
                 ForRows(QStringLiteral("r"),
                         QString(Query({{Col("nr")}, {Col("valoare")}}, {Table(QStringLiteral("facturi"))},
                                       Cmp("=", Col("cod_part"), Num("1")), {}, OrderBy({Col("nr")})))
                             .replace(QStringLiteral("<query_expression>"),
                                      QStringLiteral("<query_expression is_parenthesis=\"true\">")),
                         Set("s", Cat({Var("s"), field("r.valoare"), Text(";")})))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "1234.5;99.9;"}}},
        {"CURSOR c IS SELECT den, data_inreg FROM parteneri WHERE cod = 1; r c%ROWTYPE; FETCH c INTO r; RETURN "
         "r.den || ' ' || r.data_inreg",
         Returns(Cat({field("r.den"), Text(" "), field("r.data_inreg")}), "VARCHAR2", {},
                 CursorDecl(QStringLiteral("c"), Query({{Col("den")}, {Col("data_inreg")}},
                                                       {Table(QStringLiteral("parteneri"))},
                                                       Cmp("=", Col("cod"), Num("1")))) +
                     Decl("r", "c%ROWTYPE"),
                 Open(QStringLiteral("c")) + Fetch(QStringLiteral("c"), {QStringLiteral("r")}) + Close(QStringLiteral("c"))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "Alfa SRL 31.01.2024"}}},
    };
    for (const TCase& c : cases)
        Check(c);

    // Without the columns' types: a text, a number with its scale and a date
    // are each made text as Oracle makes them.
    PrepareTranslator = {};
    // SELECT * gives the translator no column names to go by, and here it is told no types either,
    // so the form of each field has to be settled from the value at run time. The date and number
    // come out as they do when the types are known.
    Check({"SELECT * INTO r FROM parteneri / facturi (nothing known of the columns)",
           Returns(Cat({field("r.den"), Text("/"), field("r.data_inreg"), Text("/"), field("q.valoare")}), "VARCHAR2",
                   {}, Decl("r", "parteneri%ROWTYPE") + Decl("q", "facturi%ROWTYPE"),
                   Select(Query({{Name(QStringLiteral("*"))}}, {Table(QStringLiteral("parteneri"))},
                                Cmp("=", Col("cod"), Num("1")), {r})) +
                       Select(Query({{Name(QStringLiteral("*"))}}, {Table(QStringLiteral("facturi"))},
                                    Cmp("=", Col("nr"), Num("10")), {Var("q")}))),
           {{"SELECT zqe_result FROM F(NULL, NULL)", "Alfa SRL/31.01.2024/1234.5"}}});
}

// ---------------------------------------------------------------------------
// A statement of a kind the translation does not know, at the top level or
// among a routine's declarations, is its Oracle text under the marker and
// is reported; in a routine it stops the routine where its body starts.
// A part of an UPDATE, DELETE or INSERT the translation does not read (a
// RETURNING ... INTO, here too long for its target) leaves the statement
// to translate by hand: dropped, the statement would run as less than
// Oracle runs, its targets unwritten.
TEST_F(MeaningTest, PartsOfDmlNotReadAreLeftToTranslateByHand)
{
    // RETURNING den INTO s, in markup that fits the three kinds of statement below.
    const QString returning = QStringLiteral("<returning_clause><expression_list>%1</expression_list><into_list>%2"
                                             "</into_list></returning_clause>")
                                  .arg(Col("den"), Var("s"));
    // Puts the clause just before the statement's closing tag, making it the last part of that
    // statement. The tag has to occur once in the tree, because replace changes each occurrence.
    // The statement is taken by value, so the caller's text is left as it was.
    auto with = [&](QString statement, const char* closing) {
        const QString end = QStringLiteral("</%1>").arg(QLatin1String(closing));
        return Handled(statement.replace(end, returning + end));
    };
    // Used by the UPDATE and the DELETE. It picks an existing partner, so the statements would
    // have a row to change if they ran without their clause.
    const QString where = Cmp("=", Col("cod"), Num("1"));
    // These cases have no query to run. Their last field gives what is to be reported: the
    // statement's element and, after the slash, the part of it that was not read. The path differs
    // by statement, so each kind has to notice its own leftover clause.
    const TCase cases[] = {
        {"UPDATE parteneri SET den = den WHERE cod = 1 RETURNING den INTO s -- s VARCHAR2(3)",
         with(Update(QStringLiteral("parteneri"), {{QStringLiteral("den"), Col("den")}}, where), "update_statement"),
         {},
         "update_statement/returning_clause"},
        {"DELETE FROM parteneri WHERE cod = 1 RETURNING den INTO s",
         with(Delete(QStringLiteral("parteneri"), where), "delete_statement"),
         {},
         "delete_statement/returning_clause"},
        {"INSERT INTO parteneri (cod, den) VALUES (9, 'Zeta') RETURNING den INTO s",
         with(Insert(QStringLiteral("parteneri"), {QStringLiteral("cod"), QStringLiteral("den")}, {Num("9"), Text("Zeta")}),
              "insert_statement"),
         {},
         "insert_statement/returning_clause"},
    };
    for (const TCase& c : cases)
        Check(c);
}

TEST_F(MeaningTest, UnknownStatements)
{
    // The trigger has a whole INSERT inside it. That one is of a known kind, yet it must not be
    // translated by itself: its words are to appear only within the text of the trigger.
    const QString trigger = Statement(
        "sstcreatetrigger",
        QStringLiteral("<create_trigger_statement><trigger_name><full_name>trg_jurnal</full_name></trigger_name>"
                       "<table_name><full_name>parteneri</full_name></table_name>%1</create_trigger_statement>")
            .arg(Insert(QStringLiteral("jurnal"), {QStringLiteral("text")}, {Text("nou")})));
    // One record type, declared in two places further down: among the declarations of F and in
    // those of a block nested in G.
    const QString record =
        Statement("sstplsql_recordtypedef", QStringLiteral("<record_type><full_name>t_rec</full_name><field><full_name>"
                                                           "cod</full_name><value>NUMBER</value></field></record_type>"));
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    // The order of the script is the order the checks below count on: the trigger, then F with the
    // record type, then G with it inside the block. LoadXml is asserted, since without a tree the
    // rest would only compare empty output.
    ASSERT_TRUE(t.LoadXml(Script(trigger + Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), record,
                                                    Return(Num("1"))) +
                                 Function(QStringLiteral("G"), {}, QStringLiteral("NUMBER"), {},
                                          Block(Return(Num("2")), {}, record)))));
    t.XmlToPostgres();
    const QString marker = TOracleToPostGre::UntranslatedMarker;
    // A report is the kind of statement followed by the texts found in its elements, joined with
    // blanks. There are three of them, one for the trigger and one for each place where the record
    // type is declared. The second is written as two adjoining constants, which the language joins
    // into the same text as the third.
    EXPECT_EQ(t.Netraduse(), QStringList({"<sstcreatetrigger>: trg_jurnal parteneri jurnal text 'nou'",
                                          "<sstplsql_recordtypedef>: t_rec "
                                          "cod NUMBER",
                                          "<sstplsql_recordtypedef>: t_rec cod NUMBER"}));
    // The trigger is the first statement, so its marker and its commented text have to be the
    // first two lines of the output.
    EXPECT_EQ(t.PGOutput().mid(0, 2), QStringList({marker + QStringLiteral(" <sstcreatetrigger>"),
                                                   QStringLiteral("-- trg_jurnal parteneri jurnal text 'nou'")}));
    // On a list of strings contains looks for an entire equal entry, not for a part of one, so
    // this needs a line that is just this comment, with no indent.
    EXPECT_TRUE(t.PGOutput().contains(QStringLiteral("-- t_rec cod NUMBER")));
    // The text loads; the routines stop rather than run without their
    // declarations.
    Conn->ExecSQL(LinesToText(t.PGOutput()));
    // The load above stands outside EXPECT_THROW, so an error in creating the functions is not
    // taken for the stop expected when they run. G is called as well as F because its declaration
    // sits in a nested block, and there too the routine must not go on to its RETURN.
    for (const char* routine : {"F", "G"})
        EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT zqe_result FROM %1(NULL, NULL)").arg(QLatin1String(routine))),
                     Exception)
            << routine;
}

} // namespace
