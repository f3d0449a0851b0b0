// The view-column designer: the alias rules, the columns the ERP's
// list-structure package offers for the view and its joins (on the test
// server, in a schema of the test's own), the save on OK through the design
// file codec, and what stops it.
#include "framework/search/TavrViewCols.h"
#include "framework/search/TavrViewDesign.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/search/TavrSQLHighlighter.h"
#include "framework/search/TavrSynCompletion.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "core/ScriptedAnswers.h"
#include "ListaSupport.h"
#include "data/ErpTestSupport.h"
#include "look/LookTestSupport.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// Decodes as UTF-8 because some aliases and expected messages hold letters such as ț, which a
// Latin-1 decoding would turn into two characters.
QString S(const char* text) { return QString::fromUtf8(text); }

// --- the alias rules ----------------------------------------------------------------

TEST(ViewColsRules, TheAliasTable)
{
    // One row of the table: the columns in the order they are walked, and the complete list of
    // messages they must give. The ## inside a message stands where the dialog text in
    // ValidationErrorsStopTheSave has a carriage return.
    struct Case {
        QList<QPair<const char*, const char*>> columns; // expression, alias
        QStringList messages;
    };
    // A reserved name ends the walk, unlike the other rules: in the second row Pret has four
    // characters and would be too short, yet only the UNITAR message is expected. Uniqueness
    // ignores case, so Pret_1 and PRET_1 clash, and the message names the expression of the later
    // column, x.Q.
    const QList<Case> cases = {
        {{{"x.PRET*1.19", "PRETTVA"}, {"y.DENUMIRE", "DENGEST_1"}}, {}},
        {{{"x.U", "unitar"}, {"x.V", "Pret"}}, {S("UNITAR este un nume rezervat. Gaseste alt nume!")}},
        {{{"x.P", "Pret"}}, {S("Aliasul trebuie sa aiba minim 5 caractere##'Pret'")}},
        {{{"x.P", "1PRET"}}, {S("Aliasul trebuie sa inceapa cu o litera##'1PRET'")}},
        {{{"x.P", "PRET-TVA"}}, {S("Aliasul nu poate contine caracterul special: '-' ##Alias: PRET-TVA")}},
        {{{"x.P", "Pret_1"}, {"x.Q", "PRET_1"}}, {S("Aliasurile trebuie sa fie unice (coloana x.Q)")}},
        // A blank after the name does not make a second name.
        {{{"x.P", "PRET_1"}, {"x.Q", "PRET_1 "}}, {S("Aliasurile trebuie sa fie unice (coloana x.Q)")}},
        {{{"x.P", ""}}, {S("Alege un alias (coloana x.P)")}},
        {{{"x.P", "  "}, {"x.Q", "  "}}, {S("Alege un alias (coloana x.P)"), S("Alege un alias (coloana x.Q)")}},
        // Every rule an alias breaks is said, and the walk goes on.
        {{{"x.P", "1a-b"}, {"x.Q", "Cod"}},
         {S("Aliasul trebuie sa aiba minim 5 caractere##'1a-b'"), S("Aliasul trebuie sa inceapa cu o litera##'1a-b'"),
          S("Aliasul nu poate contine caracterul special: '-' ##Alias: 1a-b"),
          S("Aliasul trebuie sa aiba minim 5 caractere##'Cod'")}},
        {{{"x.P", "PRET TVA"}}, {S("Aliasul nu poate contine caracterul special: ' ' ##Alias: PRET TVA")}},
        {{{"x.P", "Preț_TVA"}}, {S("Aliasul nu poate contine caracterul special: 'ț' ##Alias: Preț_TVA")}},
    };
    // The whole list is compared, so a missing, extra or reordered message fails the case. The
    // first alias is printed to tell which row it was.
    for (const Case& c : cases) {
        QList<TViewDesignColumn> columns;
        for (const auto& [expression, alias] : c.columns)
            columns.append({S(expression), S(alias), QString()});
        EXPECT_EQ(ViewColsAliasErrors(columns), c.messages)
            << (columns.isEmpty() ? "" : columns.first().Alias.toStdString());
    }
}

// The four texts of a join are its alias, its table, its condition and the SQL that replaces the
// table. A join needs an alias, a condition and either a table or SQL.
TEST(ViewColsRules, UnfinishedJoinsAreRefused)
{
    // Three rows that must pass together: a join on a table, a join on SQL with no table name, and
    // a wholly blank row, which counts as no join rather than as an unfinished one.
    EXPECT_TRUE(ViewColsJoinErrors({{S("g"), S("NGEST"), S("g.COD = x.GEST"), QString()},
                                    {S("s"), QString(), S("s.COD = x.COD"), S("select COD from STOC")},
                                    {QString(), QString(), QString(), QString()}})
                    .isEmpty());
    // From here each call spoils one thing in an otherwise complete join and expects exactly one
    // message: no alias, then no condition, then neither table nor SQL, then an alias with a blank
    // in it.
    EXPECT_EQ(ViewColsJoinErrors({{QString(), S("NGEST"), S("g.COD = x.GEST"), QString()}}).size(), 1);
    EXPECT_EQ(ViewColsJoinErrors({{S("g"), S("NGEST"), QString(), QString()}}).size(), 1);
    EXPECT_EQ(ViewColsJoinErrors({{S("g"), QString(), S("g.COD = x.GEST"), QString()}}).size(), 1);
    EXPECT_EQ(ViewColsJoinErrors({{S("g x"), S("NGEST"), S("g.COD = x.GEST"), QString()}}).size(), 1);
}

TEST(ViewColsRules, CommandsCarryNamesAsValues)
{
    // IsPostgreSQL is a global that the test sets both ways, so the guard must be in place before
    // the first assignment or the last value would reach other tests.
    TStateGuard state{CoreState};
    IsPostgreSQL = true;
    // The view's name appears only as the parameter :V, and the join tables as :L.
    // AnApostropheInANameIsOnlyAName depends on this, since a name pasted into the text would end
    // the SQL literal at its apostrophe.
    EXPECT_EQ(ViewColumnsCommand(), S("SELECT pkg_list_struct_adunacoloanelexview(:V)"));
    EXPECT_TRUE(JoinTableColumnsCommand().contains(S("Pkg_List_Struct_SetTableSpecRezerva(:L)")));
    IsPostgreSQL = false;
    EXPECT_EQ(ViewColumnsCommand(), S("BEGIN pkg_list_Struct.adunaColoaneleXView(:V); COMMIT; END;"));
    EXPECT_EQ(JoinTableColumnsCommand(), S("BEGIN Pkg_List_Struct.SetTableSpecRezerva(:L);\r"
                                           "      pkg_list_struct.AdunaColoanele();\r"
                                           "      pkg_list_struct.SetTableSpecFROMRezerva(); COMMIT;END;"));
    // Each table join becomes "TABLE ALIAS" in upper case, with commas between. The join s has SQL
    // instead of a table and is left out, and the apostrophe in o'brien is not doubled because the
    // list travels as a parameter value.
    EXPECT_EQ(JoinTablesList({{S("g"), S("ngest"), S("c"), QString()},
                              {S("s"), QString(), S("c"), S("select 1")},
                              {S("ob"), S("o'brien"), S("c"), QString()}}),
              S("NGEST G,O'BRIEN OB"));
}

TEST(ViewColsRules, TheImportListNeverOffersTheCompanysOwnFile)
{
    // The files differ in one respect each. V_Art_Design has no company suffix,
    // V_Articole_Design_ABC merely begins with the same letters, and Other_Design_ABC belongs to
    // another view, so none of the three may be offered.
    TempExeFolder folder;
    for (const char* name : {"V_Art_Design_ABC", "V_Art_Design_ABCD", "V_Art_Design_xyz", "V_Art_Design",
                             "V_Articole_Design_ABC", "Other_Design_ABC"})
        folder.Write(S(name), "x");
    // The company is given as abc while its file ends in ABC, so the comparison must ignore case.
    // It must also cover the whole suffix: ABCD starts with ABC but is another company and stays
    // in the list.
    EXPECT_EQ(ViewDesignImportFiles(folder.Path(), S("V_Art"), S("abc")),
              QStringList({S("V_Art_Design_ABCD"), S("V_Art_Design_xyz")}));
}

// --- the form ---------------------------------------------------------------------------

class ViewColsFormTest : public ::testing::Test {
protected:
    // No connection is given to the form, so the tests of this fixture run without a database. The
    // globals are set before the form is made, so that its constructor already sees them.
    void SetUp() override
    {
        InteractiveMode = true;
        // With quiet answers BtnOKClick goes through to the save without a scripted reply. Tests
        // that check the wording of a question turn this off and put a ScriptedAnswers in place
        // first.
        QuietAnswers = true;
        ConfigFolderPrefix = Folder.Path() + S("/");
        Form = std::make_unique<TFrmViewCols>();
        Form->FViewName = S("V_Liste_Articole");
        // For a custom form the design file is the view's name plus _Design, with no company
        // suffix. DesignFile() below builds the same name by hand, so the two must stay in step.
        Form->IscustomForm = true;
    }
    QString DesignFile() const { return Folder.File(S("V_Liste_Articole_Design")); }
    // The messages the designer showed since the holder opened.
    static QString Shown() { return MsgHolder() ? MsgHolder()->PMemo->toPlainText() : QString(); }

    // Members are destroyed in reverse order: the form goes first, while its folder and the
    // globals set in SetUp are still there, and the state guard goes last. Moving this line below
    // Form would change that.
    TStateGuard State{CoreState, DataState, SearchState, FormsState};
    TempExeFolder Folder;
    std::unique_ptr<TFrmViewCols> Form;
};

TEST_F(ViewColsFormTest, TheFormsTexts)
{
    EXPECT_EQ(Form->Caption(), S("Coloane suplimentare VIEW"));
    EXPECT_EQ(Form->bImport->Caption(), S("Importa"));
    // The import button stays disabled until a file is chosen in cboFile;
    // ImportReadsAnotherCompanysDesign checks the other half.
    EXPECT_FALSE(Form->bImport->isEnabled());
    EXPECT_EQ(Form->BUp->toolTip(), S("Muta coloana in sus"));
    EXPECT_EQ(Form->BDown->toolTip(), S("Muta coloana in jos"));
    EXPECT_TRUE(Form->ChkProposal->isHidden());
    EXPECT_EQ(Form->ChkProposal->text(), S("Autocomplete enabled"));
    // Only panels that really show a caption are collected, so a text set on a panel that does not
    // display it fails the check. Further captions are allowed, since the loop below asks for
    // containment and not for equality.
    QStringList strips;
    for (TPanel* p : Form->findChildren<TPanel*>())
        if (p->ShowCaption() && !p->Caption().isEmpty())
            strips.append(p->Caption());
    for (const char* text :
         {"Descriere tabele pentru JOIN", "Descriere conditii de JOIN", "Coloane noi",
          "Descriere expresie pentru coloana: ", "Conditie de filtrare", "SQL care inlocuieste tabela de JOIN"})
        EXPECT_TRUE(strips.contains(S(text))) << text;
    EXPECT_EQ(Form->GJoin->Columns()[0]->Title()->Caption(), S("Tabela de JOIN"));
    EXPECT_EQ(Form->MExpresie->font().pixelSize(), 15);
    // SQL colours in the three SQL memos, even with no schema to read.
    for (QPlainTextEdit* memo : {static_cast<QPlainTextEdit*>(Form->MExpresie),
                                 static_cast<QPlainTextEdit*>(Form->MSQL), static_cast<QPlainTextEdit*>(Form->MFilter)})
        EXPECT_NE(memo->document()->findChild<TSQLHighlighter*>(), nullptr) << memo->objectName().toStdString();
    // The counterpart of the loop above: MemoS holds plain text, and a highlighter attached to
    // every memo of the form would be caught here.
    EXPECT_EQ(Form->MemoS->document()->findChild<TSQLHighlighter*>(), nullptr);
}

TEST_F(ViewColsFormTest, EmptyOKSaysSoAndWritesNothing)
{
    // Must be off for the message to reach the scripted answers, where its text is recorded.
    QuietAnswers = false;
    ScriptedAnswers answers({S("BtnOk")});
    Form->BtnOKClick();
    // The exact list also shows that the question about saving was not asked: an empty design
    // stops before it.
    EXPECT_EQ(answers.Texts, QStringList({S("Nu exista coloane suplimentare definite!")}));
    EXPECT_EQ(Form->ModalResult(), mrCancel);
    EXPECT_FALSE(QFile::exists(DesignFile()));
}

TEST_F(ViewColsFormTest, OKWritesAFileTheCodecReadsBackByteForByte)
{
    TViewDesign design;
    // The second expression carries what a text format most easily damages: doubled apostrophes, a
    // line break in the middle and a trailing SQL comment. The second join does the same for SQL
    // over two lines.
    design.Columns = {{S("x.PRET*1.19"), S("PRETTVA"), S("Pret cu TVA")},
                      {S("CASE WHEN x.A = 'it''s'\r\n  THEN 1 END -- note"), S("DENGEST"), S("Gestiune")}};
    design.Joins = {{S("g"), S("NGEST"), S("g.COD = x.GEST"), QString()},
                    {S("s"), QString(), S("s.COD = x.COD"), S("select COD, SUM(CANT) Q\r\nfrom STOC group by COD")}};
    design.Filter = S("x.ACTIV = 'D'");
    QString error;
    ASSERT_TRUE(design.writeDesignToFile(DesignFile(), error)) << error.toStdString();
    // These bytes, written by the codec directly, are the reference for what the form must write
    // after the design has passed through its data sets and memos.
    const QByteArray written = Folder.Read(S("V_Liste_Articole_Design"));

    Form->readDesignFromFile();
    EXPECT_TRUE(Form->existaFisier);
    EXPECT_EQ(Form->FDataSet->RecordCount(), 2);
    EXPECT_EQ(Form->FDataSetJoin->RecordCount(), 2);
    // Without this the comparison further down could pass on the file written above, even if the
    // OK click had written nothing.
    QFile::remove(DesignFile());
    QuietAnswers = false;
    ScriptedAnswers answers({S("BtnDa")});
    Form->BtnOKClick();
    EXPECT_EQ(answers.Texts, QStringList({S("Salvez coloanele suplimentare in acest format ?")}));
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_EQ(Folder.Read(S("V_Liste_Articole_Design")), written);
    // Equal bytes only show that the form and the codec write alike. Reading the file back and
    // comparing it with the original design shows that nothing was lost on the way.
    TViewDesign back;
    back.readDesignFromFile(DesignFile());
    EXPECT_EQ(back.Columns, design.Columns);
    EXPECT_EQ(back.Joins, design.Joins);
    EXPECT_EQ(back.Filter, design.Filter);
}

TEST_F(ViewColsFormTest, AnEmptiedDesignIsStillSavedAsEmptyBlocks)
{
    // The file is put together from the codec's own lines, joined with CR LF and closed by one
    // more, in Latin-1. The expected file at the end of the test is built the same way, so the
    // line ends count too.
    Folder.Write(S("V_Liste_Articole_Design"), TViewDesign{{{S("x.A"), S("ALFA_1"), QString()}}, {}, QString()}
                                                       .getStringForDesignFile()
                                                       .join(S("\r\n"))
                                                       .toLatin1() +
                                                   "\r\n");
    // Reading a stored design first is what separates this from EmptyOKSaysSoAndWritesNothing.
    // Both forms are empty when OK is clicked, but there the result is mrCancel and no file, here
    // mrOk and a file of empty blocks that replaces the old columns.
    Form->readDesignFromFile();
    Form->bDelClick();
    EXPECT_TRUE(Form->FDataSet->IsEmpty());
    Form->BtnOKClick();
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_EQ(Folder.Read(S("V_Liste_Articole_Design")),
              TViewDesign().getStringForDesignFile().join(S("\r\n")).toLatin1() + "\r\n");
}

TEST_F(ViewColsFormTest, ValidationErrorsStopTheSave)
{
    // One expression and alias per round, with the text as the dialog shows it. These are samples
    // of the rules; the full table is in TheAliasTable.
    struct Case {
        const char* expression;
        const char* alias;
        const char* message;
    };
    for (const Case& c : {Case{"x.PRET", "Pret", "Aliasul trebuie sa aiba minim 5 caractere\r'Pret'"},
                          Case{"x.PRET", "unitar", "UNITAR este un nume rezervat. Gaseste alt nume!"}}) {
        // The form is reused between rounds, so the row of the previous case must go, or its alias
        // would be checked again and add its own message.
        Form->FDataSet->EmptyDataSet();
        Form->FDataSet->AppendRecord({S(c.expression), S(c.alias), QString()});
        QuietAnswers = false;
        // The order of the answers follows the order of the dialogs: first Yes to the question
        // about saving, then OK to the error. Validation therefore runs after the user has agreed
        // to save.
        ScriptedAnswers answers({S("BtnDa"), S("BtnOk")});
        // A dialog closes when its modal result is set, so the value is cleared before each click.
        // Finding mrNone afterwards means the form stays open for the user to correct the alias.
        Form->SetModalResult(mrNone);
        Form->BtnOKClick();
        // An assertion and not an expectation, because the next line reads the second text and
        // would go out of range if the error had not been shown.
        ASSERT_EQ(answers.Texts.size(), 2) << c.alias;
        EXPECT_EQ(answers.Texts[1], S(c.message));
        EXPECT_TRUE(Form->Err);
        EXPECT_EQ(Form->ModalResult(), mrNone);
        EXPECT_FALSE(QFile::exists(DesignFile()));
    }
    QuietAnswers = true;
    // An unfinished join is not dropped without a word.
    Form->FDataSet->EmptyDataSet();
    // The fields are a leading one left null, then alias, table, condition and SQL. This join has
    // an alias and a table but no condition, which ViewColsJoinErrors refuses.
    Form->FDataSetJoin->AppendRecord({QVariant(), S("g"), S("NGEST"), QString(), QString()});
    Form->BtnOKClick();
    EXPECT_TRUE(Form->Err);
    EXPECT_FALSE(QFile::exists(DesignFile()));
    // No to the question: nothing written, the form ends with Cancel.
    Form->FDataSetJoin->EmptyDataSet();
    // PRET_1 keeps every alias rule: six characters, a letter first and no special character. Only
    // the answer No can therefore be what stops this save.
    Form->FDataSet->AppendRecord({S("x.PRET"), S("PRET_1"), QString()});
    QuietAnswers = false;
    ScriptedAnswers no({S("BtnNu")});
    Form->BtnOKClick();
    EXPECT_EQ(Form->ModalResult(), mrCancel);
    EXPECT_FALSE(QFile::exists(DesignFile()));
}

TEST_F(ViewColsFormTest, TheFilterRowHidesNoColumnFromTheSave)
{
    Form->FDataSet->AppendRecord({S("x.A"), S("ALFA_1"), S("Alfa")});
    Form->FDataSet->AppendRecord({S("x.B"), S("BETA_1"), S("Beta")});
    Form->show();
    QApplication::processEvents();
    QLineEdit* cell = Form->GFilter->Cell(0);
    ASSERT_NE(cell, nullptr);
    cell->setText(S("ALFA"));
    // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by hand to
    // make the filter row react.
    Q_EMIT cell->textEdited(cell->text());
    // While the filter is on, the data set counts only the rows that match: one of two. A save
    // that simply walked the visible rows would lose BETA_1.
    EXPECT_EQ(Form->FDataSet->RecordCount(), 1);
    Form->BtnOKClick();
    EXPECT_EQ(Form->ModalResult(), mrOk);
    TViewDesign back;
    back.readDesignFromFile(DesignFile());
    EXPECT_EQ(back.Columns.size(), 2);
    Form->hide();
}

TEST_F(ViewColsFormTest, JoinsMoveUpAndDownButNotPastTheEnds)
{
    for (const char* alias : {"a", "b", "c"})
        Form->FDataSetJoin->AppendRecord({QVariant(), S(alias), S("T"), S("1 = 1"), QString()});
    // The order is taken from Design(), so the test checks the order that would be saved and not
    // just the one in the grid.
    const auto order = [this] {
        QStringList aliases;
        for (const TViewDesignJoin& j : Form->Design().Joins)
            aliases.append(j.Alias);
        return aliases;
    };
    Form->FDataSetJoin->First();
    // One handler serves both buttons and takes the direction from the button passed in. On the
    // first row a move up must change nothing.
    Form->BUpClick(Form->BUp);
    EXPECT_EQ(order(), QStringList({S("a"), S("b"), S("c")}));
    // The current row is a, the first of a, b, c, so moving it down gives b, a, c.
    Form->BUpClick(Form->BDown);
    EXPECT_EQ(order(), QStringList({S("b"), S("a"), S("c")}));
    // The cursor follows the moved row, which lets a user click again to move the same join
    // further.
    EXPECT_EQ(Form->FDataSetJoin->FieldByName(S("Alias"))->AsString(), S("a"));
    // Last goes to c, which has no row below it, so the order stays b, a, c.
    Form->FDataSetJoin->Last();
    Form->BUpClick(Form->BDown);
    EXPECT_EQ(order(), QStringList({S("b"), S("a"), S("c")}));
}

// The search form's "Coloane suplimentare" button: after a save the view
// forgets the form, which closes; the next search builds one with the columns.
TEST(ViewColsFromSearchForm, ASaveDropsTheSearchForm)
{
    TStateGuard state{CoreState, DataState, SearchState, FormsState};
    InteractiveMode = true;
    QuietAnswers = true;
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + S("/");
    TListaPickList list(5);
    list.OnModule();
    list.VLista->Loaded();
    list.VLista->SetSQLConnection(&list.Conn);
    list.VLista->AreColoaneSuplimentare = true;
    std::unique_ptr<TDataSet> view(list.VLista->GetView(0));
    TTavrDBDataViewProps* props = DataViewPropsOf(view.get());
    // A QPointer turns null when its object is destroyed, which is how the end of the search form
    // is seen without touching freed memory.
    QPointer<TTavrSForm> first;
    QString viewName;
    bool buttonShown = false;
    // ShowSearch does not return while the search form is open, so the steps to run on that form
    // are queued beforehand and start from inside its event loop.
    QTimer::singleShot(0, [&] {
        first = qobject_cast<TTavrSForm*>(props->SearchForm());
        ASSERT_NE(first, nullptr);
        buttonShown = !first->btnColoaneSuplimentareView->isHidden();
        // The click below blocks in the same way while the designer is open. The designer's part
        // must therefore be queued before the click, or it would not run until the designer had
        // been closed.
        QTimer::singleShot(0, [&] {
            auto* designer = qobject_cast<TFrmViewCols*>(QApplication::activeModalWidget());
            ASSERT_NE(designer, nullptr);
            viewName = designer->FViewName;
            designer->FDataSet->AppendRecord({S("NR*2"), S("DUBLU_NR"), S("Dublu")});
            designer->BtnOKClick();
        });
        first->btnColoaneSuplimentareView->click();
    });
    QChar key(13);
    EXPECT_EQ(props->ShowSearch(key, nullptr, -1, -1, -1), 2);
    EXPECT_TRUE(buttonShown);
    EXPECT_EQ(viewName, S("DMLista_VLista"));
    // The view must have let go of the form by the time ShowSearch returns. The object itself is
    // checked only after events have been processed, which gives a deferred deletion the chance to
    // finish.
    EXPECT_EQ(props->SearchForm(), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(first.isNull());
    TViewDesign back;
    back.readDesignFromFile(ViewDesignFileName(S("DMLista_VLista"), false, QString()));
    EXPECT_EQ(back.Columns, QList<TViewDesignColumn>({{S("NR*2"), S("DUBLU_NR"), S("Dublu")}}));
}

// --- on the test server -------------------------------------------------------------

// The ERP's list-structure package as the designer relies on it: the view's
// columns, and the columns of the join tables, land in TMP_LIST_COLS.
const char* const kListStruct = R"SQL(
CREATE TABLE articole (cod integer, denumire varchar(60), pret numeric(12,2));
CREATE TABLE ngest (cod integer, denumire varchar(40));
CREATE TABLE "o'brien" (cod integer, nume varchar(20));
CREATE SEQUENCE scris;
-- Which tables, under which alias, a view reads.
CREATE TABLE view_tables (view_name text, table_name text, alias text);
INSERT INTO view_tables VALUES ('V_Liste_Articole', 'articole', 'x'), ('V_D''Or', 'o''brien', 'ob');

CREATE FUNCTION list_cols_of(p_tables text[], p_aliases text[]) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS tmp_list_cols (tabla text, coloana text, tipcol text, lungime integer);
    DELETE FROM pg_temp.tmp_list_cols;
    INSERT INTO pg_temp.tmp_list_cols
    SELECT upper(t.alias), upper(t.alias) || '.' || upper(c.column_name),
           CASE WHEN c.data_type IN ('integer', 'numeric', 'bigint', 'smallint') THEN 'NUMBER'
                WHEN c.data_type LIKE 'timestamp%' OR c.data_type = 'date' THEN 'DATE' ELSE 'VARCHAR2' END,
           coalesce(c.character_maximum_length, c.numeric_precision, 0)
    FROM unnest(p_tables, p_aliases) AS t(table_name, alias)
    JOIN information_schema.columns c ON c.table_schema = current_schema() AND upper(c.table_name) = upper(t.table_name);
END $$;

CREATE FUNCTION pkg_list_struct_adunacoloanelexview(p_view text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM list_cols_of(array_agg(table_name), array_agg(alias)) FROM view_tables WHERE view_name = p_view;
END $$;

CREATE FUNCTION pkg_list_struct_settablespecrezerva(p_list text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS tmp_list_spec (table_name text, alias text);
    DELETE FROM pg_temp.tmp_list_spec;
    INSERT INTO pg_temp.tmp_list_spec
    SELECT split_part(pair, ' ', 1), split_part(pair, ' ', 2) FROM unnest(string_to_array(p_list, ',')) AS pair;
END $$;

CREATE FUNCTION pkg_list_struct_adunacoloanele() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM list_cols_of(array_agg(table_name), array_agg(alias)) FROM pg_temp.tmp_list_spec;
END $$;

CREATE FUNCTION pkg_list_struct_settablespecfromrezerva() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pg_temp.tmp_list_spec;
END $$;
)SQL";

// Gives each test a schema of its own holding the sample tables and the package functions from
// kListStruct, and a designer connected to it.
class ViewColsDbTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // A skip in the base class only leaves the base's own SetUp, so it has to be asked about
        // here. Going on would use a connection that may not exist.
        if (IsSkipped())
            return;
        InteractiveMode = true;
        QuietAnswers = true;
        ConfigFolderPrefix = Folder.Path() + S("/");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name goes into SQL without quotes, where PostgreSQL folds it to lower case, so it is
        // lower case from the start. The prefix has 12 characters and the test name is cut to 40,
        // which makes 52 at most and stays below the server's limit of 63.
        Schema = S("zq_viewcols_") + QString::fromLatin1(info->name()).toLower().left(40);
        // The drop clears what an interrupted run may have left. The schema is created over the
        // admin connection but owned by the ERP login, which then has the right to create tables
        // in it.
        TestDbAdmin(S("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1 AUTHORIZATION %2")
                        .arg(Schema, TestDb(TestLogin::Erp).User));
        // The test's schema comes first, so the tables of kListStruct are created there, and
        // current_schema() inside list_cols_of limits the columns to them even if a later schema
        // has a table of the same name.
        Conn->ExecSQL(S("SET search_path TO %1, public, demo, ravuviviv").arg(Schema));
        Conn->ExecSQL(S(kListStruct));
        Form = std::make_unique<TFrmViewCols>();
        Form->FConnection = Conn.get();
        Form->FViewName = S("V_Liste_Articole");
    }
    void TearDown() override
    {
        // The form holds a plain pointer to the connection, so it goes before the schema is
        // dropped and before the base class takes the connection down.
        Form.reset();
        // The name is still empty when SetUp returned early, and then there is nothing to drop.
        if (!Schema.isEmpty())
            TestDbAdmin(S("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Schema));
        CompanyTest::TearDown();
    }
    // Writes the tree as one line per table, with its columns after a colon, for example "G: G.COD
    // G.DENUMIRE". A whole tree can then be compared at once, order included.
    QStringList Tree() const
    {
        QStringList lines;
        for (int i = 0; i < Form->tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = Form->tree->topLevelItem(i);
            QStringList children;
            for (int k = 0; k < top->childCount(); ++k)
                children.append(top->child(k)->text(0));
            lines.append(top->text(0) + S(": ") + children.join(S(" ")));
        }
        return lines;
    }

    TStateGuard More{SearchState, FormsState};
    TempExeFolder Folder;
    QString Schema;
    std::unique_ptr<TFrmViewCols> Form;
};

TEST_F(ViewColsDbTest, TheViewAndItsJoinsOfferTheirColumns)
{
    Form->FDataSetJoin->AppendRecord({QVariant(), S("g"), S("ngest"), S("g.COD = x.GEST"), QString()});
    Form->FDataSetJoin->AppendRecord({QVariant(), S("s"), QString(), S("s.COD = x.COD"),
                                      S("select cod, sum(pret) as total, now() as la from articole group by cod")});
    // Three columns of articole, two of ngest and three of the sub-query make eight. The tree
    // sorts both levels by name: G, S, X, and under S the order is COD, LA, TOTAL although the
    // query gives total before la.
    EXPECT_EQ(Form->GetColsFromDB(), 8);
    EXPECT_EQ(Tree(),
              QStringList({S("G: G.COD G.DENUMIRE"), S("S: S.COD S.LA S.TOTAL"), S("X: X.COD X.DENUMIRE X.PRET")}));
    // S.LA comes from now(), so a timestamp in a join's SQL must be reported with the same type
    // name, DATE, that the package gives for table columns.
    Form->tabCols->Locate(S("COLOANA"), S("S.LA"), {});
    EXPECT_EQ(Form->tabCols->FieldByName(S("TIPCOL"))->AsString(), S("DATE"));

    // A double click on a column adds it; on a table it adds nothing.
    Form->tree->setCurrentItem(Form->tree->topLevelItem(0));
    Form->treeDblClick();
    EXPECT_TRUE(Form->FDataSet->IsEmpty());
    Form->tree->setCurrentItem(Form->tree->topLevelItem(0)->child(1));
    Form->treeDblClick();
    // The alias is made from the full name with the dot replaced, G_DENUMIRE, which passes the
    // alias rules as it stands. The third text is the bare column name.
    EXPECT_EQ(Form->Design().Columns, QList<TViewDesignColumn>({{S("G.DENUMIRE"), S("G_DENUMIRE"), S("DENUMIRE")}}));
}

TEST_F(ViewColsDbTest, AnApostropheInANameIsOnlyAName)
{
    Form->FViewName = S("V_D'Or");
    Form->FDataSetJoin->AppendRecord({QVariant(), S("o2"), S("o'brien"), S("o2.COD = ob.COD"), QString()});
    Form->FDataSetJoin->AppendRecord(
        {QVariant(), S("q"), QString(), S("q.COD = ob.COD"), S("select cod, 'it''s' as eticheta from \"o'brien\"")});
    // Two columns each for the view's own table, the joined table and the sub-query. The names o2,
    // ob and q share the column COD, which the alias in front keeps apart.
    EXPECT_EQ(Form->GetColsFromDB(), 6);
    EXPECT_EQ(Tree(), QStringList({S("O2: O2.COD O2.NUME"), S("OB: OB.COD OB.NUME"), S("Q: Q.COD Q.ETICHETA")}));
    // A table name that tries to close the text is looked up as a name.
    Form->FDataSetJoin->EmptyDataSet();
    Form->FDataSetJoin->AppendRecord({QVariant(), S("z"), S("x'); DROP TABLE articole; --"), S("1 = 1"), QString()});
    // No table has that name, so the join adds nothing and only OB.COD and OB.NUME remain.
    EXPECT_EQ(Form->GetColsFromDB(), 2);
    // The table is empty from the start, so zero is the expected count. What matters is that the
    // query runs at all, which it could not do if articole had been dropped.
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT count(*) FROM articole")).toInt(), 0);
}

TEST_F(ViewColsDbTest, AJoinOnSQLTextIsDescribedWithoutFetchingItsRows)
{
    // Every row fetched from this query would advance the sequence, so the sequence serves as a
    // counter of fetched rows.
    Form->FDataSetJoin->AppendRecord({QVariant(), S("n"), QString(), S("n.V = x.COD"),
                                      S("select nextval('scris') as v from generate_series(1, 5)")});
    EXPECT_EQ(Form->GetColsFromDB(), 4);
    // A new sequence has last_value 1, and so does one advanced once. Only is_called tells the two
    // apart, which is why both are read.
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT last_value FROM scris")).toInt(), 1);
    EXPECT_FALSE(Conn->ExecSQLScalar(S("SELECT is_called FROM scris")).toBool());

    // A join whose SQL fails: ignored at show, said when the button asks.
    Form->FDataSetJoin->AppendRecord({QVariant(), S("b"), QString(), S("1 = 1"), S("select nimic from nicaieri")});
    EXPECT_EQ(Form->GetColsFromDB(), 4);
    EXPECT_ANY_THROW(Form->BColsClick());
    // The flag that marks a request from the button must be reset even when the click ends in an
    // exception, or a later silent read would report errors as well.
    EXPECT_FALSE(Form->FromButon);
}

TEST_F(ViewColsDbTest, ImportReadsAnotherCompanysDesign)
{
    const QString own = GetDenFirmaPresc(Conn.get());
    // Outside a custom form the company's name is part of the design file's name, so the file
    // written below with own as its suffix is this company's and must not be offered for import.
    Form->IscustomForm = false;
    TViewDesign other;
    other.Columns = {{S("x.PRET*2"), S("DUBLU_PRET"), S("Dublu")}};
    other.Joins = {{S("g"), S("ngest"), S("g.COD = x.COD"), QString()}};
    QString error;
    ASSERT_TRUE(other.writeDesignToFile(Folder.File(S("V_Liste_Articole_Design_ALTA")), error));
    ASSERT_TRUE(TViewDesign().writeDesignToFile(Folder.File(S("V_Liste_Articole_Design_") + own), error));
    Form->FillImportFiles();
    ASSERT_EQ(Form->cboFile->count(), 1);
    Form->cboFile->setCurrentIndex(0);
    EXPECT_TRUE(Form->bImport->isEnabled());
    QuietAnswers = false;
    ScriptedAnswers answers({S("BtnDa")});
    Form->bImportClick();
    EXPECT_EQ(
        answers.Texts,
        QStringList({S("Se vor importa configurarile din fisierul \rV_Liste_Articole_Design_ALTA\rContinuati?")}));
    EXPECT_EQ(Form->Design().Columns, other.Columns);
    // The test has not called GetColsFromDB, so the import itself must have read the columns
    // again, with the imported join on ngest among them.
    EXPECT_EQ(Tree(), QStringList({S("G: G.COD G.DENUMIRE"), S("X: X.COD X.DENUMIRE X.PRET")}));
}

// Types text into a memo key by key, as an operator would.
void Type(QWidget* memo, const QString& text)
{
    // Press and release are sent directly, so the memo has handled each before the next line runs.
    // Events are processed after every character so that work queued by one key, such as opening a
    // list, is done before the next key arrives.
    for (const QChar c : text) {
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(memo, &release);
        QApplication::processEvents();
    }
}

// Gives the entries a user would see: rows hidden by the typed text are left out, and upper case
// makes the comparison independent of the columns' case. A closed list and an open one with no
// match both give an empty result.
QStringList Shown(TSynCompletionProposal* proposal)
{
    QStringList items;
    if (proposal->IsOpen())
        for (int i = 0; i < proposal->List()->count(); ++i)
            if (!proposal->List()->item(i)->isHidden())
                items.append(proposal->List()->item(i)->text().toUpper());
    return items;
}

// Completion starts off; the hidden switch attaches both lists, which then
// offer the columns of the view's tables and joins after an alias and a dot,
// and the sub-query aliases inside a join's SQL. Off again, nothing opens.
TEST_F(ViewColsDbTest, TheSwitchGivesTheMemosTheViewsAliases)
{
    ASSERT_NE(Form->SQLEditorE, nullptr);
    ASSERT_NE(Form->SQLEditorS, nullptr);
    EXPECT_TRUE(AutocompleteOff);
    EXPECT_FALSE(Form->ChkProposal->isChecked());
    EXPECT_EQ(Form->ProposalE->Editor(), nullptr);
    EXPECT_EQ(Form->ProposalS->Editor(), nullptr);
    EXPECT_EQ(Form->SQLEditorE->TmpTableName(), S("?"));
    EXPECT_EQ(Form->ProposalE->TriggerChars, S("/?."));
    EXPECT_FALSE(Form->ProposalE->InsertList.contains(S("PKG_GLOBALS.DATASTART")));
    // The list for a join's SQL begins with the whole list for expressions and then adds entries
    // of its own, PKG_GLOBALS.ANSTOP*12+PKG_GLOBALS.LUNASTOP being the last.
    EXPECT_EQ(Form->ProposalS->InsertList.mid(0, Form->ProposalE->InsertList.size()), Form->ProposalE->InsertList);
    EXPECT_EQ(Form->ProposalS->InsertList.last(), S("PKG_GLOBALS.ANSTOP*12+PKG_GLOBALS.LUNASTOP"));

    Form->FDataSetJoin->AppendRecord({QVariant(), S("g"), S("ngest"), S("g.COD = x.COD"), QString()});
    Form->FDataSetJoin->AppendRecord(
        {QVariant(), S("q"), QString(), S("q.COD = x.COD"), S("select a.cod from (select cod from articole) a")});
    Form->FDataSetJoin->AppendRecord({QVariant(), S("s"), QString(), S("s.COD = x.COD"),
                                      S("select cod, sum(pret) as total from articole group by cod")});
    // While off, the columns are read but no alias is learned.
    EXPECT_EQ(Form->GetColsFromDB(), 8);
    // The eight columns are three of articole, two of ngest, one of q and two of s. They reach the
    // tree data even while completion is off; just the alias list stays empty.
    EXPECT_TRUE(Form->SQLEditorE->Alias.isEmpty());

    Form->ChkProposal->setChecked(true);
    EXPECT_FALSE(AutocompleteOff);
    EXPECT_EQ(Form->ProposalE->Editor(), Form->MExpresie);
    EXPECT_EQ(Form->ProposalS->Editor(), Form->MSQL);
    // The view's own tables first, then the joins in the order they were read.
    const QStringList aliases = {S("X=LocalCOD,DENUMIRE,PRET,"), S("G=LocalCOD,DENUMIRE,"), S("a=Localcod,"),
                                 S("Q=select a.cod from (select cod from articole) a"),
                                 S("S=select cod, sum(pret) as total from articole group by cod")};
    // A table's entry lists its columns after "Local", with a comma after each one, while a join
    // on SQL keeps its query text. The alias a, found inside the SQL of q, comes before the entry
    // for Q itself. Both editors must hold the same list.
    EXPECT_EQ(Form->SQLEditorE->Alias, aliases);
    EXPECT_EQ(Form->SQLEditorS->Alias, aliases);

    Form->show();
    // Adds a column row first, so that the expression memo has a record to write into.
    Form->bAddClick();
    Form->MExpresie->setFocus();
    QApplication::processEvents();
    Type(Form->MExpresie, S("x."));
    EXPECT_EQ(Shown(Form->ProposalE), QStringList({S("COD"), S("DENUMIRE"), S("PRET")}));
    // The two letters narrow the list to PRET, and Enter then replaces them with the chosen name.
    // The result is x.PRET and not x.prPRET.
    Type(Form->MExpresie, S("pr"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, S("\r"));
    QApplication::sendEvent(Form->MExpresie, &enter);
    EXPECT_EQ(Form->MExpresie->toPlainText().toUpper(), S("X.PRET"));
    Type(Form->MExpresie, S("*s."));
    // The columns offered for s come from its query text, so the computed column appears under the
    // name given to it, TOTAL.
    EXPECT_EQ(Shown(Form->ProposalE), QStringList({S("COD"), S("TOTAL")}));
    // Closed by hand so that the next dot opens a new list and the following check does not read
    // the old one.
    Form->ProposalE->Close();
    Type(Form->MExpresie, S("+a."));
    EXPECT_EQ(Shown(Form->ProposalE), QStringList({S("COD")}));
    Form->ProposalE->Close();

    // Off: the lists are detached and a dot opens nothing.
    Form->ChkProposal->setChecked(false);
    EXPECT_TRUE(AutocompleteOff);
    EXPECT_EQ(Form->ProposalE->Editor(), nullptr);
    EXPECT_EQ(Form->ProposalS->Editor(), nullptr);
    // The alias g had two columns to offer while completion was on, so an empty result cannot come
    // from an unknown alias.
    Type(Form->MExpresie, S("+g."));
    EXPECT_FALSE(Form->ProposalE->IsOpen());
    Form->hide();

    // The switch is the designer's own: closing it puts it back.
    Form.reset();
    EXPECT_FALSE(AutocompleteOff);
}

// What a person sees, in the three themes (tests/artifacts/viewdesigner_<theme>.png).
TEST_F(ViewColsDbTest, TheDesignerInTheThreeThemes)
{
    TStateGuard look{LookState};
    InitLookUnit();
    TViewDesign design;
    design.Columns = {{S("x.PRET*1.19"), S("PRETTVA"), S("Pret cu TVA")},
                      {S("g.DENUMIRE"), S("DENGEST"), S("Gestiune")}};
    design.Joins = {
        {S("g"), S("ngest"), S("g.COD = x.COD"), QString()},
        {S("s"), QString(), S("s.COD = x.COD"), S("select cod, sum(pret) as total\r\nfrom articole group by cod")}};
    design.Filter = S("x.PRET > 0");
    QString error;
    // The form is not told to read this file: showing it must load the design, and the checks on
    // the first expression below depend on that.
    ASSERT_TRUE(design.writeDesignToFile(Folder.File(S("V_Liste_Articole_Design")), error));
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // The theme is set before the form is made and lasts for one round. The form is declared
        // after it and is therefore destroyed while its theme is still in force.
        TThemeModeScope scope(mode);
        auto form = std::make_unique<TFrmViewCols>();
        form->FConnection = Conn.get();
        form->FViewName = S("V_Liste_Articole");
        form->IscustomForm = true;
        form->show();
        QApplication::processEvents();
        form->tree->expandAll();
        // Moves to the second join, which is built on SQL, so the picture is taken with a row that
        // has a query to show.
        form->FDataSetJoin->Last();
        QApplication::processEvents();
        // The colours of the theme never count as an edit of the row shown.
        EXPECT_EQ(form->FDataSet->FieldByName(S("coloana"))->AsString(), S("x.PRET*1.19"));
        EXPECT_EQ(form->MExpresie->toPlainText(), S("x.PRET*1.19"));
        // The import file's caption stands whole, clear of its box.
        const QLabel* importLabel = nullptr;
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->text() == S("Fisier import"))
                importLabel = label;
        ASSERT_TRUE(importLabel);
        // The text's measured width must fit inside the label, or the caption would be cut off.
        // The next check then asks for at least four pixels between the label and the box.
        EXPECT_GE(importLabel->contentsRect().width(),
                  importLabel->fontMetrics().horizontalAdvance(importLabel->text()));
        EXPECT_GE(form->cboFile->x() - (importLabel->x() + importLabel->contentsRect().right()), 4);
        const QString file = ArtifactFile(QStringLiteral("viewdesigner_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form->grab().save(file)) << file.toStdString();
        form->hide();
    }
}

} // namespace
