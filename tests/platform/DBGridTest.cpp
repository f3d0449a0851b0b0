/*
 * Drives a TCustomDBGrid with keys, clicks and its scroll bar, and compares it with the table it
 * shows through a TDataSource. Tests act on one side, the table's cursor or the grid, and read the
 * result on the other. Record numbers start at 1, but scroll-bar values and the link's first
 * record start at 0, and the data cells begin at grid row 1 and column 1. Some tests also save a
 * rendered picture, of which only the saving is checked.
 */
#include "DataSetTestSupport.h"
#include "support/TestSupport.h"

#include "platform/dataset/DataSource.h"
#include "platform/grid/DBGrids.h"
#include "platform/grid/InplaceEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TMemTable> Numbered(int count)
{
    auto t = MakePeopleTable();
    t->Open();
    // Controls are off while the rows go in, so that anything attached is not updated for each of
    // them.
    t->DisableControls();
    for (int i = 1; i <= count; ++i)
        AddPerson(*t, i, QStringLiteral("n%1").arg(i));
    t->EnableControls();
    // Tests count their moves from record 1, so the cursor must not stay where the appends left
    // it.
    t->First();
    return t;
}

// A grid of a fixed size on a table.
struct TGridFixture {
    // The order of members matters: they are destroyed in reverse, so the grid goes before its
    // source and the source before the table.
    std::unique_ptr<TMemTable> Table;
    TDataSource Source;
    TCustomDBGrid Grid;

    explicit TGridFixture(int rows, QSize size = {300, 200}) : Table(Numbered(rows))
    {
        Grid.resize(size);
        Source.SetDataSet(Table.get());
        Grid.SetDataSource(&Source);
        Grid.show();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        // The event goes straight to the grid, whether or not it has the focus, and has been
        // handled when this returns, so tests can check at once.
        QApplication::sendEvent(&Grid, &e);
    }
    // Rows drawn in the window, from the link's point of view.
    int WindowRows() const { return Grid.DataLink()->BufferCount(); }
};

} // namespace

TEST(DBGrid, TheWindowIsTheRowsThatFit)
{
    TGridFixture f(1000);
    const int visible = f.Grid.VisibleRowCount();
    ASSERT_GT(visible, 3);
    // The window holds the rows seen whole.
    EXPECT_EQ(f.WindowRows(), visible);
    // The one extra row is the title row.
    EXPECT_EQ(f.Grid.RowCount(), 1 + f.WindowRows());
    // One column per visible field; a hidden field takes no column.
    EXPECT_EQ(f.Grid.Columns().Count(), 3);
    f.Table->FieldByName("D")->SetVisible(false);
    EXPECT_EQ(f.Grid.Columns().Count(), 2);
}

TEST(DBGrid, TheCurrentRowFollowsTheCursor)
{
    TGridFixture f(1000);
    const int window = f.WindowRows();
    struct TCase {
        const char* what;
        void (*move)(TMemTable&);
        int recNo;
    };
    // The cases build on each other: 1 + 5 = 6, and 1000 - 3 = 997.
    const TCase cases[] = {
        {"first", [](TMemTable& t) { t.First(); }, 1},
        {"five on", [](TMemTable& t) { t.MoveBy(5); }, 6},
        {"last", [](TMemTable& t) { t.Last(); }, 1000},
        {"back three", [](TMemTable& t) { t.MoveBy(-3); }, 997},
        {"record 500", [](TMemTable& t) { t.SetRecNo(500); }, 500},
    };
    for (const TCase& c : cases) {
        c.move(*f.Table);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.Table->RecNo(), c.recNo);
        // The window may start anywhere as long as it holds the cursor. For record 500, index 499,
        // a window from 495 puts the cursor in grid row 1 + (499 - 495) = 5.
        const int first = f.Grid.DataLink()->FirstRecord();
        EXPECT_LE(first, c.recNo - 1);
        EXPECT_GT(first + window, c.recNo - 1);
        EXPECT_EQ(f.Grid.Row(), 1 + (c.recNo - 1 - first));
        EXPECT_EQ(f.Grid.verticalScrollBar()->value(), c.recNo - 1);
    }
}

TEST(DBGrid, KeysMoveTheCursor)
{
    TGridFixture f(1000);
    const int page = f.Grid.VisibleRowCount();
    struct TCase {
        int key;
        Qt::KeyboardModifiers mods;
        int recNo;
    };
    // Each key starts from where the one before left the cursor, so the order counts. With 8
    // visible rows Page Down goes from 2 to 10 and Page Up back to 2. The repeated Up and the Down
    // after the end check that the cursor stops at the first and last record.
    const TCase cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 2},
        {Qt::Key_PageDown, Qt::NoModifier, 2 + page},
        {Qt::Key_PageUp, Qt::NoModifier, 2},
        {Qt::Key_Up, Qt::NoModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 1},
        {Qt::Key_End, Qt::ControlModifier, 1000},
        {Qt::Key_Down, Qt::NoModifier, 1000},
        {Qt::Key_Home, Qt::ControlModifier, 1},
    };
    int step = 0;
    for (const TCase& c : cases) {
        f.Key(c.key, c.mods);
        EXPECT_EQ(f.Table->RecNo(), c.recNo) << "step " << step++;
    }
}

TEST(DBGrid, TheScrollBarMovesTheCursor)
{
    TGridFixture f(1000);
    QScrollBar* bar = f.Grid.verticalScrollBar();
    // The values run from 0 to 999 for records 1 to 1000.
    EXPECT_EQ(bar->maximum(), 999);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(f.Table->RecNo(), 1 + f.Grid.VisibleRowCount());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(f.Table->RecNo(), 1000);
    // Value 399 stands for record 400.
    bar->setSliderPosition(399);
    EXPECT_EQ(f.Table->RecNo(), 400);
    EXPECT_EQ(bar->value(), 399);
}

TEST(DBGrid, PaintingReadsOnlyTheVisibleRows)
{
    TGridFixture f(20000);
    int reads = 0;
    // Each text asked for the NAME column passes through here and is counted. The handler is set
    // before the cursor moves, so reads made by the move count too.
    f.Table->FieldByName("NAME")->OnGetText = [&reads](TField* field, QString& text, bool) {
        ++reads;
        text = field->AsString();
    };
    f.Table->SetRecNo(15000);
    QImage image(f.Grid.viewport()->size(), QImage::Format_ARGB32);
    f.Grid.viewport()->render(&image);
    EXPECT_GT(reads, 0);
    // At most one read for each row of the window, however many records the table has.
    EXPECT_LE(reads, f.WindowRows());
    // What was drawn is the rows around the cursor, not the first ones.
    EXPECT_EQ(f.Table->RecNo(), 15000);
}

TEST(DBGrid, TypedTextIsWrittenToTheFieldAndPosted)
{
    TGridFixture f(10);
    // Column index 1 is NAME.
    f.Grid.SetSelectedIndex(1);
    f.Table->SetRecNo(3);
    f.Key(Qt::Key_F2);
    ASSERT_TRUE(f.Grid.EditorMode());
    TInplaceEdit* editor = f.Grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "n3");
    editor->selectAll();
    // The letters go to the editor, not to the grid. The key code is 0, so only the text of the
    // event says what was typed.
    for (QChar c : QStringLiteral("Ana")) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &e);
    }
    // Typing alone puts the table in edit state, before the field gets the new text.
    EXPECT_EQ(f.Table->State(), dsEdit);
    // Enter writes the field; moving on posts the record.
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Table->FieldByName("NAME")->AsString(), "Ana");
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Table->State(), dsBrowse);
    // Down has moved to another record, so the check must return to record 3 to see what was
    // posted.
    f.Table->SetRecNo(3);
    EXPECT_EQ(f.Table->FieldByName("NAME")->AsString(), "Ana");
}

TEST(DBGrid, EscapeDropsTheTypedTextAndCancels)
{
    TGridFixture f(10);
    f.Grid.SetSelectedIndex(1);
    f.Key(Qt::Key_F2);
    TInplaceEdit* editor = f.Grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("Z"));
    QApplication::sendEvent(editor, &typed);
    // The first Escape only puts the field's text back in the editor; the second closes the editor
    // and leaves the table browsing.
    f.Key(Qt::Key_Escape);
    EXPECT_EQ(editor->text(), "n1");
    f.Key(Qt::Key_Escape);
    EXPECT_FALSE(f.Grid.EditorMode());
    EXPECT_EQ(f.Table->State(), dsBrowse);
    EXPECT_EQ(f.Table->FieldByName("NAME")->AsString(), "n1");
}

TEST(DBGrid, ReadOnlyGridOpensNoEditor)
{
    TGridFixture f(10);
    f.Grid.SetReadOnly(true);
    f.Grid.SetSelectedIndex(1);
    f.Key(Qt::Key_F2);
    EXPECT_FALSE(f.Grid.EditorMode());
    f.Key(Qt::Key_Insert);
    // Insert must not start a new record either.
    EXPECT_EQ(f.Table->State(), dsBrowse);
}

TEST(DBGrid, CellsAndPointsAgree)
{
    TGridFixture f(100, {400, 300});
    for (int row = 0; row < f.Grid.RowCount(); ++row)
        for (int col = 0; col < f.Grid.ColCount(); ++col) {
            const QRect r = f.Grid.CellRect(col, row);
            // A cell that is not in view has an empty rectangle and so no point to test.
            if (r.isEmpty())
                continue;
            EXPECT_EQ(f.Grid.MouseCoord(r.center().x(), r.center().y()), (TGridCoord{col, row}));
        }
    // A click on a data row moves the cursor there.
    const QRect third = f.Grid.CellRect(2, 3);
    QMouseEvent press(QEvent::MouseButtonPress, third.center(), f.Grid.viewport()->mapToGlobal(third.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Cell rectangles are in the viewport's coordinates, so the click goes to the viewport.
    QApplication::sendEvent(f.Grid.viewport(), &press);
    EXPECT_EQ(f.Table->RecNo(), 3);
    EXPECT_EQ(f.Grid.SelectedIndex(), 1);
}

TEST(DBGrid, ColumnsKeepTheirWidthAndOrder)
{
    TGridFixture f(10);
    TColumn* name = f.Grid.Columns()[1];
    name->SetWidth(120);
    EXPECT_EQ(f.Grid.ColWidths(f.Grid.DataToRawColumn(1)), 120);
    name->SetVisible(false);
    // A hidden column keeps its place in the grid with width 0, unlike a hidden field, which has
    // no column at all. Showing it again must bring back the 120, which the last check finds at
    // the column's new place.
    EXPECT_EQ(f.Grid.ColWidths(f.Grid.DataToRawColumn(1)), 0);
    name->SetVisible(true);
    name->SetIndex(0);
    EXPECT_EQ(f.Grid.Columns()[0]->FieldName(), "NAME");
    EXPECT_EQ(f.Grid.ColWidths(f.Grid.DataToRawColumn(0)), 120);
}

TEST(DBGrid, Screenshot)
{
    TGridFixture f(50, {360, 220});
    f.Table->SetRecNo(4);
    f.Grid.SetSelectedIndex(1);
    // Opens the editor so that the picture shows it in record 4.
    f.Key(Qt::Key_F2);
    QImage image(f.Grid.size(), QImage::Format_ARGB32);
    f.Grid.render(&image);
    ASSERT_TRUE(image.save(ArtifactFile(QStringLiteral("dbgrid_platform.png"))));
}

// A grid over a table filtered on a calculated total shows the rows whose
// total passes, each with its own total (the filter read every total as
// null, and the grid showed no rows).
TEST(DBGrid, FilteredOnACalculatedFieldShowsTheRowsThatPass)
{
    // Declared before the source and the grid, so it outlives both.
    TMemTable t;
    // Name and size are set before the field joins the table. The returned field lets the last
    // call mark TOTAL as calculated.
    const auto add = [&t](TField* f, const char* name, int size = 0) {
        f->SetFieldName(QLatin1String(name));
        f->SetSize(size);
        f->SetDataSet(&t);
        return f;
    };
    add(new TStringField(&t), "ITEM", 12);
    add(new TIntegerField(&t), "QTY");
    add(new TFloatField(&t), "PRICE");
    add(new TFloatField(&t), "TOTAL")->SetFieldKind(fkCalculated);
    t.OnCalcFields = [](TDataSet* d) {
        d->FieldByName("TOTAL")->SetAsFloat(d->FieldByName("QTY")->AsInteger() * d->FieldByName("PRICE")->AsFloat());
    };
    t.Open();
    t.AppendRecord({"bolts", 2, 10.0});
    t.AppendRecord({"nuts", 5, 30.0});
    t.AppendRecord({"drill", 1, 500.0});
    t.AppendRecord({"washers", 10, 5.0});
    t.AppendRecord({"saw", 4, 40.0});
    TDataSource source;
    source.SetDataSet(&t);
    TCustomDBGrid grid;
    grid.resize(520, 150);
    grid.SetDataSource(&source);
    grid.show();
    // The filter reads a calculated field, so each record's total must be worked out before the
    // filter sees it. The totals are 20, 150, 500, 50 and 160, and three of them are above 100.
    t.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("TOTAL")->AsFloat() > 100; });
    t.SetFiltered(true);
    t.First();

    EXPECT_EQ(grid.DataLink()->RecordCount(), 3);
    EXPECT_EQ(Names(t, "ITEM"), "nuts drill saw");
    EXPECT_EQ(Names(t, "TOTAL"), "150 500 160");
    QImage image(grid.size(), QImage::Format_ARGB32);
    grid.render(&image);
    ASSERT_TRUE(image.save(ArtifactFile(QStringLiteral("dbgrid_filtered_on_a_total.png"))));
}

// A grid over a clone whose table loads other records shows them (it went
// on showing the rows the table had let go); when the records loaded have
// other fields the clone closes and its grid shows no rows.
TEST(DBGrid, OverACloneShowsTheRecordsItsTableLoads)
{
    // Builds a table, saves it and drops it; only its bytes are needed, as input for loading.
    const auto records = [](std::initializer_list<const char*> fields, std::initializer_list<QVariantList> rows) {
        TMemTable t;
        for (const char* name : fields)
            t.FieldDefs().Add(QLatin1String(name), ftString, 12);
        t.Open();
        for (const QVariantList& row : rows)
            t.AppendRecord(row);
        return t.SaveToBytes();
    };
    const QByteArray same = records({"ITEM", "PLACE"}, {{"drill", "shelf 2"}, {"saw", "shelf 9"}});
    const QByteArray other = records({"CODE"}, {{"k1"}});
    const struct {
        const char* what;
        // Refers to the arrays named above, which must live as long as the cases.
        const QByteArray& bytes;
        bool open;
        const char* items;
        const char* picture;
    } cases[] = {{"the same fields", same, true, "drill saw", "dbgrid_over_a_clone_loaded.png"},
                 {"other fields", other, false, "", "dbgrid_over_a_clone_closed.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemTable t;
        // Each case starts from three fresh rows, so a count of 2 or 0 later can only come from
        // the second load.
        t.LoadFromBytes(records({"ITEM", "PLACE"}, {{"bolts", "box 1"}, {"nuts", "box 4"}, {"washers", "box 7"}}));
        TMemTable clone;
        clone.CloneCursor(&t);
        TDataSource source;
        source.SetDataSet(&clone);
        TCustomDBGrid grid;
        grid.resize(360, 120);
        grid.SetDataSource(&source);
        grid.show();
        ASSERT_EQ(grid.DataLink()->RecordCount(), 3);

        // Only the table is told to load; the clone and its grid have to learn of it from there.
        t.LoadFromBytes(c.bytes);
        ASSERT_EQ(clone.Active(), c.open);
        EXPECT_EQ(grid.DataLink()->RecordCount(), c.open ? 2 : 0);
        // A closed clone has no records to read names from.
        if (c.open) {
            EXPECT_EQ(Names(clone, "ITEM"), c.items);
        }
        QImage image(grid.size(), QImage::Format_ARGB32);
        grid.render(&image);
        ASSERT_TRUE(image.save(ArtifactFile(QLatin1String(c.picture))));
    }
}
