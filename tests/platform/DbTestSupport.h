#pragma once
// Connections to the test server for the database layer's tests, and a
// private schema per test so tests can run side by side.
#include "platform/db/DbConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// The parameters of this program's own test database (see TestDb()). The
// login's bound is far beyond what a busy machine takes to log in: a test
// whose subject is not the connect's time-out never meets it.
inline void SetTestDbParams(TDBConnection& conn, TestLogin login = TestLogin::Superuser)
{
    const TestDbAddress a = TestDb(login);
    conn.SetDriverName(QStringLiteral("PG"));
    conn.Params().SetValue(QStringLiteral("LoginTimeout"), QStringLiteral("600"));
    conn.Params().SetValue(QStringLiteral("Server"), a.Host);
    conn.Params().SetValue(QStringLiteral("Port"), a.Port);
    conn.Params().SetValue(QStringLiteral("Database"), a.Database);
    conn.Params().SetValue(QStringLiteral("User_Name"), a.User);
    conn.Params().SetValue(QStringLiteral("Password"), a.Password);
}

// The same, reached on this machine at Port: through a proxy of the test's
// (PgProxy) or at a server of its own that misbehaves.
inline void SetProxyDbParams(TDBConnection& conn, int Port, TestLogin login = TestLogin::Superuser)
{
    SetTestDbParams(conn, login);
    conn.Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conn.Params().SetValue(QStringLiteral("Port"), QString::number(Port));
}

// A connected session whose search path starts with a fresh schema named
// after the running test.
class PgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDbAvailable())
            GTEST_SKIP() << "no test database: run the tests through scripts/test.sh";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Schema = QStringLiteral("zq_%1_%2")
                     .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))
                     .toLower()
                     .replace(QLatin1Char('/'), QLatin1Char('_'))
                     .left(60);
        Conn = std::make_unique<TDBConnection>();
        SetTestDbParams(*Conn);
        Conn->Open();
        Conn->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1; SET search_path TO %1, public")
                          .arg(Schema));
    }
    void TearDown() override
    {
        if (Conn && Conn->Connected()) {
            Conn->Rollback();
            while (Conn->InTransaction())
                Conn->Rollback();
            Conn->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Schema));
        }
    }
    // The session set-up of the ERP: German dates, Romanian numbers.
    void UseRomanianSession()
    {
        Conn->ExecSQL(QStringLiteral("SET lc_numeric = 'ro_RO.UTF-8'; SET lc_monetary = 'ro_RO.UTF-8'; "
                                     "SET datestyle TO GERMAN"));
    }
    qint64 Count(const QString& table)
    {
        return Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    }

    QString Schema;
    std::unique_ptr<TDBConnection> Conn;
};
