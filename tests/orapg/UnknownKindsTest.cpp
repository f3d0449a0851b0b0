// Without the schema a column's kind is unknown: what the translation
// cannot say without it (a CHAR compared with a text, a date or a number in
// a sum, a model of TO_CHAR, a function it does not know) is left to
// translate by hand, and what it can say whatever the kind (a value made
// text, a NULL among them) is right. The product's way translates against
// the server's schema and gives Oracle's values for all. Each case runs
// both ways on the server: the tested translator is given nothing.
#include "CaseTrees.h"
#include "ServerCheck.h"

using namespace OraTrees;
using namespace CaseTrees;

namespace {

const char* const Tables = R"(
CREATE TABLE parteneri (cod numeric PRIMARY KEY, den varchar(40), tara char(3), sold numeric(12,2),
                        data_inreg timestamp(0));
INSERT INTO parteneri VALUES (1, 'Alfa', 'RO', 10.50, '2024-01-31 10:00'), (2, 'Beta', NULL, NULL, NULL);
CREATE TABLE jurnal (text varchar(20));
)";
// A routine only the server has (made again after each run drops the
// routines of the schema).
const char* const Marcheaza =
    "CREATE FUNCTION marcheaza() RETURNS void AS $$ BEGIN INSERT INTO jurnal VALUES ('marcat'); END $$ LANGUAGE plpgsql";

class UnknownKindsTest : public TranslationOnServer {
protected:
    void SetUp() override
    {
        TranslationOnServer::SetUp();
        Conn->ExecSQL(QString::fromUtf8(Tables));
        Conn->ExecSQL(QString::fromUtf8(Marcheaza));
    }
};

// F(p VARCHAR2) RETURN VARCHAR2: SELECT value INTO t FROM parteneri WHERE
// where (cod = 1 without one); RETURN t.
QString Selecting(const QString& value, const QString& where = {})
{
    return Function(QStringLiteral("F"), {In("p", "VARCHAR2")}, QStringLiteral("VARCHAR2"), Decl("t", "VARCHAR2(40)"),
                    Select(Query({{value}}, {Table("parteneri")},
                                 where.isEmpty() ? Cmp("=", Col("cod"), Num("1")) : where, {Var("t")})) +
                        Return(Var("t")));
}

TEST_F(UnknownKindsTest, WhatTheKindDecidesIsLeftToTranslateByHand)
{
    const QString count = Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))});
    const QByteArray withRo = "SELECT zqe_result FROM F(NULL, 'RO')";
    const TCase cases[] = {
        // tara CHAR(3) holds 'RO ': a VARCHAR2 compares with its blank.
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE tara = p -- p VARCHAR2",
         Selecting(count, Cmp("=", Col("tara"), Var("p"))),
         {{withRo, "0"}, {"SELECT zqe_result FROM F(NULL, 'RO ')", "1"}},
         "comparatie cu o valoare de tip necunoscut"},
        {"SELECT DECODE(tara, p, 'da', 'nu') INTO t ...",
         Selecting(Call(QStringLiteral("DECODE"), {Col("tara"), Var("p"), Text("da"), Text("nu")})),
         {{withRo, "nu"}},
         "comparatie cu o valoare de tip necunoscut"},
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE data_inreg < SYSDATE",
         Selecting(count, Cmp("<", Col("data_inreg"), Name(QStringLiteral("SYSDATE")))),
         {{withRo, "1"}},
         "comparatie cu o valoare de tip necunoscut"},
        {"SELECT TO_CHAR(data_inreg + 1, 'DD.MM.YYYY') INTO t ... -- a date or a number",
         Selecting(Call(QStringLiteral("TO_CHAR"), {Plus(Col("data_inreg"), Num("1")), Text("DD.MM.YYYY")})),
         {{withRo, "01.02.2024"}},
         "aritmetica cu o valoare de tip necunoscut"},
        {"SELECT TO_CHAR(data_inreg + 0.5, 'DD.MM.YYYY HH24:MI') INTO t ...",
         Selecting(Call(QStringLiteral("TO_CHAR"), {Plus(Col("data_inreg"), Num("0.5")), Text("DD.MM.YYYY HH24:MI")})),
         {{withRo, "31.01.2024 22:00"}},
         "aritmetica cu o valoare de tip necunoscut"},
        {"SELECT TO_CHAR(data_inreg, 'DD.MM.YYYY') INTO t ...",
         Selecting(Call(QStringLiteral("TO_CHAR"), {Col("data_inreg"), Text("DD.MM.YYYY")})),
         {{withRo, "31.01.2024"}},
         "TO_CHAR al unei valori de tip necunoscut"},
        // A function neither the translation nor (without a server) anyone
        // knows; one PostgreSQL has no counterpart for.
        {"SELECT COS(0) INTO t ...",
         Selecting(Call(QStringLiteral("COS"), {Num("0")})),
         {{withRo, "1"}},
         "functie necunoscuta COS"},
        {"SELECT REMAINDER(10, 3) INTO t ...",
         Selecting(Call(QStringLiteral("REMAINDER"), {Num("10"), Num("3")})),
         {},
         "REMAINDER nu are pereche"},
        {"PROCEDURE P IS BEGIN MARCHEAZA; END; -- a routine only the server has",
         Procedure(QStringLiteral("P"), {}, {}, CallStmt(Name(QStringLiteral("MARCHEAZA")))),
         {{Marcheaza, ""}, {"SELECT P()", ""}, {"SELECT string_agg(text, ',') FROM jurnal", "marcat"}},
         "functie necunoscuta MARCHEAZA"},
        // Made text, a value is right whatever its kind: a CHAR keeps its
        // blanks, a NULL number is NULL, a number LIKE a pattern is matched
        // as Oracle writes it.
        {"SELECT COUNT(*) INTO t FROM parteneri WHERE sold LIKE '10.5%'",
         Selecting(count, Like(Col("sold"), Text("10.5%"))), {{withRo, "1"}}},
        {"SELECT '[' || tara || ']' INTO t ...",
         Selecting(Cat({Text("["), Col("tara"), Text("]")})),
         {{withRo, "[RO ]"}}},
        {"SELECT 'x' || sold INTO t ... WHERE cod = 1", Selecting(Cat({Text("x"), Col("sold")})), {{withRo, "x10.5"}}},
        {"SELECT 'x' || sold INTO t ... WHERE cod = 2 -- sold NULL",
         Selecting(Cat({Text("x"), Col("sold")}), Cmp("=", Col("cod"), Num("2"))),
         {{withRo, "x"}}},
        {"SELECT sold || '/' || data_inreg INTO t ... WHERE cod = 2 -- both NULL",
         Selecting(Cat({Col("sold"), Text("/"), Col("data_inreg")}), Cmp("=", Col("cod"), Num("2"))),
         {{withRo, "/"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

} // namespace
