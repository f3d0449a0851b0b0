// The find dialog over a grid's records, a grid's columns by field name, a
// tree and a rich text: where each search stops, the repeat, the end mark
// and the list of texts used.
#include "framework/search/TavrFindText.h"
#include "framework/search/SearchState.h"
#include "support/StateGuard.h"
#include "core/ManualClock.h"
#include "framework/core/CoreState.h"
#include "platform/grid/StringGrids.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

struct TGridFixture {
    TMemTable Table;
    TDataSource Source;
    TTavrDBGrid Grid;
    explicit TGridFixture(const QStringList& fields)
    {
        for (const QString& f : fields)
            Table.FieldDefs().Add(f, ftWideString, 20);
        Table.CreateDataSet();
        Source.SetDataSet(&Table);
        Grid.SetDataSource(&Source);
        Grid.resize(500, 200);
    }
};

} // namespace

TEST(FindText, RecordsColumnByColumnAndTheEndMark)
{
    TStateGuard state{SearchState};
    TGridFixture f({S("A"), S("B"), S("C")});
    f.Table.AppendRecord({S("x"), S("y"), S("z")});
    f.Table.AppendRecord({S("x"), S("y"), S("z")});
    f.Table.AppendRecord({S("x"), S("abc"), S("xab")});
    f.Table.AppendRecord({S("x"), S("y"), S("z")});
    f.Table.First();

    // Repeating before any opening does nothing.
    TFrmFindText::FindNext(nullptr, &f.Grid);
    EXPECT_EQ(TFrmFindText::Instance(), nullptr);

    TFrmFindText::Execute(nullptr, &f.Grid, QString());
    TFrmFindText* dlg = TFrmFindText::Instance();
    ASSERT_NE(dlg, nullptr);
    dlg->SetSearchText(S("ab"));
    dlg->bFindClick();
    EXPECT_EQ(f.Table.RecNo(), 3);
    EXPECT_EQ(f.Grid.SelectedIndex(), 1);
    EXPECT_EQ(f.Grid.FindedColumn(), 1);
    dlg->bFindClick();
    EXPECT_EQ(f.Table.RecNo(), 3);
    EXPECT_EQ(f.Grid.SelectedIndex(), 2);
    dlg->bFindClick();
    EXPECT_TRUE(dlg->EndReached());
    EXPECT_TRUE(dlg->PEOF->BlinkingEnabled()) << "the end mark blinks";
    dlg->bHomeClick();
    EXPECT_FALSE(dlg->EndReached());
    EXPECT_FALSE(dlg->PEOF->BlinkingEnabled());
    EXPECT_EQ(f.Table.RecNo(), 1);
    dlg->bFindClick();
    EXPECT_EQ(f.Table.RecNo(), 3);
    EXPECT_EQ(f.Grid.SelectedIndex(), 1);
    // The text used stands once, at the top of the list.
    dlg->SetSearchText(S("zz"));
    dlg->bFindClick();
    dlg->SetSearchText(S("ab"));
    dlg->bFindClick();
    ASSERT_EQ(dlg->Combo->count(), 2);
    EXPECT_EQ(dlg->Combo->itemText(0), S("AB"));
    EXPECT_EQ(dlg->Combo->itemText(1), S("ZZ"));

    // At the end the mark shows; a new search that finds hides it.
    // Bounded: a search that never reaches the end fails here, not hangs.
    for (int i = 0; i < 20 && !dlg->EndReached(); ++i)
        dlg->bFindClick();
    ASSERT_TRUE(dlg->EndReached());
    f.Table.First();
    dlg->SetSearchText(S("y"));
    dlg->bFindClick();
    EXPECT_FALSE(dlg->EndReached());
    EXPECT_EQ(f.Grid.SelectedIndex(), 1);
}

TEST(FindText, ColumnsByFieldNameWithPercentSigns)
{
    TStateGuard state{SearchState};
    TGridFixture f({S("PRET"), S("PRET_VANZ"), S("COD_PRET")});
    f.Table.AppendRecord({S("1"), S("2"), S("3")});
    TFrmFindText::ExecuteCol(nullptr, &f.Grid, QString());
    TFrmFindText* dlg = TFrmFindText::Instance();
    const auto hits = [&](const char* text) {
        QList<int> found;
        dlg->SetSearchText(S(text));
        dlg->bHomeClick();
        dlg->bFindClick();
        for (int i = 0; i < 10 && !dlg->EndReached(); ++i) {
            found.append(f.Grid.SelectedIndex());
            dlg->bFindClick();
        }
        EXPECT_TRUE(dlg->EndReached()) << text;
        return found;
    };
    EXPECT_EQ(hits("PRET"), QList<int>({0}));
    EXPECT_EQ(hits("PRET%"), QList<int>({0, 1}));
    EXPECT_EQ(hits("%PRET"), QList<int>({0, 2}));
    EXPECT_EQ(hits("%PRET%"), QList<int>({0, 1, 2}));
}

TEST(FindText, TreeNodesAndRichText)
{
    TStateGuard state{SearchState};
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, {S("Clienti")});
    new QTreeWidgetItem(root, {S("Ana Pop")});
    new QTreeWidgetItem(root, {S("Ion Popescu")});
    tree.setCurrentItem(root);
    // A text given with the tree is searched at once.
    TFrmFindText::ExecuteTree(nullptr, &tree, S("pop"));
    EXPECT_EQ(tree.currentItem()->text(0), S("Ana Pop"));
    TFrmFindText::FindTreeNext(nullptr, &tree);
    EXPECT_EQ(tree.currentItem()->text(0), S("Ion Popescu"));

    QTextEdit rich;
    rich.setPlainText(S("Factura 12, factura 13"));
    TFrmFindText::ExecuteRich(nullptr, &rich, QString());
    TFrmFindText* dlg = TFrmFindText::Instance();
    dlg->SetSearchText(S("factura"));
    dlg->bFindClick();
    EXPECT_EQ(rich.textCursor().selectionStart(), 0);
    TFrmFindText::FindRichNext(nullptr, &rich);
    EXPECT_EQ(rich.textCursor().selectionStart(), 12);
    TFrmFindText::FindRichNext(nullptr, &rich);
    EXPECT_TRUE(dlg->EndReached());
}

// The text typed is made capitals letter by letter (ș to Ș, î to Î); the
// records, the tree and the rich text are searched folding every letter as
// well, so a Romanian letter in either case is found (folding only a to z
// found none), and in the rich text the selection covers the word found.
TEST(FindText, RomanianLettersAreFoundInEitherCase)
{
    TStateGuard state{SearchState};
    const struct {
        const char* Typed;
        int Record;  // 1-based; 0: none
        int At;      // in the rich text; -1: none
    } cases[] = {{"ș", 2, 8}, {"ȘIR", 2, 8}, {"în curs", 3, 13}, {"ÎN", 3, 13}, {"ța", 4, 22}, {"țar", 4, 22},
                 {"ăla", 4, 25}, {"â", 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TGridFixture f({S("A")});
        for (const char* text : {"x", "un șir", "ÎN CURS", "ȚARĂLA"})
            f.Table.AppendRecord({S(text)});
        f.Table.First();
        TFrmFindText::Execute(nullptr, &f.Grid, QString());
        TFrmFindText* dlg = TFrmFindText::Instance();
        dlg->SetSearchText(S(c.Typed));
        dlg->bFindClick();
        EXPECT_EQ(dlg->EndReached(), c.Record == 0);
        if (c.Record) {
            EXPECT_EQ(f.Table.RecNo(), c.Record);
        }

        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, {S("Clienți")});
        new QTreeWidgetItem(root, {S("Un șir")});
        new QTreeWidgetItem(root, {S("În curs")});
        new QTreeWidgetItem(root, {S("ȚARĂLA")});
        tree.setCurrentItem(root);
        TFrmFindText::ExecuteTree(nullptr, &tree, S(c.Typed));
        const int nodes[] = {0, 0, 1, 2, 3};
        EXPECT_EQ(tree.currentItem() == root ? 0 : root->indexOfChild(tree.currentItem()) + 1,
                  c.Record ? nodes[c.Record] : 0);

        QTextEdit rich;
        rich.setPlainText(S("Factura șir, ÎN CURS; ȚARĂLA"));
        TFrmFindText::ExecuteRich(nullptr, &rich, QString());
        dlg = TFrmFindText::Instance();
        dlg->SetSearchText(S(c.Typed));
        dlg->bFindClick();
        if (c.At < 0) {
            EXPECT_TRUE(dlg->EndReached());
            continue;
        }
        EXPECT_EQ(rich.textCursor().selectionStart(), c.At);
        EXPECT_EQ(rich.textCursor().selectedText().toUpper(), S(c.Typed).toUpper());
    }
}

// The dialog follows the focus to another searchable control of the form it
// was opened from, on its own clock; a string grid of a single row is
// nothing to search and is passed over.
TEST(FindText, FocusFollowingPassesOverAStringGridOfOneRow)
{
    TStateGuard state{SearchState, CoreState};
    auto clock = std::make_shared<TManualClock>();
    CoreState.TimerClock = clock;
    QWidget form;
    form.resize(600, 400);
    TMemTable table;
    table.FieldDefs().Add(S("A"), ftWideString, 20);
    table.CreateDataSet();
    table.AppendRecord({S("x")});
    TDataSource source;
    source.SetDataSet(&table);
    auto* grid = new TTavrDBGrid(&form);
    grid->setGeometry(0, 0, 300, 150);
    grid->SetDataSource(&source);
    auto* single = new TStringGrid(&form);
    single->setGeometry(0, 160, 300, 30);
    single->SetColCount(2);
    single->SetRowCount(1);
    single->SetCells(1, 0, S("cautat"));
    auto* rows = new TStringGrid(&form);
    rows->setGeometry(0, 200, 300, 100);
    rows->SetColCount(2);
    rows->SetRowCount(3);
    rows->SetCells(1, 2, S("cautat"));
    form.show();
    TFrmFindText::Execute(nullptr, grid, QString());
    TFrmFindText* dlg = TFrmFindText::Instance();
    ASSERT_NE(dlg, nullptr);
    const auto focus = [&](QWidget* w) {
        form.activateWindow();
        QApplication::processEvents();
        w->setFocus();
        clock->Advance(250);
    };
    dlg->SetSearchText(S("cautat"));
    focus(single);
    dlg->bFindClick(); // still the records' grid: nothing there
    EXPECT_TRUE(dlg->EndReached());
    focus(rows);
    dlg->bHomeClick();
    dlg->bFindClick();
    EXPECT_EQ(rows->Row(), 2);
    EXPECT_FALSE(dlg->EndReached());
    dlg->hide();
    delete grid;
}
