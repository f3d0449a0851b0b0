// What the translator writes runs on PostgreSQL: every function, procedure
// and view of the fixtures is created with CREATE OR REPLACE in a schema of
// the test's own, and called with arguments whose results are known.
#include "OraPGTestSupport.h"

#include "platform/DbTestSupport.h"
#include "platform/dataset/DataSetTypes.h"

#include <functional>

namespace {

// The tables the fixtures read and write, with three articles in stock.
const char* const Tables = R"(
CREATE TABLE stoc (cod numeric PRIMARY KEY, cant numeric, obs varchar(40));
CREATE TABLE stoc_arhiva (cod numeric, cant numeric);
CREATE TABLE tari (cod_tara varchar(3), den_tara varchar(40));
CREATE TABLE parteneri (cod_part numeric PRIMARY KEY, den_part varchar(60), cod_tara varchar(3));
CREATE TABLE miscari (id numeric, cod numeric, cant numeric, data_doc date);
CREATE TABLE miscari_obs (cod numeric, obs varchar(40));
INSERT INTO stoc VALUES (1, 10, 'a'), (2, 20, 'b'), (3, 30, 'c');
INSERT INTO tari VALUES ('RO', 'Romania');
INSERT INTO parteneri VALUES (1, 'Alfa', 'RO'), (2, 'Beta', 'XX');
INSERT INTO miscari VALUES (1, 1, 4, '2024-01-10'), (2, 1, 6, '2024-02-10'), (3, 2, 7, '2023-05-01');
INSERT INTO miscari_obs VALUES (1, 'unu'), (2, 'doi'), (2, 'doi bis');
)";

struct TCall {
    const char* Sql;
    const char* Expected;
};

struct TServerCase {
    const char* Fixture;
    const char* Prepare; // run before the translated text
    const char* Run;     // run after it, before the calls
    std::vector<TCall> Calls;
    std::function<void(TOracleToPostGre&)> Setup = {}; // the functions table the translation reads
};

// The package functions that function_constants calls, as their translation
// would have made them (zqe_sql: called from SQL or not): a constant is text
// ("0.50" as stored), a document number is built from a number and a text,
// CALC has a default.
const char* const PackageFunctionsOnServer = R"(
CREATE FUNCTION PKG_CATEGCONST_GETVALCONSTANTA(ZQE_Result INOUT varchar, p_cod INOUT varchar, FakeParam INOUT numeric,
  zqe_sql boolean DEFAULT true)
AS $$ BEGIN ZQE_Result := CASE p_cod WHEN 'TIP' THEN '3' WHEN 'PRAG' THEN '0.50' END; END $$ LANGUAGE plpgsql;
CREATE FUNCTION PKG_CARNETEDOC_SOLVENUMARDOC(ZQE_Result INOUT varchar, p_carnet INOUT numeric, p_nr INOUT varchar,
  zqe_sql boolean DEFAULT true)
AS $$ BEGIN ZQE_Result := p_carnet || '/' || p_nr; END $$ LANGUAGE plpgsql;
CREATE FUNCTION PKG_A_CALC(ZQE_Result INOUT numeric, p_a INOUT numeric, p_b INOUT numeric, p_c INOUT numeric DEFAULT 0,
  zqe_sql boolean DEFAULT true)
AS $$ BEGIN ZQE_Result := p_a * 10 + p_b + p_c; END $$ LANGUAGE plpgsql;
)";

void PrintTo(const TServerCase& c, std::ostream* os) { *os << c.Fixture; }

const TServerCase ServerCases[] = {
    {"expr_builtins", "", "",
     {{"SELECT zqe_result FROM F_BUILTINS(NULL, date '2024-03-15', 2.25, NULL)", "gol|altul|15.03.2024|2.2|18.5|x|2.25|2024"},
      // DECODE matches a NULL argument as Oracle does.
      {"SELECT zqe_result FROM F_BUILTINS(NULL, date '2024-03-15', NULL, 's')", "s|nimic|15.03.2024|||x||2024"}}},
    {"expr_operators", "", "",
     {{"SELECT zqe_result FROM F_OPERATORI(NULL, 1, 2, 'abc')", "rabdf|7|mic"},
      // NOT LIKE stays NOT LIKE.
      {"SELECT zqe_result FROM F_OPERATORI(NULL, 1, 2, 'xyz')", "racdf|7|mic"},
      {"SELECT zqe_result FROM F_OPERATORI(NULL, 20, 200, NULL)", "re|460|mic"}}},
    {"decl_locals", "", "",
 {{"SELECT zqe_result FROM F_DECLARATII(NULL, NULL)", "17"}}},
    {"function_no_params", "", "",
 {{"SELECT zqe_result FROM F_UNU(NULL, NULL)", "1"}}},
    // A RETURN without a value ends the procedure.
    {"procedure_in", "", "SELECT P_ADAUGA(NULL); SELECT P_ADAUGA(9)",
     {{"SELECT count(*) FROM stoc", "4"}, {"SELECT obs FROM stoc WHERE cod = 9", "implicit"}}},
    {"procedure_out", "", "",
 {{"SELECT p_total FROM P_NUMARA(NULL, NULL)", "3"}}},
    // The quoted label names the column as written.
    {"view_join", "", "",
     {{"SELECT string_agg(cod_part || ':' || \"Denumire Partener\" || ':' || coalesce(data, '-'), ',' ORDER BY cod_part) "
       "FROM v_parteneri",
       "1:Alfa:Romania,2:Beta:-"}}},
    // The first three rows read, then sorted: not the three largest.
    {"view_rownum_order", "INSERT INTO stoc VALUES (4, 40, 'd')", "",
     {{"SELECT string_agg(cod::text, ',') FROM v_primele", "3,2,1"}}},
    {"view_set_operations", "", "INSERT INTO stoc_arhiva VALUES (5, 1)",
     {{"SELECT string_agg(cod::text, ',' ORDER BY cod) FROM v_coduri", "3,5"}}},
    {"view_with", "", "",
 {{"SELECT string_agg(cod || '=' || total, ',' ORDER BY cod) FROM v_total", "1=10,2=7"}}},
    {"view_group_rollup", "", "",
 {{"SELECT total FROM v_sume WHERE cod IS NULL AND an IS NULL", "17"}}},
    {"view_subqueries", "", "",
 {{"SELECT count(*) FROM v_sub", "6"}}},
    // One row a code: of the rows of the last date the largest quantity, of
    // the first date the smallest; a missing date sorts last, a missing
    // quantity counts for neither.
    {"view_keep_dense_rank",
     "INSERT INTO miscari VALUES (4, 1, 9, '2024-02-10'), (5, 2, NULL, '2023-05-01'), (6, 2, 3, NULL)", "",
     {{"SELECT string_agg(cod || ':' || ultima || ':' || prima, ',' ORDER BY cod) FROM v_ultimul", "1:9:4,2:3:7"}}},
    // Of the countries that exist, every name and code once.
    {"view_lists", "INSERT INTO parteneri VALUES (3, 'Gama', 'RO')", "",
     {{"SELECT string_agg(cod_tara || ':' || (SELECT string_agg(x, ';' ORDER BY x) FROM unnest(string_to_array(nume, ';')) x)"
       " || ':' || (SELECT string_agg(x, ',' ORDER BY x) FROM unnest(string_to_array(coduri, ',')) x), '/') FROM v_liste",
       "RO:Alfa;Gama:1,3"}}},
    {"view_intersect", "", "", {{"SELECT string_agg(cod::text, ',' ORDER BY cod) FROM v_comune", "1,2"}}},
    // Text constants compared as Oracle compares them, the row count of
    // each UPDATE, the document number's text argument, named arguments,
    // and the variable retyped to text.
    {"function_constants", PackageFunctionsOnServer, "",
     {{"SELECT zqe_result FROM F_CONSTANTE(NULL, NULL)", "rabc5/42123"}},
     PackageFunctions},
    {"cursor_for_declared", "", "", {{"SELECT zqe_result FROM F_CURSOR_FOR(NULL, NULL)", "30"}}},
    // Ten times the rows ROWNUM <= p_n counts, plus those ROWNUM = p_n
    // does, of three: a NULL or a negative bound lets no row through, a
    // fraction its whole part, and only 1 lets a row through "=".
    {"function_rownum", "", "",
     {{"SELECT string_agg((SELECT zqe_result FROM F_PRIMELE(NULL, n))::text, ',' ORDER BY o) "
       "FROM unnest(ARRAY[2, 1, NULL, 2.5, 5, -1]) WITH ORDINALITY AS x(n, o)",
       "20,11,0,20,30,0"}}},
    // A DATE keeps its time of day.
    {"decl_dates", "", "",
     {{"SELECT zqe_result FROM F_ORA(NULL, timestamp '2024-03-15 08:05:09')", "08:05:09|15.03.2024 14:30"}}},
    {"dml_insert_fields", "", "", {{"SELECT cant || obs FROM stoc WHERE cod = 11", "1f"}}},
    {"merge_both", "", "INSERT INTO stoc_arhiva VALUES (2, 25), (4, 40); SELECT P_SINCRONIZEAZA()",
     {{"SELECT string_agg(cod || ':' || cant || ':' || obs, ',' ORDER BY cod) FROM stoc",
       "1:10:a,2:25:Actualizat,3:30:c,4:40:nou"}}},
    {"merge_update_only", "", "SELECT P_TOTALURI()",
     {{"SELECT string_agg(cod || ':' || cant, ',' ORDER BY cod) FROM stoc", "1:10,2:7,3:30"}}},
    {"merge_insert_only", "", "INSERT INTO stoc_arhiva VALUES (2, 99); SELECT P_ARHIVEAZA()",
     {{"SELECT string_agg(cod || ':' || cant, ',' ORDER BY cod) FROM stoc_arhiva", "1:10,2:99,3:30"}}},
    // Every ELSIF branch is there.
    {"stmt_if_elsif", "", "",
     {{"SELECT string_agg((SELECT zqe_result FROM F_CLASA(NULL, n)), ',' ORDER BY n) "
       "FROM unnest(ARRAY[-1, 0, 5, 50, 500]) n",
       "negativ,zero,mic,mediu,mare"}}},
    {"stmt_case", "", "",
     {{"SELECT zqe_result FROM F_ZI(NULL, 1)", "luni-"}, {"SELECT zqe_result FROM F_ZI(NULL, 7)", "alta+"}}},
    {"stmt_loops", "", "",
 {{"SELECT zqe_result FROM F_BUCLE(NULL, 2)", "35"}}},
    // SELECT INTO raises no_data_found and too_many_rows, as in Oracle.
    {"stmt_block_exception", "", "",
     {{"SELECT zqe_result FROM F_CAUTA(NULL, 1)", "unu"},
      {"SELECT zqe_result FROM F_CAUTA(NULL, 2)", "multe"},
      {"SELECT zqe_result FROM F_CAUTA(NULL, 9)", "lipsa"}}},
    {"stmt_forall", "", "SELECT P_UMPLE(3)",
 {{"SELECT string_agg(cod::text, ',' ORDER BY cod) FROM stoc_arhiva", "1,2,3"}}},
    {"cursor_explicit", "", "",
 {{"SELECT zqe_result FROM F_CURSOR(NULL, NULL)", "1a2b3c"}}},
    {"cursor_open_for", "", "",
 {{"SELECT zqe_result FROM F_DINAMIC(NULL, 2)", "20050"}}},
    {"execute_immediate", "", "",
 {{"SELECT p_total FROM P_DINAMIC(2, NULL)", "80"}}},
    {"dml_update", "INSERT INTO stoc VALUES (5, 1, 'x')", "", {{"SELECT cant || obs FROM stoc WHERE cod = 5", "2revizuit"}}},
    {"dml_insert_values", "", "", {{"SELECT cant || obs FROM stoc WHERE cod = 7", "2.5nou"}}},
    {"dml_insert_select", "INSERT INTO stoc VALUES (6, NULL, 'x')", "",
     {{"SELECT string_agg(cod || ':' || cant, ',') FROM stoc_arhiva", "6:0"}}},
    {"dml_delete", "INSERT INTO stoc VALUES (8, 0, NULL), (9, 0, 'pastrat')", "",
     {{"SELECT string_agg(cod::text, ',' ORDER BY cod) FROM stoc", "1,2,3,9"}}},
};

class ServerTest : public PgTest, public ::testing::WithParamInterface<TServerCase> {};

TEST_P(ServerTest, CreatesAndCalls)
{
    Conn->ExecSQL(QString::fromUtf8(Tables));
    if (*GetParam().Prepare)
        Conn->ExecSQL(QString::fromUtf8(GetParam().Prepare));
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    // The tables' columns from the server, as the product translates.
    t.Schema.SetConnection(Conn.get());
    if (GetParam().Setup)
        GetParam().Setup(t);
    TranslateFixture(t, QString::fromLatin1(GetParam().Fixture));
    EXPECT_EQ(t.Netraduse(), QStringList());
    Conn->ExecSQL(LinesToText(t.PGOutput()));
    if (*GetParam().Run)
        Conn->ExecSQL(QString::fromUtf8(GetParam().Run));
    for (const TCall& c : GetParam().Calls)
        EXPECT_EQ(Conn->ExecSQLScalar(QString::fromUtf8(c.Sql)).toString(), QString::fromUtf8(c.Expected)) << c.Sql;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ServerTest, ::testing::ValuesIn(ServerCases),
                         [](const auto& info) { return std::string(info.param.Fixture); });

class QueryServerTest : public PgTest {
protected:
    // The values of the first column each translated query of a fixture
    // gives, in its order, one entry per query ("error" when refused).
    QStringList Values(const QString& fixture)
    {
        TOracleToPostGre t;
        TranslateFixture(t, fixture);
        EXPECT_EQ(t.Netraduse(), QStringList());
        QStringList values;
        for (QString query : t.PGOutput()) {
            query.chop(1);
            try {
                values.append(Conn->ExecSQLScalar(QStringLiteral("SELECT coalesce(string_agg(q::text, ','), '') FROM (") +
                                                  query + QStringLiteral(") q"))
                                  .toString());
            } catch (const Exception&) {
                values.append(QStringLiteral("error"));
            }
        }
        return values;
    }
};

// The dictionary views become the information schema and the statistics of
// sequences, limited to the company's schema; table names compare in
// Oracle's upper case.
TEST_F(QueryServerTest, DictionaryQueries)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE stoc (cod numeric, cant numeric, obs varchar(40)); "
                                 "CREATE SEQUENCE seq_doc; CREATE TABLE \"TMP_X\" (z numeric); "
                                 "SELECT set_config('PKG_GLOBALS.FIRMANAME', '%1', false)")
                      .arg(Schema));
    TOracleToPostGre t;
    TranslateFixture(t, QStringLiteral("query_dictionary"));
    ASSERT_EQ(t.PGOutput().size(), 5);
    EXPECT_EQ(Conn->ExecSQLScalar(t.PGOutput()[0]).toString(), QStringLiteral("cod"));
    EXPECT_EQ(Conn->ExecSQLScalar(t.PGOutput()[1]).toString(), QStringLiteral("1"));
    EXPECT_EQ(Conn->ExecSQLScalar(t.PGOutput()[2]).toString(), QStringLiteral("z"));
    EXPECT_EQ(Conn->ExecSQLScalar(t.PGOutput()[3]).toString(), QStringLiteral("1"));
    EXPECT_EQ(Values(QStringLiteral("query_dictionary")),
              QStringList({"(cod,numeric),(cant,numeric),(obs,\"character varying\")", "(1)", "(z)", "(1)", "(cod),(cant),(obs)"}));
}

// ROWNUM numbers the rows as WHERE lets them through, so a test that needs
// a second row before the first lets none through, and the numbering comes
// before sorting and counting. Twelve rows, read in the order written.
TEST_F(QueryServerTest, RownumLimits)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE stoc (cod numeric, cant numeric, obs varchar(40)); "
                                 "INSERT INTO stoc SELECT n, n, 'x' FROM generate_series(1, 12) n"));
    EXPECT_EQ(Values(QStringLiteral("query_rownum")),
              QStringList({"(1),(2),(3),(4),(5),(6),(7),(8),(9)", // ROWNUM < 10
                           "",                                      // ROWNUM > 3
                           "",                                      // ROWNUM >= 3
                           "(1)",                                   // ROWNUM = 1
                           "(3)",                                   // cod > 2 AND ROWNUM = 1
                           "(3),(4),(5),(6),(7),(8),(9),(10),(11),(12)", // ROWNUM <= 10 AND cod > 2
                           "(1)",                                   // cod = 1 FOR UPDATE
                           "",                                      // ROWNUM = 2
                           "(1),(2),(3),(4),(5),(6),(7),(8),(9),(10),(11),(12)", // ROWNUM > 0
                           "(1),(2),(3),(4)",                       // 4 >= ROWNUM
                           "(5),(4),(3)",                           // first three with cod > 2, sorted down
                           "(4)"}));                                // COUNT(*) of the first four
}

// What PostgreSQL has no counterpart for is the Oracle text in a comment,
// which the server runs as nothing, and is told to the caller.
TEST_F(QueryServerTest, UntranslatableStatementsAreCommentsAndReported)
{
    Conn->ExecSQL(QString::fromUtf8(Tables));
    TOracleToPostGre t;
    t.Schema.SetConnection(Conn.get());
    TranslateFixture(t, QStringLiteral("query_untranslatable"));
    Conn->ExecSQL(LinesToText(t.PGOutput()));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT cant FROM stoc WHERE cod = 1")).toString(), QStringLiteral("10"));
    ASSERT_EQ(t.Netraduse().size(), 3) << t.Netraduse().join(u'\n').toStdString();
    EXPECT_TRUE(t.Netraduse()[0].startsWith(QStringLiteral("LEVEL, PRIOR, CONNECT BY: SELECT cod_part, LEVEL")))
        << t.Netraduse()[0].toStdString();
    EXPECT_TRUE(t.Netraduse()[1].startsWith(QStringLiteral("ROWNUM: SELECT cod"))) << t.Netraduse()[1].toStdString();
    EXPECT_TRUE(t.Netraduse()[2].startsWith(QStringLiteral("UPDATE (SELECT ...): UPDATE")))
        << t.Netraduse()[2].toStdString();
    for (const QString& line : t.PGOutput())
        EXPECT_TRUE(line.startsWith(QStringLiteral("--"))) << line.toStdString();

    // PL/pgSQL declares no collection types.
    TOracleToPostGre types;
    TranslateFixture(types, QStringLiteral("decl_table_type"));
    Conn->ExecSQL(LinesToText(types.PGOutput()));
    EXPECT_EQ(types.Netraduse(), QStringList({"TYPE ... IS TABLE OF: TYPE t_coduri IS TABLE OF NUMBER;"}));
}

} // namespace
