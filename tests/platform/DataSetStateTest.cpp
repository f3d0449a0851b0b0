/*
 * Puts a dataset into a known starting state, runs an operation on it and compares the events
 * fired, the new state, the records and the cursor with what is expected. The main test does this
 * from a table of rows, using the named operations and the fixture's TableIn; the tests after it
 * take up single rules such as pending changes, failing handlers, calculated fields and the ends
 * of the table. Event logs and counters are hooked up only after the setup, so that they hold just
 * what the tested call caused. The last test needs no connector and uses a table whose open and
 * close both fail.
 */
#include "DataSetConnectors.h"

#include "platform/PlatformState.h"
#include "support/StateGuard.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FieldRegistry.h"

#include <gtest/gtest.h>

namespace {

enum TStart { sInactive, sEmpty, sBrowse, sEdit, sInsert, sSetKey };

const char* StartName(TStart s)
{
    // The enum value is the index into this array, so the names must stay in the order of TStart
    // and a new state needs its name in the same place.
    static const char* const names[] = {"inactive", "empty", "browse", "edit", "insert", "setkey"};
    return names[s];
}

// Run is a plain function pointer, which works because the lambdas in the list below capture
// nothing.
struct TOperation {
    const char* Name;
    void (*Run)(TMemTable&);
};

const TOperation kOperations[] = {
    {"Open", [](TMemTable& t) { t.Open(); }},
    {"Close", [](TMemTable& t) { t.Close(); }},
    {"First", [](TMemTable& t) { t.First(); }},
    {"Next", [](TMemTable& t) { t.Next(); }},
    {"Prior", [](TMemTable& t) { t.Prior(); }},
    {"Last", [](TMemTable& t) { t.Last(); }},
    {"Edit", [](TMemTable& t) { t.Edit(); }},
    {"Insert", [](TMemTable& t) { t.Insert(); }},
    {"Append", [](TMemTable& t) { t.Append(); }},
    {"Post", [](TMemTable& t) { t.Post(); }},
    {"Cancel", [](TMemTable& t) { t.Cancel(); }},
    {"Delete", [](TMemTable& t) { t.Delete(); }},
    {"Refresh", [](TMemTable& t) { t.Refresh(); }},
};

// Compares text through std::string, as == on two char pointers would compare addresses. An
// unknown name raises std::logic_error, which the main test does not catch, so a mistyped row
// cannot pass for an operation that was expected to fail.
const TOperation& Operation(const char* name)
{
    for (const TOperation& op : kOperations)
        if (std::string(op.Name) == name)
            return op;
    throw std::logic_error(name);
}

constexpr const char* kScroll = "BeforeScroll AfterScroll";
// Inserting also moves the cursor, so the scroll events are interleaved: BeforeScroll comes before
// the new record is set up and AfterScroll is the last of all.
constexpr const char* kInsert = "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll";

} // namespace

template <typename C>
class DataSetState : public DataSetSuite<C> {
protected:
    // Three records (A, B, C), the cursor on B, then the starting state.
    std::unique_ptr<TMemTable> TableIn(TStart start)
    {
        // Returned without being opened; the other starts all hand back an open table.
        if (start == sInactive)
            return this->ClosedPeople();
        if (start == sEmpty) {
            auto t = this->ClosedPeople();
            t->Open();
            return t;
        }
        auto t = this->People({{1, "A", QVariant()}, {2, "B", QVariant()}, {3, "C", QVariant()}});
        // B has a neighbour on each side, so Next, Prior, First and Last all have somewhere to go.
        t->SetRecNo(2);
        if (start == sEdit) {
            // The changed name matters: it makes this an edit with something to post, so a move
            // has to write B2 before it leaves the record.
            t->Edit();
            t->FieldByName("NAME")->SetAsString("B2");
        } else if (start == sInsert) {
            // No field is set, so the new record counts as untouched and a move drops it instead
            // of posting it.
            t->Insert();
        } else if (start == sSetKey) {
            // In ID order the records keep the places they had, A, B, C, so the set-key rows can
            // be read against the browse rows.
            t->SetIndexFieldNames("ID");
            t->SetKey();
        }
        return t;
    }
};
TYPED_TEST_SUITE(DataSetState, TDataSetConnectors, TConnectorNames);

TYPED_TEST(DataSetState, EveryOperationFromEveryState)
{
    const std::string insert = kInsert;
    // The trailing space joins these prefixes to the events that follow them; without it the last
    // and first names would run together and no log would match.
    const std::string postThen = "BeforePost AfterPost ";
    const std::string cancelThen = "BeforeCancel AfterCancel ";
    const std::string scroll = kScroll;
    const std::string del = "BeforeDelete BeforeScroll AfterDelete AfterScroll";

    // State after the operation (not checked when it fails), the events in
    // order ("error": it raises and fires nothing), the records afterwards
    // ("" skips) and RecNo (-1 skips).
    struct TRow {
        TStart Start;
        const char* Op;
        TDataSetState State;
        std::string Events;
        const char* Names;
        int RecNo;
    };
    // Some rows need a second look. Edit on an empty table starts an insert. Next on an empty
    // table fires BeforeScroll alone, as no move follows. Deleting B leaves the cursor on C, which
    // is now record 2. Deleting while editing drops the edit without cancel events, and deleting
    // during an insert only cancels the insert, so B stays. In set-key state Delete just ends that
    // state. RecNo is 0 while a new record is open, and posting the untouched insert gives "A
    // <null> B C" with the cursor on 2.
    const TRow rows[] = {
        // closed: only Open and Close do anything
        {sInactive, "Open", dsBrowse, "BeforeOpen AfterOpen", "", 0},
        {sInactive, "Close", dsInactive, "", "", -1},
        {sInactive, "First", dsInactive, "error", "", -1},
        {sInactive, "Next", dsInactive, "error", "", -1},
        {sInactive, "Prior", dsInactive, "error", "", -1},
        {sInactive, "Last", dsInactive, "error", "", -1},
        {sInactive, "Edit", dsInactive, "error", "", -1},
        {sInactive, "Insert", dsInactive, "error", "", -1},
        {sInactive, "Append", dsInactive, "error", "", -1},
        {sInactive, "Post", dsInactive, "error", "", -1},
        {sInactive, "Cancel", dsInactive, "error", "", -1},
        {sInactive, "Delete", dsInactive, "error", "", -1},
        {sInactive, "Refresh", dsInactive, "error", "", -1},
        // open and empty
        {sEmpty, "Open", dsBrowse, "", "", 0},
        {sEmpty, "Close", dsInactive, "BeforeClose AfterClose", "", -1},
        {sEmpty, "First", dsBrowse, scroll, "", 0},
        {sEmpty, "Next", dsBrowse, "BeforeScroll", "", 0},
        {sEmpty, "Last", dsBrowse, scroll, "", 0},
        {sEmpty, "Edit", dsInsert, insert, "", 0},
        {sEmpty, "Append", dsInsert, insert, "", 0},
        {sEmpty, "Post", dsBrowse, "error", "", 0},
        {sEmpty, "Cancel", dsBrowse, "", "", 0},
        {sEmpty, "Delete", dsBrowse, "error", "", 0},
        {sEmpty, "Refresh", dsBrowse, "BeforeRefresh AfterRefresh", "", 0},
        // browsing three records, on B
        {sBrowse, "Open", dsBrowse, "", "A B C", 2},
        {sBrowse, "Close", dsInactive, "BeforeClose AfterClose", "", -1},
        {sBrowse, "First", dsBrowse, scroll, "A B C", 1},
        {sBrowse, "Next", dsBrowse, scroll, "A B C", 3},
        {sBrowse, "Prior", dsBrowse, scroll, "A B C", 1},
        {sBrowse, "Last", dsBrowse, scroll, "A B C", 3},
        {sBrowse, "Edit", dsEdit, "BeforeEdit AfterEdit", "", 2},
        {sBrowse, "Insert", dsInsert, insert, "", 0},
        {sBrowse, "Append", dsInsert, insert, "", 0},
        {sBrowse, "Post", dsBrowse, "error", "A B C", 2},
        {sBrowse, "Cancel", dsBrowse, "", "A B C", 2},
        {sBrowse, "Delete", dsBrowse, del, "A C", 2},
        {sBrowse, "Refresh", dsBrowse, "BeforeRefresh AfterRefresh", "A B C", 2},
        // editing B (changed to B2): moving posts first
        {sEdit, "Open", dsEdit, "", "", 2},
        {sEdit, "Close", dsInactive, "BeforeClose AfterClose", "", -1},
        {sEdit, "First", dsBrowse, postThen + scroll, "A B2 C", 1},
        {sEdit, "Next", dsBrowse, postThen + scroll, "A B2 C", 3},
        {sEdit, "Last", dsBrowse, postThen + scroll, "A B2 C", 3},
        {sEdit, "Edit", dsEdit, "", "", 2},
        {sEdit, "Insert", dsInsert, postThen + insert, "", 0},
        {sEdit, "Post", dsBrowse, "BeforePost AfterPost", "A B2 C", 2},
        {sEdit, "Cancel", dsBrowse, "BeforeCancel AfterCancel", "A B C", 2},
        {sEdit, "Delete", dsBrowse, del, "A C", 2},
        // inserting an untouched record before B: moving drops it
        {sInsert, "Open", dsInsert, "", "", 0},
        {sInsert, "Close", dsInactive, "BeforeClose AfterClose", "", -1},
        {sInsert, "First", dsBrowse, cancelThen + scroll, "A B C", 1},
        {sInsert, "Prior", dsBrowse, cancelThen + scroll, "A B C", 1},
        {sInsert, "Edit", dsInsert, "", "", 0},
        {sInsert, "Append", dsInsert, cancelThen + insert, "", 0},
        {sInsert, "Post", dsBrowse, "BeforePost AfterPost", "A <null> B C", 2},
        {sInsert, "Cancel", dsBrowse, "BeforeCancel AfterCancel", "A B C", 2},
        {sInsert, "Delete", dsBrowse, "BeforeCancel AfterCancel", "A B C", 2},
        // set-key state ends before anything else happens
        {sSetKey, "Close", dsInactive, "BeforeClose AfterClose", "", -1},
        {sSetKey, "First", dsBrowse, scroll, "A B C", 1},
        {sSetKey, "Edit", dsEdit, "BeforeEdit AfterEdit", "", 2},
        {sSetKey, "Insert", dsInsert, insert, "", 0},
        {sSetKey, "Post", dsSetKey, "error", "", -1},
        {sSetKey, "Cancel", dsBrowse, "", "A B C", 2},
        {sSetKey, "Delete", dsBrowse, "", "A B C", 2},
        {sSetKey, "Refresh", dsBrowse, "BeforeRefresh AfterRefresh", "A B C", 2},
    };

    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(StartName(row.Start)) + " / " + row.Op);
        // Each row gets a new table, since nearly every operation changes the state or the cursor
        // that the next row would start from.
        auto t = this->TableIn(row.Start);
        TEventLog log;
        log.Attach(*t);
        bool failed = false;
        // Only EDatabaseError counts as a refusal; any other exception leaves the test and is
        // reported as a failure.
        try {
            Operation(row.Op).Run(*t);
        } catch (const EDatabaseError&) {
            failed = true;
        }
        // A refused operation must be refused before its first event, so no handler hears of
        // something that will not happen. The remaining columns are not compared for these rows.
        if (row.Events == "error") {
            EXPECT_TRUE(failed);
            EXPECT_EQ(log.Text(), "");
            continue;
        }
        ASSERT_FALSE(failed);
        EXPECT_EQ(log.Text(), row.Events);
        EXPECT_EQ(t->State(), row.State);
        if (row.RecNo >= 0) {
            EXPECT_EQ(t->RecNo(), row.RecNo);
        }
        // Rows that end in an edit or an insert list no records; the names are compared only once
        // the table is browsing again.
        if (*row.Names && t->State() == dsBrowse) {
            EXPECT_EQ(Names(*t), row.Names);
        }
    }
}

// Refreshing while editing posts first; the posted change is never lost: a
// memory table keeps its records, a query refuses to read its rows again
// while a change waits to be applied.
TYPED_TEST(DataSetState, RefreshNeverDropsAPendingChange)
{
    auto t = this->TableIn(sEdit);
    TEventLog log;
    log.Attach(*t);
    // Both outcomes are accepted, depending on the connector. If the refresh is refused, the
    // message must give the pending change as the reason and the change must still be counted. The
    // checks after the block hold either way, because the post has been made by then.
    try {
        t->Refresh();
        EXPECT_EQ(log.Text(), "BeforePost AfterPost BeforeRefresh AfterRefresh");
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("not applied")) << e.Message().toStdString();
        EXPECT_EQ(t->ChangeCount(), 1);
    }
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(Names(*t), "A B2 C");
    EXPECT_EQ(t->RecNo(), 2);
}

TYPED_TEST(DataSetState, DestroyingAnOpenTableFiresNoEventsButTellsItsLinks)
{
    int events = 0;
    // Starting from an edit means that both an open record and an open table have to be given up,
    // and neither may reach a handler while the table is being destroyed.
    auto t = this->TableIn(sEdit);
    t->BeforeClose = [&events](TDataSet*) { ++events; };
    t->AfterClose = [&events](TDataSet*) { ++events; };
    t->BeforeCancel = [&events](TDataSet*) { ++events; };
    TDataSource source;
    source.SetDataSet(t.get());
    int stateChanges = 0;
    // Set after SetDataSet, so the notice of the link being made is not counted and the single
    // change is the one from the destruction.
    source.OnStateChange = [&stateChanges](QObject*) { ++stateChanges; };
    t.reset();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(stateChanges, 1);
    // The source outlives the table here, so it must have let go of its pointer by the time reset
    // returns.
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);
}

TYPED_TEST(DataSetState, InsertShowsTheNewRecordWhereItWillStay)
{
    auto t = this->TableIn(sBrowse);
    t->Insert();
    EXPECT_EQ(t->RecordCount(), 3);  // not posted yet
    EXPECT_EQ(t->DisplayCount(), 4);
    // DisplayIndex counts from 0 and RecNo from 1: B was record 2, so the new record takes index 1
    // and pushes B down. DisplayCount includes the open record, RecordCount does not.
    EXPECT_EQ(t->DisplayIndex(), 1);
    t->FieldByName("NAME")->SetAsString("X");
    t->Post();
    EXPECT_EQ(Names(*t), "A X B C");
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "X");

    t->Last();
    t->Append();
    // Four records are stored by now, at indexes 0 to 3, so an appended one shows at 4 and becomes
    // record 5 when posted.
    EXPECT_EQ(t->DisplayIndex(), 4);
    t->FieldByName("NAME")->SetAsString("Z");
    t->Post();
    EXPECT_EQ(Names(*t), "A X B C Z");
    EXPECT_EQ(t->RecNo(), 5);
}

TYPED_TEST(DataSetState, ValuesSetInOnNewRecordDoNotMarkTheRecordModified)
{
    auto t = this->TableIn(sBrowse);
    // Defaults filled in by this handler are not user input. If they set Modified, just stepping
    // over a new record would store it.
    t->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("NAME")->SetAsString("default"); };
    t->Append();
    EXPECT_FALSE(t->Modified());
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "default");
    t->First();  // an untouched new record is dropped
    EXPECT_EQ(t->RecordCount(), 3);

    t->Append();
    // One assignment after the handler is enough to make the move post the record, and the default
    // name set by the handler is stored along with the ID.
    t->FieldByName("ID")->SetAsInteger(9);
    EXPECT_TRUE(t->Modified());
    t->First();  // a touched one is posted
    EXPECT_EQ(Names(*t), "A B C default");
}

TYPED_TEST(DataSetState, FailingEventsLeaveTheStateAsItWas)
{
    auto t = this->TableIn(sBrowse);
    // Abort raises EAbort, which passes through Post to the caller. The record stays in edit with
    // its new value, so the user could correct it and post again, or cancel and get B back.
    t->BeforePost = [](TDataSet*) { Abort(); };
    t->Edit();
    t->FieldByName("NAME")->SetAsString("Q");
    EXPECT_THROW(t->Post(), EAbort);
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Q");
    t->Cancel();
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "B");

    t->BeforePost = nullptr;
    // Here the failure comes halfway through an insert, after the new record was begun. It has to
    // be taken back completely: browsing again and still three records.
    t->OnNewRecord = [](TDataSet*) { throw EDatabaseError("no new records"); };
    EXPECT_THROW(t->Append(), EDatabaseError);
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 3);
}

// A search by a calculated field weighs each record as a grid shows it,
// on every dataset: the controls hear only of the move to the record found,
// and nothing of a search that finds none.
TYPED_TEST(DataSetState, SearchesByACalculatedFieldTellOnlyOfTheMove)
{
    auto t = this->ClosedPeople();
    // The data columns get their fields one by one here, next to the LABEL field, and all of them
    // are in place before the table is opened.
    for (const TColumnSpec& c : PeopleColumns()) {
        TField* f = CreateDefaultField(c.Type, t.get());
        f->SetFieldName(QLatin1String(c.Name));
        f->SetSize(c.Size);
        f->SetDataSet(t.get());
    }
    TField* label = CreateDefaultField(ftString, t.get());
    label->SetFieldName(QStringLiteral("LABEL"));
    label->SetSize(30);
    label->SetFieldKind(fkCalculated);
    label->SetDataSet(t.get());
    // A record without a date gets no label, so the labels are "A@1", null, "C@3" and "a@4". The
    // null is what the search for an empty QVariant has to find, at ID 2.
    t->OnCalcFields = [](TDataSet* d) {
        if (!d->FieldByName("D")->IsNull())
            d->FieldByName("LABEL")->SetAsString(d->FieldByName("NAME")->AsString() + "@" + d->FieldByName("ID")->AsString());
    };
    t->Open();
    t->AppendRecord({1, "A", QDate(2024, 1, 1)});
    t->AppendRecord({2, "B", QVariant()});
    t->AppendRecord({3, "C", QDate(2024, 1, 3)});
    t->AppendRecord({4, "a", QDate(2024, 1, 4)});

    TEventLog log;
    log.Attach(*t);
    TDataSource source;
    source.SetDataSet(t.get());
    // Writing into the same log as the table's events lets the test check the order too: the
    // control hears of the data between BeforeScroll and AfterScroll.
    source.OnDataChange = [&log](QObject*, TField*) { log.Events.push_back("DataChange"); };
    struct TCase {
        QVariant key;
        TLocateOptions options;
        int want; // the ID found, 0 for none
    } cases[] = {
        {"C@3", {}, 3},
        {"a@4", {}, 4},
        {"A@4", {}, 0},
        {"A@4", loCaseInsensitive, 4},
        {"A", loPartialKey, 1},
        {QVariant(), {}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        // The move to record 3 fires events of its own, so the log is cleared after it and not
        // before.
        t->SetRecNo(3);
        log.Events.clear();
        EXPECT_EQ(t->Locate("LABEL", c.key, c.options), c.want != 0);
        EXPECT_EQ(t->FieldByName("ID")->AsInteger(), c.want != 0 ? c.want : 3);
        // The first case finds the very record the cursor is on and still reports a move; a search
        // without a result leaves the log empty.
        EXPECT_EQ(log.Text(), c.want != 0 ? "BeforeScroll DataChange AfterScroll" : "");
        // Lookup takes no options, so it is compared only for the cases without them. The Locate
        // above has left the cursor on the record found, which is why its LABEL can serve as the
        // expected value.
        if (!c.options) {
            log.Events.clear();
            EXPECT_EQ(t->Lookup("LABEL", c.key, "ID;LABEL"),
                      c.want != 0 ? QVariant(QVariantList{c.want, t->FieldByName("LABEL")->Value()}) : QVariant());
            EXPECT_EQ(log.Text(), "");
        }
    }
}

TYPED_TEST(DataSetState, RequiredAndReadOnlyFieldsAreEnforced)
{
    auto t = this->People({});
    t->FieldByName("NAME")->SetRequired(true);
    t->Append();
    t->FieldByName("ID")->SetAsInteger(1);
    try {
        t->Post();
        FAIL() << "posted without a required value";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "People: Field 'NAME' must have a value");
    }
    // The failed post keeps the insert open with its values, so setting the missing name and
    // posting again is enough.
    EXPECT_EQ(t->State(), dsInsert);
    t->FieldByName("NAME")->SetAsString("ok");
    t->Post();

    // Set only now, because the first record still needed its ID assigned. The refusal comes at
    // the assignment itself, not later at the post.
    t->FieldByName("ID")->SetReadOnly(true);
    t->Edit();
    EXPECT_THROW(t->FieldByName("ID")->SetAsInteger(5), EDatabaseError);
    EXPECT_NO_THROW(t->FieldByName("NAME")->SetAsString("x"));
}

TYPED_TEST(DataSetState, BofAndEofFollowTheMoves)
{
    struct TCase {
        const char* moves;  // F first, L last, N next, P prior, +k / -k MoveBy
        int recNo;
        bool bof, eof;
        int lastMoved;      // what the last MoveBy returned
    };
    // Eof means that a move tried to pass the end or that Last was called, not merely that the
    // cursor is on the last record: "F+2" reaches record 3 with Eof false, while "F+5" stops there
    // with Eof true and returns 2, the steps really made. In "LNP" the Next returns 0 and the
    // Prior then goes to record 2, returns -1 and clears Eof.
    const TCase cases[] = {
        {"F", 1, true, false, 0},
        {"L", 3, false, true, 0},
        {"FN", 2, false, false, 1},
        {"LN", 3, false, true, 0},
        {"FP", 1, true, false, 0},
        {"LNP", 2, false, false, -1},
        {"F+2", 3, false, false, 2},
        {"F+5", 3, false, true, 2},
        {"L-5", 1, true, false, -2},
        {"F+0", 1, true, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.moves);
        auto t = this->TableIn(sBrowse);
        int moved = 0;
        for (const char* m = c.moves; *m; ++m) {
            switch (*m) {
            case 'F': t->First(); break;
            case 'L': t->Last(); break;
            case 'N': moved = t->MoveBy(1); break;
            case 'P': moved = t->MoveBy(-1); break;
            // Steps on to the digit and reads it, and the loop's own increment then passes it. A
            // count can therefore have one digit only.
            case '+': moved = t->MoveBy(*++m - '0'); break;
            case '-': moved = t->MoveBy(-(*++m - '0')); break;
            }
        }
        EXPECT_EQ(t->RecNo(), c.recNo);
        EXPECT_EQ(t->Bof(), c.bof);
        EXPECT_EQ(t->Eof(), c.eof);
        EXPECT_EQ(moved, c.lastMoved);
    }
}

namespace {
// Fails to open, and then to close as well.
class TBrokenTable : public TMemTable {
protected:
    // The two messages differ so that the test can tell which of the errors reaches the caller.
    void InternalOpen() override { DatabaseError(QStringLiteral("cannot open")); }
    void InternalClose() override { DatabaseError(QStringLiteral("cannot close either")); }
};
} // namespace

// Errors that are handled by going on without them leave a trace line: here
// the close after a failed open, whose own error is the one raised.
TEST(DataSetOpen, AFailedOpenRaisesItsErrorAndTracesTheFailedClose)
{
    TStateGuard state{PlatformState};
    QStringList traced;
    // The receiver holds a reference to the local list, so it must not be called once this test
    // has returned.
    PlatformState.TraceLineReceiver = [&traced](const QString& prefix, const QString& text) { traced.append(prefix + text); };
    TBrokenTable t;
    t.FieldDefs().Add("ID", ftInteger);
    try {
        t.Open();
        // ADD_FAILURE records the failure and goes on, so the state and the trace are still
        // checked.
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "cannot open");
    }
    EXPECT_EQ(t.State(), dsInactive);
    // Comparing the whole list also shows that just one line was traced; the open error is raised
    // and not traced as well.
    EXPECT_EQ(traced, QStringList{"Closing a dataset that failed to open: cannot close either"});
}
