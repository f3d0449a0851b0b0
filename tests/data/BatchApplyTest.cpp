// Writing the cached updates of a framework table to its working table:
// array statements a batch at a time, the order of the phases, failures
// that keep the changes for another try, and the row-by-row apply.
#include "DocTestSupport.h"
#include "core/ManualClock.h"
#include "core/WaitScript.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrServerWait.h"
#include "framework/data/TavrDBWait.h"
#include "platform/PlatformState.h"
#include "platform/db/DbError.h"
#include "support/PgProxy.h"

#include <QPushButton>
#include <gtest/gtest.h>

// Fixture with the master table open in edit and its lines ready for changes. Failures gathers the
// trace lines that report a failed apply, so its size tells how many times an apply complained.
class BatchApplyTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        // A skip raised in the base set-up only returns from that function, so it has to be looked
        // for here before the tables are used.
        if (IsSkipped())
            return;
        CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
        CoreState.TraceReceiver->Exclusive = true;
        CoreState.TraceReceiver->OnTraceMsg = [this](const QString& line) {
            if (line.contains(QStringLiteral("Eroare Apply updates")))
                Failures << line;
        };
        Master->Open();
        Master->NetEdit();
    }
    // Counts what the server holds in the session's temporary table, not what the client has
    // cached. The tests start from two lines there.
    int WorkingLines() { return Scalar(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_zqdoc_linii")).toInt(); }
    void AppendLines(int count, const QList<int>& badRows = {}) { AppendLinesTo(*Lines, count, badRows); }
    // Static, with the table passed in, so that a test with a connection of its own can fill its
    // lines the same way. The positions in badRows count from 0 within this call.
    static void AppendLinesTo(TTavrDBTable& lines, int count, const QList<int>& badRows = {})
    {
        lines.DisableControls();
        for (int i = 0; i < count; ++i) {
            lines.Append();
            // A line without its document breaks the working table's NOT NULL.
            if (!badRows.contains(i))
                lines.FieldByName(QStringLiteral("coddoc"))->SetAsInteger(1);
            lines.FieldByName(QStringLiteral("nrcrt"))->SetAsInteger(i + 3);
            lines.Post();
        }
        lines.EnableControls();
    }

    QStringList Failures;
};

TEST_F(BatchApplyTest, NothingPendingSendsNothing)
{
    // The level is compared before and after, so an apply with no changes may not leave a
    // transaction begun.
    const int level = Conn->TransactionLevel();
    Lines->NetUpdateRecord();
    EXPECT_EQ(Conn->TransactionLevel(), level);
    EXPECT_EQ(WorkingLines(), 2);
}

TEST_F(BatchApplyTest, ManyNewLinesArriveInBatches)
{
    // The server counts the rows of every statement that inserts lines.
    Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE zq_batch_rows (nr serial, n integer)"));
    // The trigger runs once per statement and new_rows holds just the rows that statement
    // inserted, so each insert leaves one row with its batch size. The serial column keeps the
    // order of the batches.
    Conn->ExecSQL(QStringLiteral("CREATE FUNCTION pg_temp.zq_count_batch() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN INSERT INTO pg_temp.zq_batch_rows (n) SELECT count(*) FROM new_rows; "
                                 "RETURN NULL; END $$"));
    Conn->ExecSQL(QStringLiteral("CREATE TRIGGER zq_count_batch AFTER INSERT ON pg_temp.tmp_zqdoc_linii "
                                 "REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT "
                                 "EXECUTE FUNCTION pg_temp.zq_count_batch()"));
    AppendLines(2500);
    Lines->NetUpdateRecord();
    // 2500 new lines go out as 1000, 1000 and a last batch of 500; sending row by row would give
    // 2500 entries of 1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT string_agg(CAST(n AS text), ',' ORDER BY nr) FROM pg_temp.zq_batch_rows")).toString(),
              QStringLiteral("1000,1000,500"));
    EXPECT_EQ(WorkingLines(), 2502);
    EXPECT_EQ(Lines->ChangeCount(), 0);
    EXPECT_TRUE(Failures.isEmpty());
    EXPECT_FALSE(Conn->InTransaction());
}

TEST_F(BatchApplyTest, AFailingBatchKeepsEveryChangeForAnotherTry)
{
    // Rows 500 and 1500 fail: one in the first batch of 1000, one in the
    // second; the third batch goes through, yet the whole apply is undone.
    AppendLines(2500, {499, 1499});
    EXPECT_THROW(Lines->NetUpdateRecord(), EDBEngineError);
    // One report for each failing batch: the second batch is still tried after the first fails, so
    // a user sees both problems in one go.
    EXPECT_EQ(Failures.size(), 2);
    EXPECT_EQ(WorkingLines(), 2);
    // The changes must stay cached after the failure, including those of the batch that went
    // through, because its rows were undone with the rest.
    EXPECT_EQ(Lines->ChangeCount(), 2500);
    EXPECT_FALSE(Conn->InTransaction());

    // Corrected, the same changes go through.
    Lines->DisableControls();
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
        // Only the two lines left without a document are touched; the others are sent again
        // exactly as they were.
        if (Lines->FieldByName(QStringLiteral("coddoc"))->IsNull()) {
            Lines->Edit();
            Lines->FieldByName(QStringLiteral("coddoc"))->SetAsInteger(1);
            Lines->Post();
        }
    }
    Lines->EnableControls();
    Lines->NetUpdateRecord();
    EXPECT_EQ(WorkingLines(), 2502);
}

TEST_F(BatchApplyTest, AFailedPhaseStopsTheLaterOnes)
{
    // Deletes are refused while inserts and updates are not, so whatever of those reaches the
    // table would show that a later phase was kept.
    Conn->ExecSQL(QStringLiteral("CREATE TRIGGER nu_sterge BEFORE DELETE ON pg_temp.tmp_zqdoc_linii "
                                 "FOR EACH ROW EXECUTE FUNCTION demo.zq_refuza()"));
    Lines->First();
    Lines->Delete();
    AppendLines(3);
    Lines->First();
    Lines->Edit();
    Lines->FieldByName(QStringLiteral("den"))->SetAsString(QStringLiteral("schimbat"));
    Lines->Post();
    // The server's refusal reaches the caller as it came, type and message.
    try {
        Lines->NetUpdateRecord();
        ADD_FAILURE() << "the refused delete was not reported";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Modificare refuzata"))) << qPrintable(e.Message());
        EXPECT_FALSE(e.SQLState().isEmpty());
    }
    ASSERT_EQ(Failures.size(), 1);
    EXPECT_TRUE(Failures[0].contains(QStringLiteral("Modificare refuzata"))) << qPrintable(Failures[0]);
    // Still the two starting lines: the delete was refused, and none of the three appended lines
    // may remain.
    EXPECT_EQ(WorkingLines(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_zqdoc_linii WHERE den = 'schimbat'")).toInt(), 0);
}

TEST_F(BatchApplyTest, AnEditedKeyUpdatesTheRowThatHadIt)
{
    Lines->First();
    Lines->Edit();
    // The update has to look for the row by the key it had when it was read; a search for 99 would
    // match nothing.
    Lines->FieldByName(QStringLiteral("codlinie"))->SetAsInteger(99);
    Lines->FieldByName(QStringLiteral("den"))->SetAsString(QStringLiteral("Renumerotat"));
    Lines->Post();
    Lines->Next();
    // The other starting line is deleted in the same apply, so the renumbered line must be the
    // only one left.
    Lines->Delete();
    Lines->NetUpdateRecord();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT string_agg(codlinie || ' ' || den, ',') FROM pg_temp.tmp_zqdoc_linii")).toString(),
              QStringLiteral("99 Renumerotat"));
}

TEST_F(BatchApplyTest, RowByRowWithoutKeyFieldsOrWhenSwitchedOff)
{
    // The first pass has no key fields with the fast apply on, the second has a key with the fast
    // apply off. Either condition alone must lead to the row-by-row way, with the same result.
    for (bool switchedOff : {false, true}) {
        Lines->UpdateOptions().KeyFields = switchedOff ? QStringLiteral("codlinie") : QString();
        FastApplyUpdates = !switchedOff;
        AppendLines(2);
        Lines->First();
        Lines->Edit();
        Lines->FieldByName(QStringLiteral("den"))->SetAsString(switchedOff ? QStringLiteral("b") : QStringLiteral("a"));
        Lines->Post();
        Lines->NetUpdateRecord();
        EXPECT_EQ(Lines->ChangeCount(), 0);
    }
    // Two starting lines plus two from each pass make 6.
    EXPECT_EQ(WorkingLines(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT den FROM pg_temp.tmp_zqdoc_linii WHERE codlinie = 11")).toString(),
              QStringLiteral("b"));
}

TEST_F(BatchApplyTest, ApplyingAfterEveryFewPosts)
{
    // From here the third cached post triggers the apply by itself: two posts leave the server at
    // 2 lines, the next one takes it to 5 without a call to NetUpdateRecord.
    Lines->setProperty("MaxCachedChanges", 3);
    AppendLines(2);
    EXPECT_EQ(WorkingLines(), 2);
    AppendLines(1);
    EXPECT_EQ(WorkingLines(), 5);
    EXPECT_EQ(Lines->ChangeCount(), 0);
}

TEST_F(BatchApplyTest, ValuesArriveExactlyAsTyped)
{
    // Values that break careless quoting or escaping: quotes, backslashes, real control
    // characters, letters outside ASCII, and text that looks like JSON. A quantity of 0 stands
    // beside a null one, as the two must not be confused.
    struct Case { QString den; QVariant qty; };
    const Case cases[] = {
        {QStringLiteral("O'Brien \"mare\""), 1.125},
        {QStringLiteral("C:\\cale\\n nu e rand nou"), QVariant()},
        {QStringLiteral("rand\nnou\ttab\r"), -0.001},
        {QStringLiteral("Ăîșț € 漢字"), 123456789.5},
        {QStringLiteral("{\"den\":\"x\"}, null"), 0},
        {QString(), 7},
    };
    auto check = [&](const QString& suffix) {
        // Each case is found again by its line number, 100 plus its index, which keeps it apart
        // from the starting lines.
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const QString den = Scalar(QStringLiteral("SELECT den FROM pg_temp.tmp_zqdoc_linii WHERE nrcrt = %1").arg(100 + i)).toString();
            // A null text reads back as an empty string here, and it gets no suffix because the
            // edit loop passes over null names.
            EXPECT_EQ(den, cases[i].den.isNull() ? QString() : cases[i].den + suffix) << i;
            const QVariant qty = Scalar(QStringLiteral("SELECT cantitate FROM pg_temp.tmp_zqdoc_linii WHERE nrcrt = %1").arg(100 + i));
            EXPECT_EQ(qty.isNull(), cases[i].qty.isNull()) << i;
            if (!qty.isNull()) {
                EXPECT_DOUBLE_EQ(qty.toDouble(), cases[i].qty.toDouble()) << i;
            }
        }
    };
    Lines->DisableControls();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        Lines->Append();
        Lines->FieldByName(QStringLiteral("coddoc"))->SetAsInteger(1);
        Lines->FieldByName(QStringLiteral("nrcrt"))->SetAsInteger(100 + i);
        // A null value is left unset instead of being written as empty text, so the column stays
        // null.
        if (!cases[i].den.isNull())
            Lines->FieldByName(QStringLiteral("den"))->SetAsString(cases[i].den);
        if (!cases[i].qty.isNull())
            Lines->FieldByName(QStringLiteral("cantitate"))->SetAsFloat(cases[i].qty.toDouble());
        Lines->Post();
    }
    Lines->EnableControls();
    Lines->NetUpdateRecord();
    ASSERT_TRUE(Failures.isEmpty()) << qPrintable(Failures.join(QLatin1Char('\n')));
    check(QString());

    // Edited, each line keeps its own values and gains the suffix.
    Lines->DisableControls();
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
        TField* den = Lines->FieldByName(QStringLiteral("den"));
        // Numbers from 100 up are this test's own lines; the starting ones stay unedited.
        if (Lines->FieldByName(QStringLiteral("nrcrt"))->AsInteger() >= 100 && !den->IsNull()) {
            Lines->Edit();
            den->SetAsString(den->AsString() + QStringLiteral(" '\\\""));
            Lines->Post();
        }
    }
    Lines->EnableControls();
    Lines->NetUpdateRecord();
    ASSERT_TRUE(Failures.isEmpty()) << qPrintable(Failures.join(QLatin1Char('\n')));
    check(QStringLiteral(" '\\\""));
}

// The session goes under the first batch of new lines, given up by Renunt
// or broken by the network: the apply stops at that batch and says it once,
// with the error that ended the session; no later batch opens a new session
// outside the apply's transaction to write its rows there, and every change
// stays for another try.
TEST_F(BatchApplyTest, ASessionEndedByABatchStopsTheApplyThere)
{
    const TStateGuard platform{PlatformState};
    PlatformState.MakeDBWait = MakeServedDBWait;
    const auto clock = std::make_shared<TManualClock>();
    CoreState.TimerClock = clock;
    InteractiveMode = true;
    // Silent is ended by the user pressing Renunt, Close by the link itself. The two must leave
    // the same state behind and differ only in the error.
    for (const PgProxy::Mode how : {PgProxy::Mode::Silent, PgProxy::Mode::Close}) {
        SCOPED_TRACE(how == PgProxy::Mode::Silent ? "Renunt" : "a broken link");
        Failures.clear();
        // The proxy acts on the statement carrying this text, so opening and preparing the session
        // go through undisturbed and the batch insert is what gets hit.
        PgProxy proxy({how, QStringLiteral("json_populate_recordset")});
        ASSERT_NE(proxy.Port(), 0);
        TTavrSQLConnection conn;
        SetProxyDbParams(conn, proxy.Port(), TestLogin::Erp);
        conn.SetAdmin(QStringLiteral("DEMO"));
        conn.Open();
        conn.ExecSQL(QStringLiteral("CALL demo.zqtest_documente_initiale()"));
        CurrentSQLConnection = &conn;
        // The tables and the view are declared after the connection they use, so they are
        // destroyed before it at the end of each pass.
        const auto master = MakeMaster(&conn);
        const auto lines = MakeLines(master.get(), QStringLiteral("TblLiniiProxy"));
        TestView view(&conn, master.get());
        master->SetCurrentView(&view);
        master->Open();
        master->NetEdit();
        // Enough for three batches, so two more would be waiting to go out after the one that
        // loses the session.
        AppendLinesTo(*lines, 2500);

        // Present in both passes: even with no steps it fails the test if a wait for the server
        // goes on too long.
        WaitScript script(*clock);
        bool renunt = false;
        if (how == PgProxy::Mode::Silent) {
            // Both conditions are needed: a wait alone could belong to an earlier statement,
            // before the proxy has stopped answering.
            script.Then([&] { return proxy.Triggered() && ServerWaiting(); },
                        [&] {
                            // The notice with Renunt shows only after this delay, which passes on
                            // the test's clock and so takes no real time.
                            clock->Advance(TServerWait::NoticeDelayMs);
                            // A failed assertion leaves only this step, not the test; renunt then
                            // stays false and is caught by the check after the apply.
                            ASSERT_NE(ProgressWindow(), nullptr);
                            ProgressWindow()->oBtCancel->click();
                            renunt = true;
                        });
            // Had a later batch waited on the silent server, its bound ends it.
            script.Then([] { return ServerWaiting(); }, [&] { clock->Advance(120 * 1000); });
        }
        QString state;
        TDBWaitFailure why = TDBWaitFailure::None;
        try {
            lines->NetUpdateRecord();
            ADD_FAILURE() << "the apply ended without an error";
        } catch (const EDBEngineError& e) {
            state = e.SQLState();
            why = e.WaitFailure();
        }
        if (how == PgProxy::Mode::Silent) {
            EXPECT_TRUE(renunt);
            EXPECT_EQ(why, TDBWaitFailure::Cancelled);
        } else {
            // 08006 is the standard SQLSTATE for a connection failure, so the caller sees the loss
            // of the link and not some later error.
            EXPECT_EQ(state, QStringLiteral("08006"));
        }
        // One report although three batches were pending: the two that follow a lost session are
        // not tried, unlike those that follow a batch with bad rows.
        EXPECT_EQ(Failures.size(), 1) << Failures.join(QLatin1Char('\n')).toStdString();
        // Nothing opened a new session after the one that went.
        EXPECT_FALSE(conn.Connected());
        EXPECT_FALSE(conn.InTransaction());
        EXPECT_EQ(lines->ChangeCount(), 2500);
        // Must come before the end of the pass, where conn is destroyed and the global pointer
        // would be left dangling.
        CurrentSQLConnection = Conn.get();
    }
}
