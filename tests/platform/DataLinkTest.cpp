/*
 * Checks what a data link and a data source hear and show while the TMemTable below them is moved,
 * edited, disabled or closed. The wiring runs from table to TDataSource to link, and a recording
 * link connected to an open table hears "active" at once, so that word is cleared before the part
 * being checked. The earlier tests compare with texts written out here. The last two run one
 * script twice on fresh tables, stepping with MoveBy(1) and then with Next, and want equal
 * transcripts, so whatever a script reads or counts must start the same in both runs.
 */
#include "DataSetTestSupport.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

namespace {

// Writes every notification it hears.
class TRecordingLink : public TDataLink {
public:
    // Grows in the order the calls came and is never emptied by the link itself. A test clears it
    // before the part it checks, or older words would stay in the comparison.
    std::vector<std::string> Heard;
    std::string Text() const
    {
        std::string s;
        // The space goes in front of a word once there is text before it, so two calls read
        // "editing record" and no call at all reads as an empty string.
        for (const std::string& h : Heard)
            s += (s.empty() ? "" : " ") + h;
        return s;
    }

protected:
    // The flag is read inside the call, so the word also shows that the link has its new state by
    // the time it is told.
    void ActiveChanged() override { Heard.push_back(Active() ? "active" : "inactive"); }
    void DataSetChanged() override { Heard.push_back("changed"); }
    // The distance follows without a space: a window that moved two rows down is written
    // "scrolled2".
    void DataSetScrolled(int distance) override { Heard.push_back("scrolled" + std::to_string(distance)); }
    void RecordChanged(TField* field) override
    {
        // A null field means the record as a whole and is written "record"; a change to one field
        // adds its name, as in "record:NAME".
        Heard.push_back("record" + (field ? ":" + field->FieldName().toStdString() : std::string()));
    }
    void EditingChanged() override { Heard.push_back(Editing() ? "editing" : "browsing"); }
    void UpdateData() override { Heard.push_back("update"); }
    void LayoutChanged() override { Heard.push_back("layout"); }
};

// IDs 1 to 10 with names n1 to n10, so a name tells its record number. First puts the cursor back
// on record 1, from which the tests count their moves.
std::unique_ptr<TMemTable> TenRecords()
{
    auto t = MakePeopleTable();
    t->Open();
    for (int i = 1; i <= 10; ++i)
        AddPerson(*t, i, QStringLiteral("n%1").arg(i));
    t->First();
    return t;
}

} // namespace

TEST(DataLink, NotificationsForEachOperation)
{
    // run is a plain function pointer, so the lambdas below cannot capture anything and work only
    // on the table they are given.
    struct TCase {
        const char* what;
        void (*run)(TMemTable&);
        const char* heard;
    };
    // Where an operation needs an edit first, the words of that edit are expected too: in "set a
    // field", "editing record" comes from Edit and "record:NAME" from the assignment. Post asks
    // for pending text ("update") before it leaves the edit, while Cancel does not ask, since the
    // text is thrown away.
    const TCase cases[] = {
        {"close", [](TMemTable& t) { t.Close(); }, "inactive"},
        {"next", [](TMemTable& t) { t.Next(); }, "scrolled1"},
        {"edit", [](TMemTable& t) { t.Edit(); }, "editing record"},
        {"set a field", [](TMemTable& t) { t.Edit(); t.FieldByName("NAME")->SetAsString("x"); },
         "editing record record:NAME"},
        {"post", [](TMemTable& t) { t.Edit(); t.FieldByName("NAME")->SetAsString("x"); t.Post(); },
         "editing record record:NAME update browsing changed"},
        {"cancel", [](TMemTable& t) { t.Edit(); t.Cancel(); }, "editing record browsing changed"},
        {"append", [](TMemTable& t) { t.Append(); }, "editing changed"},
        {"delete", [](TMemTable& t) { t.Delete(); }, "changed"},
        {"field layout", [](TMemTable& t) { t.FieldByName("NAME")->SetVisible(false); }, "layout"},
        {"refresh", [](TMemTable& t) { t.Refresh(); }, "changed"},
        {"index", [](TMemTable& t) { t.SetIndexFieldNames("NAME:D"); }, "changed"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Table, source and link are new for each case, so nothing carries over. Declared in this
        // order, they are destroyed link first and table last.
        auto t = TenRecords();
        TDataSource source;
        source.SetDataSet(t.get());
        TRecordingLink link;
        link.SetDataSource(&source);
        // Connecting is a notification of its own. It is checked here and then cleared, so that
        // the text compared below holds the operation alone.
        EXPECT_EQ(link.Text(), "active");
        link.Heard.clear();
        c.run(*t);
        EXPECT_EQ(link.Text(), c.heard);
    }
}

TEST(DataLink, DisableControlsNestsAndEndsWithOneChange)
{
    auto t = TenRecords();
    TDataSource source;
    source.SetDataSet(t.get());
    // The source's own handlers are counted beside the link, because both ways of listening have
    // to stay silent. They are set after SetDataSet, so connecting the table is not counted.
    int dataChanges = 0, stateChanges = 0;
    source.OnDataChange = [&](QObject*, TField*) { ++dataChanges; };
    source.OnStateChange = [&](QObject*) { ++stateChanges; };
    TRecordingLink link;
    link.SetDataSource(&source);
    link.Heard.clear();

    // Disabling counts its calls. After two disables and one enable the controls are still off,
    // and the move, the edit and the post in between must not show.
    t->DisableControls();
    t->DisableControls();
    EXPECT_TRUE(t->ControlsDisabled());
    t->Next();
    t->Edit();
    t->FieldByName("NAME")->SetAsString("quiet");
    t->Post();
    t->EnableControls();
    // Only the request for pending text got through (the post needs it).
    EXPECT_EQ(link.Text(), "update") << "still disabled once";
    // Neither count can be negative, so a sum of zero means that both are zero.
    EXPECT_EQ(dataChanges + stateChanges, 0);
    t->EnableControls();
    // The second enable sums up everything since the first disable in one "changed". The table was
    // browsing before and is browsing again, so no word about the state comes with it.
    EXPECT_EQ(link.Text(), "update changed");
    EXPECT_EQ(dataChanges, 1);
    EXPECT_EQ(source.State(), dsBrowse);

    // A state change while disabled is told when controls come back.
    link.Heard.clear();
    t->DisableControls();
    t->Edit();
    t->EnableControls();
    // Here the state did change between disable and enable, from browse to edit, so the word for
    // the state comes ahead of the single change.
    EXPECT_EQ(link.Text(), "editing changed");
    EXPECT_EQ(source.State(), dsEdit);

    // More enables than disables change nothing.
    t->EnableControls();
    EXPECT_FALSE(t->ControlsDisabled());
}

// Text typed into a control reaches the field when the post asks for it. If disabling the controls
// also stopped that request, the post would store the record without what the user typed.
TEST(DataLink, ControlsStillHandTheirTextInWhileDisabled)
{
    auto t = TenRecords();
    TDataSource source;
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetDataSource(&source);
    // The lower-case name finds the field NAME, as field names match without regard to case.
    link.SetFieldName("name");
    QString typed;
    // typed is captured by reference, so the handler hands in the text as it stands when the post
    // asks, not as it was when the handler was set.
    link.OnUpdateData = [&typed](TFieldDataLink* l) { l->Field()->SetAsString(typed); };
    t->Edit();
    typed = "from the control";
    // Marks the link as holding text that the field does not have yet. The edit is begun first, so
    // the table is ready to take the text.
    link.Modified();
    t->DisableControls();
    t->Post();
    t->EnableControls();
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "from the control");
}

// The link shows a window of rows over the table. FirstRecord is the zero-based place of its top
// row and ActiveRecord the cursor's row inside it, so while browsing the cursor's record number is
// FirstRecord + ActiveRecord + 1.
TEST(DataLink, WindowFollowsTheCursorAndPaintsRowsWithoutMoving)
{
    auto t = TenRecords();
    TDataSource source;
    source.SetDataSet(t.get());
    TRecordingLink link;
    link.SetBufferCount(4);
    link.SetDataSource(&source);
    // This counts the rows in the window, four here, and not the ten records of the table.
    EXPECT_EQ(link.RecordCount(), 4);
    EXPECT_EQ(link.ActiveRecord(), 0);

    link.Heard.clear();
    t->MoveBy(5);  // record 6: the window scrolls so that it is the last row
    // Record 6 has the zero-based place 5. The window moves no further than it must: with four
    // rows the smallest top row that still shows it is 5 - 3 = 2, which is also the distance told.
    EXPECT_EQ(link.FirstRecord(), 2);
    EXPECT_EQ(link.ActiveRecord(), 3);
    EXPECT_EQ(link.Text(), "scrolled2");
    t->Prior();
    // Record 5 is already in the window, so the top row stays and only the active row goes from 3
    // to 2.
    EXPECT_EQ(link.FirstRecord(), 2);
    EXPECT_EQ(link.ActiveRecord(), 2);

    // Painting every row of the window: no movement, no events.
    TEventLog log;
    log.Attach(*t);
    link.Heard.clear();
    QStringList painted;
    // SetActiveRecord makes the fields read from another row of the window, so the cursor's row is
    // kept here and set again after painting.
    const int active = link.ActiveRecord();
    for (int row = 0; row < link.RecordCount(); ++row) {
        link.SetActiveRecord(row);
        painted << t->FieldByName("NAME")->AsString();
    }
    link.SetActiveRecord(active);
    // The top row is 2, so the four rows are records 3 to 6. The cursor itself is still on record
    // 5.
    EXPECT_EQ(painted.join(' '), "n3 n4 n5 n6");
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "n5");
    EXPECT_EQ(t->RecNo(), 5);
    // The two texts are joined, so this holds only if the table's events and the link were both
    // silent.
    EXPECT_EQ(log.Text() + link.Text(), "");

    // While inserting, the new row sits in the window at its place.
    t->Insert();
    // The new record takes the place of n5, where the cursor was, and n5 moves one row down. The
    // window keeps its four rows, so n6 drops out of it.
    t->FieldByName("NAME")->SetAsString("new");
    painted.clear();
    for (int row = 0; row < link.RecordCount(); ++row) {
        link.SetActiveRecord(row);
        painted << t->FieldByName("NAME")->AsString();
    }
    // ActiveRecord still gives the cursor's row, 2, although row 3 was painted last. That is why
    // the row can be put back without having been saved first.
    link.SetActiveRecord(link.ActiveRecord());
    EXPECT_EQ(painted.join(' '), "n3 n4 new n5");
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "new");
    t->Cancel();
    log.Events.clear();

    // A painter that does not put the row back loses it at the next move.
    link.SetActiveRecord(0);
    t->Next();
    // Next starts from the cursor on record 5, not from the painted row n3, and the fields follow
    // the cursor again, so the name is n6.
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "n6");

    t->Last();
    // With ten records and four rows the last window starts at 10 - 4 = 6.
    EXPECT_EQ(link.FirstRecord(), 6);
    t->Close();
    EXPECT_EQ(link.RecordCount(), 0);
    EXPECT_FALSE(link.Active());
    log.Events.clear();
}

TEST(DataLink, DataSourceStateEnabledAndAutoEdit)
{
    auto t = TenRecords();
    TDataSource source;
    std::vector<TDataSetState> states;
    // The state is read from the source inside the handler, which is set before the table is
    // connected, so connecting gives the first entry.
    source.OnStateChange = [&](QObject*) { states.push_back(source.State()); };
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("NAME");
    ASSERT_NE(link.Field(), nullptr);
    EXPECT_TRUE(link.CanModify());

    // Edit on the link puts the browsing table into edit by itself, and its result says whether
    // that worked.
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(t->State(), dsEdit);
    t->Cancel();
    source.SetAutoEdit(false);
    // Without AutoEdit the link may not begin an edit. It answers false and the table stays in
    // browse.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(t->State(), dsBrowse);

    // To its links a disabled source looks like one with a closed table: the link is inactive and
    // has no field. Enabling it finds the field again by its name, with no new SetFieldName.
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    source.SetEnabled(true);
    EXPECT_EQ(link.Field(), t->FieldByName("NAME"));
    // In order: connecting, the link's Edit, Cancel, the source disabled, the source enabled. The
    // refused edit changed no state and so adds nothing.
    EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive, dsBrowse}));

    t->FieldByName("NAME")->SetReadOnly(true);
    // The answer was true above and changes with the field's read-only flag, without connecting
    // the link again.
    EXPECT_FALSE(link.CanModify());
}

TEST(DataLink, FieldLinkFollowsItsFieldOnly)
{
    auto t = TenRecords();
    TDataSource source;
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("NAME");
    QStringList shown;
    // Set after the link is connected, so the first record is not in the list. A link without a
    // field would add "-".
    link.OnDataChange = [&shown](TFieldDataLink* l) { shown << (l->Field() ? l->Field()->DisplayText() : "-"); };
    int editing = 0;
    link.OnEditingChange = [&editing](TFieldDataLink*) { ++editing; };

    t->Next();
    t->Edit();
    t->FieldByName("ID")->SetAsInteger(99);   // another field: not shown again
    t->FieldByName("NAME")->SetAsString("z");
    link.Modified();
    link.Reset();                             // drops the control's text
    EXPECT_FALSE(link.IsModified());
    t->Post();
    // Next shows n2 and Edit shows it again. Setting ID adds nothing, setting NAME shows z, Reset
    // shows the field's text again in place of the control's, and Post shows it a last time.
    EXPECT_EQ(shown.join(QLatin1Char(',')), "n2,n2,z,z,z");
    // Once on entering the edit and once on leaving it with the post.
    EXPECT_EQ(editing, 2);

    // A dataset going away takes the field with it.
    t.reset();
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
}

namespace {

// Ten records (ID 1..10, NAME n1..n10, D a date on the even ones) with a
// calculated field that repeats the name and counts the calculations, on
// the first record.
std::unique_ptr<TMemTable> TenRecordsWithCalculated()
{
    auto t = std::make_unique<TMemTable>();
    // Returns the field, so a caller can go on with it, as the calculated one does with its kind.
    // The size stays 0 for types without a length.
    auto add = [&t](TField* f, const char* name, int size = 0) {
        f->SetFieldName(name);
        f->SetSize(size);
        f->SetDataSet(t.get());
        return f;
    };
    add(new TIntegerField(t.get()), "ID");
    add(new TStringField(t.get()), "NAME", 20);
    add(new TDateField(t.get()), "D");
    add(new TStringField(t.get()), "CALC", 30)->SetFieldKind(fkCalculated);
    // The counter lives inside the handler, so it starts at 0 for each table. CALC reads "n1!1"
    // after the first calculation; a walk that calculates once more or once less shows another
    // number and fails the comparison.
    t->OnCalcFields = [calculations = 0](TDataSet* d) mutable {
        d->FieldByName("CALC")->SetAsString(d->FieldByName("NAME")->AsString() + "!" + QString::number(++calculations));
    };
    t->Open();
    // i % 2 is 1 for odd IDs, which get a null date, so the walks pass over null and set dates in
    // turn: ID 2 has 2 January 2024.
    for (int i = 1; i <= 10; ++i)
        t->AppendRecord({i, QStringLiteral("n%1").arg(i), i % 2 ? QVariant() : QVariant(QDate(2024, 1, i))});
    t->First();
    return t;
}

// Who may listen to a walk, and what they heard, in order.
struct TWalkListeners {
    std::vector<std::string> Heard;
    TDataSource Source;
    TRecordingLink Link;
    std::unique_ptr<TMemTable> Other;
    // Replaces the handler of the event it is given. The new one keeps a pointer to this object,
    // which must therefore stay where it is as long as the table can call it.
    void Hook(TDataSet::TDataSetNotifyEvent& event, const char* name)
    {
        event = [this, name](TDataSet*) { Heard.push_back(name); };
    }
    void LinkControl(TMemTable& t)
    {
        Source.SetDataSet(&t);
        Link.SetDataSource(&Source);
    }
};

} // namespace

// Next steps on its own when no one is to hear of the step: every walk must
// show what the general step, MoveBy(1), shows, whoever listens and whatever
// happens on the way: the record, Bof and Eof, the calculated field, and
// every event handlers and a linked control hear, in the same order.
TEST(DataLink, NextShowsWhatMovingByOneShows)
{
    using TSetup = std::function<void(TMemTable&, TWalkListeners&)>;
    using TDuring = std::function<void(TMemTable&, TWalkListeners&, int step)>;
    struct TCase {
        const char* what;
        // Runs once on the new table before First, so the events of First are already in the
        // transcript.
        TSetup setup;
        // Runs before each step with its number, 0 to 12. On an undisturbed walk the cursor is
        // then on record step + 1, so step 4 acts on record 5.
        TDuring during;
    };
    const TSetup none = [](TMemTable&, TWalkListeners&) {};
    const TDuring nothing = [](TMemTable&, TWalkListeners&, int) {};
    const TCase cases[] = {
        {"no one listening", none, nothing},
        {"an empty table",
         [](TMemTable& t, TWalkListeners&) {
             while (!t.IsEmpty())
                 t.Delete();
         },
         nothing},
        {"a filter", [](TMemTable& t, TWalkListeners&) { t.SetFilter("ID <> 5 and ID <> 10"); t.SetFiltered(true); },
         nothing},
        {"a filter no record passes",
         [](TMemTable& t, TWalkListeners&) { t.SetFilter("ID > 100"); t.SetFiltered(true); }, nothing},
        {"a range", [](TMemTable& t, TWalkListeners&) { t.SetIndexFieldNames("ID"); t.SetRange({3}, {6}); }, nothing},
        {"scroll handlers",
         [](TMemTable& t, TWalkListeners& l) { l.Hook(t.BeforeScroll, "BeforeScroll"); l.Hook(t.AfterScroll, "AfterScroll"); },
         nothing},
        {"a before-scroll handler", [](TMemTable& t, TWalkListeners& l) { l.Hook(t.BeforeScroll, "BeforeScroll"); },
         nothing},
        {"an after-scroll handler", [](TMemTable& t, TWalkListeners& l) { l.Hook(t.AfterScroll, "AfterScroll"); },
         nothing},
        {"a linked control", [](TMemTable& t, TWalkListeners& l) { l.LinkControl(t); }, nothing},
        {"a linked control, disabled",
         [](TMemTable& t, TWalkListeners& l) { l.LinkControl(t); t.DisableControls(); }, nothing},
        {"controls disabled", [](TMemTable& t, TWalkListeners&) { t.DisableControls(); }, nothing},
        {"controls enabled again on the way", [](TMemTable& t, TWalkListeners& l) { l.LinkControl(t); t.DisableControls(); },
         [](TMemTable& t, TWalkListeners&, int step) {
             // The linked control begins to listen in the middle of the walk, so a decision that
             // no one is listening cannot be made once and kept.
             if (step == 4)
                 t.EnableControls();
         }},
        {"another row shown", none,
         [](TMemTable& t, TWalkListeners&, int step) {
             if (step == 3)
                 t.SetDisplayRecord(7);
         }},
        {"the next row shown and calculated", none,
         [](TMemTable& t, TWalkListeners&, int step) {
             if (step == 3) {
                 // Calculates the coming record before the cursor gets there. The number in CALC
                 // then tells whether the step calculates again or keeps the result.
                 t.SetDisplayRecord(t.DisplayIndex() + 1);
                 t.FieldByName("CALC")->AsString();
             }
         }},
        {"a record left in edit",
         [](TMemTable& t, TWalkListeners& l) { l.Hook(t.BeforePost, "BeforePost"); l.Hook(t.AfterPost, "AfterPost"); },
         [](TMemTable& t, TWalkListeners&, int step) {
             // The step finds record 3 in an open edit. With the post events hooked, the
             // transcript shows whether and when the step posts it.
             if (step == 2) {
                 t.Edit();
                 t.FieldByName("NAME")->SetAsString("edited");
             }
         }},
        {"a record edited and posted", none,
         [](TMemTable& t, TWalkListeners&, int step) {
             if (step == 2) {
                 t.Edit();
                 t.FieldByName("NAME")->SetAsString("edited");
                 t.Post();
             }
         }},
        {"a record edited to the end of the order",
         [](TMemTable& t, TWalkListeners&) { t.SetIndexFieldNames("NAME"); },
         [](TMemTable& t, TWalkListeners&, int step) {
             // By NAME the order begins n1, n10, n2, so step 1 edits n10. Posted as z it sorts
             // behind all the others, and the step has to start from its new place.
             if (step == 1) {
                 t.Edit();
                 t.FieldByName("NAME")->SetAsString("z");
                 t.Post();
             }
         }},
        {"a record deleted on the way", none,
         [](TMemTable& t, TWalkListeners&, int step) {
             if (step == 4)
                 t.Delete();
         }},
        {"a second cursor deleting ahead",
         [](TMemTable& t, TWalkListeners& l) {
             // The second cursor works on the same records. It is kept in the listeners so that it
             // lives through the whole walk and the later function can reach it.
             l.Other = std::make_unique<TMemTable>();
             l.Other->CloneCursor(&t);
         },
         [](TMemTable&, TWalkListeners& l, int step) {
             if (step == 2) {
                 // The walk is on record 3 here, so the record deleted lies ahead of it and the
                 // places of those behind it shift.
                 l.Other->SetRecNo(6);
                 l.Other->Delete();
             }
         }},
        {"a second cursor adding at the end",
         [](TMemTable& t, TWalkListeners& l) {
             l.Other = std::make_unique<TMemTable>();
             l.Other->CloneCursor(&t);
         },
         [](TMemTable&, TWalkListeners& l, int step) {
             // The walk is on record 9 and has not met the end yet, so it must go on to the
             // eleventh record.
             if (step == 8)
                 l.Other->AppendRecord({11, "n11", QVariant()});
         }},
        {"a second cursor adding once the end was reached",
         [](TMemTable& t, TWalkListeners& l) {
             l.Other = std::make_unique<TMemTable>();
             l.Other->CloneCursor(&t);
         },
         [](TMemTable&, TWalkListeners& l, int step) {
             // Step 9 was the first with no record to go to. The table has been at its end since
             // then when the new record arrives.
             if (step == 11)
                 l.Other->AppendRecord({11, "n11", QVariant()});
         }},
        {"from the last record", none,
         [](TMemTable& t, TWalkListeners&, int step) {
             if (step == 0)
                 t.Last();
         }},
    };
    // What the walk shows after First and after each step, a few beyond the end.
    auto walk = [](const TCase& c, const std::function<void(TMemTable&)>& step) {
        // Declared before the listeners and so destroyed after them: link, source and second
        // cursor are gone before the table is.
        auto t = TenRecordsWithCalculated();
        TWalkListeners listeners;
        c.setup(*t, listeners);
        std::vector<std::string> shown;
        auto show = [&] {
            std::string line = std::to_string(t->RecNo()) + (t->Bof() ? " bof" : "") + (t->Eof() ? " eof" : "");
            for (TField* f : t->Fields())
                line += " " + f->AsString().toStdString();
            // D is read once more through its value, so both ways of reading are compared. A null
            // date adds an empty text.
            line += " " + t->FieldByName("D")->Value().toDate().toString(Qt::ISODate).toStdString();
            for (const std::string& h : listeners.Heard)
                line += " " + h;
            for (const std::string& h : listeners.Link.Heard)
                line += " link:" + h;
            // Cleared after each line, so a word belongs to the step during which it was heard.
            listeners.Heard.clear();
            listeners.Link.Heard.clear();
            shown.push_back(line);
        };
        t->First();
        show();
        // From record 1, nine steps reach record 10 and the tenth meets the end. Three more go on
        // beyond it, or pick up a record added late.
        for (int i = 0; i < 13; ++i) {
            c.during(*t, listeners, i);
            // The case's own action comes just before the step, and what both cause is shown on
            // one line.
            step(*t);
            show();
        }
        return shown;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The walk by MoveBy(1) is the expected result, so the cases need no expected text.
        const std::vector<std::string> general = walk(c, [](TMemTable& t) { t.MoveBy(1); });
        EXPECT_EQ(walk(c, [](TMemTable& t) { t.Next(); }), general);
    }
}

// Next from every state a dataset can be in when it is called, and from
// inside the handlers that run while it is browsing: the error, the state
// it leaves, the record and what the record shows must be those of the
// general step, MoveBy(1).
TEST(DataLink, NextFromEveryStateDoesWhatMovingByOneDoes)
{
    using TReachStep = std::function<void(TMemTable&)>;
    struct TCase {
        const char* what;
        // Brings the table, on its third record, into the state; then calls step.
        std::function<void(TMemTable&, const TReachStep& step)> reach;
    };
    const TCase cases[] = {
        {"closed", [](TMemTable& t, const TReachStep& step) { t.Close(); step(t); }},
        {"browsing", [](TMemTable& t, const TReachStep& step) { step(t); }},
        {"editing, changed",
         [](TMemTable& t, const TReachStep& step) {
             t.Edit();
             t.FieldByName("NAME")->SetAsString("changed");
             step(t);
         }},
        {"editing, unchanged", [](TMemTable& t, const TReachStep& step) { t.Edit(); step(t); }},
        {"inserting", [](TMemTable& t, const TReachStep& step) {
             t.Insert();
             t.FieldByName("ID")->SetAsInteger(30);
             t.FieldByName("NAME")->SetAsString("inserted");
             step(t);
         }},
        {"appending, nothing set", [](TMemTable& t, const TReachStep& step) { t.Append(); step(t); }},
        {"setting a key",
         [](TMemTable& t, const TReachStep& step) {
             t.SetIndexFieldNames("ID");
             // The index is set first, as a key is given for the fields of the index in use. The
             // value 7 then belongs to the key and not to the record.
             t.SetKey();
             t.FieldByName("ID")->SetAsInteger(7);
             step(t);
         }},
        {"in a filter's handler",
         [](TMemTable& t, const TReachStep& step) {
             // The flag is shared by copies of the handler and set before the step. A step that
             // makes the filter weigh records again would otherwise call itself without end.
             t.SetOnFilterRecord([&t, step, stepped = std::make_shared<bool>(false)](TDataSet*, bool& accept) {
                 accept = true;
                 if (!*stepped) {
                     *stepped = true;
                     step(t);
                 }
             });
             t.SetFiltered(true);
         }},
        {"in the calculation of a field",
         [](TMemTable& t, const TReachStep& step) {
             t.OnCalcFields = [&t, step, stepped = std::make_shared<bool>(false)](TDataSet* d) {
                 d->FieldByName("CALC")->SetAsString(d->FieldByName("NAME")->AsString() + "?");
                 if (!*stepped) {
                     *stepped = true;
                     step(t);
                 }
             };
             // This Next is the same in both runs and only reaches another record. The step being
             // compared is the one made inside the handler, which reading CALC on the next line
             // brings about.
             t.Next();
             t.FieldByName("CALC")->AsString();
         }},
        {"at the end", [](TMemTable& t, const TReachStep& step) { t.Last(); t.Next(); step(t); }},
        {"on a record shown elsewhere", [](TMemTable& t, const TReachStep& step) { t.SetDisplayRecord(8); step(t); }},
    };
    auto run = [](const TCase& c, const TReachStep& step) {
        auto t = TenRecordsWithCalculated();
        t->SetRecNo(3);
        // A bookmark names the record itself, while its number can pass to another, for instance
        // when a record is inserted before it.
        const TBookmark third = t->GetBookmark();
        std::string result;
        try {
            c.reach(*t, step);
        } catch (const EDatabaseError& e) {
            // An error ends the script where it was raised. Its message joins the result, and the
            // state is read afterwards, so what the error leaves behind is compared as well.
            result = "error: " + e.Message().toStdString() + ";";
        }
        result += " state " + std::to_string(int(t->State()));
        // A closed table has no current record to describe, so its result ends with the error and
        // the state.
        if (!t->Active())
            return result;
        // The number of records is included because it shows whether an insert was kept or dropped
        // by the step.
        result += " record " + std::to_string(t->RecNo()) + " of " + std::to_string(t->RecordCount()) +
                  (t->Bof() ? " bof" : "") + (t->Eof() ? " eof" : "") +
                  (t->GetBookmark() == third ? " at the third" : "");
        for (TField* f : t->Fields())
            result += " " + f->AsString().toStdString();
        return result;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string general = run(c, [](TMemTable& t) { t.MoveBy(1); });
        EXPECT_EQ(run(c, [](TMemTable& t) { t.Next(); }), general);
    }
}
