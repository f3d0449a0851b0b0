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

} // namespace
