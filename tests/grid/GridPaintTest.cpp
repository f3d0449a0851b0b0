#include "GridTestSupport.h"
#include "framework/grid/TavrColorare.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/controls/ControlsStartup.h"
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "platform/PlatformState.h"
#include "platform/grid/InplaceEdit.h"
#include "platform/dataset/Values.h"
#include "support/ProgramFormats.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QRgb Pixel(const QImage& image, QPoint p)
{
    return image.pixel(p) & 0xFFFFFF;
}

QRgb PixelRgb(TColor c)
{
    return ToQColor(ColorToRGB(c)).rgb() & 0xFFFFFF;
}

// Every pixel of a cell but its top and bottom lines, as a set of colours.
QSet<QRgb> CellColours(const QImage& image, const QRect& cell)
{
    QSet<QRgb> colours;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

// A point of a data cell away from its text and its lines.
QPoint Blank(const TGridFixture& f, int dataCol, int dataRow)
{
    const QRect r = f.Grid.CellRect(f.Grid.DataToRawColumn(dataCol), f.Grid.TitleOffset() + dataRow);
    return QPoint(r.right() - 3, r.top() + r.height() / 2);
}

// Runs a test in a theme mode, as if the program had started in it.
class TThemeScope {
public:
    explicit TThemeScope(TTavrThemeMode mode)
    {
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitThemeUnit();
    }
    ~TThemeScope()
    {
        qputenv("ZQE_THEME", "Normal");
        DoneThemeUnit();
        InitThemeUnit();
        qunsetenv("ZQE_THEME");
    }
};

// Messages the grid shows, from the trace window's lines.
class TShownMessages {
public:
    TShownMessages()
    {
        InteractiveMode = true;
        QuietAnswers = true;
        ConfigFolderPrefix = FFolder.Path() + QLatin1Char('/');
        CoreState.HolderClock = [] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); };
        ShowMsgHolder();
        MsgHolder()->MsgMemo->clear();
    }
    ~TShownMessages()
    {
        if (MsgHolder())
            MsgHolder()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int Count(const QString& text) const { return int(MsgHolder()->MsgMemo->toPlainText().count(text)); }

private:
    TStateGuard FState{CoreState};
    TempExeFolder FFolder;
};

} // namespace

TEST(GridPaint, IndicatorBarAndZebra)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    TGridFixture f(Codes(10));
    f.Grid.SetMultiSelectField(0);
    f.Table->SetRecNo(3);
    for (qint64 key : {50})
        if (f.Table->Locate(QStringLiteral("COD"), key))
            f.Grid.AddRowSelected();
    f.Table->SetRecNo(3);
    const QImage image = f.Render();
    const TColor white = ColorToRGB(clWindow);
    // Window rows 0, 2, 4... are the zebra rows: the row counts from the top row, 1.
    EXPECT_EQ(Pixel(image, Blank(f, 1, 1)), PixelRgb(white)) << "a plain row";
    EXPECT_EQ(Pixel(image, Blank(f, 1, 6)), PixelRgb(DarkenColor(white, 15))) << "a zebra row";
    // The marked row (code 50, window row 4) is a blend toward the marked colour.
    EXPECT_EQ(Pixel(image, Blank(f, 1, 4)), PixelRgb(BlendColors(DarkenColor(white, 15), f.Grid.SelColor, 55)));
    // The current row (window row 2) carries the bar: grey lines along its top and bottom.
    const QRect current = f.Grid.CellRect(f.Grid.DataToRawColumn(1), f.Grid.TitleOffset() + 2);
    EXPECT_EQ(Pixel(image, QPoint(current.center().x(), current.top())), PixelRgb(clGray));
    EXPECT_EQ(Pixel(image, QPoint(current.center().x(), current.bottom())), PixelRgb(clGray));
    // The indicator: the arrow of the current row, the dot of the marked row, nothing elsewhere.
    auto inked = [&](int dataRow) {
        const QRect r = f.Grid.CellRect(0, f.Grid.TitleOffset() + dataRow);
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(inked(2), 0);
    EXPECT_GT(inked(4), 0);
    EXPECT_EQ(inked(1), 0);
    EXPECT_GT(inked(2), inked(4)) << "the arrow is larger than the dot";
}

// A cell handler that gives each record its own colour: a zebra row darkens
// its own record's colour (each zebra row used to take the first one's, the
// column's cached zebra colour), and a marked row blends that same row
// colour toward the marked colour, zebra or not.
TEST(GridPaint, AHandlersColourIsDarkenedOnEachZebraRowAndBlendedOnMarkedRows)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    TGridFixture f(Codes(10));
    const auto own = [](qint64 code) { return FromQColor(QColor(int(120 + code), 180, int(250 - code))); };
    f.Grid.OnDrawACell = [&f, own](QObject*, QPainter& canvas, const QRect&, int, TColumn*, TGridDrawState, bool&) {
        // The record being painted is the table's current one.
        canvas.setBrush(ToQColor(own(f.Table->FieldByName(QStringLiteral("COD"))->AsLargeInt())));
    };
    f.Grid.SetMultiSelectField(0);
    for (qint64 key : {60, 70})
        if (f.Table->Locate(QStringLiteral("COD"), key))
            f.Grid.AddRowSelected();
    f.Table->SetRecNo(2);
    const QImage image = f.Render();
    const struct {
        int dataRow;
        qint64 code;
        bool zebra, marked;
    } rows[] = {
        {0, 10, true, false}, {3, 40, false, false}, {4, 50, true, false},
        {5, 60, false, true}, {6, 70, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dataRow);
        TColor back = r.zebra ? DarkenColor(own(r.code), 15) : own(r.code);
        if (r.marked)
            back = BlendColors(back, f.Grid.SelColor, 55);
        EXPECT_EQ(Pixel(image, Blank(f, 1, r.dataRow)), PixelRgb(back));
    }
}

// Without the bar a marked row takes the marked colour, its text black.
TEST(GridPaint, WithoutBarSelectMarkedRowsTakeTheMarkedColour)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    TGridFixture f(Codes(10));
    f.Grid.BarSelect = false;
    f.Grid.SetMultiSelectField(0);
    f.Table->SetRecNo(5);
    f.Grid.AddRowSelected();
    f.Table->First();
    const QImage image = f.Render();
    EXPECT_EQ(Pixel(image, Blank(f, 1, 4)), PixelRgb(f.Grid.SelColor));
    const QRect den = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Col("DEN")->Index()), f.Grid.TitleOffset() + 4);
    EXPECT_TRUE(CellColours(image, den).contains(PixelRgb(clBlack)));
}

// A text the field refuses: a date and an exact decimal (FMT-BCD or BCD) say what was wrong,
// once; any other field says nothing. The stored value comes back into the
// editor (a date's selected whole) and the record keeps it.
TEST(GridEditor, ARefusedTextGivesWayToTheStoredValue)
{
    struct TCase {
        const char* field;
        const char* typed;
        const char* message; // null: none
        bool selected;
    };
    const TCase cases[] = {
        {"D", "31.02.2024", "Data este eronata !!", true},
        {"SUMA", "1234567,891", "Valoarea depaseste precizia coloanei", false},
        // A BCD field of the same precision refuses it alike (it was cut to
        // 1234567,89).
        {"BCD", "1234567,891", "Valoarea depaseste precizia coloanei", false},
        {"PRET", "doi lei", nullptr, false},
        {"PRET", "(2", nullptr, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TShownMessages shown;
        auto table = std::make_unique<TMemTable>();
        table->FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
        table->FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
        table->FieldDefs().Add(QStringLiteral("D"), ftDate);
        TFieldDef& suma = table->FieldDefs().Add(QStringLiteral("SUMA"), ftFMTBcd, 2);
        suma.Precision = 6;
        table->FieldDefs().Add(QStringLiteral("BCD"), ftBCD, 2).Precision = 6;
        table->Open();
        table->AppendRecord({1, 2.5, QDate(2024, 3, 5), 12.5, 12.5});
        TDataSource source;
        source.SetDataSet(table.get());
        TTavrDBGrid grid;
        grid.SetDataSource(&source);
        grid.resize(420, 200);
        grid.show();
        grid.SetSelectedIndex(grid.GetColumnByFieldName(QString::fromLatin1(c.field))->Index());
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(&grid, &f2);
        ASSERT_TRUE(grid.EditorMode());
        TInplaceEdit* editor = grid.InplaceEditor();
        TField* field = table->FieldByName(QString::fromLatin1(c.field));
        const QString stored = field->Text();
        editor->selectAll();
        for (QChar ch : QString::fromLatin1(c.typed)) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &e);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&grid, &enter);
        for (const char* message : {"Data este eronata !!", "Valoarea depaseste precizia coloanei"}) {
            const bool said = c.message && qstrcmp(message, c.message) == 0;
            EXPECT_EQ(shown.Count(QString::fromLatin1(message)), said ? 1 : 0) << message;
        }
        EXPECT_TRUE(grid.EditorMode());
        EXPECT_EQ(editor->EditText(), stored);
        EXPECT_EQ(editor->hasSelectedText() && editor->selectedText() == editor->text(), c.selected);
        EXPECT_EQ(field->Text(), stored);
        if (c.selected) {
            EXPECT_TRUE(grid.grab().save(ArtifactFile(QStringLiteral("grid_refused_date.png"))));
        }
    }
}

// Showing the editor over a cell and leaving it writes nothing: the record
// is not put into editing, as it would be were the cell marked changed
// whenever it may change.
TEST(GridEditor, ACellLeftUntouchedChangesNoRecord)
{
    TGridFixture f(Codes(5));
    f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
    f.Key(Qt::Key_F2);
    ASSERT_TRUE(f.Grid.EditorMode());
    ASSERT_FALSE(f.Grid.InplaceEditor()->isReadOnly()) << "the cell may change";
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Table->State(), dsBrowse);
    EXPECT_FALSE(f.Table->Modified());
    f.Key(Qt::Key_F2);
    f.Type(f.Grid.InplaceEditor(), QStringLiteral("x"));
    EXPECT_TRUE(f.Grid.DataLink()->Modified()) << "typing marks the cell changed";
    f.Key(Qt::Key_Escape);
}

// A click in the cell editor starts the trace's stopwatch "*EditButtonClick",
// also while the grid's dataset shows nothing of its changes.
TEST(GridEditor, AClickInTheEditorStartsItsStopwatch)
{
    TShownMessages shown;
    TGridFixture f(Codes(5));
    f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
    f.Key(Qt::Key_F2);
    TInplaceEdit* editor = f.Grid.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    for (bool disabled : {false, true}) {
        if (disabled)
            f.Table->DisableControls();
        MsgHolder()->MsgMemo->clear();
        const QPoint at = editor->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, editor->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(editor, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, editor->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(editor, &release);
        EXPECT_EQ(shown.Count(QStringLiteral("->*EditButtonClick")), 1) << disabled;
    }
    f.Table->EnableControls();
}

TEST(GridEditor, AMaskedDateTakesTheWorkingMonthAndYearAsTheDayIsTyped)
{
    TStateGuard state{ControlsState, FormatSettings()};
    SetProgramFormats();
    ControlsState.WorkingYear = 2025;
    ControlsState.WorkingMonth = 7;
    TShownMessages shown;
    TGridFixture f(Codes(5));
    TField* d = f.Table->FieldByName("D");
    d->SetEditMask(QStringLiteral("99.99.9999"));
    TTavrDBColumn* column = f.Col("D");
    column->DefaultMonthYear = true;
    f.Col("DEN")->SetWidth(120);
    const auto blankDate = [&](int recNo) {
        f.Table->SetRecNo(recNo);
        f.Table->Edit();
        d->Clear();
        f.Table->Post();
    };
    f.Grid.SetSelectedIndex(column->Index());

    // The first digit of the day brings the month and year; the caret stays.
    blankDate(1);
    f.Key(Qt::Key_F2);
    TInplaceEdit* editor = f.Grid.InplaceEditor();
    ASSERT_TRUE(f.Grid.EditorMode());
    EXPECT_EQ(editor->displayText(), QStringLiteral("  .  .    "));
    editor->setCursorPosition(0);
    f.Type(editor, QStringLiteral("1"));
    EXPECT_EQ(editor->displayText(), QStringLiteral("1 .07.2025"));
    EXPECT_EQ(editor->cursorPosition(), 1);
    QImage shot = f.Render();
    f.Type(editor, QStringLiteral("4"));
    EXPECT_EQ(editor->displayText(), QStringLiteral("14.07.2025"));
    f.Key(Qt::Key_Return);
    EXPECT_EQ(d->AsDateTime().date(), QDate(2025, 7, 14));

    // A character typed on a closed cell opens the editor with it.
    blankDate(2);
    f.Type(&f.Grid, QStringLiteral("9"));
    ASSERT_TRUE(f.Grid.EditorMode());
    EXPECT_EQ(editor->displayText(), QStringLiteral("9 .07.2025"));
    f.Key(Qt::Key_Return);
    EXPECT_EQ(d->AsDateTime().date(), QDate(2025, 7, 9));

    // A locked month and year still take keys at the day only.
    column->MonthYearReadOnly = true;
    f.Key(Qt::Key_F2);
    editor->setCursorPosition(4);
    f.Type(editor, QStringLiteral("1"));
    EXPECT_EQ(editor->displayText(), QStringLiteral("09.07.2025"));
    column->MonthYearReadOnly = false;
    f.Key(Qt::Key_Escape);

    // Without the working month nothing is filled in, and a date wiped
    // whole is stored empty, without a message.
    column->DefaultMonthYear = false;
    f.Table->SetRecNo(3);
    f.Key(Qt::Key_F2);
    editor->selectAll();
    QKeyEvent wipe(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &wipe);
    editor->setCursorPosition(0);
    f.Type(editor, QStringLiteral("3"));
    EXPECT_EQ(editor->displayText(), QStringLiteral("3 .  .    "));
    editor->selectAll();
    QApplication::sendEvent(editor, &wipe);
    f.Key(Qt::Key_Return);
    EXPECT_TRUE(d->IsNull());
    EXPECT_EQ(shown.Count(QStringLiteral("Data este eronata !!")), 0);

    EXPECT_TRUE(shot.save(ArtifactFile(QStringLiteral("grid_date_typing.png"))));
}

TEST(GridEditor, TypedTextIsCommitted)
{
    TGridFixture f(Codes(5));
    f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
    f.Table->SetRecNo(2);
    QString before, after;
    f.Grid.OnBeforeUpdateData = [&](QObject*, QString& text) { before = text; text = text.toUpper(); };
    f.Grid.OnAfterUpdateData = [&](QObject*, QString& text) { after = text; };
    f.Key(Qt::Key_F2);
    TInplaceEdit* editor = f.Grid.InplaceEditor();
    editor->selectAll();
    f.Type(editor, QStringLiteral("Masa rotunda"));
    f.Key(Qt::Key_Down);
    EXPECT_EQ(before, "Masa rotunda");
    EXPECT_EQ(after, "MASA ROTUNDA");
    EXPECT_EQ(f.Table->RecNo(), 3);
    f.Table->SetRecNo(2);
    EXPECT_EQ(f.Table->FieldByName("DEN")->AsString(), "MASA ROTUNDA");
}

TEST(GridEditor, ArithmeticInNumberCells)
{
    TStateGuard state{CoreState, DataState, FormatSettings()};
    SetProgramFormats();
    InitControlsUnit();
    struct TCase {
        const char* typed;
        bool enter;
        const char* shown;
    };
    // "=" works the text out and is not inserted; Enter works it out and
    // commits. A text that does not work out is refused by the field: the
    // stored price (1,5) comes back, without a message.
    const TCase cases[] = {
        {"10/4=", false, "2,5"},  {"2*3", true, "6"}, {"1/3", true, "0,33"},
        {"1.5+1=", false, "2,5"}, {"(2", true, "1,5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TGridFixture f(Codes(3));
        f.Grid.SetSelectedIndex(f.Col("PRET")->Index());
        f.Key(Qt::Key_F2);
        TInplaceEdit* editor = f.Grid.InplaceEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        f.Type(editor, QString::fromLatin1(c.typed));
        if (c.enter) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
        }
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown));
    }
    // Two decimals unless the host says otherwise; a text left in the editor is
    // worked out when it is committed.
    CalcDecimals = 4;
    TGridFixture f(Codes(3));
    f.Grid.SetSelectedIndex(f.Col("PRET")->Index());
    f.Key(Qt::Key_F2);
    f.Grid.InplaceEditor()->selectAll();
    f.Type(f.Grid.InplaceEditor(), QStringLiteral("1/3"));
    f.Key(Qt::Key_Down);
    f.Table->First();
    EXPECT_DOUBLE_EQ(f.Table->FieldByName(QStringLiteral("PRET"))->AsFloat(), 0.3333);
    // A full stop is the decimal separator in a number cell, itself in a text cell.
    f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
    f.Key(Qt::Key_F2);
    f.Grid.InplaceEditor()->selectAll();
    f.Type(f.Grid.InplaceEditor(), QStringLiteral("a.b"));
    EXPECT_EQ(f.Grid.InplaceEditor()->text(), QStringLiteral("a.b"));
}

// A full stop typed in a number cell of each kind (float, BCD, FMTBcd) is
// the decimal separator; in a text cell it is itself. The decimal
// separator is set apart from the full stop, so the one cannot pass for the
// other.
TEST(GridEditor, AFullStopIsTheDecimalSeparatorInEveryNumberCell)
{
    TStateGuard state{CoreState, DataState, FormatSettings()};
    SetProgramFormats();
    FormatSettings().DecimalSeparator = QLatin1Char(',');
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
    table->FieldDefs().Add(QStringLiteral("BCD"), ftBCD, 2).Precision = 8;
    table->FieldDefs().Add(QStringLiteral("SUMA"), ftFMTBcd, 2).Precision = 8;
    table->FieldDefs().Add(QStringLiteral("DEN"), ftString, 20);
    table->Open();
    table->AppendRecord({2.5, 2.5, 2.5, QStringLiteral("x")});
    TDataSource source;
    source.SetDataSet(table.get());
    TTavrDBGrid grid;
    grid.SetDataSource(&source);
    grid.resize(420, 200);
    grid.show();
    const struct {
        const char* field;
        const char* shown;
    } cases[] = {{"PRET", "1,5"}, {"BCD", "1,5"}, {"SUMA", "1,5"}, {"DEN", "1.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        grid.SetSelectedIndex(grid.GetColumnByFieldName(QString::fromLatin1(c.field))->Index());
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(&grid, &f2);
        TInplaceEdit* editor = grid.InplaceEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        for (QChar ch : QStringLiteral("1.5")) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &e);
        }
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&grid, &escape);
    }
}

TEST(GridKeys, AllowedOperationsAndAppendOnMove)
{
    struct TCase {
        const char* what;
        TTavrDBAllowedOps ops;
        bool append;
        int key;
        Qt::KeyboardModifiers mods;
        int records;
        TDataSetState state;
    };
    const TCase cases[] = {
        {"down at the end appends", aoInsert | aoDelete, true, Qt::Key_Down, Qt::NoModifier, 3, dsInsert},
        {"down at the end without append", aoInsert | aoDelete, false, Qt::Key_Down, Qt::NoModifier, 3, dsBrowse},
        {"insert allowed", aoInsert | aoDelete, true, Qt::Key_Insert, Qt::NoModifier, 3, dsInsert},
        {"insert not allowed", aoDelete, true, Qt::Key_Insert, Qt::NoModifier, 3, dsBrowse},
        {"shift+insert never", aoInsert | aoDelete, true, Qt::Key_Insert, Qt::ShiftModifier, 3, dsBrowse},
        {"ctrl+delete allowed", aoInsert | aoDelete, true, Qt::Key_Delete, Qt::ControlModifier, 2, dsBrowse},
        {"ctrl+delete not allowed", aoInsert, true, Qt::Key_Delete, Qt::ControlModifier, 3, dsBrowse},
    };
    for (const TCase& c : cases) {
        TGridFixture f(Codes(3));
        f.Grid.AllowedOps = c.ops;
        f.Grid.AutoAppendOnMove = c.append;
        f.Table->Last();
        f.Key(c.key, c.mods);
        EXPECT_EQ(f.Table->RecordCount(), c.records) << c.what;
        EXPECT_EQ(f.Table->State(), c.state) << c.what;
    }
}

TEST(GridPaint, FrozenColumnsStayInViewInTheFixedColour)
{
    TGridFixture f(Codes(5), {220, 200});
    f.Grid.SetFixedColor(RGB(200, 0, 0));
    f.Grid.SetNewFixedCols(1);
    EXPECT_EQ(f.Grid.NewFixedCols(), 1);
    EXPECT_EQ(f.Grid.FixedCols(), f.Grid.IndicatorOffset() + 1);
    // A new layout keeps them.
    f.Col("DEN")->SetWidth(150);
    EXPECT_EQ(f.Grid.FixedCols(), f.Grid.IndicatorOffset() + 1);
    f.Grid.SetLeftCol(f.Grid.DataToRawColumn(3));
    const QRect cod = f.Grid.CellRect(f.Grid.DataToRawColumn(0), f.Grid.TitleOffset() + 2);
    ASSERT_FALSE(cod.isEmpty());
    const QImage image = f.Render();
    EXPECT_EQ(image.pixelColor(cod.left() + 1, cod.center().y()), QColor(200, 0, 0));
    // Never every column.
    f.Grid.SetNewFixedCols(10);
    EXPECT_EQ(f.Grid.FixedCols(), f.Grid.ColCount() - 1);
}

TEST(GridPaint, Screenshots)
{
    // The program's own number forms, as a user sees them.
    TStateGuard state{LookState, FormatSettings()};
    SetProgramFormats();
    ImageSource = std::make_unique<TTavrImageSource>();
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeScope theme(mode);
        TMemTable units;
        units.FieldDefs().Add(QStringLiteral("CODUM"), ftLargeint);
        units.FieldDefs().Add(QStringLiteral("DENUM"), ftString, 20);
        units.Open();
        for (qint64 code : {10, 11, 12, 13, 14})
            units.AppendRecord({code, QStringLiteral("Bucata %1").arg(code)});
        for (qint64 code : {30, 31, 32, 33})
            units.AppendRecord({code, QStringLiteral("Kilogram %1").arg(code)});
        TGridFixture f({10, 30, 11, 7, 31, 12, 32, 13, 14, 33}, {560, 300});
        const bool dark = mode == TTavrThemeMode::Dark;
        f.Grid.SetColor(dark ? RGB(43, 45, 48) : clWindow);
        for (int i = 0; i < f.Grid.Columns().Count(); ++i) {
            TTavrDBColumn* c = f.Grid.Column(i);
            c->SetColor(f.Grid.Color());
            c->FontColor = dark ? RGB(230, 230, 230) : clWindowText;
            c->Title()->Color = dark ? RGB(60, 63, 65) : clBtnFace;
            c->Title()->FontColor = dark ? RGB(230, 230, 230) : clBtnText;
        }
        f.Grid.SetFixedColor(dark ? RGB(60, 63, 65) : clBtnFace);
        TTavrDBColumn* cod = f.Col("COD");
        cod->SetButtonStyle(cbsLookupOnly);
        cod->ExternalMemTable = &units;
        cod->SetLookupField(QStringLiteral("CODUM"));
        cod->SetLookupDisplay(QStringLiteral("DENUM"));
        cod->Title()->SetCaption(QStringLiteral("Unitate"));
        cod->SetWidth(110);
        f.Col("DEN")->Sortable = true;
        f.Col("PRET")->Sortable = true;
        f.Col("D")->SetObservatii(QStringLiteral("Data livrarii"));
        // Column groups: a selector after DEN, the date secondary.
        auto* selector = static_cast<TTavrDBColumn*>(f.Grid.Columns().Add());
        selector->IsSelector = true;
        selector->SetIndex(f.Col("DEN")->Index() + 1);
        f.Col("D")->IsSecondary = true;
        f.Col("PRET")->DynamicWidth = true;
        f.Grid.InitForLoaded();
        f.Grid.Groups().ResetVisibleColls();
        // A colouring rule on the price cells.
        TTavrColorareRegula* rule = f.Grid.ColorRules()->Add();
        rule->Camp = QStringLiteral("PRET");
        rule->Domeniu = cdCelula;
        rule->Op = coMaiMareEgal;
        rule->SetValoare1(QStringLiteral("7,5"));
        rule->Culoare = dark ? RGB(120, 70, 20) : RGB(255, 214, 153);
        rule->Bold = true;
        f.Grid.SetSortedColumn(f.Col("PRET"));
        f.Grid.SetMultiSelectField(0);
        for (int recNo : {2, 5, 6}) {
            f.Table->SetRecNo(recNo);
            f.Grid.AddRowSelected();
        }
        f.Table->SetRecNo(1);
        EXPECT_EQ(f.Col("PRET")->Field()->DisplayText(), QStringLiteral("1,5"));
        f.Table->SetRecNo(4);
        f.Grid.SetSelectedIndex(f.Col("DEN")->Index());
        f.Key(Qt::Key_F2);
        QImage image(f.Grid.size(), QImage::Format_ARGB32);
        f.Grid.render(&image);
        // Right-aligned prices keep clear of the cell's right edge, apart from the next column's text.
        for (int row = 0; row < 10; ++row) {
            const QRect r = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Col("PRET")->Index()), f.Grid.TitleOffset() + row);
            const QRgb back = Pixel(image, QPoint(r.left() + 2, r.center().y()));
            for (int y = r.top() + 2; y <= r.bottom() - 2; ++y)
                EXPECT_EQ(Pixel(image, QPoint(r.right(), y)), back) << "row " << row << " at " << y;
        }
        const QString file = ArtifactFile(QStringLiteral("grid_") + ThemeModeName(mode) + QStringLiteral(".png"));
        ASSERT_TRUE(image.save(file));
    }
}

TEST(GridPaint, TreeColumnsIndentTheirPicturesByLevel)
{
    TGridFixture f(Codes(4));
    TTavrDBColumn* den = f.Col("DEN");
    den->TreeColumn = true;
    den->SetColor(clWhite);
    den->UseZebraColor = false;
    QImage node(8, 8, QImage::Format_ARGB32);
    node.fill(QColor(0, 0, 255));
    node.setPixelColor(0, 0, QColor(255, 0, 255));
    den->TreeIconNode = node;
    QImage leaf(8, 8, QImage::Format_ARGB32);
    leaf.fill(QColor(0, 160, 0));
    leaf.setPixelColor(0, 0, QColor(255, 0, 255));
    den->TreeIconLeaf = leaf;
    // Even rows are nodes at level 0, odd rows leaves at level 1.
    f.Grid.OnCheckNodeType = [](QObject*, TTavrDBColumn*, int, int dataRow, bool& isLeaf, int& level) {
        isLeaf = dataRow % 2 == 1;
        level = isLeaf ? 1 : 0;
    };
    const QImage image = f.Render();
    auto cell = [&](int dataRow) {
        return f.Grid.CellRect(f.Grid.DataToRawColumn(den->Index()), f.Grid.TitleOffset() + dataRow);
    };
    const QRect r2 = cell(2), r3 = cell(3);
    EXPECT_EQ(image.pixelColor(r2.left() + 2 + 4, r2.center().y()), QColor(0, 0, 255));
    // The magenta corner of the node picture is the cell's colour.
    EXPECT_EQ(image.pixelColor(r2.left() + 2, r2.top() + (r2.height() - 8) / 2), QColor(Qt::white));
    // The leaf sits one picture width further right.
    EXPECT_EQ(image.pixelColor(r3.left() + 2 + 8 + 4, r3.center().y()), QColor(0, 160, 0));
    EXPECT_EQ(image.pixelColor(r3.left() + 2 + 4, r3.center().y()), QColor(Qt::white));
}

// A grid whose text colour is its own colour paints no visible text (each
// text in its cell's background) and no rule colours.
TEST(GridPaint, TextInTheGridsOwnColourIsInvisibleAndTakesNoRuleColour)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    TGridFixture f(Codes(6));
    QPalette pal = f.Grid.palette();
    pal.setColor(QPalette::Text, ToQColor(ColorToRGB(f.Grid.Color())));
    f.Grid.setPalette(pal);
    f.Grid.InitForLoaded();
    ASSERT_TRUE(f.Grid.ForceSameColor);
    TTavrColorareRegula* rule = f.Grid.ColorRules()->Add();
    rule->Camp = QStringLiteral("DEN");
    rule->Domeniu = cdLinie;
    rule->Op = coNegol;
    rule->Culoare = RGB(255, 0, 0);
    for (int i = 0; i < f.Grid.Columns().Count(); ++i)
        f.Grid.Column(i)->UseZebraColor = false;
    f.Table->SetRecNo(1);
    const QImage image = f.Render();
    const QRect den = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Col("DEN")->Index()), f.Grid.TitleOffset() + 3);
    EXPECT_EQ(CellColours(image, den), QSet<QRgb>{PixelRgb(f.Col("DEN")->Color())});
}

// The indicator of each row: the marked current row in browsing shows the
// marked arrow, another marked row the dot, the current row being edited
// the edit picture; unmarked other rows show nothing.
TEST(GridPaint, TheIndicatorPictureOfEachRow)
{
    TGridFixture f(Codes(6));
    f.Grid.SetMultiSelectField(0);
    for (int recNo : {2, 4}) {
        f.Table->SetRecNo(recNo);
        f.Grid.AddRowSelected();
    }
    f.Table->SetRecNo(2);
    f.Render();
    EXPECT_EQ(f.Grid.IndicatorOf(1), indMultiArrow);
    EXPECT_EQ(f.Grid.IndicatorOf(3), indMultiDot);
    EXPECT_EQ(f.Grid.IndicatorOf(0), -1);
    f.Table->SetRecNo(1);
    f.Render();
    EXPECT_EQ(f.Grid.IndicatorOf(0), indArrow);
    f.Table->Edit();
    f.Render();
    EXPECT_EQ(f.Grid.IndicatorOf(0), indEdit);
    f.Table->Cancel();
    f.Table->Append();
    f.Render();
    EXPECT_EQ(f.Grid.IndicatorOf(f.Grid.DataLink()->ActiveRecord()), indInsert);
    f.Table->Cancel();
}

// A grid on the designer's surface shows no indicator picture and hides
// none of its secondary and tertiary columns; the same grid at run time
// does both.
TEST(GridPaint, AGridBeingDesignedHasNoIndicatorPicturesAndHidesNoColumns)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    TStateGuard state{PlatformState};
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TGridFixture f(Codes(4));
        PlatformState.IsDesigning = [&f, designing](const QObject* o) { return designing && o == &f.Grid; };
        f.Col("D")->IsSecondary = true;
        f.Col("PRET")->IsTertiary = true;
        f.Grid.InitForLoaded();
        EXPECT_EQ(f.Col("D")->Visible(), designing);
        EXPECT_EQ(f.Col("PRET")->Visible(), designing);
        f.Table->SetRecNo(1);
        const QImage image = f.Render();
        const QRect indicator = f.Grid.CellRect(0, f.Grid.TitleOffset());
        const QSet<QRgb> colours = CellColours(image, indicator.adjusted(0, 0, -1, 0));
        EXPECT_EQ(colours.size() == 1, designing) << colours.size();
        EXPECT_TRUE(colours.contains(PixelRgb(f.Grid.FixedColor())));
    }
}

// The refresh button is a red "R" in the top-left cell; without it the cell
// is only filled.
TEST(GridPaint, TheRefreshButtonIsARedR)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    for (const bool button : {false, true}) {
        TGridFixture f(Codes(3));
        f.Grid.SetHasRefreshButton(button);
        const QImage image = f.Render();
        const QRect corner = f.Grid.CellRect(0, 0);
        const QSet<QRgb> colours = CellColours(image, corner.adjusted(0, 0, -1, 0));
        // The letter's smoothed pixels: red well above green and blue.
        bool red = false;
        for (const QRgb c : colours)
            red = red || (qRed(c) > 120 && qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c));
        EXPECT_EQ(red, button);
        if (!button) {
            EXPECT_EQ(colours, QSet<QRgb>{PixelRgb(f.Grid.FixedColor())});
        }
    }
}

// The sort mark of a sorted title points down while it sorts ascending and
// up while it sorts descending: more ink in the mark's upper half, then in
// its lower half.
TEST(GridPaint, TheSortMarkPointsDownAscendingAndUpDescending)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    TGridFixture f(Codes(5));
    TTavrDBColumn* den = f.Col("DEN");
    den->Sortable = true;
    const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(den->Index()), 0);
    // The mark stands at the title's left, in front of the caption.
    const QRect mark(title.left() + 1, title.top() + 1, f.Grid.TitleIndent(den) - 1, title.height() - 2);
    const auto halves = [&] {
        const QImage image = f.Render();
        const QRgb back = image.pixel(mark.right(), title.top() + 1) & 0xFFFFFF;
        int upper = 0, lower = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != back)
                    (y < mark.center().y() ? upper : lower) += 1;
        return std::pair{upper, lower};
    };
    f.Grid.SetSortedColumn(den);
    ASSERT_EQ(den->SortedWay(), 1);
    const auto [ascUpper, ascLower] = halves();
    EXPECT_GT(ascUpper, ascLower);
    f.Grid.SetSortedColumn(den);
    ASSERT_EQ(den->SortedWay(), 2);
    const auto [descUpper, descLower] = halves();
    EXPECT_LT(descUpper, descLower);
}

// A decimal shown through the column's format is rounded half away from
// zero first: 2.005 (2.00499... as a double) shows as 2,01.
TEST(GridPaint, ADecimalIsRoundedHalfAwayBeforeItsFormat)
{
    TStateGuard state{FormatSettings()};
    SetProgramFormats();
    auto table = std::make_unique<TMemTable>();
    TFieldDef& suma = table->FieldDefs().Add(QStringLiteral("SUMA"), ftFMTBcd, 3);
    suma.Precision = 10;
    table->Open();
    for (const double v : {2.005, -2.005, 2.004, 1.0})
        table->AppendRecord({v});
    TDataSource source;
    source.SetDataSet(table.get());
    TTavrDBGrid grid;
    grid.SetDataSource(&source);
    TTavrDBColumn* column = grid.GetColumnByFieldName(QStringLiteral("SUMA"));
    ASSERT_NE(column, nullptr);
    column->SetDisplayFormat(QStringLiteral("0.00"));
    QStringList shown;
    for (table->First(); !table->Eof(); table->Next())
        shown << column->CellText();
    EXPECT_EQ(shown, (QStringList{"2,01", "-2,01", "2,00", "1,00"}));
}

// With a height factor of 2 every visible data row is twice the default
// row height, also the rows that scroll into view later.
TEST(GridPaint, AHeightFactorDoublesTheVisibleRows)
{
    TGridFixture f(Codes(40), {420, 200});
    f.Render();
    const int title = f.Grid.RowHeights(0);
    f.Grid.SetHeightFactor(2);
    f.Render();
    const auto check = [&](const char* when) {
        ASSERT_GT(f.Grid.VisibleRowCount(), 0) << when;
        for (int r = f.Grid.TopRow(); r < f.Grid.TopRow() + f.Grid.VisibleRowCount(); ++r)
            EXPECT_EQ(f.Grid.RowHeights(r), 2 * f.Grid.DefaultRowHeight()) << when << " row " << r;
        EXPECT_EQ(f.Grid.RowHeights(0), title) << when << ": the title keeps its height";
    };
    check("at first");
    f.Table->Last();
    f.Render();
    check("after scrolling");
}

// In a date-time cell the first day digit brings the working month and year
// and a midnight time when the time is still blank.
TEST(GridEditor, ADateTimeTypedByTheDayTakesMidnight)
{
    TStateGuard state{ControlsState, FormatSettings()};
    SetProgramFormats();
    ControlsState.WorkingYear = 2025;
    ControlsState.WorkingMonth = 7;
    TShownMessages shown;
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    table->FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
    table->Open();
    table->AppendRecord({qint64(1), QVariant()});
    TField* dt = table->FieldByName(QStringLiteral("DT"));
    dt->SetEditMask(QStringLiteral("99.99.9999 99:99"));
    TDataSource source;
    source.SetDataSet(table.get());
    TTavrDBGrid grid;
    grid.SetDataSource(&source);
    grid.resize(420, 200);
    grid.show();
    TTavrDBColumn* column = grid.GetColumnByFieldName(QStringLiteral("DT"));
    column->DefaultMonthYear = true;
    column->SetWidth(150);
    grid.SetSelectedIndex(column->Index());
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&grid, &f2);
    TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_TRUE(grid.EditorMode());
    editor->setCursorPosition(0);
    const auto type = [&](const char* c) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(c));
        QApplication::sendEvent(editor, &e);
    };
    type("1");
    EXPECT_EQ(editor->displayText(), QStringLiteral("1 .07.2025 00:00"));
    type("5");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&grid, &enter);
    EXPECT_EQ(dt->AsDateTime(), WallClock(QDate(2025, 7, 15), QTime(0, 0)));
}

// With the month and year locked, keys typed at the caret positions 2 to
// 10 are ignored; at 0 and 1 they are taken.
TEST(GridEditor, ALockedMonthAndYearTakeKeysOnlyAtTheDay)
{
    TStateGuard state{ControlsState, FormatSettings()};
    SetProgramFormats();
    TShownMessages shown;
    TGridFixture f(Codes(3));
    f.Table->FieldByName("D")->SetEditMask(QStringLiteral("99.99.9999"));
    TTavrDBColumn* column = f.Col("D");
    column->MonthYearReadOnly = true;
    column->SetWidth(120);
    f.Grid.SetSelectedIndex(column->Index());
    for (int caret = 0; caret <= 10; ++caret) {
        SCOPED_TRACE(caret);
        f.Key(Qt::Key_F2);
        TInplaceEdit* editor = f.Grid.InplaceEditor();
        ASSERT_TRUE(f.Grid.EditorMode());
        const QString before = editor->displayText();
        ASSERT_EQ(before, QStringLiteral("01.03.2024"));
        // (The mask keeps the caret off the separators: 2 and 5 stand at 1 and 4.)
        editor->setCursorPosition(caret);
        const int at = editor->cursorPosition();
        f.Type(editor, QStringLiteral("2"));
        EXPECT_EQ(editor->displayText() != before, at <= 1) << at << " " << editor->displayText().toStdString();
        f.Key(Qt::Key_Escape);
        f.Key(Qt::Key_Escape);
    }
}

// A calculation that closes the table (or closes and opens it again) while
// the grid paints its rows stops the painting of the table's rows: the rows
// after show as the grid of a closed (or empty) table, no error, and what
// the grid painted the row with is not read after the columns made for the
// table went with it.
TEST(GridPaint, ACalculationThatClosesTheTableStopsThePaintingOfItsRows)
{
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reopened" : "closed");
        TMemTable table;
        table.setObjectName(QStringLiteral("Articole"));
        const auto add = [&table](TField* f, const char* name, int size = 0) {
            f->SetFieldName(QLatin1String(name));
            f->SetSize(size);
            f->SetDataSet(&table);
            return f;
        };
        add(new TIntegerField(&table), "COD");
        add(new TStringField(&table), "DEN", 20);
        add(new TStringField(&table), "ETICHETA", 30)->SetFieldKind(fkCalculated);
        bool armed = false;
        table.OnCalcFields = [&](TDataSet* d) {
            d->FieldByName("ETICHETA")->SetAsString(d->FieldByName("DEN")->AsString() + " #" +
                                                   d->FieldByName("COD")->AsString());
            if (armed && d->FieldByName("COD")->AsInteger() == 3) {
                armed = false;
                d->Close();
                if (reopen)
                    d->Open();
            }
        };
        table.Open();
        for (int cod = 1; cod <= 5; ++cod)
            table.AppendRecord({cod, QStringLiteral("Articol %1").arg(cod)});
        table.First();
        TDataSource source;
        source.SetDataSet(&table);
        TTavrDBGrid grid;
        grid.resize(420, 200);
        grid.SetDataSource(&source);
        grid.show();
        ASSERT_EQ(grid.Columns().Count(), 3);
        QImage before(grid.size(), QImage::Format_ARGB32);
        grid.render(&before);
        armed = true;
        QImage image(grid.size(), QImage::Format_ARGB32);
        EXPECT_NO_THROW(grid.render(&image));
        EXPECT_FALSE(armed) << "the third row was calculated";
        EXPECT_EQ(table.Active(), reopen);
        EXPECT_NE(image, before);
        // Painted again, the grid shows what it shows of the table now.
        QImage after(grid.size(), QImage::Format_ARGB32);
        grid.render(&after);
        ASSERT_TRUE(after.save(ArtifactFile(reopen ? QStringLiteral("grid_calc_reopened.png")
                                                   : QStringLiteral("grid_calc_closed.png"))));
        EXPECT_EQ(grid.Columns().Count(), reopen ? 3 : 0);
    }
}

// A calculation that closes the table and fills it anew while the grid
// paints its last cell, the current record not on the grid's first row:
// afterwards the table's fields read the current record of the new rows,
// not the record at the row the old current one was shown on.
TEST(GridPaint, AfterACalculationReopenedTheTableItsFieldsReadTheCurrentRecord)
{
    TMemTable table;
    const auto add = [&table](TField* f, const char* name, int size = 0) {
        f->SetFieldName(QLatin1String(name));
        f->SetSize(size);
        f->SetDataSet(&table);
        return f;
    };
    add(new TIntegerField(&table), "COD");
    add(new TStringField(&table), "ETICHETA", 30)->SetFieldKind(fkCalculated);
    bool armed = false;
    table.OnCalcFields = [&](TDataSet* d) {
        d->FieldByName("ETICHETA")->SetAsString("#" + d->FieldByName("COD")->AsString());
        if (armed && d->FieldByName("COD")->AsInteger() == 5) {
            armed = false;
            d->Close();
            d->Open();
            for (int cod = 11; cod <= 15; ++cod)
                d->AppendRecord({cod});
            d->First();
        }
    };
    table.Open();
    for (int cod = 1; cod <= 5; ++cod)
        table.AppendRecord({cod});
    table.SetRecNo(3);
    TDataSource source;
    source.SetDataSet(&table);
    TTavrDBGrid grid;
    grid.resize(300, 200);
    grid.SetDataSource(&source);
    grid.show();
    armed = true;
    QImage image(grid.size(), QImage::Format_ARGB32);
    grid.render(&image);
    EXPECT_FALSE(armed) << "the last row was calculated";
    ASSERT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("COD")->Value(), QVariant(11));
    EXPECT_EQ(table.FieldByName("ETICHETA")->Value(), QVariant("#11"));
}

// A text typed over a sortable column shows in its title as typed: "&"
// taken as a caption's shortcut mark vanished and underlined the letter
// after it, so "W&w&w&w&" showed no wider than "Wwww".
TEST(GridPaint, TheTitleShowsATypedAmpersandAsTyped)
{
    TThemeScope theme(TTavrThemeMode::Normal);
    const auto inked = [](const char* typed, const char* shot) {
        TGridFixture f(Codes(5));
        TTavrDBColumn* den = f.Col("DEN");
        den->Sortable = true;
        den->SetWidth(220);
        f.Grid.SetSelectedIndex(den->Index());
        f.Type(&f.Grid, QString::fromLatin1(typed));
        EXPECT_EQ(f.Grid.SearchText(), QString::fromLatin1(typed));
        const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(den->Index()), 0);
        const QImage image = f.Render();
        EXPECT_TRUE(image.copy(title).save(ArtifactFile(QString::fromLatin1(shot))));
        // The white text's extent on the red or blue box, past the sort mark.
        const QRect box = title.adjusted(f.Grid.TitleIndent(den), 1, -3, -1);
        int left = box.right(), right = box.left();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::min({c.red(), c.green(), c.blue()}) > 170) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return std::make_pair(right - left, QFontMetrics(den->Title()->Font).horizontalAdvance(QStringLiteral("&&&")));
    };
    const auto ampersands = inked("W&w&w&w&", "grid_title_typed_ampersand.png");
    const auto plain = inked("Wwww", "grid_title_typed_plain.png");
    EXPECT_GE(ampersands.first, plain.first + ampersands.second);
}
