/*
 * Checks how grid columns take a user's choices, such as title, width, colour and sort, and how
 * those choices survive being stored and read into another grid. The usual path is to build a
 * fixture grid, read a store, change some columns, write, and then compare the stored rows or a
 * second grid. The read comes first even when the store is empty, because column setters have no
 * effect before it. The file tests go through the shared persistence configuration instead, and
 * there a reader or writer that was taken is released before the result is checked.
 */
#include "GridTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrPersistent.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(GridColumn, UserSettingsWaitForTheFirstLayoutRead)
{
    TGridFixture f;
    TTavrDBColumn* den = f.Col("DEN");
    // -100: nothing read yet, the setters do nothing.
    den->SetTitluBold(1);
    den->SetColBold(1);
    den->SetTitluLeft(2);
    EXPECT_EQ(den->TitluBold(), -100);
    EXPECT_FALSE(den->Font.bold());
    EXPECT_EQ(den->Title()->Alignment, taLeftJustify);
    // Even a store without rows ends the unread state: the three settings go from -100 to -1,
    // which means that the user chose nothing.
    TRowStore store;
    // The column is read directly, so the path already ends in the grid's name. When the whole
    // grid is read, the caller passes just "Grid".
    den->ReadChildObj(QStringLiteral("Grid@GridArticole"), &store);
    struct TCase {
        const char* what;
        int value;
    };
    for (const TCase& c : {TCase{"title bold", den->TitluBold()}, TCase{"title side", den->TitluLeft()},
                           TCase{"cell bold", den->ColBold()}})
        EXPECT_EQ(c.value, -1) << c.what;
    den->SetColBold(1);
    EXPECT_TRUE(den->Font.bold());
    den->SetColBold(-1);
    EXPECT_FALSE(den->Font.bold()) << "-1 gives back the bold state recorded at the read";
    // The codes for the title's side are not those of SetColAlign: here 2 is right and 0 is
    // centre, while for cells 2 is centre and 0 is left.
    den->SetTitluLeft(2);
    EXPECT_EQ(den->Title()->Alignment, taRightJustify);
    den->SetTitluLeft(0);
    EXPECT_EQ(den->Title()->Alignment, taCenter);
}

TEST(GridColumn, AlignmentChoiceAndItsUndo)
{
    TGridFixture f;
    TTavrDBColumn* pret = f.Col("PRET");
    EXPECT_EQ(pret->Alignment(), taRightJustify);
    struct TCase {
        int value;
        TAlignment alignment;
        int stored;
    };
    // PRET starts right-aligned. The value 5 is no known choice, so it is stored as -1 and the
    // column is right-aligned, as it was at the start.
    const TCase cases[] = {{0, taLeftJustify, 0}, {2, taCenter, 2}, {1, taRightJustify, 1}, {5, taRightJustify, -1}};
    for (const TCase& c : cases) {
        pret->SetColAlign(c.value);
        EXPECT_EQ(pret->Alignment(), c.alignment) << c.value;
        EXPECT_EQ(pret->ColAlign(), c.stored) << c.value;
    }
}

TEST(GridLayout, WriteThenReadGivesTheLayoutBack)
{
    // The store outlives the first grid, so the second one can get these values from the stored
    // rows alone.
    TRowStore store;
    {
        TGridFixture f;
        f.Grid.InitForLoaded();
        TRowStore empty;
        f.Grid.ReadChildObj(QStringLiteral("Grid"), &empty);
        TTavrDBColumn* den = f.Col("DEN");
        TTavrDBColumn* pret = f.Col("PRET");
        den->Sortable = true;
        f.Grid.SetSortedColumn(den);
        // Choosing the column that is already sorted turns its direction round: the first call
        // gives way 1, the second way 2, which is stored as "2".
        f.Grid.SetSortedColumn(den); // descending
        den->SetTitlu(QStringLiteral("Denumire"));
        den->SetObservatii(QStringLiteral("Numele#articolului"));
        den->SetTitluBold(1);
        den->SetColAlign(2);
        // A width this small does not come back as it was: the second grid ends up with 10.
        pret->SetWidth(3);
        pret->SetDisplayFormat(QStringLiteral("0.00"));
        pret->SetColor(RGB(255, 240, 200));
        pret->SetIndex(0);
        f.Col("D")->SetVisible(false);
        f.Col("D")->OldVisible = false;
        f.Grid.WriteChildObj(QStringLiteral("Grid"), &store);
    }
    // What has no user choice writes no row.
    EXPECT_FALSE(store.Has("DEN", "ColBold"));
    EXPECT_FALSE(store.Has("DEN", "Color"));
    EXPECT_EQ(store.Row("DEN", "SortedWay"), "2");
    EXPECT_EQ(store.Row("PRET", "Index"), "0");

    TGridFixture g;
    g.Grid.InitForLoaded();
    // Sortable has to be set before the read, since a stored sort is ignored on a column that may
    // not be sorted.
    g.Col("DEN")->Sortable = true;
    // Without a Color row the colour the column has stays.
    g.Col("DEN")->SetColor(RGB(200, 230, 255));
    g.Grid.ReadChildObj(QStringLiteral("Grid"), &store);
    TTavrDBColumn* den = g.Col("DEN");
    TTavrDBColumn* pret = g.Col("PRET");
    struct TCase {
        const char* what;
        bool holds;
    };
    const TCase cases[] = {
        {"order", g.Grid.Column(0) == pret && g.Grid.Column(1) == g.Col("COD")},
        {"title", den->Title()->Caption() == "Denumire"},
        {"note", den->Observatii() == "Numele#articolului"},
        {"title bold", den->TitluBold() == 1 && den->Title()->Font.bold()},
        {"no cell bold choice", den->ColBold() == -1},
        {"alignment", den->ColAlign() == 2 && den->Alignment() == taCenter},
        {"width 3 comes back as 10", pret->Width() == 10},
        {"format", pret->DisplayFormat() == "0.00"},
        {"colour", pret->Color() == RGB(255, 240, 200)},
        {"no colour row leaves the colour", den->Color() == RGB(200, 230, 255)},
        {"hidden", !g.Col("D")->Visible() && !g.Col("D")->OldVisible},
        {"sorted descending", g.Grid.SortedColumn() == den && den->SortedWay() == 2},
        {"dynamic width", den->DynamicWidth && pret->DynamicWidth},
    };
    for (const TCase& c : cases)
        EXPECT_TRUE(c.holds) << c.what;
    // The rows themselves must be sorted, not just the column marked. Compared as text, "Articol
    // 9" comes after "Articol 10" because 9 is greater than 1 at the first character that differs,
    // so descending order puts it first.
    g.Table->First();
    EXPECT_EQ(g.Table->FieldByName("DEN")->AsString(), "Articol 9");
}

TEST(GridLayout, AMalformedValueSkipsThatValueOnly)
{
    TRowStore store;
    // Each of the three columns has at least one unreadable value and one good one, so a reader
    // that gave up on a column at its first bad value would lose a title, a width or a bold choice
    // checked below.
    const char* rows[][3] = {
        {"COD", "Color", "rosu"},         {"COD", "Width", "lat"},          {"COD", "TitluBold", "x"},
        {"COD", "Titlu", "Cod articol"},  {"DEN", "IsSecondary", "poate"}, {"DEN", "Width", "140"},
        {"DEN", "ColBold", "1"},          {"PRET", "TitleColor", "?"},     {"PRET", "Titlu", "Pret"},
    };
    for (const auto& r : rows)
        store.WriteProperty(QStringLiteral("Grid@GridArticole@") + r[0], r[1], r[2]);
    TGridFixture f;
    f.Grid.InitForLoaded();
    const TColor before = f.Col("COD")->Color();
    f.Grid.ReadChildObj(QStringLiteral("Grid"), &store);
    EXPECT_EQ(f.Col("COD")->Color(), before);
    // The unreadable "x" leaves -1, the same as having no row, and not the -100 of a column that
    // was never read.
    EXPECT_EQ(f.Col("COD")->TitluBold(), -1);
    EXPECT_EQ(f.Col("COD")->Title()->Caption(), "Cod articol");
    EXPECT_EQ(f.Col("DEN")->Width(), 140);
    EXPECT_TRUE(f.Col("DEN")->Font.bold());
    EXPECT_EQ(f.Col("PRET")->Title()->Caption(), "Pret");
}

TEST(GridLayout, TheGridsOwnFileThroughTheStore)
{
    TStateGuard state{CoreState};
    TempExeFolder folder;
    const QString file = folder.File(QStringLiteral("Form_GridArticole_Doc"));
    TTavrPersistenceConfig::SetPersistencePath(file);
    {
        TGridFixture f;
        f.Grid.InitForLoaded();
        TRowStore empty;
        f.Grid.ReadChildObj(QStringLiteral("Grid"), &empty);
        f.Col("DEN")->SetTitlu(QStringLiteral("Nume"));
        f.Grid.WriteObj(TTavrPersistenceConfig::GetWriter());
        TTavrPersistenceConfig::ReleaseWriter();
    }
    // The file is looked for only after the writer has been released. The steps below need it, so
    // the test stops here if it is missing.
    ASSERT_TRUE(QFile::exists(file));
    {
        TGridFixture g;
        g.Grid.ReadObj(TTavrPersistenceConfig::GetReader());
        TTavrPersistenceConfig::ReleaseReader();
        EXPECT_EQ(g.Col("DEN")->Title()->Caption(), "Nume");
    }
    // In test mode nothing is read or written.
    TestMode = true;
    {
        TGridFixture h;
        h.Grid.ReadObj(TTavrPersistenceConfig::GetReader());
        TTavrPersistenceConfig::ReleaseReader();
        // The file still holds "Nume", so the designed caption "DEN" shows that the read was
        // skipped.
        EXPECT_EQ(h.Col("DEN")->Title()->Caption(), "DEN");
    }
    TestMode = false;
    // A file that cannot be read is kept aside, and the grid keeps its design.
    TTavrPersistenceConfig::Done();
    QFile damaged(file);
    // WriteOnly empties the file first, so nothing of the good store is left. Closing it then gets
    // the new bytes to disk before the next reader is taken.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a store file at all");
    damaged.close();
    TTavrPersistenceConfig::SetPersistencePath(file);
    {
        TGridFixture k;
        k.Grid.ReadObj(TTavrPersistenceConfig::GetReader());
        TTavrPersistenceConfig::ReleaseReader();
        EXPECT_EQ(k.Col("DEN")->Title()->Caption(), "DEN");
    }
    TTavrPersistenceConfig::Done();
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".bad")));
}

// A hidden column writes the width it had while visible.
TEST(GridLayout, AHiddenColumnKeepsItsLastVisibleWidth)
{
    TGridFixture f;
    f.Grid.InitForLoaded();
    TRowStore empty;
    f.Grid.ReadChildObj(QStringLiteral("Grid"), &empty);
    TTavrDBColumn* pret = f.Col("PRET");
    pret->SetWidth(77);
    // The width for the hidden state is set by hand here, before the column is hidden, and the
    // stored Width row must carry it.
    pret->InvisibleWidth = 77;
    pret->SetVisible(false);
    TRowStore store;
    f.Grid.WriteChildObj(QStringLiteral("Grid"), &store);
    EXPECT_EQ(store.Row("PRET", "Width"), QStringLiteral("77"));
    EXPECT_EQ(store.Row("PRET", "Visible"), QStringLiteral("False"));
}

// A stored sort applies only to a column that may be sorted; of two columns
// with stored sorts, only the one placed later in the new order keeps it.
TEST(GridLayout, StoredSortsGoToSortableColumnsAndTheLastOneWins)
{
    {
        TRowStore store;
        store.WriteProperty(QStringLiteral("Grid@GridArticole@DEN"), QStringLiteral("SortedWay"), QStringLiteral("2"));
        TGridFixture f;
        f.Grid.InitForLoaded();
        f.Grid.ReadChildObj(QStringLiteral("Grid"), &store);
        // Sortable was not set here, so the stored "2" leaves the grid without a sorted column and
        // DEN at way 0.
        EXPECT_EQ(f.Grid.SortedColumn(), nullptr);
        EXPECT_EQ(f.Col("DEN")->SortedWay(), 0);
    }
    TRowStore store;
    const auto row = [&](const char* field, const char* prop, const char* value) {
        store.WriteProperty(QStringLiteral("Grid@GridArticole@") + QLatin1String(field), QLatin1String(prop),
                            QLatin1String(value));
    };
    // New order: PRET, D, DEN, COD; DEN descending and PRET ascending stored.
    row("PRET", "Index", "0");
    row("D", "Index", "1");
    row("DEN", "Index", "2");
    row("COD", "Index", "3");
    // PRET's sort is written last, yet DEN wins: it stands at position 2 and PRET at 0, so the
    // place in the new order decides, not the order of writing.
    row("DEN", "SortedWay", "2");
    row("PRET", "SortedWay", "1");
    TGridFixture f;
    f.Grid.InitForLoaded();
    f.Col("DEN")->Sortable = true;
    f.Col("PRET")->Sortable = true;
    f.Grid.ReadChildObj(QStringLiteral("Grid"), &store);
    // The checks on the sort mean something only if the new order was really applied, so a wrong
    // order ends the test.
    ASSERT_EQ(f.Grid.Column(2), f.Col("DEN"));
    EXPECT_EQ(f.Grid.SortedColumn(), f.Col("DEN"));
    EXPECT_EQ(f.Col("DEN")->SortedWay(), 2);
    EXPECT_EQ(f.Col("PRET")->SortedWay(), 0);
    f.Table->First();
    EXPECT_EQ(f.Table->FieldByName("DEN")->AsString(), "Articol 9");
}

// In test mode the grid's own file is neither read nor written.
TEST(GridLayout, InTestModeNothingIsWritten)
{
    TStateGuard state{CoreState};
    TempExeFolder folder;
    const QString file = folder.File(QStringLiteral("Form_GridArticole_Test"));
    TTavrPersistenceConfig::SetPersistencePath(file);
    TestMode = true;
    {
        TGridFixture f;
        f.Grid.InitForLoaded();
        f.Col("DEN")->SetTitlu(QStringLiteral("Nume"));
        f.Grid.WriteObj(TTavrPersistenceConfig::GetWriter());
        TTavrPersistenceConfig::ReleaseWriter();
    }
    // The configuration is shut down before the check, so a write put off until then would be
    // noticed too.
    TTavrPersistenceConfig::Done();
    EXPECT_FALSE(QFile::exists(file));
}
