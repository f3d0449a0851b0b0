#include "framework/core/TavrGlobals.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/data/TavrSQLConnection.h"
#include "ErpTestSupport.h"
#include "platform/PlatformState.h"
#include "platform/db/DbError.h"
#include "platform/dataset/Field.h"
#include "support/StateGuard.h"

#include <QTimer>
#include <functional>
#include <string_view>
#include <gtest/gtest.h>

using DBSQLTableTest = CompanyTest;

TEST_F(DBSQLTableTest, OwnerMacroPerDialect)
{
    // The Oracle form names the schema in upper case: here a schema of that name.
    TestDbAdmin(QStringLiteral("CREATE SCHEMA \"DEMO\" AUTHORIZATION %1; CREATE VIEW \"DEMO\".ngest AS SELECT * FROM demo.ngest; "
                               "ALTER VIEW \"DEMO\".ngest OWNER TO %1")
                    .arg(TestDb(TestLogin::Erp).User));
    struct Case { bool postgres; bool oracleConnection; const char* sent; };
    const Case cases[] = {
        {true, false, "SELECT COUNT(*) AS N FROM NGEST"},
        {true, true, "SELECT COUNT(*) AS N FROM \"DEMO\".NGEST"},
        {false, false, "SELECT COUNT(*) AS N FROM \"DEMO\".NGEST"},
    };
    for (const Case& c : cases) {
        IsPostgreSQL = c.postgres;
        TTavrDBSQLTable q;
        q.ConectatLaOracle = c.oracleConnection;
        q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM <Owner>.NGEST"));
        q.Open(); // no connection of its own: the current one
        EXPECT_EQ(q.SQL(), QString::fromUtf8(c.sent));
        EXPECT_EQ(q.Fields()[0]->AsInteger(), 5);
    }
}

TEST_F(DBSQLTableTest, TransactionsAroundOpenAndFieldFlags)
{
    TTavrDBSQLTable q;
    q.SetConnection(Conn.get());
    q.SetSQL(QStringLiteral("SELECT codgest, den_gest FROM ngest ORDER BY codgest"));

    Conn->StartTransaction(); // the caller's transaction stays open
    q.Open();
    EXPECT_TRUE(Conn->InTransaction());
    Conn->Rollback();
    q.Close();

    q.Tranzactional = true; // its own transaction ends with the open
    q.Open();
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(q.RecordCount(), 5);
    for (TField* f : q.Fields()) {
        EXPECT_FALSE(f->ReadOnly());
        EXPECT_FALSE(f->Required());
    }
    TMemTable* clone = q.Clone();
    EXPECT_EQ(clone, q.Clone());
    EXPECT_EQ(clone->RecordCount(), 5);
}

// The rows are read, but the server refuses the commit that ends the read's
// own transaction (a deferred key check of a row the statement wrote): the
// refusal leaves a trace line and no transaction stays open.
TEST_F(DBSQLTableTest, ACommitRefusedAfterTheReadIsTraced)
{
    TStateGuard state{PlatformState};
    QStringList traced;
    PlatformState.TraceLineReceiver = [&traced](const QString& prefix, const QString& text) { traced.append(prefix + text); };
    Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE parinte(id int PRIMARY KEY); "
                                 "CREATE TEMP TABLE copil(id int REFERENCES parinte DEFERRABLE INITIALLY DEFERRED)"));
    TTavrDBSQLTable q;
    q.SetConnection(Conn.get());
    q.Tranzactional = true;
    q.SetSQL(QStringLiteral("WITH x AS (INSERT INTO copil VALUES (7) RETURNING id) SELECT id FROM x"));
    q.Open();
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 7);
    EXPECT_FALSE(Conn->InTransaction());
    ASSERT_EQ(traced.size(), 1) << traced.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(traced[0].startsWith(QStringLiteral("Commit after a read: "))) << traced[0].toStdString();
    EXPECT_TRUE(traced[0].contains(QStringLiteral("copil"))) << traced[0].toStdString();
}

// A row's error in the read of an open in its own transaction (the rows
// read at once, or the rest of a read on demand): the aborted transaction is
// rolled back, so the session takes the next statements, and within the
// caller's transaction only the open's own part of it goes.
TEST_F(DBSQLTableTest, AReadThatFailsLeavesNoAbortedTransaction)
{
    Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE lucru(id int)"));
    const struct {
        const char* What;
        TFetchMode Mode;
        bool CallersTransaction;
    } cases[] = {
        {"the rows read at once", fmAll, false},
        {"the rest of a read on demand", fmOnDemand, false},
        {"the rows read at once, in the caller's transaction", fmAll, true},
        {"the rest of a read on demand, in the caller's transaction", fmOnDemand, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.CallersTransaction) {
            Conn->StartTransaction();
            Conn->ExecSQL(QStringLiteral("INSERT INTO lucru VALUES (1)"));
        }
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.Tranzactional = true;
        q.FetchOptions().Mode = c.Mode;
        q.FetchOptions().RowsetSize = 1;
        // The third row divides by zero, after the first rowset was read.
        q.SetSQL(QStringLiteral("SELECT g, 10 / (g - 3) AS q FROM generate_series(1, 6) g"));
        QString state;
        try {
            q.Open();
            ADD_FAILURE() << "the read succeeded";
        } catch (const EDBEngineError& e) {
            state = e.SQLState();
        }
        EXPECT_EQ(state, QStringLiteral("22012"));
        EXPECT_EQ(Conn->InTransaction(), c.CallersTransaction);
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM lucru")).toInt(),
                  c.CallersTransaction ? 1 : 0);
        if (c.CallersTransaction) {
            Conn->Commit();
            EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT count(*) FROM lucru")).toInt(), 1);
            Conn->ExecSQL(QStringLiteral("DELETE FROM lucru"));
        }
    }
}

// An open in its own transaction whose read fails, in the rows read with
// the statement or in the rest read after it: the query ends closed, as an
// open refused at its statement does, never open on the rows read before
// the failure as if they were the result. Its session lost, the transaction
// the open began goes with it and the connection takes the next statement;
// the caller's own transaction, gone too, is the caller's to learn of.
TEST_F(DBSQLTableTest, AnOpenWhoseReadFailsEndsClosedAndOutOfItsTransaction)
{
    enum class TFailure { RowError, SessionLost };
    const struct {
        const char* What;
        TFetchMode Mode;
        TFailure Failure;
        bool CallersTransaction;
    } cases[] = {
        {"a row's error in the rows read at once", fmAll, TFailure::RowError, false},
        {"a row's error in the rest of a read on demand", fmOnDemand, TFailure::RowError, false},
        {"the session lost in the rows read at once", fmAll, TFailure::SessionLost, false},
        {"the session lost in the rest of a read on demand", fmOnDemand, TFailure::SessionLost, false},
        {"the session lost in the rows read at once, in the caller's transaction", fmAll, TFailure::SessionLost, true},
        {"the session lost in the rest, in the caller's transaction", fmOnDemand, TFailure::SessionLost, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.CallersTransaction)
            Conn->StartTransaction();
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.Tranzactional = true;
        q.FetchOptions().Mode = c.Mode;
        q.FetchOptions().RowsetSize = 1;
        // The third row fails, after the first rowset was read. The session
        // ends while that row is made (the sleep meets the end at once).
        q.SetSQL(c.Failure == TFailure::RowError
                     ? QStringLiteral("SELECT g, 10 / (g - 3) AS q FROM generate_series(1, 6) g")
                     : QStringLiteral("SELECT g, CASE WHEN g = 3 THEN pg_terminate_backend(pg_backend_pid())::int "
                                      "+ length(pg_sleep(60)::text) END AS q FROM generate_series(1, 6) g"));
        QString state;
        try {
            q.Open();
            ADD_FAILURE() << "the read succeeded";
        } catch (const EDBEngineError& e) {
            state = e.SQLState();
        }
        if (c.Failure == TFailure::RowError)
            EXPECT_EQ(state, QStringLiteral("22012"));
        else
            EXPECT_FALSE(state.isEmpty());
        EXPECT_FALSE(q.Active());

        if (c.CallersTransaction) {
            EXPECT_TRUE(c.Failure == TFailure::SessionLost);
            try {
                Conn->Commit();
                ADD_FAILURE() << "the caller's lost transaction was committed";
            } catch (const EDBEngineError& e) {
                EXPECT_EQ(e.SQLState(), QStringLiteral("08006"));
            }
        }
        // The connection is out of every transaction and takes the next
        // statement, on a new session when the last one was lost.
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 7")).toInt(), 7);
        EXPECT_FALSE(Conn->InTransaction());
        Conn->StartTransaction();
        EXPECT_EQ(Conn->TransactionLevel(), 1);
        Conn->Rollback();
    }
}

// The same on SQLite, whose driver reads every row with the statement, on
// demand too: the row's error comes with the first read, and the query ends
// closed in both modes.
TEST_F(DBSQLTableTest, OnSQLiteAnOpenWhoseReadFailsEndsClosedToo)
{
    IsPostgreSQL = false;
    TDBConnection sqlite;
    sqlite.SetDriverName(QStringLiteral("SQLite"));
    sqlite.Open();
    for (const TFetchMode mode : {fmAll, fmOnDemand}) {
        SCOPED_TRACE(mode == fmAll ? "the rows read at once" : "the rest of a read on demand");
        TTavrDBSQLTable q;
        q.SetConnection(&sqlite);
        q.FetchOptions().Mode = mode;
        q.FetchOptions().RowsetSize = 1;
        // The third row's value overflows.
        q.SetSQL(QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 6) "
                                "SELECT i, CASE WHEN i = 3 THEN abs(-9223372036854775807 - 1) ELSE i END AS q FROM g"));
        EXPECT_THROW(q.Open(), EDBEngineError);
        EXPECT_FALSE(q.Active());
        EXPECT_EQ(sqlite.ExecSQLScalar(QStringLiteral("SELECT 7")).toInt(), 7);
    }
}

// An open in its own transaction refused around its statement (by the
// program's BeforeOpen handler, or for a field of the program's the result
// lacks): the transaction it began ends with it, so the caller's next work
// is not left inside it, uncommitted. The caller's own transaction stays.
TEST_F(DBSQLTableTest, AnOpenRefusedAroundItsStatementEndsItsTransaction)
{
    const struct {
        const char* What;
        bool HandlerRaises;
        bool CallersTransaction;
    } cases[] = {
        {"the BeforeOpen handler raises", true, false},
        {"a field of the program's missing from the result", false, false},
        {"the BeforeOpen handler raises, in the caller's transaction", true, true},
        {"a field missing, in the caller's transaction", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.CallersTransaction)
            Conn->StartTransaction();
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.Tranzactional = true;
        q.SetSQL(QStringLiteral("SELECT 1 AS a"));
        if (c.HandlerRaises) {
            q.BeforeOpen = [](TDataSet* ds) { DatabaseError(QStringLiteral("not now"), ds); };
        } else {
            auto* missing = new TIntegerField(&q);
            missing->SetFieldName(QStringLiteral("b"));
            missing->SetDataSet(&q);
        }
        EXPECT_THROW(q.Open(), EDatabaseError);
        EXPECT_FALSE(q.Active());
        EXPECT_EQ(Conn->TransactionLevel(), c.CallersTransaction ? 1 : 0);
        if (c.CallersTransaction)
            Conn->Rollback();
    }
}

TEST_F(DBSQLTableTest, CustomizeHookRewritesTheText)
{
    TTavrDBSQLTable q;
    q.SetSQL(QStringLiteral("SELECT 1 AS X"));
    q.OnCustomizeSqlText = [](TTavrDBSQLTable* s) { s->SetSQL(QStringLiteral("SELECT count(*) AS X FROM nsubunit")); };
    q.Open();
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 4);
}

TEST_F(DBSQLTableTest, ProcedureNames)
{
    TTavrSQLConnection unconnected;
    unconnected.SetAdmin(QStringLiteral("firma1"));
    struct Case { bool postgres; bool force; const char* name; const char* expected; };
    const Case cases[] = {
        {true, false, "pkg_a.proc", "FIRMA1.PKG_A_PROC"},
        {false, false, "pkg_a.proc", "FIRMA1.PKG_A.PROC"},
        {true, false, "RAVUVIVIV.PKG_B.P", "RAVUVIVIV.PKG_B_P"},
        {true, true, "pkg_a.proc", "PKG_A_PROC"},
        {true, false, "firma1.pkg_a.proc", "FIRMA1.PKG_A_PROC"},
    };
    for (const Case& c : cases) {
        IsPostgreSQL = c.postgres;
        TTavrDBStoredProc p;
        p.ForceSkema = c.force;
        p.SetSqlConnection(&unconnected);
        p.SetProcName(QString::fromUtf8(c.name));
        EXPECT_EQ(p.ProcName(), QString::fromUtf8(c.expected)) << c.name;
    }
}

// While the worker runs the procedure the window keeps serving its events,
// and what reaches the connection from them is refused as busy. Another
// session holds a lock the procedure waits for: the window's timer lets it
// go, so the test decides when the procedure ends.
TEST_F(DBSQLTableTest, WorkerThreadOwnsTheConnectionWhileTheWindowServesEvents)
{
    TDBConnection other;
    SetTestDbParams(other, TestLogin::Erp);
    other.Open();
    other.ExecSQL(QStringLiteral("SELECT pg_advisory_lock(4242)"));
    TTavrDBStoredProc p;
    p.SetSqlConnection(Conn.get());
    p.SetProcName(QStringLiteral("pkg_zqtest.asteapta"));
    ASSERT_EQ(p.ProcName(), QStringLiteral("DEMO.PKG_ZQTEST_ASTEAPTA"));
    p.Params()[1].SetAsInteger(4242);
    p.RunOnThread = true;
    QStringList refused;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timer.stop();
        for (const auto& use : std::initializer_list<std::function<void()>>{
                 [&] { Conn->ExecSQLScalar(QStringLiteral("SELECT 1")); },
                 [&] { Conn->StartTransaction(); },
                 [&] { Conn->Close(); },
                 [&] {
                     TTavrDBSQLTable q;
                     q.SetConnection(Conn.get());
                     q.SetSQL(QStringLiteral("SELECT 1 AS x"));
                     q.Open();
                 }}) {
            try {
                use();
                refused << QStringLiteral("allowed");
            } catch (const EDBEngineError& e) {
                refused << e.SQLState();
            }
        }
        other.ExecSQL(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    });
    timer.start(0);
    p.ExecProc();
    EXPECT_EQ(refused, QStringList(4, QStringLiteral("55006")));
    EXPECT_EQ(p.Params()[0].AsInteger(), 8484);
    // The worker is done: the connection serves this thread again.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 3")).toInt(), 3);
    EXPECT_FALSE(Conn->InTransaction());

    // The worker's error keeps its type and SQLSTATE.
    TTavrDBStoredProc failing;
    failing.SetSqlConnection(Conn.get());
    failing.SetProcName(QStringLiteral("PKG_ZQTEST.EROARE"));
    failing.Params()[1].SetAsInteger(42);
    failing.RunOnThread = true;
    try {
        failing.ExecProc();
        FAIL() << "the procedure's error was lost";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.SQLState(), QStringLiteral("P0001"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("|Stoc insuficient pentru articolul 42|"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 4")).toInt(), 4);
}

// A command run through the base class still takes the current connection
// and the schema macro.
TEST_F(DBSQLTableTest, CommandsThroughTheBaseClassTakeTheConnectionAndTheMacro)
{
    TTavrDBSQLTable q; // no connection of its own: the current one
    q.SetSQL(QStringLiteral("UPDATE <owner>.ngest SET simbol = :s WHERE codgest = 5"));
    q.ParamByName(QStringLiteral("s")).SetAsString(QStringLiteral("ONL"));
    TDBQuery& base = q;
    base.ExecSQL();
    EXPECT_EQ(base.RowsAffected(), 1);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT simbol FROM demo.ngest WHERE codgest = 5")).toString(),
              QStringLiteral("ONL"));
}

TEST_F(DBSQLTableTest, OutValuesOfAProcedure)
{
    TTavrDBStoredProc p;
    p.SetSqlConnection(Conn.get());
    p.SetProcName(QStringLiteral("PKG_ZQTEST.GESTIUNE"));
    p.ParamByName(QStringLiteral("p_cod")).SetAsInteger(4);
    p.ExecProc();
    EXPECT_EQ(p.ParamByName(QStringLiteral("p_den")).AsString(), QStringLiteral("Depozit inchis"));
    EXPECT_EQ(p.ParamByName(QStringLiteral("p_activ")).AsInteger(), 0);
}

// The handler's texts for errors the server really sends.
TEST_F(DBSQLTableTest, HandlerTextsOfRealServerErrors)
{
    auto shown = [&](const QString& sql) -> QString {
        try {
            Conn->ExecuteDirect(sql, true);
        } catch (const std::exception& e) {
            TTavrGlobalException handler;
            return handler.MessageFor(e);
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(shown(QStringLiteral("DELETE FROM demo.zqtest_doc WHERE cod = 1")),
              QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !\r(FK_DOC_LINII)"));
    EXPECT_EQ(shown(QStringLiteral("SELECT demo.pkg_zqtest_eroare(7)")), QStringLiteral("Stoc insuficient pentru articolul 7"));
    const QString missing = shown(QStringLiteral("SELECT * FROM tabela_inexistenta"));
    EXPECT_TRUE(missing.contains(QStringLiteral("tabela_inexistenta"))) << missing.toStdString();

    // A failed connect raises the server's reason.
    TTavrSQLConnection wrong;
    SetTestDbParams(wrong);
    wrong.Params().SetValue(QStringLiteral("Password"), QStringLiteral("gresita"));
    wrong.SetAdmin(QStringLiteral("DEMO"));
    try {
        wrong.Open();
        FAIL() << "a wrong password connected";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("password"))) << e.what();
    }
    EXPECT_FALSE(wrong.Connected());
}

TEST_F(DBSQLTableTest, CommandsAndProceduresAreTimed)
{
    TProcTimeContor contor;
    ProcContor = &contor;
    Conn->ExecuteDirect(QStringLiteral("SELECT 1"));
    EXPECT_THROW(Conn->ExecuteDirect(QStringLiteral("SELECT * FROM nu_exista")), std::exception); // counted too
    TTavrDBStoredProc p;
    p.SetSqlConnection(Conn.get());
    p.SetProcName(QStringLiteral("PKG_ZQTEST.GESTIUNE"));
    p.ParamByName(QStringLiteral("p_cod")).SetAsInteger(1);
    p.ExecProc();
    ProcContor = nullptr;
    EXPECT_EQ(contor.Items.value(QStringLiteral("TTavrSQLConnection.Execute")).Apeluri, 2);
    EXPECT_EQ(contor.Items.value(QStringLiteral("TTavrDBStoredProc.Execproc")).Apeluri, 1);
}

// A table's filter on a calculated field sees what each row shows (read as
// null, it let no row through): set while open, set before the open, and
// after the rows are read again.
TEST_F(DBSQLTableTest, OnFilterRecordReadsCalculatedFields)
{
    for (const char* when : {"while open", "before the open", "read again"}) {
        SCOPED_TRACE(when);
        TTavrDBSQLTable q;
        q.SetConnection(Conn.get());
        q.SetSQL(QStringLiteral("SELECT codgest, den_gest FROM ngest ORDER BY codgest"));
        const auto add = [&q](TField* f, const char* name, int size = 0) {
            f->SetFieldName(QLatin1String(name));
            f->SetSize(size);
            f->SetDataSet(&q);
            return f;
        };
        add(new TIntegerField(&q), "codgest");
        add(new TStringField(&q), "den_gest", 60);
        add(new TIntegerField(&q), "lungime")->SetFieldKind(fkCalculated);
        q.OnCalcFields = [](TDataSet* d) {
            d->FieldByName(QStringLiteral("lungime"))->SetAsInteger(int(d->FieldByName(QStringLiteral("den_gest"))->AsString().size()));
        };
        q.SetOnFilterRecord([](TDataSet* d, bool& accept) {
            accept = d->FieldByName(QStringLiteral("lungime"))->AsInteger() == 14;
        });
        const std::string_view now(when);
        q.SetFiltered(now == "before the open");
        q.Open();
        q.SetFiltered(true);
        if (now == "read again")
            q.Refresh();
        QStringList shown;
        for (q.First(); !q.Eof(); q.Next())
            shown << q.FieldByName(QStringLiteral("den_gest"))->AsString();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Magazin Brasov"), QStringLiteral("Depozit inchis"),
                                      QStringLiteral("Magazin online")}));
    }
}
