// A whole package: an analysis pass over its header and body, the
// accessors of its variables, and the final pass over the body; the result
// runs on the test server as a package would.
#include "FakeParserAgent.h"
#include "OraPGTestSupport.h"
#include "OraTrees.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "platform/DbTestSupport.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <algorithm>

namespace {

const QStringList ContorSpec = {QStringLiteral("CREATE OR REPLACE PACKAGE PKG_CONTOR IS"), QStringLiteral("  g_nr NUMBER := 0;"),
                                QStringLiteral("END;")};
const QStringList ContorBody = {QStringLiteral("CREATE OR REPLACE PACKAGE BODY PKG_CONTOR IS"), QStringLiteral("END;")};

// The agent answers the trees of PKG_CONTOR: the body for a text that
// declares a body, the header for any other.
QByteArray ContorTrees(const QByteArray& source, bool)
{
    return ReadFixture(source.contains("PACKAGE BODY") ? QStringLiteral("package_contor_body.xml")
                                                        : QStringLiteral("package_contor_spec.xml"));
}

bool TranslateContor(TOracleToPostGre& t)
{
    auto spec = std::make_unique<QStringList>(ContorSpec);
    auto body = std::make_unique<QStringList>(ContorBody);
    return t.OraPackageToPGFunctions(QStringLiteral("PKG_CONTOR"), QStringLiteral("VOZIVE"), spec, body);
}

QString Row(TMemTable& table, const QString& fields)
{
    QStringList values;
    for (const QString& f : fields.split(QLatin1Char(';')))
        values.append(table.FieldByName(f)->AsString());
    return values.join(QLatin1Char('|'));
}

TEST(PackageTest, AccessorsThenTheBody)
{
    FakeParserAgent agent(ContorTrees);
    TOracleToPostGre t;
    ASSERT_TRUE(TranslateContor(t)) << t.ErrMessage().toStdString();
    ExpectFixtureText(QStringLiteral("package_contor"), t.PGOutput());
    EXPECT_EQ(agent.Sources.size(), 2);
    EXPECT_EQ(t.ListaFunctii(),
              QStringList({"PKG_CONTOR_SETg_data", "PKG_CONTOR_SETg_nr", "PKG_CONTOR_SETg_nume", "PKG_CONTOR_SETg_pas",
                           "PKG_CONTOR_g_data", "PKG_CONTOR_GETg_data", "PKG_CONTOR_g_nr", "PKG_CONTOR_GETg_nr",
                           "PKG_CONTOR_g_nume", "PKG_CONTOR_GETg_nume", "PKG_CONTOR_g_pas", "PKG_CONTOR_GETg_pas",
                           "PKG_CONTOR_URMATOR", "PKG_CONTOR_CITESTE", "PKG_CONTOR_NUME", "PKG_CONTOR_CITESTE_NR"}));

    // Three accessors per variable, known to calls that follow.
    QStringList rows;
    for (t.FFunctii()->First(); !t.FFunctii()->Eof(); t.FFunctii()->Next())
        if (t.FFunctii()->FieldByName(QStringLiteral("NumeVarGlobala"))->AsString() == QLatin1String("G_NR"))
            rows.append(
                Row(*t.FFunctii(), QStringLiteral("NumeSkema;NumePacket;NumeFunctie;PGParams;ExistaInOracle;TipData")));
    EXPECT_EQ(rows, QStringList({"VOZIVE|PKG_CONTOR|GETG_NR|2|0|NUMBER", "VOZIVE|PKG_CONTOR|G_NR|2|0|NUMBER",
                                 "VOZIVE|PKG_CONTOR|SETG_NR|1|0|NUMBER"}));
}

TEST(PackageTest, AnAccessorThePackageDefinesIsNotGenerated)
{
    FakeParserAgent agent(ContorTrees);
    struct TCase {
        int InOracle;
        bool SetterGenerated;
        int Rows;
    };
    for (const TCase& c : {TCase{1, false, 1}, TCase{0, true, 1}}) {
        TOracleToPostGre t;
        t.FFunctii()->AppendRecord(
            {"VOZIVE", "PKG_CONTOR", "SETG_NR", "SetG_NR", 1, 1, "PROCEDURE", c.InOracle, "", ""});
        ASSERT_TRUE(TranslateContor(t));
        EXPECT_EQ(t.PGOutput().contains(QStringLiteral("CREATE OR REPLACE FUNCTION PKG_CONTOR_SETg_nr")),
                  c.SetterGenerated);
        int rows = 0;
        for (t.FFunctii()->First(); !t.FFunctii()->Eof(); t.FFunctii()->Next())
            rows += t.FFunctii()->FieldByName(QStringLiteral("NumeFunctie"))->AsString() == QLatin1String("SETG_NR");
        EXPECT_EQ(rows, c.Rows) << c.InOracle;
    }
}

// The package's variables are gathered before any routine is translated,
// however the routines stand among them, and what a routine's body holds
// that the translation never reads is reported by the package's
// translation as by the routine's own.
TEST(PackageTest, RoutineBodiesAreTranslatedWithEveryVariableAndWhatTheyLeaveUnread)
{
    using namespace OraTrees;
    const auto bodyOf = [](const QString& statement) {
        return Script(PackageBody(QStringLiteral("PKG_T"),
                                  Procedure(QStringLiteral("P1"), {}, QString(), statement) +
                                      VarDecl(QStringLiteral("g_late"), QStringLiteral("NUMBER"))));
    };
    const QString assign = Assign(QStringLiteral("g_late"), Lit(QStringLiteral("1")));
    struct TCase {
        const char* Name;
        QString Statement;
        QString Unread;
    };
    const TCase cases[] = {
        {"a variable declared after the routine", assign, QString()},
        {"an attribute nothing reads",
         QString(assign).replace(QStringLiteral("<assignment_statement>"),
                                 QStringLiteral("<assignment_statement hint=\"x\">")),
         QStringLiteral("assignment_statement@hint")},
        {"an element nothing reads",
         QString(assign).replace(QStringLiteral("</assignment_statement>"),
                                 QStringLiteral("<hint>x</hint></assignment_statement>")),
         QStringLiteral("assignment_statement/hint")},
    };
    const QByteArray header = Script(PackageHeader(QStringLiteral("PKG_T"), QString()));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOracleToPostGre t;
        ASSERT_TRUE(t.OraPackageToPGFunctions(QStringLiteral("PKG_T"), QStringLiteral("VOZIVE"), header,
                                              bodyOf(c.Statement)));
        EXPECT_TRUE(t.ListaFunctii().contains(QStringLiteral("PKG_T_SETg_late")));
        if (c.Unread.isEmpty()) {
            EXPECT_TRUE(t.Netraduse().isEmpty()) << t.Netraduse().join(u'\n').toStdString();
            const QString pg = t.PGOutput().join(u'\n');
            EXPECT_TRUE(pg.contains(QStringLiteral("\nperform set_config('PKG_T.g_late',"))) << pg.toStdString();
            continue;
        }
        ASSERT_EQ(t.Netraduse().size(), 1) << t.Netraduse().join(u'\n').toStdString();
        EXPECT_TRUE(t.Netraduse()[0].startsWith(c.Unread + QStringLiteral(": g_late := 1;")))
            << t.Netraduse()[0].toStdString();
        EXPECT_TRUE(t.PGOutput().contains(TOracleToPostGre::UntranslatedMarker + u' ' + c.Unread));
    }
}

TEST(PackageTest, ASecondPackageStartsWithTheAccessorsOfTheFirst)
{
    FakeParserAgent agent(ContorTrees);
    TOracleToPostGre t;
    ASSERT_TRUE(TranslateContor(t));
    const QStringList first = t.PGOutputAnaliza();
    ASSERT_TRUE(TranslateContor(t));
    EXPECT_EQ(t.PGOutput().mid(0, first.size()), first);
    // The variables of the first package are not generated again as the second's.
    EXPECT_EQ(t.PGOutputAnaliza().size(), 2 * first.size());
}

TEST(PackageTest, ARejectedHeaderLeavesTheBodyToTheCaller)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return QByteArray("ERROR: line 1, unexpected END"); });
    TOracleToPostGre t;
    auto spec = std::make_unique<QStringList>(ContorSpec);
    auto body = std::make_unique<QStringList>(ContorBody);
    EXPECT_FALSE(t.OraPackageToPGFunctions(QStringLiteral("PKG_CONTOR"), QStringLiteral("VOZIVE"), spec, body));
    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Eroare Oracle_To_XML la conversie pachet PKG_CONTOR"));
    EXPECT_EQ(spec, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(*body, ContorBody);
    EXPECT_EQ(agent.Sources.size(), 1);
    // The analysis pass ended with it: an assignment writes its line again.
    ASSERT_TRUE(
        t.LoadXml("<sqlscript><statement type=\"sst_assignstmt\"><assignment_statement>"
                  "<left expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName "
                  "object_type=\"unknown\"><full_name>v</full_name></objectName></column_referenced_expr></left>"
                  "<right expr_type=\"simple_constant_t\"><constant_expr><literal><value>1</value></literal>"
                  "</constant_expr></right></assignment_statement></statement></sqlscript>"));
    t.XmlToPostgres();
    EXPECT_EQ(t.PGOutput().value(t.PGOutput().size() - 1), QStringLiteral("v := 1;"));
}

TEST(PackageTest, ARejectedBodyIsReported)
{
    // An empty answer is no tree.
    FakeParserAgent agent([](const QByteArray& source, bool pg) {
        return source.contains("PACKAGE BODY") ? QByteArray("") : ContorTrees(source, pg);
    });
    TOracleToPostGre t;
    auto spec = std::make_unique<QStringList>(ContorSpec);
    auto body = std::make_unique<QStringList>(ContorBody);
    EXPECT_FALSE(t.OraPackageToPGFunctions(QStringLiteral("PKG_CONTOR"), QStringLiteral("VOZIVE"), spec, body));
    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Eroare Oracle_To_XML la conversie body pachet PKG_CONTOR"));
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(body, nullptr);
    EXPECT_TRUE(t.PGOutputAnaliza().isEmpty());
    // The output is left as the analysis pass wrote it: the header's
    // function as every routine is written, "$BODY$" after its header.
    const auto header = std::find_if(t.PGOutput().begin(), t.PGOutput().end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("CREATE OR REPLACE FUNCTION PKG_CONTOR_URMATOR"));
    });
    ASSERT_NE(header, t.PGOutput().end()) << t.PGOutput().join(u'\n').toStdString();
    EXPECT_EQ(header[1], QStringLiteral("$BODY$"));
}

// A routine declared inside another has no PL/pgSQL form: it is left to
// translate by hand, and the outer routine goes on as itself: a variable
// declared after the inner routine stays the outer's (no package variable,
// no accessors), its parameters stay known. In a package as in a text of
// its own.
TEST(PackageTest, ARoutineInsideAnotherIsLeftToTranslateByHand)
{
    using namespace OraTrees;
    const QString outer = Procedure(
        QStringLiteral("OUTER_P"), {{QStringLiteral("p_n"), QStringLiteral("NUMBER")}},
        Procedure(QStringLiteral("INNER_P"), {}, QString(), Assign(QStringLiteral("g_a"), Lit(QStringLiteral("2")))) +
            VarDecl(QStringLiteral("l_after"), QStringLiteral("NUMBER"), Lit(QStringLiteral("5"))),
        Assign(QStringLiteral("l_after"), Plus(Name(QStringLiteral("l_after")), Name(QStringLiteral("p_n")))));
    struct TCase {
        const char* Name;
        bool Package;
    };
    for (const TCase c : {TCase{"in a package", true}, TCase{"on its own", false}}) {
        SCOPED_TRACE(c.Name);
        TOracleToPostGre t;
        if (c.Package) {
            ASSERT_TRUE(t.OraPackageToPGFunctions(
                QStringLiteral("PKG_T"), QStringLiteral("VOZIVE"),
                Script(PackageHeader(QStringLiteral("PKG_T"), VarDecl(QStringLiteral("g_a"), QStringLiteral("NUMBER")))),
                Script(PackageBody(QStringLiteral("PKG_T"), outer))));
            EXPECT_EQ(t.ListaFunctii(), QStringList({"PKG_T_SETg_a", "PKG_T_g_a", "PKG_T_GETg_a", "PKG_T_OUTER_P"}));
        } else {
            ASSERT_TRUE(t.LoadXml(Script(outer)));
            t.XmlToPostgres();
        }
        const QString pg = t.PGOutput().join(u'\n');
        EXPECT_FALSE(pg.contains(QStringLiteral("INNER_P\n"))) << pg.toStdString();
        EXPECT_TRUE(pg.contains(QStringLiteral("\nl_after numeric := 5;\n"))) << pg.toStdString();
        EXPECT_TRUE(pg.contains(QStringLiteral("\nl_after := l_after + p_n;\n"))) << pg.toStdString();
        EXPECT_TRUE(pg.contains(TOracleToPostGre::UntranslatedMarker +
                                QStringLiteral(" subprogram declarat in alt subprogram\n")))
            << pg.toStdString();
        EXPECT_TRUE(pg.contains(QStringLiteral("begin\nRAISE EXCEPTION 'De tradus manual: %', 'subprogram declarat in "
                                               "alt subprogram';\n")))
            << pg.toStdString();
        ASSERT_EQ(t.Netraduse().size(), 1) << t.Netraduse().join(u'\n').toStdString();
        EXPECT_TRUE(t.Netraduse()[0].startsWith(QStringLiteral("subprogram declarat in alt subprogram: INNER_P")))
            << t.Netraduse()[0].toStdString();
    }
}

class PackageServerTest : public PgTest {};

// The package's variables live in the session: the counter starts from its
// declared default, a constant reads as declared, SELECT INTO writes the
// variables at once, and every accessor works.
TEST_F(PackageServerTest, RunsAsAPackage)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE stoc (cod numeric, cant numeric, obs varchar(40)); "
                                 "INSERT INTO stoc VALUES (1, 10, 'a'), (2, 20, 'b')"));
    FakeParserAgent agent(ContorTrees);
    TOracleToPostGre t;
    ASSERT_TRUE(TranslateContor(t));
    Conn->ExecSQL(LinesToText(t.PGOutput()));
    auto scalar = [this](const char* sql) { return Conn->ExecSQLScalar(QString::fromUtf8(sql)).toString(); };

    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_GETg_nr(NULL, NULL)"), QStringLiteral("0"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_g_nume(NULL, NULL)"), QString());
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_URMATOR(NULL, NULL)"), QStringLiteral("5"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_URMATOR(NULL, NULL)"), QStringLiteral("10"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_g_nr(NULL, NULL)"), QStringLiteral("10"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_GETg_pas(NULL, NULL)"), QStringLiteral("5"));

    Conn->ExecSQL(QStringLiteral("SELECT PKG_CONTOR_CITESTE(2)"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_NUME(NULL, NULL)"), QStringLiteral("b/20"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_URMATOR(NULL, NULL)"), QStringLiteral("25"));

    // A variable selected into is read at once, also by a RETURN before
    // the end: 20 is over 15 and gives 40, 10 gives itself.
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_CITESTE_NR(NULL, 2)"), QStringLiteral("40"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_GETg_nr(NULL, NULL)"), QStringLiteral("20"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_CITESTE_NR(NULL, 1)"), QStringLiteral("10"));

    // A DATE keeps its time of day.
    Conn->ExecSQL(QStringLiteral("SELECT PKG_CONTOR_SETg_data(timestamp '2024-01-02 10:20:30'), PKG_CONTOR_SETg_nr(NULL)"));
    EXPECT_EQ(scalar("SELECT to_char(zqe_result, 'yyyy-mm-dd hh24:mi:ss') FROM PKG_CONTOR_g_data(NULL, NULL)"),
              QStringLiteral("2024-01-02 10:20:30"));
    // A variable set to NULL reads as NULL, not as its default nor as an error.
    EXPECT_EQ(scalar("SELECT zqe_result IS NULL FROM PKG_CONTOR_g_nr(NULL, NULL)"), QStringLiteral("true"));
    EXPECT_EQ(scalar("SELECT zqe_result FROM PKG_CONTOR_NUME(NULL, NULL)"), QStringLiteral("b/"));
}

} // namespace
