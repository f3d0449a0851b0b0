#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

// The test command's server is up with the ERP fixture loaded.
TEST(TestServer, ErpFixtureIsLoaded)
{
    ZQ_REQUIRE_TEST_DB();
    PGconn* conn = PQconnectdb(TestDbConnInfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* r = PQexec(conn, "SELECT count(*) FROM demo.ngest");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn);
    EXPECT_STREQ(PQgetvalue(r, 0, 0), "5");
    PQclear(r);
    // The session set-up of the data layer switches to Romanian number texts.
    r = PQexec(conn, "SET lc_numeric = 'ro_RO.UTF-8'");
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
}
