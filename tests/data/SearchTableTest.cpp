#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSearchTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/db/LocalSql.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

// Five stock points served by local SQL over an in-memory table.
class SearchTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IsPostgreSQL = true;
        Gest.setObjectName(S("GEST"));
        Gest.FieldDefs().Add(S("COD"), ftInteger);
        Gest.FieldDefs().Add(S("DEN"), ftString, 40);
        Gest.CreateDataSet();
        for (int i = 1; i <= 5; ++i)
            Gest.AppendRecord({i, S("Gestiunea %1").arg(i)});
        Conn.SetDriverName(S("SQLite"));
        Conn.Open();
        Local.SetConnection(&Conn);
        Local.AddDataSet(&Gest);
        Local.SetActive(true);
        Source.SetText(S("SELECT COD, DEN FROM GEST<where_filter> ORDER BY COD"));
    }
    QList<int> Codes(TDataSet& d)
    {
        QList<int> codes;
        const TBookmark mark = d.GetBookmark();
        for (d.First(); !d.Eof(); d.Next())
            codes << d.Fields()[0]->AsInteger();
        if (!mark.isEmpty())
            d.GotoBookmark(mark);
        return codes;
    }

    TStateGuard state{CoreState};
    TMemTable Gest;
    TTavrSQLConnection Conn;
    TLocalSQL Local;
    TTavrDBMarkedSQLProperty Source;
};

// A data view as the view classes will make it: description and live state.
class TestView : public TTavrDBFilteredDirectSearchTable,
                 public ITavrDBGenericDataView,
                 public ITavrDBDataViewProps,
                 public ITavrDBDataViewInfo {
public:
    using TTavrDBFilteredDirectSearchTable::TTavrDBFilteredDirectSearchTable;
    ITavrDBDataViewProps* GetViewProps() const override { return const_cast<TestView*>(this); }
    // props
    ITavrDBDataViewInfo* Info() const override { return const_cast<TestView*>(this); }
    int Index() const override { return 3; }
    bool ViewFromTemp() const override { return false; }
    bool TempCreated() const override { return false; }
    void SetTempCreated(bool) override {}
    bool SearchFormShown() const override { return formShown; }
    int SearchInitCode() const override { return initCode; }
    QChar SearchStartKey() const override { return QChar(13); }
    bool SetToPos(QChar key, int code) override
    {
        positioned << code;
        return key == QChar(13) && LocateByPK(code);
    }
    // info
    QString ViewName() const override { return S("DVGest"); }
    QString ModuleName() const override { return S("DMStoc"); }
    TTavrDBSQLProperty* SQL() const override { return &const_cast<TestView*>(this)->viewSql; }
    void SetSaveName(const QString& value) override { saveName = value; }
    bool IsCustomForm() const override { return false; }
    bool ModifyNestedLoop() const override { return false; }
    // The saved configuration is the base text; the hook then adds to it.
    void LoadSQLConfig() override
    {
        steps << S("load");
        viewSql.SetText(baseSql);
    }
    bool HasCustomizeSqlText() const override { return customize; }
    void CustomizeSqlText() override
    {
        steps << S("customize");
        viewSql.SetText(viewSql.Text().replace(S("ORDER BY COD"), S("ORDER BY COD DESC")));
    }
    void AfterFilterApplied(TDataSet* dataSet) override { filtered << dataSet->RecordCount(); }

    TTavrDBPatternSQLProperty viewSql;
    QString baseSql;
    QString saveName;
    QStringList steps;
    QList<int> filtered, positioned;
    bool customize = false;
    bool formShown = false;
    int initCode = -1;
};

// Opens the view of GEST whose owner customizes its text at every open.
void OpenCustomizedView(TestView& v, TTavrSQLConnection& conn)
{
    v.setObjectName(S("TblGest"));
    v.SetConnection(&conn);
    v.baseSql = S("SELECT COD, DEN FROM <owner>.GEST<where_filter> ORDER BY COD");
    v.customize = true;
    v.Open();
}
} // namespace

TEST_F(SearchTableTest, FilteredTableOpensEmptyThenShowsTheFilteredRows)
{
    TTavrDBFilteredDirectSearchTable t;
    t.SetConnection(&Conn);
    t.SetSQLProps(&Source);
    EXPECT_EQ(t.SimpleSQLFilter(), S("1=0"));
    EXPECT_TRUE(t.SQLFilteringEnabled());
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.SQL(), S("SELECT COD, DEN FROM GEST WHERE 1=0 ORDER BY COD"));

    int opens = 0;
    t.AfterOpen = [&](TDataSet*) { ++opens; };
    t.SetSimpleSQLFilter(S("COD > 3"));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(Codes(t), QList<int>({4, 5}));

    // The same switch value does nothing; another one reopens the table.
    t.SetSQLFilteringEnabled(true);
    EXPECT_EQ(opens, 1);
    t.SetSQLFilteringEnabled(false);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(Codes(t), QList<int>({1, 2, 3, 4, 5}));
    // With filtering off a new filter is only kept.
    t.SetSimpleSQLFilter(S("COD = 2"));
    EXPECT_EQ(opens, 2);
    t.SetSQLFilteringEnabled(true);
    EXPECT_EQ(Codes(t), QList<int>({2}));
    EXPECT_TRUE(t.CachedUpdates());
}

TEST_F(SearchTableTest, FilterChangesKeepTheCurrentRowWhenItSurvives)
{
    TTavrDBDirectSearchTable t;
    t.SetConnection(&Conn);
    t.SetSQLProps(&Source);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5); // a direct table fills the filter macros with nothing
    ASSERT_TRUE(t.LocateByPK(4));
    t.SetFilter(S("COD >= 2"));
    t.SetFiltered(true);
    EXPECT_EQ(t.Fields()[0]->AsInteger(), 4);
    t.SetFilter(S("COD <= 2"));
    EXPECT_EQ(t.Fields()[0]->AsInteger(), 1);
    // A new filter text the current row survives keeps it too.
    ASSERT_TRUE(t.LocateByPK(2));
    t.SetFilter(S("COD <= 3"));
    EXPECT_EQ(t.Fields()[0]->AsInteger(), 2);
    EXPECT_FALSE(t.LocateByPK(5));
    t.SetFiltered(false);
    EXPECT_TRUE(t.LocateByPK(5));
    EXPECT_EQ(t.Fields()[1]->AsString(), S("Gestiunea 5"));
}

// A direct search table finds a code in its first field, whatever the
// field is called and whatever the other fields hold.
TEST_F(SearchTableTest, LocateByPKReadsTheFirstFieldOnly)
{
    TTavrDBDirectSearchTable t;
    t.SetConnection(&Conn);
    TTavrDBMarkedSQLProperty tens;
    tens.SetText(S("SELECT COD * 10 AS K, COD FROM GEST<where_filter> ORDER BY COD"));
    t.SetSQLProps(&tens);
    t.Open();
    ASSERT_TRUE(t.LocateByPK(40));
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 4);
    EXPECT_FALSE(t.LocateByPK(3)); // COD holds 3, K does not
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 4);
}

TEST_F(SearchTableTest, RefreshAtKeyBringsOneRowWithoutReopening)
{
    TTavrDBFilteredDirectSearchTable t;
    t.SetConnection(&Conn);
    t.SetSQLProps(&Source);
    t.Open();
    t.SetSimpleSQLFilter(S("COD > 2"));
    int opens = 0;
    t.AfterOpen = [&](TDataSet*) { ++opens; };

    Gest.Locate(S("COD"), 4);
    Gest.Edit();
    Gest.Fields()[1]->SetAsString(S("Depozit nou"));
    Gest.Post();
    TTavrDBPatternSQLProperty byKey;
    byKey.SetText(S("SELECT COD, DEN FROM <owner>.GEST WHERE COD = <pk_code>"));
    t.RefreshAtPK(&byKey, 4, dsNetBrowse, false);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.Fields()[0]->AsInteger(), 4);
    EXPECT_EQ(t.Fields()[1]->AsString(), S("Depozit nou"));
    // The key property is left without its filter.
    EXPECT_TRUE(byKey.SimpleFilter().isEmpty());

    // A new record of the master, or a forced append, adds the row.
    t.RefreshAtPK(&byKey, 1, dsNetInsert, false);
    EXPECT_EQ(t.RecordCount(), 4);
    t.RefreshAtPK(&byKey, 4, dsNetBrowse, true);
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_EQ(t.State(), dsBrowse);

    // A code the server does not have changes nothing.
    t.RefreshAtPK(&byKey, 99, dsNetBrowse, false);
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_EQ(t.State(), dsBrowse);

    // Oracle: the key text goes under the connection's schema instead.
    IsPostgreSQL = false;
    Conn.SetAdmin(S("temp"));
    Gest.Locate(S("COD"), 5);
    Gest.Edit();
    Gest.Fields()[1]->SetAsString(S("Alt nume"));
    Gest.Post();
    TTavrDBPatternSQLProperty oracleKey;
    oracleKey.SetText(S("SELECT COD, DEN FROM <owner>.GEST WHERE COD = <pk_code>"));
    t.RefreshAtPK(&oracleKey, 5, dsNetBrowse, false);
    EXPECT_EQ(oracleKey.DBOwnerPrefix(), S("temp"));
    EXPECT_EQ(t.Fields()[0]->AsInteger(), 5);
    EXPECT_EQ(t.Fields()[1]->AsString(), S("Alt nume"));
}

TEST_F(SearchTableTest, ViewDescriptionSuppliesTheSqlAtEveryOpen)
{
    TestView v;
    OpenCustomizedView(v, Conn);
    EXPECT_EQ(v.saveName, S("DMStoc_DVGest"));
    EXPECT_EQ(v.steps, QStringList({S("load"), S("customize")}));
    EXPECT_EQ(v.RecordCount(), 0);
    EXPECT_TRUE(v.filtered.isEmpty());

    v.formShown = true;
    v.initCode = 3;
    v.SetSimpleSQLFilter(S("COD BETWEEN 2 AND 4"));
    EXPECT_EQ(Codes(v), QList<int>({4, 3, 2}));
    EXPECT_EQ(v.filtered, QList<int>({3}));
    EXPECT_EQ(v.positioned, QList<int>({3}));
    EXPECT_EQ(v.Fields()[0]->AsInteger(), 3);
    EXPECT_FALSE(ViewOpening);
}

// A refresh of a view whose owner customizes its text: the text set before
// the refresh closes the table (another text may bring other columns), and
// the refresh reads the rows anew as an open does, with the view's filter.
TEST_F(SearchTableTest, ARefreshOfACustomizedViewReadsItsRowsAgain)
{
    TestView v;
    OpenCustomizedView(v, Conn);
    v.SetSimpleSQLFilter(S("COD BETWEEN 2 AND 4"));
    ASSERT_EQ(Codes(v), QList<int>({4, 3, 2}));
    v.Next();
    int refreshed = 0;
    v.AfterRefresh = [&](TDataSet*) { ++refreshed; };

    v.Refresh();
    ASSERT_TRUE(v.Active());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Codes(v), QList<int>({4, 3, 2}));
    EXPECT_EQ(v.FieldByName(S("DEN"))->AsString(), S("Gestiunea %1").arg(v.FieldByName(S("COD"))->AsInteger()));
}

TEST(SearchTableCfgTest, PlainSearchTableIsReadOnlyAndConfigCopies)
{
    TTavrDBSearchTable t;
    EXPECT_EQ(t.SearchType(), stNone);
    t.SetSearchType(stSQL);
    EXPECT_EQ(t.SearchType(), stNone);
    EXPECT_FALSE(t.CanModify());
    TTavrDBMarkedSQLProperty p;
    p.SetText(S("SELECT 1"));
    t.SetSQLProps(&p);
    EXPECT_EQ(t.SQL(), S("SELECT 1"));

    TTavrDBDataViewCfg a, b;
    EXPECT_EQ(a.DefaultBookmarkIdx, -1);
    a.SearchFields = {S("DEN")};
    a.Fields = {S("COD"), S("DEN")};
    a.SearchTableName = S("NGEST");
    a.DefaultBookmarkIdx = 2;
    a.PrimaryKeyField = S("COD");
    a.PrimaryKeyName = S("PK_NGEST");
    b.Assign(a);
    EXPECT_EQ(b.SearchFields, a.SearchFields);
    EXPECT_EQ(b.Fields, a.Fields);
    EXPECT_EQ(b.SearchTableName, S("NGEST"));
    EXPECT_EQ(b.DefaultBookmarkIdx, 2);
    EXPECT_EQ(b.PrimaryKeyName, S("PK_NGEST"));
}
