// Reading a reference schema's packages, functions and procedures: the
// Oracle dictionary queries as text, and the reading itself over tables
// shaped like user_objects and user_source on the test server.
#include "FakeParserAgent.h"
#include "OraPGTestSupport.h"

#include "platform/DbTestSupport.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QProgressBar>

namespace {

// Whether a function translated now gets its row in the functions
// catalogue: only while a schema is read, whatever ended the reading.
bool RegistersFunctions(TOracleToPostGre& t)
{
    // The answer comes from comparing row counts before and after translating a small function,
    // F_DUPA. If registration is on, the probe itself leaves a row in the table, so call it after
    // any check of the table's contents.
    const int rows = t.FFunctii()->RecordCount();
    // EXPECT rather than ASSERT, because a fatal assertion returns void and would not compile in a
    // function that returns bool.
    EXPECT_TRUE(t.LoadXml("<sqlscript><statement type=\"sstplsql_createfunction\"><function_declare_statement>"
                          "<function_name><full_name>F_DUPA</full_name></function_name><return_datatype><value>NUMBER"
                          "</value></return_datatype></function_declare_statement></statement></sqlscript>"));
    t.XmlToPostgres();
    return t.FFunctii()->RecordCount() != rows;
}

TEST(SchemaSourcesTest, OracleQueries)
{
    // Only object_type is folded to upper case. The name filter stays case-sensitive, so
    // PKG_xxLIST_A is left out while PKG_XXLIST_B is read.
    EXPECT_EQ(SqlPackageBodies(), QStringLiteral("select * from user_objects where upper(object_type) ='PACKAGE BODY' AND "
                                                 "object_name not like '%xxLIST%' ORDER BY OBJECT_NAME"));
    // The source type is written into the text, but the name is bound as :NUME. Only the column
    // side is folded by upper(), so the bound name must already be in upper case to match.
    EXPECT_EQ(SqlPackageSource(QStringLiteral("PACKAGE")),
              QStringLiteral("select TEXT from user_source where TYPE = 'PACKAGE' AND upper(name) = :NUME ORDER BY LINE"));
    EXPECT_EQ(SqlPackageSource(QStringLiteral("PACKAGE BODY")),
              QStringLiteral("select TEXT from user_source where TYPE = 'PACKAGE BODY' AND upper(name) = :NUME ORDER BY LINE"));
    EXPECT_EQ(SqlFunctionsAndProcedures(), QStringLiteral("select * from user_objects where upper(object_type) ='FUNCTION' "
                                                          "OR upper(object_type) ='PROCEDURE' ORDER BY OBJECT_NAME"));
    // The parentheses matter: AND binds tighter than OR, so without them the rows of every
    // FUNCTION would match, whatever the name asked for.
    EXPECT_EQ(SqlFunctionSource(), QStringLiteral("select TEXT from user_source where (TYPE = 'FUNCTION' OR TYPE = "
                                                  "'PROCEDURE') AND upper(name) = :NUME ORDER BY LINE"));
}

// No Oracle client here: the connection fails with its reason, and nothing
// is left set.
TEST(SchemaSourcesTest, WithoutAnOracleClient)
{
    TOracleToPostGre t;
    t.DataBaseOra = QStringLiteral("ERP");
    EXPECT_FALSE(t.GetInfoFunctiiZQE(QStringLiteral("VOZIVE"), QStringLiteral("parola")));
    // Only the start is compared, as the rest of the message is free to vary.
    EXPECT_TRUE(t.ErrMessage().startsWith(QStringLiteral("\r\rOracle connections are not available")))
        << t.ErrMessage().toStdString();
    EXPECT_FALSE(RegistersFunctions(t));
    EXPECT_EQ(t.SkemaOraVozive, QStringLiteral("VOZIVE"));
}

// The sources of a schema: two packages (one more whose name holds xxLIST,
// skipped; the comparison minds the letter case), a function and a
// procedure, their lines stored out of order.
const char* const Dictionary = R"(
CREATE TABLE user_objects (object_name varchar(128), object_type varchar(30));
CREATE TABLE user_source (name varchar(128), type varchar(30), line integer, text varchar(4000));
INSERT INTO user_objects VALUES ('PKG_CONTOR', 'PACKAGE'), ('PKG_CONTOR', 'PACKAGE BODY'),
  ('PKG_xxLIST_A', 'PACKAGE BODY'), ('PKG_XXLIST_B', 'PACKAGE BODY'), ('P_NUMARA', 'PROCEDURE'), ('F_UNU', 'FUNCTION'),
  ('V_STOC', 'VIEW');
INSERT INTO user_source VALUES
  ('PKG_CONTOR', 'PACKAGE', 2, 'END;'), ('PKG_CONTOR', 'PACKAGE', 1, 'PACKAGE PKG_CONTOR IS'),
  ('PKG_CONTOR', 'PACKAGE BODY', 2, 'END;'), ('PKG_CONTOR', 'PACKAGE BODY', 1, 'PACKAGE BODY PKG_CONTOR IS'),
  ('PKG_xxLIST_A', 'PACKAGE BODY', 1, 'PACKAGE BODY PKG_xxLIST_A IS'),
  ('PKG_XXLIST_B', 'PACKAGE', 1, 'PACKAGE PKG_XXLIST_B IS'), ('PKG_XXLIST_B', 'PACKAGE BODY', 1, 'PACKAGE BODY PKG_XXLIST_B IS'),
  ('F_UNU', 'FUNCTION', 1, 'FUNCTION F_UNU RETURN NUMBER IS'), ('P_NUMARA', 'PROCEDURE', 1, 'PROCEDURE P_NUMARA(p OUT NUMBER) IS');
)";

// The trees of each source, found by its first line; "fail" names the
// source the parser rejects.
FakeParserAgent::TAnswer Trees(QByteArray fail = QByteArray())
{
    // The text to reject is captured by value, because the answer is called after Trees has
    // returned. The return type is spelled out since the branches return both literals and
    // QByteArray.
    return [fail](const QByteArray& source, bool) -> QByteArray {
        // Checked before the fixtures, so a rejected source never gets its tree. "PACKAGE
        // PKG_CONTOR" rejects the specification alone: in the body's text the word BODY stands
        // between the two.
        if (!fail.isEmpty() && source.contains(fail))
            return "ERROR: cannot parse";
        if (source.startsWith("PACKAGE BODY PKG_CONTOR"))
            return ReadFixture(QStringLiteral("package_contor_body.xml"));
        if (source.startsWith("PACKAGE PKG_CONTOR"))
            return ReadFixture(QStringLiteral("package_contor_spec.xml"));
        if (source.startsWith("FUNCTION F_UNU"))
            return ReadFixture(QStringLiteral("function_no_params.xml"));
        if (source.startsWith("PROCEDURE P_NUMARA"))
            return ReadFixture(QStringLiteral("procedure_out.xml"));
        // Any other source, such as the two of PKG_XXLIST_B, parses to an empty script: accepted,
        // but with nothing to register.
        return "<sqlscript/>";
    };
}

// Conn plays the Oracle side, with a PostgreSQL database holding the dictionary tables. The tests
// need isolation from each other: AFailedQueryEndsTheReading works only if user_objects from
// another test is not visible.
class SchemaReadTest : public PgTest {
protected:
    // "Schema|Package|Function|OraParams|PGParams|Kind|InOracle" of every row.
    static QStringList Rows(TOracleToPostGre& t)
    {
        QStringList rows;
        // This moves the table's own cursor and leaves it at the end, so a caller that needs a
        // current row must position it again.
        for (t.FFunctii()->First(); !t.FFunctii()->Eof(); t.FFunctii()->Next()) {
            QStringList values;
            for (const char* f : {"NumeSkema", "NumePacket", "NumeFunctie", "OraParams", "PGParams", "TipObiect", "ExistaInOracle"})
                values.append(t.FFunctii()->FieldByName(QString::fromLatin1(f))->AsString());
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }
};

TEST_F(SchemaReadTest, EveryObjectOfTheSchemaIsKnownAfter)
{
    Conn->ExecSQL(QString::fromUtf8(Dictionary));
    FakeParserAgent agent(Trees());
    TOracleToPostGre t;
    QProgressBar gauge;
    t.aGauge = &gauge;
    int pauses = 0;
    // Adds up the requested milliseconds instead of sleeping, which keeps the test fast and lets
    // the total be checked below.
    t.Exchange.Pause = [&](int ms) { pauses += ms; };
    ASSERT_TRUE(t.GetInfoFunctiiZQE(*Conn, QStringLiteral("VOZIVE"))) << t.ErrMessage().toStdString();

    EXPECT_EQ(agent.Sources, QList<QByteArray>({"PACKAGE PKG_CONTOR IS\nEND;\n", "PACKAGE BODY PKG_CONTOR IS\nEND;\n",
                                                "PACKAGE PKG_XXLIST_B IS\n", "PACKAGE BODY PKG_XXLIST_B IS\n",
                                                "FUNCTION F_UNU RETURN NUMBER IS\n",
                                                "PROCEDURE P_NUMARA(p OUT NUMBER) IS\n"}));
    const QStringList rows = Rows(t);
    // The two counts can differ for one routine: F_UNU has 0 parameters in Oracle and 2 in
    // PostgreSQL.
    for (const char* row : {"VOZIVE|PKG_CONTOR|URMATOR|0|2|FUNCTION|1", "VOZIVE|PKG_CONTOR|CITESTE|1|1|PROCEDURE|1",
                            "VOZIVE|PKG_CONTOR|NUME|0|2|FUNCTION|1", "VOZIVE|PKG_CONTOR|CITESTE_NR|1|2|FUNCTION|1",
                            "VOZIVE|PKG_CONTOR|SETG_NR|1|1|FUNCTION|0",
                            "VOZIVE|PKG_CONTOR|GETG_PAS|2|2|FUNCTION|0", "VOZIVE||F_UNU|0|2|FUNCTION|1",
                            "VOZIVE||P_NUMARA|1|2|PROCEDURE|1"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row << "\n" << rows.join(QLatin1Char('\n')).toStdString();
    // The rows above are samples. The total, 4 + 12 + 2 = 18, also catches a row registered twice
    // or an unexpected one.
    EXPECT_EQ(rows.size(), 4 + 4 * 3 + 2);
    EXPECT_EQ(pauses, 200);
    // Two packages and two standalone routines are read, so a gauge counting both lists together
    // would end at 4, not 2.
    EXPECT_EQ(gauge.value(), 2);
    EXPECT_EQ(gauge.maximum(), 2);
    // Runs after the rows were collected and counted, since a successful registration would add
    // F_DUPA to them.
    EXPECT_FALSE(RegistersFunctions(t));
    EXPECT_EQ(t.SkemaOra(), QStringLiteral("VOZIVE"));
}

// A source the parser rejects is reported and the reading goes on.
TEST_F(SchemaReadTest, ARejectedPackageIsReportedAndSkipped)
{
    Conn->ExecSQL(QString::fromUtf8(Dictionary));
    FakeParserAgent agent(Trees("PACKAGE PKG_CONTOR"));
    TOracleToPostGre t;
    t.Exchange.Pause = [](int) {};
    // A rejected source does not make the call fail. The result stays true, and ErrMessage is the
    // place to learn what was skipped.
    ASSERT_TRUE(t.GetInfoFunctiiZQE(*Conn, QStringLiteral("VOZIVE")));
    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Eroare conversie in XML la packetul\r\rPKG_CONTOR"));
    const QStringList rows = Rows(t);
    EXPECT_TRUE(rows.contains(QStringLiteral("VOZIVE||F_UNU|0|2|FUNCTION|1")));
    // Only the specification was rejected, yet no row of the package may appear, not even from its
    // body, which the agent would accept. Joining the rows lets one search cover them all.
    EXPECT_FALSE(rows.join(QLatin1Char(' ')).contains(QStringLiteral("PKG_CONTOR")));
}

// A schema without the dictionary ends the reading with the server's error.
TEST_F(SchemaReadTest, AFailedQueryEndsTheReading)
{
    // Dictionary is deliberately not run here, so the query on user_objects has no table to read.
    FakeParserAgent agent(Trees());
    TOracleToPostGre t;
    EXPECT_FALSE(t.GetInfoFunctiiZQE(*Conn, QStringLiteral("VOZIVE")));
    EXPECT_TRUE(t.ErrMessage().startsWith(QStringLiteral("\r\r"))) << t.ErrMessage().toStdString();
    EXPECT_TRUE(t.ErrMessage().contains(QStringLiteral("user_objects"))) << t.ErrMessage().toStdString();
    // PostgreSQL's error for a missing table usually spans several lines, and the message must
    // hold none of its line feeds.
    EXPECT_FALSE(t.ErrMessage().contains(QLatin1Char('\n')));
    // Registration has to be switched off on the failure path too, or later translations would add
    // rows to the catalogue.
    EXPECT_FALSE(RegistersFunctions(t));
    // The reading stopped at the query, before any source reached the parser.
    EXPECT_TRUE(agent.Sources.isEmpty());
}

} // namespace
