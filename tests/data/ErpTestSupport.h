#pragma once
// ERP connections to the test server for the data layer's tests. The
// process-wide state a test changes (dialect, current connection, user)
// comes back when it ends.
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBWait.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrWorkerCall.h"
#include "platform/DbTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/dataset/MemTable.h"
#include "support/PgProxy.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>
#include <memory>

// The change rows the framework tables leave behind.
inline void MakeChangeLog(TMemTable& log)
{
    log.FieldDefs().Add(QStringLiteral("PERS"), ftInteger);
    log.FieldDefs().Add(QStringLiteral("TABELA"), ftString, 60);
    log.FieldDefs().Add(QStringLiteral("CAMP"), ftString, 60);
    log.FieldDefs().Add(QStringLiteral("VECHI"), ftString, 200);
    log.FieldDefs().Add(QStringLiteral("NOU"), ftString, 200);
    log.FieldDefs().Add(QStringLiteral("EXPLIC"), ftString, 200);
    log.CreateDataSet();
    log.AppendRecord({15, QStringLiteral("ABC"), QStringLiteral("DEN"), QStringLiteral("O'Brien"),
                    QStringLiteral("$$; DROP TABLE demo.pass_modif; $$"), QStringLiteral("corectie")});
    log.AppendRecord({15, QStringLiteral("ALTA"), QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("2"), QString()});
    log.AppendRecord({16, QStringLiteral("ABC"), QStringLiteral("PRET"), QStringLiteral("1,5"), QStringLiteral("2"), QString()});
}

class ErpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        IsPostgreSQL = true;
        Conn = std::make_unique<TTavrSQLConnection>();
        // An ordinary login, as on real ERP servers.
        SetTestDbParams(*Conn, TestLogin::Erp);
    }
    void TearDown() override { Conn.reset(); }
    // Connects Conn to a company schema (without temporary tables) and makes
    // it the current connection.
    void OpenCompany(const QString& admin = QStringLiteral("DEMO"))
    {
        Conn->SetAdmin(admin);
        Conn->SkipCreateTemps = true;
        Conn->Open();
        CurrentSQLConnection = Conn.get();
    }

    TStateGuard State{CoreState, DataState};
    std::unique_ptr<TTavrSQLConnection> Conn;
};

// An ERP test whose connection is open on the demo company and current.
class CompanyTest : public ErpTest {
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        if (!IsSkipped())
            OpenCompany();
    }
};

// A call on a worker (RunOnWorker, whose own Renunt asks its work to give
// itself up) waiting for a server gone silent: what a timer runs meanwhile
// runs inside its wait.
class SilentWorkerCall {
public:
    SilentWorkerCall()
    {
        SetProxyDbParams(FConn, FProxy.Port());
        FConn.Open();
    }
    // Its statement reached the server.
    bool Waiting() const { return FProxy.Triggered(); }
    // Runs it until its Renunt gives it up; its caller (the test) says that.
    void RunUntilRenunt()
    {
        try {
            RunOnWorker(FConn, [this] { FConn.ExecSQLScalar(QStringLiteral("SELECT 1 AS zq_worker_call")); },
                        DBWaitCaption, QStringLiteral("Astept serverul..."));
            ADD_FAILURE() << "the call on a worker ended without an error";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::Cancelled) << e.Message().toStdString();
        }
    }

private:
    PgProxy FProxy{{PgProxy::Mode::Silent, QStringLiteral("zq_worker_call")}};
    TDBConnection FConn;
};
