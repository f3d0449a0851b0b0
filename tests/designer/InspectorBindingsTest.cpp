// The binding rows of designed controls and the design surface's pickers:
// what each picker offers and answers, the bindings written by kind, the
// value lists that fill radio groups and check boxes, the lookup sources of
// the server (custom documents, document forms, document tables), and the
// numeric checks.
#include "DesignToolSupport.h"
#include "core/ModalScript.h"
#include "data/ErpTestSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/DesignPickers.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/designer/ObjInspector.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataSource.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/forms/FormsState.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/look/LookStartup.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <map>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// What a pick list offered, and the answer the operator gives.
struct TListSeen {
    QString Caption;
    QStringList Items;
    // Starts at -2, which is neither a row index nor the -1 that indexOf gives for a miss, so a
    // selection that was never recorded stands out.
    int Selected = -2;
    int Visible = 0;
    bool Sorted = false;
    bool Bold = false;
};

// Stands in for the operator: a picker call that would open a modal list goes through RunList,
// which notes what was offered and answers from Choose. Form comes before Pickers because members
// are built in declaration order and Pickers is given the form's address.
struct TPickerHost {
    TTavrDBEditForm Form;
    TDesignPickers Pickers{&Form};
    // One entry per list run, in call order. Tests index it by position, so a test that clears it
    // starts counting from 0 again.
    QList<TListSeen> Lists;
    // The item to choose (by its text), "" to cancel.
    QString Choose;
    QPushButton Anchor;
    TPickerHost()
    {
        // The closure holds this host's address, so the host must stay where it was built for as
        // long as the pickers can run a list.
        Pickers.RunList = [this](TTavrListDlg& list, QWidget*) {
            TListSeen seen;
            seen.Caption = list.Caption();
            for (int i = 0; i < list.Count(); ++i)
                seen.Items.append(list.GetItem(i)->Display);
            seen.Selected = list.SelectedIndex();
            seen.Visible = list.VisibleItems();
            seen.Sorted = list.Sorted;
            seen.Bold = list.GridFont().bold();
            Lists.append(seen);
            // The answer is the row of Choose among the texts offered: with "..." and "BaseDS",
            // choosing "BaseDS" gives 1. An empty or unoffered text gives -1, which the pickers
            // take as a cancel, so a misspelt Choose looks like a cancelled list.
            return int(seen.Items.indexOf(Choose));
        };
    }
};

// A memory table with these fields, open, as a data source's dataset.
struct TFieldsTable : TMemTable {
    // The order of the braces is the order of the fields. It matters to the field picker, which
    // leaves out the first field as the key.
    TFieldsTable(std::initializer_list<std::pair<const char*, TFieldType>> fields)
    {
        // Text fields need a length and get 30 characters; the other types are declared with size
        // 0.
        for (const auto& [name, type] : fields)
            FieldDefs().Add(QLatin1String(name), type, type == ftString ? 30 : 0);
        // Builds the table from the definitions added above, so it has to follow the loop.
        CreateDataSet();
    }
};
} // namespace

TEST(DesignPickersTest, DataSourcesAndFieldsOfTheDesignedForm)
{
    TStateGuard state{CoreState, DataState, FormsState, SearchState};
    TPickerHost h;
    TDataSource a, b;
    a.setObjectName(S("DsLinii"));
    b.setObjectName(S("DsPlati"));
    TDataSource* base = h.Form.MainSource;
    // Unbinding is expected to give nullptr below, so a missing main source would make the two
    // answers impossible to tell apart.
    ASSERT_NE(base, nullptr);

    // A data-state glass button: "..." unbinds, "BaseDS" is the form's source.
    h.Choose = S("...");
    // The list is run with a source already bound and "..." chosen, so the null result comes from
    // the choice and not from the value passed in.
    EXPECT_EQ(h.Pickers.SetDatasource(&a, S("BaseDS"), &h.Anchor, 10), nullptr);
    ASSERT_EQ(h.Lists.size(), 1);
    EXPECT_EQ(h.Lists[0].Caption, S("DS"));
    EXPECT_EQ(h.Lists[0].Items, QStringList({S("..."), S("BaseDS")}));
    EXPECT_EQ(h.Lists[0].Selected, 1) << "BaseDS in any case";
    EXPECT_EQ(h.Lists[0].Visible, 5);
    EXPECT_TRUE(h.Lists[0].Bold);
    h.Choose = S("BaseDS");
    // The current name "x" matches neither row, so the list opens on row 0, while the choice of
    // "BaseDS" still decides the result.
    EXPECT_EQ(h.Pickers.SetDatasource(nullptr, S("x"), &h.Anchor, 10), base);
    EXPECT_EQ(h.Lists[1].Selected, 0);
    h.Choose.clear();
    EXPECT_EQ(h.Pickers.SetDatasource(&a, S("x"), &h.Anchor, 10), &a) << "cancelled";

    // Other kinds: no declared source keeps the old one, one is taken at once.
    h.Lists.clear();
    // DSDesignList is still empty here, so there is nothing to offer and the source passed in
    // comes back without a list.
    EXPECT_EQ(h.Pickers.SetDatasource(&a, S("DsLinii"), &h.Anchor, 5), &a);
    h.Form.DSDesignList.append({&b, 0});
    EXPECT_EQ(h.Pickers.SetDatasource(&a, S("DsLinii"), &h.Anchor, 5), &b);
    EXPECT_TRUE(h.Lists.isEmpty()) << "no list for a single source";
    h.Form.DSDesignList.append({&a, 1});
    h.Choose = S("DsLinii");
    // With two declared sources a list is run. Its rows keep the order of DSDesignList, DsPlati
    // before DsLinii, and "dsplati" finds row 0 in spite of its case.
    EXPECT_EQ(h.Pickers.SetDatasource(nullptr, S("dsplati"), &h.Anchor, 5), &a);
    ASSERT_EQ(h.Lists.size(), 1);
    EXPECT_EQ(h.Lists[0].Items, QStringList({S("DsPlati"), S("DsLinii")}));
    EXPECT_EQ(h.Lists[0].Selected, 0);
    EXPECT_FALSE(h.Lists[0].Sorted);

    // Fields: every field but the first (the key), the current one preselected.
    TFieldsTable linii{{"CodLinie", ftInteger}, {"Cantitate", ftInteger}, {"Den", ftString}};
    // The field picker is given a source name, finds the declared source of that name and reads
    // the fields of its dataset; DsLinii was declared above.
    a.SetDataSet(&linii);
    h.Lists.clear();
    h.Choose = S("Den");
    // Both names are matched without regard to case. CodLinie is left out, so Cantitate is row 0,
    // and the answer has the spelling of the field, not of the argument.
    EXPECT_EQ(h.Pickers.SetField(S("DSLINII"), S("cantitate"), &h.Anchor), S("Den"));
    ASSERT_EQ(h.Lists.size(), 1);
    EXPECT_EQ(h.Lists[0].Caption, S("Fields"));
    EXPECT_EQ(h.Lists[0].Items, QStringList({S("Cantitate"), S("Den")}));
    EXPECT_EQ(h.Lists[0].Selected, 0);
    EXPECT_EQ(h.Lists[0].Visible, 15);
    h.Choose.clear();
    EXPECT_EQ(h.Pickers.SetField(S("DsLinii"), S("Cantitate"), &h.Anchor), S("Cantitate"));
    // An undeclared source gives the current field back before a list is run, so the count below
    // stays at the two lists of the earlier calls.
    EXPECT_EQ(h.Pickers.SetField(S("Lipsa"), S("Cantitate"), &h.Anchor), S("Cantitate"));
    EXPECT_EQ(h.Lists.size(), 2) << "no list for a source the form does not declare";
}

TEST(DesignPickersTest, DisplayColumnsAreOfferedTickedThenUnticked)
{
    // Ticked columns come first in the order of the chosen text, then the remaining ones in table
    // order. All are upper-cased, so "DENUMIRE;COD" puts DENUMIRE ahead of COD although the table
    // has Cod first.
    const auto items = LookupDisplayCandidates(S("DENUMIRE;COD"), {S("Cod"), S("Denumire"), S("Obs")});
    const QList<QPair<QString, bool>> expected{{S("DENUMIRE"), true}, {S("COD"), true}, {S("OBS"), false}};
    EXPECT_EQ(items, expected);
    // A chosen name that the table lacks and the empty part between the two semicolons are
    // dropped. OBS is then the sole ticked column and moves ahead of COD.
    const auto gone = LookupDisplayCandidates(S("LIPSA;;obs"), {S("Cod"), S("Obs")});
    const QList<QPair<QString, bool>> kept{{S("OBS"), true}, {S("COD"), false}};
    EXPECT_EQ(gone, kept);
    // The number is read after the prefix, whatever its case. Text after the prefix that is no
    // number, or a name without the prefix, gives 0.
    EXPECT_EQ(CustomLookupNumber(S("dccust_7")), 7);
    EXPECT_EQ(CustomLookupNumber(S("DCCUST_x")), 0);
    EXPECT_EQ(CustomLookupNumber(S("DcPers")), 0);
}

namespace {
// The ERP objects the lookup pickers read, made on the program's own database.
class DesignPickersServerTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // The base set-up can skip the test. Returning here keeps the statements below from
        // running, and TearDown makes the same check before it rolls back.
        if (IsSkipped())
            return;
        // Everything the test writes goes with the transaction.
        Conn->StartTransaction();
        // Emptied first because the test counts the rows of the offered list exactly, and rows
        // already in the database would change that count.
        Conn->ExecSQL(S("DELETE FROM ravuviviv.maketeproprii"));
        // Deviz carries the current company's code and names its table in the last column, so it
        // is offered. Alta firma carries -1 as its company and must be left out of the list.
        Conn->ExecSQL(S("INSERT INTO ravuviviv.maketeproprii VALUES ('Deviz', 7, :f, NULL, NULL, NULL, NULL, NULL, "
                        "'demo.zq_deviz'), ('Alta firma', 8, -1, NULL, NULL, NULL, NULL, NULL, '')"),
                      {GetFirmaCurenta()});
        // The columns of this table are what LookupColumns must answer for the custom document
        // Deviz.
        Conn->ExecSQL(S("CREATE TABLE demo.zq_deviz (coddeviz integer, denumire varchar(40))"));
        Conn->ExecSQL(S("DELETE FROM demo.tmp_machete"));
        // Type 18 belongs to a family with a table and is offered under the number 118. Type 77
        // has no family and must not appear.
        Conn->ExecSQL(S("INSERT INTO demo.tmp_machete VALUES (18, 'Comenzi clienti'), (77, 'Fara familie')"));
        // The column order counts: codcomanda stands first and is the lookup field expected for
        // document type 118.
        Conn->ExecSQL(S("CREATE TABLE demo.comanda (codcomanda integer, nrdoc varchar(20), datadoc date)"));
        SearchState.DesignHooks.DataConnection = [this](int n) {
            // Indexing the map leaves an empty pointer for a number not yet asked for. The
            // connection is made at that first request, and later requests for the number get the
            // same object, which lets the tests compare addresses.
            auto& c = Connections[n];
            if (!c) {
                c = std::make_unique<TTavrDBDataConnection>();
                // Standard sources are numbered from 1 and the array from 0, so number 4 reads
                // entry 3. From 22 up the name is built from the number, as DCCUST_118 for 118.
                c->setObjectName(n <= 21 ? QLatin1String(DesignerDataConnections[size_t(n - 1)].Connection)
                                         : QStringLiteral("DCCUST_%1").arg(n));
            }
            return c.get();
        };
    }
    void TearDown() override
    {
        // A skipped test never reached StartTransaction. Otherwise the rollback comes before the
        // base class tears down, while the connection is still there, and takes back both the rows
        // and the tables made in SetUp.
        if (!IsSkipped())
            Conn->Rollback();
        CompanyTest::TearDown();
    }
    TStateGuard More{SearchState, FormsState};
    // Owns the connections the hook hands out, so the sources chosen in a test stay valid until
    // the fixture itself is destroyed.
    std::map<int, std::unique_ptr<TTavrDBDataConnection>> Connections;
};
} // namespace

TEST_F(DesignPickersServerTest, LookupSourcesFromTheStandardListCustomDocumentsAndDocumentForms)
{
    TPickerHost h;
    int tag = 0;
    h.Choose = S("Deviz");
    // The current source is passed as DCCUST_7 but the list shows document names, so the picker
    // has to turn the number 7 into the row "Deviz" to preselect it. The number of the chosen
    // source comes back through tag.
    TDataSource* chosen = h.Pickers.SetLookupSource(nullptr, S("DCCUST_7"), &h.Anchor, tag);
    ASSERT_EQ(h.Lists.size(), 1);
    const TListSeen& list = h.Lists[0];
    EXPECT_EQ(list.Caption, S("DC"));
    EXPECT_TRUE(list.Sorted);
    EXPECT_EQ(list.Items.size(), 21 + 1 + 1) << "the standard sources, this company's document, one form";
    EXPECT_TRUE(list.Items.contains(S("Comenzi clienti")));
    EXPECT_FALSE(list.Items.contains(S("Alta firma")));
    EXPECT_FALSE(list.Items.contains(S("Fara familie")));
    EXPECT_EQ(list.Items.value(list.Selected), S("Deviz"));
    EXPECT_EQ(tag, 7);
    EXPECT_EQ(chosen, Connections[7].get());

    h.Choose = S("Comenzi clienti");
    h.Pickers.SetLookupSource(nullptr, S("dcpers"), &h.Anchor, tag);
    EXPECT_EQ(h.Lists[1].Items.value(h.Lists[1].Selected), S("DcPers"));
    // Document types are numbered from 100 up, so type 18 gives 100 + 18 = 118, clear of the 21
    // standard sources.
    EXPECT_EQ(tag, 118);
    // A document type's lookup offers its family's table.
    EXPECT_EQ(h.Pickers.GetLookupField(118), S("codcomanda"));
    EXPECT_EQ(h.Pickers.LookupColumns(S("Comenzi clienti"), 118),
              QStringList({S("codcomanda"), S("nrdoc"), S("datadoc")}));
    EXPECT_EQ(h.Pickers.LookupColumns(S("DCCUST_7"), 1007), QStringList()) << "no such custom document";
    // Renumbers Deviz from 7 to 1007. The same question that had no answer a line earlier now
    // finds the document and reads the columns of demo.zq_deviz.
    Conn->ExecSQL(S("UPDATE ravuviviv.maketeproprii SET iddocument = 1007 WHERE iddocument = 7"));
    EXPECT_EQ(h.Pickers.LookupColumns(S("DCCUST_1007"), 1007), QStringList({S("coddeviz"), S("denumire")}));
    EXPECT_EQ(h.Pickers.LookupColumns(S("Nimic"), 5), QStringList());

    h.Choose = S("nrdoc");
    EXPECT_EQ(h.Pickers.SetLookupField(S("x"), S("CODCOMANDA"), &h.Anchor, 118), S("nrdoc"));
    EXPECT_EQ(h.Lists.last().Selected, 0);
    h.Choose.clear();
    int cancelled = 5;
    // A cancel must leave both results alone: the source passed in is returned and the number
    // keeps its 5.
    EXPECT_EQ(h.Pickers.SetLookupSource(Connections[7].get(), S("x"), &h.Anchor, cancelled), Connections[7].get());
    EXPECT_EQ(cancelled, 5);

    // The display columns: ticked and ordered by the operator.
    QList<QPair<QString, bool>> offered;
    // Replaces the dialog for ticking and ordering columns. Returning true accepts the answer, and
    // the order of ticked becomes the order of the stored text: DATADOC, then NRDOC, gives
    // "DATADOC;NRDOC".
    h.Pickers.SelectAndOrder = [&offered](const QString& caption, const QList<QPair<QString, bool>>& items,
                                          QStringList& ticked) {
        EXPECT_EQ(caption, S("Selecteaza coloane "));
        offered = items;
        ticked = {S("DATADOC"), S("NRDOC")};
        return true;
    };
    // The current display "nrdoc" is offered ticked and first; the other two columns follow
    // unticked in table order.
    EXPECT_EQ(h.Pickers.SetLookupDisplay(S("x"), S("nrdoc"), &h.Anchor, 118), S("DATADOC;NRDOC"));
    const QList<QPair<QString, bool>> expected{{S("NRDOC"), true}, {S("CODCOMANDA"), false}, {S("DATADOC"), false}};
    EXPECT_EQ(offered, expected);
}

namespace {
// An inspector over a designed form whose pickers answer from the host. A test makes controls on
// master, inspects one and edits its rows; the bindings then ask h.Pickers, so h.Choose decides
// the outcome and h.Lists shows what was offered.
struct InspectorBindingsTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, SearchState, DesignerState, ControlsState};
    TPickerHost h;
    TTavrPaintedPanel* master = new TTavrPaintedPanel(&h.Form);
    TDesignCreators make{&h.Form};
    TFrmObjInspector insp;
    TExtensionCatalogue ext;
    TPlainTable table;
    TTavrDBDataSource source;
    // The trace window keeps its state here, not beside the tests.
    TempExeFolder TraceFolder;
    InspectorBindingsTest()
    {
        // Single select is the starting point. Tests of several selected controls switch it off
        // and fill SelectedList themselves.
        DesignerSingleSelect = true;
        master->setObjectName(S("PMaster"));
        insp.SetDesignFrm(&h.Form);
        // Without this the binding rows would not reach the scripted host, and a row edit could
        // not be answered through h.Choose.
        insp.Bindings.Pickers = &h.Pickers;
        table.SetTableName(S("TMP_ZQDOC"));
        source.setObjectName(S("DsDoc"));
        source.SetDataSet(&table);
        // ZQDOC, without the TMP_ prefix of the table, is the name under which the tests file the
        // value records of the extension catalogue.
        source.SetActiv_SQLonChange(false, S("ZQDOC"));
        // As long as this is the sole declared source, the source picker takes it without showing
        // a list. Tests that need a choice or a cancel declare another one.
        h.Form.DSDesignList.append({&source, 0});
    }
    // Looks the row up anew at each call. Changing a binding can rebuild the rows, so a row
    // pointer should not be kept across such a change.
    TInspectorItem* Row(const char* caption) const { return insp.ObjectInspector->Find(QLatin1String(caption)); }
};
} // namespace

TEST_F(InspectorBindingsTest, AFieldsValueListFillsRadioGroupsAndCheckBoxes)
{
    ext.Field(S("STARE"), S("N"), 0, 0, 2);
    ext.Field(S("FEL"), S("C"), 0, 0, 3);
    ext.Field(S("ACTIV"), S("C"), 0, 0, 2);
    // In "D==Da" the part before "==" is the stored value and the part after it the text shown,
    // which gives Values D, N and Items Da, Nu.
    for (const char* v : {"D==Da", "N==Nu"})
        ext.Values.AppendRecord({S("ZQDOC"), S("STARE"), QLatin1String(v)});
    // Entries without "==" are plain texts. Their positions from 0 become the stored values, so
    // Mixt is stored as 2.
    for (const char* v : {"Intern", "Extern", "Mixt"})
        ext.Values.AppendRecord({S("ZQDOC"), S("FEL"), QLatin1String(v)});
    // For a check box the order decides: the first entry is the unchecked value and the second the
    // checked one.
    for (const char* v : {"N", "D"})
        ext.Values.AppendRecord({S("ZQDOC"), S("ACTIV"), QLatin1String(v)});

    auto* group = make.NewTTavrDBActiveRadioGroup(master);
    insp.InspectObj(group);
    // The source comes before the field, because the value records are filed under the source's
    // ZQDOC together with the field name.
    insp.Bindings.SetControlDataSource(group, &source);
    insp.Bindings.SetControlDataField(group, S("STARE"));
    EXPECT_EQ(group->Items(), QStringList({S("Da"), S("Nu")}));
    EXPECT_EQ(group->Values(), QStringList({S("D"), S("N")}));
    EXPECT_EQ(Row("Items")->Value(), S("Da@Nu")) << "the rows were rebuilt";
    EXPECT_EQ(Row("Values")->Value(), S("D@N"));
    // Binding another field replaces both lists as a whole; nothing of the two entries of STARE
    // may remain.
    insp.Bindings.SetControlDataField(group, S("FEL"));
    EXPECT_EQ(group->Items(), QStringList({S("Intern"), S("Extern"), S("Mixt")}));
    EXPECT_EQ(group->Values(), QStringList({S("0"), S("1"), S("2")}));

    auto* check = make.NewTTavrDBActiveCheckBox(master);
    insp.InspectObj(check);
    insp.Bindings.SetControlDataSource(check, &source);
    insp.Bindings.SetControlDataField(check, S("ACTIV"));
    EXPECT_EQ(check->ValueUnchecked(), S("N"));
    EXPECT_EQ(check->ValueChecked(), S("D"));
}

TEST_F(InspectorBindingsTest, DataSourceAndFieldRowsBindTheirTargets)
{
    auto* edit = make.NewTTavrDBActiveEdit(master);
    edit->SetDataSource(&source);
    edit->SetDataField(S("NRDOC"));
    insp.InspectObj(edit);
    EXPECT_EQ(Row("DataSource")->Value(), S("DsDoc"));
    EXPECT_EQ(Row("DataField")->Value(), S("NRDOC"));
    // The same source again keeps the field; another one clears it.
    insp.Bindings.EditRow(S("DataSource"));
    EXPECT_EQ(edit->DataField(), S("NRDOC"));
    TDataSource other;
    other.setObjectName(S("DsAlta"));
    // A second declared source makes the picker run its list, and h.Choose now takes effect.
    h.Form.DSDesignList.append({&other, 0});
    h.Choose = S("DsAlta");
    insp.Bindings.EditRow(S("DataSource"));
    EXPECT_EQ(edit->DataSource(), &other);
    EXPECT_EQ(edit->DataField(), QString());
    EXPECT_EQ(Row("DataSource")->Value(), S("DsAlta"));
    EXPECT_EQ(Row("DataField")->Value(), QString());

    // A data-state glass button: "..." unbinds it, cancelling keeps its source.
    QWidget* glass = make.NewOfKind(dtDBGlassButton, master);
    // Reads the source from the button at every call, so the checks below see the button itself
    // and not just the text of the inspector's row.
    auto glassSource = [glass] { return ButtonStateSource(dtDBGlassButton, glass); };
    SetButtonStateSource(dtDBGlassButton, glass, h.Form.MainSource);
    insp.InspectObj(glass);
    EXPECT_EQ(Row("DataSource")->Value(), h.Form.MainSource->objectName());
    h.Choose.clear();
    insp.Bindings.EditRow(S("DataSource"));
    EXPECT_EQ(glassSource(), h.Form.MainSource.data());
    h.Choose = S("...");
    insp.Bindings.EditRow(S("DataSource"));
    EXPECT_EQ(glassSource(), nullptr);
    EXPECT_EQ(Row("DataSource")->Value(), QString());

    // Multi select with a glass button current: only that button is bound.
    DesignerSingleSelect = false;
    // The edit is in the selection too but is bound to DsAlta, so a binding spread over the whole
    // selection would show in the last check.
    insp.SelectedList = {glass, edit};
    insp.CurrentControl = glass;
    h.Choose = S("BaseDS");
    insp.Bindings.EditRow(S("DataSource"));
    EXPECT_EQ(glassSource(), h.Form.MainSource.data());
    EXPECT_EQ(edit->DataSource(), &other);
}

TEST_F(InspectorBindingsTest, CancellingAPickerChangesNoTarget)
{
    // In multi-select mode the rows show the current control's bindings; a
    // cancelled picker must not hand them to the other selected controls.
    TFieldsTable data{{"Cod", ftInteger}, {"Stare", ftString}, {"Fel", ftString}};
    TDataSource other;
    other.setObjectName(S("DsDate"));
    other.SetDataSet(&data);
    data.Open();
    // With a second source declared, the source picker has to run a list. With one it would take
    // that source at once and there would be nothing to cancel.
    h.Form.DSDesignList.append({&other, 0});
    // The two controls of each pair start with different bindings. If a cancelled edit copied the
    // first one's values to the second, the checks on b or lb would fail.
    auto* a = make.NewTTavrDBActiveEdit(master);
    a->SetDataSource(&other);
    a->SetDataField(S("Stare"));
    auto* b = make.NewTTavrDBActiveEdit(master);
    b->SetDataSource(&source);
    b->SetDataField(S("NRDOC"));
    auto* la = make.NewTTavrDBLookup(master);
    la->SetLookupSource(&other);
    la->SetLookupField(S("COD"));
    auto* lb = make.NewTTavrDBLookup(master);
    lb->SetLookupSource(&source);
    lb->SetLookupField(S("NRDOC"));
    DesignerSingleSelect = false;
    h.Choose.clear();
    const struct {
        const char* row;
        QList<QWidget*> selected;
    } cases[] = {
        {"DataSource", {a, b}}, {"DataField", {a, b}}, {"LookupSource", {la, lb}}, {"LookupField", {la, lb}},
        {"LookupDisplay", {la, lb}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        insp.SelectedList.clear();
        for (QWidget* w : c.selected)
            insp.SelectedList.append(w);
        // The first control of the pair becomes the current one, so the rows show its bindings
        // while the second is merely selected.
        insp.InspectObj(c.selected.first());
        insp.Bindings.EditRow(QLatin1String(c.row));
        // These checks run after every case, for the pair that was not selected as well, so a row
        // that touches the wrong binding is also noticed.
        EXPECT_EQ(b->DataSource(), &source);
        EXPECT_EQ(b->DataField(), S("NRDOC"));
        EXPECT_EQ(a->DataField(), S("Stare"));
        EXPECT_EQ(lb->LookupSource(), &source);
        EXPECT_EQ(lb->LookupField(), S("NRDOC"));
        EXPECT_EQ(la->LookupField(), S("COD"));
    }

    // A radio group keeps the items typed for it when its field picker is cancelled.
    DesignerSingleSelect = true;
    insp.SelectedList.clear();
    auto* group = make.NewTTavrDBActiveRadioGroup(master);
    group->SetDataSource(&other);
    group->SetDataField(S("Fel"));
    // Typed items that differ from anything the field could supply. A cancelled picker hands back
    // the field "Fel" it was given, and treating that as a new binding would refill the list and
    // lose them.
    group->SetItems({S("Unu"), S("Doi")});
    insp.InspectObj(group);
    insp.Bindings.EditRow(S("DataField"));
    EXPECT_EQ(group->Items(), QStringList({S("Unu"), S("Doi")}));
    // Shows that the picker really ran; otherwise the items would be unchanged simply because
    // nothing had happened.
    EXPECT_EQ(h.Lists.last().Caption, S("Fields")) << "the list was offered and cancelled";
}

TEST_F(InspectorBindingsTest, AStandardLookupSourceFillsItsKeyAndDisplay)
{
    std::map<int, std::unique_ptr<TTavrDBDataConnection>> connections;
    // Serves the standard sources alone: the name is read at n - 1 with no built name to fall back
    // on, so the number must lie within that array.
    SearchState.DesignHooks.DataConnection = [&connections](int n) {
        auto& c = connections[n];
        if (!c) {
            c = std::make_unique<TTavrDBDataConnection>();
            c->setObjectName(QLatin1String(DesignerDataConnections[size_t(n - 1)].Connection));
        }
        return c.get();
    };
    auto* bound = make.NewTTavrDBLookup(master);
    auto* plain = make.NewTTavrDBLookup(master);
    insp.InspectObj(bound);
    h.Choose = S("DcContractF");
    insp.Bindings.EditRow(S("LookupSource"));
    // DcContractF is standard source number 4. Choosing it binds the lookup and also fills its key
    // and display columns, with no further picker.
    EXPECT_EQ(bound->LookupSource(), connections[4].get());
    // The lookup keeps its field names upper-cased.
    EXPECT_EQ(bound->LookupField(), S("CODCONTRACT"));
    EXPECT_EQ(bound->LookupDisplay(), S("NRDOC;DATADOC"));
    // The rows show the mixed-case spelling of the standard list, while the control answers in
    // upper case; comparing the two needs care with case.
    EXPECT_EQ(Row("LookupField")->Value(), S("CodContract"));
    EXPECT_EQ(Row("LookupDisplay")->Value(), S("NrDoc;Datadoc"));
    EXPECT_EQ(Row("LookupSource")->Value(), S("DcContractF"));
    // A lookup without a source, inspected next, shows none.
    insp.InspectObj(plain);
    EXPECT_EQ(Row("LookupSource")->Value(), QString());
    EXPECT_EQ(Row("LookupField")->Value(), QString());
    // The lookup's action number.
    insp.InspectObj(bound);
    // The blanks around the number are trimmed. SetValue changes the row, and the TextRowChange
    // call after it carries the value to the control.
    Row("ActionID")->SetValue(S(" 12 "));
    insp.TextRowChange(Row("ActionID"));
    EXPECT_EQ(bound->ImageIndex, 12);
}

// Besides the small and whole numbers, floats and BCD, a bigint (how the
// server's keys are mostly stored) and the other whole-number and exact types
// count as numeric: warning on every ordinary bigint key would be plainly wrong.
TEST_F(InspectorBindingsTest, KeyFieldsMustBeNumeric)
{
    InteractiveMode = true;
    QuietAnswers = true;
    // The prefix is put directly before a file name, so it needs the closing slash.
    ConfigFolderPrefix = TraceFolder.Path() + QStringLiteral("/");
    // The warnings are read from this window's memo, so it is opened before the first check.
    ShowMsgHolder();
    TFieldsTable data{{"Cod", ftInteger}, {"Mare", ftLargeint}, {"Den", ftString}};
    TDataSource s;
    s.SetDataSet(&data);
    data.Open();
    const struct {
        const char* field;
        // Whether the warning is expected. A field the dataset does not have gives none, just like
        // a numeric one; of these four, the text field alone is reported.
        bool warned;
    } cases[] = {{"Cod", false}, {"Mare", false}, {"Den", true}, {"Lipsa", false}};
    for (const auto& c : cases) {
        // Emptied before each case so that a warning from an earlier one cannot satisfy the check.
        MsgHolder()->MsgMemo->clear();
        // The name comes back unchanged with or without a warning: the check informs the operator
        // and does not refuse the field.
        EXPECT_EQ(TInspectorBindings::CheckNumericField(&s, QLatin1String(c.field)), QLatin1String(c.field));
        EXPECT_EQ(MsgHolder()->MsgMemo->toPlainText().contains(S("Numeric field requested!")), c.warned) << c.field;
    }
    // Only the data field of a lookup or a check box must be numeric.
    auto* edit = make.NewTTavrDBActiveEdit(master);
    edit->SetDataSource(&s);
    MsgHolder()->MsgMemo->clear();
    EXPECT_EQ(TInspectorBindings::CheckDataField(edit, S("Den")), S("Den"));
    EXPECT_TRUE(MsgHolder()->MsgMemo->toPlainText().isEmpty());
    auto* check = make.NewTTavrDBActiveCheckBox(master);
    check->SetDataSource(&s);
    TInspectorBindings::CheckDataField(check, S("Den"));
    EXPECT_TRUE(MsgHolder()->MsgMemo->toPlainText().contains(S("Numeric field requested!")));

    insp.Bindings.LookupSourceNumber(S("dccust_12"));
    EXPECT_EQ(insp.Bindings.LookupTag, 12);
    insp.Bindings.LookupSourceNumber(S("DCDOC_118"));
    EXPECT_EQ(insp.Bindings.LookupTag, 118);
    // A suffix that is no number sets the tag to 0 instead of leaving the 118 of the call before.
    insp.Bindings.LookupSourceNumber(S("DCCUST_x"));
    EXPECT_EQ(insp.Bindings.LookupTag, 0);
}

TEST(DesignPickersScreens, ThePickListsInTheThreeThemes)
{
    TStateGuard state{CoreState, DataState, FormsState, SearchState, LookState};
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        TTavrDBEditForm form;
        // RunList is left as it is here, so the real list windows open and block until the script
        // below closes them.
        TDesignPickers pickers(&form);
        QPushButton anchor;
        anchor.setGeometry(100, 100, 13, 15);
        anchor.show();
        TDataSource a, b, c;
        a.setObjectName(S("DsLinii"));
        b.setObjectName(S("DsPlati"));
        c.setObjectName(S("DsExtensie"));
        TFieldsTable linii{{"CodLinie", ftInteger}, {"Cantitate", ftInteger}, {"Den", ftString}, {"Pret", ftFloat}};
        a.SetDataSet(&linii);
        // Three declared sources, so that the source picker shows its list instead of taking a
        // single one at once.
        form.DSDesignList = {{&a, 1}, {&b, 2}, {&c, 0}};
        // Each list is looked at, then closed without a choice.
        auto shoot = [&mode](const char* name) {
            // The inner closure copies the name pointer and the mode, so it does not depend on the
            // helper's own call having returned.
            return [name, mode](QWidget* w) {
                // Lets pending layout and paint events run before the window is grabbed, so the
                // picture shows the finished list.
                QApplication::processEvents();
                const QString file = ArtifactFile(
                    QStringLiteral("picker_%1_%2.png").arg(QLatin1String(name), ThemeModeName(mode).toLower()));
                EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
                w->close();
            };
        };
        // The steps are used up in the order the windows open, so they must match the three picker
        // calls below: source, field, lookup source.
        ModalScript script({shoot("ds"), shoot("fields"), shoot("dc")});
        EXPECT_EQ(pickers.SetDatasource(&a, S("DsPlati"), &anchor, 5), &a);
        EXPECT_EQ(pickers.SetField(S("DsLinii"), S("Den"), &anchor), S("Den"));
        int tag = 3;
        // Closing the list counts as a cancel, so the null source passed in comes back, as the old
        // source and the old field did in the two calls above.
        EXPECT_EQ(pickers.SetLookupSource(nullptr, S("DcPers"), &anchor, tag), nullptr);
        // One window per picker. A picker that returned early without a list would give the same
        // results above but leave fewer than three here.
        EXPECT_EQ(script.Seen.size(), 3);
    }
}
