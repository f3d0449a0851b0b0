// The cursors' attributes as Oracle gives them, run on the server both
// ways: an explicit cursor's %FOUND and %NOTFOUND after each FETCH, its
// targets kept when a FETCH finds no row (variables and records alike);
// the implicit cursor's FOUND, NOTFOUND, ROWCOUNT and ISOPEN after every
// kind of SQL statement. What has no counterpart is left to translate by
// hand.
#include "CaseTrees.h"
#include "ServerCheck.h"

using namespace OraTrees;
using namespace CaseTrees;

namespace {

// Read in order of nr, facturi ends with 12 and the value 0, which the FETCH cases expect to find
// kept. The two tables share only nr 10, so a MERGE from arhiva has one row to update and one, 13,
// to insert.
const char* const Tables = R"(
CREATE TABLE facturi (nr numeric, valoare numeric(12,2));
INSERT INTO facturi VALUES (10, 1234.50), (11, 99.90), (12, 0);
CREATE TABLE arhiva (nr numeric, valoare numeric(12,2));
INSERT INTO arhiva VALUES (10, 1), (13, 2);
)";

// The Oracle F of these cases has no parameters: both NULLs and the column zqe_result belong to
// the translated function's form, so a change of that form has to be followed here.
const QByteArray CallF = "SELECT zqe_result FROM F(NULL, NULL)";

class CursorAttributesTest : public TranslationOnServer {
protected:
    // The base class goes first, as Conn is used right after it. The translator's Schema gets the
    // same connection on which the tables were made, so both see the same facturi and arhiva.
    void SetUp() override
    {
        TranslationOnServer::SetUp();
        Conn->ExecSQL(QString::fromUtf8(Tables));
        PrepareTranslator = [this](TOracleToPostGre& t) { t.Schema.SetConnection(Conn.get()); };
    }
};

// CURSOR c IS SELECT nr, valoare FROM facturi [WHERE ...] ORDER BY nr.
QString Cursor(const QString& where = {})
{
    // The ORDER BY fixes which row comes last, and the expected texts depend on it. Without a
    // condition the cursor gives all three rows.
    return CursorDecl(QStringLiteral("c"),
                      Query({{Col("nr")}, {Col("valoare")}}, {Table("facturi")}, where, {}, OrderBy({Col("nr")})));
}
// F RETURN VARCHAR2 with Declarations and Body.
QString F(const QString& declarations, const QString& body)
{
    return Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), declarations, body);
}
// This name hides OraTrees::Fetch inside the namespace, so a case with a cursor other than c has
// to write the qualified name.
QString Fetch(const QStringList& targets) { return OraTrees::Fetch(QStringLiteral("c"), targets); }

TEST_F(CursorAttributesTest, AFetchWithoutARowKeepsItsTargets)
{
    const QString n = Var("n"), nr = Var("v_nr"), val = Var("v_val");
    // The exit stands between the FETCH and the count, so the fourth FETCH, which finds no row, is
    // not counted and n ends at 3.
    const QString loop = Loop(Fetch({QStringLiteral("v_nr"), QStringLiteral("v_val")}) +
                              ExitWhen(Name(QStringLiteral("c%NOTFOUND"))) + Set("n", Plus(n, Num("1"))));
    // n starts at 0 because NULL + 1 stays NULL; the other two get their values only from a FETCH.
    const QString scalars = Decl("n", "NUMBER", Num("0")) + Decl("v_nr", "NUMBER") + Decl("v_val", "NUMBER") + Cursor();
    // Each row has the Oracle text as its label, the tree, and the query with the result expected.
    // In the first, the fetches give 10, 11 and 12 and the fourth finds nothing, so v_nr and v_val
    // must still be 12 and 0: "3:12/0". PL/pgSQL's own FETCH sets its targets to NULL there, and
    // the NULL would swallow the whole concatenation. The 0 must also read as Oracle writes it,
    // not as the 0.00 of numeric(12,2). The rows without a query name the attribute that is left
    // untranslated.
    const TCase cases[] = {
        {"LOOP FETCH c INTO v_nr, v_val; EXIT WHEN c%NOTFOUND; n := n + 1; END LOOP; RETURN n || ':' || v_nr || '/' "
         "|| v_val",
         F(scalars, Open(QStringLiteral("c")) + loop + Close(QStringLiteral("c")) +
                        Return(Cat({n, Text(":"), nr, Text("/"), val}))),
         {{CallF, "3:12/0"}}},
        {"r c%ROWTYPE; LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; END LOOP; RETURN r.nr || '/' || r.valoare",
         F(Cursor() + Decl("r", "c%ROWTYPE"),
           Open(QStringLiteral("c")) +
               Loop(Fetch({QStringLiteral("r")}) + ExitWhen(Name(QStringLiteral("c%NOTFOUND")))) +
               Close(QStringLiteral("c")) + Return(Cat({Var("r.nr"), Text("/"), Var("r.valoare")}))),
         {{CallF, "12/0"}}},
        {"r facturi%ROWTYPE; the same loop -- a record of the table's rows",
         F(CursorDecl(QStringLiteral("c"),
                      Query({{Name(QStringLiteral("*"))}}, {Table("facturi")}, {}, {}, OrderBy({Col("nr")}))) +
               Decl("r", "facturi%ROWTYPE"),
           Open(QStringLiteral("c")) +
               Loop(Fetch({QStringLiteral("r")}) + ExitWhen(Name(QStringLiteral("c%NOTFOUND")))) +
               Close(QStringLiteral("c")) + Return(Cat({Var("r.nr"), Text("/"), Var("r.valoare")}))),
         {{CallF, "12/0"}}},
        {"v_nr := 7; OPEN c (no row); FETCH c INTO v_nr, v_val; RETURN v_nr || (c%FOUND: T/F)",
         F(Decl("v_nr", "NUMBER", Num("7")) + Decl("v_val", "NUMBER") + Cursor(Cmp("=", Col("nr"), Num("99"))),
           Open(QStringLiteral("c")) + Fetch({QStringLiteral("v_nr"), QStringLiteral("v_val")}) +
               If(Name(QStringLiteral("c%FOUND")), Return(Cat({nr, Text("T")})), Return(Cat({nr, Text("F")})))),
         {{CallF, "7F"}}},
        {"OPEN c; FETCH c INTO v_nr, v_val; RETURN v_nr || (c%NOTFOUND: T/F)",
         F(Decl("v_nr", "NUMBER") + Decl("v_val", "NUMBER") + Cursor(),
           Open(QStringLiteral("c")) + Fetch({QStringLiteral("v_nr"), QStringLiteral("v_val")}) +
               If(Name(QStringLiteral("c%NOTFOUND")), Return(Cat({nr, Text("T")})), Return(Cat({nr, Text("F")})))),
         {{CallF, "10F"}}},
        // The same in a routine with handlers (each FETCH in a block of its
        // own), in a WHILE loop, and from a cursor with a parameter.
        {"the first loop in a function with EXCEPTION WHEN OTHERS",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), scalars,
                  Open(QStringLiteral("c")) + loop + Close(QStringLiteral("c")) +
                      Return(Cat({n, Text(":"), nr, Text("/"), val})),
                  Handlers({{{QStringLiteral("OTHERS")}, Return(Text("eroare"))}})),
         {{CallF, "3:12/0"}}},
        {"FETCH c INTO v_nr, v_val; WHILE c%FOUND LOOP n := n + 1; FETCH c INTO v_nr, v_val; END LOOP",
         F(scalars, Open(QStringLiteral("c")) + Fetch({QStringLiteral("v_nr"), QStringLiteral("v_val")}) +
                        While(Name(QStringLiteral("c%FOUND")),
                              Set("n", Plus(n, Num("1"))) + Fetch({QStringLiteral("v_nr"), QStringLiteral("v_val")})) +
                        Close(QStringLiteral("c")) + Return(Cat({n, Text(":"), nr, Text("/"), val}))),
         {{CallF, "3:12/0"}}},
        {"CURSOR k(p_min NUMBER) ...; OPEN k(50); LOOP FETCH k INTO v_nr; EXIT WHEN k%NOTFOUND; END LOOP",
         F(Decl("v_nr", "NUMBER") + CursorDecl(QStringLiteral("k"),
                                               Query({{Col("nr")}}, {Table("facturi")},
                                                     Cmp(">=", Col("valoare"), Var("p_min")), {}, OrderBy({Col("nr")})),
                                               {In("p_min", "NUMBER")}),
           Open(QStringLiteral("k"), {Num("50")}) +
               Loop(OraTrees::Fetch(QStringLiteral("k"), {QStringLiteral("v_nr")}) +
                    ExitWhen(Name(QStringLiteral("k%NOTFOUND")))) +
               Close(QStringLiteral("k")) + Return(nr)),
         {{CallF, "11"}}},
        // A cursor's count and whether it is open have no counterpart.
        {"RETURN c%ROWCOUNT",
         F(Cursor(), Open(QStringLiteral("c")) + Return(Name(QStringLiteral("c%ROWCOUNT")))),
         {},
         "%ROWCOUNT"},
        {"IF c%ISOPEN ...",
         F(Cursor(), If(Name(QStringLiteral("c%ISOPEN")), Return(Text("da")), Return(Text("nu")))),
         {},
         "%ISOPEN"},
    };
    // The shorter cases by their numbers: no invoice has nr 99, so v_nr keeps its 7 and %FOUND is
    // false, "7F"; a first FETCH that finds nr 10 makes %NOTFOUND false, "10F"; k(50) passes over
    // the row with value 0, so its last row is 11. With handlers, "eroare" in place of "3:12/0"
    // would mean that the loop raised an exception.
    for (const TCase& c : cases)
        Check(c);
}

// Every kind of SQL statement sets the implicit cursor: found, not found,
// and the rows it counted; it is never open.
TEST_F(CursorAttributesTest, TheImplicitCursorAfterEveryStatement)
{
    // nr 10 is in the table once, nr 99 not at all: a condition for each side of FOUND.
    const QString one = Cmp("=", Col("nr"), Num("10")), none = Cmp("=", Col("nr"), Num("99"));
    // Written out as XML, with four places to fill: the join condition, the SET clause and the two
    // inserted values. Retag gives the comparison and the assignment the element names used inside
    // a MERGE. The four texts go into one arg() call, which replaces the markers in a single pass,
    // so a "%" inside one of them is not taken for a marker.
    const QString merge =
        Statement("sstmerge",
                  QStringLiteral(
                      "<merge_statement><target_table><named_table_reference><table_name><full_name>facturi</full_name>"
                      "</table_name><alias_clause><object_name><full_name>t</full_name></object_name></alias_clause>"
                      "</named_table_reference></target_table><source_table><named_table_reference><table_name>"
                      "<full_name>arhiva</full_name></table_name><alias_clause><object_name><full_name>s</full_name>"
                      "</object_name></alias_clause></named_table_reference></source_table>%1<merge_action>"
                      "<merge_update_action>%2</merge_update_action></merge_action><merge_action><merge_insert_action>"
                      "<column_list_reference><objectName><full_name>nr</full_name></objectName><objectName><full_name>"
                      "valoare</full_name></objectName></column_list_reference><row_values>%3%4</row_values>"
                      "</merge_insert_action></merge_action></merge_statement>")
                      .arg(Retag(Cmp("=", Col("t.nr"), Col("s.nr")), QStringLiteral("search_condition")),
                           Retag(Binary("assignment_t", "=", Col("t.valoare"), Col("s.valoare"), "assignment_expr"),
                                 QStringLiteral("assignment_set_clause")),
                           Col("s.nr"), Col("s.valoare")));
    // Only Tree is translated; Oracle is the label shown for the case.
    struct TStatement {
        const char* Oracle;
        QString Tree;
        const char* Expected; // FOUND, NOTFOUND, ROWCOUNT
    };
    // The counts assume that each statement meets the tables as SetUp filled them: MERGE gives 2
    // for arhiva's rows 10 and 13, which the INSERT rows above would raise if their rows stayed.
    // The UPDATE that sets valoare to itself still counts all 3 rows, as matched rows count,
    // changed or not. EXECUTE IMMEDIATE matters because PL/pgSQL's EXECUTE leaves its FOUND
    // variable as it was, so "TF2" cannot come from that variable alone.
    const TStatement statements[] = {
        {"SELECT valoare INTO v FROM facturi WHERE nr = 10",
         Select(Query({{Col("valoare")}}, {Table("facturi")}, one, {Var("v")})), "TF1"},
        {"INSERT INTO arhiva (nr, valoare) SELECT nr, valoare FROM facturi WHERE nr > 10",
         InsertSelect(QStringLiteral("arhiva"), {QStringLiteral("nr"), QStringLiteral("valoare")},
                      Query({{Col("nr")}, {Col("valoare")}}, {Table("facturi")}, Cmp(">", Col("nr"), Num("10")))),
         "TF2"},
        {"INSERT INTO arhiva (nr) VALUES (20)", Insert(QStringLiteral("arhiva"), {QStringLiteral("nr")}, {Num("20")}),
         "TF1"},
        {"UPDATE facturi SET valoare = valoare",
         Update(QStringLiteral("facturi"), {{QStringLiteral("valoare"), Col("valoare")}}), "TF3"},
        {"UPDATE facturi SET valoare = 1 WHERE nr = 99",
         Update(QStringLiteral("facturi"), {{QStringLiteral("valoare"), Num("1")}}, none), "FT0"},
        {"DELETE FROM facturi WHERE nr = 10", Delete(QStringLiteral("facturi"), one), "TF1"},
        {"DELETE FROM facturi WHERE nr = 99", Delete(QStringLiteral("facturi"), none), "FT0"},
        {"MERGE INTO facturi t USING arhiva s ON (t.nr = s.nr) WHEN MATCHED ... WHEN NOT MATCHED ...", merge, "TF2"},
        {"EXECUTE IMMEDIATE 'DELETE FROM arhiva'",
         Statement("sstplsql_execimmestmt",
                   QStringLiteral("<execute_immediate_statement><dynamic_string>%1</dynamic_string>"
                                  "</execute_immediate_statement>")
                       .arg(Text("DELETE FROM arhiva"))),
         "TF2"},
    };
    // FOUND and NOTFOUND are each tested on their own, so a translation that gets just one of them
    // wrong still shows. An open cursor would overwrite n, giving "Tdeschis1" instead of "TF1".
    // ROWCOUNT is read last, after the IFs and assignments; these are no SQL statements in Oracle,
    // so it must still be the count of the statement under test.
    const QString attributes = If(Name(QStringLiteral("SQL%FOUND")), Set("f", Text("T")), Set("f", Text("F"))) +
                               If(Name(QStringLiteral("SQL%NOTFOUND")), Set("n", Text("T")), Set("n", Text("F"))) +
                               If(Name(QStringLiteral("SQL%ISOPEN")), Set("n", Text("deschis"))) +
                               Return(Cat({Var("f"), Var("n"), Name(QStringLiteral("SQL%ROWCOUNT"))}));
    // v is there for the SELECT INTO row alone. f and n are wide enough for "deschis", so a wrong
    // ISOPEN shows up as text and not as a length error.
    const QString declarations = Decl("v", "NUMBER") + Decl("f", "VARCHAR2(10)") + Decl("n", "VARCHAR2(10)");
    // The attributes follow the statement directly, with no other SQL between them that could set
    // the implicit cursor anew.
    for (const TStatement& s : statements)
        Check({s.Oracle, F(declarations, s.Tree + attributes), {{CallF, s.Expected}}});
}

} // namespace
