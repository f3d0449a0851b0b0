// The framework table against the fixture's documents: network states,
// the record procedures in order, record locks across two sessions, and
// the failures a user must see.
#include "DocTestSupport.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrGlobalException.h"
#include "framework/data/TavrUserRights.h"
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

namespace {
// A framework table that can be opened, without master or details.
class PlainTable : public TTavrDBTable {
public:
    using TTavrDBTable::TTavrDBTable;

protected:
    // Both hooks of the open are empty, so opening a PlainTable adds no steps of its own to what
    // TTavrDBTable does.
    void BeforeTableOpen() override {}
    void AfterTableOpen() override {}
};

// Gives the text the tests compare: an Exception's own Message() when the object is one, else
// what() read as UTF-8.
QString Message(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for any other exception instead of throwing, and
    // the next line relies on that.
    const auto* own = dynamic_cast<const Exception*>(&e);
    return own ? own->Message() : QString::fromUtf8(e.what());
}

// Runs f and hands back the text of what it threw. An empty string means that f came to its end,
// so tests use it for "no error" too. Something thrown that is not a std::exception passes through
// and fails the test.
template <typename F>
QString ErrorOf(F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return Message(e);
    }
    return QString();
}
} // namespace

TEST(DBTableNames, ShortNameAndLockKey)
{
    struct Case { const char* table; const char* shortName; const char* lockKey; };
    // The short name drops the owner and TMP_, and is empty for a name without TMP_. The lock key
    // keeps the owner and is there in every case. NPARTTR_2 keeps its number in the short name but
    // loses it in the lock key, so it locks as NPARTTR does. Both come back in upper case.
    const Case cases[] = {
        {"TMP_ABC", "ABC", "ABC"},
        {"owner.TMP_ABC", "ABC", "OWNER.ABC"},
        {"ABC", "", "ABC"},
        {"TMP_NPARTTR_2", "NPARTTR_2", "NPARTTR"},
        {"tmp_zqdoc_linii", "ZQDOC_LINII", "ZQDOC_LINII"},
    };
    for (const Case& c : cases) {
        PlainTable t;
        t.SetTableName(QString::fromUtf8(c.table));
        EXPECT_EQ(t.NumeTabla(), QString::fromUtf8(c.shortName)) << c.table;
        EXPECT_EQ(t.LockKey(), QString::fromUtf8(c.lockKey)) << c.table;
    }
}

TEST(DBTableState, StateChangesAndPropertiesWithoutServer)
{
    PlainTable t;
    QList<QPair<int, int>> changes;
    // Each change is kept as a pair of old and new state, so the list shows how often the event
    // fired as well as what it said.
    t.OnNetStateChange = [&](QObject*, TTavrDBNetState o, TTavrDBNetState n) { changes.append({o, n}); };
    EXPECT_EQ(t.NetState(), dsNetInactive);
    // The table starts inactive, so this sets the state it already has and must fire nothing.
    t.SetNetState(dsNetInactive);
    EXPECT_TRUE(changes.isEmpty());
    t.SetNetState(dsNetBrowse);
    // Repeating the state must not fire again: two calls, one entry in the list.
    t.SetNetState(dsNetBrowse);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], qMakePair(int(dsNetInactive), int(dsNetBrowse)));

    // Level: stored, or the master dataset's level + 1.
    PlainTable master;
    master.SetLevel(2);
    TDataSource source;
    source.SetDataSet(&master);
    // With no stored level and no data source the answer is -1.
    EXPECT_EQ(t.Level(), -1);
    t.DataSource = &source;
    // The master's level is 2, so the table answers 2 + 1 = 3.
    EXPECT_EQ(t.Level(), 3);
    // A stored level wins over the master's even while the data source is still assigned: 7, not
    // 3.
    t.SetLevel(7);
    EXPECT_EQ(t.Level(), 7);

    // A nil view clears both references; anything but a view is refused.
    QObject notAView;
    EXPECT_EQ(ErrorOf([&] { t.SetCurrentView(&notAView); }), QStringLiteral("Dataset is not a TTavrDBDataViewProps!"));
    t.SetCurrentView(nullptr);
    EXPECT_EQ(t.CurrentView(), nullptr);
    EXPECT_EQ(t.CurrentViewDataset(), nullptr);
    // Without a view the parent form's identifier falls back to 1.
    EXPECT_EQ(t.ParentFormIdent(), 1u);

    // Opening without a connection.
    t.SetTableName(QStringLiteral("TMP_ABC"));
    EXPECT_EQ(ErrorOf([&] { t.Open(); }), QStringLiteral("DBConnection not initialized!"));
    // The failed open must leave the table closed, not half open.
    EXPECT_FALSE(t.Active());

    // Posting outside editing names the table.
    t.setObjectName(QStringLiteral("TblX"));
    EXPECT_EQ(ErrorOf([&] { t.NetPost(); }), QStringLiteral("TblX: Database not in edit/insert mode"));
}

TEST(DBTableState, ExtensionTablesAreMarked)
{
    PlainTable t, a, b;
    t.SetTblExtensie(&a);
    EXPECT_TRUE(a.isCustomTable);
    // Assigning another extension takes the mark off the previous one, so a table that is no
    // longer the extension does not stay marked as custom.
    t.SetTblExtensie(&b);
    EXPECT_FALSE(a.isCustomTable);
    EXPECT_TRUE(b.isCustomTable);
    // Null is allowed and only takes the mark off the last extension.
    t.SetTblExtensie(nullptr);
    EXPECT_FALSE(b.isCustomTable);
}

using DBTableTest = DocTest;

TEST_F(DBTableTest, OpenLoadsTheViewsRecordAndNavigationFollowsTheView)
{
    // Drops whatever was recorded before, so that the list compared below holds the open's calls
    // and nothing else.
    ClearCalls();
    Master->Open();
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_EQ(Master->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("F-001"));
    // The lines come with the master: nothing here opens Lines, and closing the master at the end
    // closes them too.
    EXPECT_EQ(Lines->RecordCount(), 2);
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("GOTO 1")});

    Master->NetNext();
    EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), 2);
    // Document 2 has no lines, so the two of document 1 must be gone after the move.
    EXPECT_EQ(Lines->RecordCount(), 0);
    Master->NetLast();
    EXPECT_EQ(Master->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("C-001"));
    EXPECT_EQ(Lines->RecordCount(), 1);
    EXPECT_TRUE(Master->IsEOF());
    Master->NetFirst();
    EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), 1);
    EXPECT_TRUE(Master->IsBOF());

    Master->Close();
    EXPECT_EQ(Master->NetState(), dsNetInactive);
    EXPECT_FALSE(Lines->Active());
}

TEST_F(DBTableTest, AppendAndPostWriteANewDocumentWithItsLines)
{
    Master->Open();
    // Cleared after the open, or its GOTO 1 would stand before the INSERT expected as the first
    // call.
    ClearCalls();
    Master->NetAppend();
    EXPECT_EQ(Master->NetState(), dsNetInsert);
    // The network state says insert while the dataset itself is in edit, not in dsInsert. Code
    // that asks whether a document is new has to look at NetState().
    EXPECT_EQ(Master->State(), dsEdit);
    // A new document counts as locked without any lock call: the list checked below goes from
    // INSERT straight to POST.
    EXPECT_TRUE(Master->IsLocked());
    Master->FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-NOU"));
    for (const char* den : {"Cui", "Dibl"}) {
        Lines->Append();
        // The document has no code of its own yet, so its lines carry 0. The count by the new code
        // further down shows that the write gave both lines the real one.
        Lines->FieldByName(QStringLiteral("coddoc"))->SetAsLargeInt(0);
        Lines->FieldByName(QStringLiteral("den"))->SetAsString(QString::fromUtf8(den));
        Lines->Post();
    }
    Master->NetPost();

    EXPECT_GT(Master->LastRecId(), 0);
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_FALSE(Master->IsLocked());
    const qint64 code = Master->LastRecId();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT nrdoc FROM demo.zqdoc WHERE coddoc = %1").arg(code)).toString(),
              QStringLiteral("F-NOU"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM demo.zqdoc_linii WHERE coddoc = %1").arg(code)).toInt(), 2);
    // The view went to the new document and the table shows it again.
    EXPECT_EQ(View->Refreshed, QList<qint64>{code});
    EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), code);
    EXPECT_EQ(Lines->RecordCount(), 2);
    const QStringList calls = Calls();
    // Stops the test before the indexes below could run past the end of a short list. It is a
    // lower bound, so further calls may come between the POST and the final GOTO.
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("INSERT"));
    EXPECT_EQ(calls[1], QStringLiteral("POST %1").arg(code));
    EXPECT_EQ(calls.last(), QStringLiteral("GOTO %1").arg(code));
    EXPECT_TRUE(View->MustResetCache);
}

TEST_F(DBTableTest, CodesBeyond32BitsTravelWhole)
{
    // setval marks the value as used, so the next one is 6000000001. Cut to 32 bits it would be
    // 1705032705, still a positive number, which is why the tests below compare the whole value
    // and not just its sign.
    Scalar(QStringLiteral("SELECT setval('demo.seq_zqdoc', 6000000000)"));
    Master->Open();
    Master->NetAppend();
    Master->FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("MARE"));
    Master->NetPost();
    EXPECT_EQ(Master->LastRecId(), Q_INT64_C(6000000001));
    EXPECT_EQ(Master->MasterRecord(), Q_INT64_C(6000000001));
    EXPECT_EQ(Master->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("MARE"));
    // Editing it locks and writes the same record.
    ClearCalls();
    // The second half takes the large code back in: the lock call must name it whole, or another
    // document would be locked.
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("modificat"));
    Master->NetPost();
    EXPECT_EQ(Calls().first(), QStringLiteral("LOCK ZQDOC 6000000001"));
}

TEST_F(DBTableTest, EditKeepsTheLockUntilTheDocumentIsWrittenBack)
{
    Master->Open();
    ClearCalls();
    Master->NetEdit();
    EXPECT_EQ(Master->NetState(), dsNetEdit);
    EXPECT_TRUE(Master->IsLocked());
    // A lock is a row in zq_docedit, found by the lock key (the table's name without TMP_) and the
    // document's code.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ravuviviv.zq_docedit WHERE tabela = 'ZQDOC' AND cod = 1")).toInt(), 1);
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("Verificat"));
    Master->NetPost();
    // The order matters: the lock is taken before the edit and given up only after the write, so
    // no other session can start editing in between. The reload comes last and shows what the
    // server now holds.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("LOCK ZQDOC 1"), QStringLiteral("POST 1"), QStringLiteral("UNLOCK ZQDOC 1"),
                                    QStringLiteral("GOTO 1")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT obs FROM demo.zqdoc WHERE coddoc = 1")).toString(), QStringLiteral("Verificat"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ravuviviv.zq_docedit")).toInt(), 0);
    EXPECT_FALSE(Master->IsLocked());
}

// A fake lock, or a table whose locking is off, contacts no server and only
// marks the record locked; unlocking it still releases it on the server.
// Unlocking a record that is not locked does nothing.
TEST_F(DBTableTest, AFakeOrSkippedLockOnlyMarksTheRecord)
{
    Master->Open();
    // Counts the lock rows anew at each call, so the same check serves before and after each step.
    const auto locks = [this] {
        return Scalar(QStringLiteral("SELECT count(*) FROM ravuviviv.zq_docedit WHERE tabela = 'ZQDOC'")).toInt();
    };
    // The first round asks for a fake lock with skipping off. The second asks for a real one,
    // LockRecord(false), and SkipLockRecord alone keeps it from the server.
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "SkipLockRecord" : "FakeLock");
        Master->SkipLockRecord = skip;
        ClearCalls();
        Master->LockRecord(!skip);
        EXPECT_TRUE(Master->IsLocked());
        EXPECT_TRUE(Calls().isEmpty());
        EXPECT_EQ(locks(), 0);
        Master->UnlockRecord();
        EXPECT_FALSE(Master->IsLocked());
        EXPECT_EQ(Calls(), QStringList{QStringLiteral("UNLOCK ZQDOC 1")});
    }
    // The last round left skipping on. With it off again and the record already unlocked, the next
    // unlock must make no call at all.
    Master->SkipLockRecord = false;
    ClearCalls();
    Master->UnlockRecord();
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_FALSE(Master->IsLocked());
}

TEST_F(DBTableTest, ASecondSessionIsRefusedWhileTheFirstHoldsTheDocument)
{
    // The second session has a connection, a master table and a view of its own, so it shares
    // nothing with the first but the server's data.
    auto other = OpenDocConnection();
    auto otherMaster = MakeMaster(other.get());
    TestView otherView(other.get(), otherMaster.get());
    otherMaster->SetCurrentView(&otherView);
    otherMaster->Open();

    Master->Open();
    Master->NetEdit();
    const QString refusal = ErrorOf([&] { otherMaster->NetEdit(); });
    // Only the beginning is compared; the text after it may vary. The whole message must fit on
    // one line.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Inregistrarea este editata de un alt utilizator"))) << qPrintable(refusal);
    EXPECT_FALSE(refusal.contains(QLatin1Char('\n')));
    // A refused edit must leave the second table as it was: browsing in both states and not marked
    // as locked.
    EXPECT_EQ(otherMaster->NetState(), dsNetBrowse);
    EXPECT_EQ(otherMaster->State(), dsBrowse);
    EXPECT_FALSE(otherMaster->IsLocked());

    // Once the first session wrote the document back, the second may edit it.
    Master->NetPost();
    otherMaster->NetEdit();
    EXPECT_EQ(otherMaster->NetState(), dsNetEdit);
    // Gives the lock back, or the first session's next edit would be refused in its turn.
    otherMaster->NetCancel();

    // A session that ended holds nothing.
    Master->NetEdit();
    // Asked for while the connection is still open, since the wait below needs the number of the
    // process that is ending.
    const qint64 pid = Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    Master->Close();
    Conn->Close();
    // Waits for the session's end (at most 5 minutes): until its process is
    // gone the server lists it as alive, and the lock it left still holds.
    TestDbAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 300000)").arg(pid));
    otherMaster->NetEdit();
    EXPECT_EQ(otherMaster->NetState(), dsNetEdit);
    otherMaster->Close();
}

TEST_F(DBTableTest, AFailedWriteBackLeavesTheDocumentLockedAndInEdit)
{
    Master->Open();
    Master->NetEdit();
    // A negative total breaks the server's check zqdoc_total_check, so the write fails there and
    // not in the client.
    Master->FieldByName(QStringLiteral("total"))->SetAsFloat(-5);
    // Lowered first, so that finding it raised below shows that this failed post raised it.
    SaveTouchesLockedDocs = false;
    const QString error = ErrorOf([&] { Master->NetPost(); });
    EXPECT_TRUE(error.contains(QStringLiteral("zqdoc_total_check"))) << qPrintable(error);
    EXPECT_TRUE(SaveTouchesLockedDocs);
    SaveTouchesLockedDocs = false;
    EXPECT_EQ(Master->NetState(), dsNetEdit);
    EXPECT_EQ(Master->State(), dsEdit);
    EXPECT_TRUE(Master->IsLocked());
    // The lock row is still on the server too, so nobody else can take the document while the user
    // corrects it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ravuviviv.zq_docedit")).toInt(), 1);

    // The user corrects the value and posts again.
    Master->FieldByName(QStringLiteral("total"))->SetAsFloat(5);
    // The same edit is posted again without a new NetEdit, which works only because the failure
    // kept the state and the lock.
    Master->NetPost();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT total FROM demo.zqdoc WHERE coddoc = 1")).toDouble(), 5.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ravuviviv.zq_docedit")).toInt(), 0);
}

TEST_F(DBTableTest, CancelReloadsOnlyAnEditedRecord)
{
    Master->Open();
    ClearCalls();
    Master->NetAppend();
    Master->NetCancel();
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
    EXPECT_FALSE(Master->IsLocked());
    QStringList calls = Calls();
    // A cancelled new document has no saved record to read again, so no GOTO is expected. Other
    // calls are left open.
    EXPECT_EQ(calls.filter(QStringLiteral("GOTO")).size(), 0);

    ClearCalls();
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("renuntat"));
    Master->NetCancel();
    // A cancelled edit gives the lock back and then reads the record again. There is no POST, so
    // the typed text never reaches the server.
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("LOCK ZQDOC 1"), QStringLiteral("UNLOCK ZQDOC 1"),
                                    QStringLiteral("GOTO 1")}));
    EXPECT_EQ(Master->FieldByName(QStringLiteral("obs"))->AsString(), QStringLiteral("Factura de test"));
    // The reload must not count as a change, or the record would look modified right after a
    // cancel.
    EXPECT_EQ(Master->ChangeCount(), 0);
}

TEST_F(DBTableTest, DeleteRemovesTheDocumentAndRefusesALockedOne)
{
    Master->Open();
    // This moves the view only; the table follows with the NetRefresh after it.
    View->GoTo(2);
    Master->NetRefresh();
    Master->NetEdit();
    // The lock that blocks the delete is the session's own, taken by the NetEdit above, so an edit
    // has to be ended before its document can be deleted.
    EXPECT_EQ(ErrorOf([&] { Master->NetDelete(); }), QStringLiteral("TblDoc: Record Locked"));
    Master->NetCancel();
    ClearCalls();
    Master->NetDelete();
    EXPECT_EQ(Calls().first(), QStringLiteral("DELETE 2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM demo.zqdoc WHERE coddoc = 2")).toInt(), 0);
    EXPECT_EQ(Master->NetState(), dsNetBrowse);
}

TEST_F(DBTableTest, AWorkingTableThatCannotBeEmptiedStopsTheOperation)
{
    // A statement trigger fires even when the DELETE finds no rows, so emptying the working table
    // fails although it may be empty already. The table is temporary and belongs to this session,
    // hence the trigger is made over Conn.
    Conn->ExecSQL(QStringLiteral("CREATE TRIGGER nu_goli BEFORE DELETE ON pg_temp.tmp_zqdoc "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION demo.zq_refuza()"));
    const QString error = ErrorOf([&] { Master->Open(); });
    // The framework's own sentence ends at the '#', and the server's text follows it.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Tabela de lucru TMP_ZQDOC nu a putut fi golita.#"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("Modificare refuzata in tmp_zqdoc"))) << qPrintable(error);
    // A failure during the open must not leave its transaction behind on the connection.
    EXPECT_FALSE(Conn->InTransaction());
}

// A right the login lacks is said in a person's words, before the server's.
TEST_F(DBTableTest, AWorkingTableTheLoginMayNotEmptyIsTold)
{
    // Both rights are taken away, so the table can be emptied neither by DELETE nor by TRUNCATE.
    Conn->ExecSQL(QStringLiteral("REVOKE DELETE, TRUNCATE ON pg_temp.tmp_zqdoc FROM CURRENT_USER"));
    const QString error = ErrorOf([&] { Master->Open(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Tabela de lucru TMP_ZQDOC nu a putut fi golita.#Utilizatorul cu care "
                                                "programul este conectat nu are drept asupra unei scheme sau a unei "
                                                "tabele")))
        << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("##ERROR:  permission denied for table tmp_zqdoc"))) << qPrintable(error);
}

TEST_F(DBTableTest, AFailingPendingPostReachesTheUser)
{
    Master->Open();
    Master->NetEdit();
    Master->FieldByName(QStringLiteral("total"))->SetAsFloat(-1);
    // The two lambdas have different types, so std::function gives the list a common one. Both
    // operations must post the pending edit before doing their own work.
    for (const auto& operation : {std::function<void()>([&] { Master->NetAppend(); }),
                                  std::function<void()>([&] { Master->NetNext(); })}) {
        const QString error = ErrorOf(operation);
        EXPECT_TRUE(error.contains(QStringLiteral("zqdoc_total_check"))) << qPrintable(error);
        // Still editing document 1: neither the append nor the move took place. The second
        // operation relies on this, as the loop does not call NetEdit again.
        EXPECT_EQ(Master->NetState(), dsNetEdit);
        EXPECT_EQ(Master->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), 1);
    }
    // The failed posts raise this flag, which outlives them, so it is lowered by hand.
    SaveTouchesLockedDocs = false;
    Master->NetCancel();
}

TEST_F(DBTableTest, EventsAroundTheNetworkOperations)
{
    QStringList events;
    // The inner lambda copies name because log has returned long before the event fires; events is
    // held by reference and outlives the handlers' use here.
    auto log = [&](const char* name) { return [&events, name](TDataSet*) { events << QString::fromLatin1(name); }; };
    Master->BeforeNetEdit = log("BeforeNetEdit");
    Master->AfterNetEdit = log("AfterNetEdit");
    Master->BeforeNetPost = log("BeforeNetPost");
    Master->AfterNetPost = log("AfterNetPost");
    Master->BeforeNetRefresh = log("BeforeNetRefresh");
    Master->AfterNetRefresh = log("AfterNetRefresh");
    Master->Open();
    events.clear();
    Master->NetEdit();
    Master->NetEdit(); // already editing: only the first event
    Master->NetPost();
    // The refresh pair lies inside the post pair because the reload is part of posting:
    // AfterNetPost comes when the record is shown again.
    EXPECT_EQ(events, (QStringList{"BeforeNetEdit", "AfterNetEdit", "BeforeNetEdit", "BeforeNetPost",
                                   "BeforeNetRefresh", "AfterNetRefresh", "AfterNetPost"}));

    // With no current record in the view the master record is 0: no AfterNetPost.
    events.clear();
    Master->NetEdit();
    // Set only after NetEdit, so the edit begins on a real document and the view reports none only
    // while posting.
    View->ForcedCode = 0;
    Master->NetPost();
    EXPECT_FALSE(events.contains(QStringLiteral("AfterNetPost")));
    View->ForcedCode = -1;

    // A host may switch the edit and post events off; the reload still tells.
    events.clear();
    SuppressNetEvents = true;
    Master->NetRefresh();
    Master->NetEdit();
    Master->NetPost();
    // Two refresh pairs: one from NetRefresh, the other from the reload that NetPost makes.
    EXPECT_EQ(events, (QStringList{"BeforeNetRefresh", "AfterNetRefresh", "BeforeNetRefresh", "AfterNetRefresh"}));
}

TEST_F(DBTableTest, ExtraFieldsAtOpen)
{
    PlainTable t;
    t.SetConnection(Conn.get());
    t.SetTableName(QStringLiteral("TMP_ZQDOC"));
    t.SetPackageName(QStringLiteral("PKG_ZQDOC"));
    // A handler that adds nothing leaves the table's own 7 fields, and they still count as default
    // fields.
    t.OnAddFields = [](TFieldDefList&) {};
    t.Open();
    EXPECT_EQ(t.Fields().Count(), 7);
    EXPECT_TRUE(t.DefaultFields());
    // The handler's fields are taken in at the open, so the table is closed before the next
    // handler is set.
    t.Close();

    t.OnAddFields = [](TFieldDefList& list) {
        list.AddField(QStringLiteral("DenPartener"), ftString, 40, 0);
        list.AddField(QStringLiteral("Valoare"), ftFMTBcd, 2, 12);
        list.AddField(QStringLiteral("Imagine"), ftBlob, 0, 0);
    };
    t.Open();
    // 7 fields of the table and 2 of the 3 added make 9: the blob is left out without an error, as
    // the search for it below confirms.
    ASSERT_EQ(t.Fields().Count(), 9);
    TField* extra = t.FieldByName(QStringLiteral("DenPartener"));
    EXPECT_EQ(extra->FieldKind(), fkInternalCalc);
    EXPECT_EQ(extra->Size(), 40);
    EXPECT_EQ(t.FindField(QStringLiteral("Imagine")), nullptr);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Valoare"))->DataType(), ftFMTBcd);
}

TEST_F(DBTableTest, TableAndProcedureNamesPerDialect)
{
    struct Case { bool postgres; const char* gotoProc; };
    // With PostgreSQL the package and the procedure are joined by an underscore into one name;
    // with Oracle a dot keeps them apart.
    const Case cases[] = {{true, "FIRMA1.PKG_PART_SP_GOTORECORD"}, {false, "FIRMA1.PKG_PART.SP_GOTORECORD"}};
    for (const Case& c : cases) {
        IsPostgreSQL = c.postgres;
        PlainTable t;
        // It is given a schema but never connected, which is enough for building names.
        TTavrSQLConnection unconnected;
        unconnected.SetAdmin(QStringLiteral("firma1"));
        t.SetConnection(&unconnected);
        t.SetPackageName(QStringLiteral("PKG_PART"));
        // Binding needs the server; the names are set before it.
        EXPECT_FALSE(ErrorOf([&] { t.LoadProcParams(); }).isEmpty());
        EXPECT_EQ(t.GetStoredProcName(tspGOTO).toUpper(), QString::fromUtf8(c.gotoProc));
        // The procedure that clears tables belongs to the schema and not to the package, so its
        // name is the same in both dialects.
        EXPECT_EQ(t.GetStoredProcName(tspCLEAR).toUpper(), QStringLiteral("FIRMA1.SP_CLEARTABLE"));
        // A later load names them again for the schema, which may have
        // changed, but binds them only once: this one, which would bind
        // (and fail, with no server), says nothing.
        unconnected.SetAdmin(QStringLiteral("firma2"));
        EXPECT_EQ(ErrorOf([&] { t.LoadProcParams(); }), QString());
        const QString renamed = QString::fromUtf8(c.gotoProc).replace(QStringLiteral("FIRMA1"), QStringLiteral("FIRMA2"));
        EXPECT_EQ(t.GetStoredProcName(tspGOTO).toUpper(), renamed);
        EXPECT_EQ(t.GetStoredProcName(tspCLEAR).toUpper(), QStringLiteral("FIRMA2.SP_CLEARTABLE"));
    }

    // On Oracle the open reads the company's table and the name comes back
    // whatever happens to the open.
    IsPostgreSQL = false;
    PlainTable t;
    TTavrSQLConnection oracle;
    oracle.SetAdmin(QStringLiteral("firma1"));
    t.SetConnection(&oracle);
    t.SetTableName(QStringLiteral("NPART"));
    EXPECT_FALSE(ErrorOf([&] { t.Open(); }).isEmpty());
    // The SQL stays readable after the failed open. The schema is quoted, and quoted names are
    // matched exactly, so firma1 has to be put in upper case first.
    EXPECT_EQ(t.SQL(), QStringLiteral("SELECT * FROM \"FIRMA1\".NPART"));
    EXPECT_EQ(t.TableName(), QStringLiteral("NPART"));
}

TEST_F(DBTableTest, ReopeningKeepsTheRecordNumber)
{
    TTavrDBSQLTable q;
    q.SetConnection(Conn.get());
    q.SetSQL(QStringLiteral("SELECT codgest FROM ngest ORDER BY codgest"));
    q.Open();
    // Record 3 holds code 3 at this point, as the codes are read in order.
    q.SetRecNo(3);
    Conn->ExecSQL(QStringLiteral("DELETE FROM ngest WHERE codgest = 1"));
    // Puts the row back however the test ends, so the deletion does not outlast it.
    const AtScopeEnd restore([this] {
        Conn->ExecSQL(QStringLiteral("INSERT INTO ngest VALUES (1, 'Depozit central', 'DC  ', 0)"));
    });
    ReopenKeepRecNo(&q);
    // The position is kept, not the row: with code 1 gone the codes run 2, 3, 4, and record 3 is
    // now code 4.
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 4);
}
