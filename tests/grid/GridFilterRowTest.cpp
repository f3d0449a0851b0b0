#include "GridTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/PlatformState.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The articles grid with a filter row: COD and PRET numbers, DEN text, D dates.
struct TFilterFixture : TGridFixture {
    TTavrStringGrid Row;
    TStateGuard State{CoreState, FormatSettings()};
    TFilterFixture()
    {
        SetProgramFormats();
        QuietAnswers = true;
        Col("COD")->DataType = 1;
        Col("PRET")->DataType = 1;
        Col("D")->DataType = 2;
        Grid.FilterRow().UseFilter = true;
        Row.resize(420, 24);
        Row.show();
        Grid.FilterRow().SetFilterGrid(&Row);
        Grid.FilterRow().InitFilter();
    }
    int Cell(const char* field) const { return Grid.FilterRow().FilterCellOf(Col(field)->Index()); }
    void SetCell(const char* field, const QString& text) { Row.SetCells(Cell(field), 0, text); }
    // Types into a column's cell through the row's editor.
    QString TypeInto(const char* field, const QString& text)
    {
        Row.SetCol(Cell(field));
        Row.SetEditorMode(true);
        TInplaceEdit* editor = Row.InplaceEditor();
        editor->clear();
        Type(editor, text);
        return editor->text();
    }
    void Enter()
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(Row.InplaceEditor(), &e);
    }
    QList<qint64> Shown()
    {
        QList<qint64> codes;
        for (Table->First(); !Table->Eof(); Table->Next())
            codes << Table->FieldByName(QStringLiteral("COD"))->AsLargeInt();
        Table->First();
        return codes;
    }
};

} // namespace

TEST(GridFilterRow, OneCellPerVisibleColumn)
{
    TFilterFixture f;
    EXPECT_EQ(f.Row.ColCount(), 5);
    f.Col("PRET")->SetVisible(false);
    f.Grid.FilterRow().ResizeFilterColumns();
    // A hidden column has no cell: D follows DEN.
    EXPECT_EQ(f.Row.ColCount(), 4);
    EXPECT_EQ(f.Cell("DEN"), 2);
    EXPECT_EQ(f.Cell("D"), 3);
    EXPECT_EQ(f.Cell("PRET"), -1);
    EXPECT_EQ(f.Grid.FilterRow().FilterCellColumn(3), f.Col("D")->Index());
    EXPECT_EQ(f.Grid.FilterRow().FilterCellColumn(0), -1);
    EXPECT_EQ(f.Row.ColWidths(3), f.Col("D")->Width());
    f.Grid.FilterRow().SetColFilterValue(QStringLiteral("d"), QStringLiteral("3.2024"));
    EXPECT_EQ(f.Row.Cells(3, 0), QStringLiteral("3.2024"));
}

TEST(GridFilterRow, EnterFiltersTheGridsDatasetAndCancelShowsAll)
{
    TFilterFixture f;
    QString where;
    f.Grid.FilterRow().OnCreateFiltered = [&](const QString& w) { where = w; };
    EXPECT_EQ(f.TypeInto("DEN", QStringLiteral("=articol 3;=articol 12")), QStringLiteral("=ARTICOL 3;=ARTICOL 12"));
    f.Enter();
    EXPECT_EQ(f.Shown(), (QList<qint64>{30, 120}));
    EXPECT_TRUE(where.contains(QLatin1String("'ARTICOL 12'"))) << where.toStdString();
    EXPECT_TRUE(f.Grid.FilterRow().IsFieldInFilterList(QStringLiteral("den")));
    EXPECT_FALSE(f.Grid.FilterRow().IsFieldInFilterList(QStringLiteral("COD")));
    // Columns are joined by "and".
    f.SetCell("COD", QStringLiteral(">=100"));
    f.Grid.FilterRow().DoFiltrate();
    EXPECT_EQ(f.Shown(), (QList<qint64>{120}));
    f.Grid.FilterRow().CalcelAllFilters();
    EXPECT_FALSE(f.Grid.FilterRow().HasFilterList());
    EXPECT_EQ(f.Shown().size(), 20);
    EXPECT_TRUE(f.Row.Cells(f.Cell("DEN"), 0).isEmpty());
    EXPECT_TRUE(where.isEmpty());
}

TEST(GridFilterRow, ATermThatDoesNotReadChangesNothing)
{
    TFilterFixture f;
    f.SetCell("DEN", QStringLiteral("ARTICOL 1"));
    f.Grid.FilterRow().DoFiltrate();
    const QList<qint64> shown = f.Shown();
    ASSERT_EQ(shown.size(), 11);
    bool created = false;
    f.Grid.FilterRow().OnCreateFiltered = [&](const QString&) { created = true; };
    for (const char* bad : {"abc", "10/5"}) {
        f.SetCell("PRET", QString::fromLatin1(bad));
        f.Grid.FilterRow().DoFiltrate();
        EXPECT_EQ(f.Shown(), shown) << bad;
        EXPECT_TRUE(f.Grid.FilterRow().IsFieldInFilterList(QStringLiteral("DEN")));
        EXPECT_FALSE(created);
    }
}

TEST(GridFilterRow, ComposeJoinsColumnsAndWritesTheCaption)
{
    TFilterFixture f;
    IsPostgreSQL = true;
    f.SetCell("COD", QStringLiteral("=10"));
    f.SetCell("DEN", QStringLiteral(";o'b"));
    const QString where = f.Grid.FilterRow().ComposeFilter(false);
    // "or" for a cell that starts with ";", no blanks around the word; the
    // quote is doubled inside its literal.
    EXPECT_EQ(where,
              QStringLiteral(
                  "(COD is not null and (COD=10))or(DEN is not null and (UPPER(DEN::text) like '%O''B%' escape '!'))"));
    EXPECT_TRUE(f.Grid.FilterRow().FilterCaption.contains(QLatin1String(" sau "))) << f.Grid.FilterRow().FilterCaption.toStdString();
    // A column that takes no filter has its cell blanked.
    f.Col("COD")->IsFiltered = false;
    f.Grid.FilterRow().ComposeFilter(false);
    EXPECT_TRUE(f.Row.Cells(f.Cell("COD"), 0).isEmpty());
    // Locally, as on the server, the cell starting with ";" still filters:
    // it only joins its column by "or".
    f.Grid.FilterRow().DoFiltrate();
    EXPECT_EQ(f.Shown().size(), 0);
}

TEST(GridFilterRow, TheDatasetsOwnRecordFilterStays)
{
    TFilterFixture f;
    f.Table->SetOnFilterRecord(
        [](TDataSet* d, bool& accept) { accept = d->FieldByName(QStringLiteral("COD"))->AsLargeInt() <= 100; });
    f.Table->SetFiltered(true);
    ASSERT_EQ(f.Shown().size(), 10);
    f.SetCell("DEN", QStringLiteral("ARTICOL 1"));
    f.Grid.FilterRow().DoFiltrate();
    EXPECT_EQ(f.Shown(), (QList<qint64>{10, 100}));
    f.Grid.FilterRow().CalcelAllFilters();
    EXPECT_EQ(f.Shown().size(), 10);
    // A grid that leaves the dataset takes its own filter with it.
    f.Grid.FilterRow().DoFiltrate();
    f.SetCell("DEN", QStringLiteral("ARTICOL 1"));
    f.Grid.FilterRow().DoFiltrate();
    f.Grid.SetDataSource(nullptr);
    EXPECT_EQ(f.Shown().size(), 10);
}

// A term typed over a calculated column weighs what each row shows there
// (read as null, no row passed and the grid went empty).
TEST(GridFilterRow, ACalculatedColumnFiltersAsItsRowsShowIt)
{
    TFilterFixture f;
    auto calculated = std::make_unique<TMemTable>();
    const auto add = [&calculated](TField* f, const char* name, int size = 0) {
        f->SetFieldName(QLatin1String(name));
        f->SetSize(size);
        f->SetDataSet(calculated.get());
        return f;
    };
    add(new TLargeintField(calculated.get()), "COD");
    add(new TStringField(calculated.get()), "DEN", 30);
    add(new TFloatField(calculated.get()), "VALOARE")->SetFieldKind(fkCalculated);
    calculated->OnCalcFields = [](TDataSet* d) {
        d->FieldByName(QStringLiteral("VALOARE"))->SetAsFloat(d->FieldByName(QStringLiteral("COD"))->AsLargeInt() * 2.5);
    };
    calculated->Open();
    for (const qint64 code : Codes(20))
        calculated->AppendRecord({code, QStringLiteral("Articol %1").arg(code)});
    // The grid on the new table makes its columns anew.
    f.Grid.SetDataSource(nullptr);
    f.Source.SetDataSet(calculated.get());
    f.Table.swap(calculated);
    f.Grid.SetDataSource(&f.Source);
    ASSERT_NE(f.Col("VALOARE"), nullptr);
    f.Col("VALOARE")->DataType = 1;
    f.Grid.FilterRow().InitFilter();
    f.SetCell("VALOARE", QStringLiteral(">=400"));
    f.Grid.FilterRow().DoFiltrate();
    EXPECT_EQ(f.Shown(), (QList<qint64>{160, 170, 180, 190, 200}));
    QImage image(f.Grid.size(), QImage::Format_ARGB32);
    f.Grid.render(&image);
    ASSERT_TRUE(image.save(ArtifactFile(QStringLiteral("grid_filter_row_on_a_calculated_column.png"))));
}

TEST(GridFilterRow, ServerFilteringLeavesTheDatasetAlone)
{
    TFilterFixture f;
    f.SetCell("DEN", QStringLiteral("ARTICOL 1"));
    QString where = QStringLiteral("-");
    f.Grid.FilterRow().OnCreateFiltered = [&](const QString& w) { where = w; };
    f.Grid.FilterRow().OnDoFiltrare = [](bool& sql) { sql = true; };
    f.Grid.FilterRow().DoFiltrate();
    EXPECT_EQ(f.Shown().size(), 20);
    EXPECT_FALSE(f.Table->Filtered());
    EXPECT_TRUE(where.isEmpty());
    // An empty dataset is never filtered locally.
    f.Grid.FilterRow().OnDoFiltrare = nullptr;
    f.Table->EmptyDataSet();
    where = QStringLiteral("-");
    f.Grid.FilterRow().DoFiltrate();
    EXPECT_TRUE(where.isEmpty());
    EXPECT_FALSE(f.Grid.FilterRow().HasFilterList());
}

TEST(GridFilterRow, KeysACellTakes)
{
    TFilterFixture f;
    // Letters arrive upper-cased; letters with diacritics and "%" are refused.
    EXPECT_EQ(f.TypeInto("DEN", QStringLiteral("ștefan%ă")), QStringLiteral("TEFAN"));
    // On numbers "=" only opens the cell or follows !, < or >.
    EXPECT_EQ(f.TypeInto("PRET", QStringLiteral("<=5=")), QStringLiteral("<=5"));
    EXPECT_EQ(f.TypeInto("PRET", QStringLiteral("=5")), QStringLiteral("=5"));
    EXPECT_EQ(f.TypeInto("PRET", QStringLiteral("5.5a")), QStringLiteral("5,5"));
    // A column that takes no filter takes no key.
    f.Col("COD")->IsFiltered = false;
    EXPECT_EQ(f.TypeInto("COD", QStringLiteral("12")), QString());
    // With OnApplyLocalFilter, Enter leaves filtering to it.
    int applied = 0;
    f.Grid.FilterRow().OnApplyLocalFilter = [&](QObject*) { ++applied; };
    f.TypeInto("DEN", QStringLiteral("ARTICOL 2"));
    f.Enter();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(f.Shown().size(), 20);
}

// Enter in a cell that belongs to no column (one past the last visible
// column; the fixed cell never becomes current) does nothing; the
// selector's cell in separator mode takes no key, as a column that takes no
// filter.
TEST(GridFilterRow, CellsOutsideTheColumnsAndTheSelectorsTakeNoKey)
{
    TFilterFixture f;
    f.SetCell("DEN", QStringLiteral("ARTICOL 1"));
    int filtered = 0;
    f.Grid.FilterRow().OnCreateFiltered = [&](const QString&) { ++filtered; };
    f.Row.SetCol(0);
    EXPECT_EQ(f.Row.Col(), 1);
    // A row with a cell more than the grid has visible columns.
    f.Row.SetColCount(f.Row.ColCount() + 1);
    f.Row.SetCol(f.Row.ColCount() - 1);
    f.Row.SetEditorMode(true);
    ASSERT_EQ(f.Grid.FilterRow().FilterCellColumn(f.Row.Col()), -1);
    f.Enter();
    EXPECT_EQ(filtered, 0);
    EXPECT_EQ(f.Shown().size(), 20);
    f.Grid.FilterRow().ResizeFilterColumns();
    f.Grid.FilterRow().ResizeFilterColumns();
    f.Col("COD")->IsSelector = true;
    f.Grid.InitForLoaded();
    f.Grid.Groups().ResetVisibleColls();
    ASSERT_NE(f.Grid.Groups().SeparatorMode, smsNone);
    EXPECT_EQ(f.TypeInto("COD", QStringLiteral("12")), QString());
    f.Enter();
    EXPECT_EQ(filtered, 0);
}

namespace {

// A window that notes the keys that reach it.
struct TKeyCatcher : QWidget {
    QList<int> Keys;
    void keyPressEvent(QKeyEvent* event) override { Keys << event->key(); }
};

} // namespace

TEST(GridFilterRow, EscapeAndF3GoToTheForm)
{
    TFilterFixture f;
    TKeyCatcher form;
    form.show();
    QApplication::setActiveWindow(&form);
    f.Row.SetCol(f.Cell("DEN"));
    f.Row.SetEditorMode(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    QApplication::sendEvent(f.Row.InplaceEditor(), &escape);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(f.Row.InplaceEditor(), &f3);
    // Posted: the form has them once the row's own handling is over.
    EXPECT_TRUE(form.Keys.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(form.Keys, (QList<int>{Qt::Key_Escape, Qt::Key_F3}));
}

TEST(GridFilterRow, TheRowLinesUpAgainAfterTheGridMoved)
{
    TStateGuard state{CoreState};
    QWidget form;
    form.resize(500, 300);
    auto table = Articles(Codes(5));
    TDataSource source;
    source.SetDataSet(table.get());
    auto* grid = new TTavrDBGrid(&form);
    grid->setGeometry(10, 30, 420, 200);
    grid->SetDataSource(&source);
    auto* row = new TTavrStringGrid(&form);
    row->setGeometry(10, 8, 420, 20);
    grid->FilterRow().SetFilterGrid(row);
    form.show();
    QApplication::processEvents();
    const int before = row->ColWidths(0);
    grid->move(13, 30);
    grid->move(14, 30);
    EXPECT_EQ(row->ColWidths(0), before);
    QApplication::processEvents();
    const int dx = row->viewport()->mapToGlobal(QPoint()).x() - grid->viewport()->mapToGlobal(QPoint()).x();
    ASSERT_NE(dx, 0);
    ASSERT_LT(std::abs(dx), 11);
    EXPECT_EQ(row->ColWidths(0), 11 - dx);
}

// Filtering and showing the row move the focus to the grid or the row,
// unless SkipFocus says to leave it where it is.
TEST(GridFilterRow, SkipFocusLeavesTheFocusWhereItIs)
{
    TStateGuard state{CoreState, FormatSettings()};
    SetProgramFormats();
    QWidget form;
    form.resize(500, 300);
    auto table = Articles(Codes(5));
    TDataSource source;
    source.SetDataSet(table.get());
    auto* grid = new TTavrDBGrid(&form);
    grid->setGeometry(10, 30, 420, 200);
    grid->SetDataSource(&source);
    grid->GetColumnByFieldName(QStringLiteral("COD"))->DataType = 1;
    auto* row = new TTavrStringGrid(&form);
    row->setGeometry(10, 8, 420, 20);
    auto* other = new QLineEdit(&form);
    other->setGeometry(10, 240, 100, 20);
    grid->FilterRow().UseFilter = true;
    grid->FilterRow().SetFilterGrid(row);
    form.show();
    QApplication::setActiveWindow(&form);
    row->SetCells(grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(QStringLiteral("COD"))->Index()), 0,
                  QStringLiteral(">=30"));

    grid->FilterRow().SkipFocus = true;
    other->setFocus();
    grid->FilterRow().InitFilter();
    EXPECT_TRUE(other->hasFocus());
    grid->FilterRow().DoFiltrate();
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_TRUE(other->hasFocus());

    grid->FilterRow().SkipFocus = false;
    grid->FilterRow().DoFiltrate();
    EXPECT_TRUE(grid->hasFocus());
    other->setFocus();
    grid->FilterRow().InitFilter();
    EXPECT_FALSE(other->hasFocus());
}

// While the dataset's controls are disabled (the grid's own filtering,
// a long update) the row's keys and clicks start nothing.
TEST(GridFilterRow, KeysAndClicksWaitWhileTheDatasetsControlsAreDisabled)
{
    TFilterFixture f;
    int popups = 0;
    f.Row.OnPopup = [&](QObject*) { ++popups; };
    auto altF1 = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F1, Qt::AltModifier);
        QApplication::sendEvent(&f.Row, &e);
    };
    auto rightClick = [&] {
        const QPoint at = f.Row.CellRect(f.Cell("DEN"), 0).center();
        QMouseEvent e(QEvent::MouseButtonPress, at, f.Row.viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
        QApplication::sendEvent(f.Row.viewport(), &e);
    };
    f.Table->DisableControls();
    altF1();
    rightClick();
    EXPECT_EQ(popups, 0);
    f.Table->EnableControls();
    altF1();
    rightClick();
    EXPECT_EQ(popups, 2);
}

// The row's text reads on the row's colour whatever the palette says: a
// dark row in a light palette writes light text.
TEST(GridFilterRow, TheTextReadsOnTheRowsColour)
{
    TFilterFixture f;
    f.Row.SetColor(RGB(60, 63, 65));
    f.SetCell("DEN", QStringLiteral("MMMMMMMM"));
    f.Row.SetEditorMode(false);
    QImage image(f.Row.viewport()->size(), QImage::Format_ARGB32);
    f.Row.viewport()->render(&image);
    const QRect cell = f.Row.CellRect(f.Cell("DEN"), 0);
    int lightest = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            lightest = qMax(lightest, image.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, 180);
    // The editor of a cell too.
    f.Row.SetCol(f.Cell("DEN"));
    f.Row.SetEditorMode(true);
    const QPalette editor = f.Row.InplaceEditor()->palette();
    EXPECT_EQ(editor.color(QPalette::Base), QColor(60, 63, 65));
    EXPECT_GT(editor.color(QPalette::Text).lightness(), 180);
}

// On the designer's surface the row is left alone: it is not laid out
// again, no value reaches its cells by field name, nothing is composed or
// filtered and typed keys pass as they are. The same grid running does
// each of these.
TEST(GridFilterRow, OnTheDesignersSurfaceTheRowIsLeftAlone)
{
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TStateGuard platform{PlatformState};
        TFilterFixture f;
        PlatformState.IsDesigning = [&f, designing](const QObject* o) { return designing && o == &f.Grid; };
        QString where = QStringLiteral("-");
        f.Grid.FilterRow().OnCreateFiltered = [&](const QString& w) { where = w; };
        // A hidden column loses its cell only when the row is laid out.
        f.Col("PRET")->SetVisible(false);
        f.Grid.FilterRow().ResizeFilterColumns();
        EXPECT_EQ(f.Row.ColCount(), designing ? 5 : 4);
        f.Grid.FilterRow().ShowFilterColumns();
        f.Grid.FilterRow().InitFilter();
        EXPECT_EQ(f.Row.ColCount(), designing ? 5 : 4);
        f.Col("PRET")->SetVisible(true);
        f.Grid.FilterRow().ResizeFilterColumns();
        // By field name, without and with the action.
        f.Grid.FilterRow().SetColFilterValue(QStringLiteral("DEN"), QStringLiteral("ARTICOL 1"));
        EXPECT_EQ(f.Row.Cells(f.Cell("DEN"), 0).isEmpty(), designing);
        f.SetCell("D", QStringLiteral("2024"));
        f.Grid.FilterRow().SetFilterByFieldName(QStringLiteral("den"), QStringLiteral("ARTICOL 1"), false);
        EXPECT_EQ(f.Row.Cells(f.Cell("D"), 0).isEmpty(), !designing) << "the action clears the other cells";
        EXPECT_EQ(f.Shown().size(), designing ? 20 : 11);
        EXPECT_EQ(where == QStringLiteral("-"), designing) << "nothing filtered while designing";
        // Composing a set cell.
        f.SetCell("COD", QStringLiteral(">=100"));
        EXPECT_EQ(f.Grid.FilterRow().ComposeFilter(false).isEmpty(), designing);
        EXPECT_EQ(f.Grid.FilterRow().FilterCaption.isEmpty(), designing);
        // A typed letter is upper-cased by the running row only.
        EXPECT_EQ(f.TypeInto("DEN", QStringLiteral("a")), designing ? QStringLiteral("a") : QStringLiteral("A"));
    }
}
