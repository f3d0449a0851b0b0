/*
 * Checks how macros in a query's text turn into SQL, first in the three property classes and then
 * in ComposeViewSQL. The latter also depends on the global IsPostgreSQL and on the view passed to
 * it, so the tests that set the global take a state guard first. The last test follows one view on
 * a server: its first filter builds a temporary table, and a flag kept in the view lets the next
 * filter reuse it.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "ErpTestSupport.h"
#include "platform/dataset/Field.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

// The live-view side of a data view, as the view classes will give it.
struct ViewState : ITavrDBDataViewProps {
    // Ends up in the temporary table's name, so 7 gives TMP_VIEW_7.
    int index = 7;
    bool fromTemp = true;
    // Carries state between ComposeViewSQL calls on the same view: once it is true, the table is
    // reused and no commands are sent.
    bool created = false;
    ITavrDBDataViewInfo* Info() const override { return nullptr; }
    int Index() const override { return index; }
    bool ViewFromTemp() const override { return fromTemp; }
    bool TempCreated() const override { return created; }
    void SetTempCreated(bool value) override { created = value; }
    bool SearchFormShown() const override { return false; }
    int SearchInitCode() const override { return -1; }
    QChar SearchStartKey() const override { return QChar(13); }
    bool SetToPos(QChar, int) override { return false; }
};
} // namespace

TEST(SqlPropertyTest, MacroExpansionByPropertyKind)
{
    struct Case {
        const char* text;
        const char* prefix;
        bool filtering;
        const char* filter;
        const char* plain;   // TTavrDBSQLProperty
        const char* marked;  // TTavrDBMarkedSQLProperty
        const char* pattern; // TTavrDBPatternSQLProperty
    };
    // Macro names match in either case. The plain property adds a dot to a prefix that lacks one,
    // so FIRMA1 and FIRMA1. both give FIRMA1.NGEST; the other two insert the prefix as given. Only
    // the pattern property replaces the filter macros: with A=1, where_filter becomes WHERE A=1
    // with a space in front, and pk_code becomes the bare filter.
    const Case cases[] = {
        // A bare table name is put under the schema by the plain property only.
        {"NGEST", "FIRMA1", false, "", "FIRMA1.NGEST", "NGEST", "NGEST"},
        {"  NGEST  ", "FIRMA1.", false, "", "FIRMA1.NGEST", "  NGEST  ", "  NGEST  "},
        // A name with a dot and no macro stays as it is.
        {"DEMO.NGEST", "FIRMA1", false, "", "DEMO.NGEST", "DEMO.NGEST", "DEMO.NGEST"},
        {"SELECT * FROM <Owner>NGEST, <ADMIN>.FIRMA", "FIRMA1", false, "",
         "SELECT * FROM FIRMA1.NGEST, RAVUVIVIV.FIRMA", "SELECT * FROM FIRMA1NGEST, RAVUVIVIV.FIRMA",
         "SELECT * FROM FIRMA1NGEST, RAVUVIVIV.FIRMA"},
        {"SELECT * FROM <owner>.T <where_filter>", "F", true, "A=1", "SELECT * FROM F..T <where_filter>",
         "SELECT * FROM F.T <where_filter>", "SELECT * FROM F.T  WHERE A=1"},
        {"SELECT * FROM X.T WHERE B=2 <AND_FILTER> AND C=<Pk_Code>", "F", true, "A=1",
         "SELECT * FROM X.T WHERE B=2 <AND_FILTER> AND C=<Pk_Code>", "SELECT * FROM X.T WHERE B=2 <AND_FILTER> AND C=<Pk_Code>",
         "SELECT * FROM X.T WHERE B=2  AND A=1 AND C=A=1"},
        // Filtering on with an empty filter: every macro goes.
        {"SELECT 1 FROM X.T<where_filter><and_filter>|<pk_code>", "F", true, "", "", "",
         "SELECT 1 FROM X.T|"},
        // Filtering off: the macros go whatever the filter holds.
        {"SELECT 1 FROM X.T<where_filter><and_filter>|<pk_code>", "F", false, "A=1", "", "",
         "SELECT 1 FROM X.T|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTavrDBSQLProperty plain;
        TTavrDBMarkedSQLProperty marked;
        TTavrDBPatternSQLProperty pattern;
        // The casts give the braced list a single pointer type, which the loop needs to deduce its
        // element type.
        for (TTavrDBSQLProperty* p : {&plain, static_cast<TTavrDBSQLProperty*>(&marked), static_cast<TTavrDBSQLProperty*>(&pattern)}) {
            p->SetText(S(c.text));
            p->SetDBOwnerPrefix(S(c.prefix));
            p->SetSimpleFilter(S(c.filter));
            p->SetFilteringEnabled(c.filtering);
        }
        // An empty expectation means this class is not checked for the case.
        if (*c.plain) {
            EXPECT_EQ(plain.SQLWithOwner(), S(c.plain));
        }
        if (*c.marked) {
            EXPECT_EQ(marked.SQLWithOwner(), S(c.marked));
        }
        EXPECT_EQ(pattern.SQLWithOwner(), S(c.pattern));
    }
}

TEST(SqlPropertyTest, FilteringSwitchAndSqlMarking)
{
    TTavrDBPatternSQLProperty p;
    EXPECT_FALSE(p.FilteringEnabled());
    EXPECT_TRUE(p.SimpleFilter().isEmpty());
    p.SetText(S("SELECT * FROM T <where_filter>"));
    p.SetSimpleFilter(S("COD=5"));
    p.SetFilteringEnabled(true);
    EXPECT_EQ(p.SQLWithOwner(), S("SELECT * FROM T  WHERE COD=5"));
    // Text and filter stay stored while the switch changes. The space before the macro belongs to
    // the text, so it remains at the end.
    p.SetFilteringEnabled(false);
    EXPECT_EQ(p.SQLWithOwner(), S("SELECT * FROM T "));

    // Text put into a marked property is SQL; a plain one holds a table name.
    TTavrDBSQLProperty plain;
    plain.SetText(S(" NGEST "));
    EXPECT_FALSE(plain.IsSQL());
    EXPECT_EQ(plain.TableName(), S("NGEST"));
    TTavrDBMarkedSQLProperty marked;
    marked.Add(S("SELECT 1"));
    EXPECT_TRUE(marked.IsSQL());
    EXPECT_TRUE(marked.TableName().isEmpty());
    plain.Assign(marked);
    EXPECT_EQ(plain.Text(), S("SELECT 1"));
}

TEST(SqlPropertyTest, ComposeViewSqlForBothDialects)
{
    TStateGuard state{CoreState};
    struct Case {
        bool postgres;
        bool filtering;
        const char* filter;
        const char* text;
        const char* expected;
    };
    // In both dialects the owner macro disappears together with its dot, and the admin macro
    // becomes a fixed schema name. The pk_code macro takes the filter as it is: 17 gives C=17, and
    // with filtering off nothing follows the equals sign.
    const Case cases[] = {
        {true, true, "CODGEST=2", "SELECT * FROM <owner>.NGEST <where_filter>", "SELECT * FROM NGEST  WHERE CODGEST=2"},
        {false, true, "CODGEST=2", "SELECT * FROM <OWNER>.NGEST G, <admin>.FIRMA F WHERE 1=1<and_filter>",
         "SELECT * FROM NGEST G, RAVUVIVIV.FIRMA F WHERE 1=1 AND CODGEST=2"},
        {false, false, "CODGEST=2", "SELECT * FROM T WHERE C=<pk_code><where_filter>", "SELECT * FROM T WHERE C="},
        {true, true, "", "SELECT * FROM T<where_filter><and_filter>", "SELECT * FROM T"},
        {false, true, "17", "SELECT * FROM T WHERE C=<PK_CODE>", "SELECT * FROM T WHERE C=17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IsPostgreSQL = c.postgres;
        // With no view passed there is no temporary table to choose, even when filtering is on
        // under PostgreSQL.
        EXPECT_EQ(ComposeViewSQL(S(c.text), c.filtering, S(c.filter), nullptr), S(c.expected));
    }
}

TEST(SqlPropertyTest, TemporaryTableCommandsAndWhenTheyAreUsed)
{
    TStateGuard state{CoreState};
    // The drop comes first so that the create does not meet an old table of that name. WHERE 1=0
    // is cut out, since with it the new table would hold no rows; the spaces on both sides stay,
    // hence two before AND.
    EXPECT_EQ(ViewTempTableCommands(S("SELECT * FROM NGEST WHERE 1=0 AND 2=2"), 7),
              QStringList({S("DROP TABLE IF EXISTS TMP_VIEW_7"),
                           S("CREATE TEMPORARY TABLE TMP_VIEW_7 ON COMMIT PRESERVE ROWS AS \rSELECT * FROM NGEST  AND 2=2")}));

    ViewState view;
    // Oracle never reads from the temporary table; neither does a text that
    // yields no rows, nor an unfiltered open, nor a view that does not ask for it.
    IsPostgreSQL = false;
    EXPECT_EQ(ComposeViewSQL(S("SELECT * FROM T<where_filter>"), true, S("A=1"), &view), S("SELECT * FROM T WHERE A=1"));
    IsPostgreSQL = true;
    EXPECT_EQ(ComposeViewSQL(S("SELECT * FROM T<where_filter>"), true, S("1=0"), &view), S("SELECT * FROM T WHERE 1=0"));
    EXPECT_EQ(ComposeViewSQL(S("SELECT * FROM T<where_filter>"), false, S("A=1"), &view), S("SELECT * FROM T"));
    view.fromTemp = false;
    EXPECT_EQ(ComposeViewSQL(S("SELECT * FROM T<where_filter>"), true, S("A=1"), &view), S("SELECT * FROM T WHERE A=1"));
    // None of the four calls with this view set the flag, so none built the table.
    EXPECT_FALSE(view.created);
}

using SqlPropertyServerTest = ErpTest;

TEST_F(SqlPropertyServerTest, FilteredViewReadsItsTemporaryTableOnTheServer)
{
    OpenCompany();
    QStringList sent;
    Conn->OnDirectCommand = [&](const QString& c) { sent << c; };

    ViewState view;
    const QString text = S("SELECT codgest, den_gest FROM <owner>.ngest <where_filter>");
    // Composing also acts on the server here: it sends the drop and the create and sets the flag
    // in the view, and the returned text reads the new table.
    const QString first = ComposeViewSQL(text, true, S("codgest > 3"), &view);
    EXPECT_EQ(first, S("SELECT * FROM TMP_VIEW_7 WHERE codgest > 3"));
    EXPECT_TRUE(view.created);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], S("DROP TABLE IF EXISTS TMP_VIEW_7"));

    TTavrDBSQLTable q;
    q.SetSQL(first);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    q.Close();

    // Later filters reuse the table: no further commands.
    q.SetSQL(ComposeViewSQL(text, true, S("codgest = 1"), &view));
    // A row with codgest 1 fails the first filter, codgest > 3, so finding it shows that the table
    // was filled without that filter.
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(S("den_gest"))->AsString(), S("Depozit central"));
    EXPECT_EQ(sent.size(), 2);
}
