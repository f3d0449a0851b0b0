#include "ShotSheet.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <QKeyEvent>
#include <QImage>
#include <QPainter>
#include <functional>
#include <QWheelEvent>
#include "platform/Colors.h"
#include "platform/PlatformState.h"
#include "platform/dataset/Values.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

struct TSearchFixture {
    TMemTable Table;
    TDataSource Source;
    TTavrDBSearchGrid Grid;

    explicit TSearchFixture(bool KeepSourceOrder = false)
    {
        Grid.KeepSourceOrder = KeepSourceOrder;
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 30);
        Table.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Table.Open();
        int cod = 1;
        for (const char* name : {"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"})
            Table.AppendRecord({QString::fromLatin1(name), cod++});
        Source.SetDataSet(&Table);
        Grid.resize(400, 200);
        Grid.SetDataSource(&Source);
        Grid.show();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&Grid, &e);
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            Key(0, Qt::NoModifier, QString(c));
    }
    // As the keyboard sends them: a character beyond the first 65,536 is one
    // key press with both halves of its pair.
    void TypeCharacters(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            Key(0, Qt::NoModifier, text.mid(i, n));
            i += n - 1;
        }
    }
    // The colour of the search column's title, away from its text.
    QRgb TitleColour()
    {
        const QRect title = Grid.CellRect(Grid.DataToRawColumn(Grid.SearchColumn()), 0);
        QImage image(Grid.viewport()->size(), QImage::Format_ARGB32);
        Grid.viewport()->render(&image);
        return image.pixel(title.right() - 3, title.center().y()) & 0xFFFFFF;
    }
    QString Current() const { return Table.FieldByName("DEN")->AsString(); }
    QStringList Order()
    {
        QStringList names;
        for (Table.First(); !Table.Eof(); Table.Next())
            names << Current();
        return names;
    }
};

} // namespace

TEST(SearchGrid, TypingFindsTheRowAndWordsAreTakenWhole)
{
    TSearchFixture f;
    // The grid sorts by its search column.
    f.Table.First();
    EXPECT_EQ(f.Current(), "BIROU");
    f.Type(QStringLiteral("ma"));
    EXPECT_EQ(f.Grid.SearchText(), "Ma") << "the first letter is upper-cased, the others stay as typed";
    f.Grid.SetSearchText(QString());
    f.Type(QStringLiteral("MASA R"));
    EXPECT_EQ(f.Current(), "MASA ROTUNDA");
    f.Grid.SetSearchText(QStringLiteral("MA"));
    struct TKeyStep {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    const TKeyStep steps[] = {
        {Qt::Key_Right, Qt::NoModifier, "MAS"},
        {Qt::Key_Right, Qt::ControlModifier, "MASA "},
        {Qt::Key_Right, Qt::ControlModifier, "MASA ROTUNDA"},
        {Qt::Key_Left, Qt::ControlModifier, "MASA "},
        {Qt::Key_Left, Qt::ControlModifier, ""},
    };
    for (const TKeyStep& s : steps) {
        f.Key(s.key, s.mods);
        EXPECT_EQ(f.Grid.SearchText(), s.text);
    }
    EXPECT_EQ(f.Current(), "MASA ROTUNDA");
}

TEST(SearchGrid, ATextNoRowStartsWithRefusesTheChoice)
{
    TSearchFixture f;
    f.Type(QStringLiteral("MASA"));
    EXPECT_TRUE(f.Grid.OkToChoose());
    f.Type(QStringLiteral("X"));
    EXPECT_EQ(f.Grid.SearchText(), "MASAX");
    EXPECT_FALSE(f.Grid.OkToChoose());
    f.Key(Qt::Key_Return);
    EXPECT_FALSE(f.Grid.OkToChoose());
    // Left takes one letter back; with no text it moves nowhere.
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Grid.SearchText(), "MASA");
    const int col = f.Grid.Col();
    f.Grid.SetSearchText(QString());
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Grid.Col(), col);
}

// With nothing typed the arrows stay on the search column; Ctrl+Right types
// the current row's first letter, as if the user had typed it.
TEST(SearchGrid, WithNoTextTheArrowsStayOnTheSearchColumnAndCtrlRightTypesTheRowsFirstLetter)
{
    struct TCase {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    const TCase cases[] = {
        {Qt::Key_Right, Qt::NoModifier, ""},
        {Qt::Key_Left, Qt::NoModifier, ""},
        {Qt::Key_Left, Qt::ControlModifier, ""},
        {Qt::Key_Right, Qt::ShiftModifier, ""},
        {Qt::Key_Right, Qt::ControlModifier, "D"},
    };
    for (const TCase& c : cases) {
        TSearchFixture f;
        f.Type(QStringLiteral("DU"));
        f.Grid.SetSearchText(QString());
        ASSERT_EQ(f.Current(), "DULAP");
        const int col = f.Grid.Col();
        f.Key(c.key, c.mods);
        EXPECT_EQ(f.Grid.SearchText(), c.text) << c.key << " " << int(c.mods);
        EXPECT_EQ(f.Grid.Col(), col) << c.key << " " << int(c.mods);
        EXPECT_EQ(f.Current(), "DULAP") << c.key << " " << int(c.mods);
    }
}

TEST(SearchGrid, NavigationEndsTheSearchUnlessSearchAlways)
{
    for (const bool always : {false, true}) {
        TSearchFixture f;
        f.Grid.SearchAlways = always;
        f.Type(QStringLiteral("D"));
        f.Key(Qt::Key_Down);
        EXPECT_EQ(f.Grid.SearchText(), always ? f.Current() : QString()) << always;
    }
}

// A pick-list shows its rows in its source's order: typing goes to the first
// row in that order that starts with the text, and only the user's sort by a
// title changes the order.
TEST(SearchGrid, KeepingTheSourceOrderUntilTheUserSorts)
{
    TSearchFixture f(true);
    const QStringList source{"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"};
    EXPECT_EQ(f.Order(), source);
    f.Table.First();
    f.Type(QStringLiteral("ma"));
    EXPECT_EQ(f.Current(), "MASA ROTUNDA");
    EXPECT_TRUE(f.Grid.OkToChoose());
    f.Type(QStringLiteral("SA P"));
    EXPECT_EQ(f.Current(), "MASA PATRATA");
    f.Type(QStringLiteral("X"));
    EXPECT_EQ(f.Current(), "MASA PATRATA") << "no row starts with the text: the row stays";
    EXPECT_FALSE(f.Grid.OkToChoose());
    f.Grid.SetSearchText(QString());
    EXPECT_EQ(f.Order(), source);

    TTavrDBColumn* den = f.Grid.Column(0);
    den->Sortable = true;
    f.Grid.SetSortedColumn(den);
    EXPECT_EQ(f.Order(), (QStringList{"BIROU", "DULAP", "MASA PATRATA", "MASA ROTUNDA", "SCAUN"}));
    f.Table.Last();
    f.Type(QStringLiteral("MA"));
    EXPECT_EQ(f.Current(), "MASA PATRATA") << "sorted: the nearest row in that order";
}

// A text no value starts with stands in the search column's title on red;
// a text the row begins with, on the neutral colour.
TEST(SearchGrid, TheSearchTextStandsInTheTitleOnRedWhenNoRowStartsWithIt)
{
    TSearchFixture f;
    const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), 0);
    const auto titleColour = [&] {
        QImage image(f.Grid.viewport()->size(), QImage::Format_ARGB32);
        f.Grid.viewport()->render(&image);
        return image.pixel(title.right() - 3, title.center().y()) & 0xFFFFFF;
    };
    f.Type(QStringLiteral("MA"));
    EXPECT_EQ(titleColour(), ToQColor(ColorToRGB(8551528)).rgb() & 0xFFFFFF);
    f.Type(QStringLiteral("X"));
    EXPECT_EQ(titleColour(), ToQColor(ColorToRGB(clRed)).rgb() & 0xFFFFFF);
    EXPECT_EQ(f.Current(), "SCAUN") << "the nearest row, the first after the text";
    // Down takes the row's value whole with SearchAlways: neutral again.
    f.Grid.SearchAlways = true;
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Grid.SearchText(), f.Current());
    EXPECT_EQ(titleColour(), ToQColor(ColorToRGB(8551528)).rgb() & 0xFFFFFF);
}

// Each key typed over a list sorted heeding case moves the cursor once,
// also when the nearest row ("șir", past every "Î…") starts with nothing
// typed and the search goes on to a row that does in any case: scroll
// handlers (a detail list re-reading) run once a key, and the title judges
// the row moved to (tests/artifacts/search_grid_typed_in_any_case.png).
TEST(SearchGrid, EachKeyMovesTheCursorOnceToARowStartingWithTheTextInAnyCase)
{
    TSearchFixture f;
    int cod = 10;
    for (const char* name : {"Țară", "În curs", "ÎN plată", "șir"})
        f.Table.AppendRecord({QString::fromUtf8(name), cod++});
    f.Table.First();
    int before = 0, after = 0;
    f.Table.BeforeScroll = [&](TDataSet*) { ++before; };
    f.Table.AfterScroll = [&](TDataSet*) { ++after; };
    const struct {
        const char* Key;
        const char* Found;
    } keys[] = {{"î", "ÎN plată"}, {"n", "ÎN plată"}, {" ", "ÎN plată"}, {"c", "În curs"}, {"x", "șir"}};
    QString typed;
    for (const auto& k : keys) {
        typed += QString::fromUtf8(k.Key);
        SCOPED_TRACE(typed.toStdString());
        before = after = 0;
        f.TypeCharacters(QString::fromUtf8(k.Key));
        EXPECT_EQ(f.Grid.SearchText(), typed);
        EXPECT_EQ(f.Current(), QString::fromUtf8(k.Found));
        EXPECT_EQ(after, 1);
        EXPECT_EQ(before, 1);
        const bool starts = f.Current().startsWith(typed, Qt::CaseInsensitive);
        EXPECT_EQ(f.TitleColour(), ToQColor(ColorToRGB(starts ? 8551528 : clRed)).rgb() & 0xFFFFFF);
    }
    f.Table.BeforeScroll = f.Table.AfterScroll = nullptr;
    f.Grid.SetSearchText(QString());
    f.TypeCharacters(QString::fromUtf8("în c"));
    EXPECT_TRUE(f.Grid.grab().save(ArtifactFile(QStringLiteral("search_grid_typed_in_any_case.png"))));
}

// The typed text's title cell is painted whole, its edge too: the view
// paints opaquely, so a pixel left out keeps whatever was there before (a
// neighbour's after a resize or a scroll, garbage in a grab).
TEST(SearchGrid, TheSearchTitleCellIsPaintedToItsEdges)
{
    struct TCase {
        const char* name;
        bool lines;
        const char* typed; // matching a row, or not
    } cases[] = {
        {"lines, a row starts with it", true, "MA"},
        {"lines, no row does", true, "X"},
        {"no lines, a row starts with it", false, "MA"},
        {"no lines, no row does", false, "X"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchFixture f;
        if (!c.lines)
            f.Grid.SetOptions(f.Grid.Options() & ~TDBGridOptions(dgColLines));
        f.Type(QString::fromLatin1(c.typed));
        ASSERT_FALSE(f.Grid.SearchText().isEmpty());
        const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), 0);
        const QRgb unpainted = qRgb(1, 254, 3);
        QImage image(f.Grid.viewport()->size(), QImage::Format_RGB32);
        image.fill(unpainted);
        f.Grid.viewport()->render(&image);
        int left = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                left += image.pixel(x, y) == unpainted;
        EXPECT_EQ(left, 0) << "pixels of the title cell left unpainted";
    }
}

namespace {


} // namespace

// The typed text's box stands over the search column's own title, whatever
// that title shows: with both kinds of grid lines the pixel ring around the
// box is the title as it is without a search (the sorted column's own
// background, a user's title colour), without them the box fills the cell;
// nothing of the cell keeps what was there before
// (tests/artifacts/search_grid_title_looks.png).
TEST(SearchGrid, TheTypedTextStandsOverTheColumnsOwnTitle)
{
    struct TLook {
        const char* name;
        std::function<void(TSearchFixture&, TTavrDBColumn*)> apply;
    };
    const TLook looks[] = {
        {"plain", [](TSearchFixture&, TTavrDBColumn*) {}},
        {"sorted by its title",
         [](TSearchFixture& f, TTavrDBColumn* c) {
             c->Sortable = true;
             f.Grid.SetSortedColumn(c);
             ASSERT_EQ(c->SortedWay(), 1);
         }},
        {"sorted descending",
         [](TSearchFixture& f, TTavrDBColumn* c) {
             c->Sortable = true;
             f.Grid.SetSortedColumn(c);
             f.Grid.SetSortedColumn(c);
             ASSERT_EQ(c->SortedWay(), 2);
         }},
        {"a user's title colour",
         [](TSearchFixture&, TTavrDBColumn* c) {
             c->UserTitleColor = true;
             c->Title()->Color = TColor(0x00A0FF); // orange
         }},
        {"a note", [](TSearchFixture&, TTavrDBColumn* c) { c->SetObservatii(QStringLiteral("Denumirea")); }},
    };
    struct TLines {
        const char* name;
        TDBGridOptions off;
    };
    const TLines lines[] = {
        {"both lines", TDBGridOptions()},
        {"column lines only", TDBGridOptions(dgRowLines)},
        {"row lines only", TDBGridOptions(dgColLines)},
        {"no lines", TDBGridOptions(dgColLines) | TDBGridOptions(dgRowLines)},
    };
    struct TTyped {
        const char* typed;
        QRgb box;
    };
    const TTyped typings[] = {{"MA", ToQColor(ColorToRGB(8551528)).rgb()}, {"X", ToQColor(clRed).rgb()}};
    constexpr QRgb unpainted = qRgb(1, 254, 3);
    const auto render = [](TSearchFixture& f) {
        QImage image(f.Grid.viewport()->size(), QImage::Format_RGB32);
        image.fill(unpainted);
        f.Grid.viewport()->render(&image);
        return image;
    };
    QList<QImage> shots;
    for (const TLines& l : lines)
        for (const TLook& look : looks)
            for (const TTyped& t : typings) {
                SCOPED_TRACE(QStringLiteral("%1, %2, typed %3").arg(l.name, look.name, t.typed).toStdString());
                TSearchFixture f;
                f.Grid.SetOptions(f.Grid.Options() & ~l.off);
                TTavrDBColumn* den = f.Grid.Column(f.Grid.SearchColumn());
                ASSERT_EQ(den->FieldName(), "DEN");
                look.apply(f, den);
                const QImage before = render(f);
                f.Type(QString::fromLatin1(t.typed));
                ASSERT_FALSE(f.Grid.SearchText().isEmpty());
                const QImage typed = render(f);
                const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), 0);
                const bool ring = l.off == TDBGridOptions();
                const QRect box = ring ? title.adjusted(1, 1, -1, -1) : title;
                int unpaintedLeft = 0, ringDiffers = 0;
                for (int y = title.top(); y <= title.bottom(); ++y)
                    for (int x = title.left(); x <= title.right(); ++x) {
                        unpaintedLeft += typed.pixel(x, y) == unpainted;
                        if (!box.contains(x, y))
                            ringDiffers += typed.pixel(x, y) != before.pixel(x, y);
                    }
                EXPECT_EQ(unpaintedLeft, 0) << "pixels of the title cell left unpainted";
                EXPECT_EQ(ringDiffers, 0) << "pixels of the ring around the box unlike the title's own";
                // The box's corners: no sort mark, note mark or title
                // colour shows through the typed text's box.
                for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                    EXPECT_EQ(typed.pixel(corner), t.box) << corner.x() << "," << corner.y();
                shots << typed.copy(QRect(0, 0, typed.width(), title.bottom() + 1 + 2 * f.Grid.RowHeights(1)));
            }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("search_grid_title_looks.png")));
}

// A title control on the search column is placed as its title is painted
// while a text is typed too (out of sight under the text), with or without
// grid lines: after the column's width changes and the search ends it
// stands where the title without a search puts it.
TEST(SearchGrid, TheSearchColumnsTitleControlFollowsTheColumnWhileATextIsTyped)
{
    struct TCase {
        const char* name;
        TDBGridOptions off;
        int width;
    };
    const TCase cases[] = {
        {"both lines, wider", TDBGridOptions(), 220},
        {"both lines, narrower", TDBGridOptions(), 90},
        {"column lines only, wider", TDBGridOptions(dgRowLines), 220},
        {"no lines, wider", TDBGridOptions(dgColLines) | TDBGridOptions(dgRowLines), 220},
        {"no lines, narrower", TDBGridOptions(dgColLines) | TDBGridOptions(dgRowLines), 90},
    };
    QList<QImage> shots;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchFixture f;
        f.Grid.SetOptions(f.Grid.Options() & ~c.off);
        TTavrDBColumn* den = f.Grid.Column(f.Grid.SearchColumn());
        den->SetWidth(150);
        TTavrDBColumnTitleCtrlProps props;
        props.SetCtrlType(ctctButton);
        props.SetAlign(alRight);
        props.SetActive(true);
        den->Title()->SetButtonProps(props);
        f.Grid.grab();
        ASSERT_NE(den->Title()->Ctrl(), nullptr);
        QWidget* button = den->Title()->Ctrl()->Control();
        ASSERT_NE(button, nullptr);
        f.Type(QStringLiteral("MA"));
        den->SetWidth(c.width);
        ASSERT_EQ(f.Grid.SearchText(), "MA");
        const QImage typed = f.Grid.grab().toImage();
        shots << typed;
        const QRect whileTyped = button->geometry();
        f.Grid.SetSearchText(QString());
        f.Grid.InvalidateTitles();
        shots << f.Grid.grab().toImage();
        EXPECT_EQ(whileTyped, button->geometry()) << "the button kept its place from before the width changed";
    }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("search_grid_title_button.png")));
}

// A title control on the search column, wherever its props put it, steps
// aside while a text is typed: the typed text's box shows whole, never under
// a control that fills the title or stands on the text's side. When the
// search ends (a move to another row, a click) the control is back in its
// place (tests/artifacts/search_grid_title_control_covered.png).
TEST(SearchGrid, TheSearchColumnsTitleControlStepsAsideWhileATextIsTyped)
{
    struct TCase {
        const char* name;
        TTavrDBColumnTitleCtrlType type;
        TAlign align;
        TAlignment textSide;
        const char* typed;
        QRgb box;
    };
    const QRgb neutral = ToQColor(ColorToRGB(8551528)).rgb(), red = ToQColor(clRed).rgb();
    const TCase cases[] = {
        {"a button filling the title", ctctButton, alClient, taLeftJustify, "MA", neutral},
        {"a button filling the title, no row", ctctButton, alClient, taLeftJustify, "X", red},
        {"a check box filling the title", ctctCheckbox, alClient, taLeftJustify, "MA", neutral},
        {"a button on the right, text on the right", ctctButton, alRight, taRightJustify, "MA", neutral},
        {"a button on the left, text on the left", ctctButton, alLeft, taLeftJustify, "X", red},
    };
    enum TEnd { ByDown, ByClick };
    QList<QImage> shots;
    for (const TEnd end : {ByDown, ByClick})
        for (const TCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, ended by %2").arg(c.name, end == ByDown ? "Down" : "a click").toStdString());
            TSearchFixture f;
            TTavrDBColumn* den = f.Grid.Column(f.Grid.SearchColumn());
            ASSERT_EQ(den->FieldName(), "DEN");
            den->SetWidth(150);
            den->SetAlignment(c.textSide);
            TTavrDBColumnTitleCtrlProps props;
            props.SetCtrlType(c.type);
            props.SetAlign(c.align);
            props.SetWidth(40);
            props.SetActive(true);
            den->Title()->SetButtonProps(props);
            f.Grid.grab();
            ASSERT_NE(den->Title()->Ctrl(), nullptr);
            QWidget* control = den->Title()->Ctrl()->Control();
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->isVisible());
            const QRect place = control->geometry();
            const QImage untyped = f.Grid.grab().toImage();
            f.Type(QString::fromLatin1(c.typed));
            ASSERT_FALSE(f.Grid.SearchText().isEmpty());
            // The grab holds the grid's child widgets, as the screen does.
            const QImage typed = f.Grid.grab().toImage();
            EXPECT_FALSE(control->isVisible()) << "the control stood over the typed text";
            const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), 0);
            const QRect box = title.adjusted(1, 1, -1, -1);
            const QPoint origin = f.Grid.viewport()->pos();
            for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                EXPECT_EQ(typed.pixel(corner + origin), c.box) << corner.x() << "," << corner.y();
            if (end == ByDown) {
                // Each case before typing, then typed into.
                const QRect strip(0, 0, typed.width(), origin.y() + title.bottom() + 1 + f.Grid.RowHeights(1));
                shots << untyped.copy(strip) << typed.copy(strip);
                f.Key(Qt::Key_Down);
            } else {
                const QPoint at = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), f.Grid.TitleOffset() + 1).center();
                QMouseEvent press(QEvent::MouseButtonPress, at, f.Grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(f.Grid.viewport(), &press);
            }
            ASSERT_TRUE(f.Grid.SearchText().isEmpty());
            f.Grid.grab();
            EXPECT_TRUE(control->isVisible()) << "the control stayed away after the search ended";
            EXPECT_EQ(control->geometry(), place);
        }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("search_grid_title_control_covered.png")));
}

// Typing goes to the first visible column after the frozen ones, never to a
// hidden one: with none visible it is ignored. A search column hidden (or
// a hidden one before it shown again) while a text is typed ends the
// search: the text was the other column's, and no title keeps showing it
// (tests/artifacts/search_grid_hidden_column.png).
TEST(SearchGrid, TypingGoesToAVisibleColumnOnly)
{
    enum TStep { Hide, Show, Freeze };
    struct TChange {
        TStep step;
        const char* field;
    };
    struct TCase {
        const char* name;
        QList<TChange> before; // the layout before typing
        const char* typed;
        QList<TChange> during; // changes while the text stands
        const char* searchField; // the search column's field at the end, or none
        const char* then; // typed at the end
        const char* row; // the row's DEN after that
    };
    const TCase cases[] = {
        {"the first column hidden", {{Hide, "DEN"}}, "3", {}, "COD", "", "DULAP"},
        {"every column hidden", {{Hide, "DEN"}, {Hide, "COD"}}, "", {}, nullptr, "M", "BIROU"},
        {"the one after the frozen one hidden", {{Freeze, "DEN"}, {Hide, "COD"}}, "", {}, nullptr, "3", "BIROU"},
        {"hidden while typed into", {}, "MA", {{Hide, "DEN"}}, "COD", "2", "MASA ROTUNDA"},
        {"the one before shown again while typed into", {{Hide, "DEN"}}, "2", {{Show, "DEN"}}, "DEN", "SC", "SCAUN"},
    };
    const auto apply = [](TSearchFixture& f, const QList<TChange>& changes) {
        for (const TChange& ch : changes) {
            TTavrDBColumn* column = nullptr;
            for (int i = 0; i < f.Grid.Columns().Count(); ++i)
                if (f.Grid.Column(i)->FieldName() == QLatin1String(ch.field))
                    column = f.Grid.Column(i);
            ASSERT_NE(column, nullptr) << ch.field;
            if (ch.step == Freeze)
                f.Grid.SetNewFixedCols(column->Index() + 1);
            else
                column->SetVisible(ch.step == Show);
        }
    };
    // What the window shows of the title row, as repainted piece by piece
    // (the scroll bar beside it follows the current row).
    const auto titleRow = [](TSearchFixture& f) {
        QApplication::processEvents();
        const QImage shown = f.Grid.screen()->grabWindow(f.Grid.winId()).toImage();
        const QPoint origin = f.Grid.viewport()->pos();
        return shown.copy(0, 0, origin.x() + f.Grid.viewport()->width(), origin.y() + f.Grid.RowHeights(0))
            .convertToFormat(QImage::Format_RGB32);
    };
    QList<QImage> shots;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchFixture f;
        f.Table.First();
        apply(f, c.before);
        f.Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(f.Grid.SearchText(), c.typed) << "typed before the changes";
        apply(f, c.during);
        if (!c.during.isEmpty()) {
            EXPECT_TRUE(f.Grid.SearchText().isEmpty()) << "the search went on in another column";
            // Nothing of the typed text stays in the titles: they show what
            // a grid of the same layout shows with nothing typed.
            TSearchFixture fresh;
            apply(fresh, c.before);
            apply(fresh, c.during);
            EXPECT_EQ(titleRow(f), titleRow(fresh));
        }
        const TField* searched = nullptr;
        const int dataCol = f.Grid.SearchColumn();
        if (dataCol >= 0 && dataCol < f.Grid.Columns().Count() && f.Grid.Column(dataCol)->Visible())
            searched = f.Grid.Column(dataCol)->Field();
        EXPECT_EQ(searched ? searched->FieldName() : QString(), c.searchField ? c.searchField : "");
        f.Type(QString::fromLatin1(c.then));
        EXPECT_EQ(f.Grid.SearchText().isEmpty(), !c.searchField) << "typed with no visible search column";
        EXPECT_EQ(f.Current(), c.row);
        shots << f.Grid.grab().toImage();
    }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("search_grid_hidden_column.png")));
}

// The typed text belongs to the column it was typed into. A change of the
// layout that puts another column in the search place (a column moved onto
// it or away from it, the frozen count changed, the columns built again)
// ends the search; one that leaves the same column there (a hidden column
// moved before it, the indicator taken away) keeps the text and the order.
// Either way the titles show what a grid laid out so from the start shows
// with the text that is left, and the title control of a column no longer
// typed into is back (tests/artifacts/search_grid_search_column_changes.png).
TEST(SearchGrid, ALayoutChangeKeepsTheTypedTextOnlyInItsOwnColumn)
{
    using TChange = std::function<void(TSearchFixture&)>;
    const auto column = [](TSearchFixture& f, const char* field) {
        for (int i = 0; i < f.Grid.Columns().Count(); ++i)
            if (f.Grid.Column(i)->FieldName() == QLatin1String(field))
                return f.Grid.Column(i);
        return static_cast<TTavrDBColumn*>(nullptr);
    };
    const auto move = [column](const char* field, int to) {
        return TChange([=](TSearchFixture& f) {
            f.Grid.MoveColumnTo(f.Grid.DataToRawColumn(column(f, field)->Index()), f.Grid.DataToRawColumn(to));
        });
    };
    const auto hide = [column](const char* field) {
        return TChange([=](TSearchFixture& f) { column(f, field)->SetVisible(false); });
    };
    const QStringList byDen = {"BIROU", "DULAP", "MASA PATRATA", "MASA ROTUNDA", "SCAUN"};
    const QStringList byCod = {"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"};
    struct TCase {
        const char* name;
        QList<TChange> before; // the layout before typing
        QList<TChange> during; // changes while "MA" stands typed into DEN
        const char* left;      // the typed text after the changes
        const char* searchField;
        QStringList order;
    };
    const TCase cases[] = {
        {"COD moved onto the search place", {}, {move("COD", 0)}, "", "COD", byCod},
        {"DEN moved away from it", {}, {move("DEN", 1)}, "", "COD", byCod},
        {"a hidden column moved before DEN", {hide("COD")}, {move("COD", 0)}, "MA", "DEN", byDen},
        {"the first column frozen", {}, {[](TSearchFixture& f) { f.Grid.SetNewFixedCols(1); }}, "", "COD", byDen},
        {"the indicator taken away",
         {},
         {[](TSearchFixture& f) { f.Grid.SetOptions(f.Grid.Options() & ~dgIndicator); }},
         "MA",
         "DEN",
         byDen},
        {"the grid's source taken away and given back",
         {},
         {[](TSearchFixture& f) {
             f.Grid.SetDataSource(nullptr);
             f.Grid.SetDataSource(&f.Source);
         }},
         "",
         "DEN",
         byDen},
    };
    // A button filling each title, as a designer may put there.
    const auto buttons = [](TSearchFixture& f) {
        for (int i = 0; i < f.Grid.Columns().Count(); ++i) {
            TTavrDBColumnTitleCtrlProps props;
            props.SetAlign(alClient);
            props.SetActive(true);
            f.Grid.Column(i)->Title()->SetButtonProps(props);
        }
    };
    const auto titleRow = [](TSearchFixture& f) {
        // A control shown or hidden while its title paints is painted in
        // a later pass: the window as it settles.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        const QImage shown = f.Grid.screen()->grabWindow(f.Grid.winId()).toImage();
        const QPoint origin = f.Grid.viewport()->pos();
        return shown.copy(0, 0, origin.x() + f.Grid.viewport()->width(), origin.y() + f.Grid.RowHeights(0))
            .convertToFormat(QImage::Format_RGB32);
    };
    QList<QImage> shots;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchFixture f;
        buttons(f);
        for (const TChange& change : c.before)
            change(f);
        f.Type(QStringLiteral("MA"));
        ASSERT_EQ(f.Grid.SearchText(), "MA");
        titleRow(f);
        for (const TChange& change : c.during)
            change(f);
        EXPECT_EQ(f.Grid.SearchText(), c.left);
        const int dataCol = f.Grid.SearchColumn();
        ASSERT_TRUE(dataCol >= 0 && dataCol < f.Grid.Columns().Count());
        EXPECT_EQ(f.Grid.Column(dataCol)->FieldName(), c.searchField);
        EXPECT_TRUE(f.Grid.Column(dataCol)->Visible());
        const QImage shown = titleRow(f);
        // The control of every shown title but the one typed into stands.
        for (int i = 0; i < f.Grid.Columns().Count(); ++i) {
            TTavrDBColumn* col = f.Grid.Column(i);
            if (!col->Visible() || !col->Title()->Ctrl())
                continue;
            const bool typedInto = i == dataCol && !f.Grid.SearchText().isEmpty();
            EXPECT_EQ(col->Title()->Ctrl()->Control()->isVisible(), !typedInto) << col->FieldName().toStdString();
        }
        TSearchFixture fresh;
        buttons(fresh);
        for (const TChange& change : c.before)
            change(fresh);
        for (const TChange& change : c.during)
            change(fresh);
        fresh.Type(QString::fromLatin1(c.left));
        EXPECT_EQ(shown, titleRow(fresh)) << "the titles show another layout or text than the grid's";
        shots << f.Grid.grab().toImage();
        EXPECT_EQ(f.Order(), c.order);
    }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("search_grid_search_column_changes.png")));
}

// However the search ends, the search column's title is its own again: the
// control that stepped aside for the typed text is back and nothing of the
// text is left, in a right-to-left window too. The forms clear the text
// through SetSearchText before an edit form opens over the list
// (tests/artifacts/search_grid_search_ended.png).
TEST(SearchGrid, TheTitleIsItsOwnAgainHoweverTheSearchEnds)
{
    using TEnd = std::function<void(TSearchFixture&)>;
    const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return TEnd([=](TSearchFixture& f) { f.Key(k, mods); });
    };
    const auto rowPoint = [](TSearchFixture& f) {
        return f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), f.Grid.TitleOffset() + 1).center();
    };
    struct TCase {
        const char* name;
        TEnd end;
    };
    const TCase cases[] = {
        {"Down", key(Qt::Key_Down)},
        {"Up", key(Qt::Key_Up)},
        {"PageDown", key(Qt::Key_PageDown)},
        {"PageUp", key(Qt::Key_PageUp)},
        {"Home", key(Qt::Key_Home)},
        {"End", key(Qt::Key_End)},
        {"Backspace to nothing", [](TSearchFixture& f) { f.Type(QString(2, QChar(8))); }},
        {"Ctrl+Left", key(Qt::Key_Left, Qt::ControlModifier)},
        {"a click on a row",
         [rowPoint](TSearchFixture& f) {
             const QPoint at = rowPoint(f);
             QMouseEvent press(QEvent::MouseButtonPress, at, f.Grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(f.Grid.viewport(), &press);
         }},
        {"the wheel",
         [rowPoint](TSearchFixture& f) {
             const QPoint at = rowPoint(f);
             QWheelEvent wheel(QPointF(at), QPointF(f.Grid.viewport()->mapToGlobal(at)), {}, {0, -120},
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(f.Grid.viewport(), &wheel);
         }},
        {"an edit of the row", [](TSearchFixture& f) { f.Table.Edit(); }},
        {"the text cleared by a form", [](TSearchFixture& f) { f.Grid.SetSearchText(QString()); }},
    };
    const auto titleRow = [](TSearchFixture& f) {
        // A control shown or hidden while its title paints is painted in
        // a later pass: the window as it settles.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        const QImage shown = f.Grid.screen()->grabWindow(f.Grid.winId()).toImage();
        // The viewport's part: right to left the scroll bar (which follows
        // the current row) stands on its left.
        const QPoint origin = f.Grid.viewport()->pos();
        return shown.copy(origin.x(), 0, f.Grid.viewport()->width(), origin.y() + f.Grid.RowHeights(0))
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto setUp = [](TSearchFixture& f, Qt::LayoutDirection direction, TAlign align) {
        f.Grid.setLayoutDirection(direction);
        TTavrDBColumn* den = f.Grid.Column(f.Grid.SearchColumn());
        TTavrDBColumnTitleCtrlProps props;
        props.SetAlign(align);
        props.SetWidth(40);
        props.SetActive(true);
        den->Title()->SetButtonProps(props);
        f.Table.First();
        return den;
    };
    QList<QImage> shots;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const TAlign align : {alClient, alRight})
            for (const TCase& c : cases) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(QLatin1String(c.name), direction == Qt::RightToLeft ? "right to left" : "",
                                      align == alClient ? "a button filling the title" : "a button on the right")
                                 .toStdString());
                TSearchFixture f;
                TTavrDBColumn* den = setUp(f, direction, align);
                titleRow(f);
                ASSERT_NE(den->Title()->Ctrl(), nullptr);
                QWidget* control = den->Title()->Ctrl()->Control();
                ASSERT_TRUE(control->isVisible());
                f.Type(QStringLiteral("MA"));
                const QImage typed = titleRow(f);
                EXPECT_FALSE(control->isVisible()) << "the control stood over the typed text";
                c.end(f);
                EXPECT_TRUE(f.Grid.SearchText().isEmpty());
                const QImage ended = titleRow(f);
                EXPECT_TRUE(control->isVisible()) << "the control stayed away after the search ended";
                TSearchFixture fresh;
                setUp(fresh, direction, align);
                EXPECT_EQ(ended, titleRow(fresh)) << "the title kept something of the search";
                if (align == alClient && (&c == &cases[0] || &c == &cases[std::size(cases) - 1]))
                    shots << typed << ended;
            }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("search_grid_search_ended.png")));
}

// A check box on the search column's title keeps its life while it stands
// aside for a typed text: a tick given by the program meanwhile shows when
// the search ends, its hint is back, and a click on it then changes the
// tick, the title's own too.
TEST(SearchGrid, ATitleCheckBoxSetWhileATextIsTypedShowsItsStateAfter)
{
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked while typed" : "left alone");
        TSearchFixture f;
        TTavrDBColumn* den = f.Grid.Column(f.Grid.SearchColumn());
        // The list is read-only; its title's box is not.
        den->ButtonNotReadOnly = true;
        TTavrDBColumnTitleCtrlProps props;
        props.SetCtrlType(ctctCheckbox);
        props.SetAlign(alRight);
        props.SetWidth(20);
        props.SetShowHint(true);
        props.SetHint(QStringLiteral("all"));
        props.SetActive(true);
        den->Title()->SetButtonProps(props);
        f.Grid.grab();
        auto* box = qobject_cast<TTavrCustomCheckBox*>(den->Title()->Ctrl()->Control());
        ASSERT_NE(box, nullptr);
        f.Type(QStringLiteral("MA"));
        f.Grid.grab();
        ASSERT_FALSE(box->isVisible());
        if (ticked)
            den->Title()->ButtonProps()->SetChecked(true);
        EXPECT_FALSE(box->isVisible()) << "a change of the props showed the box over the typed text";
        f.Key(Qt::Key_Down);
        f.Grid.grab();
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->Checked(), ticked);
        EXPECT_EQ(box->toolTip(), "all");
        EXPECT_TRUE(box->isEnabled());
        box->click();
        EXPECT_EQ(box->Checked(), !ticked);
        EXPECT_EQ(den->Title()->ButtonProps()->Checked(), !ticked);
    }
}

// A date-time search column takes no typing; a date column takes what the
// field accepts.
TEST(SearchGrid, TypingIntoDateColumns)
{
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
    table.FieldDefs().Add(QStringLiteral("D"), ftDate);
    table.Open();
    table.AppendRecord({WallClock(QDate(2024, 5, 1), QTime(8, 0)), QDate(2024, 5, 1)});
    TDataSource source;
    source.SetDataSet(&table);
    TTavrDBSearchGrid grid;
    grid.resize(400, 200);
    grid.SetDataSource(&source);
    grid.show();
    const auto type = [&](const QString& text) {
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&grid, &e);
        }
    };
    type(QStringLiteral("01"));
    EXPECT_TRUE(grid.SearchText().isEmpty()) << "date and time";
    grid.SetNewFixedCols(1); // the search column is the first after the frozen one
    ASSERT_EQ(grid.SearchColumn(), 1);
    type(QStringLiteral("01."));
    EXPECT_EQ(grid.SearchText(), QStringLiteral("01.")) << "a date takes what its field takes";
}

// Typing looks for the text in the search column's values, in whatever
// order the rows stand when it starts: after the first column was frozen
// (which keeps the order) the grid's own order is the old column's, and a
// search there sorts by the new column first; in the source's order or a
// title's, the first row in that order that starts with the text is taken.
// A character the field takes that makes no value yet ("-" into a code)
// leaves the row. No key traces a conversion warning.
TEST(SearchGrid, TypingAfterTheSearchColumnChangedSearchesThatColumn)
{
    TStateGuard state{PlatformState};
    QStringList traced;
    PlatformState.TraceLineReceiver = [&traced](const QString& prefix, const QString& text) {
        traced.append(prefix + text);
    };
    using TChange = std::function<void(TSearchFixture&)>;
    const TChange freezeFirst = [](TSearchFixture& f) { f.Grid.SetNewFixedCols(1); };
    const TChange codFirstThenFrozen = [](TSearchFixture& f) {
        f.Grid.MoveColumnTo(f.Grid.DataToRawColumn(1), f.Grid.DataToRawColumn(0));
        f.Grid.SetNewFixedCols(1);
    };
    const TChange codTitleClicked = [](TSearchFixture& f) {
        TTavrDBColumn* cod = f.Grid.GetColumnByFieldName(QStringLiteral("COD"));
        cod->Sortable = true;
        f.Grid.SetSortedColumn(cod);
    };
    const QStringList byDen = {"BIROU", "DULAP", "MASA PATRATA", "MASA ROTUNDA", "SCAUN"};
    const QStringList byCod = {"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"};
    struct TCase {
        const char* name;
        bool keepSourceOrder;
        TChange change;
        const char* searchField;
        QStringList orderBefore; // the order the change leaves, before typing
        const char* typed;
        const char* row; // the row's DEN after typing
        QStringList orderAfter;
    };
    const TCase cases[] = {
        {"DEN frozen, a code typed", false, freezeFirst, "COD", byDen, "3", "DULAP", byCod},
        {"DEN frozen, another code", false, freezeFirst, "COD", byDen, "4", "MASA PATRATA", byCod},
        {"DEN frozen, a sign alone", false, freezeFirst, "COD", byDen, "-", "BIROU", byCod},
        {"COD moved first and frozen, letters typed", false, codFirstThenFrozen, "DEN", byCod, "ma", "MASA PATRATA",
         byDen},
        {"COD moved first and frozen, a Romanian letter", false, codFirstThenFrozen, "DEN", byCod, "î", "SCAUN", byDen},
        {"the source's order, DEN frozen", true, freezeFirst, "COD", byCod, "4", "MASA PATRATA", byCod},
        {"COD's title clicked, letters typed into DEN", false, codTitleClicked, "DEN", byCod, "ma", "MASA ROTUNDA",
         byCod},
        {"the source's order, COD's title clicked", true, codTitleClicked, "DEN", byCod, "du", "DULAP", byCod},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        TSearchFixture f(c.keepSourceOrder);
        c.change(f);
        ASSERT_GE(f.Grid.SearchColumn(), 0);
        EXPECT_EQ(f.Grid.Column(f.Grid.SearchColumn())->FieldName().toStdString(), c.searchField);
        const auto order = [&f] { return f.Order().join(QLatin1Char(',')).toStdString(); };
        EXPECT_EQ(order(), c.orderBefore.join(QLatin1Char(',')).toStdString()) << "the change alone sorted the rows";
        f.Table.First();
        f.Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.Current().toStdString(), c.row);
        EXPECT_EQ(f.Grid.SearchText().toUpper(), QString::fromUtf8(c.typed).toUpper());
        EXPECT_EQ(order(), c.orderAfter.join(QLatin1Char(',')).toStdString());
        EXPECT_TRUE(traced.isEmpty()) << traced.join(QLatin1Char('\n')).toStdString();
    }
}

// A click or a wheel turn ends the search.
TEST(SearchGrid, AClickOrAWheelTurnEmptiesTheSearchText)
{
    TSearchFixture f;
    f.Type(QStringLiteral("MA"));
    ASSERT_FALSE(f.Grid.SearchText().isEmpty());
    const QPoint at = f.Grid.CellRect(f.Grid.DataToRawColumn(f.Grid.SearchColumn()), f.Grid.TitleOffset() + 1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, f.Grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Grid.viewport(), &press);
    EXPECT_TRUE(f.Grid.SearchText().isEmpty());
    f.Type(QStringLiteral("MA"));
    ASSERT_FALSE(f.Grid.SearchText().isEmpty());
    QWheelEvent wheel(QPointF(at), QPointF(f.Grid.viewport()->mapToGlobal(at)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Grid.viewport(), &wheel);
    EXPECT_TRUE(f.Grid.SearchText().isEmpty());
}

// A long list (as a search form shows) of Romanian names, ASCII and not,
// sorted by the search column: each letter typed moves to the first row in
// that order that is not before the text, also after rows are added and
// changed; the choice is allowed while that row begins with the text.
TEST(SearchGrid, TypingInALongListOfRomanianNamesFindsTheFirstRowNotBeforeTheText)
{
    TSearchFixture f;
    f.Table.EmptyDataSet();
    const char* stems[] = {"Mâine", "MASA", "Mara", "Măr", "Înger", "ÎNGER", "Îngheț", "Șir", "Şir", "Țară",
                           "Ţară", "Ana", "Ânca", "Abcdefgh", "Abcdefg", "Abcdefghi"};
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << QString::fromUtf8(stems[(i * 7) % std::size(stems)]) + QStringLiteral(" %1").arg(i % 113);
    for (int i = 0; i < names.size(); ++i)
        f.Table.AppendRecord({names[i], i});
    const auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
        const char* typings[] = {"Mâ", "MA", "ma", "Măr 1", "În", "ÎNG", "Îngh", "Abcdefgh", "Abcdefg ", "Abcdefgh 1",
                                 "Ânca 112", "Zz", "A", "în", "îng", "mĂ", "șir", "ţară", "ȚARĂ 1"};
        for (const char* typing : typings) {
            const QString text = QString::fromUtf8(typing);
            SCOPED_TRACE(text.toStdString());
            f.Grid.SetSearchText(QString());
            f.Type(text);
            // The grid upper-cases a first letter a to z.
            const QString searched = f.Grid.SearchText();
            const auto nearest = std::lower_bound(sorted.begin(), sorted.end(), searched);
            QString want = nearest == sorted.end() ? sorted.back() : *nearest;
            // The order heeds case, the typing does not: where the nearest
            // row does not start with the text, the first that does in any case.
            const auto begins = [&](const QString& name) { return name.startsWith(searched, Qt::CaseInsensitive); };
            const auto first = std::find_if(sorted.begin(), sorted.end(), begins);
            if (!begins(want) && first != sorted.end())
                want = *first;
            EXPECT_EQ(f.Current(), want);
            EXPECT_EQ(f.Grid.OkToChoose(), begins(want));
        }
    };
    check("as sorted");
    f.Table.AppendRecord({QString::fromUtf8("Mâ"), 5000});
    names << QString::fromUtf8("Mâ");
    ASSERT_TRUE(f.Table.Locate("COD", 17));
    f.Table.Edit();
    f.Table.FieldByName("DEN")->SetAsString(QStringLiteral("Abcdefgh 0"));
    f.Table.Post();
    names[17] = QStringLiteral("Abcdefgh 0");
    check("after an append and an edit");
}

// Typing into a search column keeping the source order finds the row by
// what the column shows, also when its field is calculated: the grid over a
// calculated column looks as the one over the same values stored, at every
// keystroke in what the window shows as repainted piece by piece, and when
// painted anew (tests/artifacts/search_grid_calculated_column.png).
TEST(SearchGrid, TypingIntoACalculatedColumnFindsTheRowAsItsShownValue)
{
    struct TGrid {
        TMemTable Table;
        TDataSource Source;
        TTavrDBSearchGrid Grid;
    };
    const auto make = [](TGrid& g, TFieldKind kind) {
        const auto add = [&g](TField* f, const char* name, int size) {
            f->SetFieldName(QLatin1String(name));
            f->SetSize(size);
            f->SetDataSet(&g.Table);
            return f;
        };
        add(new TStringField(&g.Table), "NUME", 30)->SetFieldKind(kind);
        add(new TStringField(&g.Table), "DEN", 30);
        add(new TIntegerField(&g.Table), "COD", 0);
        if (kind == fkCalculated) {
            g.Table.OnCalcFields = [](TDataSet* d) {
                d->FieldByName("NUME")->SetAsString(d->FieldByName("DEN")->AsString() + " " +
                                                    d->FieldByName("COD")->AsString());
            };
        }
        g.Table.Open();
        int cod = 1;
        for (const char* name : {"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"}) {
            const QString den = QString::fromLatin1(name);
            g.Table.AppendRecord({kind == fkCalculated ? QVariant() : QVariant(den + " " + QString::number(cod)), den, cod});
            ++cod;
        }
        g.Table.First();
        g.Grid.KeepSourceOrder = true;
        g.Source.SetDataSet(&g.Table);
        g.Grid.resize(400, 200);
        g.Grid.SetDataSource(&g.Source);
        g.Grid.show();
    };
    TGrid stored, calculated;
    make(stored, fkData);
    make(calculated, fkCalculated);
    struct TTypingStep {
        const char* typed;
        const char* row; // the record found, as the search column shows it
    } steps[] = {{"ma", "MASA ROTUNDA 2"}, {"SA P", "MASA PATRATA 4"}, {"X", "MASA PATRATA 4"}};
    for (const TTypingStep& s : steps) {
        SCOPED_TRACE(s.typed);
        for (QChar c : QString::fromLatin1(s.typed)) {
            QImage shown[2];
            for (TGrid* g : {&stored, &calculated}) {
                QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&g->Grid, &e);
                QApplication::processEvents();
                shown[g == &calculated] = g->Grid.screen()->grabWindow(g->Grid.winId()).toImage();
            }
            EXPECT_EQ(shown[1], shown[0]) << "after typing " << c.toLatin1();
        }
        for (TGrid* g : {&stored, &calculated})
            EXPECT_EQ(g->Table.FieldByName("NUME")->AsString(), s.row);
        EXPECT_EQ(calculated.Grid.Row(), stored.Grid.Row());
        // The two grids pixel for pixel.
        const QImage ci = calculated.Grid.grab().toImage(), si = stored.Grid.grab().toImage();
        EXPECT_EQ(ci, si);
    }
    ASSERT_TRUE(calculated.Grid.grab().toImage().save(ArtifactFile(QStringLiteral("search_grid_calculated_column.png"))));
}

// Letters of every width typed over a list, in every order the grid sets:
// each goes into the search text (a pair beyond the first 65,536 whole, a
// lone half of one or a control character not at all); the grid moves to a
// row that starts with the text in any case whenever one does, and the title
// says what the search found: the neutral colour on such a row, red on none.
TEST(SearchGrid, TypedLettersOfEveryAlphabetFindTheirRowAndTheTitleSaysSo)
{
    const QStringList rows{QStringLiteral("Așteaptă plata"), QStringLiteral("În curs de livrare"),
                           QStringLiteral("Țară străină"),   QStringLiteral("ţară veche"),
                           QStringLiteral("ŞCOALĂ"),         QStringLiteral("Straße"),
                           QStringLiteral("ırmak"),          QStringLiteral("İstanbul"),
                           QStringLiteral("Σοφία"),          QStringLiteral("ÂNCĂ"),
                           QStringLiteral("île"),            QString::fromUtf8("\xF0\x90\x90\x80lpha"),
                           QStringLiteral("Zebră")};
    const struct {
        const char* Typed;
        // The search text; null: as typed.
        const char* Search;
    } typings[] = {
        {"ța", nullptr},         {"Ța", nullptr},         {"ţa", nullptr},       {"ŢA", nullptr},
        {"aș", "Aș"},            {"AȘT", nullptr},        {"în", nullptr},       {"ÎN", nullptr},
        {"î", nullptr},          {"âncă", nullptr},       {"ș", nullptr},        {"ş", nullptr},
        {"școală", nullptr},     {"şcoală", nullptr},     {"straß", "Straß"},    {"STRASSE", nullptr},
        {"ı", nullptr},          {"I", nullptr},          {"i", "I"},            {"İ", nullptr},
        {"σο", nullptr},         {"ςο", nullptr},         {"ΣΟΦ", nullptr},      {"zebra", "Zebra"},
        {"\xF0\x90\x90\xA8l", nullptr}, {"\xF0\x90\x90\x80", nullptr}, {"comandă f", "Comandă f"},
    };
    // How the rows are ordered: the list's own order, the grid's sort (by
    // code point, heeding case) and a title clicked once and twice.
    const struct {
        const char* Name;
        bool KeepSourceOrder;
        int Clicks;
    } orders[] = {{"source", true, 0}, {"grid's", false, 0}, {"ascending", true, 1}, {"descending", true, 2}};
    for (const auto& order : orders) {
        for (const auto& typing : typings) {
            const QString typed = QString::fromUtf8(typing.Typed);
            const QString search = typing.Search ? QString::fromUtf8(typing.Search) : typed;
            SCOPED_TRACE(std::string(order.Name) + " " + typed.toStdString());
            TSearchFixture f(order.KeepSourceOrder);
            f.Table.EmptyDataSet();
            for (int i = 0; i < rows.size(); ++i)
                f.Table.AppendRecord({rows[i], i + 1});
            TTavrDBColumn* den = f.Grid.Column(0);
            den->Sortable = true;
            for (int click = 0; click < order.Clicks; ++click)
                f.Grid.SetSortedColumn(den);
            f.Table.First();
            f.TypeCharacters(typed);
            ASSERT_EQ(f.Grid.SearchText(), search);
            const bool any = std::any_of(rows.begin(), rows.end(),
                                         [&](const QString& row) { return row.startsWith(search, Qt::CaseInsensitive); });
            const bool found = f.Current().startsWith(search, Qt::CaseInsensitive);
            EXPECT_EQ(found, any) << f.Current().toStdString();
            EXPECT_EQ(f.Grid.OkToChoose(), found);
            EXPECT_EQ(f.TitleColour(), (found ? ToQColor(ColorToRGB(8551528)).rgb() : ToQColor(clRed).rgb()) & 0xFFFFFF);
        }
    }
}

// What a key press brings that no value can start with stays out of the
// search text: a lone half of a pair, a control character, a format mark;
// Backspace and Left take a pair back whole.
TEST(SearchGrid, OnlyWholePrintableCharactersGoIntoTheSearchText)
{
    const QString pair = QString::fromUtf8("\xF0\x90\x90\x80");
    TSearchFixture f;
    f.Table.AppendRecord({QStringLiteral("A") + pair + pair + QStringLiteral("b"), 9});
    f.TypeCharacters(QStringLiteral("A"));
    const struct {
        const char* What;
        QString Text;
    } refused[] = {
        {"a high half alone", QString(pair[0])},
        {"a low half alone", QString(pair[1])},
        {"two high halves", QString(pair[0]) + pair[0]},
        {"delete", QStringLiteral("\x7F")},
        {"a C1 control", QStringLiteral("\u0085")},
        {"a soft hyphen", QStringLiteral("\u00AD")},
        {"a zero-width joiner", QStringLiteral("\u200D")},
        {"two letters at once", QStringLiteral("bc")},
    };
    for (const auto& r : refused) {
        f.Key(0, Qt::NoModifier, r.Text);
        EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("A")) << r.What;
    }
    f.TypeCharacters(pair);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("A") + pair);
    EXPECT_EQ(f.Current(), QStringLiteral("A") + pair + pair + QStringLiteral("b"));
    EXPECT_TRUE(f.Grid.OkToChoose());
    // Right takes the value's next character, a pair whole.
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("A") + pair + pair);
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("A") + pair);
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Grid.SearchText(), QStringLiteral("A"));
    EXPECT_TRUE(f.Grid.OkToChoose());
}
