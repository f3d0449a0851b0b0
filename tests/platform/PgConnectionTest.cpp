#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgConnect.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"
#include "support/PgProxy.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <type_traits>

#include <QByteArrayList>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs body and answers the database error it raised (fails when none).
template <typename F>
EDBEngineError ErrorOf(F body)
{
    try {
        body();
    } catch (const EDBEngineError& e) {
        return e;
    }
    ADD_FAILURE() << "no database error was raised";
    return EDBEngineError(QString());
}

} // namespace

// The kind of driver a connection names is worked out once for its
// parameters as they stand; every way they change is followed at the next
// question: the name set again, another parameter set, the parameters
// cleared, copied, moved or assigned whole from another connection, also
// from parameters that went through as many changes.
TEST(PgConnection, TheDriverKindFollowsEveryChangeOfTheParameters)
{
    const QString driverId = QStringLiteral("DriverID");
    TDBConnection conn, other;
    EXPECT_EQ(conn.DriverKind(), TDBDriverKind::None);
    struct TParamsStep {
        const char* What;
        std::function<void()> Change;
        TDBDriverKind Kind;
    };
    const TParamsStep steps[] = {
        {"named", [&] { conn.SetDriverName(QStringLiteral("PG")); }, TDBDriverKind::PostgreSQL},
        {"named again", [&] { conn.SetDriverName(QStringLiteral(" sqlite ")); }, TDBDriverKind::SQLite},
        {"through the parameters", [&] { conn.Params().SetValue(driverId, QStringLiteral("Ora")); },
         TDBDriverKind::Oracle},
        {"another parameter", [&] { conn.Params().SetValue(QStringLiteral("Port"), QStringLiteral("5432")); },
         TDBDriverKind::Oracle},
        {"a name no driver has", [&] { conn.SetDriverName(QStringLiteral("MSSQL")); }, TDBDriverKind::None},
        {"named in another case", [&] { conn.Params().SetValue(QStringLiteral("driverid"), QStringLiteral("pg")); },
         TDBDriverKind::PostgreSQL},
        {"removed", [&] { conn.SetDriverName(QString()); }, TDBDriverKind::None},
        {"named after removal", [&] { conn.SetDriverName(QStringLiteral("SQLite")); }, TDBDriverKind::SQLite},
        {"cleared", [&] { conn.Params().Clear(); }, TDBDriverKind::None},
        // The other connection's parameters went through as many changes.
        {"assigned from another",
         [&] {
             other.SetDriverName(QStringLiteral("Ora"));
             conn.AssignProperties(other);
         },
         TDBDriverKind::Oracle},
        {"copied",
         [&] {
             TDBConnectionParams params;
             params.SetValue(driverId, QStringLiteral("PG"));
             conn.Params() = params;
         },
         TDBDriverKind::PostgreSQL},
        {"moved",
         [&] {
             TDBConnectionParams params;
             params.SetValue(driverId, QStringLiteral("SQLite"));
             conn.Params() = std::move(params);
         },
         TDBDriverKind::SQLite},
        {"moved away", [&] { other.Params() = std::move(conn.Params()); }, TDBDriverKind::SQLite},
        {"empty parameters copied", [&] { conn.Params() = TDBConnectionParams(); }, TDBDriverKind::None},
    };
    for (const TParamsStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        EXPECT_EQ(conn.DriverKind(), step.Kind);
        EXPECT_EQ(conn.DriverKind(), step.Kind) << "asked again";
        // What the name it holds now says to a connection that never knew another.
        TDBConnection fresh;
        fresh.SetDriverName(conn.DriverName());
        EXPECT_EQ(conn.DriverKind(), fresh.DriverKind()) << qPrintable(conn.DriverName());
    }
    EXPECT_EQ(other.DriverKind(), TDBDriverKind::SQLite);
}

// Each failure says which server and why, and what kept the session from
// opening is known by the stage and the server's code, not by words the
// server or the client library may write in another language.
TEST(PgConnection, ConnectFailuresSayWhy)
{
    ZQ_REQUIRE_TEST_DB();
    struct Case {
        const char* Param;
        const char* Value;
        const char* Expected;
        TDBConnectFailure Failure;
    } cases[] = {
        {"Port", "1", "port 1 failed", TDBConnectFailure::Unreachable},
        {"Password", "wrong", "password authentication failed for user", TDBConnectFailure::Login},
        {"User_Name", "nimeni_zq", "password authentication failed for user \"nimeni_zq\"", TDBConnectFailure::Login},
        {"Database", "no_such_db", "database \"no_such_db\" does not exist", TDBConnectFailure::NoDatabase},
        // The test server offers no encryption.
        {"SSLMode", "require", "server does not support SSL", TDBConnectFailure::Tls},
        {"SSLMode", "verify-full", "server does not support SSL", TDBConnectFailure::Tls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        TDBConnection conn;
        SetTestDbParams(conn);
        conn.Params().SetValue(QString::fromLatin1(c.Param), QString::fromLatin1(c.Value));
        const EDBEngineError e = ErrorOf([&] { conn.Open(); });
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Nu ma pot conecta la serverul PostgreSQL %1: ").arg(ServerAddress(conn.Params()))))
            << qPrintable(e.Message());
        EXPECT_TRUE(e.Message().contains(QLatin1String(c.Expected))) << qPrintable(e.Message());
        EXPECT_FALSE(e.Message().contains(TestDb().Password + QLatin1Char(' '))) << "the password must not be shown";
        // The server's code and source place are not part of the text.
        EXPECT_FALSE(e.Message().contains(QLatin1String("28P01"))) << qPrintable(e.Message());
        EXPECT_FALSE(e.Message().contains(QLatin1String(".c:"))) << qPrintable(e.Message());
        EXPECT_EQ(e.ConnectFailure(), c.Failure) << qPrintable(e.Message());
        EXPECT_EQ(e.ConnectTarget().Server, ServerAddress(conn.Params()));
        EXPECT_EQ(e.ConnectTarget().Database, conn.Params().Value(QStringLiteral("Database")));
        EXPECT_EQ(e.ConnectTarget().User, conn.Params().Value(QStringLiteral("User_Name")));
        EXPECT_FALSE(conn.Connected());
    }
}

// A server that takes the connection and hangs up is said as such under
// every encryption mode, also those that ask it for TLS first: it never
// answered that request.
TEST(PgConnection, AServerThatHangsUpIsNotATlsFailure)
{
    ZQ_REQUIRE_TEST_DB();
    PgProxy dropping({PgProxy::Mode::Drop, QString()});
    ASSERT_NE(dropping.Port(), 0);
    for (const char* mode : {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}) {
        SCOPED_TRACE(mode);
        TDBConnection conn;
        SetProxyDbParams(conn, dropping.Port());
        conn.Params().SetValue(QStringLiteral("SSLMode"), QLatin1String(mode));
        const EDBEngineError e = ErrorOf([&] { conn.Open(); });
        EXPECT_EQ(e.ConnectFailure(), TDBConnectFailure::Dropped) << qPrintable(e.Message());
    }
}

namespace {

// A server that answers each connection by a script: it reads the client's
// first packet (the request for TLS or the startup), waits a while, writes
// its answer a piece at a time, then closes. On the loopback address, or on
// a Unix socket named as the client library names one (Dir/.s.PGSQL.Port).
class ScriptedServer {
public:
    ScriptedServer(QByteArrayList Pieces, int DelayMs, bool Unix) : FPieces(std::move(Pieces)), FDelayMs(DelayMs)
    {
        if (Unix) {
            FSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            FPort = 5999;
            const QByteArray path = FDir.path().toUtf8() + "/.s.PGSQL.5999";
            std::memcpy(a.sun_path, path.constData(), size_t(path.size()) + 1);
            bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            FSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
            socklen_t length = sizeof a;
            getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &length);
            FPort = ntohs(a.sin_port);
        }
        listen(FSocket, 8);
        FThread = std::thread([this] { Run(); });
    }
    ~ScriptedServer()
    {
        FStop = true;
        FThread.join();
        close(FSocket);
    }
    QString Host() const { return FDir.path(); }
    int Port() const { return FPort; }

private:
    void Run()
    {
        while (!FStop) {
            pollfd p{FSocket, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(FSocket, nullptr, nullptr);
            if (client < 0)
                continue;
            char buffer[512];
            pollfd c{client, POLLIN, 0};
            if (poll(&c, 1, 60000) > 0)
                (void)recv(client, buffer, sizeof buffer, 0);
            for (const QByteArray& piece : FPieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs));
                (void)send(client, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs));
            close(client);
        }
    }

    QTemporaryDir FDir;
    QByteArrayList FPieces;
    int FDelayMs;
    int FSocket = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

} // namespace

// What the server did at the connect, whatever the timing of its answer:
// an answer to the request for TLS that came late is still an answer (no
// TLS where it was demanded), a plain session met by a hang-up after an
// answer "N" is a drop, and a hang-up on a Unix socket is a drop too.
TEST(PgConnection, TheServersAnswerAtTheConnectIsToldWhateverItsTiming)
{
    ZQ_REQUIRE_TEST_DB();
    const struct {
        const char* What;
        QByteArrayList Pieces;
        int DelayMs;
        bool Unix;
        const char* Mode;
        TDBConnectFailure Failure;
    } cases[] = {
        {"a late no to TLS where it is demanded", {"N"}, 300, false, "require", TDBConnectFailure::Tls},
        {"a late yes to TLS, then a hang-up", {"S"}, 300, false, "require", TDBConnectFailure::Tls},
        {"a no to TLS, then a hang-up of the plain session", {"N"}, 0, false, "prefer", TDBConnectFailure::Dropped},
        {"a hang-up, slowly", {}, 300, false, "prefer", TDBConnectFailure::Dropped},
        {"a hang-up on a Unix socket", {}, 0, true, "prefer", TDBConnectFailure::Dropped},
        {"a hang-up on a Unix socket, slowly", {}, 300, true, "require", TDBConnectFailure::Dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const ScriptedServer server(c.Pieces, c.DelayMs, c.Unix);
        TDBConnection conn;
        SetTestDbParams(conn);
        conn.Params().SetValue(QStringLiteral("Server"), c.Unix ? server.Host() : QStringLiteral("127.0.0.1"));
        conn.Params().SetValue(QStringLiteral("Port"), QString::number(server.Port()));
        conn.Params().SetValue(QStringLiteral("SSLMode"), QLatin1String(c.Mode));
        conn.Params().SetValue(QStringLiteral("LoginTimeout"), QStringLiteral("600"));
        const EDBEngineError e = ErrorOf([&] { conn.Open(); });
        EXPECT_EQ(e.ConnectFailure(), c.Failure) << qPrintable(e.Message());
    }
}

// A refused password after a negotiated TLS is a refused login, not a TLS
// failure; the same server's TLS with the right password opens.
TEST(PgConnection, APasswordRefusedAfterTlsIsALoginFailure)
{
    ZQ_REQUIRE_TEST_DB();
    PgProxy tls({PgProxy::Mode::Tls, QString()});
    ASSERT_NE(tls.Port(), 0);
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right password" : "wrong password");
        TDBConnection conn;
        SetProxyDbParams(conn, tls.Port());
        conn.Params().SetValue(QStringLiteral("SSLMode"), QStringLiteral("require"));
        if (right) {
            conn.Open();
            EXPECT_TRUE(conn.Connected());
            continue;
        }
        conn.Params().SetValue(QStringLiteral("Password"), QStringLiteral("wrong"));
        const EDBEngineError e = ErrorOf([&] { conn.Open(); });
        EXPECT_EQ(e.ConnectFailure(), TDBConnectFailure::Login) << qPrintable(e.Message());
    }
    EXPECT_TRUE(tls.Triggered());
}

// A database the login may not connect to (its own copy, for the length of
// the test) is a missing right, not a refused login.
TEST(PgConnection, ALoginWithoutTheRightToConnectIsTold)
{
    ZQ_REQUIRE_TEST_DB();
    const QString database = TestDb().Database;
    TestDbAdmin(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(database));
    const AtScopeEnd restore(
        [&] { TestDbAdmin(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC").arg(database)); });
    TDBConnection conn;
    SetTestDbParams(conn, TestLogin::Erp);
    const EDBEngineError e = ErrorOf([&] { conn.Open(); });
    EXPECT_EQ(e.ConnectFailure(), TDBConnectFailure::NoRights) << qPrintable(e.Message());
    EXPECT_EQ(e.SQLState(), QStringLiteral("42501"));
    EXPECT_TRUE(e.Message().contains(QLatin1String("permission denied for database"))) << qPrintable(e.Message());
}

// Only the modes the client library knows reach it.
TEST(PgConnection, AnUnknownEncryptionModeIsRefusedBeforeConnecting)
{
    TDBConnectionParams params;
    params.SetValue(QStringLiteral("SSLMode"), QStringLiteral("maybe"));
    const EDBEngineError e = ErrorOf([&] { TPgDriver::ConnectOptions(params); });
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Modul de criptare SSLMode \"maybe\" nu exista: se asteapta "
                                                      "unul din disable, allow, prefer, require, verify-ca, "
                                                      "verify-full.")))
        << qPrintable(e.Message());
    params.SetValue(QStringLiteral("SSLMode"), QStringLiteral(" verify-full "));
    params.SetValue(QStringLiteral("SSLRootCert"), QStringLiteral("/etc/zq/root.crt"));
    const auto options = TPgDriver::ConnectOptions(params);
    EXPECT_TRUE(options.contains(QPair<QByteArray, QByteArray>("sslmode", "verify-full")));
    EXPECT_TRUE(options.contains(QPair<QByteArray, QByteArray>("sslrootcert", "/etc/zq/root.crt")));
}

TEST(PgConnection, OracleAndUnknownDriversFailAtConnect)
{
    struct Case {
        const char* Driver;
        const char* Expected;
    } cases[] = {
        {"Ora", "Oracle connections are not available in this build"},
        {"ora", "Oracle connections are not available in this build"},
        {"MSSQL", "Unknown database driver \"MSSQL\""},
        {"", "No database driver is set"},
    };
    for (const Case& c : cases) {
        TDBConnection conn;
        conn.SetDriverName(QString::fromLatin1(c.Driver));
        conn.Params().SetValue(QStringLiteral("Server"), QStringLiteral("erp"));
        bool hookRan = false;
        conn.AfterConnect = [&](TDBConnection*) { hookRan = true; };
        const EDBEngineError e = ErrorOf([&] { conn.Open(); });
        EXPECT_TRUE(e.Message().contains(QLatin1String(c.Expected))) << qPrintable(e.Message());
        EXPECT_FALSE(conn.Connected());
        EXPECT_FALSE(hookRan);
        EXPECT_THROW(conn.ExecSQL(QStringLiteral("SELECT 1")), EDBEngineError);
    }
}

TEST(PgConnection, AfterConnectRunsOnTheOpenSessionEachTime)
{
    ZQ_REQUIRE_TEST_DB();
    TDBConnection conn;
    SetTestDbParams(conn);
    conn.Params().SetValue(QStringLiteral("ApplicationName"), QStringLiteral("ZQTest.exe"));
    int runs = 0;
    conn.AfterConnect = [&](TDBConnection* c) {
        ++runs;
        c->ExecSQL(QStringLiteral("SET datestyle TO GERMAN"));
    };
    conn.Open();
    conn.Open(); // already open: nothing happens
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SHOW datestyle")).toString(), QStringLiteral("German, DMY"));
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT current_setting('application_name')")).toString(),
              QStringLiteral("ZQTest.exe"));
    conn.Close();
    EXPECT_FALSE(conn.Connected());
    conn.Open();
    EXPECT_EQ(runs, 2);

    // A second session like the first.
    TDBConnection copy;
    copy.AssignProperties(conn);
    EXPECT_EQ(copy.Params(), conn.Params());
    copy.Open();
    EXPECT_EQ(copy.ExecSQLScalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

class PgTx : public PgTest {};

TEST_F(PgTx, NestedRollbackUndoesOnlyTheInnerWork)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (v int)"));
    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    Conn->StartTransaction();
    EXPECT_EQ(Conn->TransactionLevel(), 2);
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (2)"));
    // A failing command inside the savepoint is undone with it.
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES ('x')")), EDBEngineError);
    Conn->Rollback();
    EXPECT_TRUE(Conn->InTransaction());
    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (3)"));
    Conn->Commit();
    Conn->Commit();
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT string_agg(v::text, ',' ORDER BY v) FROM t")).toString(),
              QStringLiteral("1,3"));
    // Outside a transaction Commit and Rollback change nothing.
    Conn->Commit();
    Conn->Rollback();
    EXPECT_EQ(Count(QStringLiteral("t")), 2);
}

TEST_F(PgTx, CommittingAFailedTransactionIsAnError)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (v int)"));
    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT 1/0")), EDBEngineError);
    const EDBEngineError e = ErrorOf([&] { Conn->Commit(); });
    EXPECT_EQ(e.SQLState(), QStringLiteral("25P02"));
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(Count(QStringLiteral("t")), 0);
}

TEST_F(PgTx, AutoStartWithoutAutoCommitKeepsWorkUntilCommit)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (v int)"));
    Conn->TxOptions().AutoCommit = false;
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(Conn->InTransaction());
    Conn->Rollback();
    Conn->TxOptions().AutoStart = false;
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (2)"));
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(Count(QStringLiteral("t")), 1);
}

class PgCommand : public PgTest {};

TEST_F(PgCommand, ParametersBesideCastsAndInsideStrings)
{
    const QVariant v = Conn->ExecSQLScalar(
        QStringLiteral("SELECT (:a::int + 1)::text || ':b' || $$:c$$ || \":d\" || :e -- :f\n FROM (SELECT 'x' AS \":d\") s"),
        {41, QStringLiteral("!")});
    EXPECT_EQ(v.toString(), QStringLiteral("42:b:cx!"));

    // Values are sent apart from the text: quotes and SQL in them are data.
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (s text)"));
    const QString evil = QStringLiteral("x'); DROP TABLE t; -- :a $$");
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (:s)"), {evil});
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT s FROM t WHERE s = :s"), {evil}).toString(), evil);

    const EDBEngineError e = ErrorOf([&] { Conn->ExecSQL(QStringLiteral("SELECT :a, :b"), {1}); });
    EXPECT_TRUE(e.Message().contains(QLatin1String("2 parameters (a, b) but 1 values"))) << qPrintable(e.Message());
}

TEST_F(PgCommand, ServerErrorsKeepTheTextTheHandlerReads)
{
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE part (codpart int PRIMARY KEY);"
        "CREATE TABLE doc (coddoc int, codpart int CONSTRAINT fk_doc_part REFERENCES part);"
        "INSERT INTO part VALUES (1); INSERT INTO doc VALUES (10, 1);"
        "CREATE FUNCTION blocheaza() RETURNS void LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION '| Documentul este blocat de alt utilizator |'; END $$;"));

    const EDBEngineError fk = ErrorOf([&] { Conn->ExecSQL(QStringLiteral("DELETE FROM part WHERE codpart = :c"), {1}); });
    EXPECT_EQ(fk.SQLState(), QStringLiteral("23503"));
    EXPECT_TRUE(fk.Message().startsWith(QLatin1String("ERROR:  update or delete on table \"part\" violates foreign key "
                                                      "constraint \"fk_doc_part\" on table \"doc\"")))
        << qPrintable(fk.Message());
    EXPECT_TRUE(fk.Message().contains(QLatin1String("DETAIL:"))) << qPrintable(fk.Message());
    EXPECT_EQ(fk.ServerMessage(),
              QStringLiteral("update or delete on table \"part\" violates foreign key constraint \"fk_doc_part\" on table \"doc\""));

    // An application error between bars: the text after "ERROR:" starts with the bar.
    const EDBEngineError app = ErrorOf([&] { Conn->ExecSQLScalar(QStringLiteral("SELECT blocheaza()")); });
    const QString afterError = app.Message().mid(app.Message().indexOf(QLatin1String("ERROR:")) + 6).trimmed();
    EXPECT_TRUE(afterError.startsWith(QLatin1String("| Documentul este blocat de alt utilizator |"))) << qPrintable(app.Message());
    EXPECT_EQ(app.SQLState(), QStringLiteral("P0001"));

    const EDBEngineError syntax = ErrorOf([&] { Conn->ExecSQL(QStringLiteral("SELEC 1")); });
    EXPECT_TRUE(syntax.Message().startsWith(QLatin1String("ERROR:  syntax error at or near \"SELEC\""))) << qPrintable(syntax.Message());
}

TEST_F(PgCommand, BatchRunsAsOneUnitAndNamesTheFailingRow)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (k int PRIMARY KEY, s text)"));
    TDBDriver* driver = Conn->Driver();
    QList<TDBBindValues> rows;
    for (int i = 1; i <= 2500; ++i)
        rows.append(TDBConnection::BindValues({i, QStringLiteral("row %1").arg(i)}));
    EXPECT_EQ(driver->ExecuteBatch(QStringLiteral("INSERT INTO t VALUES ($1, $2)"), rows), 2500);
    EXPECT_EQ(Count(QStringLiteral("t")), 2500);

    QList<TDBBindValues> bad;
    for (int k : {3001, 3002, 5, 3004})
        bad.append(TDBConnection::BindValues({k, QStringLiteral("again")}));
    const EDBEngineError e = ErrorOf([&] { driver->ExecuteBatch(QStringLiteral("INSERT INTO t VALUES ($1, $2)"), bad); });
    EXPECT_EQ(e.SQLState(), QStringLiteral("23505"));
    EXPECT_TRUE(e.Message().contains(QLatin1String("statement 3 of 4"))) << qPrintable(e.Message());
    EXPECT_EQ(Count(QStringLiteral("t")), 2500) << "no row of a failed batch stays";
    // The session is usable afterwards.
    EXPECT_EQ(driver->ExecuteBatch(QStringLiteral("UPDATE t SET s = $2 WHERE k = $1"),
                                   {TDBConnection::BindValues({1, QStringLiteral("one")}),
                                    TDBConnection::BindValues({2, QStringLiteral("two")})}),
              2);
}

TEST_F(PgCommand, AnIncrementalCursorGivesWayToOtherCommands)
{
    TDBDriver* driver = Conn->Driver();
    auto cursor = driver->Open(QStringLiteral("SELECT g, 'r' || g FROM generate_series(1, 1000) g"), {}, true);
    int seen = 0;
    qint64 sum = 0;
    auto take = [&](QVariant* row) {
        ++seen;
        sum += row[0].toInt();
    };
    EXPECT_TRUE(cursor->Fetch(10, take));
    EXPECT_EQ(seen, 10);
    // Another command on the same session while rows are still on the wire.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 7")).toInt(), 7);
    while (cursor->Fetch(100, take)) {
    }
    EXPECT_EQ(seen, 1000);
    EXPECT_EQ(sum, 500500);

    // Dropping a cursor half read leaves the session clean.
    auto half = driver->Open(QStringLiteral("SELECT g FROM generate_series(1, 100000) g"), {}, true);
    half->Fetch(5, [](QVariant*) {});
    half.reset();
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 8")).toInt(), 8);

    // An error found while fetching reaches the caller.
    auto failing = driver->Open(QStringLiteral("SELECT 10 / (5 - g) FROM generate_series(1, 10) g"), {}, true);
    EXPECT_THROW(while (failing->Fetch(1, [](QVariant*) {})) {}, EDBEngineError);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 9")).toInt(), 9);
}

// Numerics read straight from their binary digits agree with their text.
TEST_F(PgCommand, NumericValuesMatchTheirText)
{
    const char* values[] = {"0", "-0.5", "0.0001", "0.000001", "1", "-1", "9999", "10000", "12.34", "-12.30",
                            "99999999999999.99", "123456789012345678", "-999999999999999999",
                            "12345678901234.5678", "1234567890123456789012", "0.1234567890123456789", "NaN"};
    for (const char* v : values) {
        for (const char* type : {"numeric", "numeric(40,20)"}) {
            if (QByteArray(v) == "1234567890123456789012" && QByteArray(type) != "numeric")
                continue;
            const QVariant got = Conn->ExecSQLScalar(QStringLiteral("SELECT '%1'::%2").arg(QLatin1String(v), QLatin1String(type)));
            const QString text = Conn->ExecSQLScalar(QStringLiteral("SELECT ('%1'::%2)::text").arg(QLatin1String(v), QLatin1String(type))).toString();
            if (text == QLatin1String("NaN")) {
                EXPECT_TRUE(std::isnan(got.toDouble()));
            } else if (got.typeId() == QMetaType::LongLong) {
                EXPECT_EQ(QString::number(got.toLongLong()), text) << v << " " << type;
            } else {
                EXPECT_EQ(got.typeId(), QMetaType::Double) << v;
                EXPECT_EQ(got.toDouble(), text.toDouble()) << v << " " << type << " " << qPrintable(text);
            }
        }
    }
}

// A SELECT that calls a function with effects keeps them, whether or not
// every row was read.
TEST_F(PgCommand, EffectsOfASelectStayWhenNotEveryRowIsRead)
{
    Conn->ExecSQL(QStringLiteral("CREATE TABLE calls (n integer)"));
    Conn->ExecSQL(QStringLiteral("CREATE FUNCTION note(v integer) RETURNS integer LANGUAGE sql AS "
                                 "$$ INSERT INTO calls VALUES (v) RETURNING v $$"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT note(x) FROM generate_series(1, 3) x")).toInt(), 1);
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT set_config('zq.effect', 'da', false)")).toString(), QStringLiteral("da"));
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT current_setting('zq.effect')")).toString(), QStringLiteral("da"));
    EXPECT_GE(Count(QStringLiteral("calls")), 1);
    EXPECT_FALSE(Conn->InTransaction());
}

// A driver and a cursor own a session or its rows: copying one would share them.
static_assert(!std::is_copy_constructible_v<TDBDriver> && !std::is_copy_assignable_v<TDBDriver>);
static_assert(!std::is_copy_constructible_v<TPgDriver> && !std::is_copy_constructible_v<TSqliteDriver>);
static_assert(!std::is_copy_constructible_v<TDBCursor> && !std::is_copy_assignable_v<TDBCursor>);

namespace {

qint64 BackendPid(TDBConnection& conn) { return conn.ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); }

void EndSession(qint64 pid) { TestDbAdmin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)); }

} // namespace

// The server ends the session: the command that finds it fails, the
// connection says it is closed, and the next use opens a new session with
// the same set-up, unless a transaction's work was lost with the old one.
TEST(PgConnection, ASessionTheServerEndedIsSeenAndReplaced)
{
    ZQ_REQUIRE_TEST_DB();
    TDBConnection conn;
    SetTestDbParams(conn);
    int setUps = 0;
    conn.AfterConnect = [&](TDBConnection* c) {
        ++setUps;
        c->ExecSQL(QStringLiteral("SET datestyle TO GERMAN"));
    };
    conn.Open();
    const qint64 first = BackendPid(conn);
    EndSession(first);
    const EDBEngineError lost = ErrorOf([&] { conn.ExecSQL(QStringLiteral("SELECT 1")); });
    EXPECT_TRUE(lost.SQLState() == QLatin1String("57P01") || lost.SQLState() == QLatin1String("08006"))
        << qPrintable(lost.SQLState()) << " " << qPrintable(lost.Message());
    EXPECT_FALSE(conn.Connected());

    EXPECT_NE(BackendPid(conn), first);
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(setUps, 2);
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SHOW datestyle")).toString(), QStringLiteral("German, DMY"));

    // Inside a transaction the loss is reported, and committing says the work is gone.
    conn.ExecSQL(QStringLiteral("CREATE TEMP TABLE t (v int)"));
    conn.StartTransaction();
    conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    EndSession(BackendPid(conn));
    EXPECT_THROW(conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (2)")), EDBEngineError);
    EXPECT_FALSE(conn.InTransaction());
    const EDBEngineError uncommitted = ErrorOf([&] { conn.Commit(); });
    EXPECT_EQ(uncommitted.SQLState(), QStringLiteral("08006"));
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT 2")).toInt(), 2);

    // A query opens the connection again by itself, also after a read cut short.
    TDBQuery q;
    q.SetConnection(&conn);
    q.SetSQL(QStringLiteral("SELECT g FROM generate_series(1, 20000) g"));
    EndSession(BackendPid(conn));
    EXPECT_THROW(q.Open(), EDBEngineError);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 20000);

    // Closed on request, a lost session stays closed.
    EndSession(BackendPid(conn));
    EXPECT_THROW(conn.ExecSQL(QStringLiteral("SELECT 1")), EDBEngineError);
    int closes = 0;
    conn.AfterDisconnect = [&](TDBConnection*) { ++closes; };
    conn.Close();
    EXPECT_EQ(closes, 1);
    EXPECT_THROW(conn.ExecSQL(QStringLiteral("SELECT 1")), EDBEngineError);
    EXPECT_FALSE(conn.Connected());
}

// The session ends inside a savepoint of the caller's transaction: rolling
// back the savepoint undoes it alone, so the caller still learns its own
// work is gone when it commits, and is out of every transaction after its
// own rollback. Two savepoints deep the same holds level by level.
TEST(PgConnection, ASavepointRolledBackAfterTheSessionEndedLeavesTheCallersLossToBeTold)
{
    ZQ_REQUIRE_TEST_DB();
    const struct {
        const char* What;
        int Savepoints;
        bool CallerCommits; // else the caller rolls back
    } cases[] = {
        {"one savepoint, the caller commits", 1, true},
        {"one savepoint, the caller rolls back", 1, false},
        {"two savepoints, the caller commits", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDBConnection conn;
        SetTestDbParams(conn);
        conn.Open();
        conn.ExecSQL(QStringLiteral("CREATE TEMP TABLE t (v int)"));
        conn.StartTransaction();
        conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
        for (int i = 0; i < c.Savepoints; ++i)
            conn.StartTransaction();
        EndSession(BackendPid(conn));
        EXPECT_THROW(conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (2)")), EDBEngineError);
        for (int i = 0; i < c.Savepoints; ++i)
            conn.Rollback();
        if (c.CallerCommits) {
            const EDBEngineError uncommitted = ErrorOf([&] { conn.Commit(); });
            EXPECT_EQ(uncommitted.SQLState(), QStringLiteral("08006"));
        } else {
            conn.Rollback();
        }
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT 2")).toInt(), 2);
        EXPECT_FALSE(conn.InTransaction());
    }
}

// A server that takes the connection and never answers fails the connect
// within the time-out the parameters give, ten seconds without one.
TEST(PgConnection, ASilentServerFailsWithinTheConnectTimeOut)
{
    struct Case {
        const char* Given;
        const char* Sent;
    } cases[] = {{"", "10"}, {" 3 ", "3"}, {"120", "120"}, {"1", "2"}, {"0", "10"}, {"-5", "10"}, {"zece", "10"}};
    static_assert(DefaultLoginTimeout == 10);
    for (const Case& c : cases) {
        TDBConnectionParams params;
        params.SetValue(QStringLiteral("LoginTimeout"), QString::fromLatin1(c.Given));
        QByteArray sent;
        for (const auto& option : TPgDriver::ConnectOptions(params))
            if (option.first == "connect_timeout")
                sent = option.second;
        EXPECT_EQ(sent, QByteArray(c.Sent)) << c.Given;
    }

    const SilentServer server;

    TDBConnection conn;
    conn.SetDriverName(QStringLiteral("PG"));
    conn.Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conn.Params().SetValue(QStringLiteral("Port"), QString::number(server.Port()));
    conn.Params().SetValue(QStringLiteral("User_Name"), QStringLiteral("nimeni"));
    conn.Params().SetValue(QStringLiteral("LoginTimeout"), QStringLiteral("2"));
    const EDBEngineError e = ErrorOf([&] { conn.Open(); });
    EXPECT_EQ(e.Message(),
              QStringLiteral("Nu ma pot conecta la serverul PostgreSQL 127.0.0.1:%1: niciun raspuns in 2 secunde")
                  .arg(server.Port()));
    EXPECT_EQ(e.ConnectFailure(), TDBConnectFailure::NoAnswer);
    EXPECT_EQ(e.ConnectTarget().WaitSeconds, 2);
    EXPECT_FALSE(conn.Connected());
}

// A command text meant as one statement cannot carry a second one; a text
// of several statements runs where the caller allows it.
TEST(PgConnection, OneStatementOrAScriptOnEveryDriver)
{
    ZQ_REQUIRE_TEST_DB();
    for (const char* driver : {"PG", "SQLite"}) {
        SCOPED_TRACE(driver);
        TDBConnection conn;
        if (QByteArray(driver) == "PG")
            SetTestDbParams(conn);
        else
            conn.SetDriverName(QStringLiteral("SQLite"));
        conn.Open();
        conn.ExecSQL(QStringLiteral("CREATE TEMP TABLE t (v int); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"));
        EXPECT_THROW(conn.ExecStatement(QStringLiteral("SELECT 1; DELETE FROM t")), EDBEngineError);
        EXPECT_THROW(conn.ExecStatement(QStringLiteral("DELETE FROM t WHERE v = 1; DELETE FROM t")), EDBEngineError);
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
        EXPECT_EQ(conn.ExecStatement(QStringLiteral("DELETE FROM t WHERE v = :v;"), {1}), 1);
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    }
}

// A statement described is never run: its columns come back, what it would
// write stays unwritten and what would fail at run time does not fail. A
// text of two statements or one the server cannot read is refused, and
// inside a transaction the refusal spoils nothing once its savepoint is
// undone.
TEST(PgConnection, DescribeGivesColumnsWithoutRunningTheStatement)
{
    ZQ_REQUIRE_TEST_DB();
    for (const char* driver : {"PG", "SQLite"}) {
        SCOPED_TRACE(driver);
        const bool pg = QByteArray(driver) == "PG";
        TDBConnection conn;
        if (pg)
            SetTestDbParams(conn);
        else
            conn.SetDriverName(QStringLiteral("SQLite"));
        conn.Open();
        conn.ExecSQL(QStringLiteral("CREATE TEMP TABLE t (cod int, den varchar(20)); INSERT INTO t VALUES (1, 'a')"));
        auto names = [&](const QString& sql) {
            QStringList n;
            for (const TDBColumn& c : conn.DescribeStatement(sql))
                n.append(c.Name);
            return n;
        };
        EXPECT_EQ(names(QStringLiteral("SELECT cod, den AS nume FROM t WHERE cod = :c")),
                  QStringList({QStringLiteral("cod"), QStringLiteral("nume")}));
        EXPECT_EQ(names(QStringLiteral("INSERT INTO t VALUES (2, 'b') RETURNING cod")),
                  QStringList({QStringLiteral("cod")}));
        EXPECT_EQ(names(QStringLiteral("DELETE FROM t")), QStringList());
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
        if (pg) {
            EXPECT_EQ(names(QStringLiteral("SELECT 1/0 AS x")), QStringList({QStringLiteral("x")}));
        }
        EXPECT_THROW(conn.DescribeStatement(QStringLiteral("SELECT 1; DELETE FROM t")), EDBEngineError);
        EXPECT_THROW(conn.DescribeStatement(QStringLiteral("SELECT nimic FROM t")), EDBEngineError);
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);

        conn.StartTransaction();
        conn.ExecSQL(QStringLiteral("INSERT INTO t VALUES (3, 'c')"));
        conn.StartTransaction();
        EXPECT_THROW(conn.DescribeStatement(QStringLiteral("SELECT nimic FROM t")), EDBEngineError);
        conn.Rollback();
        conn.Commit();
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
    }
}

// Text the data layer writes into SQL (a grid filter's literal) doubles its
// quotes only, so a backslash must stay itself: on a server whose default
// for the login lets a backslash escape (standard_conforming_strings off,
// here for this program's database alone) and after a session's own SET,
// every statement still reads it so.
TEST(PgConnection, ABackslashInALiteralIsItselfWhateverTheServersDefault)
{
    ZQ_REQUIRE_TEST_DB();
    const TestDbAddress erp = TestDb(TestLogin::Erp);
    TestDbAdmin(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET standard_conforming_strings = off")
                    .arg(erp.User, erp.Database));
    const AtScopeEnd restore([&] {
        TestDbAdmin(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET standard_conforming_strings")
                        .arg(erp.User, erp.Database));
    });
    // The server's default for the login is off indeed.
    const QByteArray info = TestDbConnInfo(erp).toUtf8();
    const char* const keywords[] = {"dbname", nullptr};
    const char* const values[] = {info.constData(), nullptr};
    PGconn* raw = PQconnectdbParams(keywords, values, 1);
    ASSERT_EQ(PQstatus(raw), CONNECTION_OK) << PQerrorMessage(raw);
    EXPECT_STREQ(PQparameterStatus(raw, "standard_conforming_strings"), "off");
    PQfinish(raw);

    TDBConnection conn;
    SetTestDbParams(conn, TestLogin::Erp);
    conn.Open();
    // A filter cell "\') OR (1<2) --" as the grid writes it.
    const QString cell =
        QStringLiteral("SELECT count(*) FROM (VALUES ('a'), ('b')) v(x) WHERE x = '\\'') OR (1<2) --'");
    const struct {
        const char* Label;
        const char* Before;
        bool InTransaction;
    } cases[] = {{"the login's default", nullptr, false},
                 {"the session's own SET", "SET standard_conforming_strings = off", false},
                 {"a SET LOCAL inside a transaction", "SET LOCAL standard_conforming_strings = off", true},
                 {"after that transaction", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        if (c.InTransaction)
            conn.StartTransaction();
        if (c.Before)
            conn.ExecSQL(QString::fromLatin1(c.Before));
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT '\\'")).toString(), QStringLiteral("\\"));
        EXPECT_EQ(conn.ExecSQLScalar(cell).toInt(), 0);
        conn.Rollback();
    }
}

// The reason of a failed connect in any language: the server's code comes
// out of the text, its source place is dropped, the rest stays as written.
TEST(PgConnection, AConnectsReasonGivesTheServersCodeInAnyLanguage)
{
    const struct {
        const char* Message;
        const char* Text;
        const char* SQLState;
    } cases[] = {
        {"connection to server at \"h\", port 1 failed: FATAL:  28P01: password authentication failed for user \"u\"\n"
         "LOCATION:  auth_failed, auth.c:326\n",
         "connection to server at \"h\", port 1 failed: FATAL:  password authentication failed for user \"u\"",
         "28P01"},
        {"connection to server at \"h\", port 1 failed: FATAL:  3D000: la base de donn\xc3\xa9"
         "es \xc2\xab x \xc2\xbb n'existe pas\n"
         "EMPLACEMENT :  InitPostgres, postinit.c:941",
         "connection to server at \"h\", port 1 failed: FATAL:  la base de donn\xc3\xa9"
         "es \xc2\xab x \xc2\xbb n'existe pas",
         "3D000"},
        {"connection to server at \"h\", port 1 failed: Connection refused\n\tIs the server running on that host?\n",
         "connection to server at \"h\", port 1 failed: Connection refused\n\tIs the server running on that host?", ""},
        {"server does not support SSL, but SSL was required\n", "server does not support SSL, but SSL was required",
         ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const TPgReason reason = PgConnectReason(c.Message);
        EXPECT_EQ(reason.Text, QString::fromUtf8(c.Text)) << c.Message;
        EXPECT_EQ(reason.SQLState, QLatin1String(c.SQLState)) << c.Message;
    }
    EXPECT_TRUE(PgConnectReason(nullptr).Text.isEmpty());
}
