// The shapes the translation gives the small cases: statement texts in
// both forms, headers, calls of the functions table, the walk over a
// statement list, and what a part missing or unknown leaves to translate by
// hand. Each is the text of a tree walked whole.
#include "CaseTrees.h"
#include "OraPGTestSupport.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace OraTrees;
using namespace CaseTrees;

namespace {

// A translator on the schema VOZIVE (prepared by Prepare) that walked the
// statements.
void Walk(TOracleToPostGre& t, const QString& statements, const std::function<void(TOracleToPostGre&)>& prepare = {})
{
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    if (prepare)
        prepare(t);
    ASSERT_TRUE(t.LoadXml(Script(statements))) << t.ErrMessage().toStdString();
    t.XmlToPostgres();
}

// An UPDATE's text ends with a line break, a DELETE's and an INSERT's do
// not; the SET items are one entry joined by a comma and a line break; an
// alias is written with AS when the parser saw it; the alias FIELDS of an
// INSERT is PostgreSQL's word and leaves its target there.
TEST(EdgeCasesTest, DmlTexts)
{
    const QString withAs =
        QStringLiteral(
            "<statement type=\"sstupdate\"><update_statement><target_table><named_table_reference><table_name>"
            "<full_name>stoc</full_name></table_name><alias_clause with_as=\"TRUE\"><object_name><full_name>t</full_name>"
            "</object_name></alias_clause></named_table_reference></target_table>%1</update_statement></statement>")
            .arg(Retag(Binary("assignment_t", "=",
                              QString(Col("t.obs"))
                                  .replace(QStringLiteral("</full_name>"), QStringLiteral("</full_name><part_name>"
                                                                                          "obs</part_name>")),
                              Text("a"), "assignment_expr"),
                       QStringLiteral("set_clause")));
    const QString fields =
        QStringLiteral(
            "<statement type=\"sstinsert\"><insert_statement><target_table><named_table_reference><table_name>"
            "<full_name>stoc</full_name></table_name><alias_clause><object_name><full_name>fields</full_name>"
            "</object_name></alias_clause></named_table_reference></target_table><column_list><objectName><full_name>cod"
            "</full_name></objectName></column_list><insert_values><row_values>%1</row_values></insert_values>"
            "</insert_statement></statement>")
            .arg(Num("1"));
    struct TCase {
        QString Statement;
        QString Ora, PG;
    };
    const TCase cases[] = {
        {Update(QStringLiteral("stoc"), {{QStringLiteral("cant"), Num("1")},
                                         {QStringLiteral("obs"), Text("a")},
                                         {QStringLiteral("cod"), Num("2")}}),
         QStringLiteral("UPDATE stoc\r\nSET\r\ncant = 1,\r\nobs = 'a',\r\ncod = 2\r\n;"),
         QStringLiteral("UPDATE stoc\r\nSET\r\ncant = 1,\r\nobs = 'a',\r\ncod = 2\r\n;")},
        {Delete(QStringLiteral("stoc")), QStringLiteral("DELETE FROM stoc;"), QStringLiteral("DELETE FROM stoc;")},
        {Insert(QStringLiteral("stoc"), {QStringLiteral("cod"), QStringLiteral("cant")}, {Num("1"), Num("2")}),
         QStringLiteral("INSERT INTO stoc\r\n(\r\ncod, cant\r\n)\r\nVALUES\r\n(\r\n1, 2\r\n);"),
         QStringLiteral("INSERT INTO stoc\r\n(\r\ncod, cant\r\n)\r\nVALUES\r\n(\r\n1, 2\r\n);")},
        {withAs, QStringLiteral("UPDATE stoc AS t\r\nSET\r\nt.obs = 'a'\r\n;"),
         QStringLiteral("UPDATE stoc AS t\r\nSET\r\nobs = 'a'\r\n;")},
        {fields, QStringLiteral("INSERT INTO stoc fields\r\n(\r\ncod\r\n)\r\nVALUES\r\n(\r\n1\r\n);"),
         QStringLiteral("INSERT INTO stoc \r\n(\r\ncod\r\n)\r\nVALUES\r\n(\r\n1\r\n);")},
    };
    for (const TCase& c : cases) {
        TOracleToPostGre t;
        Walk(t, c.Statement);
        EXPECT_EQ(t.OraOutput(), QStringList({c.Ora})) << c.Statement.toStdString();
        EXPECT_EQ(t.PGOutput(), QStringList({c.PG})) << c.Statement.toStdString();
        EXPECT_EQ(t.Netraduse(), QStringList());
    }
}

// A value or a column the translation cannot read leaves the statement to
// translate by hand: the values would go to other columns.
TEST(EdgeCasesTest, AMissingValueOrColumn)
{
    const QString empty = QStringLiteral("<expression expr_type=\"simple_constant_t\"><constant_expr/></expression>");
    for (const QString& statement :
         {Insert(QStringLiteral("stoc"), {QStringLiteral("cod"), QStringLiteral("cant")}, {empty, Num("2")}),
          Insert(QStringLiteral("stoc"), {QString(), QStringLiteral("cant")}, {Num("1"), Num("2")})}) {
        TOracleToPostGre t;
        Walk(t, statement);
        ASSERT_EQ(t.Netraduse().size(), 1) << statement.toStdString();
        EXPECT_TRUE(t.Netraduse()[0].startsWith(QStringLiteral("valoare lipsa")) ||
                    t.Netraduse()[0].startsWith(QStringLiteral("coloana lipsa")))
            << t.Netraduse()[0].toStdString();
    }
}

// Calls of the routines the functions table describes: a function fills
// its result parameter, and the parameters its counts do not say have
// defaults; a procedure whose one parameter is OUT fills its dummy one.
TEST(EdgeCasesTest, CallsOfTheFunctionsTable)
{
    const auto rows = [](TOracleToPostGre& t) {
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "F", "F", 4, 4, "FUNCTION", 1, "", ""});
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "PR", "PR", 1, 2, "PROCEDURE", 1, "", ""});
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "LOG", "LOG", 2, 2, "PROCEDURE", 1, "", ""});
    };
    TOracleToPostGre t;
    Walk(t,
         CallOf("PKG_P.F", {Var("a"), Var("b")}) + CallOf("PKG_P.PR", {Num("1")}) +
             CallOf("PKG_P.LOG", {Text("pornit")}),
         rows);
    EXPECT_EQ(t.PGOutput(), QStringList({"PERFORM PKG_P_F(NULL,a, b,NULL);", "PERFORM PKG_P_PR(1,NULL);",
                                         "PERFORM PKG_P_LOG('pornit');"}));
    EXPECT_EQ(t.OraOutput(), QStringList({"PKG_P.F(a, b);", "PKG_P.PR(1);", "PKG_P.LOG('pornit');"}));
}

// The functions table is the caller's to change between two walks, also
// with as many rows as before: a key edited (which moves the rows after it
// in the table's order), a row deleted and another appended, the table
// emptied and filled again. The next walk finds what the table holds now,
// as a translator given the changed table at once does.
TEST(EdgeCasesTest, ACallFindsTheFunctionsTableAsChangedBetweenWalks)
{
    const auto rows = [](TOracleToPostGre& t) {
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "F", "F", 4, 4, "FUNCTION", 1, "", ""});
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "PR", "PR", 1, 2, "PROCEDURE", 1, "", ""});
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "LOG", "LOG", 2, 2, "PROCEDURE", 1, "", ""});
    };
    const auto findF = [](TMemTable& f) { ASSERT_TRUE(f.Locate(QStringLiteral("NumeFunctie"), QStringLiteral("F"))); };
    const struct {
        const char* Change;
        std::function<void(TMemTable&)> Apply;
    } changes[] = {
        {"a key edited",
         [&](TMemTable& f) {
             findF(f);
             f.Edit();
             f.FieldByName(QStringLiteral("NumeFunctie"))->SetValue(QStringLiteral("Z"));
             f.Post();
         }},
        {"a row deleted, another appended",
         [&](TMemTable& f) {
             findF(f);
             f.Delete();
             f.AppendRecord({"VOZIVE", "PKG_P", "Z", "Z", 4, 4, "FUNCTION", 1, "", ""});
         }},
        {"emptied and filled again",
         [](TMemTable& f) {
             f.EmptyDataSet();
             f.AppendRecord({"VOZIVE", "PKG_P", "Z", "Z", 4, 4, "FUNCTION", 1, "", ""});
             f.AppendRecord({"VOZIVE", "PKG_P", "PR", "PR", 1, 2, "PROCEDURE", 1, "", ""});
             f.AppendRecord({"VOZIVE", "PKG_P", "LOG", "LOG", 2, 2, "PROCEDURE", 1, "", ""});
         }},
    };
    const QString calls = CallOf("PKG_P.Z", {Var("a"), Var("b")}) + CallOf("PKG_P.PR", {Num("1")}) +
                          CallOf("PKG_P.LOG", {Text("pornit")}) + CallOf("PKG_P.F", {Var("a"), Var("b")});
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Change);
        TOracleToPostGre t;
        // The first walk looks every name up in the table as it was.
        Walk(t, calls, rows);
        TMemTable* table = t.FFunctii();
        const int rowsBefore = table->RecordCount();
        change.Apply(*table);
        ASSERT_EQ(table->RecordCount(), rowsBefore);
        const qsizetype before = t.PGOutput().size();
        Walk(t, calls);
        TOracleToPostGre fresh;
        Walk(fresh, calls, [&](TOracleToPostGre& f) {
            rows(f);
            change.Apply(*f.FFunctii());
        });
        EXPECT_EQ(t.PGOutput().mid(before), fresh.PGOutput());
        EXPECT_EQ(t.PGOutput().mid(before).mid(0, 3),
                  QStringList({"PERFORM PKG_P_Z(NULL,a, b,NULL);", "PERFORM PKG_P_PR(1,NULL);",
                               "PERFORM PKG_P_LOG('pornit');"}));
    }
}

// The headers of a function of a package, of a procedure without
// parameters; outside a package the name is the routine's own.
TEST(EdgeCasesTest, RoutineHeaders)
{
    const QString f =
        Function(QStringLiteral("F"), {In("p1", "NUMBER"), {QStringLiteral("p2"), QStringLiteral("VARCHAR2")}},
                 QStringLiteral("DATE"), {}, Return(Name(QStringLiteral("SYSDATE"))));
    const QString p =
        Procedure(QStringLiteral("P"), {}, {}, Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>")));
    TOracleToPostGre packaged;
    const QString header =
        Statement("sstplsql_createpackage", QStringLiteral("<create_package_statement><package_name><full_name>PKG_A"
                                                           "</full_name></package_name></create_package_statement>"));
    ASSERT_TRUE(
        packaged.OraPackageToPGFunctions(QStringLiteral("PKG_A"), QStringLiteral("VOZIVE"), Script(header), Script(f)));
    EXPECT_EQ(packaged.PGOutput().value(2), QStringLiteral("CREATE OR REPLACE FUNCTION PKG_A_F\r(ZQE_Result INOUT "
                                                           "timestamp(0),p1 INOUT numeric,p2 INOUT varchar, zqe_sql "
                                                           "boolean DEFAULT true) AS"));
    EXPECT_EQ(packaged.OraOutput().value(2), QStringLiteral("FUNCTION F (p1  NUMBER,p2  VARCHAR2) RETURN DATE IS"));
    EXPECT_EQ(packaged.ListaFunctii(), QStringList({"PKG_A_F"}));

    TOracleToPostGre alone;
    Walk(alone, f + p);
    EXPECT_TRUE(alone.PGOutput().contains(QStringLiteral("CREATE OR REPLACE FUNCTION F\r(ZQE_Result INOUT timestamp(0),"
                                                         "p1 INOUT numeric,p2 INOUT varchar, zqe_sql boolean DEFAULT "
                                                         "true) AS")));
    EXPECT_TRUE(alone.OraOutput().contains(QStringLiteral("CREATE OR REPLACE PROCEDURE P  IS")));
    const qsizetype procedure = alone.PGOutput().indexOf(QStringLiteral("CREATE OR REPLACE FUNCTION P"));
    ASSERT_GE(procedure, 0);
    EXPECT_EQ(alone.PGOutput().value(procedure + 1), QStringLiteral("() RETURNS void AS"));
    EXPECT_EQ(alone.ListaFunctii(), QStringList());
}

// The walk: a list whose first child is no statement starts at the first
// that is; an IF without its THEN statements; two loops of one record in
// any letter case declare it once; a CASE whose one branch is empty.
TEST(EdgeCasesTest, TheWalkOfAStatementList)
{
    TOracleToPostGre skipped;
    ASSERT_TRUE(skipped.LoadXml(
        ("<sqlscript><other/>" + Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>")) + "</sqlscript>")
            .toUtf8()));
    skipped.XmlToPostgres();
    EXPECT_EQ(skipped.PGOutput(), QStringList({"NULL;"}));

    TOracleToPostGre noThen;
    Walk(noThen,
         Statement("sst_ifstmt", QStringLiteral("<if_statement>%1<else_statement_list>%2</else_statement_list>"
                                                "</if_statement>")
                                     .arg(Retag(IsNull(Var("v")), QStringLiteral("condition")),
                                          Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>")))));
    EXPECT_EQ(noThen.PGOutput(), QStringList({"IF v IS NULL ", "THEN  ", "ELSE  ", "NULL;", "END IF;"}));

    const QString query = QString(Query({{Col("cod")}}, {Table("stoc")}))
                              .replace(QStringLiteral("<query_expression>"),
                                       QStringLiteral("<query_expression is_parenthesis=\"true\">"));
    const QString body = Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>"));
    TOracleToPostGre loops;
    Walk(loops, Procedure(QStringLiteral("P"), {}, {},
                          ForRows(QStringLiteral("r"), query, body) + ForRows(QStringLiteral("R"), query, body)));
    EXPECT_EQ(loops.PGOutput().count(QStringLiteral("R RECORD;")), 1);
    const qsizetype body2 = loops.PGOutput().indexOf(QStringLiteral("$BODY$"));
    EXPECT_EQ(loops.PGOutput().mid(body2, 3), QStringList({"$BODY$", "DECLARE", "R RECORD;"}));

    TOracleToPostGre emptyCase;
    Walk(emptyCase,
         Assign(QStringLiteral("v"),
                QStringLiteral(
                    "<expression expr_type=\"case_t\"><case_expr>%1<when_then_clause/></case_expr></expression>")
                    .arg(Retag(Var("x"), QStringLiteral("input_expression")))));
    EXPECT_EQ(emptyCase.OraOutput(), QStringList({"v := CASE x\r\n\r\n END ;"}));
}

// Names: a sequence's next value; the variable of another package, known
// from the functions catalogue, read from its setting, the assigned column
// left as it is.
TEST(EdgeCasesTest, SequencesAndOtherPackagesVariables)
{
    TOracleToPostGre t;
    Walk(t,
         Assign(QStringLiteral("v"), Name(QStringLiteral("seq_doc.nextval"))) +
             Update(QStringLiteral("stoc"), {{QStringLiteral("cant"), Name(QStringLiteral("pkg_x.limita"))}}),
         [](TOracleToPostGre& t) {
             t.FFunctiiSet()->AppendRecord(
                 {"VOZIVE", "PKG_X", "SETLIMITA", "SetLimita", 1, 1, "FUNCTION", 0, "LIMITA", "NUMBER"});
         });
    EXPECT_EQ(t.OraOutput().value(0), QStringLiteral("v := seq_doc.nextval;"));
    EXPECT_EQ(t.PGOutput().value(0), QStringLiteral("v := NEXTVAL('SEQ_DOC');"));
    EXPECT_EQ(
        t.PGOutput().value(1),
        QStringLiteral("UPDATE stoc\r\nSET\r\ncant = nullif(current_setting('PKG_X.limita', true), '')::numeric\r\n;"));
}

// What the translation cannot read is left to translate by hand: an
// expression without its kind, an empty pair of parentheses, a query of the
// dictionary's objects that names no sequence keeps its table.
TEST(EdgeCasesTest, PartsMissing)
{
    for (const QString& value :
         {QStringLiteral("<expression><x/></expression>"),
          QStringLiteral("<expression expr_type=\"parenthesis_t\"><parenthesis_expr/></expression>")}) {
        TOracleToPostGre t;
        Walk(t, Assign(QStringLiteral("v"), value));
        EXPECT_EQ(t.Netraduse().size(), 1) << value.toStdString();
    }
    TOracleToPostGre objects;
    Walk(objects,
         Select(Query({{Col("object_name")}}, {Table("USER_OBJECTS")}, Cmp("=", Col("object_type"), Text("TABLE")))));
    EXPECT_TRUE(objects.PGOutput().value(0).contains(QStringLiteral("FROM USER_OBJECTS")))
        << objects.PGOutput().value(0).toStdString();
}

// A statement or an expression is of a kind the translation knows only by
// its exact name: one that differs by letter case, by a letter more or
// less, or by a blank is a kind it does not know, left to translate by hand
// with its name said; the exact name translates.
TEST(EdgeCasesTest, AKindIsKnownByItsExactName)
{
    const QString null = QStringLiteral("<null_statement/>");
    const QString marker = TOracleToPostGre::UntranslatedMarker;
    for (const char* kind : {"SSTPLSQL_NULLSTMT", "sstplsql_nullstm", "sstplsql_nullstmtt", "sstplsql_nullstmt ",
                             "Sstplsql_nullstmt", ""}) {
        SCOPED_TRACE(kind);
        TOracleToPostGre t;
        Walk(t, Statement(kind, null));
        const QString what = u"<"_s + QLatin1String(kind) + u">"_s;
        EXPECT_EQ(t.PGOutput().value(0), marker + u" "_s + what);
        EXPECT_EQ(t.Netraduse().value(0).left(what.size()), what);
    }
    TOracleToPostGre known;
    Walk(known, Statement("sstplsql_nullstmt", null));
    EXPECT_TRUE(known.Netraduse().isEmpty()) << known.Netraduse().join(u"; "_s).toStdString();

    const QString one = Num("1");
    ASSERT_TRUE(one.contains(u"\"simple_constant_t\""_s));
    for (const char* kind :
         {"SIMPLE_CONSTANT_T", "simple_constant_", "simple_constant_tt", "simple_constant_t ", "in_", "in_tt"}) {
        SCOPED_TRACE(kind);
        TOracleToPostGre t;
        Walk(t, Set("v", QString(one).replace(u"\"simple_constant_t\""_s, u"\""_s + QLatin1String(kind) + u"\""_s)));
        EXPECT_TRUE(t.Netraduse().value(0).startsWith(u"expr_type "_s + QLatin1String(kind) + u":"_s))
            << t.Netraduse().join(u"; "_s).toStdString();
    }
    TOracleToPostGre constant;
    Walk(constant, Set("v", one));
    EXPECT_TRUE(constant.Netraduse().isEmpty()) << constant.Netraduse().join(u"; "_s).toStdString();
}

} // namespace
