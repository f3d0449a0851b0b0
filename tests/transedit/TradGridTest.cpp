// The grid editor: a copy of the grid's columns with the source texts over
// the translations, the pick-list memos following the selected cell; OK
// stores every text under the key the forms read it by and shows it in the
// grid at once.
#include "TransEditTestSupport.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "platform/dataset/DataSource.h"

#include <QMouseEvent>

namespace {

// A form with one grid over a table; columns are added by the test.
class TGridForm : public TTavrTitleForm {
public:
    // The table has one record and a field that is really called "Selector", a name that tests
    // also use for a column flagged as selector. The columns are left to the test, as their order
    // gives the positions the editor uses.
    explicit TGridForm(const QString& name = QStringLiteral("FrmDoc"))
    {
        setObjectName(name);
        resize(500, 300);
        Table.FieldDefs().Add(QStringLiteral("STARE"), ftWideString);
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftWideString);
        Table.FieldDefs().Add(QStringLiteral("Selector"), ftWideString);
        Table.CreateDataSet();
        Table.AppendRecord({QStringLiteral("A"), QStringLiteral("Primul"), QString()});
        Source.SetDataSet(&Table);
        Grid->setObjectName(QStringLiteral("Grid1"));
        Grid->setGeometry(0, 30, 480, 200);
        Grid->SetDataSource(&Source);
    }
    // Table and Source are members and go before the base class deletes the child Grid, so the
    // grid has to let go of the source here.
    ~TGridForm() override { Grid->SetDataSource(nullptr); }
    TTavrDBColumn* Add(const QString& field, const QString& title)
    {
        auto* column = static_cast<TTavrDBColumn*>(Grid->Columns().Add());
        column->SetFieldName(field);
        column->Title()->SetCaption(title);
        column->SetWidth(100);
        return column;
    }
    // Row numbers, the state with its value pairs, the name.
    void Standard()
    {
        Add(QStringLiteral("Autonumbering"), QStringLiteral("Nr"));
        TTavrDBColumn* state = Add(QStringLiteral("STARE"), QStringLiteral("Stare"));
        state->TranslateValue = true;
        state->PickList = QStringList{QStringLiteral("A==Activ"), QStringLiteral("I==Inactiv")};
        Add(QStringLiteral("DEN"), QStringLiteral("Denumire"));
    }
    TMemTable Table;
    TDataSource Source;
    TTavrDBGrid* Grid = new TTavrDBGrid(this);
};

// Uses EXPECT because ASSERT works just in functions returning void. Another kind of window gives
// null, so callers assert on the result before using it.
TFrmTradGrid* GridEditor(QWidget* modal)
{
    auto* editor = qobject_cast<TFrmTradGrid*>(modal);
    EXPECT_NE(editor, nullptr) << modal->metaObject()->className();
    return editor;
}

// Row 1 holds the source texts and row 2 the translations; column is the position in the grid. The
// table's cursor stays on the row read.
QString Cell(TMemTable* table, int row, int column)
{
    table->SetRecNo(row);
    return table->FieldByName(TFrmTradGrid::ColumnName(column))->AsString();
}

// Writes straight to the editor's table, past the grid's cells, so a read-only column does not
// stop it. Post() completes the edit before the test clicks a button.
void SetCell(TMemTable* table, int row, int column, const QString& text)
{
    table->SetRecNo(row);
    table->Edit();
    table->FieldByName(TFrmTradGrid::ColumnName(column))->SetAsString(text);
    table->Post();
}

using TradGridTest = TransEditTest;

} // namespace

// A grid on the main window, inside its panels, is keyed by its own name in
// the window's file, as on a form, and the window shows the title
// translated when it is shown again.
TEST_F(TradGridTest, AGridOnTheMainWindowIsKeyedByItsName)
{
    // Table and source are declared ahead of both windows and outlive them, as the grids of both
    // use the same source.
    TMemTable table;
    table.FieldDefs().Add(S("GRUPA"), ftWideString);
    table.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&table);
    const auto build = [&source](TTavrMainWnd& main) {
        main.setObjectName(S("FrmMain"));
        // Two nested panels without names: the key expected below shows that they add nothing to
        // it.
        auto* inner = new TTavrPaintedPanel(new TTavrPaintedPanel(&main));
        auto* grid = new TTavrDBGrid(inner);
        grid->setObjectName(S("GPreturi"));
        grid->SetDataSource(&source);
        auto* column = static_cast<TTavrDBColumn*>(grid->Columns().Add());
        column->SetFieldName(S("GRUPA"));
        column->Title()->SetCaption(S("Grupa"));
        return grid;
    };
    {
        // The inner block destroys the first window before the second is built, so the second can
        // get its title just from what was stored.
        TTavrMainWnd main;
        TTavrDBGrid* grid = build(main);
        main.show();
        TModalScript script({[](QWidget* modal) {
            TFrmTradGrid* editor = GridEditor(modal);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->FormaName, S("FrmMain"));
            EXPECT_EQ(editor->GridOrigName, S("GPreturi"));
            SetCell(editor->CD(), 2, 0, S("Price group"));
            editor->BOk->click();
        }});
        // A right click near the top of the grid opens the editor here; other tests call
        // TranslateControl() directly.
        RightClick(grid->viewport(), QPoint(30, 8));
        EXPECT_EQ(script.Ran, 1);
        EXPECT_EQ(FormRows(FormFile("EN", "FrmMain")), QStringList{S("GPreturi.Title.GRUPA|1|Price group")});
        EXPECT_EQ(grid->Column(0)->Title()->Caption(), S("Price group"));
        grid->SetDataSource(nullptr);
    }
    TTavrMainWnd again;
    TTavrDBGrid* grid = build(again);
    again.show();
    // build() set this title to "Grupa" again; show() alone has put the translation in its place,
    // without a call to Retranslate().
    EXPECT_EQ(grid->Column(0)->Title()->Caption(), S("Price group"));
    grid->SetDataSource(nullptr);
}

// Execute answers 0 and does nothing else.
TEST_F(TradGridTest, ExecuteAnswersZeroAndShowsNothing)
{
    QString path = S("C:/Docs"), name = S("Doc.FDS");
    // No step is scripted, so a window that opened would show up in Classes, which is checked to
    // be empty.
    TModalScript script({});
    EXPECT_EQ(TFrmTradGrid::Execute(true, path, name), 0);
    EXPECT_EQ(TFrmTradGrid::Execute(false, path, name), 0);
    EXPECT_EQ(path, S("C:/Docs"));
    EXPECT_EQ(name, S("Doc.FDS"));
    EXPECT_TRUE(script.Classes.isEmpty());
}

TEST_F(TradGridTest, TheMemosFollowTheCellAndOkStoresTitlesAndPickLists)
{
    WriteForm("RO", "FrmDoc",
              {{S("Grid1.Title.DEN"), 1, S("Denumire")},
               {S("Grid1.Title.STARE"), 1, S("Stare")},
               {S("Grid1.PickList.STARE"), 3, S("A==Activ\nI==Inactiv")}});
    // The title of DEN is left out on purpose: the editor then shows the source text in the
    // translation row too, hence "Denumire/Denumire" below.
    WriteForm("EN", "FrmDoc",
              {{S("Grid1.Title.STARE"), 1, S("State")}, {S("Grid1.PickList.STARE"), 3, S("A==Active\nI==Inactive")}});
    TGridForm form;
    form.Standard();
    form.show();
    QStringList seen;
    TModalScript script({[&seen](QWidget* modal) {
        TFrmTradGrid* editor = GridEditor(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FormaName, S("FrmDoc"));
        EXPECT_EQ(editor->GridOrigName, S("Grid1"));
        TMemTable* cd = editor->CD();
        // One entry per column, as source/translation. The row numbers give "/" since neither text
        // is filled in.
        seen << Cell(cd, 1, 0) + "/" + Cell(cd, 2, 0) << Cell(cd, 1, 1) + "/" + Cell(cd, 2, 1)
             << Cell(cd, 1, 2) + "/" + Cell(cd, 2, 2);
        // The state's pick lists; the name has none.
        editor->GridSelectCell(1, 1);
        // LastField names the selected column by its position: "C1" for the state. The name column
        // has no pick list, so the next entry is "//C2", with both memos empty.
        seen << editor->Memo->Text() + "/" + editor->MemoT->Text() + "/" + editor->LastField;
        editor->GridSelectCell(2, 2);
        seen << editor->Memo->Text() + "/" + editor->MemoT->Text() + "/" + editor->LastField;
        // Goes back to the state first: the text typed next counts for the column selected at that
        // moment.
        editor->GridSelectCell(1, 2);
        editor->MemoT->SetText(S("A==On\nI==Off"));
        // Below the two rows the memos show nothing.
        editor->GridSelectCell(1, 3);
        seen << editor->LastField;
        SetCell(cd, 2, 2, S("Name"));
        editor->BOk->click();
    }});
    QWidget* cells = form.Grid->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 40), cells->mapToGlobal(QPointF(40, 40)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // sendEvent() delivers the press synchronously, so the script's counter and the texts in seen
    // can be checked right after it.
    QApplication::sendEvent(cells, &press);
    ASSERT_EQ(script.Ran, 1);
    EXPECT_EQ(seen, QStringList({S("/"), S("Stare/State"), S("Denumire/Denumire"),
                                 S("A==Activ\nI==Inactiv/A==Active\nI==Inactive/C1"), S("//C2"), QString()}));
    // Row numbers are neither read nor written.
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")),
              QStringList({S("Grid1.PickList.STARE|3|A==On\nI==Off"), S("Grid1.Title.DEN|1|Name"),
                           S("Grid1.Title.STARE|1|State")}));
    // The lexicon's keys are the source texts in capitals with the line break gone:
    // "A==Activ\nI==Inactiv" becomes "A==ACTIVI==INACTIV". "State" is missing because it was
    // already stored and was not changed.
    EXPECT_EQ(LexiconRows(*Lexicon), QStringList({S("A==ACTIVI==INACTIV|A==On\nI==Off"), S("DENUMIRE|Name")}));
    EXPECT_EQ(form.Grid->Column(2)->Title()->Caption(), S("Name"));
    EXPECT_EQ(form.Grid->Column(1)->PickList, QStringList({S("A==On"), S("I==Off")}));

    // The form reads the same keys when translated again.
    TGridForm again;
    // The new form starts from the Romanian texts again, so the English ones below come from the
    // file.
    again.Standard();
    again.Retranslate();
    EXPECT_EQ(again.Grid->Column(1)->Title()->Caption(), S("State"));
    EXPECT_EQ(again.Grid->Column(2)->Title()->Caption(), S("Name"));
    EXPECT_EQ(again.Grid->Column(1)->PickList, QStringList({S("A==On"), S("I==Off")}));
}

TEST_F(TradGridTest, ATitleButtonIsStoredUnderItsOwnKeyAndTheTitles)
{
    TGridForm form;
    TTavrDBColumn* column = form.Add(S("DEN"), S("Denumire"));
    column->Title()->ButtonProps()->SetCaption(S("Filtru"));
    column->Title()->ButtonProps()->SetActive(true);
    // With an inactive button the rest would test another case, so the test stops here if the
    // setting did not hold.
    ASSERT_TRUE(column->Title()->ButtonProps()->Active());
    QString source;
    TModalScript script({[&source](QWidget* modal) {
        TFrmTradGrid* editor = GridEditor(modal);
        ASSERT_NE(editor, nullptr);
        // With an active button the cell shows the button's caption, "Filtru", and not the title
        // "Denumire".
        source = Cell(editor->CD(), 1, 0);
        SetCell(editor->CD(), 2, 0, S("Filter"));
        editor->BOk->click();
    }});
    TranslateControl(form.Grid);
    EXPECT_EQ(source, S("Filtru"));
    // The one text typed is stored twice, under the button's key and the title's, and both
    // captions change to it.
    EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")),
              QStringList({S("Grid1.Button.DEN|1|Filter"), S("Grid1.Title.DEN|1|Filter")}));
    EXPECT_EQ(column->Title()->ButtonProps()->Caption(), S("Filter"));
    EXPECT_EQ(column->Title()->Caption(), S("Filter"));

    TGridForm again;
    TTavrDBColumn* read = again.Add(S("DEN"), S("Denumire"));
    // The reading side needs the active button as well, as the form is to translate the button and
    // the title in one go.
    read->Title()->ButtonProps()->SetCaption(S("Filtru"));
    read->Title()->ButtonProps()->SetActive(true);
    again.Retranslate();
    EXPECT_EQ(read->Title()->ButtonProps()->Caption(), S("Filter"));
    EXPECT_EQ(read->Title()->Caption(), S("Filter"));
}

// The copy's columns are named by position: two columns on one field, a
// column without a field and a field called "Selector" each keep their own
// texts (named after the fields they would have overwritten each other).
TEST_F(TradGridTest, ColumnsOnOneFieldOrNoneStayApart)
{
    TGridForm form;
    form.Add(S("DEN"), S("Denumire"));
    form.Add(S("DEN"), S("Nume scurt"));
    form.Add(QString(), S("Fara camp"));
    form.Add(S("Selector"), S("Selectie"));
    // This column sits on an ordinary field, STARE, and is a selector by its flag alone, while the
    // one before it has just the field name. The flagged one shows an empty source; the other
    // shows "Selectie".
    TTavrDBColumn* selector = form.Add(S("STARE"), S("Bifa"));
    selector->IsSelector = true;
    QStringList sources;
    TModalScript script({[&sources](QWidget* modal) {
        TFrmTradGrid* editor = GridEditor(modal);
        ASSERT_NE(editor, nullptr);
        // Five columns give five separate texts by position. Columns 0 and 1 share the field DEN
        // and still show "Denumire" and "Nume scurt".
        for (int i = 0; i < 5; ++i)
            sources << Cell(editor->CD(), 1, i);
        editor->BCancel->click();
    }});
    TranslateControl(form.Grid);
    EXPECT_EQ(sources, QStringList({S("Denumire"), S("Nume scurt"), S("Fara camp"), S("Selectie"), QString()}));
    // No file existed before, so its absence shows that Cancel stored nothing.
    EXPECT_FALSE(QFile::exists(FormFile("EN", "FrmDoc")));
}

TEST_F(TradGridTest, AGridOffAFormIsKeyedByColumnAlone)
{
    // A plain widget in place of a form: its object name still names the file, but the grid's name
    // is left out, so the stored key begins with the dot, ".Title.DEN".
    QWidget holder;
    holder.setObjectName(S("Holder"));
    auto* grid = new TTavrDBGrid(&holder);
    grid->setObjectName(S("Grid1"));
    auto* column = static_cast<TTavrDBColumn*>(grid->Columns().Add());
    column->SetFieldName(S("DEN"));
    column->Title()->SetCaption(S("Denumire"));
    TModalScript script({[](QWidget* modal) {
        TFrmTradGrid* editor = GridEditor(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FormaName, S("Holder"));
        EXPECT_TRUE(editor->GridOrigName.isEmpty());
        SetCell(editor->CD(), 2, 0, S("Name"));
        editor->BOk->click();
    }});
    TranslateControl(grid);
    EXPECT_EQ(script.Ran, 1);
    EXPECT_EQ(FormRows(FormFile("EN", "Holder")), QStringList{S(".Title.DEN|1|Name")});
}

// A pick list translated into other lines than its values, or with a stored
// value changed, is refused by the grid editor: said, the editor kept open,
// nothing stored, learned or shown.
TEST_F(TradGridTest, APickListThatDoesNotFitItsValuesIsRefused)
{
    // Three ways not to fit A and I: a line too few, a line too many, and the right number of
    // lines with the value A changed to X.
    for (const char* typed : {"A==On", "A==On\nI==Off\nX==Other", "X==On\nI==Off"}) {
        SCOPED_TRACE(typed);
        TGridForm form;
        form.Standard();
        form.show();
        QStringList said;
        bool kept = false;
        // The second step handles the message that the click on OK opens inside the first. The
        // click returns once that message is closed, so isVisible() then tells whether the editor
        // stayed open.
        TModalScript script({[&](QWidget* modal) {
                                 TFrmTradGrid* editor = GridEditor(modal);
                                 ASSERT_NE(editor, nullptr);
                                 editor->GridSelectCell(1, 2);
                                 editor->MemoT->SetText(S(typed));
                                 // A valid title goes along with the bad pick list: the checks
                                 // below show that OK refuses the whole edit and not just the
                                 // list.
                                 SetCell(editor->CD(), 2, 2, S("Name"));
                                 editor->BOk->click();
                                 kept = editor->isVisible();
                                 // The refused editor is still open, so it has to be closed here
                                 // for TranslateControl() to return.
                                 editor->BCancel->click();
                             },
                             [&said](QWidget* modal) {
                                 auto* message = qobject_cast<TMessageForm*>(modal);
                                 ASSERT_NE(message, nullptr) << modal->metaObject()->className();
                                 said << message->CurrentMess;
                                 message->BtnOk->click();
                             }});
        TranslateControl(form.Grid);
        EXPECT_TRUE(kept);
        ASSERT_EQ(said.size(), 1);
        // The message names the key of the list that was refused, so the user can find it among
        // several.
        EXPECT_TRUE(said[0].contains(S("Grid1.PickList.STARE"))) << said[0].toStdString();
        EXPECT_FALSE(QFile::exists(FormFile("EN", "FrmDoc")));
        EXPECT_TRUE(LexiconRows(*Lexicon).isEmpty());
        EXPECT_EQ(form.Grid->Column(1)->PickList, QStringList({S("A==Activ"), S("I==Inactiv")}));
        EXPECT_EQ(form.Grid->Column(2)->Title()->Caption(), S("Denumire"));
    }
}

// The row numbers (a column named "Autonumbering" in any case) and the
// selector are shown in the copy but neither read nor written, the row
// numbers read-only; a cleared cell stores nothing, so the translation
// stored before stays; Cancel writes nothing and leaves the grid as it was.
TEST_F(TradGridTest, RowNumbersAndTheSelectorStayOutAndAClearedCellKeepsItsTranslation)
{
    // Translations are stored for the two columns that are to stay out. Their cells must still
    // read "/" below, which shows that stored texts are not loaded for them.
    WriteForm("EN", "FrmDoc",
              {{S("Grid1.Title.AUTONUMBERING"), 1, S("No.")},
               {S("Grid1.Title.Selector"), 1, S("Pick")},
               {S("Grid1.Title.DEN"), 1, S("Name")}});
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TGridForm form;
        form.Add(S("AUTONUMBERING"), S("Nr"));
        TTavrDBColumn* selector = form.Add(S("Selector"), S("Bifa"));
        selector->IsSelector = true;
        form.Add(S("DEN"), S("Denumire"));
        // Taken anew in each round and compared afterwards: OK has to leave the file as unchanged
        // as Cancel does.
        const QStringList before = FormRows(FormFile("EN", "FrmDoc"));
        QStringList seen;
        TModalScript script({[&](QWidget* modal) {
            TFrmTradGrid* editor = GridEditor(modal);
            ASSERT_NE(editor, nullptr);
            TMemTable* cd = editor->CD();
            seen << Cell(cd, 1, 0) + "/" + Cell(cd, 2, 0) << Cell(cd, 1, 1) + "/" + Cell(cd, 2, 1)
                 << Cell(cd, 1, 2) + "/" + Cell(cd, 2, 2);
            EXPECT_TRUE(editor->Grid->Column(0)->ReadOnly());
            EXPECT_FALSE(editor->Grid->Column(2)->ReadOnly());
            // Set through the table, so the read-only grid column does not prevent it: OK itself
            // has to pass over the texts of these two columns.
            SetCell(cd, 2, 0, S("Number"));
            SetCell(cd, 2, 1, S("Choose"));
            // An empty translation for a column that had "Name" stored: with OK, the old row has
            // to survive.
            SetCell(cd, 2, 2, QString());
            (ok ? editor->BOk : editor->BCancel)->click();
        }});
        TranslateControl(form.Grid);
        ASSERT_EQ(script.Ran, 1);
        EXPECT_EQ(seen, QStringList({S("/"), S("/"), S("Denumire/Name")}));
        EXPECT_EQ(FormRows(FormFile("EN", "FrmDoc")), before);
        EXPECT_EQ(form.Grid->Column(0)->Title()->Caption(), S("Nr"));
        EXPECT_EQ(form.Grid->Column(1)->Title()->Caption(), S("Bifa"));
        // "Name" is still in the file, but the open grid keeps "Denumire": a cleared cell does not
        // change the title shown either.
        EXPECT_EQ(form.Grid->Column(2)->Title()->Caption(), S("Denumire"));
        EXPECT_TRUE(LexiconRows(*Lexicon).isEmpty());
    }
}
