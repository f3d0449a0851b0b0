/*
 * Checks how the connection pool hands out, reuses and releases copies of the current connection.
 * The argument of GetaFreeConnection decides whether the copy gets a name and becomes current, or
 * is lent while the current one stays in place. The pool and the current connection are global, so
 * what one step leaves there is the starting point of the next.
 */
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrConnectionPool.h"
#include "ErpTestSupport.h"

#include <gtest/gtest.h>

// The pool copies the current connection: the main one of each test.
class ConnectionPoolTest : public CompanyTest {
protected:
    void TearDown() override
    {
        // The pool is emptied before the base class takes down the main connection. The callbacks
        // are cleared because they capture local variables of the test that set them.
        ConnectionPool().Emptylist();
        ConnectionPool().OnNewConnectioAdded = nullptr;
        ConnectionPool().OnGetAFreeConnection = nullptr;
        CompanyTest::TearDown();
    }
};

TEST_F(ConnectionPoolTest, MultiDocumentConnectionsAreNamedAndBecomeCurrent)
{
    QStringList added;
    ConnectionPool().OnNewConnectioAdded = [&](TConnectionInstance* c) { added << c->objectName(); };

    TConnectionInstance* first = ConnectionPool().GetaFreeConnection(true);
    EXPECT_EQ(first->objectName(), QStringLiteral("TavrConn_1"));
    EXPECT_EQ(CurrentSQLConnection, first);
    TConnectionInstance* second = ConnectionPool().GetaFreeConnection(true);
    EXPECT_EQ(second->objectName(), QStringLiteral("TavrConn_2"));
    EXPECT_EQ(CurrentSQLConnection, second);
    // The index counts from 0 while the names count from 1, so TavrConn_2 has index 1.
    EXPECT_EQ(second->ZQ_ConnectionIndex, 1);
    EXPECT_EQ(added, (QStringList{QStringLiteral("TavrConn_1"), QStringLiteral("TavrConn_2")}));

    // Each is a session of its own on the company schema, copied from the main one.
    EXPECT_EQ(second->Admin(), QStringLiteral("DEMO"));
    EXPECT_EQ(second->VS.SysNumeFirma, QStringLiteral("Demo Comert SRL"));
    EXPECT_EQ(second->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ngest")).toInt(), 5);
    // Different server process ids prove two separate sessions, not two objects sharing one.
    EXPECT_NE(second->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")),
              first->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")));
    EXPECT_FALSE(second->TxOptions().AutoCommit);

    ConnectionPool().Emptylist();
    EXPECT_TRUE(ConnectionPool().IsEmpty());
}

TEST_F(ConnectionPoolTest, SingleDocumentUseLeavesTheCurrentConnection)
{
    TConnectionInstance* c = ConnectionPool().GetaFreeConnection(false);
    EXPECT_EQ(CurrentSQLConnection, Conn.get());
    EXPECT_TRUE(c->objectName().isEmpty());
    EXPECT_TRUE(c->Busy);

    // A connection no longer busy is handed out again.
    int reused = 0;
    ConnectionPool().OnGetAFreeConnection = [&](TConnectionInstance*) { ++reused; };
    // Busy is what keeps a connection from being lent again; the borrower clears it when done.
    c->Busy = false;
    c->FirmaChanged = c->UserChanged = false;
    // The same object comes back, now asked for with true, so this time it also becomes the
    // current connection.
    EXPECT_EQ(ConnectionPool().GetaFreeConnection(true), c);
    EXPECT_EQ(reused, 1);
    EXPECT_EQ(CurrentSQLConnection, c);

    ConnectionPool().ResetAllChanged();
    EXPECT_TRUE(c->FirmaChanged && c->UserChanged && c->LunaChanged && c->SubunitChanged);

    TConnectionInstance stranger;
    // Only a connection the pool holds can be released; one made elsewhere is refused with an
    // error.
    EXPECT_THROW(ConnectionPool().ReleaseConection(&stranger), Exception);
    ConnectionPool().ReleaseConection(c);
    EXPECT_TRUE(ConnectionPool().IsEmpty());
    // Releasing the connection that is current must also clear the global pointer, or later code
    // would use one the pool has given up.
    EXPECT_EQ(CurrentSQLConnection, nullptr);
}

TEST_F(ConnectionPoolTest, NoCurrentConnectionIsAClearError)
{
    CurrentSQLConnection = nullptr;
    // With nothing to copy from the request fails, and no half-made entry may stay in the pool.
    EXPECT_THROW(ConnectionPool().GetaFreeConnection(false), Exception);
    EXPECT_TRUE(ConnectionPool().IsEmpty());
}

// A pooled copy prepares its session as the current connection did: the
// temporary tables only where it made them, so a company without that
// procedure works in the pool as well.
TEST_F(ConnectionPoolTest, CopiesPrepareTheirSessionsAsTheCurrentConnection)
{
    struct Case {
        const char* Admin;
        bool SkipCreateTemps;
    } cases[] = {{"CLUJF", true}, {"DEMO", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Admin);
        // Drops the copy of the pass before, which was made for another company.
        ConnectionPool().Emptylist();
        // The session is closed and opened again around the change, so that it is prepared for the
        // new company and setting.
        Conn->Close();
        Conn->SetAdmin(QString::fromLatin1(c.Admin));
        Conn->SkipCreateTemps = c.SkipCreateTemps;
        Conn->Open();
        CurrentSQLConnection = Conn.get();
        TConnectionInstance* copy = ConnectionPool().GetaFreeConnection(false);
        EXPECT_EQ(copy->SkipCreateTemps, c.SkipCreateTemps);
        // to_regclass gives null for a table that does not exist, so the query is false exactly
        // where the temporary tables were skipped.
        EXPECT_EQ(copy->ExecSQLScalar(QStringLiteral("SELECT to_regclass('pg_temp.tmp_zq_session') IS NOT NULL")).toBool(),
                  !c.SkipCreateTemps);
        // The company schema appears in lower case in the path: for CLUJF it reads "public, clujf,
        // ravuviviv".
        EXPECT_EQ(copy->ExecSQLScalar(QStringLiteral("SELECT current_setting('search_path')")).toString(),
                  QStringLiteral("public, %1, ravuviviv").arg(QString::fromLatin1(c.Admin).toLower()));
    }
}
