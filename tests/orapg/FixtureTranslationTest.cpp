// Every parse-tree fixture translates to the PostgreSQL text beside it.
#include "OraPGTestSupport.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <functional>

namespace {

// A row of the functions table, as the reading of a schema leaves it.
void AddFunction(TOracleToPostGre& t, const QString& schema, const QString& package, const QString& function,
                 int pgParams, const QString& kind, const QString& variable = QString(), const QString& type = QString())
{
    t.FFunctii->AppendRecord({schema, package, function, function, pgParams, pgParams, kind, 1, variable, type});
}

void PackageFunctions(TOracleToPostGre& t)
{
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_A"), QStringLiteral("CALC"), 4, QStringLiteral("FUNCTION"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_A"), QStringLiteral("LOG_IT"), 2, QStringLiteral("PROCEDURE"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_A"), QStringLiteral("GETLIMITA"), 2,
                QStringLiteral("FUNCTION"), QStringLiteral("LIMITA"), QStringLiteral("NUMBER(10)"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_CATEGCONST"), QStringLiteral("GETVALCONSTANTA"), 3,
                QStringLiteral("FUNCTION"));
    AddFunction(t, QStringLiteral("RAVUVIVIV"), QStringLiteral("PKG_GLOBALS"), QStringLiteral("GETANLUCRU"), 2,
                QStringLiteral("FUNCTION"));
}

struct TFixtureCase {
    const char* Name;
    std::function<void(TOracleToPostGre&)> Setup;
};

void PrintTo(const TFixtureCase& c, std::ostream* os) { *os << c.Name; }

const TFixtureCase FixtureCases[] = {
    {"dml_update", {}},
    {"dml_delete", {}},
    {"dml_insert_values", {}},
    {"dml_insert_select", {}},
    {"expr_builtins", {}},
    {"expr_operators", {}},
    {"expr_package_calls", PackageFunctions},
    {"expr_comparisons", PackageFunctions},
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
    {"query_dictionary", {}},
    {"query_rownum", {}},
    {"merge_both", {}},
    {"merge_update_only", {}},
    {"merge_insert_only", {}},
    {"stmt_if_elsif", {}},
    {"stmt_case", {}},
    {"stmt_loops", {}},
    {"stmt_block_exception", {}},
    {"stmt_forall", {}},
    {"cursor_explicit", {}},
    {"cursor_open_for", {}},
    {"execute_immediate", {}},
};

class FixtureTranslationTest : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(FixtureTranslationTest, GivesTheExpectedPostgreSQLText)
{
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    if (GetParam().Setup)
        GetParam().Setup(t);
    TranslateFixture(t, QString::fromLatin1(GetParam().Name));
    ExpectFixtureText(QString::fromLatin1(GetParam().Name), t.FPGOutput);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTranslationTest, ::testing::ValuesIn(FixtureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The Oracle text written beside: headers, the frame lines and the lines
// that have no PostgreSQL counterpart.
TEST(OracleTextTest, IsRebuiltFromTheTree)
{
    for (const char* name : {"function_no_params", "procedure_in", "procedure_out", "decl_locals", "stmt_if_elsif",
                             "merge_both", "cursor_explicit", "view_join"}) {
        TOracleToPostGre t;
        TranslateFixture(t, QString::fromLatin1(name));
        ExpectFixtureText(QString::fromLatin1(name), t.FOraOutput, QStringLiteral(".ora"));
    }
}

} // namespace
