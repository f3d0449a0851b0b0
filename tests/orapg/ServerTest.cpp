// What the translator writes runs on PostgreSQL: every function, procedure
// and view of the fixtures is created with CREATE OR REPLACE in a schema of
// the test's own, and called with arguments whose results are known.
#include "OraPGTestSupport.h"

#include "platform/DbTestSupport.h"
#include "platform/dataset/DataSetTypes.h"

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
};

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
    {"view_join", "", "",
     {{"SELECT string_agg(cod_part || ':' || denumire_partener || ':' || coalesce(data, '-'), ',' ORDER BY cod_part) "
       "FROM v_parteneri",
       "1:Alfa:Romania,2:Beta:-"}}},
    {"view_rownum_order", "", "",
 {{"SELECT string_agg(cod::text, ',' ORDER BY cant DESC) FROM v_primele", "3,2,1"}}},
    {"view_set_operations", "", "INSERT INTO stoc_arhiva VALUES (5, 1)",
     {{"SELECT string_agg(cod::text, ',' ORDER BY cod) FROM v_coduri", "3,5"}}},
    {"view_with", "", "",
 {{"SELECT string_agg(cod || '=' || total, ',' ORDER BY cod) FROM v_total", "1=10,2=7"}}},
    {"view_group_rollup", "", "",
 {{"SELECT total FROM v_sume WHERE cod IS NULL AND an IS NULL", "17"}}},
    {"view_subqueries", "", "",
 {{"SELECT count(*) FROM v_sub", "6"}}},
    {"view_keep_dense_rank", "", "",
 {{"SELECT count(*) FROM v_ultimul", "3"}}},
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
    TranslateFixture(t, QString::fromLatin1(GetParam().Fixture));
    Conn->ExecSQL(LinesToText(t.FPGOutput));
    if (*GetParam().Run)
        Conn->ExecSQL(QString::fromUtf8(GetParam().Run));
    for (const TCall& c : GetParam().Calls)
        EXPECT_EQ(Conn->ExecSQLScalar(QString::fromUtf8(c.Sql)).toString(), QString::fromUtf8(c.Expected)) << c.Sql;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ServerTest, ::testing::ValuesIn(ServerCases),
                         [](const auto& info) { return std::string(info.param.Fixture); });

class QueryServerTest : public PgTest {
protected:
    // The rows each translated query of a fixture gives, one entry per query.
    QStringList Counts(const QString& fixture)
    {
        TOracleToPostGre t;
        TranslateFixture(t, fixture);
        QStringList counts;
        for (QString query : t.FPGOutput) {
            query.chop(1);
            try {
                counts.append(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM (") + query + QStringLiteral(") q"))
                                  .toString());
            } catch (const Exception&) {
                counts.append(QStringLiteral("error"));
            }
        }
        return counts;
    }
};

// The dictionary views become the information schema and the statistics of
// sequences, limited to the company's schema.
TEST_F(QueryServerTest, DictionaryQueries)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE stoc (cod numeric, cant numeric, obs varchar(40)); "
                                 "CREATE SEQUENCE seq_doc; CREATE TABLE \"TMP_X\" (z numeric); "
                                 "SELECT set_config('PKG_GLOBALS.FIRMANAME', '%1', false)")
                      .arg(Schema));
    TOracleToPostGre t;
    TranslateFixture(t, QStringLiteral("query_dictionary"));
    ASSERT_EQ(t.FPGOutput.size(), 4);
    EXPECT_EQ(Conn->ExecSQLScalar(t.FPGOutput[0]).toString(), QStringLiteral("cod"));
    EXPECT_EQ(Conn->ExecSQLScalar(t.FPGOutput[1]).toString(), QStringLiteral("1"));
    EXPECT_EQ(Conn->ExecSQLScalar(t.FPGOutput[2]).toString(), QStringLiteral("z"));
    EXPECT_EQ(Conn->ExecSQLScalar(t.FPGOutput[3]).toString(), QStringLiteral("1"));
    EXPECT_EQ(Counts(QStringLiteral("query_dictionary")), QStringList({"3", "1", "1", "1"}));
}

// ROWNUM limits: twelve rows, and the limit a query of the fixture sets.
// A limit joined with other conditions is not cut to a limit that would
// drop them: it reaches the server as written, which refuses it.
TEST_F(QueryServerTest, RownumLimits)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE stoc (cod numeric, cant numeric, obs varchar(40)); "
                                 "INSERT INTO stoc SELECT n, n, 'x' FROM generate_series(1, 12) n"));
    EXPECT_EQ(Counts(QStringLiteral("query_rownum")), QStringList({"9", "9", "10", "1", "1", "error", "1"}));
}

} // namespace
