// The text typed into a grid stands in its column's title: the data grid's
// type-ahead on a sortable column and the search grid's search, side by side.
#include "ShotSheet.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGridConfig.h"
#include "framework/grid/TavrDBGridFilter.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/grid/TavrStringGrid.h"
#include "platform/Colors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum TGridKind { DataGrid, SearchGrid };

const char* KindName(TGridKind kind) { return kind == DataGrid ? "the data grid" : "the search grid"; }

// Romanian names in both cases; DEN is typed into, moved after a hidden COD
// or not.
struct TTypedFixture {
    TMemTable Table;
    TDataSource Source;
    std::unique_ptr<TTavrDBGrid> Grid;
    TTavrDBColumn* Den = nullptr;

    explicit TTypedFixture(TGridKind kind, bool denMoved = false)
    {
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 30);
        Table.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Table.Open();
        int cod = 1;
        for (const char* name : {"Țară", "În curs", "ÎN plată", "șir", "ăâîșț", "ĂÂÎȘȚ", "MASA ROTUNDA", "BIROU"})
            Table.AppendRecord({QString::fromUtf8(name), cod++});
        Table.First();
        Source.SetDataSet(&Table);
        if (kind == SearchGrid)
            Grid = std::make_unique<TTavrDBSearchGrid>();
        else
            Grid = std::make_unique<TTavrDBGrid>();
        Grid->resize(420, 200);
        Grid->SetDataSource(&Source);
        Grid->show();
        // The keys go to the grid: it holds the focus, as when a person types.
        Grid->activateWindow();
        Grid->setFocus();
        Den = Grid->GetColumnByFieldName(QStringLiteral("DEN"));
        if (denMoved) {
            // After COD, which is hidden: the search grid's first shown column.
            Den->SetIndex(1);
            Grid->GetColumnByFieldName(QStringLiteral("COD"))->SetVisible(false);
        }
        Den->SetWidth(170);
        if (kind == DataGrid) {
            // The type-ahead runs on the sorted column the cursor stands in.
            Den->Sortable = true;
            Grid->SetSortedColumn(Den);
            Grid->SetSelectedIndex(Den->Index());
        }
    }
    void Key(int key, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Grid.get(), &e);
    }
    // Each character a key press; "\b" a Backspace.
    void Type(const QString& keys)
    {
        for (QChar c : keys)
            if (c == QChar(8))
                Key(Qt::Key_Backspace, QString(c));
            else
                Key(0, QString(c));
    }
    QRect Title() const { return Grid->CellRect(Grid->DataToRawColumn(Den->Index()), 0); }
    // The title cell as the window shows it, its child widgets with it,
    // after the paints a key asked for.
    QImage ShownTitle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        const QImage shown = Grid->screen()->grabWindow(Grid->winId()).toImage();
        return shown.copy(Title().translated(Grid->viewport()->pos())).convertToFormat(QImage::Format_RGB32);
    }
    QImage ShownTitles()
    {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        const QImage shown = Grid->screen()->grabWindow(Grid->winId()).toImage();
        // The viewport's part: the scroll bar beside it follows the current row.
        const QPoint origin = Grid->viewport()->pos();
        return shown.copy(origin.x(), 0, Grid->viewport()->width(), origin.y() + Title().bottom() + 1)
            .convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

// The title shows the text as typed, in either case, Romanian letters too,
// whichever way it was reached (a letter typed over after a Backspace) and
// wherever the column stands: the same text shows the same title, a text
// unlike it in one letter's case shows another. Both grids upper-case a
// first typed letter a..z (ChangeCase), and show it so
// (tests/artifacts/grid_typed_title_texts.png).
TEST(GridTypedTitle, TheTitleShowsTheTextAsTyped)
{
    struct TCase {
        const char* keys;
        const char* shown;
    };
    const TCase cases[] = {
        {"în c", "în c"},   {"În c", "În c"},   {"ÎN C", "ÎN C"},     {"ăâîșț", "ăâîșț"},
        {"ĂÂÎȘȚ", "ĂÂÎȘȚ"}, {"Ăâîșț", "Ăâîșț"}, {"ța", "ța"},         {"țx\ba", "ța"},
        {"țar\b", "ța"},    {"Ța", "Ța"},       {"masa r", "Masa r"}, {"MASA r", "MASA r"},
    };
    QList<QImage> shots;
    for (const bool moved : {false, true})
        for (const TGridKind kind : {DataGrid, SearchGrid}) {
            QList<QImage> titles;
            for (const TCase& c : cases) {
                const QString keys = QString::fromUtf8(c.keys), shown = QString::fromUtf8(c.shown);
                SCOPED_TRACE(QStringLiteral("%1%2, typed %3")
                                 .arg(QLatin1String(KindName(kind)), moved ? ", moved after a hidden column" : "", keys)
                                 .toStdString());
                TTypedFixture f(kind, moved);
                ASSERT_EQ(f.Grid->SearchColumn(), f.Den->Index());
                f.Type(keys);
                ASSERT_EQ(f.Grid->SearchText(), shown);
                titles << f.ShownTitle();
                if (!moved)
                    shots << f.ShownTitles();
            }
            for (size_t i = 0; i < std::size(cases); ++i)
                for (size_t j = i + 1; j < std::size(cases); ++j) {
                    const bool same = QString::fromUtf8(cases[i].shown) == QString::fromUtf8(cases[j].shown);
                    EXPECT_EQ(titles[int(i)] == titles[int(j)], same)
                        << KindName(kind) << (moved ? ", moved: " : ": ") << cases[i].keys << " / " << cases[j].keys;
                }
        }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("grid_typed_title_texts.png")));
}

// A control on the title (a button or a check box) steps aside while a text
// is typed into its column, in both grids alike, and is back in its place
// however the search ends: a move to another row, a click on a row, the
// text cleared by a form (tests/artifacts/grid_typed_title_control.png).
TEST(GridTypedTitle, TheTitleControlStepsAsideInBothGrids)
{
    struct TControl {
        const char* name;
        TTavrDBColumnTitleCtrlType type;
        TAlign align;
        TAlignment textSide;
    };
    const TControl controls[] = {
        {"a button filling the title", ctctButton, alClient, taLeftJustify},
        {"a check box filling the title", ctctCheckbox, alClient, taLeftJustify},
        {"a button on the text's side", ctctButton, alRight, taRightJustify},
    };
    struct TEnd {
        const char* name;
        std::function<void(TTypedFixture&)> end;
    };
    const TEnd ends[] = {
        {"Down", [](TTypedFixture& f) { f.Key(Qt::Key_Down); }},
        {"a click on a row",
         [](TTypedFixture& f) {
             const QPoint at =
                 f.Grid->CellRect(f.Grid->DataToRawColumn(f.Den->Index()), f.Grid->TitleOffset() + 1).center();
             QMouseEvent press(QEvent::MouseButtonPress, at, f.Grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(f.Grid->viewport(), &press);
         }},
        {"the text cleared by a form",
         [](TTypedFixture& f) {
             InitGridUnit();
             FormsState.Grids.ClearSearchText(f.Grid.get());
         }},
    };
    QList<QImage> shots;
    for (const TGridKind kind : {DataGrid, SearchGrid})
        for (const TControl& c : controls)
            for (const TEnd& e : ends) {
                SCOPED_TRACE(QStringLiteral("%1, %2, ended by %3")
                                 .arg(QLatin1String(KindName(kind)), QLatin1String(c.name), QLatin1String(e.name))
                                 .toStdString());
                TTypedFixture f(kind);
                f.Den->SetAlignment(c.textSide);
                TTavrDBColumnTitleCtrlProps props;
                props.SetCtrlType(c.type);
                props.SetAlign(c.align);
                props.SetWidth(40);
                props.SetActive(true);
                f.Den->Title()->SetButtonProps(props);
                const QImage untyped = f.ShownTitles();
                ASSERT_NE(f.Den->Title()->Ctrl(), nullptr);
                QWidget* control = f.Den->Title()->Ctrl()->Control();
                ASSERT_NE(control, nullptr);
                ASSERT_TRUE(control->isVisible());
                const QRect place = control->geometry();
                f.Type(QString::fromUtf8("ța"));
                const QImage typed = f.ShownTitles();
                EXPECT_FALSE(control->isVisible()) << "the control stood over the typed text";
                // The typed text's box reaches the title's far corner (on the
                // text's side), where a control would stand.
                const QRect title = f.Title().translated(0, f.Grid->viewport()->pos().y());
                const QPoint corner(title.right() - 2, title.center().y());
                EXPECT_NE(typed.pixel(corner), untyped.pixel(corner)) << "nothing typed shows at the title's end";
                e.end(f);
                const QImage ended = f.ShownTitles();
                EXPECT_TRUE(control->isVisible()) << "the control stayed away after the search ended";
                EXPECT_EQ(control->geometry(), place);
                EXPECT_EQ(ended, untyped) << "the title is not its own again";
                if (&e == &ends[0])
                    shots << untyped << typed;
            }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("grid_typed_title_control.png")));
}

// The title's colour says how the current row stands to the typed text, by
// each grid's own rule: the data grid's type-ahead is blue only while the
// row's whole value is the text (in any case), red otherwise; the search
// grid is neutral while the row starts with the text, red while none does.
TEST(GridTypedTitle, TheTitlesColourSaysHowTheRowMatchesTheText)
{
    const QRgb blue = ToQColor(clBlue).rgb() & 0xFFFFFF, red = ToQColor(clRed).rgb() & 0xFFFFFF,
               neutral = ToQColor(ColorToRGB(8551528)).rgb() & 0xFFFFFF;
    struct TCase {
        const char* keys;
        QRgb data, search;
    };
    const TCase cases[] = {
        {"în curs", blue, neutral}, {"ĂÂÎȘȚ", blue, neutral}, {"în c", red, neutral},
        {"ța", red, neutral},       {"țx", red, red},
    };
    for (const TGridKind kind : {DataGrid, SearchGrid})
        for (const TCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, typed %2")
                             .arg(QLatin1String(KindName(kind)), QString::fromUtf8(c.keys))
                             .toStdString());
            TTypedFixture f(kind);
            f.Type(QString::fromUtf8(c.keys));
            const QImage titles = f.ShownTitles();
            const QRect title = f.Title().translated(0, f.Grid->viewport()->pos().y());
            EXPECT_EQ(titles.pixel(title.right() - 4, title.center().y()) & 0xFFFFFF,
                      kind == DataGrid ? c.data : c.search);
        }
}

// A caller holding either grid as a data grid (a form, the editor's
// pick-lists) reads and changes the text the grid shows and searches: the
// typed text, its column, the upper-cased first letter, where the text
// stands in a value, and a text cleared while the title shows it. Each is
// checked after "ța" was typed into DEN, through the data grid's type.
TEST(GridTypedTitle, ACallerHoldingADataGridReachesTheTextTheGridShows)
{
    struct TCase {
        const char* name;
        std::function<void(TTypedFixture&, TTavrDBGrid&, const QImage& untyped)> check;
    };
    const TCase cases[] = {
        {"the text read", [](TTypedFixture&, TTavrDBGrid& g, const QImage&) { EXPECT_EQ(g.SearchText(), "ța"); }},
        {"the column read",
         [](TTypedFixture& f, TTavrDBGrid& g, const QImage&) { EXPECT_EQ(g.SearchColumn(), f.Den->Index()); }},
        {"where the text stands in a value",
         [](TTypedFixture&, TTavrDBGrid& g, const QImage&) {
             EXPECT_EQ(g.MatchSearchText(QStringLiteral("Țară")), 1);
             EXPECT_EQ(g.MatchSearchText(QStringLiteral("o țară")), 3);
             EXPECT_EQ(g.MatchSearchText(QStringLiteral("BIROU")), 0);
         }},
        {"the text cleared",
         [](TTypedFixture& f, TTavrDBGrid& g, const QImage& untyped) {
             g.SetSearchText(QString());
             EXPECT_TRUE(f.Grid->SearchText().isEmpty());
             EXPECT_EQ(f.ShownTitles(), untyped) << "the cleared text still stands in the title";
             f.Type(QStringLiteral("b"));
             EXPECT_EQ(f.Grid->SearchText(), "B") << "typed after the clearing: a new search";
         }},
        {"the first letter left as typed",
         [](TTypedFixture& f, TTavrDBGrid& g, const QImage&) {
             g.SetSearchText(QString());
             g.ChangeCase = false;
             f.Type(QStringLiteral("masa"));
             EXPECT_EQ(f.Grid->SearchText(), "masa");
             EXPECT_EQ(f.Table.FieldByName(QStringLiteral("DEN"))->AsString(), "MASA ROTUNDA");
         }},
    };
    for (const TGridKind kind : {DataGrid, SearchGrid})
        for (const TCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(KindName(kind)), QLatin1String(c.name)).toStdString());
            TTypedFixture f(kind);
            const QImage untyped = f.ShownTitles();
            f.Type(QString::fromUtf8("ța"));
            ASSERT_NE(f.ShownTitles(), untyped);
            c.check(f, *f.Grid, untyped);
        }
}

// The typed text stays with its column as the layout changes: a column
// widened or the grid narrowed keep it; a column moved onto its place ends
// the search in both grids (the data grid showed the text, with the control
// stepped aside, in the moved column's title and searched that column).
// Either way the titles are those of a grid laid out so from the start with
// the text that is left (tests/artifacts/grid_typed_title_layout.png).
TEST(GridTypedTitle, TheTypedTextStaysWithItsColumnAsTheLayoutChanges)
{
    struct TCase {
        const char* name;
        std::function<void(TTypedFixture&)> change;
        bool keeps;
    };
    const TCase cases[] = {
        {"COD moved onto DEN's place",
         [](TTypedFixture& f) {
             const TTavrDBColumn* cod = f.Grid->GetColumnByFieldName(QStringLiteral("COD"));
             f.Grid->MoveColumnTo(f.Grid->DataToRawColumn(cod->Index()), f.Grid->DataToRawColumn(f.Den->Index()));
         },
         false},
        {"DEN widened", [](TTypedFixture& f) { f.Den->SetWidth(230); }, true},
        {"the grid narrowed", [](TTypedFixture& f) { f.Grid->resize(300, 200); }, true},
    };
    QList<QImage> shots;
    for (const TGridKind kind : {DataGrid, SearchGrid})
        for (const TCase& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(KindName(kind)), QLatin1String(c.name)).toStdString());
            // One grid after the other: a grid made takes the focus, and the
            // focus leaving the data grid ends its search.
            const auto buttons = [](TTypedFixture& g) {
                TTavrDBColumnTitleCtrlProps props;
                props.SetAlign(alRight);
                props.SetWidth(40);
                props.SetActive(true);
                for (int i = 0; i < g.Grid->Columns().Count(); ++i)
                    g.Grid->Column(i)->Title()->SetButtonProps(props);
            };
            QImage changed;
            QString next;
            {
                TTypedFixture f(kind);
                buttons(f);
                f.Type(QString::fromUtf8("ța"));
                f.ShownTitles();
                c.change(f);
                EXPECT_EQ(f.Grid->SearchText(), c.keeps ? QString::fromUtf8("ța") : QString());
                changed = f.ShownTitles();
                f.Type(QStringLiteral("1"));
                next = f.Grid->SearchText();
            }
            TTypedFixture fresh(kind);
            buttons(fresh);
            c.change(fresh);
            if (c.keeps)
                fresh.Type(QString::fromUtf8("ța"));
            EXPECT_EQ(changed, fresh.ShownTitles());
            fresh.Type(QStringLiteral("1"));
            EXPECT_EQ(next, fresh.Grid->SearchText()) << "the next key";
            shots << changed;
        }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("grid_typed_title_layout.png")));
}

// The filter row focused ends a typed search as the grid ends one, in both
// grids, on every way the row is focused (set up, initialised, the layout's
// configuration ended), a row that takes text or not: the text is gone from
// the title, the title's control is back and a new key starts a new search.
// The focus stays with the grid, so that only the row ends the search (a
// row that takes text lends its editor the focus a moment, which alone ends
// the data grid's search) (tests/artifacts/grid_filter_row_ends_search.png).
TEST(GridTypedTitle, TheFilterRowFocusedEndsTheTypedSearch)
{
    struct TPath {
        const char* name;
        bool rowFirst; // the row is set up before the typing
        std::function<void(TTypedFixture&, TTavrStringGrid&)> focus;
    };
    const TPath paths[] = {
        {"the row set up", false,
         [](TTypedFixture& f, TTavrStringGrid& row) { f.Grid->FilterRow().SetFilterGrid(&row); }},
        {"the row initialised", true, [](TTypedFixture& f, TTavrStringGrid&) { f.Grid->FilterRow().InitFilter(); }},
        {"the configuration ended", true,
         [](TTypedFixture& f, TTavrStringGrid&) {
             // Nothing of a layout file read: the grid ends as its form built it.
             TestMode = true;
             f.Grid->Config().InitConfig(QStringLiteral("Frm"), QStringLiteral("0"), QStringLiteral("?"));
         }},
    };
    QList<QImage> shots;
    for (const TGridKind kind : {DataGrid, SearchGrid})
        for (const bool takesText : {true, false})
            for (const TPath& path : paths) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(QLatin1String(KindName(kind)), QLatin1String(path.name),
                                      takesText ? "a row that takes text" : "a row that takes none")
                                 .toStdString());
                TStateGuard state{CoreState};
                TTypedFixture f(kind);
                TTavrDBColumnTitleCtrlProps props;
                props.SetCtrlType(ctctButton);
                props.SetAlign(alRight);
                props.SetWidth(40);
                props.SetActive(true);
                f.Den->Title()->SetButtonProps(props);
                TTavrStringGrid row;
                row.resize(420, 24);
                row.setEnabled(takesText);
                row.show();
                f.Grid->FilterRow().UseFilter = takesText;
                f.Grid->FilterRow().SkipFocus = true;
                if (path.rowFirst)
                    f.Grid->FilterRow().SetFilterGrid(&row);
                f.Grid->activateWindow();
                f.Grid->setFocus();
                const QImage untyped = f.ShownTitles();
                QWidget* control = f.Den->Title()->Ctrl()->Control();
                f.Type(QString::fromUtf8("ța"));
                const QImage typed = f.ShownTitles();
                ASSERT_NE(typed, untyped);
                ASSERT_FALSE(control->isVisible());
                path.focus(f, row);
                const QImage focused = f.ShownTitles();
                EXPECT_TRUE(f.Grid->SearchText().isEmpty());
                EXPECT_EQ(focused, untyped) << "the typed text still stands in the title";
                EXPECT_TRUE(control->isVisible()) << "the title's control stayed away";
                f.Grid->setFocus();
                f.Type(QStringLiteral("b"));
                EXPECT_EQ(f.Grid->SearchText(), "B") << "typed after the row took the focus: a new search";
                if (&path == &paths[0] && !takesText)
                    shots << typed << focused;
                f.Grid->FilterRow().SetFilterGrid(nullptr);
            }
    ASSERT_TRUE(SaveOneUnderAnother(shots, QStringLiteral("grid_filter_row_ends_search.png")));
}
