// Parameters as Oracle passes them, run on the server both ways: each mode
// (IN, OUT, IN OUT) with and without a default, given by place, by name or
// both, from a PL/SQL statement, an expression and a SQL query. An argument
// left out takes the parameter's default; an OUT parameter starts at NULL
// whatever its argument holds, an IN OUT one at the argument; a record of a
// table's rows comes back whole; a PostgreSQL caller's empty text is NULL.
#include "CaseTrees.h"
#include "ServerCheck.h"

using namespace OraTrees;
using namespace CaseTrees;

namespace {

const char* const Tables = R"(
CREATE TABLE jurnal (id serial, text varchar(60), nivel varchar(10));
CREATE TABLE facturi (nr numeric, valoare numeric(12,2));
INSERT INTO facturi VALUES (1, 100), (2, 200);
CREATE TABLE parteneri (cod numeric PRIMARY KEY, den varchar(40));
INSERT INTO parteneri VALUES (1, 'Alfa'), (2, 'Beta');
)";

// The routines the callers call.
const QString Callees =
    Procedure(QStringLiteral("P_LOG"), {In("p_msg", "VARCHAR2"), In("p_nivel", "VARCHAR2", Text("INFO"))}, {},
              Insert(QStringLiteral("jurnal"), {QStringLiteral("text"), QStringLiteral("nivel")},
                     {Var("p_msg"), Var("p_nivel")})) +
    Function(QStringLiteral("F_TVA"), {In("p_val", "NUMBER"), In("p_cota", "NUMBER", Num("19"))},
             QStringLiteral("NUMBER"), {},
             Return(Plus(Var("p_val"), Div(Times(Var("p_val"), Var("p_cota")), Num("100"))))) +
    Procedure(QStringLiteral("P_OUT"), {Out("p_n", "NUMBER")}, {},
              Set("p_n", Plus(Call(QStringLiteral("NVL"), {Var("p_n"), Num("0")}), Num("1")))) +
    Procedure(QStringLiteral("P_INOUT"), {Out("p_n", "NUMBER", "IN OUT")}, {},
              Set("p_n", Plus(Call(QStringLiteral("NVL"), {Var("p_n"), Num("0")}), Num("1")))) +
    Procedure(QStringLiteral("P_MIX"),
              {In("p_a", "NUMBER", Num("1")), Out("p_o", "NUMBER"), Out("p_io", "NUMBER", "IN OUT")}, {},
              Set("p_o", Plus(Call(QStringLiteral("NVL"), {Var("p_o"), Num("0")}), Var("p_a"))) +
                  Set("p_io", Times(Var("p_io"), Num("2")))) +
    Function(QStringLiteral("F_OUT"), {In("p_a", "NUMBER"), Out("p_o", "NUMBER")}, QStringLiteral("NUMBER"), {},
             Set("p_o", Plus(Call(QStringLiteral("NVL"), {Var("p_o"), Num("0")}), Var("p_a"))) +
                 Return(Times(Var("p_a"), Num("10")))) +
    Procedure(QStringLiteral("P_ROW"), {In("p_cod", "NUMBER"), Out("p_r", "parteneri%ROWTYPE")}, {},
              Select(Query({{Name(QStringLiteral("*"))}}, {Table("parteneri")}, Cmp("=", Col("cod"), Var("p_cod")),
                           {Var("p_r")}))) +
    Function(QStringLiteral("F_GOL"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"), {},
             If(IsNull(Var("p")), Return(Text("null")), Return(Text("text"))));

const QByteArray Journal = "SELECT string_agg(text || ':' || coalesce(nivel, '-'), ',' ORDER BY id) FROM jurnal";
const QByteArray CallF = "SELECT zqe_result FROM F(NULL, NULL)";

class ParameterModesTest : public TranslationOnServer {
protected:
    void SetUp() override
    {
        TranslationOnServer::SetUp();
        Conn->ExecSQL(QString::fromUtf8(Tables));
        PrepareTranslator = [this](TOracleToPostGre& t) { t.Schema.SetConnection(Conn.get()); };
    }
};

// A procedure P without parameters doing Body.
QString Caller(const QString& body) { return Callees + Procedure(QStringLiteral("P"), {}, {}, body); }
// A function F without parameters, with Declarations, doing Body.
QString Returning(const QString& declarations, const QString& body)
{
    return Callees + Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, body);
}

TEST_F(ParameterModesTest, DefaultsApplyToWhatTheCallLeavesOut)
{
    const QString v = Var("v");
    const TCase cases[] = {
        // From a statement.
        {"P_LOG('pornit') -- p_nivel DEFAULT 'INFO'",
         Caller(CallOf("P_LOG", {Text("pornit")})),
         {{"SELECT P()", ""}, {Journal, "pornit:INFO"}}},
        {"P_LOG(p_msg => 'x')",
         Caller(CallOf("P_LOG", {Named("p_msg", Text("x"))})),
         {{"SELECT P()", ""}, {Journal, "x:INFO"}}},
        {"P_LOG(p_nivel => 'EROARE', p_msg => 'y')",
         Caller(CallOf("P_LOG", {Named("p_nivel", Text("EROARE")), Named("p_msg", Text("y"))})),
         {{"SELECT P()", ""}, {Journal, "y:EROARE"}}},
        {"P_LOG('z', 'DEBUG')",
         Caller(CallOf("P_LOG", {Text("z"), Text("DEBUG")})),
         {{"SELECT P()", ""}, {Journal, "z:DEBUG"}}},
        // From an expression.
        {"RETURN F_TVA(100) -- p_cota DEFAULT 19",
         Returning({}, Return(Call(QStringLiteral("F_TVA"), {Num("100")}))),
         {{CallF, "119"}}},
        {"RETURN F_TVA(p_cota => 9, p_val => 100)",
         Returning({}, Return(Call(QStringLiteral("F_TVA"), {Named("p_cota", Num("9")), Named("p_val", Num("100"))}))),
         {{CallF, "109"}}},
        {"RETURN F_TVA(100, p_cota => 5)",
         Returning({}, Return(Call(QStringLiteral("F_TVA"), {Num("100"), Named("p_cota", Num("5"))}))),
         {{CallF, "105"}}},
        // From a query, in a routine and in a view.
        {"SELECT SUM(F_TVA(valoare)) INTO v FROM facturi; RETURN v",
         Returning(Decl("v", "NUMBER"),
                   Select(Query({{Call(QStringLiteral("SUM"), {Call(QStringLiteral("F_TVA"), {Col("valoare")})})}},
                                {Table("facturi")}, {}, {v})) +
                       Return(v)),
         {{CallF, "357"}}},
        {"CREATE VIEW v_tva AS SELECT nr, F_TVA(valoare) AS cu_tva FROM facturi",
         Callees +
             View(QStringLiteral("v_tva"),
                  Query({{Col("nr")}, {Call(QStringLiteral("F_TVA"), {Col("valoare")}), QStringLiteral("cu_tva")}},
                        {Table("facturi")})),
         {{"SELECT string_agg(nr || ':' || trim_scale(cu_tva), ',' ORDER BY nr) FROM v_tva", "1:119,2:238"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

TEST_F(ParameterModesTest, OutStartsAtNullInOutAtTheArgument)
{
    const QString v = Var("v"), o = Var("o"), io = Var("io");
    const TCase cases[] = {
        {"v := 10; P_OUT(v); RETURN v -- p_n := NVL(p_n, 0) + 1",
         Returning(Decl("v", "NUMBER", Num("10")), CallOf("P_OUT", {v}) + Return(v)),
         {{CallF, "1"}}},
        {"v := 10; P_INOUT(v); RETURN v",
         Returning(Decl("v", "NUMBER", Num("10")), CallOf("P_INOUT", {v}) + Return(v)),
         {{CallF, "11"}}},
        {"o := 5; io := 3; P_MIX(p_o => o, p_io => io) -- p_a DEFAULT 1; RETURN o || '/' || io",
         Returning(Decl("o", "NUMBER", Num("5")) + Decl("io", "NUMBER", Num("3")),
                   CallOf("P_MIX", {Named("p_o", o), Named("p_io", io)}) + Return(Cat({o, Text("/"), io}))),
         {{CallF, "1/6"}}},
        {"o := 5; io := 3; P_MIX(2, o, io); RETURN o || '/' || io",
         Returning(Decl("o", "NUMBER", Num("5")) + Decl("io", "NUMBER", Num("3")),
                   CallOf("P_MIX", {Num("2"), o, io}) + Return(Cat({o, Text("/"), io}))),
         {{CallF, "2/6"}}},
        {"w := 100; v := F_OUT(3, w); RETURN v || '/' || w",
         Returning(Decl("v", "NUMBER") + Decl("w", "NUMBER", Num("100")),
                   Set("v", Call(QStringLiteral("F_OUT"), {Num("3"), Var("w")})) +
                       Return(Cat({v, Text("/"), Var("w")}))),
         {{CallF, "30/3"}}},
        // A PostgreSQL caller gives its value too: the OUT parameter starts
        // at NULL, the IN OUT one at it.
        {"SELECT p_n FROM P_OUT(10, NULL), P_INOUT(10, NULL) -- from PostgreSQL",
         Callees,
         {{"SELECT p_n FROM P_OUT(10, NULL)", "1"}, {"SELECT p_n FROM P_INOUT(10, NULL)", "11"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

// A record of a table's rows as an OUT parameter: the procedure fills it,
// the caller gets the row whole.
TEST_F(ParameterModesTest, ARowComesBackWhole)
{
    const QString r = Var("r");
    Check({"r parteneri%ROWTYPE; P_ROW(2, r); RETURN r.den || '/' || r.cod",
           Returning(Decl("r", "parteneri%ROWTYPE"),
                     CallOf("P_ROW", {Num("2"), r}) + Return(Cat({Var("r.den"), Text("/"), Var("r.cod")}))),
           {{CallF, "Beta/2"}}});
}

// The empty text a PostgreSQL caller gives a text parameter is NULL, as an
// Oracle caller's would be.
TEST_F(ParameterModesTest, AnEmptyTextFromPostgreSQLIsNull)
{
    Check({"F_GOL(p VARCHAR2): IF p IS NULL THEN RETURN 'null' ... -- called with ''",
           Callees,
           {{"SELECT zqe_result FROM F_GOL(NULL, '')", "null"},
            {"SELECT zqe_result FROM F_GOL(NULL, NULL)", "null"},
            {"SELECT zqe_result FROM F_GOL(NULL, ' ')", "text"}}});
}

// F_SUM(p_a, p_b DEFAULT 10, p_c DEFAULT 100) = p_a + p_b + p_c; P_TXT(p_o
// OUT VARCHAR2) and P_TXT2(p_a, p_o OUT VARCHAR2) write 'abc ' (a blank too
// long for a VARCHAR2(3)), P_INC(p OUT NUMBER) p := NVL(p, 0) + 1.
const QString Neighbours =
    Function(QStringLiteral("F_SUM"),
             {In("p_a", "NUMBER"), In("p_b", "NUMBER", Num("10")), In("p_c", "NUMBER", Num("100"))},
             QStringLiteral("NUMBER"), {}, Return(Plus(Plus(Var("p_a"), Var("p_b")), Var("p_c")))) +
    Procedure(QStringLiteral("P_TXT"), {Out("p_o", "VARCHAR2")}, {}, Set("p_o", Text("abc "))) +
    Procedure(QStringLiteral("P_TXT2"), {In("p_a", "NUMBER"), Out("p_o", "VARCHAR2")}, {}, Set("p_o", Text("abc "))) +
    Function(QStringLiteral("F_TXT"), {}, QStringLiteral("VARCHAR2"), {}, Return(Text("abc "))) +
    Function(QStringLiteral("F_TXTO"), {Out("p_o", "NUMBER")}, QStringLiteral("VARCHAR2"), {},
             Set("p_o", Num("1")) + Return(Text("abc "))) +
    Function(QStringLiteral("F_ROWT"), {Out("p_r", "parteneri%ROWTYPE")}, QStringLiteral("VARCHAR2"), {},
             Select(Query({{Name(QStringLiteral("*"))}}, {Table("parteneri")}, Cmp("=", Col("cod"), Num("1")),
                          {Var("p_r")})) +
                 Return(Text("abc "))) +
    Procedure(QStringLiteral("P_INC"), {Out("p", "NUMBER")}, {},
              Set("p", Plus(Call(QStringLiteral("NVL"), {Var("p"), Num("0")}), Num("1"))));

// The rows of the table of parameter modes the mends reach beyond the cases
// above: a default in the middle left out by mixed notation, in a query, an
// OUT argument in a loop, a value too long for the caller's variable coming
// back through an OUT parameter. A cursor's parameter with a default is
// left to translate by hand.
TEST_F(ParameterModesTest, DefaultsAndOutArgumentsEverywhereTheyAreGiven)
{
    const QString v = Var("v"), s = Var("s");
    auto returning = [](const QString& declarations, const QString& body, const QString& handlers = {}) {
        return Neighbours + Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, body, handlers);
    };
    const QString valueError = Handlers({{{QStringLiteral("VALUE_ERROR")}, Return(Text("value_error"))}});
    const QString cursor = CursorDecl(QStringLiteral("c"),
                                      Query({{Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))})}},
                                            {Table("facturi")}, Cmp(">=", Col("valoare"), Var("p_min"))),
                                      {In("p_min", "NUMBER", Num("150"))});
    const TCase cases[] = {
        {"RETURN F_SUM(1)", returning({}, Return(Call(QStringLiteral("F_SUM"), {Num("1")}))), {{CallF, "111"}}},
        {"RETURN F_SUM(1, p_c => 5) -- p_b left out in the middle",
         returning({}, Return(Call(QStringLiteral("F_SUM"), {Num("1"), Named("p_c", Num("5"))}))),
         {{CallF, "16"}}},
        {"RETURN F_SUM(p_c => 1, p_a => 2)",
         returning({}, Return(Call(QStringLiteral("F_SUM"), {Named("p_c", Num("1")), Named("p_a", Num("2"))}))),
         {{CallF, "13"}}},
        {"SELECT SUM(F_SUM(nr, p_c => 0)) INTO v FROM facturi; RETURN v",
         returning(Decl("v", "NUMBER"),
                   Select(Query({{Call(QStringLiteral("SUM"),
                                       {Call(QStringLiteral("F_SUM"), {Col("nr"), Named("p_c", Num("0"))})})}},
                                {Table("facturi")}, {}, {v})) +
                       Return(v)),
         {{CallF, "23"}}},
        {"CURSOR c(p_min NUMBER DEFAULT 150) IS SELECT COUNT(*) ...; OPEN c; FETCH c INTO v; RETURN v",
         returning(Decl("v", "NUMBER") + cursor,
                   Open(QStringLiteral("c")) + Fetch(QStringLiteral("c"), {QStringLiteral("v")}) + Return(v)),
         {},
         "parametru de cursor cu mod sau valoare implicita"},
        {"v := 10; FOR i IN 1..3 LOOP P_INC(v); END LOOP; RETURN v -- OUT starts at NULL each time",
         returning(Decl("v", "NUMBER", Num("10")),
                   ForRange(QStringLiteral("i"), Num("1"), Num("3"), CallOf("P_INC", {v})) + Return(v)),
         {{CallF, "1"}}},
        {"s VARCHAR2(3); P_TXT(s) -- 'abc ' comes back: VALUE_ERROR",
         returning(Decl("s", "VARCHAR2(3)"), CallOf("P_TXT", {s}) + Return(Cat({Text("["), s, Text("]")})), valueError),
         {{CallF, "value_error"}}},
        {"s VARCHAR2(3); s := F_TXT() -- F_TXT returns 'abc '",
         returning(Decl("s", "VARCHAR2(3)"),
                   Set("s", Call(QStringLiteral("F_TXT"), {})) + Return(Cat({Text("["), s, Text("]")})), valueError),
         {{CallF, "value_error"}}},
        {"s VARCHAR2(3); s := F_TXTO(v) -- F_TXTO(p_o OUT NUMBER) returns 'abc '",
         returning(Decl("s", "VARCHAR2(3)") + Decl("v", "NUMBER"),
                   Set("s", Call(QStringLiteral("F_TXTO"), {v})) + Return(Cat({Text("["), s, Text("]")})), valueError),
         {{CallF, "value_error"}}},
        {"r parteneri%ROWTYPE; s VARCHAR2(3); s := F_ROWT(r) -- a record and 'abc ' back",
         returning(Decl("s", "VARCHAR2(3)") + Decl("r", "parteneri%ROWTYPE"),
                   Set("s", Call(QStringLiteral("F_ROWT"), {Var("r")})) + Return(Cat({Text("["), s, Text("]")})),
                   valueError),
         {{CallF, "value_error"}}},
        {"r parteneri%ROWTYPE; s VARCHAR2(4); s := F_ROWT(r); RETURN '[' || s || ']' || r.den",
         returning(Decl("s", "VARCHAR2(4)") + Decl("r", "parteneri%ROWTYPE"),
                   Set("s", Call(QStringLiteral("F_ROWT"), {Var("r")})) +
                       Return(Cat({Text("["), s, Text("]"), Var("r.den")}))),
         {{CallF, "[abc ]Alfa"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

// In a package: an OUT parameter of a package procedure starts at NULL
// also when the argument is a package variable holding a value, and a
// package function's default applies to what the call leaves out.
TEST_F(ParameterModesTest, DefaultsAndOutArgumentsInAPackage)
{
    const QList<TParam> inc = {Out("p", "NUMBER")};
    const QList<TParam> sum = {In("a", "NUMBER"), In("b", "NUMBER", Num("5"))};
    auto header = [](const char* kind, const char* name, const QList<TParam>& params, const QString& returns = {}) {
        const bool function = returns.size() > 0;
        return Statement(
            kind,
            QStringLiteral("<%1_declare_statement><%1_name><full_name>%2</full_name></%1_name>%3%4"
                           "</%1_declare_statement>")
                .arg(function ? QStringLiteral("function") : QStringLiteral("procedure"), QString::fromLatin1(name),
                     Params(params),
                     function ? QStringLiteral("<return_datatype><value>%1</value></return_datatype>").arg(returns)
                              : QString()));
    };
    const QString spec =
        Statement("sstplsql_createpackage",
                  QStringLiteral("<create_package_statement><package_name><full_name>PKG_O</full_name></package_name>"
                                 "<declare_section>%1%2%3</declare_section></create_package_statement>")
                      .arg(Decl("g_n", "NUMBER", Num("10")), header("sstplsql_createprocedure", "P_INC", inc),
                           header("sstplsql_createfunction", "F_D", sum, QStringLiteral("NUMBER"))));
    const QString body = Statement(
        "sstplsql_createpackage",
        QStringLiteral("<create_package_body_statement><package_name><full_name>PKG_O</full_name></package_name>"
                       "<declare_section>%1%2%3</declare_section></create_package_body_statement>")
            .arg(Procedure(QStringLiteral("P_INC"), inc, {},
                           Set("p", Plus(Call(QStringLiteral("NVL"), {Var("p"), Num("0")}), Num("1")))),
                 Function(QStringLiteral("F_D"), sum, QStringLiteral("NUMBER"), {}, Return(Plus(Var("a"), Var("b")))),
                 Function(QStringLiteral("RUN"), {}, QStringLiteral("VARCHAR2"), {},
                          CallOf("P_INC", {Var("g_n")}) +
                              Return(Cat({Var("g_n"), Text("/"), Call(QStringLiteral("F_D"), {Num("1")})})))));
    TOracleToPostGre u;
    ASSERT_TRUE(
        u.OraPackageToPGFunctions(QStringLiteral("PKG_O"), QStringLiteral("VOZIVE"), Script(spec), Script(body)))
        << u.ErrMessage().toStdString();
    EXPECT_EQ(u.Netraduse(), QStringList());
    Conn->ExecSQL(LinesToText(u.PGOutput()));
    // g_n 10 before: P_INC writes NVL(NULL, 0) + 1; F_D(1) is 1 + 5.
    EXPECT_EQ(Value(QStringLiteral("SELECT zqe_result FROM PKG_O_RUN(NULL, NULL)")), QStringLiteral("1/6"));
}

// A value too long for the caller's variable coming back through an OUT
// parameter is VALUE_ERROR also when the routine is known only to the
// server, or only to the functions catalogue (there a procedure whose one
// parameter is OUT).
TEST_F(ParameterModesTest, AValueTooLongComesBackFromARoutineKnownElsewhere)
{
    auto caller = [](const QStringList& arguments, const char* procedure) {
        return Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), Decl("s", "VARCHAR2(3)"),
                        CallOf(procedure, arguments) + Return(Cat({Text("["), Var("s"), Text("]")})),
                        Handlers({{{QStringLiteral("VALUE_ERROR")}, Return(Text("value_error"))}}));
    };
    DropRoutines();
    TOracleToPostGre callees;
    Conn->ExecSQL(Translated(Neighbours, callees));
    TOracleToPostGre onServer;
    Conn->ExecSQL(Translated(caller({Num("1"), Var("s")}, "P_TXT2"), onServer));
    EXPECT_EQ(Value(QString::fromLatin1(CallF)), QStringLiteral("value_error")) << "known to the server";

    TOracleToPostGre inCatalogue;
    inCatalogue.SkemaOraVozive = QStringLiteral("VOZIVE");
    inCatalogue.FFunctii()->AppendRecord({QStringLiteral("VOZIVE"), QString(), QStringLiteral("P_TXT"),
                                          QStringLiteral("P_TXT"), 1, 2, QStringLiteral("PROCEDURE"), 1, QString(),
                                          QString()});
    ASSERT_TRUE(inCatalogue.LoadXml(Script(caller({Var("s")}, "P_TXT"))));
    inCatalogue.XmlToPostgres();
    EXPECT_EQ(inCatalogue.Netraduse(), QStringList());
    Conn->ExecSQL(LinesToText(inCatalogue.PGOutput()));
    EXPECT_EQ(Value(QString::fromLatin1(CallF)), QStringLiteral("value_error")) << "known to the catalogue";
}

// The routines of an earlier translation that the server alone knows,
// with a parameter their callers fill beside the Oracle arguments (a
// procedure whose one parameter is OUT, a function), are left to translate
// by hand: called by the Oracle arguments alone they would not be found.
TEST_F(ParameterModesTest, TranslatedRoutinesKnownOnlyToTheServer)
{
    DropRoutines();
    TOracleToPostGre callees;
    Conn->ExecSQL(Translated(Neighbours, callees));
    const TCase cases[] = {
        {"v := 10; P_INC(v); RETURN v -- P_INC on the server only",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), Decl("v", "NUMBER", Num("10")),
                  CallOf("P_INC", {Var("v")}) + Return(Var("v"))),
         {},
         "rutina tradusa necunoscuta catalogului P_INC"},
        {"RETURN F_SUM(1) -- F_SUM on the server only",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), {},
                  Return(Call(QStringLiteral("F_SUM"), {Num("1")}))),
         {},
         "rutina tradusa necunoscuta catalogului F_SUM"},
    };
    for (const TCase& c : cases)
        Check(c);
}

} // namespace
