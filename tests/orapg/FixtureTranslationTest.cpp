// Every parse-tree fixture translates to the PostgreSQL text beside it.
#include "OraPGTestSupport.h"

#include <functional>

namespace {

// Name is both the fixture handed to TranslateFixture and the suffix of the test's name. Setup is
// an optional extra step; written {} it is an empty std::function, and calling one throws, so the
// test asks before it calls.
struct TFixtureCase {
    const char* Name;
    std::function<void(TOracleToPostGre&)> Setup;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure; otherwise
// it would show the parameter's raw bytes.
void PrintTo(const TFixtureCase& c, std::ostream* os) { *os << c.Name; }

// INSTANTIATE_TEST_SUITE_P builds test names from these, so a name has to be unique and hold only
// letters, digits and underscores.
const TFixtureCase FixtureCases[] = {
    {"dml_update", {}},
    {"dml_delete", {}},
    {"dml_insert_values", {}},
    {"dml_insert_select", {}},
    {"dml_insert_fields", {}},
    {"expr_builtins", {}},
    {"expr_operators", {}},
    {"expr_package_calls", PackageFunctions},
    {"expr_comparisons", PackageFunctions},
    {"function_constants", PackageFunctions},
    {"decl_dates", {}},
    {"decl_locals", {}},
    {"decl_table_type", {}},
    {"function_no_params", {}},
    {"procedure_in", {}},
    {"procedure_out", {}},
    {"view_join", {}},
    {"view_rownum_order", {}},
    {"view_set_operations", {}},
    {"view_with", {}},
    {"view_group_rollup", {}},
    {"view_subqueries", {}},
    {"view_keep_dense_rank", {}},
    {"view_lists", {}},
    {"view_intersect", {}},
    {"query_dictionary", {}},
    {"query_rownum", {}},
    {"query_untranslatable", {}},
    {"function_rownum", {}},
    {"merge_both", {}},
    {"merge_update_only", {}},
    {"merge_insert_only", {}},
    {"stmt_if_elsif", {}},
    {"stmt_case", {}},
    {"stmt_loops", {}},
    {"stmt_block_exception", {}},
    {"stmt_forall", {}},
    {"cursor_explicit", {}},
    {"cursor_for_declared", {}},
    {"cursor_open_for", {}},
    {"execute_immediate", {}},
};

class FixtureTranslationTest : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(FixtureTranslationTest, GivesTheExpectedPostgreSQLText)
{
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    FixtureSchema(t);
    // Setup comes after FixtureSchema, so it works on a translator that already has the common
    // schema, and before the translation that depends on both.
    if (GetParam().Setup)
        GetParam().Setup(t);
    TranslateFixture(t, QString::fromLatin1(GetParam().Name));
    ExpectFixtureText(QString::fromLatin1(GetParam().Name), t.PGOutput());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTranslationTest, ::testing::ValuesIn(FixtureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The Oracle text written beside: headers, the frame lines and the lines
// that have no PostgreSQL counterpart.
TEST(OracleTextTest, IsRebuiltFromTheTree)
{
    for (const char* name : {"function_no_params", "procedure_in", "procedure_out", "decl_locals", "stmt_if_elsif",
                             "merge_both", "merge_update_only", "cursor_explicit", "view_join"}) {
        // A new translator for each name keeps one fixture's Oracle lines out of the next
        // comparison, which reads the whole of OraOutput.
        TOracleToPostGre t;
        FixtureSchema(t);
        TranslateFixture(t, QString::fromLatin1(name));
        ExpectFixtureText(QString::fromLatin1(name), t.OraOutput(), QStringLiteral(".ora"));
    }
}

} // namespace
