#pragma once
// ERP connections to the test server for the data layer's tests. The
// process switches a test changes (dialect, current connection) come back
// when it ends.
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/DbTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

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
    void TearDown() override
    {
        if (CurrentSQLConnection == Conn.get())
            CurrentSQLConnection = nullptr;
        Conn.reset();
        IsPostgreSQL = FSavedDialect;
    }
    // Connects Conn to a company schema (without temporary tables) and makes
    // it the current connection.
    void OpenCompany(const QString& admin = QStringLiteral("DEMO"))
    {
        Conn->SetAdmin(admin);
        Conn->SkipCreateTemps = true;
        Conn->Open();
        CurrentSQLConnection = Conn.get();
    }

    std::unique_ptr<TTavrSQLConnection> Conn;

private:
    bool FSavedDialect = IsPostgreSQL;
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
