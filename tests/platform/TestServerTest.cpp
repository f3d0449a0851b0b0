#include "platform/db/PgResult.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first value of a query's first row, or the error text.
std::string Scalar(PGconn* conn, const char* sql)
{
    const TPgResult r(PQexec(conn, sql));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        return "error: " + QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed().toStdString();
    return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
}

// Through the function the driver forwards to libpq, which test programs do
// not link (support/TestSupport.cpp says why).
PGconn* Connect(TestLogin login)
{
    const QByteArray info = TestDbConnInfo(TestDb(login)).toUtf8();
    const char* const keywords[] = {"dbname", nullptr};
    const char* const values[] = {info.constData(), nullptr};
    return PQconnectdbParams(keywords, values, 1);
}

struct Session {
    PGconn* Conn;
    explicit Session(TestLogin login) : Conn(Connect(login)) {}
    ~Session() { PQfinish(Conn); }
};

} // namespace

// The test command's server gives this program its own copy of the ERP
// fixture, reached by the superuser and by ordinary logins.
TEST(TestServer, EveryProgramWorksInItsOwnCopyOfTheFixture)
{
    ZQ_REQUIRE_TEST_DB();
    struct Case {
        TestLogin Login;
        const char* Superuser;
        const char* MessagesRefused; // setting the message language
    } cases[] = {
        {TestLogin::Superuser, "on", ""},
        {TestLogin::Erp, "off", "error: ERROR:  permission denied to set parameter \"lc_messages\""},
        {TestLogin::ErpWithLanguage, "off", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Login));
        const Session s(c.Login);
        ASSERT_EQ(PQstatus(s.Conn), CONNECTION_OK) << PQerrorMessage(s.Conn);
        EXPECT_EQ(Scalar(s.Conn, "SELECT current_database()"), TestDb().Database.toStdString());
        EXPECT_EQ(Scalar(s.Conn, "SELECT count(*) FROM demo.ngest"), "5");
        EXPECT_EQ(Scalar(s.Conn, "SHOW is_superuser"), c.Superuser);
        EXPECT_EQ(Scalar(s.Conn, "SET lc_messages = 'C.UTF-8'"), c.MessagesRefused);
        // Number texts need no grant.
        EXPECT_EQ(Scalar(s.Conn, "SET lc_numeric = 'ro_RO.UTF-8'"), "");
    }
    EXPECT_TRUE(TestDb().Database.startsWith(QLatin1String("zqt_"))) << qPrintable(TestDb().Database);
    EXPECT_NE(TestDb().Database, qEnvironmentVariable("ZQ_TEST_PGDATABASE"));

    // The ERP login owns the ERP schemas, so it may change their tables.
    const Session erp(TestLogin::Erp);
    EXPECT_EQ(Scalar(erp.Conn, "SELECT count(*) FROM pg_tables WHERE schemaname IN ('demo', 'ravuviviv') "
                               "AND tableowner <> current_user AND tablename <> 'zq_meta_other'"),
              "0");
}
