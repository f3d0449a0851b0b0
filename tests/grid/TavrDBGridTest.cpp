#include "GridTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/look/TavrButtonFaces.h"
#include "platform/Component.h"
#include "platform/grid/InplaceEdit.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

TEST(TavrDBGrid, ConstructorDefaults)
{
    TTavrDBGrid grid;
    struct TCase {
        const char* what;
        bool holds;
    };
    const TCase cases[] = {
        {"refresh button", grid.HasRefreshButton()},
        {"appends on move", grid.AutoAppendOnMove},
        {"insert and delete allowed", grid.AllowedOps == (aoInsert | aoDelete)},
        {"no working modifiers", grid.GridWorkingMods == TTavrDBGridWorkingModifiers()},
        {"no height factor", grid.HeightFactor() == 0},
        {"bar select", grid.BarSelect},
        {"lines colour", grid.LinesColor == 11184810},
        {"marked colour", grid.SelColor == 10474072},
        {"zebra colour", grid.ZebraColor() == clBtnFace},
        {"prefix", grid.Design.Prefix == "ZQE_DBGrid"},
        {"no selector", grid.Groups().SeparatorColumn() == -1 && grid.Groups().SeparatorMode == smsNone},
        {"no search column", grid.SearchColumn() == -1 && grid.FindedColumn() == -1},
        {"marking off", grid.MultiSelectField() == -1 && grid.MultiSelectColl() == nullptr},
        {"no cancel on exit", !(grid.Options() & dgCancelOnExit)},
        {"no sorted column", grid.SortedColumn() == nullptr},
    };
    for (const TCase& c : cases)
        EXPECT_TRUE(c.holds) << c.what;
}

TEST(TavrDBGrid, MarkingSwitchesOnForANumericCodeAndOffForGood)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add(QStringLiteral("COD"), ftFMTBcd, 18);
    t->FieldDefs().Add(QStringLiteral("DEN"), ftString, 10);
    t->Open();
    TDataSource source;
    source.SetDataSet(t.get());
    TTavrDBGrid grid;
    grid.SetDataSource(&source);
    EXPECT_EQ(grid.MultiSelectField(), 0);
    ASSERT_NE(grid.MultiSelectColl(), nullptr);
    grid.SetMultiSelectField(-1);
    grid.SetMultiSelectField(-1);
    EXPECT_EQ(grid.MultiSelectColl(), nullptr);
    // Tried once: it stays off.
    EXPECT_EQ(grid.MultiSelectField(), -1);
}

TEST(TavrDBGrid, ReadOnlyFollowsAnEmptyDataSet)
{
    for (const bool designed : {false, true}) {
        TGridFixture f(Codes(3));
        f.Grid.SetReadOnly(designed);
        f.Grid.GridWorkingMods = gwmROOnEmptyDS;
        f.Table->EmptyDataSet();
        EXPECT_TRUE(f.Grid.ReadOnly());
        f.Table->AppendRecord({qint64(1), QStringLiteral("x")});
        EXPECT_EQ(f.Grid.ReadOnly(), designed);
    }
}

TEST(TavrDBGrid, TitleClicksCycleTheSort)
{
    TGridFixture f(Codes(12));
    TTavrDBColumn* den = f.Col("DEN");
    den->Sortable = true;
    int changes = 0;
    f.Grid.OnSortedOrderChanged = [&changes](QObject*) { ++changes; };
    struct TGridStep {
        int way;
        const char* first;
    };
    // "Articol 9" sorts last among the names as text.
    const TGridStep steps[] = {{1, "Articol 1"}, {2, "Articol 9"}, {0, nullptr}, {1, "Articol 1"}};
    for (const TGridStep& s : steps) {
        f.Click(f.Title(den->Index()));
        EXPECT_EQ(den->SortedWay(), s.way);
        EXPECT_EQ(f.Grid.SortedColumn(), den);
        if (s.first) {
            f.Table->First();
            EXPECT_EQ(f.Table->FieldByName("DEN")->AsString(), s.first);
        }
    }
    EXPECT_EQ(changes, 4);
    // A column that is not sortable is never sorted.
    f.Click(f.Title(f.Col("PRET")->Index()));
    EXPECT_EQ(f.Grid.SortedColumn(), den);
}

TEST(TavrDBGrid, AReleaseInTheNoteZoneDoesNotSort)
{
    TGridFixture f;
    TTavrDBColumn* den = f.Col("DEN");
    den->Sortable = true;
    den->SetObservatii(QStringLiteral("Denumirea articolului"));
    const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(den->Index()), 0);
    f.Click(QPoint(title.right() - 5, title.center().y()));
    EXPECT_EQ(den->SortedWay(), 0);
    f.Click(QPoint(title.left() + 5, title.center().y()));
    EXPECT_EQ(den->SortedWay(), 1);
}

TEST(TavrDBGrid, MarkingKeys)
{
    // Codes beyond 32 bits: the marks keep the whole key.
    const qint64 big = 5000000000;
    TGridFixture f({big + 1, big + 2, big + 3, big + 4, big + 5, big + 6});
    f.Grid.SetMultiSelectField(0);
    struct TGridStep {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        std::vector<qint64> marked;
    };
    const TGridStep steps[] = {
        {"ctrl+enter marks", Qt::Key_Return, Qt::ControlModifier, {big + 1}},
        {"ctrl+enter unmarks", Qt::Key_Return, Qt::ControlModifier, {}},
        {"shift+down marks and moves", Qt::Key_Down, Qt::ShiftModifier, {big + 1}},
        {"shift+down again", Qt::Key_Down, Qt::ShiftModifier, {big + 1, big + 2}},
        {"shift+up: the row left was not marked", Qt::Key_Up, Qt::ShiftModifier, {big + 1, big + 2}},
        {"shift+up unmarks the row it leaves", Qt::Key_Up, Qt::ShiftModifier, {big + 1}},
        {"ctrl+left clears", Qt::Key_Left, Qt::ControlModifier, {}},
    };
    for (const TGridStep& s : steps) {
        f.Key(s.key, s.mods);
        EXPECT_EQ(f.Marked(), s.marked) << s.what;
    }
    // Shift+End inverts from the current row to the end; again from the same row restores.
    f.Table->SetRecNo(4);
    f.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(f.Marked(), (std::vector<qint64>{big + 4, big + 5, big + 6}));
    f.Table->SetRecNo(4);
    f.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(f.Marked(), std::vector<qint64>());
    EXPECT_EQ(f.Grid.DataSource(), &f.Source);
}

TEST(TavrDBGrid, MarkingClicks)
{
    TGridFixture f(Codes(10));
    f.Grid.SetMultiSelectField(0);
    f.Click(f.Cell(1, 1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(f.Marked(), (std::vector<qint64>{20}));
    // Shift+click from row 2 to row 5 inverts rows 2..5, both ends included.
    f.Click(f.Cell(1, 4), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(f.Table->RecNo(), 5);
    std::vector<qint64> marked = f.Marked();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<qint64>{30, 40, 50}));
    f.Click(f.Cell(1, 2), Qt::RightButton);
    EXPECT_EQ(f.Marked(), std::vector<qint64>());
}

TEST(TavrDBGrid, DeleteSelectedRecords)
{
    struct TCase {
        const char* what;
        bool marking;
        QList<qint64> marks;
        bool stateBrowsing;
        QList<qint64> left;
    };
    // Code 3 comes after code 30, so a partial or first-match search would hit 30.
    const QList<qint64> codes{10, 30, 3, 40, 5};
    const TCase cases[] = {
        {"no marking: the current row", false, {}, false, {30, 3, 40, 5}},
        {"marking, nothing marked: the current row", true, {}, false, {30, 3, 40, 5}},
        {"the marked rows exactly", true, {3, 5}, false, {10, 30, 40}},
        {"a key no row has is skipped", true, {99, 40}, false, {10, 30, 3, 5}},
        {"state source browsing: nothing", true, {3}, true, {10, 30, 3, 40, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TGridFixture f(codes);
        auto state = Articles({1});
        TDataSource stateSource;
        stateSource.SetDataSet(state.get());
        if (c.stateBrowsing)
            f.Grid.SetStateDataSource(&stateSource);
        if (c.marking)
            f.Grid.SetMultiSelectField(0);
        for (qint64 key : c.marks) {
            if (f.Table->Locate(QStringLiteral("COD"), key))
                f.Grid.AddRowSelected();
        }
        if (c.marks.contains(99)) {
            // A marked key whose row went away meanwhile.
            f.Table->Last();
            f.Table->Edit();
            f.Table->FieldByName("COD")->SetAsLargeInt(99);
            f.Table->Post();
            f.Grid.AddRowSelected();
            f.Table->Delete();
            f.Table->AppendRecord({qint64(5), QStringLiteral("cinci")});
        }
        f.Table->First();
        f.Grid.DeleteSelectedRecords();
        QList<qint64> left;
        for (f.Table->First(); !f.Table->Eof(); f.Table->Next())
            left << f.Table->FieldByName("COD")->AsLargeInt();
        EXPECT_EQ(left, c.left);
        if (!c.stateBrowsing) {
            EXPECT_EQ(f.Grid.MultiSelectCount(), 0);
        }
    }
}

// The keys of every mode that change the records: Insert, Down from the
// last record and Ctrl+Delete, each where the grid allows it and where not.
TEST(TavrDBGrid, RecordKeysFollowTheAllowedOperations)
{
    struct TCase {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        int recNo;
        TTavrDBAllowedOps allowed;
        bool readOnly;
        TDataSetState state;
        int records; // after a key that leaves the table browsing
    };
    const TTavrDBAllowedOps all = aoInsert | aoDelete;
    const TCase cases[] = {
        {"Insert inserts", Qt::Key_Insert, Qt::NoModifier, 2, all, false, dsInsert, 3},
        {"Shift+Insert does nothing", Qt::Key_Insert, Qt::ShiftModifier, 2, all, false, dsBrowse, 3},
        {"Insert without the right to insert", Qt::Key_Insert, Qt::NoModifier, 2, aoDelete, false, dsBrowse, 3},
        {"Down from the last record appends", Qt::Key_Down, Qt::NoModifier, 3, all, false, dsInsert, 3},
        {"Shift+Down from the last record too", Qt::Key_Down, Qt::ShiftModifier, 3, all, false, dsInsert, 3},
        {"Down from the last record without the right", Qt::Key_Down, Qt::NoModifier, 3, aoDelete, false, dsBrowse,
         3},
        {"Down from the last record of a read-only grid", Qt::Key_Down, Qt::NoModifier, 3, all, true, dsBrowse, 3},
        {"Down before the last record moves", Qt::Key_Down, Qt::NoModifier, 2, all, false, dsBrowse, 3},
        {"Ctrl+Delete deletes", Qt::Key_Delete, Qt::ControlModifier, 2, all, false, dsBrowse, 2},
        {"Ctrl+Delete without the right to delete", Qt::Key_Delete, Qt::ControlModifier, 2, aoInsert, false,
         dsBrowse, 3},
        {"Ctrl+Delete on a read-only grid", Qt::Key_Delete, Qt::ControlModifier, 2, all, true, dsBrowse, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TGridFixture f(Codes(3));
        f.Grid.SetOptions(f.Grid.Options() | dgEditing);
        f.Grid.AllowedOps = c.allowed;
        f.Grid.SetReadOnly(c.readOnly);
        f.Table->SetRecNo(c.recNo);
        f.Key(c.key, c.mods);
        EXPECT_EQ(f.Table->State(), c.state);
        if (f.Table->State() == dsInsert) {
            f.Table->Cancel();
        } else {
            EXPECT_EQ(f.Table->RecordCount(), c.records);
        }
        if (c.key == Qt::Key_Down && c.state == dsBrowse) {
            EXPECT_EQ(f.Table->RecNo(), 3); // moved, or stayed on the last record
        }
    }
}

// The grid's state source: editing or inserting in its dataset turns cell
// editing on, posting turns row selection back on, closing disables the grid.
TEST(TavrDBGrid, TheStateSourceSwitchesBetweenRowSelectionAndCellEditing)
{
    TGridFixture f(Codes(3));
    f.Grid.SetOptions(f.Grid.Options() | dgEditing);
    auto state = Articles({1});
    TDataSource stateSource;
    stateSource.SetDataSet(state.get());
    f.Grid.SetStateDataSource(&stateSource);
    EXPECT_EQ(f.Grid.StateDataSource(), &stateSource);
    const TDBGridOptions editing = dgEditing | dgAlwaysShowEditor;
    EXPECT_TRUE(f.Grid.isEnabled());
    EXPECT_TRUE(f.Grid.Options() & dgRowSelect);
    EXPECT_FALSE(f.Grid.Options() & editing);
    state->Insert();
    EXPECT_FALSE(f.Grid.Options() & dgRowSelect);
    EXPECT_EQ(f.Grid.Options() & editing, editing);
    state->FieldByName("COD")->SetAsLargeInt(2);
    state->Post();
    EXPECT_TRUE(f.Grid.Options() & dgRowSelect);
    EXPECT_FALSE(f.Grid.Options() & editing);
    state->Edit();
    EXPECT_EQ(f.Grid.Options() & editing, editing);
    state->Cancel();
    state->Close();
    EXPECT_FALSE(f.Grid.isEnabled());
}

TEST(TavrDBGrid, DeleteAsksTheCallersHandler)
{
    TGridFixture f(Codes(4));
    f.Grid.SetMultiSelectField(0);
    int asked = 0;
    f.Grid.OnDeleteSelected = [&] { ++asked; };
    for (qint64 key : {20, 40})
        if (f.Table->Locate(QStringLiteral("COD"), key))
            f.Grid.AddRowSelected();
    f.Grid.DeleteSelectedRecords();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f.Table->RecordCount(), 4);
}

TEST(TavrDBGrid, MarkedRowsCopyThroughClonaDat)
{
    TStateGuard state{CoreState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + QLatin1Char('/');
    TGridFixture f(Codes(6));
    // Without marks nothing is written.
    f.Grid.SetMultiSelectField(0);
    f.Grid.SaveSelectedToDataset();
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("Clona.dat"))));
    for (qint64 key : {20, 50})
        if (f.Table->Locate(QStringLiteral("COD"), key))
            f.Grid.AddRowSelected();
    f.Grid.SaveSelectedToDataset();
    ASSERT_TRUE(QFile::exists(folder.File(QStringLiteral("Clona.dat"))));

    TGridFixture target({1});
    target.Grid.LoadSelectedFromDataset();
    QStringList rows;
    for (target.Table->First(); !target.Table->Eof(); target.Table->Next())
        rows << target.Table->FieldByName("COD")->AsString() + "/" + target.Table->FieldByName("DEN")->AsString();
    EXPECT_EQ(rows, (QStringList{"1/Articol 1", "20/Articol 2", "50/Articol 5"}));
}

TEST(TavrDBGrid, LookupColumnShowsTheCodesText)
{
    TMemTable units;
    units.FieldDefs().Add(QStringLiteral("CODUM"), ftInteger);
    units.FieldDefs().Add(QStringLiteral("DENUM"), ftString, 20);
    units.FieldDefs().Add(QStringLiteral("ORAS"), ftString, 20);
    units.Open();
    units.AppendRecord({10, QStringLiteral("Bucata"), QStringLiteral("Iasi")});
    units.AppendRecord({20, QStringLiteral("Kilogram"), QStringLiteral("Cluj")});
    TGridFixture f({10, 20, 7, 0});
    TTavrDBColumn* cod = f.Col("COD");
    cod->SetButtonStyle(cbsLookupOnly);
    cod->ExternalMemTable = &units;
    cod->SetLookupField(QStringLiteral("codum"));
    cod->SetLookupDisplay(QStringLiteral("denum"));
    struct TCase {
        qint64 key;
        const char* text;
    };
    const TCase cases[] = {{10, "Bucata"}, {20, "Kilogram"}, {7, "Cod inexistent: 7"}, {0, "?"}};
    for (const TCase& c : cases)
        EXPECT_EQ(cod->GetLookupText(c.key), c.text) << c.key;
    cod->SetLookupDisplay(QStringLiteral("DENUM; ORAS"));
    cod->Separator = QStringLiteral("#");
    EXPECT_EQ(cod->GetLookupText(20), "Kilogram\rCluj");
    // Painting asks the table once per code found; a code not found is asked again.
    f.Table->First();
    EXPECT_EQ(cod->CellText(), "Bucata\rIasi");
    units.Last();
    units.Edit();
    units.FieldByName("DENUM")->SetAsString(QStringLiteral("Tona"));
    units.Post();
    f.Table->SetRecNo(3);
    EXPECT_EQ(cod->CellText(), "Cod inexistent: 7");
    units.AppendRecord({7, QStringLiteral("Litru"), QStringLiteral("Arad")});
    EXPECT_EQ(cod->CellText(), "Litru\rArad");
}

TEST(TavrDBGrid, AutocompleteAsksEachTimeAndFillsTheRowsBelow)
{
    TStateGuard state{CoreState};
    InteractiveMode = true;
    QuietAnswers = true;
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        TGridFixture f(Codes(6));
        TTavrDBColumn* den = f.Col("DEN");
        int lines = 0;
        f.Grid.AfterLineCompleted = [&lines](QObject*) { ++lines; };
        f.Grid.SetMultiSelectField(0);
        if (marked)
            for (qint64 key : {10, 60}) {
                f.Table->Locate(QStringLiteral("COD"), key);
                f.Grid.AddRowSelected();
            }
        f.Table->SetRecNo(3);
        f.Table->Edit();
        f.Table->FieldByName("DEN")->SetAsString(QStringLiteral("Scaun"));
        den->AutoCompleteColls();
        if (!marked) {
            EXPECT_EQ(f.Table->RecNo(), 3) << "back on the starting row";
        }
        QStringList names;
        for (f.Table->First(); !f.Table->Eof(); f.Table->Next())
            names << f.Table->FieldByName("DEN")->AsString();
        if (marked)
            EXPECT_EQ(names, (QStringList{"Scaun", "Articol 2", "Scaun", "Articol 4", "Articol 5", "Scaun"}));
        else
            EXPECT_EQ(names, (QStringList{"Articol 1", "Articol 2", "Scaun", "Scaun", "Scaun", "Scaun"}));
        EXPECT_EQ(lines, marked ? 2 : 4);
    }
    // The question is never remembered.
    EXPECT_EQ(CoreState.RememberedAnswers.Count(), 0);
}

TEST(TavrDBGrid, TypingOnASortableColumnSortsAndSearches)
{
    TGridFixture f(Codes(12));
    TTavrDBColumn* den = f.Col("DEN");
    den->Sortable = true;
    f.Grid.SetSelectedIndex(den->Index());
    f.Type(&f.Grid, QStringLiteral("a"));
    EXPECT_EQ(f.Grid.SortedColumn(), den);
    EXPECT_TRUE(f.Grid.SearchMode());
    EXPECT_EQ(f.Grid.SearchText(), "A");
    f.Type(&f.Grid, QStringLiteral("r"));
    EXPECT_EQ(f.Grid.SearchText(), "Ar");
    EXPECT_FALSE(f.Grid.EditorMode()) << "typing searches instead of editing";
    f.Grid.SetSearchText(QString());
    f.Type(&f.Grid, QStringLiteral("Articol 7"));
    EXPECT_EQ(f.Table->FieldByName("DEN")->AsString(), "Articol 7");
    // A click in the data ends the search and gives the editor back.
    f.Click(f.Cell(den->Index(), 1));
    EXPECT_FALSE(f.Grid.SearchMode());
    EXPECT_TRUE(f.Grid.GridOptions() & goEditing);
}

// A grid destroyed while its dataset is open and being edited must not run its
// link's handlers half-destroyed (the sanitizer build sees it); afterwards the
// dataset carries on without it.
TEST(TavrDBGrid, DestroyedWhileItsDatasetEditsLeavesTheDatasetWorking)
{
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 10);
    table.Open();
    TDataSource source;
    source.SetDataSet(&table);
    auto grid = std::make_unique<TTavrDBGrid>();
    grid->SetDataSource(&source);
    grid->InitForLoaded();
    table.Append();
    table.FieldByName(QStringLiteral("DEN"))->SetAsString(QStringLiteral("x"));
    grid.reset();
    table.Post();
    table.Close();
    EXPECT_FALSE(table.Active());
}

TEST(GridMessage, LongTextsAndNotesShowNearThePointer)
{
    TGridFixture f(Codes(5), {420, 260});
    f.Col("DEN")->SetWidth(30);
    // A text wider than its column.
    f.Click(f.Cell(f.Col("DEN")->Index(), 2));
    ASSERT_TRUE(f.Grid.Messages().Shown());
    EXPECT_EQ(f.Grid.Messages().Text(), QStringLiteral("Articol 3"));
    // A click on the panel hides it.
    QWidget* panel = f.Grid.findChild<QWidget*>(QStringLiteral("WTXT"));
    ASSERT_NE(panel, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    EXPECT_FALSE(f.Grid.Messages().Shown());
    // A text that fits shows nothing.
    f.Click(f.Cell(f.Col("COD")->Index(), 1));
    EXPECT_FALSE(f.Grid.Messages().Shown());
    // A note, from a click in the title's note zone, one line per "#".
    f.Col("PRET")->SetObservatii(QStringLiteral("Pret cu TVA#in lei"));
    const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Col("PRET")->Index()), 0);
    f.Click(QPoint(title.right() - 5, title.center().y()));
    ASSERT_TRUE(f.Grid.Messages().Shown());
    EXPECT_EQ(f.Grid.Messages().Text(), QStringLiteral("Pret cu TVA\nin lei"));
    // Leaving the grid hides it, unless the grid says otherwise.
    f.Grid.Messages().SkipHideText = true;
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&f.Grid, &out);
    EXPECT_TRUE(f.Grid.Messages().Shown());
    f.Grid.Messages().SkipHideText = false;
    QApplication::sendEvent(&f.Grid, &out);
    EXPECT_FALSE(f.Grid.Messages().Shown());
}

// A grid tagged -10000 by its host counts its columns without the indicator:
// a press on a cell, or a release in a noted title's note zone, shows the
// hint of the column to its right, and the Tag stays for the next copy.
TEST(GridMessage, AGridTagged10000HintsTheNextColumn)
{
    TGridFixture f(Codes(5), {420, 260});
    f.Col("DEN")->SetWidth(30);
    f.Col("PRET")->SetObservatii(QStringLiteral("Pret cu TVA#in lei"));
    SetComponentTag(&f.Grid, -10000);
    // The code fits its column; the name beside it does not.
    f.Click(f.Cell(f.Col("COD")->Index(), 2));
    ASSERT_TRUE(f.Grid.Messages().Shown());
    EXPECT_EQ(f.Grid.Messages().Text(), QStringLiteral("Articol 3"));
    // A release in the note zone of a title with a note shows the note of
    // the title beside it.
    f.Col("DEN")->SetObservatii(QStringLiteral("Denumirea"));
    const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Col("DEN")->Index()), 0);
    f.Click(QPoint(title.right() - 5, title.center().y()));
    ASSERT_TRUE(f.Grid.Messages().Shown());
    EXPECT_EQ(f.Grid.Messages().Text(), QStringLiteral("Pret cu TVA\nin lei"));
    EXPECT_EQ(ComponentTag(&f.Grid), -10000);
}

TEST(GridTranslation, TitlesTitleControlsAndPickListsAreTranslated)
{
    // A reader that answers "EN:" + the default text for the keys it knows.
    class TReader : public ITavrReader {
    public:
        QStringList Keys;
        QString ReadValue(const QString& Key, int, const QString& Value) override
        {
            Keys << Key;
            return Key.contains(QLatin1String(".Button.")) ? QStringLiteral("Groups") : QStringLiteral("EN:") + Value;
        }
        void ReadProperty(const QString&, QObject*, const QString&) override {}
        void ReadProperty(const QString&, const QString&, QString&) override {}
    } reader;
    TGridFixture f(Codes(3));
    f.Col("DEN")->Title()->SetCaption(QStringLiteral("Denumire"));
    f.Col("PRET")->PickList = {QStringLiteral("Mic"), QStringLiteral("Mare")};
    TTavrDBColumnTitleCtrlProps button;
    button.SetCaption(QStringLiteral("Grupe"));
    button.SetActive(true);
    f.Col("COD")->Title()->SetButtonProps(button);
    TranslateGrid(&reader, f.Grid.objectName(), &f.Grid);
    EXPECT_EQ(f.Col("DEN")->Title()->Caption(), QStringLiteral("EN:Denumire"));
    EXPECT_TRUE(reader.Keys.contains(QStringLiteral("GridArticole.Title.DEN")));
    // A column with a title control takes the control's text as its title too.
    EXPECT_EQ(f.Col("COD")->Title()->ButtonProps()->Caption(), QStringLiteral("Groups"));
    EXPECT_EQ(f.Col("COD")->Title()->Caption(), QStringLiteral("Groups"));
    EXPECT_EQ(f.Col("PRET")->PickList, (QStringList{QStringLiteral("EN:Mic"), QStringLiteral("Mare")}));
}

// Shift with a click on a row above the current one inverts the marks of
// every row between them, both ends included.
TEST(TavrDBGrid, AShiftClickAboveTheCurrentRowInvertsTheRowsBetween)
{
    TGridFixture f(Codes(10));
    f.Grid.SetMultiSelectField(0);
    f.Table->SetRecNo(4);
    f.Grid.AddRowSelected();
    f.Table->SetRecNo(6);
    f.Click(f.Cell(1, 1), Qt::LeftButton, Qt::ShiftModifier); // the second record
    EXPECT_EQ(f.Table->RecNo(), 2);
    std::vector<qint64> marked = f.Marked();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<qint64>{20, 30, 50, 60}));
}

// The refresh button in the top-left cell fires only when the button is
// released over it.
TEST(TavrDBGrid, TheRefreshButtonFiresOnlyWhenReleasedOverIt)
{
    TGridFixture f(Codes(3));
    f.Grid.SetHasRefreshButton(true);
    int refreshes = 0;
    f.Grid.OnRefreshButtonClick = [&](QObject*) { ++refreshes; };
    QWidget* w = f.Grid.viewport();
    const auto pressAt = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    const QPoint corner = f.Grid.CellRect(0, 0).center();
    pressAt(QEvent::MouseButtonPress, corner);
    pressAt(QEvent::MouseButtonRelease, f.Cell(1, 1));
    EXPECT_EQ(refreshes, 0);
    pressAt(QEvent::MouseButtonPress, corner);
    pressAt(QEvent::MouseButtonRelease, corner);
    EXPECT_EQ(refreshes, 1);
}

// With the working modifier, a title click also makes its column the current one.
TEST(TavrDBGrid, ATitleClickMovesTheCurrentCellOnlyWithTheModifier)
{
    for (const bool focus : {false, true}) {
        TGridFixture f(Codes(3));
        if (focus)
            f.Grid.GridWorkingMods = gwmFocusOnTitleClick;
        f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
        f.Click(f.Title(f.Col("PRET")->Index()));
        EXPECT_EQ(f.Grid.SelectedIndex(), (focus ? f.Col("PRET") : f.Col("DEN"))->Index()) << focus;
    }
}

// Ctrl+C on a column whose codes are shown through its pick list copies the
// text shown, not the code.
TEST(TavrDBGrid, CtrlCCopiesTheShownTextOfTheCurrentColumn)
{
    TGridFixture f(Codes(3));
    f.Table->First();
    f.Table->Edit();
    f.Table->FieldByName("DEN")->SetAsString(QStringLiteral("2"));
    f.Table->Post();
    TTavrDBColumn* den = f.Col("DEN");
    ASSERT_EQ(den->Index(), 1);
    den->PickList = {QStringLiteral("1==Unu"), QStringLiteral("2==Doi")};
    den->TranslateValue = true;
    f.Grid.SetSelectedIndex(den->Index());
    QApplication::clipboard()->clear();
    f.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Doi"));
    f.Grid.SetSelectedIndex(f.Col("COD")->Index());
    f.Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10"));
}

// The copy keys through the grid's one Tag, set the way a designed form and
// the designer set it: -10000 (the host's grid counts its columns without the
// indicator) copies the raw current column once and is spent; any other Tag
// copies the current data column and stays, with or without the indicator.
TEST(TavrDBGrid, TheCopyKeysFollowTheGridsTag)
{
    struct TCase {
        int Key;
        int Tag;
        bool Indicator;
        const char* Current;
        const char* Copied;
        int TagAfter;
    } cases[] = {
        {Qt::Key_C, -10000, true, "COD", "Articol 1", 0},
        {Qt::Key_Insert, -10000, true, "COD", "Articol 1", 0},
        {Qt::Key_C, -10000, false, "DEN", "Articol 1", 0},
        {Qt::Key_C, 0, true, "COD", "10", 0},
        {Qt::Key_Insert, 101, true, "COD", "10", 101},
        {Qt::Key_C, 0, false, "DEN", "Articol 1", 0},
        {Qt::Key_Insert, 7, false, "COD", "10", 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Key << " " << c.Tag << " " << c.Indicator << " " << c.Current);
        TGridFixture f(Codes(3));
        if (!c.Indicator)
            f.Grid.SetOptions(f.Grid.Options() & ~TDBGridOptions(dgIndicator));
        f.Grid.SetSelectedIndex(f.Col(c.Current)->Index());
        SetComponentTag(&f.Grid, c.Tag);
        EXPECT_EQ(f.Grid.Tag, c.Tag);
        QApplication::clipboard()->clear();
        f.Key(c.Key, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.Copied));
        EXPECT_EQ(ComponentTag(&f.Grid), c.TagAfter);
        // The next copy takes the current data column.
        f.Key(c.Key, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(),
                  QString::fromLatin1(QByteArray(c.Current) == "COD" ? "10" : "Articol 1"));
    }
}

// A double click on a cell, with no handler of the host's, copies the text
// of the data column clicked, whatever the grid's Tag: the -10000 Tag moves
// only the calculator's column, and a double click does not spend it.
TEST(TavrDBGrid, ADoubleClickCopiesTheClickedColumnWhateverTheTag)
{
    for (const int tag : {0, -10000})
        for (const bool indicator : {true, false}) {
            SCOPED_TRACE(::testing::Message() << tag << " " << indicator);
            TGridFixture f(Codes(3));
            if (!indicator)
                f.Grid.SetOptions(f.Grid.Options() & ~TDBGridOptions(dgIndicator));
            SetComponentTag(&f.Grid, tag);
            QApplication::clipboard()->clear();
            f.DoubleClick(f.Cell(f.Col("DEN")->Index(), 0));
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Articol 1"));
            EXPECT_EQ(ComponentTag(&f.Grid), tag);
        }
}

// The marks are keys: a row marked twice is one entry, and two rows of one
// key count once.
TEST(TavrDBGrid, MarksAreKeysNotRows)
{
    TGridFixture f({10, 20, 10});
    f.Grid.SetMultiSelectField(0);
    f.Table->SetRecNo(1);
    f.Grid.AddRowSelected();
    f.Grid.AddRowSelected();
    EXPECT_EQ(f.Grid.MultiSelectCount(), 1);
    f.Table->SetRecNo(3);
    f.Grid.AddRowSelected();
    EXPECT_EQ(f.Grid.MultiSelectCount(), 1);
    EXPECT_EQ(f.Marked(), std::vector<qint64>{10});
}

// A new search column drops the search text, whatever the column shows.
TEST(TavrDBGrid, ANewSearchColumnDropsTheSearchText)
{
    TGridFixture f(Codes(3));
    f.Grid.SetSearchColumn(1 + f.Grid.IndicatorOffset());
    f.Grid.SetSearchText(QStringLiteral("Articol"));
    f.Grid.SetSearchColumn(1 + f.Grid.IndicatorOffset());
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("Articol")) << "the same column keeps it";
    f.Grid.SetSearchColumn(2 + f.Grid.IndicatorOffset());
    EXPECT_TRUE(f.Grid.SearchText().isEmpty());
    EXPECT_EQ(f.Grid.FindedColumn(), -1);
}

// Marked rows copy only with marking on and something marked; a file whose
// fields the target lacks adds nothing.
TEST(TavrDBGrid, NoMarksNoCopyAndAForeignCopyAddsNothing)
{
    TStateGuard state{CoreState};
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + QLatin1Char('/');
    const QString file = folder.File(QStringLiteral("Clona.dat"));
    TGridFixture off(Codes(3));
    off.Grid.SetMultiSelectField(-1);
    off.Grid.SaveSelectedToDataset();
    EXPECT_FALSE(QFile::exists(file));

    // A copy of rows of another shape.
    TMemTable other;
    other.FieldDefs().Add(QStringLiteral("ALTCEVA"), ftString, 10);
    other.Open();
    other.AppendRecord({QStringLiteral("x")});
    other.SaveToFile(file);
    TGridFixture target({1});
    target.Grid.LoadSelectedFromDataset();
    EXPECT_EQ(target.Table->RecordCount(), 1);
}

// A text of two lines always shows in the message panel, unless the column
// hides its texts; the panel stays while the pointer moves along its row
// and goes when it enters another row.
TEST(GridMessage, TwoLineTextsShowAndThePanelFollowsItsRow)
{
    TGridFixture f(Codes(5), {420, 260});
    TTavrDBColumn* den = f.Col("DEN");
    den->SetWidth(200);
    f.Table->First();
    f.Table->Edit();
    f.Table->FieldByName("DEN")->SetAsString(QStringLiteral("A\r\nB"));
    f.Table->Post();
    f.Click(f.Cell(den->Index(), 0));
    ASSERT_TRUE(f.Grid.Messages().Shown());
    EXPECT_TRUE(f.Grid.Messages().Text().contains(QLatin1Char('\n')));
    const auto move = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, f.Grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(f.Grid.viewport(), &e);
    };
    move(f.Cell(f.Col("PRET")->Index(), 0));
    EXPECT_TRUE(f.Grid.Messages().Shown());
    move(f.Cell(den->Index(), 2));
    EXPECT_FALSE(f.Grid.Messages().Shown());

    den->SetHidden(true);
    f.Table->First();
    f.Click(f.Cell(den->Index(), 0));
    EXPECT_FALSE(f.Grid.Messages().Shown());
}

TEST(GridColumn, InTestModeALookupEditButtonIsStoredAsNone)
{
    TStateGuard state{CoreState};
    TGridFixture f(Codes(2));
    TestMode = true;
    f.Col("COD")->SetButtonStyle(cbsLookupEdit);
    EXPECT_EQ(f.Col("COD")->ButtonStyle(), cbsNone);
    f.Col("COD")->SetButtonStyle(cbsLookupOnly);
    EXPECT_EQ(f.Col("COD")->ButtonStyle(), cbsLookupOnly);
    TestMode = false;
    f.Col("COD")->SetButtonStyle(cbsLookupEdit);
    EXPECT_EQ(f.Col("COD")->ButtonStyle(), cbsLookupEdit);
}
