// The product's own way (the framework's OracleToPostgres) with one table
// of CHAR, VARCHAR2, NUMBER and DATE columns whose NULL row comes first,
// three ways: without a connection, with a connection whose schema lacks
// the table, and with the framework's connection on the table's schema.
// Whatever the way, a text it translates gives Oracle's values when run on
// the server; what it cannot say without the column's kind it leaves to
// translate by hand (the Oracle text comes back). With the schema known
// every case translates.
#include "CaseTrees.h"
#include "ServerCheck.h"

using namespace OraTrees;
using namespace CaseTrees;

namespace {

const char* const Tables = R"(
CREATE TABLE parteneri (cod numeric PRIMARY KEY, den varchar(40), tara char(3), sold numeric(12,2),
                        data_inreg timestamp(0));
INSERT INTO parteneri VALUES (1, NULL, NULL, NULL, NULL), (2, 'Alfa', 'RO', 10.50, '2024-01-31 10:00');
)";

enum class TWay { NoConnection, SchemaWithoutTheTable, FrameworkConnection };

const char* WayName(TWay w)
{
    switch (w) {
    case TWay::NoConnection: return "without a connection";
    case TWay::SchemaWithoutTheTable: return "on a schema without the table";
    case TWay::FrameworkConnection: return "on the framework's connection";
    }
    return "";
}

class ProductPathTest : public TranslationOnServer {
protected:
    void SetUp() override
    {
        TranslationOnServer::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QString::fromUtf8(Tables));
        FFramework = CurrentSQLConnection;
        FElsewhere = std::make_unique<TTavrSQLConnection>();
        SetTestDbParams(*FElsewhere);
        FElsewhere->Open();
        FElsewhere->ExecSQL(QStringLiteral("SET search_path TO zq_schema_fara_tabele"));
    }
    void TearDown() override
    {
        CurrentSQLConnection = nullptr;
        FElsewhere.reset();
        TranslationOnServer::TearDown();
    }

    // The case through the product's way w: left to translate by hand, or
    // run on the server giving Oracle's values.
    void CheckWay(const TCase& c, TWay w)
    {
        CurrentSQLConnection = w == TWay::NoConnection            ? nullptr
                               : w == TWay::SchemaWithoutTheTable ? FElsewhere.get()
                                                                  : FFramework;
        const QString oracle = QString::fromUtf8(c.Oracle);
        const QString pg = ProductTranslation(oracle, c.Tree);
        if (pg == oracle) {
            if (w == TWay::FrameworkConnection)
                ADD_FAILURE() << WayName(w) << ", left to translate by hand: " << c.Oracle;
            return;
        }
        Conn->StartTransaction();
        try {
            DropRoutines();
            Conn->ExecSQL(pg);
            for (const TCall& call : c.Calls)
                EXPECT_EQ(Value(QString::fromUtf8(call.Sql)), QString::fromUtf8(call.Expected))
                    << WayName(w) << ": " << c.Oracle << "\n"
                    << pg.toStdString();
        } catch (const Exception& e) {
            ADD_FAILURE() << WayName(w) << ": " << c.Oracle << "\n"
                          << e.Message().toStdString() << "\n"
                          << pg.toStdString();
        }
        Conn->Rollback();
    }

    TTavrSQLConnection* FFramework = nullptr;
    std::unique_ptr<TTavrSQLConnection> FElsewhere;
};

// F(p VARCHAR2) RETURN VARCHAR2, t VARCHAR2(40): SELECT value INTO t FROM
// parteneri WHERE where (cod = 2 without one); RETURN '[' || t || ']'.
QString Selecting(const QString& value, const QString& where = {})
{
    return Function(QStringLiteral("F"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"), Decl("t", "VARCHAR2(40)"),
                    Select(Query({{value}}, {Table("parteneri")},
                                 where.isEmpty() ? Cmp("=", Col("cod"), Num("2")) : where, {Var("t")})) +
                        Return(Cat({Text("["), Var("t"), Text("]")})));
}

// t := t || r.column || ';' for every row, the NULL one first.
QString EveryRow(const char* column)
{
    return Function(QStringLiteral("F"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"), Decl("t", "VARCHAR2(40)"),
                    ForRows(QStringLiteral("r"),
                            QString(Query({{Col(column)}}, {Table("parteneri")}, {}, {}, OrderBy({Col("cod")})))
                                .replace(QStringLiteral("<query_expression>"),
                                         QStringLiteral("<query_expression is_parenthesis=\"true\">")),
                            Set("t", Cat({Var("t"), Name(QStringLiteral("r.") + QLatin1String(column)), Text(";")}))) +
                        Return(Cat({Text("["), Var("t"), Text("]")})));
}

// CASE selector WHEN value THEN 'da' ELSE 'nu' END
QString SimpleCase(const QString& selector, const QString& value)
{
    return QStringLiteral("<expression expr_type=\"case_t\"><case_expr>%1<when_then_clause>%2%3</when_then_clause>%4"
                          "</case_expr></expression>")
        .arg(Retag(selector, QStringLiteral("input_expression")), Retag(value, QStringLiteral("search_expression")),
             Retag(Text("da"), QStringLiteral("result_expression")),
             Retag(Text("nu"), QStringLiteral("else_expression")));
}

QString InList(const QString& value, const QStringList& items)
{
    QString list;
    for (const QString& i : items)
        list += i;
    return QStringLiteral("<expression expr_type=\"in_t\"><in_expr>%1%2</in_expr></expression>")
        .arg(Retag(value, QStringLiteral("first_expr")),
             Retag(QStringLiteral("<expression expr_type=\"list_t\"><list_expr><expression_list>%1</expression_list>"
                                  "</list_expr></expression>")
                       .arg(list),
                   QStringLiteral("second_expr")));
}

QString Between(const QString& value, const QString& low, const QString& high)
{
    return QStringLiteral("<expression expr_type=\"between_t\"><between_expr>%1%2%3</between_expr></expression>")
        .arg(Retag(value, QStringLiteral("first_expr")), Retag(low, QStringLiteral("second_expr")),
             Retag(high, QStringLiteral("third_expr")));
}

// CASE selector WHEN value THEN RETURN 'da'; ELSE RETURN 'nu'; END CASE;
QString CaseStatement(const QString& selector, const QString& value)
{
    return Statement("sst_casestmt",
                     QStringLiteral("<case_expr>%1<when_then_clause>%2<else_statement_list>%3</else_statement_list>"
                                    "</when_then_clause><statement_list>%4</statement_list></case_expr>")
                         .arg(Retag(selector, QStringLiteral("input_expression")),
                              Retag(value, QStringLiteral("search_expression")), Return(Text("da")),
                              Return(Text("nu"))));
}

TEST_F(ProductPathTest, TranslatedTextGivesOracleValuesOnEveryWay)
{
    const QString count = Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))});
    const QByteArray call = "SELECT zqe_result FROM F(NULL, 'RO')";
    // tara CHAR(3) holds 'RO ' in row 2: with a VARCHAR2 its blank counts.
    const TCase cases[] = {
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE tara = p",
         Selecting(count, Cmp("=", Col("tara"), Var("p"))),
         {{call, "[0]"}}},
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE tara IN (p, 'XX')",
         Selecting(count, InList(Col("tara"), {Var("p"), Text("XX")})),
         {{call, "[0]"}}},
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE tara BETWEEN p AND p",
         Selecting(count, Between(Col("tara"), Var("p"), Var("p"))),
         {{call, "[0]"}}},
        {"SELECT CASE tara WHEN p THEN 'da' ELSE 'nu' END INTO t ... WHERE cod = 2",
         Selecting(SimpleCase(Col("tara"), Var("p"))),
         {{call, "[nu]"}}},
        {"SELECT DECODE(tara, p, 'da', 'nu') INTO t ... WHERE cod = 2",
         Selecting(Call(QStringLiteral("DECODE"), {Col("tara"), Var("p"), Text("da"), Text("nu")})),
         {{call, "[nu]"}}},
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE tara = 'RO' -- a constant: blank-padded",
         Selecting(count, Cmp("=", Col("tara"), Text("RO"))),
         {{call, "[1]"}}},
        {"SELECT tara INTO t ... WHERE cod = 2", Selecting(Col("tara")), {{call, "[RO ]"}}},
        {"SELECT MAX(tara) INTO t ...",
         Selecting(Call(QStringLiteral("MAX"), {Col("tara")}), Cmp(">", Col("cod"), Num("0"))),
         {{call, "[RO ]"}}},
        {"SELECT LENGTH(tara) INTO t ... WHERE cod = 2",
         Selecting(Call(QStringLiteral("LENGTH"), {Col("tara")})),
         {{call, "[3]"}}},
        {"SELECT SUBSTR(tara, 3) INTO t ... WHERE cod = 2",
         Selecting(Call(QStringLiteral("SUBSTR"), {Col("tara"), Num("3")})),
         {{call, "[ ]"}}},
        {"SELECT sold INTO t ... WHERE cod = 2", Selecting(Col("sold")), {{call, "[10.5]"}}},
        {"SELECT data_inreg INTO t ... WHERE cod = 2", Selecting(Col("data_inreg")), {{call, "[31.01.2024]"}}},
        {"FOR r IN (SELECT tara ... ORDER BY cod) LOOP t := t || r.tara || ';'", EveryRow("tara"), {{call, "[;RO ;]"}}},
        {"FOR r IN (SELECT sold ... ORDER BY cod) LOOP t := t || r.sold || ';'",
         EveryRow("sold"),
         {{call, "[;10.5;]"}}},
        {"FOR r IN (SELECT data_inreg ... ORDER BY cod) LOOP t := t || r.data_inreg || ';'",
         EveryRow("data_inreg"),
         {{call, "[;31.01.2024;]"}}},
        {"v parteneri.tara%TYPE; SELECT tara INTO v ... WHERE cod = 2; IF v = p",
         Function(QStringLiteral("F"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"),
                  Decl("v", "parteneri.tara%TYPE"),
                  Select(Query({{Col("tara")}}, {Table("parteneri")}, Cmp("=", Col("cod"), Num("2")), {Var("v")})) +
                      If(Cmp("=", Var("v"), Var("p")), Return(Text("egal")), Return(Text("diferit")))),
         {{call, "diferit"}}},
        {"v parteneri.tara%TYPE; SELECT tara INTO v ... WHERE cod = 2; CASE v WHEN p THEN RETURN 'da'; ELSE ...",
         Function(QStringLiteral("F"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"),
                  Decl("v", "parteneri.tara%TYPE"),
                  Select(Query({{Col("tara")}}, {Table("parteneri")}, Cmp("=", Col("cod"), Num("2")), {Var("v")})) +
                      CaseStatement(Var("v"), Var("p"))),
         {{call, "nu"}}},
        {"s VARCHAR2(2); SELECT tara INTO s ... WHERE cod = 2 EXCEPTION WHEN VALUE_ERROR",
         Function(QStringLiteral("F"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"), Decl("s", "VARCHAR2(2)"),
                  Select(Query({{Col("tara")}}, {Table("parteneri")}, Cmp("=", Col("cod"), Num("2")), {Var("s")})) +
                      Return(Var("s")),
                  Handlers({{{QStringLiteral("VALUE_ERROR")}, Return(Text("value_error"))}})),
         {{call, "value_error"}}},
    };
    for (const TCase& c : cases)
        for (TWay w : {TWay::NoConnection, TWay::SchemaWithoutTheTable, TWay::FrameworkConnection})
            CheckWay(c, w);
}

// The product's way asks the framework's connection about the names it
// meets, in the middle of whatever transaction its owner has open: a name
// of three parts (another package's cursor, whose rows the server cannot
// know) is no question for the server's catalogue, which would refuse it
// and so break off the owner's transaction.
TEST_F(ProductPathTest, TheFrameworksTransactionOutlivesATranslation)
{
    CurrentSQLConnection = FFramework;
    FFramework->StartTransaction();
    FFramework->ExecSQL(QStringLiteral("INSERT INTO parteneri (cod) VALUES (3)"));
    const QString tree = Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                                  Decl("r", "VOZIVE.PKG_X.C_PARTENERI%ROWTYPE"), Return(Text("x")));
    ProductTranslation(QStringLiteral("r VOZIVE.PKG_X.C_PARTENERI%ROWTYPE"), tree);
    EXPECT_NO_THROW(FFramework->ExecSQL(QStringLiteral("INSERT INTO parteneri (cod) VALUES (4)")));
    FFramework->Rollback();
}

} // namespace
