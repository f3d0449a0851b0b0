// What hosts call on the grid as a whole: filtering by a field's name, the
// column under the filter row's cell (moved first, or sorting), the current
// column, the column editor told when the grid goes, double clicks, the
// logo below the rows, the keys that leave the rows for the filter row and
// edit the search text by words, and the lookup through a detail table.
#include "GridTestSupport.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrFonts.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/controls/TavrSortFromFilter.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/ControlColors.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The articles grid with a filter row; COD is hidden so that filter cells
// and column indexes differ.
struct TOpsFixture : TGridFixture {
    TStateGuard State{CoreState, ControlsState, FormatSettings()};
    TTavrStringGrid Row;
    TOpsFixture()
    {
        SetProgramFormats();
        QuietAnswers = true;
        Col("PRET")->DataType = 1;
        Col("D")->DataType = 2;
        Col("COD")->SetVisible(false);
        for (int i = 0; i < Grid.Columns().Count(); ++i)
            Grid.Column(i)->Sortable = true;
        Grid.FilterRow().UseFilter = true;
        Row.resize(420, 24);
        Row.show();
        Grid.FilterRow().SetFilterGrid(&Row);
        Grid.FilterRow().InitFilter();
    }
    int Shown()
    {
        int n = 0;
        for (Table->First(); !Table->Eof(); Table->Next())
            ++n;
        Table->First();
        return n;
    }
};

} // namespace

TEST(GridOperations, SetFilterByFieldNameFillsTheCellOfTheVisibleColumn)
{
    TOpsFixture f;
    f.Row.SetCells(f.Grid.FilterRow().FilterCellOf(f.Col("D")->Index()), 0, QStringLiteral("2024"));
    // DEN is the first visible column: its cell is the first, not its index's.
    f.Grid.FilterRow().SetFilterByFieldName(QStringLiteral("den"), QStringLiteral("ARTICOL 1"), true);
    EXPECT_EQ(f.Row.Cells(f.Grid.FilterRow().GFilterStartCol() + 1, 0), QStringLiteral("ARTICOL 1"));
    EXPECT_EQ(f.Row.Cells(f.Grid.FilterRow().FilterCellOf(f.Col("D")->Index()), 0), QStringLiteral("2024"));
    EXPECT_EQ(f.Shown(), 20) << "no action: nothing filtered yet";
    // With the action the other cells are cleared and the row applied.
    f.Grid.FilterRow().SetFilterByFieldName(QStringLiteral("PRET"), QStringLiteral(">=15"), false);
    EXPECT_TRUE(f.Row.Cells(f.Grid.FilterRow().GFilterStartCol() + 1, 0).isEmpty());
    EXPECT_EQ(f.Shown(), 11);
    // A hidden column, an unknown field or a column that takes no filter
    // change nothing but the cleared cells: the row is not applied.
    for (const char* field : {"COD", "NOPE", "DEN"}) {
        f.Col("DEN")->IsFiltered = QLatin1String(field) != QLatin1String("DEN");
        f.Grid.FilterRow().SetFilterByFieldName(QString::fromLatin1(field), QStringLiteral("1"), false);
        for (int c = 0; c < f.Row.ColCount(); ++c)
            EXPECT_TRUE(f.Row.Cells(c, 0).isEmpty()) << field << " " << c;
        EXPECT_EQ(f.Shown(), 11) << field;
    }
}

// Find next moves the found column on before the search runs again: from
// c to c + 1, from the last column or from none to the first.
TEST(GridOperations, FindNextMovesTheFoundColumnOnBeforeSearching)
{
    TStateGuard state{ControlsState};
    TGridFixture f(Codes(3));
    const int last = f.Grid.Columns().Count() - 1;
    ASSERT_GE(last, 2);
    QList<int> searchedFrom;
    ControlsState.FindGridNext = [&](QWidget* grid) {
        EXPECT_EQ(grid, &f.Grid);
        searchedFrom << f.Grid.FindedColumn();
    };
    for (const auto& [from, to] : {std::pair{1, 2}, std::pair{last, 0}, std::pair{-1, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(from);
        f.Grid.SetFindedColumn(from);
        f.Grid.FindNext();
        EXPECT_EQ(f.Grid.FindedColumn(), to);
        EXPECT_EQ(searchedFrom.takeLast(), to);
    }
}

TEST(GridOperations, TheColumnUnderTheFilterCellMovesFirstOrSorts)
{
    TOpsFixture f;
    // Without a filter row the first grid column stands for the cell.
    TGridFixture plain(Codes(2));
    EXPECT_EQ(plain.Grid.FilterRow().GetColumnFromFilter(), 1);
    // PRET is the second visible column (COD is hidden).
    f.Row.SetCol(f.Grid.FilterRow().GFilterStartCol() + 2);
    EXPECT_EQ(f.Grid.FilterRow().GetColumnFromFilter(), f.Grid.DataToRawColumn(f.Col("PRET")->Index()));
    // The on-screen keyboard's "sort from filter": one step past a title click.
    auto* sorting = dynamic_cast<ITavrSortFromFilter*>(static_cast<QWidget*>(&f.Grid));
    ASSERT_NE(sorting, nullptr);
    sorting->MakeSortColumnFromFilter();
    EXPECT_EQ(f.Grid.SortedColumn(), f.Col("PRET"));
    EXPECT_EQ(f.Col("PRET")->SortedWay(), 2);
    f.Grid.MakeSortColumnFromFilter();
    EXPECT_EQ(f.Col("PRET")->SortedWay(), 1);
    f.Grid.FilterRow().MakeFirstColumnFromFilter();
    EXPECT_EQ(f.Grid.Column(0), f.Col("PRET"));
    f.Grid.MoveColumnTo(1, 3);
    EXPECT_EQ(f.Grid.Column(2), f.Col("PRET"));
    EXPECT_EQ(f.Grid.GetCellRect(1, 1), f.Grid.CellRect(1, 1));
    // A column that does not sort is left alone, and so is the sorted one.
    f.Col("D")->Sortable = false;
    f.Row.SetCol(f.Grid.FilterRow().FilterCellOf(f.Col("D")->Index()));
    f.Grid.MakeSortColumnFromFilter();
    EXPECT_EQ(f.Grid.SortedColumn(), f.Col("PRET"));
    EXPECT_EQ(f.Col("PRET")->SortedWay(), 1);
}

TEST(GridOperations, CurrentColumnEditorCallbackAndTheFindDialogsExtraFields)
{
    std::vector<TColumnEditorMsg> told;
    {
        TGridFixture f;
        f.Grid.SetCurCol(3);
        EXPECT_EQ(f.Grid.CurCol(), 3);
        EXPECT_EQ(f.Grid.Col(), 3);
        f.Grid.ColumnEditorCallBack = [&](QObject* sender, TColumnEditorMsg msg) {
            EXPECT_EQ(sender, &f.Grid);
            told.push_back(msg);
        };
        QStringList extra = {QStringLiteral("X")};
        f.Grid.AddSuplimentare(extra);
        EXPECT_TRUE(extra.isEmpty());
        EXPECT_EQ(f.Grid.FilterRow().BShowAll(), nullptr);
        EXPECT_EQ(f.Grid.FilterRow().BShowFiltered(), nullptr);
        EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(told, std::vector<TColumnEditorMsg>{cemFree});
}

namespace {

// The grid's two double-click hooks, noted.
struct TDblClickGrid : TTavrDBGrid {
    QStringList Hooks;
    void DoTitleDblClick(TTavrDBColumn* column) override { Hooks << QStringLiteral("title ") + column->FieldName(); }
    void DoCellDblClick(TTavrDBColumn* column) override { Hooks << QStringLiteral("cell ") + column->FieldName(); }
};

} // namespace

TEST(GridOperations, ADoubleClickReachesTheHooksAndThePointEvent)
{
    auto table = Articles(Codes(5));
    TDataSource source;
    source.SetDataSet(table.get());
    TDblClickGrid grid;
    grid.resize(420, 200);
    grid.SetDataSource(&source);
    grid.show();
    QList<QPoint> points;
    grid.OnDblClickInPoint = [&](QObject*, QPoint p) { points << p; };
    auto dbl = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseButtonDblClick, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    const QPoint title = grid.CellRect(grid.DataToRawColumn(1), 0).center();
    grid.SetSelectedIndex(2);
    const QPoint cell = grid.CellRect(grid.DataToRawColumn(2), 2).center();
    dbl(title);
    dbl(cell);
    EXPECT_EQ(grid.Hooks, (QStringList{QStringLiteral("title DEN"), QStringLiteral("cell PRET")}));
    EXPECT_EQ(points, (QList<QPoint>{title, cell}));
}

TEST(GridOperations, InitForLoadedGivesTheGridFontSizeUnlessTheTextIsInvisible)
{
    TStateGuard state{CoreState};
    LargeFontMode = false;
    TGridFixture f;
    QFont big = f.Grid.font();
    big.setPointSize(14);
    f.Grid.setFont(big);
    f.Grid.TitleFont.setPointSize(14);
    f.Col("DEN")->Font.setPointSize(14);
    f.Grid.InitForLoaded();
    EXPECT_EQ(f.Grid.font().pointSize(), 8);
    EXPECT_EQ(f.Grid.TitleFont.pointSize(), 8);
    EXPECT_EQ(f.Col("DEN")->Font.pointSize(), 8);
    // Text painted in the grid's own colour keeps the designed sizes.
    TGridFixture same;
    same.Grid.setFont(big);
    QPalette pal = same.Grid.palette();
    pal.setColor(QPalette::Text, ToQColor(same.Grid.Color()));
    same.Grid.setPalette(pal);
    same.Grid.InitForLoaded();
    EXPECT_TRUE(same.Grid.ForceSameColor);
    EXPECT_EQ(same.Grid.font().pointSize(), 14);
}

namespace {

QByteArray Png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(GridOperations, TheLogoSitsBelowTheRowsCentredAndCutNeverScaled)
{
    TempExeFolder folder;
    folder.Write(QStringLiteral("sigla.png"), Png({60, 30}, Qt::red));
    folder.Write(QStringLiteral("inalta.png"), Png({40, 400}, Qt::blue));
    folder.Write(QStringLiteral("stricata.png"), QByteArray("not a picture"));
    QWidget form;
    form.resize(440, 300);
    SetControlColor(&form, RGB(10, 200, 10));
    auto table = Articles(Codes(3));
    TDataSource source;
    source.SetDataSet(table.get());
    auto* grid = new TTavrDBGrid(&form);
    grid->setGeometry(0, 0, 420, 280);
    grid->SetDataSource(&source);
    form.show();
    grid->SetSiglaName(QStringLiteral("sigla"));
    ASSERT_EQ(grid->BMPSiglaFirma().size(), QSize(60, 50));
    EXPECT_EQ(grid->BMPSiglaFirma().pixelColor(5, 45), QColor(10, 200, 10)) << "the band is the form's colour";
    // A missing or broken picture leaves the logo as it was.
    grid->SetSiglaName(QStringLiteral("lipsa"));
    grid->SetSiglaName(QStringLiteral("stricata"));
    EXPECT_EQ(grid->SiglaName(), QStringLiteral("stricata"));
    ASSERT_EQ(grid->BMPSiglaFirma().size(), QSize(60, 50));

    QImage shot(grid->viewport()->size(), QImage::Format_ARGB32);
    grid->viewport()->render(&shot);
    int columns = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        columns = qMax(columns, grid->CellRect(c, 0).right() + 1);
    const int bottom = shot.height() - 1;
    // Bottom-aligned: the picture ends 20 pixels above the edge, over the band.
    EXPECT_EQ(shot.pixelColor(columns / 2, bottom - 25), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(columns / 2, bottom - 5), QColor(10, 200, 10));
    EXPECT_EQ(shot.pixelColor((columns - 60) / 2 - 3, bottom - 25), QColor(10, 200, 10)) << "centred";
    // Taller than the free area: cut at the rows, not scaled.
    grid->SetSiglaName(QStringLiteral("inalta"));
    grid->viewport()->render(&shot);
    const int rowsEnd = grid->CellRect(0, grid->RowCount() - 1).bottom() + 3;
    EXPECT_EQ(shot.pixelColor(columns / 2, rowsEnd), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(columns / 2, rowsEnd - 6), QColor(Qt::blue)) << "the rows stay";
}

TEST(GridOperations, UpOnTheFirstRecordGoesToTheFilterRow)
{
    QWidget form;
    form.resize(440, 300);
    auto table = Articles(Codes(5));
    TDataSource source;
    source.SetDataSet(table.get());
    auto* row = new TTavrStringGrid(&form);
    row->setGeometry(0, 0, 420, 24);
    auto* grid = new TTavrDBGrid(&form);
    grid->setGeometry(0, 26, 420, 260);
    grid->SetDataSource(&source);
    grid->FilterRow().UseFilter = true;
    grid->FilterRow().SetFilterGrid(row);
    form.show();
    grid->FilterRow().InitFilter();
    auto up = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(grid, &e);
    };
    auto inRow = [&] { return form.focusWidget() == row || form.focusWidget() == row->InplaceEditor(); };
    grid->setFocus();
    table->Last();
    up();
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_FALSE(inRow());
    table->First();
    up();
    EXPECT_TRUE(inRow());
    EXPECT_EQ(table->RecNo(), 1);

    // Without a filter row Up on the first record stays there, in the grid.
    auto* plain = new TTavrDBGrid(&form);
    plain->setGeometry(0, 26, 420, 260);
    TDataSource plainSource;
    auto rows = Articles(Codes(3));
    plainSource.SetDataSet(rows.get());
    plain->SetDataSource(&plainSource);
    plain->show();
    plain->setFocus();
    rows->First();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(plain, &e);
    EXPECT_EQ(rows->RecNo(), 1);
    EXPECT_EQ(form.focusWidget(), plain);
    delete plain;
}

TEST(GridOperations, CtrlRightAndCtrlLeftEditTheSearchTextByWords)
{
    TGridFixture f(Codes(3));
    f.Table->First();
    f.Table->Edit();
    f.Table->FieldByName(QStringLiteral("DEN"))->SetValue(QStringLiteral("ABC DEF GHI"));
    f.Table->Post();
    f.Table->First();
    f.Col("DEN")->Sortable = true;
    f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
    f.Type(&f.Grid, QStringLiteral("A"));
    ASSERT_TRUE(f.Grid.SearchMode());
    ASSERT_EQ(f.Table->FieldByName(QStringLiteral("DEN"))->AsString(), QStringLiteral("ABC DEF GHI"));
    f.Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("ABC "));
    f.Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("ABC DEF "));
    f.Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("ABC "));
    f.Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(f.Grid.SearchText(), QString());
    EXPECT_TRUE(f.Grid.SearchMode());
    // On an empty text Ctrl+Right starts with the value's first letter.
    f.Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("A"));
}

// Typed over a sortable column, letters of every width go into the title's
// search text (a pair beyond the first 65,536 in one key press, whole; a
// lone half or a control character not at all) and the grid moves to a row
// that starts with the text in any case whenever one does, in either order.
TEST(GridOperations, TypingOverASortedColumnTakesLettersOfEveryWidth)
{
    const QString pair = QString::fromUtf8("\xF0\x90\x90\x80");
    const QStringList names{QStringLiteral("Țară străină"), QStringLiteral("În curs"), QStringLiteral("ăla"),
                            QStringLiteral("Șir"), pair + QStringLiteral("x"), QStringLiteral("Zebră")};
    const struct {
        const char* Typed;
        // The title's text; null: as typed.
        const char* Search;
    } typings[] = {{"ța", nullptr}, {"în", nullptr}, {"Ă", nullptr}, {"șI", nullptr}, {"zeb", "Zeb"},
                   {"\xF0\x90\x90\xA8", nullptr}, {"\x7F", ""}, {"\u00AD", ""}};
    for (const int way : {1, 2}) {
        for (const auto& typing : typings) {
            const QString typed = QString::fromUtf8(typing.Typed);
            const QString search = typing.Search ? QString::fromUtf8(typing.Search) : typed;
            SCOPED_TRACE(typed.toStdString() + (way == 2 ? " descending" : " ascending"));
            TGridFixture f(Codes(int(names.size())));
            for (f.Table->First(); !f.Table->Eof(); f.Table->Next()) {
                f.Table->Edit();
                f.Table->FieldByName(QStringLiteral("DEN"))->SetValue(names[f.Table->RecNo() - 1]);
                f.Table->Post();
            }
            TTavrDBColumn* den = f.Col("DEN");
            den->Sortable = true;
            f.Grid.SetSelectedIndex(den->Index());
            for (int click = 0; click < way; ++click)
                f.Grid.SetSortedColumn(den);
            ASSERT_EQ(den->SortedWay(), way);
            f.Table->First();
            for (qsizetype i = 0; i < typed.size(); ++i) {
                const qsizetype n = typed[i].isHighSurrogate() ? 2 : 1;
                QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, typed.mid(i, n));
                QApplication::sendEvent(&f.Grid, &e);
                i += n - 1;
            }
            EXPECT_EQ(f.Grid.SearchText(), search);
            if (search.isEmpty())
                continue;
            EXPECT_TRUE(f.Table->FieldByName(QStringLiteral("DEN"))->AsString().startsWith(search, Qt::CaseInsensitive))
                << f.Table->FieldByName(QStringLiteral("DEN"))->AsString().toStdString();
        }
    }
}

TEST(GridOperations, ALookupThroughADetailTableShowsTheDetailRow)
{
    TGridFixture f(Codes(3));
    TMemTable master, detail;
    master.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    master.FieldDefs().Add(QStringLiteral("NUME"), ftString, 20);
    master.FieldDefs().Add(QStringLiteral("TARA"), ftInteger);
    master.Open();
    master.AppendRecord({10, QStringLiteral("Masa"), 40});
    master.AppendRecord({20, QStringLiteral("Scaun"), 77});
    master.AppendRecord({30, QStringLiteral("Dulap"), 0});
    detail.FieldDefs().Add(QStringLiteral("TARA"), ftInteger);
    detail.FieldDefs().Add(QStringLiteral("DENTARA"), ftString, 20);
    detail.Open();
    detail.AppendRecord({40, QStringLiteral("Romania")});
    TTavrDBColumn* cod = f.Col("COD");
    cod->SetButtonStyle(cbsLookupOnly);
    cod->ExternalMemTable = &master;
    cod->SetLookupField(QStringLiteral("COD"));
    cod->SetLookupDisplay(QStringLiteral("NUME"));
    cod->ExternalMemDetail = &detail;
    cod->LookupFieldDetail = QStringLiteral("TARA");
    cod->LookupDisplayDetail = QStringLiteral("DENTARA");
    // The detail row's text, not the master's; a detail key no row has.
    EXPECT_EQ(cod->GetLookupText(10), QStringLiteral("Romania"));
    EXPECT_EQ(cod->GetLookupText(20), CodInexistent + QStringLiteral("77"));
    EXPECT_EQ(cod->GetLookupText(30), QStringLiteral("?"));
    // A master code no row has stays the master's "not found".
    EXPECT_EQ(cod->GetLookupText(50), CodInexistent + QStringLiteral("50"));
    // A detail lookup that fails shows "???".
    cod->LookupDisplayDetail = QStringLiteral("NOPE");
    EXPECT_EQ(cod->GetLookupText(10), QStringLiteral("???"));
}

TEST(GridOperations, TheSearchGridFollowsItsFrozenColumnsItsMovesEditsAndRefresh)
{
    TStateGuard state{CoreState, FormatSettings()};
    SetProgramFormats();
    QuietAnswers = true;
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 30);
    table.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
    table.Open();
    int cod = 5;
    for (const char* name : {"SCAUN", "MASA", "DULAP", "BIROU"})
        table.AppendRecord({QString::fromLatin1(name), cod--});
    TDataSource source;
    source.SetDataSet(&table);
    TTavrDBSearchGrid grid;
    grid.resize(400, 200);
    grid.SetDataSource(&source);
    grid.show();
    EXPECT_EQ(grid.SearchColumn(), 0);
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("DEN"))->AsString(), QStringLiteral("BIROU")) << "sorted by DEN";
    grid.SetNewFixedCols(1);
    EXPECT_EQ(grid.SearchColumn(), 1);
    grid.SetNewFixedCols(0);
    // Moving another column onto the search column sorts by that one.
    grid.MoveColumnTo(2, 1);
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("COD"))->AsInteger(), 2);
    // An edit of the dataset ends the search.
    QKeyEvent m(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(&grid, &m);
    ASSERT_EQ(grid.SearchText(), QStringLiteral("3"));
    table.Edit();
    EXPECT_TRUE(grid.SearchText().isEmpty());
    table.Cancel();
    // A refresh applies the filter row again to the rows it reads.
    TTavrStringGrid row;
    row.resize(400, 24);
    grid.FilterRow().UseFilter = true;
    grid.FilterRow().SetFilterGrid(&row);
    grid.FilterRow().InitFilter();
    row.SetCells(grid.FilterRow().FilterCellOf(grid.Columns()[1]->Index()), 0, QStringLiteral("A"));
    grid.RefreshRecords();
    int shown = 0;
    for (table.First(); !table.Eof(); table.Next())
        ++shown;
    EXPECT_EQ(shown, 3);
}
