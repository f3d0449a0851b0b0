#include "DataSetTestSupport.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

namespace {

// Writes every notification it hears.
class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Heard;
    std::string Text() const
    {
        std::string s;
        for (const std::string& h : Heard)
            s += (s.empty() ? "" : " ") + h;
        return s;
    }

protected:
    void ActiveChanged() override { Heard.push_back(Active() ? "active" : "inactive"); }
    void DataSetChanged() override { Heard.push_back("changed"); }
    void DataSetScrolled(int distance) override { Heard.push_back("scrolled" + std::to_string(distance)); }
    void RecordChanged(TField* field) override
    {
        Heard.push_back("record" + (field ? ":" + field->FieldName().toStdString() : std::string()));
    }
    void EditingChanged() override { Heard.push_back(Editing() ? "editing" : "browsing"); }
    void UpdateData() override { Heard.push_back("update"); }
    void LayoutChanged() override { Heard.push_back("layout"); }
};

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
    struct TCase {
        const char* what;
        void (*run)(TMemTable&);
        const char* heard;
    };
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
        auto t = TenRecords();
        TDataSource source;
        source.SetDataSet(t.get());
        TRecordingLink link;
        link.SetDataSource(&source);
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
    int dataChanges = 0, stateChanges = 0;
    source.OnDataChange = [&](QObject*, TField*) { ++dataChanges; };
    source.OnStateChange = [&](QObject*) { ++stateChanges; };
    TRecordingLink link;
    link.SetDataSource(&source);
    link.Heard.clear();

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
    EXPECT_EQ(dataChanges + stateChanges, 0);
    t->EnableControls();
    EXPECT_EQ(link.Text(), "update changed");
    EXPECT_EQ(dataChanges, 1);
    EXPECT_EQ(source.State(), dsBrowse);

    // A state change while disabled is told when controls come back.
    link.Heard.clear();
    t->DisableControls();
    t->Edit();
    t->EnableControls();
    EXPECT_EQ(link.Text(), "editing changed");
    EXPECT_EQ(source.State(), dsEdit);

    // More enables than disables change nothing.
    t->EnableControls();
    EXPECT_FALSE(t->ControlsDisabled());
}

TEST(DataLink, ControlsStillHandTheirTextInWhileDisabled)
{
    auto t = TenRecords();
    TDataSource source;
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("name");
    QString typed;
    link.OnUpdateData = [&typed](TFieldDataLink* l) { l->Field()->SetAsString(typed); };
    t->Edit();
    typed = "from the control";
    link.Modified();
    t->DisableControls();
    t->Post();
    t->EnableControls();
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "from the control");
}

TEST(DataLink, WindowFollowsTheCursorAndPaintsRowsWithoutMoving)
{
    auto t = TenRecords();
    TDataSource source;
    source.SetDataSet(t.get());
    TRecordingLink link;
    link.SetBufferCount(4);
    link.SetDataSource(&source);
    EXPECT_EQ(link.RecordCount(), 4);
    EXPECT_EQ(link.ActiveRecord(), 0);

    link.Heard.clear();
    t->MoveBy(5);  // record 6: the window scrolls so that it is the last row
    EXPECT_EQ(link.FirstRecord(), 2);
    EXPECT_EQ(link.ActiveRecord(), 3);
    EXPECT_EQ(link.Text(), "scrolled2");
    t->Prior();
    EXPECT_EQ(link.FirstRecord(), 2);
    EXPECT_EQ(link.ActiveRecord(), 2);

    // Painting every row of the window: no movement, no events.
    TEventLog log;
    log.Attach(*t);
    link.Heard.clear();
    QStringList painted;
    const int active = link.ActiveRecord();
    for (int row = 0; row < link.RecordCount(); ++row) {
        link.SetActiveRecord(row);
        painted << t->FieldByName("NAME")->AsString();
    }
    link.SetActiveRecord(active);
    EXPECT_EQ(painted.join(' '), "n3 n4 n5 n6");
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "n5");
    EXPECT_EQ(t->RecNo(), 5);
    EXPECT_EQ(log.Text() + link.Text(), "");

    // While inserting, the new row sits in the window at its place.
    t->Insert();
    t->FieldByName("NAME")->SetAsString("new");
    painted.clear();
    for (int row = 0; row < link.RecordCount(); ++row) {
        link.SetActiveRecord(row);
        painted << t->FieldByName("NAME")->AsString();
    }
    link.SetActiveRecord(link.ActiveRecord());
    EXPECT_EQ(painted.join(' '), "n3 n4 new n5");
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "new");
    t->Cancel();
    log.Events.clear();

    // A painter that does not put the row back loses it at the next move.
    link.SetActiveRecord(0);
    t->Next();
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "n6");

    t->Last();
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
    source.OnStateChange = [&](QObject*) { states.push_back(source.State()); };
    source.SetDataSet(t.get());
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("NAME");
    ASSERT_NE(link.Field(), nullptr);
    EXPECT_TRUE(link.CanModify());

    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(t->State(), dsEdit);
    t->Cancel();
    source.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(t->State(), dsBrowse);

    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    source.SetEnabled(true);
    EXPECT_EQ(link.Field(), t->FieldByName("NAME"));
    EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive, dsBrowse}));

    t->FieldByName("NAME")->SetReadOnly(true);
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
    EXPECT_EQ(shown.join(QLatin1Char(',')), "n2,n2,z,z,z");
    EXPECT_EQ(editing, 2);

    // A dataset going away takes the field with it.
    t.reset();
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
}
