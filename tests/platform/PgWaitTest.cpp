// A PostgreSQL server that takes the login and then goes silent, drips its
// answers, answers with far more than it was asked, or breaks the link, met
// by every kind of call of the driver (a script, one statement, a read, rows
// one by one, the rest of a large read, a description, a batch, a copy, a
// transaction's start): the call ends within the bound of its exchange, or
// at once when its work is given up, says why, and closes the session; the
// next use opens a new one. A text holding a NUL never reaches the server.
#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/PgDriver.h"
#include "platform/dataset/Field.h"
#include "support/PgProxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <sys/socket.h>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// A query read whole on c, as the program reads one: the rows it holds.
int ReadWhole(TDBConnection& c, const QString& sql)
{
    TDBQuery q;
    q.SetConnection(&c);
    q.SetSQL(sql);
    q.Open();
    return q.RecordCount();
}

// Gives up the connection's work from another thread once the proxy saw the
// statement, as Renunt does for work on a worker.
class CancelWhenTriggered {
public:
    CancelWhenTriggered(TDBConnection& Conn, const PgProxy& Proxy)
        : FThread([this, &Conn, &Proxy] {
              while (!FDone && !Proxy.Triggered())
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              if (!FDone)
                  Conn.CancelWork();
          })
    {
    }
    ~CancelWhenTriggered()
    {
        FDone = true;
        FThread.join();
    }

private:
    std::atomic<bool> FDone{false};
    std::thread FThread;
};

class PgWait : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (IsSkipped())
            return;
        Table = Schema + QStringLiteral(".zq_misbehave_rows");
        Conn->ExecSQL(QStringLiteral("CREATE TABLE %1 (k integer PRIMARY KEY, den text); "
                                     "INSERT INTO %1 SELECT g, 'rand ' || g FROM generate_series(1, 12000) g")
                          .arg(Table));
    }

    std::unique_ptr<TDBConnection> Through(const PgProxy& Proxy, int TimeoutSeconds = 0, int MaxAnswerMB = 0)
    {
        auto conn = std::make_unique<TDBConnection>();
        SetProxyDbParams(*conn, Proxy.Port());
        if (TimeoutSeconds > 0)
            conn->Params().SetValue(QStringLiteral("CommandTimeout"), QString::number(TimeoutSeconds));
        if (MaxAnswerMB > 0)
            conn->Params().SetValue(QStringLiteral("MaxAnswerMB"), QString::number(MaxAnswerMB));
        conn->Open();
        return conn;
    }

    // What the proxy waits for in a copy: words only a copy's own statement
    // holds. The schema of a test is named after it: a test whose name says
    // "copy" met a bare "COPY" at its first read of the table, and its copy
    // was never tried.
    const QString CopyTrigger = QStringLiteral("FROM STDIN");

    // Every kind of call, each naming the table the proxy waits for (the
    // rest of a large read: its second batch).
    struct TCall {
        const char* What;
        QString Trigger;
        int Occurrence;
        std::function<void(TDBConnection&)> Run;
    };
    std::vector<TCall> Calls()
    {
        const QString t = Table;
        const QString marker = QStringLiteral("zq_misbehave");
        auto query = [](TDBConnection& c, const QString& sql) {
            auto q = std::make_unique<TDBQuery>();
            q->SetConnection(&c);
            q->SetSQL(sql);
            return q;
        };
        return {
            {"a script", marker, 1,
             [t](TDBConnection& c) { c.ExecSQL(QStringLiteral("SELECT 1 FROM %1 LIMIT 1; SELECT 2").arg(t)); }},
            {"one statement", marker, 1,
             [t](TDBConnection& c) { c.ExecStatement(QStringLiteral("UPDATE %1 SET den = den WHERE k = 1").arg(t)); }},
            {"a read", marker, 1,
             [t](TDBConnection& c) { c.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)); }},
            {"rows one by one", marker, 1,
             [t, query](TDBConnection& c) {
                 auto q = query(c, QStringLiteral("SELECT * FROM %1").arg(t));
                 q->FetchOptions().Mode = fmOnDemand;
                 q->Open();
                 q->FetchAll();
             }},
            {"the rest of a large read", QStringLiteral("FETCH 5000"), 2,
             [t, query](TDBConnection& c) { query(c, QStringLiteral("SELECT * FROM %1").arg(t))->Open(); }},
            {"a description", marker, 1,
             [t](TDBConnection& c) { c.DescribeStatement(QStringLiteral("SELECT * FROM %1").arg(t)); }},
            {"a batch", marker, 1,
             [t, query](TDBConnection& c) {
                 auto q = query(c, QStringLiteral("INSERT INTO %1 VALUES (:K, :D)").arg(t));
                 q->Params().SetArraySize(10);
                 for (int i = 0; i < 10; ++i) {
                     q->ParamByName(QStringLiteral("K")).SetValues(i, 100000 + i);
                     q->ParamByName(QStringLiteral("D")).SetValues(i, QStringLiteral("nou"));
                 }
                 q->Execute();
             }},
            {"a copy", CopyTrigger, 1,
             [t, query](TDBConnection& c) {
                 auto q = query(c, QStringLiteral("SELECT * FROM %1 WHERE k < 0").arg(t));
                 q->SetCachedUpdates(true);
                 q->UpdateOptions().UpdateTableName = t;
                 q->UpdateOptions().KeyFields = QStringLiteral("K");
                 q->Open();
                 for (int i = 0; i < 250; ++i)
                     q->AppendRecord({200000 + i, QStringLiteral("copiat")});
                 if (q->ApplyUpdates() != 0)
                     throw EDBEngineError(QStringLiteral("the changes were not applied"));
             }},
            {"a transaction's start", QStringLiteral("BEGIN"), 1, [](TDBConnection& c) { c.StartTransaction(); }},
        };
    }

    // Every kind of call whose sending takes a while (32 MB each, far more
    // than the network holds on its way): the server acts once the head of
    // the statement (or of the copy's rows) came, while the rest is still
    // going out.
    std::vector<TCall> LargeSends()
    {
        const QString t = Table;
        const QString large(32 * 1024 * 1024, QLatin1Char('v'));
        const QString part(256 * 1024, QLatin1Char('v'));
        const QString flood = QStringLiteral("zq_flood");
        return {
            {"a large script", flood, 1,
             [t, large](TDBConnection& c) {
                 c.ExecSQL(QStringLiteral("/* zq_flood */ SELECT count(*) FROM %1 WHERE den <> '%2'").arg(t, large));
             }},
            {"a statement with a large value", flood, 1,
             [t, large](TDBConnection& c) {
                 c.ExecStatement(QStringLiteral("/* zq_flood */ UPDATE %1 SET den = :D WHERE k = 1").arg(t), {large});
             }},
            {"a batch of large values", flood, 1,
             [t, part](TDBConnection& c) {
                 TDBQuery q;
                 q.SetConnection(&c);
                 q.SetSQL(QStringLiteral("/* zq_flood */ INSERT INTO %1 VALUES (:K, :D)").arg(t));
                 q.Params().SetArraySize(128);
                 for (int i = 0; i < 128; ++i) {
                     q.ParamByName(QStringLiteral("K")).SetValues(i, 100000 + i);
                     q.ParamByName(QStringLiteral("D")).SetValues(i, part);
                 }
                 q.Execute();
             }},
            {"a large copy", CopyTrigger, 1,
             [t, part](TDBConnection& c) {
                 TDBQuery q;
                 q.SetConnection(&c);
                 q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE k < 0").arg(t));
                 q.SetCachedUpdates(true);
                 q.UpdateOptions().UpdateTableName = t;
                 q.UpdateOptions().KeyFields = QStringLiteral("K");
                 q.Open();
                 for (int i = 0; i < 256; ++i) // enough rows to go as a copy
                     q.AppendRecord({200000 + i, part.left(128 * 1024)});
                 if (q.ApplyUpdates() != 0)
                     throw EDBEngineError(QStringLiteral("the changes were not applied"));
             }},
        };
    }

    // The call fails with the wait's failure, the session is closed, and
    // the next use opens a new one.
    void ExpectGivenUp(TDBConnection& conn, const TCall& call, TDBWaitFailure why)
    {
        SCOPED_TRACE(call.What);
        try {
            call.Run(conn);
            ADD_FAILURE() << "the call ended without an error";
            return;
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.WaitFailure(), why) << e.Message().toStdString();
            EXPECT_EQ(e.SQLState(),
                      why == TDBWaitFailure::TooLarge ? QStringLiteral("54000") : QStringLiteral("57014"));
            EXPECT_TRUE(e.Message().contains(QStringLiteral("sesiunea"))) << e.Message().toStdString();
            EXPECT_EQ(e.ConnectTarget().Server,
                      QStringLiteral("127.0.0.1:%1").arg(conn.Params().Value(QStringLiteral("Port"))));
        }
        EXPECT_FALSE(conn.Connected());
        conn.LendTo(std::thread::id()); // what was given up is over
        conn.Rollback();                // a transaction of the call's own, lost with its session
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
    }

    // Through a proxy that behaves so, the call is given up from another
    // thread once the proxy saw its statement, as Renunt does for work on a
    // worker.
    void ExpectGivenUpOnRequest(const PgProxy::Behaviour& how, const TCall& call)
    {
        PgProxy proxy(how);
        ASSERT_NE(proxy.Port(), 0);
        auto conn = Through(proxy);
        {
            const CancelWhenTriggered cancel(*conn, proxy);
            ExpectGivenUp(*conn, call, TDBWaitFailure::Cancelled);
        }
        EXPECT_TRUE(proxy.Triggered()) << call.What;
    }

    // The call fails saying the link broke, in Romanian with the client
    // library's words after (never those bare), and the next use opens a
    // new session.
    void ExpectBrokenLink(TDBConnection& conn, const TCall& call)
    {
        SCOPED_TRACE(call.What);
        try {
            call.Run(conn);
            ADD_FAILURE() << "the call ended without an error";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.SQLState(), QStringLiteral("08006")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Legatura cu serverul PostgreSQL s-a intrerupt "
                                                              "(serverul sau reteaua au inchis-o): ")))
                << e.Message().toStdString();
        }
        conn.Rollback(); // a transaction of the call's own, lost with its session
        EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
    }

    QString Table;
};

// A server gone silent, or dripping its answer, holds no call once its work
// is given up (Renunt on a worker, here from another thread).
TEST_F(PgWait, EveryCallToASilentOrDrippingServerIsGivenUpFromAnotherThread)
{
    for (const PgProxy::Mode how : {PgProxy::Mode::Silent, PgProxy::Mode::Drip})
        for (const TCall& call : Calls())
            ExpectGivenUpOnRequest({how, call.Trigger, call.Occurrence, 50}, call);
}

// An answer past the bound of its size is refused as it comes: the server
// gets to send the bound and what the network holds on its way (a few
// megabytes), not the gigabyte it offers, also in one row of a gigabyte,
// which the client library would read whole in one go.
TEST_F(PgWait, AnAnswerPastItsBoundIsRefusedAsItComes)
{
    for (const TCall& call : Calls()) {
        PgProxy proxy({PgProxy::Mode::Huge, call.Trigger, call.Occurrence, 50, 256 * 1024});
        ASSERT_NE(proxy.Port(), 0);
        auto conn = Through(proxy, 0, 1);
        ExpectGivenUp(*conn, call, TDBWaitFailure::TooLarge);
        EXPECT_LT(proxy.BytesSentAfter(), qint64(16) << 20) << call.What;
    }
    // One row larger than the bound, alike.
    PgProxy proxy({PgProxy::Mode::Huge, QStringLiteral("zq_misbehave"), 1, 50, qint64(1) << 30});
    auto conn = Through(proxy, 0, 1);
    ExpectGivenUp(*conn, Calls()[2], TDBWaitFailure::TooLarge);
    EXPECT_LT(proxy.BytesSentAfter(), qint64(16) << 20);
}

// A server that floods while a large statement, its values, a batch or a
// copy still go out (it reads nothing more once their head came): the
// client library reads what comes whenever its send must wait for room, and
// that read is bounded as every other. The call is refused as too large
// once the bound and what the network holds came, not the gigabyte row the
// server offers, which the library would take whole in one go; the session
// is closed and the next use opens a new one.
TEST_F(PgWait, AServerFloodingWhileAStatementOrCopyStillGoesOutIsBoundedAlike)
{
    for (const TCall& call : LargeSends()) {
        PgProxy proxy({PgProxy::Mode::Flood, call.Trigger, 1, 50, qint64(1) << 30});
        ASSERT_NE(proxy.Port(), 0);
        auto conn = Through(proxy, 0, 1);
        ExpectGivenUp(*conn, call, TDBWaitFailure::TooLarge);
        EXPECT_TRUE(proxy.Triggered()) << call.What;
        // What the server got out: the bound, what the client's system
        // holds unread and the proxy's on its way (here at most 32 and
        // 4 MB), and what arrived before the guard's next look under load.
        EXPECT_LT(proxy.BytesSentAfter(), qint64(48) << 20) << call.What;
    }
}

// A server that stops reading while a large statement, its values, a
// batch or a copy still go out, and says nothing: the send waits for room
// within the bound of its exchange, and Renunt (here from another thread)
// ends it at once; the session is closed and the next use opens a new one.
TEST_F(PgWait, AServerThatStopsReadingWhileAStatementOrCopyGoesOutIsGivenUpAtTheBoundOrOnRequest)
{
    for (const TCall& call : LargeSends()) {
        {
            PgProxy proxy({PgProxy::Mode::Deaf, call.Trigger});
            ASSERT_NE(proxy.Port(), 0);
            auto conn = Through(proxy, 1);
            QElapsedTimer spent;
            spent.start();
            ExpectGivenUp(*conn, call, TDBWaitFailure::NoAnswer);
            EXPECT_GE(spent.elapsed(), 1000) << call.What;
            EXPECT_TRUE(proxy.Triggered()) << call.What;
        }
        ExpectGivenUpOnRequest({PgProxy::Mode::Deaf, call.Trigger}, call);
    }
}

// A batch whose values fill a small send buffer goes out whole and is
// answered: once what waited went out, the next statements follow, and no
// wait is spent on an answer the server holds back until the batch's end
// (that wait lasted the exchange's whole bound, then closed the session).
// Over the server's local socket, whose room frees as the server reads, with
// a buffer of a few kilobytes (a slow link's): the last of a part of the
// batch went out while the driver made room, most times.
TEST_F(PgWait, ABatchThatFillsASmallSendBufferGoesOutWhole)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        TDBConnection conn;
        SetTestDbParams(conn);
        conn.Params().SetValue(QStringLiteral("Server"), TestDbSocketFolder());
        conn.Params().SetValue(QStringLiteral("CommandTimeout"), QStringLiteral("30"));
        conn.Open();
        const int room = 4096;
        const int socket = PQsocket(static_cast<TPgDriver*>(conn.Driver())->Handle());
        ASSERT_EQ(setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
        TDBQuery q;
        q.SetConnection(&conn);
        q.SetSQL(QStringLiteral("INSERT INTO %1 VALUES (:K, :D)").arg(Table));
        constexpr int Rows = 400;
        q.Params().SetArraySize(Rows);
        const QString value(32 * 1024, QLatin1Char('v'));
        for (int i = 0; i < Rows; ++i) {
            q.ParamByName(QStringLiteral("K")).SetValues(i, 100000 + i);
            q.ParamByName(QStringLiteral("D")).SetValues(i, value);
        }
        try {
            q.Execute();
        } catch (const EDBEngineError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        EXPECT_EQ(Count(Table + QStringLiteral(" WHERE k >= 100000")), Rows);
        Conn->ExecStatement(QStringLiteral("DELETE FROM %1 WHERE k >= 100000").arg(Table));
    }
}

// A server gone while a large statement, its values, a batch or a copy
// still go out: said as a broken link, not as an answer too large, and the
// next use opens a new session.
TEST_F(PgWait, AServerGoneWhileAStatementOrCopyGoesOutIsSaidAsABrokenLink)
{
    for (const TCall& call : LargeSends()) {
        PgProxy proxy({PgProxy::Mode::HangUp, call.Trigger});
        ASSERT_NE(proxy.Port(), 0);
        auto conn = Through(proxy, 0, 1);
        ExpectBrokenLink(*conn, call);
        EXPECT_TRUE(proxy.Triggered()) << call.What;
    }
}

// Over an encrypted session the socket is still the server's TCP link: a
// real answer past the bound (one row of 64 MB, which the client library
// reads whole in one go) is refused as too large, not told as a broken link,
// and the next use opens a new encrypted session.
TEST_F(PgWait, AnAnswerPastItsBoundOverTlsIsRefusedAsTooLarge)
{
    PgProxy tls({PgProxy::Mode::Tls, QString()});
    ASSERT_NE(tls.Port(), 0);
    auto conn = std::make_unique<TDBConnection>();
    SetTestDbParams(*conn);
    conn->Params().SetValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    conn->Params().SetValue(QStringLiteral("Port"), QString::number(tls.Port()));
    conn->Params().SetValue(QStringLiteral("SSLMode"), QStringLiteral("require"));
    conn->Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
    conn->Open();
    ExpectGivenUp(*conn,
                  {"a read over TLS", QString(), 1,
                   [](TDBConnection& c) { c.ExecSQLScalar(QStringLiteral("SELECT repeat('x', 64 * 1024 * 1024)")); }},
                  TDBWaitFailure::TooLarge);
    EXPECT_TRUE(tls.Triggered());
}

// The bound of an exchange, on the steady clock: a silent server and one
// that drips its answer byte by byte are both given up once it passed.
TEST_F(PgWait, TheBoundOfAnExchangeEndsASilentOrDrippingServer)
{
    for (const PgProxy::Mode how : {PgProxy::Mode::Silent, PgProxy::Mode::Drip}) {
        PgProxy proxy({how, QStringLiteral("zq_misbehave"), 1, 20});
        auto conn = Through(proxy, 1);
        QElapsedTimer spent;
        spent.start();
        ExpectGivenUp(*conn, Calls()[2], TDBWaitFailure::NoAnswer);
        EXPECT_GE(spent.elapsed(), 1000);
    }
}

// A server or firewall that breaks the link at the call, by every kind of
// call: the call fails saying so in Romanian, with the client library's
// words after (never those bare), and the next use opens a new session.
TEST_F(PgWait, EveryCallOverABrokenLinkSaysSo)
{
    for (const TCall& call : Calls()) {
        PgProxy proxy({PgProxy::Mode::Close, call.Trigger, call.Occurrence});
        ASSERT_NE(proxy.Port(), 0);
        auto conn = Through(proxy);
        ExpectBrokenLink(*conn, call);
        EXPECT_TRUE(proxy.Triggered()) << call.What;
    }
}

// A server that answers with other columns than asked: the rows come as
// the server sent them, nothing breaks.
TEST_F(PgWait, AnswersOfAnotherShapeAreReadAsTheyCame)
{
    PgProxy proxy({PgProxy::Mode::Shape, QStringLiteral("zq_misbehave"), 1});
    auto conn = Through(proxy);
    TDBQuery q;
    q.SetConnection(conn.get());
    q.SetSQL(QStringLiteral("SELECT k, den FROM %1 ORDER BY k").arg(Table));
    q.Open();
    ASSERT_EQ(q.Fields().Count(), 1);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields()[0]->AsString(), QStringLiteral("x"));
    EXPECT_EQ(conn->ExecStatement(QStringLiteral("UPDATE %1 SET den = den").arg(Table)), 0);
}

// A server that answers fewer statements of a new read than it was sent
// (its first, the read's own START TRANSACTION, then the end of the trip):
// the read says so, and the transaction it began is not left open, where
// every later call of the session would run, never committed.
TEST_F(PgWait, ANewReadAnsweredByFewerStatementsLeavesNoTransactionOpen)
{
    PgProxy proxy({PgProxy::Mode::Fewer, QStringLiteral("zq_fewer")});
    auto conn = Through(proxy);
    TDBQuery q;
    q.SetConnection(conn.get());
    q.SetSQL(QStringLiteral("SELECT k, den AS zq_fewer FROM %1 ORDER BY k").arg(Table));
    try {
        q.Open();
        ADD_FAILURE() << "the read ended without an error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.SQLState(), QStringLiteral("08P01")) << e.Message().toStdString();
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("a trimis mai putine raspunsuri decat cererile trimise (1 din 4)")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(proxy.Triggered());
    EXPECT_EQ(conn->ExecStatement(QStringLiteral("UPDATE %1 SET den = 'dupa' WHERE k = 1").arg(Table)), 1);
    // Another session sees the change: it was committed.
    EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT den FROM %1 WHERE k = 1").arg(Table)).toString(),
              QStringLiteral("dupa"));
}

// A server that answers fewer statements of a read than it was sent, where
// the read is no transaction of its own: a first read in the session's
// transaction (under its savepoint), and a short read seen before, outside a
// transaction (declared to be held). The read says so, and what the session
// is asked next is answered as asked: the transaction's ROLLBACK, then a
// change that another session sees committed.
TEST_F(PgWait, AReadAnsweredByFewerStatementsSaysSoAndTheNextCallsAreAnsweredAsAsked)
{
    struct TCase {
        const char* What;
        bool InTransaction;
        int Occurrence;
        const char* Said;
    };
    for (const TCase& c : {TCase{"a first read in a transaction", true, 1, "(1 din 4)"},
                           TCase{"a short read seen before, outside a transaction", false, 2, "(1 din 2)"}}) {
        SCOPED_TRACE(c.What);
        PgProxy proxy({PgProxy::Mode::Fewer, QStringLiteral("zq_fewer"), c.Occurrence});
        auto conn = Through(proxy);
        TDBQuery q;
        q.SetConnection(conn.get());
        q.SetSQL(QStringLiteral("SELECT k, den AS zq_fewer FROM %1 WHERE k <= 10 ORDER BY k").arg(Table));
        if (c.Occurrence > 1) {
            q.Open();
            q.Close();
        }
        if (c.InTransaction)
            conn->StartTransaction();
        try {
            q.Open();
            ADD_FAILURE() << "the read ended without an error";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.SQLState(), QStringLiteral("08P01")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(
                QStringLiteral("a trimis mai putine raspunsuri decat cererile trimise %1").arg(QLatin1String(c.Said))))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(proxy.Triggered());
        if (c.InTransaction)
            conn->Rollback();
        const QString den = QStringLiteral("dupa %1").arg(c.Occurrence);
        EXPECT_EQ(conn->ExecStatement(QStringLiteral("UPDATE %1 SET den = '%2' WHERE k = 2").arg(Table, den)), 1);
        EXPECT_EQ(conn->ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT den FROM %1 WHERE k = 2").arg(Table)).toString(), den);
    }
}

// A text the wire would cut at its NUL is refused whole, in words: as a
// statement's text, in a script and as a value; the session goes on.
TEST_F(PgWait, ATextHoldingANulNeverReachesTheServer)
{
    const QString nul = QStringLiteral("de") + QChar(0) + QStringLiteral("mo");
    const std::function<void()> calls[] = {
        [&] { Conn->ExecStatement(QStringLiteral("SET search_path TO \"%1\"").arg(nul)); },
        [&] { Conn->ExecSQL(QStringLiteral("SELECT 1; SELECT '%1'").arg(nul)); },
        [&] { Conn->ExecSQLScalar(QStringLiteral("SELECT :V"), {nul}); },
        [&] { Conn->DescribeStatement(QStringLiteral("SELECT '%1'").arg(nul)); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "the text was sent";
        } catch (const EDBEngineError& e) {
            EXPECT_EQ(e.SQLState(), QStringLiteral("22021"));
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Un text trimis serverului PostgreSQL contine "
                                                              "caracterul NUL")))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(Conn->Connected());
        EXPECT_EQ(Conn->ExecSQLScalar(QStringLiteral("SELECT 'ramane'")).toString(), QStringLiteral("ramane"));
    }
}

// A connect to a server that takes the connection and never answers is given
// up from another thread at once, as the operator's Renunt does.
TEST_F(PgWait, AConnectGivenUpFromAnotherThreadEndsAtOnce)
{
    SilentServer silent;
    TDBConnection conn;
    SetProxyDbParams(conn, silent.Port());
    std::thread cancel([&] { conn.CancelWork(); });
    cancel.join();
    try {
        conn.Open();
        ADD_FAILURE() << "the connect ended without an error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ConnectFailure(), TDBConnectFailure::Cancelled) << e.Message().toStdString();
        EXPECT_EQ(e.Message(), QStringLiteral("Nu ma pot conecta la serverul PostgreSQL 127.0.0.1:%1: ai oprit "
                                              "asteptarea")
                                   .arg(silent.Port()));
    }
}

// A large read comes batch by batch through a server cursor, and every
// batch stays in memory: the bound of an answer's size (here 1 MB) holds for
// the read as a whole, whether it comes in one batch past it or in batches
// each under it (0.6 MB each), and lets a read of several batches under it.
TEST_F(PgWait, TheSizeBoundOfAnAnswerHoldsForAReadOfManyBatchesAsAWhole)
{
    TDBConnection conn;
    SetTestDbParams(conn);
    conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
    conn.Open();
    const struct {
        const char* Sql;
        bool Refused;
    } reads[] = {
        {"SELECT g FROM generate_series(1, 20000) g", false}, // 0.4 MB in four batches
        {"SELECT g, repeat('x', 100) AS t FROM generate_series(1, 20000) g", true},
        {"SELECT g, CASE WHEN g > 5000 THEN repeat('x', 300) END AS t FROM generate_series(1, 10000) g", true},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.Sql);
        TDBQuery q;
        q.SetConnection(&conn);
        q.SetSQL(QString::fromLatin1(read.Sql));
        try {
            q.Open();
            EXPECT_FALSE(read.Refused) << "read past the bound: " << q.RecordCount() << " rows";
            EXPECT_EQ(q.RecordCount(), 20000);
        } catch (const EDBEngineError& e) {
            EXPECT_TRUE(read.Refused) << e.Message().toStdString();
            EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::TooLarge) << e.Message().toStdString();
        }
    }
}

// The bound of an answer's size (here 1 MB) refuses an answer at the read
// that takes it past the bound, whatever the way it is read, and lets one
// just under it be read whole: counted from the start of its own
// statement (a statement after another one near the bound reads as the
// first did), and over every call of a read that goes on call by call
// (the next batch or rows come while the program works on the last ones,
// between the calls and between the open and the first call: they count
// when read).
TEST_F(PgWait, TheSizeBoundRefusesAnAnswerAtTheReadThatPassesItWhateverTheWay)
{
    constexpr int MB = 1024 * 1024;
    // Rows of about 60 bytes on the wire: a batch of 5000 takes about 0.3 MB.
    auto rows = [](int n) {
        return QStringLiteral("SELECT g, repeat('x', 40) AS t FROM generate_series(1, %1) g").arg(n);
    };
    auto text = [](int bytes) { return QStringLiteral("SELECT repeat('x', %1) AS t").arg(bytes); };
    // Each way of reading: what it handed the program is counted in rows.
    using TWay = std::function<void(TDBConnection&, const QString& sql, int& handed)>;
    const TWay whole = [](TDBConnection& c, const QString& sql, int& handed) { handed = ReadWhole(c, sql); };
    // A server cursor read a batch a call, the program busy before each
    // call, the first too: the batch the open asked for comes meanwhile.
    const TWay byCalls = [](TDBConnection& c, const QString& sql, int& handed) {
        const std::unique_ptr<TDBCursor> cursor = c.Driver()->Open(sql, {}, false);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (cursor->Fetch(5000, [&](QVariant*) { ++handed; }));
    };
    const TWay onDemand = [](TDBConnection& c, const QString& sql, int& handed) {
        TDBQuery q;
        q.SetConnection(&c);
        q.SetSQL(sql);
        q.FetchOptions().Mode = fmOnDemand;
        q.FetchOptions().RowsetSize = 5000;
        q.Open();
        do {
            handed = q.RecordCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (q.FetchNext());
        handed = q.RecordCount();
    };
    const TWay script = [](TDBConnection& c, const QString& sql, int& handed) { handed = int(c.ExecSQL(sql)); };
    const TWay statement = [](TDBConnection& c, const QString& sql, int& handed) {
        handed = int(c.ExecStatement(sql));
    };
    const TWay describe = [](TDBConnection& c, const QString& sql, int& handed) {
        handed = int(c.DescribeStatement(sql).size());
    };
    // A description of 1600 columns of long names: about 0.15 MB.
    QStringList columns;
    for (int i = 0; i < 1600; ++i)
        columns << QStringLiteral("%1 AS column_with_a_long_name_to_weigh_in_the_description_%1").arg(i);
    const QString wide = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    struct TBoundStep {
        const TWay* Way;
        QString Sql;
        bool Refused;
        int HandedAtLeast; // before a refusal: what came under the bound
    };
    const struct {
        const char* What;
        std::vector<TBoundStep> Steps; // one after the other on one session
    } cases[] = {
        {"a read whole just under the bound", {{&whole, text(MB - 64 * 1024), false, 1}}},
        {"a read whole just past it", {{&whole, text(MB + 64 * 1024), true, 0}}},
        {"a read of four batches whole, under it", {{&whole, rows(15000), false, 15000}}},
        {"batches read call by call, under it", {{&byCalls, rows(15000), false, 15000}}},
        // Three batches come under the bound; the fourth takes it past.
        {"batches read call by call, the fourth past it", {{&byCalls, rows(20000), true, 10000}}},
        {"rows on demand, under it", {{&onDemand, rows(15000), false, 15000}}},
        {"rows on demand, past it", {{&onDemand, rows(20000), true, 0}}},
        {"a script's answer just under it", {{&script, text(MB - 64 * 1024), false, 1}}},
        {"a script's answer just past it", {{&script, text(MB + 64 * 1024), true, 0}}},
        {"a statement's answer just under it", {{&statement, text(MB - 64 * 1024), false, 1}}},
        {"a statement's answer just past it", {{&statement, text(MB + 64 * 1024), true, 0}}},
        {"statements one after another, each under it, together past it",
         {{&whole, text(MB * 7 / 10), false, 1},
          {&whole, text(MB * 7 / 10), false, 1},
          {&script, text(MB * 7 / 10), false, 1},
          {&statement, text(MB * 7 / 10), false, 1},
          {&byCalls, rows(12000), false, 12000},
          {&onDemand, rows(12000), false, 12000},
          {&whole, text(MB - 64 * 1024), false, 1},
          {&describe, wide, false, 1600},
          {&whole, text(MB - 64 * 1024), false, 1}}},
        {"a statement past it after one under it", {{&whole, text(MB * 7 / 10), false, 1},
                                                     {&whole, text(MB + 64 * 1024), true, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDBConnection conn;
        SetTestDbParams(conn);
        conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
        conn.Open();
        int step = 0;
        for (const TBoundStep& s : c.Steps) {
            SCOPED_TRACE(++step);
            int handed = 0;
            try {
                (*s.Way)(conn, s.Sql, handed);
                EXPECT_FALSE(s.Refused) << "read past the bound: " << handed;
                EXPECT_GE(handed, s.HandedAtLeast);
            } catch (const EDBEngineError& e) {
                EXPECT_TRUE(s.Refused) << e.Message().toStdString();
                EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::TooLarge) << e.Message().toStdString();
                EXPECT_GE(handed, s.HandedAtLeast);
                EXPECT_FALSE(conn.Connected());
            }
        }
    }
}

// Sessions reading at once on several threads, their reads watched together
// by the read guard and ending at their own moments: sessions that read one
// value far past their bound (32 MB, which the client library reads in one
// go; bound 1 MB) are each refused as too large, and their next statement
// runs on a new session, while the reads of the others, each many batches
// under its own bound (1.2 MB, bound 2 MB), are read whole every time.
TEST_F(PgWait, SessionsReadingAtOnceOnSeveralThreadsAreEachHeldToTheirOwnBound)
{
    constexpr int MB = 1024 * 1024;
    constexpr int Pairs = 3;
    const QString rows = QStringLiteral("SELECT g, repeat('x', 40) AS t FROM generate_series(1, 20000) g");
    std::atomic<int> pastLeft = Pairs;
    std::vector<std::thread> threads;
    for (int t = 0; t < Pairs; ++t) {
        threads.emplace_back([&] {
            TDBConnection conn;
            SetTestDbParams(conn);
            conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
            conn.Open();
            for (int round = 0; round < 5; ++round) {
                try {
                    conn.ExecSQLScalar(QStringLiteral("SELECT repeat('x', %1)").arg(32 * MB));
                    ADD_FAILURE() << "an answer past the bound was read";
                } catch (const EDBEngineError& e) {
                    EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::TooLarge) << e.Message().toStdString();
                }
                EXPECT_FALSE(conn.Connected());
                EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
            }
            --pastLeft;
        });
        threads.emplace_back([&] {
            TDBConnection conn;
            SetTestDbParams(conn);
            conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("2"));
            conn.Open();
            // Until the sessions past their bound are done, and a few times at least.
            for (int round = 0; round < 5 || pastLeft > 0; ++round) {
                try {
                    EXPECT_EQ(ReadWhole(conn, rows), 20000);
                } catch (const EDBEngineError& e) {
                    ADD_FAILURE() << e.Message().toStdString();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Another statement on a session whose read on demand has the rest of its
// rows already come (the program showed the first rows, the user then asks
// for something else): the rows are taken into memory for the read, and the
// statement is counted from its own start, as the bound promises, so an
// answer under the bound is read whole and the session stays open.
TEST_F(PgWait, AStatementAfterAReadWhoseNextBatchCameCountsFromItsOwnStart)
{
    constexpr int MB = 1024 * 1024;
    const struct {
        const char* What;
        std::function<void(TDBConnection&, const QString&)> Run;
    } ways[] = {
        {"a query read whole", [](TDBConnection& c, const QString& sql) { ReadWhole(c, sql); }},
        {"a statement", [](TDBConnection& c, const QString& sql) { c.ExecStatement(sql); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.What);
        TDBConnection conn;
        SetTestDbParams(conn);
        conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
        conn.Open();
        TDBQuery pid;
        pid.SetConnection(&conn);
        pid.SetSQL(QStringLiteral("SELECT pg_backend_pid()"));
        pid.Open();
        const QString backend = pid.Fields()[0]->AsString();
        pid.Close();
        // A read on demand, a rowset at a time, streams its whole answer
        // (rows of about 40 bytes). Its 501st row waits for a lock this
        // test's own session holds, so the open gets its first rows while
        // the rest is held back; let go after the open, the last 1000 rows
        // (~40 KB) all come after the last count the open took. They lie
        // whole in this side's socket before the next statement starts
        // (what comes after a start counts as that statement's), and the
        // sequence tells another session how far the rows went.
        const QString seq = Schema + QStringLiteral(".zq_rows_made");
        const QString lockKey = QStringLiteral("hashtext('%1')").arg(seq);
        Conn->ExecSQL(QStringLiteral("DROP SEQUENCE IF EXISTS %1; CREATE SEQUENCE %1").arg(seq));
        Conn->ExecSQLScalar(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lockKey));
        TDBQuery onDemand;
        onDemand.SetConnection(&conn);
        onDemand.SetSQL(QStringLiteral("SELECT g, repeat('x', 10) AS t, nextval('%1') AS n, "
                                       "CASE WHEN g = 501 THEN pg_advisory_xact_lock_shared(%2) IS NULL END AS w "
                                       "FROM generate_series(1, 1500) g")
                            .arg(seq, lockKey));
        onDemand.FetchOptions().Mode = fmOnDemand;
        onDemand.FetchOptions().RowsetSize = 50;
        onDemand.Open();
        Conn->ExecSQLScalar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lockKey));
        // The rest is sent once its rows were made; the server shows itself
        // idle just before its last output (under 8 KB) goes out, which
        // stays within the margin below.
        TDBQuery state;
        state.SetConnection(Conn.get());
        state.SetSQL(QStringLiteral("SELECT (SELECT last_value FROM %1) = 1500 AND "
                                    "(SELECT state FROM pg_stat_activity WHERE pid = %2) LIKE 'idle%'")
                         .arg(seq, backend));
        for (int polls = 0;; ++polls) {
            state.Open();
            const bool sent = state.Fields()[0]->AsBoolean();
            state.Close();
            if (sent)
                break;
            ASSERT_LT(polls, 100000);
        }
        try {
            // Under the bound by less than the rows still unread: with those
            // counted in, it would be refused.
            way.Run(conn, QStringLiteral("SELECT repeat('x', %1) AS t").arg(MB - 20 * 1024));
        } catch (const EDBEngineError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        EXPECT_TRUE(conn.Connected());
        // The read on demand goes on from the rows taken into memory.
        while (onDemand.FetchNext()) {
        }
        EXPECT_EQ(onDemand.RecordCount(), 1500);
    }
}

// Another statement on a session whose read call by call is still busy:
// the rest of the read is taken into memory first, counted with the read
// (here under a bound of 1 MB, rows of about 60 bytes, 0.3 MB a batch),
// not with the statement. A read whose rest takes it past the bound is
// refused there and the session closed; a read whose rest stays under it
// leaves the statement its whole bound, and the read goes on from memory.
// Alike over TLS, whose records weigh a little more on the wire, and for a
// read in the caller's transaction.
TEST_F(PgWait, AStatementWhileAReadIsBusyCountsTheReadsRestWithTheRead)
{
    PgProxy tls({PgProxy::Mode::Tls, QString()});
    ASSERT_NE(tls.Port(), 0);
    constexpr int MB = 1024 * 1024;
    auto rows = [](int n) {
        return QStringLiteral("SELECT g, repeat('x', 40) AS t FROM generate_series(1, %1) g").arg(n);
    };
    const QString nearBound = QStringLiteral("SELECT repeat('x', %1) AS t").arg(MB - 64 * 1024);
    using TRun = std::function<void(TDBConnection&, const QString&)>;
    const struct {
        const char* What;
        TRun Run;
    } others[] = {
        {"a statement", [](TDBConnection& c, const QString& sql) { c.ExecStatement(sql); }},
        {"a query read whole", [](TDBConnection& c, const QString& sql) { ReadWhole(c, sql); }},
        {"another read call by call",
         [](TDBConnection& c, const QString& sql) {
             const std::unique_ptr<TDBCursor> cursor = c.Driver()->Open(sql, {}, false);
             while (cursor->Fetch(5000, [](QVariant*) {})) {
             }
         }},
    };
    const struct {
        const char* What;
        int ReadRows;  // of the busy read
        QString Other; // the statement run meanwhile
        bool Refused;
    } cases[] = {
        // 1.2 MB in all: its rest takes the read past the bound.
        {"a read whose rest passes the bound", 20000, QStringLiteral("SELECT 1"), true},
        // 0.84 MB in all, and an answer just under the bound after it.
        {"a read under the bound, a statement near it", 14000, nearBound, false},
    };
    const struct {
        const char* What;
        bool OverTls;
        bool InTransaction;
    } links[] = {{"over TCP", false, false}, {"over TLS", true, false}, {"in the caller's transaction", false, true}};
    for (const auto& link : links) {
        for (const auto& other : others) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(other.What) + ", " + c.What + ", " + link.What);
                TDBConnection conn;
                SetTestDbParams(conn);
                if (link.OverTls) {
                    SetProxyDbParams(conn, tls.Port());
                    conn.Params().SetValue(QStringLiteral("SSLMode"), QStringLiteral("require"));
                }
                conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
                conn.Open();
                if (link.InTransaction)
                    conn.StartTransaction();
                int handed = 0;
                const std::unique_ptr<TDBCursor> cursor = conn.Driver()->Open(rows(c.ReadRows), {}, false);
                ASSERT_TRUE(cursor->Fetch(5000, [&](QVariant*) { ++handed; }));
                try {
                    other.Run(conn, c.Other);
                    EXPECT_FALSE(c.Refused) << "a read past the bound taken into memory";
                    EXPECT_TRUE(conn.Connected());
                    while (cursor->Fetch(5000, [&](QVariant*) { ++handed; })) {
                    }
                    EXPECT_EQ(handed, c.ReadRows);
                } catch (const EDBEngineError& e) {
                    EXPECT_TRUE(c.Refused) << e.Message().toStdString();
                    EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::TooLarge) << e.Message().toStdString();
                    EXPECT_FALSE(conn.Connected());
                }
            }
        }
    }
}

// A busy read whose rest, taken into memory before another statement goes
// out, fails there: past the bound (rows of about 60 bytes, 1.2 MB in all
// under a bound of 1 MB), or at a row the server cannot make. The statement
// that came is told, and so is the read's reader once past the rows taken:
// those rows are not the whole answer. Alike whatever statement comes, and
// for a read of single rows as for a server cursor.
TEST_F(PgWait, AReadsRestFailingForAnotherStatementIsToldToItsReader)
{
    using TRun = std::function<void(TDBConnection&)>;
    const struct {
        const char* What;
        TRun Run;
        bool Told; // the statement that came sees the failure
    } others[] = {
        {"a statement", [](TDBConnection& c) { c.ExecStatement(QStringLiteral("SELECT 1")); }, true},
        {"a script", [](TDBConnection& c) { c.ExecSQL(QStringLiteral("SELECT 1; SELECT 2")); }, true},
        {"a description", [](TDBConnection& c) { c.DescribeStatement(QStringLiteral("SELECT 1 AS a")); }, true},
        {"a commit", [](TDBConnection& c) { c.Commit(); }, true},
        {"a disconnect", [](TDBConnection& c) { c.Close(); }, false},
    };
    const struct {
        const char* What;
        QString Sql;
        TDBWaitFailure Failure;
        const char* SqlState;
    } cuts[] = {
        {"past the bound", QStringLiteral("SELECT g, repeat('x', 40) AS t FROM generate_series(1, 20000) g"),
         TDBWaitFailure::TooLarge, "54000"},
        {"at a row that fails",
         QStringLiteral("SELECT CASE WHEN g = 13900 THEN g / (g - g) ELSE g END AS g, repeat('x', 40) AS t "
                        "FROM generate_series(1, 14000) g"),
         TDBWaitFailure::None, "22012"},
    };
    for (const bool singleRows : {false, true}) {
        for (const auto& cut : cuts) {
            for (const auto& other : others) {
                SCOPED_TRACE(std::string(other.What) + ", " + cut.What + (singleRows ? ", single rows" : ", a cursor"));
                TDBConnection conn;
                SetTestDbParams(conn);
                conn.Params().SetValue(QStringLiteral("MaxAnswerMB"), QStringLiteral("1"));
                conn.Open();
                conn.StartTransaction();
                int handed = 0;
                auto expectCut = [&](const EDBEngineError& e) {
                    EXPECT_EQ(e.WaitFailure(), cut.Failure) << e.Message().toStdString();
                    EXPECT_EQ(e.SQLState().toStdString(), cut.SqlState) << e.Message().toStdString();
                };
                const std::unique_ptr<TDBCursor> cursor = conn.Driver()->Open(cut.Sql, {}, singleRows);
                try {
                    ASSERT_TRUE(cursor->Fetch(5000, [&](QVariant*) { ++handed; }));
                } catch (const EDBEngineError& e) {
                    // Single rows stream the whole answer: on a busy machine
                    // the first call may find it past the bound already.
                    expectCut(e);
                    continue;
                }
                try {
                    other.Run(conn);
                    EXPECT_FALSE(other.Told) << "the statement went on over a failed read";
                } catch (const EDBEngineError& e) {
                    EXPECT_TRUE(other.Told) << e.Message().toStdString();
                    if (std::string(other.What) != "a commit")
                        expectCut(e);
                }
                try {
                    while (cursor->Fetch(5000, [&](QVariant*) { ++handed; })) {
                    }
                    ADD_FAILURE() << "a read cut short handed as whole: " << handed << " rows";
                } catch (const EDBEngineError& e) {
                    expectCut(e);
                }
            }
        }
    }
}

// Sessions of one connection given up one after another, each asking the
// server to stop its own statement. Three sessions on a server that takes the
// cancel requests and never answers them: one request reaches it and holds
// one thread; the later ones wait behind it, the last replacing the one
// before (a thread for each would pile up for as long as the program runs).
// Then a session of the same connection on another server (the test server
// itself): its statement, which would sleep five minutes, is stopped by its
// request while the first server still holds its own; a second connection's
// work meanwhile is not touched.
TEST_F(PgWait, EverySessionGivenUpStopsItsOwnStatementAndAServerThatHoldsTheRequestsHoldsOneThread)
{
    PgProxy::Behaviour keeps{PgProxy::Mode::Silent, QStringLiteral("zq_misbehave")};
    keeps.HoldCancels = true;
    PgProxy proxy(keeps);
    auto conn = Through(proxy);
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // Counted once the first session is given up, with every helper thread
    // the program starts on first use under way.
    qsizetype first = 0;
    for (int i = 0; i < 3; ++i) {
        const CancelWhenTriggered cancel(*conn, proxy);
        ExpectGivenUp(*conn, Calls()[2], TDBWaitFailure::Cancelled);
        if (i == 0)
            first = threads();
    }
    EXPECT_LE(threads(), first) << "a thread for each session given up";
    // The first request reaches the server (a bound far beyond any load).
    QElapsedTimer spent;
    spent.start();
    while (proxy.CancelRequests() == 0 && spent.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(proxy.CancelRequests(), 1);

    // A later session, on another server, given up in its statement: the
    // request for it is not held behind the first, and its statement stops
    // on the server, not 300 s later. The session's own backend is watched
    // (a read's text is not what the server runs: its rows come through
    // FETCH from a cursor); nothing else stops the sleep.
    conn->Close();
    SetTestDbParams(*conn);
    conn->Open();
    const qint64 pid = conn->ExecSQLScalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    const QString running =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND pid = %1").arg(pid);
    TDBConnection other;
    SetTestDbParams(other);
    other.Open();
    std::atomic<bool> seen = false;
    std::thread watcher([&] {
        TDBConnection watch;
        SetTestDbParams(watch);
        watch.Open();
        QElapsedTimer waited;
        waited.start();
        while (!(seen = watch.ExecSQLScalar(running).toInt() > 0) && waited.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        conn->CancelWork();
    });
    try {
        conn->ExecSQLScalar(QStringLiteral("SELECT pg_sleep(300)"));
        ADD_FAILURE() << "the statement ended without an error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.WaitFailure(), TDBWaitFailure::Cancelled) << e.Message().toStdString();
    }
    watcher.join();
    EXPECT_TRUE(seen) << "the statement never ran on the server";
    spent.restart();
    while (other.ExecSQLScalar(running).toInt() > 0 && spent.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(other.ExecSQLScalar(running).toInt(), 0) << "the statement given up still runs on the server";
    EXPECT_EQ(other.ExecSQLScalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
    EXPECT_TRUE(other.Connected());
}

} // namespace
