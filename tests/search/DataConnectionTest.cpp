// The data connection that holds a view for a control, and the forms' data
// source with its record reports and the extension table's field rules.
#include "framework/forms/FormsState.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "support/StateGuard.h"
#include "core/ScriptedAnswers.h"
#include "data/DocTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBTables.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Values.h"

#include <QDateTime>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Checks the connection by which views die and how the module's use count moves, then the data
// source by what an edit of its record sets off. The rule tests share DataSourceTest, which opens
// a server document and offers the in-memory Ext as the extension table. Their order is fixed:
// Rule adds rows, an activator switches them on, NetEdit opens the record, and setting a field
// through F fires the rule. NetCancel then drops the edit, so the document is not saved. The
// expansion of placeholders is tested apart, on in-memory tables without a server.
QString S(const char* text) { return QString::fromUtf8(text); }

// With detailed set, the description lists its views, hands the same one out again for the same
// number and takes a module use for each. Without it, every GetView builds a new view that belongs
// to the caller.
TTavrDBDataViewInfo* ListDescription(QObject* owner, bool detailed)
{
    auto* info = new TTavrDBDataViewInfo(owner);
    info->ViewMode = vmTable;
    info->SetSQLText(S("Lista"));
    // The view comes back unopened, so the tests need no database connection for it.
    info->GetViewClosed = true;
    info->Detailed = detailed;
    return info;
}

} // namespace

TEST(DataConnection, HoldsOneViewAndOneModuleUseAtATime)
{
    TStateGuard state{CoreState, DataState, SearchState};
    TTavrDBModule* module = nullptr;
    TTavrDBModule::AllocModule(module, &TTavrDBModule::staticMetaObject, nullptr);
    QPointer<TTavrDBModule> alive(module);
    TTavrDBDataViewInfo* plain = ListDescription(module, false);
    TTavrDBDataViewInfo* shared = ListDescription(module, true);

    auto* conn = new TTavrDBDataConnection;
    QPointer<TDataSet> first = plain->GetView(1);
    conn->SetDataSet(first);
    EXPECT_EQ(conn->DataSet(), first.data());
    EXPECT_EQ(conn->Props(), DataViewPropsOf(first));
    EXPECT_EQ(conn->Module(), module);
    // One use is the AllocModule call's, the other the connection's; a view that is not shared
    // takes none itself.
    EXPECT_EQ(module->UseCount(), 2);

    // Another view frees the first and keeps a single use.
    QPointer<TDataSet> second = plain->GetView(2);
    conn->SetDataSet(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(conn->DataSet(), second.data());
    EXPECT_EQ(module->UseCount(), 2);

    // A shared view is remembered, not attached; a plain dataset changes nothing.
    TDataSet* sharedView = shared->GetView(3);
    conn->SetDataSet(sharedView);
    EXPECT_EQ(conn->Props(), DataViewPropsOf(sharedView));
    EXPECT_EQ(conn->DataSet(), second.data());
    TDBQuery query;
    conn->SetDataSet(&query);
    EXPECT_EQ(conn->Props(), nullptr);
    EXPECT_EQ(conn->DataSet(), second.data());

    // Holds 3 here: the allocation, the shared view and the connection. The release below brings
    // it to 2, and attaching the third view back to 3.
    const int uses = module->UseCount();
    conn->ReleaseDataConnection();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(conn->DataSet(), nullptr);
    EXPECT_EQ(module->UseCount(), uses - 1);
    // Released twice gives back nothing more.
    conn->ReleaseDataConnection();
    EXPECT_EQ(module->UseCount(), uses - 1);

    // Freeing the connection frees its view and its use.
    QPointer<TDataSet> third = plain->GetView(4);
    conn->SetDataSet(third);
    EXPECT_EQ(module->UseCount(), uses);
    delete conn;
    EXPECT_TRUE(third.isNull());
    EXPECT_EQ(module->UseCount(), uses - 1);

    int connected = 0;
    TTavrDBDataConnection later;
    later.OnConnect = [&](QObject* sender) {
        ++connected;
        EXPECT_EQ(sender, &later);
    };
    later.Loaded();
    later.AutoConnect = false;
    // The first Loaded fired OnConnect, as AutoConnect starts out true; with it off this one must
    // not, so the count stays 1.
    later.Loaded();
    EXPECT_EQ(connected, 1);
    // Takes both descriptions with it as its children, and the shared view still listed.
    delete module;
}

// --- data source ---------------------------------------------------------------------------

namespace {

// A document of the fixture edited through its master table (TMP_ZQDOC),
// and the extension table's rules for it.
class DataSourceTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        if (IsSkipped())
            return;
        QuietAnswers = true;
        Master->Open();
        // The master table follows the view's current row, so the refresh loads document 2.
        View->GoTo(2);
        Master->NetRefresh();

        // Columns C0 to C25, all text but the integers C4 and C22; Rule says which of them carry
        // something.
        for (int i = 0; i < 26; ++i)
            Ext.FieldDefs().Add(S("C%1").arg(i), i == 4 || i == 22 ? ftInteger : ftWideString, 400);
        Ext.CreateDataSet();
        Ext.AddIndex(S("Master"), S("C0"));
        Ext.AddIndex(S("TBL_FLD"), S("C0;C1"));
        Ext.AddIndex(S("TipMasterFld"), S("C4;C0;C1"));
        Ext.SetIndexName(S("TBL_FLD"));
        // Ext is lent by address, so rows added by Rule later are seen by the activators without
        // setting this again.
        DataState.GetExtensionFieldsTable = [this](bool) { return &Ext; };

        Source.SetDataSet(Master.get());
    }
    void TearDown() override
    {
        // Detached before the cancel, so that the source hears nothing of it. Master is null after
        // a skip, and still in edit if a test stopped halfway.
        Source.SetDataSet(nullptr);
        if (Master && Master->Editing())
            Master->NetCancel();
        DocTest::TearDown();
    }
    // Adds one rule for a field of ZQDOC: C0 is the table, C1 the field, C4 the document type, C22
    // whether the value is copied to the destination table, and C25 the SQL to run on a change.
    // The other columns stay null.
    void Rule(const char* field, int tipDoc, int toBeUpdated, const QString& sql)
    {
        QVariantList row;
        for (int i = 0; i < 26; ++i)
            row << QVariant();
        row[0] = S("ZQDOC");
        row[1] = S(field);
        row[4] = tipDoc;
        row[22] = toBeUpdated;
        row[25] = sql;
        Ext.AppendRecord(row);
    }
    TField* F(const char* name) { return Master->FieldByName(S(name)); }

    TStateGuard SearchGuard{SearchState};
    TMemTable Ext;
    TTavrDBDataSource Source;
};

} // namespace

// The name is what follows TMP_, in capitals, after at most one schema prefix. A table without
// TMP_, or with two prefixes as in X.Y.TMP_A, gives an empty name.
TEST(DataSourceNames, MasterTableNameOfTheTable)
{
    TStateGuard state{CoreState, DataState};
    // Never opened: the name comes from the table name's text alone.
    TTavrSQLConnection unconnected;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"RAVUVIVIV.TMP_FACTURI", "FACTURI"}, {"tmp_facturi", "FACTURI"}, {"FACTURI", ""}, {"X.Y.TMP_A", ""}};
    for (const auto& [name, expected] : cases) {
        TTavrDBMasterTable table;
        table.SetConnection(&unconnected);
        table.SetTableName(S(name));
        TTavrDBDataSource source;
        source.SetDataSet(&table);
        EXPECT_EQ(source.NumeTablaMaster(), S(expected)) << name;
    }
    TMemTable plain;
    TTavrDBDataSource source;
    source.SetDataSet(&plain);
    EXPECT_TRUE(source.NumeTablaMaster().isEmpty());
}

TEST_F(DataSourceTest, UserEventsAreKeptApartAndSkippedOnRequest)
{
    EXPECT_EQ(Source.NumeTablaMaster(), S("ZQDOC"));
    QStringList seen;
    // A null field means the change concerns the whole record, noted as a star.
    Source.SetOnDataChange([&](QObject*, TField* field) { seen << (field ? field->FieldName().toUpper() : S("*")); });
    Source.SetOnStateChange([&](QObject*) { seen << S("state"); });
    int records = 0;
    Source.SetOnRecordChanged([&](QObject* sender) {
        EXPECT_EQ(sender, &Source);
        ++records;
    });
    Master->NetEdit();
    F("obs")->SetAsString(S("alta"));
    EXPECT_TRUE(seen.contains(S("OBS")));
    EXPECT_TRUE(seen.contains(S("state")));

    seen.clear();
    Source.LocalSkipDataChange = true;
    F("obs")->SetAsString(S("iar"));
    EXPECT_FALSE(seen.contains(S("OBS")));
    Source.LocalSkipDataChange = false;
    Master->NetCancel();

    // Set back to zero because the edit above may have counted too; just the move to another
    // document is measured.
    records = 0;
    View->GoTo(1);
    Master->NetRefresh();
    EXPECT_GT(records, 0);
    // The handlers capture locals of this test, and the source outlives them until TearDown.
    Source.SetOnDataChange(nullptr);
    Source.SetOnStateChange(nullptr);
    Source.SetOnRecordChanged(nullptr);
}

// While the program closes itself the user's data events keep still: the
// same edit raises the data, state and update events before the shutdown
// and none of them during it.
TEST_F(DataSourceTest, NoUserDataEventWhileTheProgramClosesItself)
{
    TStateGuard forms{FormsState};
    QStringList seen;
    Source.SetOnDataChange([&](QObject*, TField*) { seen << S("data"); });
    Source.SetOnStateChange([&](QObject*) { seen << S("state"); });
    Source.SetOnUpdateData([&](QObject*) { seen << S("update"); });
    // The running pass comes first to prove that the handlers do fire, without which the silence
    // of the closing pass would mean nothing.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "running");
        FormsState.ShutdownMode = closing;
        seen.clear();
        Master->NetEdit();
        F("obs")->SetAsString(closing ? S("inchidere") : S("deschis"));
        Master->UpdateRecord();
        Master->NetCancel();
        // How often and in what order the events come is not checked: duplicates go and the rest
        // is sorted to data, state, update.
        seen.removeDuplicates();
        seen.sort();
        EXPECT_EQ(seen, closing ? QStringList() : (QStringList{S("data"), S("state"), S("update")}));
    }
    Source.SetOnDataChange(nullptr);
    Source.SetOnStateChange(nullptr);
    Source.SetOnUpdateData(nullptr);
}

// A connection holding a view of a description outside any data module
// holds no module use; freed, it frees the view all the same, which
// nobody else would.
TEST(DataConnection, AViewWithoutAModuleGoesWithItsConnection)
{
    TStateGuard state{CoreState, DataState, SearchState};
    // A bare QObject as owner, so the description finds no module.
    QObject owner;
    TTavrDBDataViewInfo* plain = ListDescription(&owner, false);
    auto* conn = new TTavrDBDataConnection;
    QPointer<TDataSet> view = plain->GetView(1);
    conn->SetDataSet(view);
    EXPECT_EQ(conn->DataSet(), view.data());
    EXPECT_EQ(conn->Module(), nullptr);
    delete conn;
    EXPECT_TRUE(view.isNull());
}

// Outside literals a placeholder becomes a parameter numbered by the field's first appearance, and
// a repeated field reuses its number, whatever its letter case. FIELD stands for the changed
// field's value.
TEST(SQLOnChangeText, PlaceholdersBecomeBoundValues)
{
    TMemTable t;
    t.FieldDefs().Add(S("COD"), ftInteger);
    t.FieldDefs().Add(S("DATA"), ftDateTime);
    t.FieldDefs().Add(S("DEN"), ftWideString, 40);
    t.FieldDefs().Add(S("PRET"), ftFloat);
    t.FieldDefs().Add(S("ZI"), ftDate);
    t.CreateDataSet();
    // DATA and PRET are null on purpose, to show what a null becomes: 1 January 1900 and 0. DEN
    // holds an apostrophe and text that looks like a placeholder, which must come through
    // unexpanded.
    t.AppendRecord({12, QVariant(), S("O'Brien [<COD>]"), QVariant(), QDate(2026, 3, 4)});
    TMemTable when;
    when.FieldDefs().Add(S("DATA"), ftDateTime);
    when.CreateDataSet();
    when.AppendRecord({QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30))});
    // Seconds are dropped: 10:20:30 is bound as 10:20.
    EXPECT_EQ(ExpandSQLOnChange(S("[<DATA>]"), when.Fields()[0], &when).Values.value(S("ZQ_P1")),
              QVariant(WallClock(QDate(2026, 3, 4), QTime(10, 20))));
    // A number put into a literal is written with a point, in every locale.
    TMemTable price;
    price.FieldDefs().Add(S("PRET"), ftFloat);
    price.CreateDataSet();
    price.AppendRecord({1234.5});
    EXPECT_EQ(ExpandSQLOnChange(S("'[<PRET>]'"), price.Fields()[0], &price).SQL, S("'1234.5'"));
    // A backslash is doubled only where the string takes escapes.
    TMemTable path;
    path.FieldDefs().Add(S("CALE"), ftWideString, 40);
    path.CreateDataSet();
    path.AppendRecord({S("C:\\temp\\")});
    EXPECT_EQ(ExpandSQLOnChange(S("select E'[<CALE>]', '[<CALE>]'"), path.Fields()[0], &path).SQL,
              S("select E'C:\\\\temp\\\\', 'C:\\temp\\'"));
    TField* cod = t.FieldByName(S("COD"));

    struct Case {
        const char* sql;
        const char* expanded;
        // Holds the bound values alone; what was written into a literal does not appear here.
        QVariantMap values;
    };
    // A field inside a literal uses up a number without being bound: with COD and DEN in the first
    // literal, the DEN after it is ZQ_P2 and no ZQ_P1 exists. An unclosed placeholder stays as
    // written and those before it still expand, while one unknown field leaves the whole text
    // untouched, COD included.
    const std::vector<Case> cases = {
        {"select [<COD>] c, [<DATA>] d, [<den>] n from x where y = <field>",
         "select :ZQ_P1 c, :ZQ_P2 d, :ZQ_P3 n from x where y = :ZQ_FIELD",
         {{S("ZQ_FIELD"), 12}, {S("ZQ_P1"), 12}, {S("ZQ_P2"), WallClock(QDate(1900, 1, 1))},
          {S("ZQ_P3"), S("O'Brien [<COD>]")}}},
        {"select [<COD>], [<cod>], [<PRET>], [<ZI>]", "select :ZQ_P1, :ZQ_P1, :ZQ_P2, :ZQ_P3",
         {{S("ZQ_P1"), 12}, {S("ZQ_P2"), 0}, {S("ZQ_P3"), WallClock(QDate(2026, 3, 4))}}},
        {"select [<COD>] a, [<DEN", "select :ZQ_P1 a, [<DEN", {{S("ZQ_P1"), 12}}},
        {"select [<NUEXISTA>] a, [<COD>]", "select [<NUEXISTA>] a, [<COD>]", {}},
        // Inside a quoted literal the value's text goes in, apostrophes
        // doubled, and is not read again for placeholders.
        {"select '[<COD>] [<den>]' || [<DEN>], 'x<FIELD>', '[<PRET>];[<DATA>]'",
         "select '12 O''Brien [<COD>]' || :ZQ_P2, 'x12', '0;01.01.1900 00:00'",
         {{S("ZQ_P2"), S("O'Brien [<COD>]")}}},
        // A comment or a quoted name never gets a value's text, and its
        // apostrophe does not make the code after it a literal.
        {"select [<COD>] -- don't\n, E'[<DEN>]\\n' || [<DEN>] /* [<DEN>] */ \"[<COD>]\"",
         "select :ZQ_P1 -- don't\n, E'O''Brien [<COD>]\\n' || :ZQ_P2 /* :ZQ_P2 */ \":ZQ_P1\"",
         {{S("ZQ_P1"), 12}, {S("ZQ_P2"), S("O'Brien [<COD>]")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const TSQLOnChangeText r = ExpandSQLOnChange(S(c.sql), cod, &t);
        EXPECT_EQ(r.SQL, S(c.expanded));
        EXPECT_EQ(r.Values, c.values);
    }
}

TEST_F(DataSourceTest, CopyRuleFillsTheDestinationTable)
{
    TMemTable dest;
    dest.FieldDefs().Add(S("CodZQDOC"), ftInteger);
    dest.FieldDefs().Add(S("obs"), ftWideString, 200);
    dest.FieldDefs().Add(S("codpart"), ftInteger);
    dest.CreateDataSet();
    // The row's code is 2, the document the fixture stands on.
    dest.AppendRecord({2, S("vechi"), 5});
    // Flag 1 lets OBS be copied; the 0 on CODPART below keeps that field out, though both rules
    // have the same type.
    Rule("OBS", 19, 1, QString());
    Rule("CODPART", 19, 0, QString());

    // Called with 20, the source settles on 19, the type the rules carry, and hands it to the
    // master table. The code field's name is Cod followed by the table name.
    Source.SetActiv_ToBeUPDATED(true, 20, &dest, true, S("ZQDOC"));
    EXPECT_TRUE(Source.Activ_ToBeUPDATED);
    EXPECT_EQ(Source.TipDocDS, 19);
    EXPECT_EQ(Source.CampCodTablaMaster, S("CodZQDOC"));
    EXPECT_EQ(Master->TipDocTbl, 19);

    Master->NetEdit();
    F("obs")->SetAsString(S("nou"));
    F("codpart")->SetAsInteger(9);
    // The copy happens as the field is set, before any save; codpart keeps its 5.
    EXPECT_EQ(dest.FieldByName(S("obs"))->AsString(), S("nou"));
    EXPECT_EQ(dest.FieldByName(S("codpart"))->AsInteger(), 5);
    Master->NetCancel();

    // No rule for the type: nothing is switched on.
    TTavrDBDataSource other;
    other.SetDataSet(Master.get());
    other.SetActiv_ToBeUPDATED(true, 55, &dest, false, S("ZQDOC"));
    EXPECT_FALSE(other.Activ_ToBeUPDATED);
    other.SetDataSet(nullptr);
    // Without an extension table the activators do nothing and do not fail.
    DataState.GetExtensionFieldsTable = nullptr;
    TTavrDBDataSource none;
    none.SetDataSet(Master.get());
    none.SetActiv_SQLonChange(true, S("ZQDOC"));
    none.SetActiv_ToBeUPDATED(true, 0, &dest, false, S("ZQDOC"));
    EXPECT_FALSE(none.Activ_SQLonChange);
    EXPECT_FALSE(none.Activ_ToBeUPDATED);
    none.SetDataSet(nullptr);
}

// While runs are deferred, a change is queued as the SQL, a tab and the field's name. Two changes
// of obs leave one entry, and cancelling the edit does not remove it.
TEST_F(DataSourceTest, QueuedRunsWhileDeferred)
{
    Rule("OBS", 0, 0, S("select 1"));
    Source.SetActiv_SQLonChange(true, S("ZQDOC"));
    ASSERT_TRUE(Source.Activ_SQLonChange);
    SearchState.DeferSQLOnChange = 1;
    Master->NetEdit();
    F("obs")->SetAsString(S("x"));
    F("obs")->SetAsString(S("y"));
    Master->NetCancel();
    EXPECT_EQ(Source.PostponedRuns(), QStringList{S("select 1\tobs")});
    // The source also lists itself in the shared state, where postponed runs can be found.
    EXPECT_TRUE(SearchState.PostponedSources.contains(&Source));
}

TEST_F(DataSourceTest, ChangedFieldRunsItsSQLWithBoundValues)
{
    // The casts give the bound parameters a type on the server. The answer's columns are copied
    // into the record's fields of the same names, here nrdoc and total.
    Rule("CODPART", 0, 0, S("select CAST([<OBS>] AS varchar) || '!' AS nrdoc, CAST(<FIELD> AS integer) * 2 AS total"));
    Source.SetActiv_SQLonChange(true, S("ZQDOC"));
    ASSERT_TRUE(Source.Activ_SQLonChange);
    Master->NetEdit();
    // Set before codpart, whose change fires the rule and reads obs at that moment. The
    // apostrophes need no doubling, since the value is bound.
    F("obs")->SetAsString(S("Brânză 'veche'"));
    F("codpart")->SetAsInteger(21);
    EXPECT_EQ(F("nrdoc")->AsString(), S("Brânză 'veche'!"));
    EXPECT_EQ(F("total")->AsInteger(), 42);
    // The run leaves the flag off, so later changes still raise the user's events.
    EXPECT_FALSE(Source.LocalSkipDataChange);
    Master->NetCancel();
}

// Rules written with their placeholders inside quoted literals run with the
// values' text there, on the server as on the record.
TEST_F(DataSourceTest, PlaceholdersInsideQuotedLiteralsRunWithTheValuesText)
{
    const struct {
        const char* Rule;
        const char* Nrdoc;
    } cases[] = {
        {"select 'Cod <FIELD>' AS nrdoc", "Cod 21"},
        {"select 'Partener [<CODPART>]' AS nrdoc", "Partener 21"},
        {"select '[<OBS>]!' || [<OBS>] AS nrdoc", "O'Brien!O'Brien"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        // Each pass replaces the rule, and the activation below has to be repeated for the new one
        // to count.
        Ext.EmptyDataSet();
        Rule("CODPART", 0, 0, S(c.Rule));
        Source.SetActiv_SQLonChange(true, S("ZQDOC"));
        ASSERT_TRUE(Source.Activ_SQLonChange);
        Master->NetEdit();
        F("obs")->SetAsString(S("O'Brien"));
        F("codpart")->SetAsInteger(21);
        EXPECT_EQ(F("nrdoc")->AsString(), S(c.Nrdoc));
        Master->NetCancel();
    }
}

// Two ways to fail: CODPART's SQL is refused by the server, while OBS's runs but answers with text
// that an integer field cannot take.
TEST_F(DataSourceTest, AFailingRunIsReportedAndLeavesTheRecordAsItWas)
{
    Rule("CODPART", 0, 0, S("select den from nu_exista_tabela"));
    Rule("OBS", 0, 0, S("select 'nu e numar' AS codpart"));
    Source.SetActiv_SQLonChange(true, S("ZQDOC"));
    // The messages have to be really asked for the scripted answers to catch them, one answer for
    // each failing run.
    QuietAnswers = false;
    InteractiveMode = true;
    ScriptedAnswers answers({S("BtnOk"), S("BtnOk")});
    Master->NetEdit();
    // Fires the CODPART rule alone, so exactly one message is expected so far.
    F("codpart")->SetAsInteger(5);
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains(S("nu_exista_tabela")));
    EXPECT_EQ(Master->State(), dsEdit);
    EXPECT_FALSE(Source.LocalSkipDataChange);
    Master->NetCancel();

    // A run of a browsing record that fails while copying its answer leaves
    // the record browsing, unchanged.
    const QVariant before = F("codpart")->Value();
    // Called directly, with no edit open. Copying the answer needs the record in edit, so the
    // failure has to take it out of edit again.
    Source.RunSQLOnChange(F("obs"), true);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_NE(Master->State(), dsEdit);
    EXPECT_EQ(F("codpart")->Value(), before);
}
