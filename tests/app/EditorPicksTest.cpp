// The window's picks end to end: the "..." buttons and the price grid's
// cells open the pick-list search form over the ERP test database or the local
// ZevuRavoda server, with the current value preselected, and write the
// chosen id back; the connection test and the overview from their buttons.
#include "EditorPickFixture.h"
#include "PickDriver.h"
#include "ReadabilitySupport.h"
#include "framework/search/TavrDBDataView.h"
#include "SettingsTestSupport.h"
#include "forms/FormsTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ZevuRavodaConfigDB.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "look/LookTestSupport.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/grid/InplaceEdit.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const QByteArray Statuses =
    R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"},{"id":"a7","name":"Cu litere"},{"id":1053,"name":"Anulat"}]})";

class EditorPicks : public EditorPickFixture {
protected:
    EditorPicks() : EditorPickFixture("[PRETURI]\r\n105=DT\r\n") {}

    // Runs Body on the window opened again in each theme, as after a start
    // in it.
    void InEachTheme(const std::function<void(const QString& Theme)>& Body)
    {
        ForEachTheme(
            [&](const QString& Theme) {
                Form.reset();
                InitGridUnit(); // the forms layer starts afresh in each theme
                Open();
                Body(Theme);
            },
            [this] { Form.reset(); });
    }
    QStringList Rows(TMemTable& t)
    {
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName(QStringLiteral("GRUPA"))->AsString() + QLatin1Char('=') +
                        t.FieldByName(QStringLiteral("SIMBOL"))->AsString();
        return rows;
    }
};

// The current value, trimmed and in any case, is the row the search form
// opens on; a value not in the list opens it on the first row. The rows come
// in the order the service gives them; Escape leaves the list as "Iesire" does.
TEST_F(EditorPicks, ZevuRavodaPickPreselectsAndWritesTheChoice)
{
    const struct {
        const char* Current;
        const char* OpensOn;
        const char* Choose;
        const char* After;
    } cases[] = {
        {" 1053 ", "1053", "1051", "1051"},
        {"A7", "a7", "1053", "1053"},
        {"999", "1051", "a7", "a7"},
        {"1051", "1051", "", "1051"}, // closed without a choice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Current);
        Server.Enqueue({200, {}, Statuses});
        SetControlText(C(QStringLiteral("ENOUA")), QLatin1String(c.Current));
        PickDriver driver(QLatin1String(c.Choose));
        driver.Screenshot = ArtifactFile(QStringLiteral("editor_pick.png"));
        Pick("NOUA");
        EXPECT_EQ(driver.Shown, 1);
        EXPECT_EQ(driver.Caption, QStringLiteral("Statusul comenzii in ZevuRavoda"));
        EXPECT_EQ(driver.Rows, (QStringList{"1051=Nou|", "a7=Cu litere|", "1053=Anulat|"}));
        EXPECT_EQ(driver.Current, QLatin1String(c.OpensOn));
        EXPECT_EQ(Text("NOUA").trimmed(), QLatin1String(c.After));
        EXPECT_EQ(driver.LeftWithEscape, *c.Choose == 0);
    }
    EXPECT_EQ(Server.Requests().last().Fields.value(0).Value, QByteArray("getOrderStatusList"));
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
}

// A long list opens on the preselected row, in view, with the rows in the
// service's order (here the reverse of their names'), the codes
// right-aligned, the filter bar whole; Escape leaves it from the list and
// from the filter row.
TEST_F(EditorPicks, ALongListOpensOnThePreselectedRowInView)
{
    QByteArray answer = R"({"status":"SUCCESS","statuses":[)";
    for (int i = 1; i <= 2000; ++i)
        answer += QStringLiteral(R"(%1{"id":%2,"name":"Status %3"})")
                      .arg(i > 1 ? QStringLiteral(",") : QString())
                      .arg(i)
                      .arg(2001 - i, 4, 10, QLatin1Char('0'))
                      .toUtf8();
    answer += "]}";
    const struct {
        const char* Current;
        const char* OpensOn;
        bool EscapeInFilterRow;
    } cases[] = {{"1500", "1500", false}, {"2000", "2000", true}, {"1", "1", false}, {"", "1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Current);
        Server.Enqueue({200, {}, answer});
        SetControlText(C(QStringLiteral("ENOUA")), QLatin1String(c.Current));
        PickDriver driver;
        driver.EscapeInFilterRow = c.EscapeInFilterRow;
        if (QLatin1String(c.Current) == QLatin1String("1500"))
            driver.Screenshot = ArtifactFile(QStringLiteral("editor_pick_long_list.png"));
        Pick("NOUA");
        ASSERT_EQ(driver.Shown, 1);
        ASSERT_EQ(driver.Rows.size(), 2000);
        EXPECT_EQ(driver.Rows.first(), QStringLiteral("1=Status 2000|"));
        EXPECT_EQ(driver.Rows.last(), QStringLiteral("2000=Status 0001|"));
        EXPECT_EQ(driver.Current, QLatin1String(c.OpensOn));
        EXPECT_TRUE(driver.CurrentInView);
        EXPECT_EQ(driver.CodAlignment, taRightJustify);
        EXPECT_TRUE(driver.OutsideBar.isEmpty()) << driver.OutsideBar.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(driver.LeftWithEscape);
        EXPECT_EQ(Text("NOUA"), QLatin1String(c.Current));
    }
}

// A sort made by a title belongs to the list it was made in: the title shows
// a mark for each direction, a second click turns the order round, a third
// gives the source's order back, and the preselected row stays current
// throughout. The next pick, another list, comes in its source's order.
TEST_F(EditorPicks, ASortByATitleBelongsToItsList)
{
    // The sort marks are the look's pictures.
    TStateGuard look{LookState};
    InitLookUnit();
    AtScopeEnd done([] { DoneLookUnit(); });
    struct TSeen {
        QStringList Ids;
        QString Current;
        int Way = 0;
        QImage Title;
    };
    const auto see = [](TTavrSForm* form) {
        TTavrDBSearchGrid* grid = form->Grid;
        TDataSet* ds = grid->DataSource()->DataSet();
        TSeen seen;
        seen.Current = ds->FieldByName(QStringLiteral("ID"))->AsString();
        const TBookmark mark = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next())
            seen.Ids << ds->FieldByName(QStringLiteral("ID"))->AsString();
        ds->GotoBookmark(mark);
        seen.Way = grid->SortedColumn() ? grid->SortedColumn()->SortedWay() : 0;
        for (TColumn* c : grid->Columns())
            if (c->FieldName() == QLatin1String("DENUMIRE"))
                seen.Title = grid->viewport()->grab(grid->CellRect(grid->DataToRawColumn(c->Index()), 0)).toImage();
        return seen;
    };
    // The order statuses, "a7" current, sorted by name and left so.
    QList<TSeen> first;
    Server.Enqueue({200, {}, Statuses});
    SetControlText(C(QStringLiteral("ENOUA")), QStringLiteral("a7"));
    {
        PickDriver driver;
        driver.OnShown = [&](TTavrSForm* form) {
            first << see(form);
            PickDriver::ClickTitle(form->Grid, QStringLiteral("DENUMIRE"));
            first << see(form);
            form->grab().save(ArtifactFile(QStringLiteral("editor_pick_sorted.png")));
        };
        Pick("NOUA");
    }
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].Ids, (QStringList{"1051", "a7", "1053"}));
    EXPECT_EQ(first[0].Way, 0);
    EXPECT_EQ(first[1].Ids, (QStringList{"1053", "a7", "1051"})) << "Anulat, Cu litere, Nou";
    EXPECT_EQ(first[1].Way, 1);
    EXPECT_EQ(first[1].Current, QStringLiteral("a7"));
    EXPECT_NE(first[1].Title, first[0].Title) << "the sorted title shows it";

    // The return statuses: a list of its own, in its source's order; three clicks.
    QList<TSeen> second;
    Server.Enqueue({200,
                    {},
                    R"({"status":"SUCCESS","statuses":[{"id":2012,"name":"Completat"},)"
                    R"({"id":2013,"name":"Anulat"},{"id":2014,"name":"Preluat"}]})"});
    SetControlText(C(QStringLiteral("ECOMPLETAT")), QStringLiteral("2012"));
    {
        PickDriver driver;
        driver.OnShown = [&](TTavrSForm* form) {
            second << see(form);
            for (int click = 0; click < 3; ++click) {
                PickDriver::ClickTitle(form->Grid, QStringLiteral("DENUMIRE"));
                second << see(form);
            }
        };
        Pick("COMPLETAT");
    }
    ASSERT_EQ(second.size(), 4);
    const QStringList source{"2012", "2013", "2014"};
    EXPECT_EQ(second[0].Ids, source);
    EXPECT_EQ(second[0].Way, 0);
    EXPECT_EQ(second[0].Title, first[0].Title) << "no mark carried over";
    EXPECT_EQ(second[1].Ids, (QStringList{"2013", "2012", "2014"}));
    EXPECT_EQ(second[1].Way, 1);
    EXPECT_EQ(second[2].Ids, (QStringList{"2014", "2012", "2013"}));
    EXPECT_EQ(second[2].Way, 2);
    EXPECT_EQ(second[3].Ids, source);
    EXPECT_EQ(second[3].Way, 0);
    EXPECT_EQ(second[3].Title, second[0].Title);
    EXPECT_NE(second[1].Title, second[2].Title) << "each direction its mark";
    for (const TSeen& s : second)
        EXPECT_EQ(s.Current, QStringLiteral("2012"));
    EXPECT_TRUE(Log.Shown.isEmpty()) << Log.Texts().join(QLatin1Char('|')).toStdString();
}

// The sort mark as the operator sees it, in each theme, on a list already
// in name order (a sort moves no row there): it reads on its title as a
// graphic does (3:1) and stands as tall as the caption's letters; each of
// three clicks changes the title visibly; ascending and descending point
// opposite ways, each the other's mirror. Each theme's four titles (before
// the clicks, then after each) are saved as editor_pick_sort_<theme>.png.
TEST_F(EditorPicks, TheSortMarkReadsAndTurnsInEachTheme)
{
    const QByteArray inNameOrder = R"({"status":"SUCCESS","statuses":[{"id":1,"name":"Anulat"},)"
                                   R"({"id":2,"name":"Completat"},{"id":3,"name":"Nou"}]})";
    // The mark: the first run of columns holding ink from the left; the
    // caption: the ink after it, in from the title's lines.
    struct TParts {
        QRect Mark, Caption;
    };
    const auto parts = [](const QImage& mask) {
        const QImage inner = mask.copy(mask.rect().adjusted(0, 1, -2, -1));
        TParts p;
        int x = 0;
        while (x < inner.width() && InkBox(inner, x, x).isEmpty())
            ++x;
        const int start = x;
        while (x < inner.width() && !InkBox(inner, x, x).isEmpty())
            ++x;
        p.Mark = InkBox(inner, start, x - 1);
        if (x < inner.width())
            p.Caption = InkBox(inner, x, inner.width() - 1);
        return p;
    };
    const auto rgb = [](QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); };
    InEachTheme([&](const QString& theme) {
        QList<QImage> titles;
        Server.Enqueue({200, {}, inNameOrder});
        SetControlText(C(QStringLiteral("ENOUA")), QStringLiteral("2"));
        {
            PickDriver driver;
            driver.OnShown = [&](TTavrSForm* form) {
                TTavrDBSearchGrid* grid = form->Grid;
                for (int click = 0; click <= 3; ++click) {
                    if (click > 0)
                        PickDriver::ClickTitle(grid, QStringLiteral("DENUMIRE"));
                    for (TColumn* c : grid->Columns())
                        if (c->FieldName() == QLatin1String("DENUMIRE"))
                            titles << grid->viewport()
                                          ->grab(grid->CellRect(grid->DataToRawColumn(c->Index()), 0))
                                          .toImage()
                                          .convertToFormat(QImage::Format_RGB32);
                }
            };
            Pick("NOUA");
        }
        ASSERT_EQ(titles.size(), 4);
        {
            QImage strip(titles[0].width(), 4 * titles[0].height(), QImage::Format_RGB32);
            QPainter p(&strip);
            for (int i = 0; i < 4; ++i)
                p.drawImage(0, i * titles[0].height(), titles[i]);
            p.end();
            const QString file =
                ArtifactFile(QStringLiteral("editor_pick_sort_%1.png").arg(theme.toLower()));
            EXPECT_TRUE(strip.scaled(strip.size() * 3).save(file)) << file.toStdString();
        }
        QList<QImage> masks;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            masks << GraphicInk(titles[i]);
            const TParts p = parts(masks[i]);
            ASSERT_FALSE(p.Mark.isEmpty()) << "a mark that reads";
            ASSERT_FALSE(p.Caption.isEmpty());
            EXPECT_GE(p.Mark.height(), p.Caption.height() - 1) << "as tall as the caption";
        }
        // Every click shows: pixels that now read against what they were.
        for (int i = 1; i < 4; ++i) {
            int changed = 0;
            for (int y = 0; y < titles[i].height(); ++y)
                for (int x = 0; x < titles[i].width(); ++x)
                    if (ContrastRatio(rgb(titles[i].pixel(x, y)), rgb(titles[i - 1].pixel(x, y))) >= 3.0)
                        ++changed;
            EXPECT_GE(changed, 12) << "click " << i;
        }
        // Ascending and descending: one the other upside down, far apart.
        const QRect box = parts(masks[1]).Mark | parts(masks[2]).Mark;
        const QImage up = masks[1].copy(box.translated(0, 1)), down = masks[2].copy(box.translated(0, 1));
        const QImage flipped = up.mirrored(false, true);
        int ink = 0, apart = 0, unlike = 0;
        for (int y = 0; y < up.height(); ++y)
            for (int x = 0; x < up.width(); ++x) {
                ink += up.pixelIndex(x, y);
                apart += up.pixelIndex(x, y) != down.pixelIndex(x, y);
                unlike += flipped.pixelIndex(x, y) != down.pixelIndex(x, y);
            }
        EXPECT_GE(apart * 10, ink * 4) << "ascending and descending told apart";
        EXPECT_LE(unlike * 10, ink) << "each the other's mirror";
        EXPECT_EQ(titles[3], titles[0]) << "the third click gives the unsorted title back";
    });
}

// Every text of the editor's two grids reads (4.5:1) in each theme, in each
// state a row or title takes: the price grid's titles, its current row and
// the others; the pick-list's titles, the sorted one among them, its
// current row and the others, and its filter row with a text typed, over
// the rows it leaves. Saved as editor_grid_states_<theme>.png.
TEST_F(EditorPicks, EveryRowStateOfTheGridsReadsInEachTheme)
{
    Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"),
                 "[Configurari]\r\nToken_ZevuRavoda=tok-1\r\n[PRETURI]\r\n105=DT\r\n106=EN\r\n107=AM\r\n");
    // The texts of a grid's titles and of its first Rows rows, in the named
    // columns, that read less than 4.5:1 on a shot of its viewport.
    const auto unread = [](TCustomDBGrid* grid, const QImage& shot, int rows, const QStringList& fields) {
        QStringList found;
        for (TColumn* c : grid->Columns()) {
            if (!fields.contains(c->FieldName()))
                continue;
            for (int row = 0; row <= rows; ++row) {
                const QRect cell = grid->CellRect(grid->DataToRawColumn(c->Index()), row).adjusted(2, 2, -3, -3);
                if (const double ratio = InkContrast(shot, cell); ratio < 4.5)
                    found << QStringLiteral("%1 row %2: %3 on #%4")
                                 .arg(c->FieldName())
                                 .arg(row)
                                 .arg(ratio, 0, 'f', 2)
                                 .arg(SurfaceColor(shot, cell), 6, 16, QLatin1Char('0'));
            }
        }
        return found.join(QStringLiteral(", ")).toStdString();
    };
    InEachTheme([&](const QString& theme) {
        SetActivePage(C(QStringLiteral("Pagini")), 2);
        auto* prices = FindControlAs<TTavrDBGrid>(Form.get(), QStringLiteral("GPreturi"));
        ASSERT_NE(prices, nullptr);
        prices->setFocus();
        QApplication::processEvents();
        const QImage priceShot = prices->viewport()->grab().toImage();
        EXPECT_EQ(unread(prices, priceShot, 3, {QStringLiteral("GRUPA"), QStringLiteral("SIMBOL")}), "");
        QImage pickShot;
        Server.Enqueue({200, {}, Statuses});
        SetControlText(C(QStringLiteral("ENOUA")), QStringLiteral("a7"));
        {
            PickDriver driver;
            driver.OnShown = [&](TTavrSForm* form) {
                TTavrDBSearchGrid* grid = form->Grid;
                PickDriver::ClickTitle(grid, QStringLiteral("DENUMIRE"));
                const QStringList columns{QStringLiteral("ID"), QStringLiteral("DENUMIRE")};
                grid->setFocus();
                QApplication::processEvents();
                EXPECT_EQ(unread(grid, grid->viewport()->grab().toImage(), 3, columns), "") << "sorted";
                // A text typed in the filter row's name cell: the rows it leaves.
                QLineEdit* cell =
                    PickDriver::TypeInFilterCell(form, QStringLiteral("DENUMIRE"), Qt::Key_N, QStringLiteral("n"));
                ASSERT_NE(cell, nullptr);
                const QImage bar = form->GFilter->grab().toImage();
                const QRect typed = cell->geometry().adjusted(2, 2, -3, -3);
                EXPECT_GE(InkContrast(bar, typed), 4.5) << "the filter row's text";
                // Each word of what the bar says of the filter.
                const QImage said = form->grab(QRect(form->LAll->mapTo(form, QPoint(0, 0)), form->LAll->size())).toImage();
                const QList<QRect> words = WordBoxes(said);
                EXPECT_GE(words.size(), 5) << form->LAll->Caption().toStdString();
                for (const QRect& word : words)
                    EXPECT_GE(InkContrast(said, word), 4.5)
                        << "word at " << word.left() << " of " << form->LAll->Caption().toStdString();
                EXPECT_EQ(unread(grid, grid->viewport()->grab().toImage(), 2, columns), "") << "filtered";
                pickShot = form->grab().toImage();
            };
            Pick("NOUA");
        }
        ASSERT_FALSE(pickShot.isNull());
        QImage shot(priceShot.width() + pickShot.width(), qMax(priceShot.height(), pickShot.height()),
                    QImage::Format_RGB32);
        shot.fill(Qt::white);
        {
            QPainter p(&shot);
            p.drawImage(0, 0, priceShot);
            p.drawImage(priceShot.width(), 0, pickShot);
        }
        const QString file =
            ArtifactFile(QStringLiteral("editor_grid_states_%1.png").arg(theme.toLower()));
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    });
}

// Right after a pick the window has the keyboard again, even where no window
// manager gives it back: Alt and a page's digit switch to that page, and no
// digit goes into the edit.
TEST_F(EditorPicks, AltAndADigitRightAfterAPickSwitchesThePage)
{
    Server.Enqueue({200, {}, Statuses});
    SetControlText(C(QStringLiteral("ENOUA")), QString());
    auto* pages = FindControlAs<TTavrTabCtrl32>(Form.get(), QStringLiteral("Pagini"));
    ASSERT_NE(pages, nullptr);
    pages->SetActivePageIndex(3);
    {
        PickDriver driver(QStringLiteral("a7"));
        Pick("NOUA");
    }
    ASSERT_EQ(Text("NOUA"), QStringLiteral("a7"));
    QApplication::processEvents();
    // The keys as the keyboard sends them: to the window that has the keyboard.
    QWindow* keyboard = QGuiApplication::focusWindow();
    ASSERT_NE(keyboard, nullptr);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_3, Qt::AltModifier, QStringLiteral("3"));
        QApplication::sendEvent(keyboard, &key);
    }
    QApplication::processEvents();
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_EQ(Text("NOUA"), QStringLiteral("a7"));
}

// Alt and a digit typed while the list is open, in the list and in its
// filter row, as the keyboard sends them: the keys are the list's, they type
// nothing (no filter text, no search over a title, whose "Denumire" stays as
// it was), the rows keep the service's order and the editor behind stays on
// its page; the row chosen after is written back.
TEST_F(EditorPicks, AltAndADigitInsideAnOpenListAreTheLists)
{
    Server.Enqueue({200, {}, Statuses});
    SetControlText(C(QStringLiteral("ENOUA")), QString());
    auto* pages = FindControlAs<TTavrTabCtrl32>(Form.get(), QStringLiteral("Pagini"));
    ASSERT_NE(pages, nullptr);
    pages->SetActivePageIndex(3);
    QStringList rowsAfter, filterTexts;
    QString searchText;
    bool titleKept = false;
    PickDriver driver(QStringLiteral("a7"));
    driver.OnShown = [&](TTavrSForm* form) {
        TTavrDBSearchGrid* grid = form->Grid;
        const auto titles = [grid] {
            return grid->viewport()->grab(grid->CellRect(1, 0).united(grid->CellRect(grid->ColCount() - 1, 0))).toImage();
        };
        const QImage before = titles();
        const auto altDigit = [](QWidget* where, int digit) {
            ASSERT_NE(where, nullptr);
            where->setFocus();
            QApplication::processEvents();
            QWindow* keyboard = QGuiApplication::focusWindow();
            ASSERT_NE(keyboard, nullptr);
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, Qt::Key_0 + digit, Qt::AltModifier, QString::number(digit));
                QApplication::sendEvent(keyboard, &key);
            }
            QApplication::processEvents();
        };
        altDigit(grid, 2);
        form->GFilter->FocusFirstCell();
        altDigit(QApplication::focusWidget(), 3);
        for (int i = 0; i < form->GFilter->CellCount(); ++i)
            filterTexts << form->GFilter->CellText(i);
        searchText = grid->SearchText();
        titleKept = titles() == before;
        TDataSet* ds = grid->DataSource()->DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            rowsAfter << ds->FieldByName(QStringLiteral("ID"))->AsString();
        grid->setFocus();
    };
    Pick("NOUA");
    EXPECT_EQ(driver.Shown, 1);
    EXPECT_EQ(filterTexts.join(QString()), QString()) << filterTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(searchText, QString());
    EXPECT_TRUE(titleKept) << "the titles as they were";
    EXPECT_EQ(rowsAfter, (QStringList{"1051", "a7", "1053"}));
    EXPECT_EQ(pages->ActivePageIndex(), 3);
    EXPECT_EQ(Text("NOUA"), QStringLiteral("a7"));
}

TEST_F(EditorPicks, ARowWithoutIdCannotBeChosen)
{
    Server.Enqueue({200, {}, R"({"status":"SUCCESS","series":[{"id":"","type":"CORRECTION","name":"Fara id"}]})"});
    SetControlText(C(QStringLiteral("ECORECTIE")), QStringLiteral("16"));
    PickDriver driver(PickDriver::CurrentRow);
    Pick("CORECTIE");
    EXPECT_EQ(driver.Shown, 1);
    EXPECT_EQ(Text("CORECTIE"), QStringLiteral("16"));
}

TEST_F(EditorPicks, WarehousePicksMakeAList)
{
    const struct {
        const char* Before;
        const char* OpensOn;
        const char* Choose;
        const char* After;
    } cases[] = {
        {"", "1", "2", "2"},
        {"2", "2", "1", "2;1"},
        {" 2; ;1 ", "1", "2", "2;1"}, // already listed: the text is tidied
        {"2;1", "1", "", "2;1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Before);
        SetControlText(C(QStringLiteral("EGestiune")), QLatin1String(c.Before));
        PickDriver driver(QLatin1String(c.Choose));
        Pick("Gestiune");
        ASSERT_EQ(driver.Shown, 1) << Log.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(driver.Caption, QStringLiteral("Gestiunea ZQE"));
        EXPECT_EQ(driver.Current, QLatin1String(c.OpensOn));
        EXPECT_TRUE(driver.Rows.contains(QStringLiteral("3=Gestiune fara simbol|FARA SIMBOL, nu se poate folosi")))
            << driver.Rows.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Text("Gestiune"), QLatin1String(c.After));
    }
    EXPECT_TRUE(Form->FModificat());
}

TEST_F(EditorPicks, ErpPickOfASubUnit)
{
    SetControlText(C(QStringLiteral("ECodSubunitate")), QStringLiteral("3"));
    PickDriver driver(QStringLiteral("2"));
    Pick("CodSubunitate");
    EXPECT_EQ(driver.Caption, QStringLiteral("Subunitatea ZQE"));
    EXPECT_EQ(driver.Rows, (QStringList{"2=Punct de lucru Cluj|Prescurtare PL CJ", "3=Punct de lucru Iasi|"}));
    EXPECT_EQ(driver.Current, QStringLiteral("3"));
    EXPECT_EQ(Text("CodSubunitate"), QStringLiteral("2"));
}

TEST_F(EditorPicks, APriceRowFromItsTwoPicks)
{
    TMemTable& prices = *Form->Settings().MPreturi();
    auto* grid = FindControlAs<TTavrDBGrid>(Form.get(), QStringLiteral("GPreturi"));
    ASSERT_TRUE(grid);
    const QByteArray groups =
        R"({"status":"SUCCESS","price_groups":[{"price_group_id":105,"name":"Detail","currency":"RON"},{"price_group_id":106,"name":"En-gros","currency":"RON"}]})";

    // Adding, then closing the list: no empty row is left.
    Server.Enqueue({200, {}, groups});
    {
        PickDriver driver;
        ClickControl(C(QStringLiteral("BAdaugaPret")));
        EXPECT_EQ(driver.Shown, 1);
        EXPECT_EQ(driver.Current, QStringLiteral("105")) << "nothing preselected: the first row";
    }
    EXPECT_EQ(Rows(prices), QStringList{QStringLiteral("105=DT")});
    EXPECT_FALSE(Form->FModificat());

    // Adding with a choice: the group is set and the symbol column is next.
    Server.Enqueue({200, {}, groups});
    {
        PickDriver driver(QStringLiteral("106"));
        ClickControl(C(QStringLiteral("BAdaugaPret")));
        EXPECT_EQ(driver.Rows, (QStringList{"105=Detail|RON", "106=En-gros|RON"}));
    }
    EXPECT_EQ(prices.State(), dsInsert);
    EXPECT_EQ(prices.FieldByName(QStringLiteral("GRUPA"))->AsString(), QStringLiteral("106"));
    EXPECT_EQ(grid->SelectedIndex(), 1);

    // The symbol cell's pick lists the ERP's price categories and posts the row.
    {
        PickDriver driver(QStringLiteral("EN"));
        Form->GPreturiEditButtonClick();
        EXPECT_EQ(driver.Caption, QStringLiteral("Categoria de pret ZQE"));
        EXPECT_EQ(driver.Rows, (QStringList{"DT=Pret detail|", "EN=Pret en-gros|", "PROMO=Pret promotional|"}));
    }
    EXPECT_EQ(prices.State(), dsBrowse);
    EXPECT_EQ(Rows(prices), (QStringList{"105=DT", "106=EN"}));
    EXPECT_TRUE(Form->FModificat());

    // The group cell's pick opens on the row's group.
    prices.First();
    grid->SetSelectedIndex(0);
    Server.Enqueue({200, {}, groups});
    {
        PickDriver driver(QStringLiteral("106"));
        Form->GPreturiEditButtonClick();
        EXPECT_EQ(driver.Current, QStringLiteral("105"));
    }
    EXPECT_EQ(Rows(prices).first(), QStringLiteral("106=DT"));
}

TEST_F(EditorPicks, ConnectionTestFromItsButton)
{
    ClickControl(C(QStringLiteral("BTestBD")));
    EXPECT_EQ(Log.Texts(), QStringList{QStringLiteral(
                               "Conexiunea la baza de date ZQE functioneaza.\r\n\r\nFirma demo : 5 gestiuni.")});
    Log.Shown.clear();

    SetControlText(C(QStringLiteral("EDBNAME")), QStringLiteral("127.0.0.1:%1").arg(UnusedLoopbackPort()));
    ClickControl(C(QStringLiteral("BTestBD")));
    ASSERT_EQ(Log.Shown.size(), 1);
    EXPECT_TRUE(Log.Shown[0].Text.startsWith(QStringLiteral("Nu ma pot conecta la baza de date ZQE:\r\n\r\n")));
    EXPECT_TRUE(Log.Shown[0].Text.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << Log.Shown[0].Text.toStdString();
}

TEST_F(EditorPicks, OverviewFromItsButton)
{
    Server.Enqueue({200, {}, R"({"status":"SUCCESS","inventories":[{"inventory_id":307,"name":"Catalog"}]})"});
    Server.Enqueue({500, {}, "Eroare interna"});
    Server.Enqueue({200, {}, R"({"status":"SUCCESS","statuses":[]})"});
    Server.Enqueue({200, {}, Statuses});
    ClickControl(C(QStringLiteral("BCitesteBL")));
    const QString memo = ControlText(C(QStringLiteral("MemoBL")));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Cataloage (INVENTORY_ID)\n------------------------\n  307         Catalog\n\n")))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("  Eroare : ZevuRavoda a raspuns cu starea HTTP 500 (eroare interna a "
                                             "serverului) in loc de date: Eroare interna\n")));
    EXPECT_TRUE(memo.contains(QStringLiteral("  a7          Cu litere\n")));
    EXPECT_FALSE(Form->FModificat());

    // Without a token the memo keeps what it shows.
    SetControlText(C(QStringLiteral("EToken_ZevuRavoda")), QString());
    ClickControl(C(QStringLiteral("BCitesteBL")));
    EXPECT_EQ(ControlText(C(QStringLiteral("MemoBL"))), memo);
    EXPECT_EQ(Log.Texts(), QStringList{QStringLiteral("Completeaza intai tokenul API.")});
}

// What the window says of its file and of a failed read, and the price
// group's cell, in each theme: the file label reads (4.5:1) word by word on
// its bar; an error's technical detail wraps at the overview memo's edge
// instead of running past it; the group cell shows the "..." its lookup
// promises, readable on its face, and a click on it opens the group list.
// Saved as editor_bottom_<theme>.png, editor_overview_error_<theme>.png and
// editor_price_group_<theme>.png.
TEST_F(EditorPicks, TheFileLabelAnErrorsDetailAndTheGroupButtonReadInEachTheme)
{
    const QByteArray groups =
        R"({"status":"SUCCESS","price_groups":[{"price_group_id":105,"name":"Detail","currency":"RON"}]})";
    const QByteArray detail = "Eroare interna: serviciul de cataloage nu raspunde, cererea getInventoryPriceGroups a "
                              "fost oprita dupa 30 de secunde de asteptare la nodul de date numarul 7 din 12";
    InEachTheme([&](const QString& theme) {
        const QString name = theme.toLower();
        // The file label, on the bar it stands on.
        QWidget* label = C(QStringLiteral("LFisier"));
        QApplication::processEvents();
        const QRect place(label->mapTo(Form.get(), QPoint(0, 0)), label->size());
        const QImage bottom = Form->grab(place).toImage();
        EXPECT_TRUE(bottom.save(ArtifactFile(QStringLiteral("editor_bottom_%1.png").arg(name))));
        const QList<QRect> words = WordBoxes(bottom);
        EXPECT_GE(words.size(), 3) << ControlText(label).toStdString();
        // Each word; a lone ":" two pixels wide never shows its colour's full ink.
        for (const QRect& word : words) {
            if (word.width() > 3) {
                EXPECT_GE(InkContrast(bottom, word), 4.5) << "word at " << word.left();
            }
        }

        // The overview with a failure whose detail is longer than the memo is wide.
        SetActivePage(C(QStringLiteral("Pagini")), 1);
        Server.Enqueue({200, {}, R"({"status":"SUCCESS","inventories":[]})"});
        Server.Enqueue({500, {}, detail});
        Server.Enqueue({200, {}, R"({"status":"SUCCESS","statuses":[]})"});
        Server.Enqueue({200, {}, R"({"status":"SUCCESS","statuses":[]})"});
        ClickControl(C(QStringLiteral("BCitesteBL")));
        auto* memo = qobject_cast<QPlainTextEdit*>(C(QStringLiteral("MemoBL")));
        ASSERT_NE(memo, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(memo->toPlainText().contains(QString::fromUtf8(detail)));
        EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0) << "nothing lies past the right edge";
        const QTextBlock error = memo->document()->findBlockByNumber(6);
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("  Eroare : "))) << error.text().toStdString();
        EXPECT_GT(error.layout()->lineCount(), 1) << "the detail wraps";
        EXPECT_TRUE(memo->grab().save(ArtifactFile(QStringLiteral("editor_overview_error_%1.png").arg(name))));

        // The group cell of the price grid, current.
        SetActivePage(C(QStringLiteral("Pagini")), 2);
        auto* prices = FindControlAs<TTavrDBGrid>(Form.get(), QStringLiteral("GPreturi"));
        ASSERT_NE(prices, nullptr);
        prices->setFocus();
        QApplication::processEvents();
        // A click on the first row's group cell.
        const QRect group = prices->CellRect(prices->DataToRawColumn(0), 1);
        Input::Press(prices->viewport(), Qt::LeftButton, group.center());
        Input::Release(prices->viewport(), Qt::LeftButton, group.center());
        QApplication::processEvents();
        TInplaceEdit* cell = prices->InplaceEditor();
        ASSERT_TRUE(cell && cell->isVisible());
        const QImage face = cell->grab().toImage();
        EXPECT_TRUE(face.save(ArtifactFile(QStringLiteral("editor_price_group_%1.png").arg(name))));
        // The mark at the cell's right end, clear of the group's id.
        const QRect mark(face.width() - 20, 2, 18, face.height() - 4);
        EXPECT_GE(InkContrast(face, mark), 3.0) << "the \"...\" reads on the button";
        EXPECT_GE(WordBoxes(face.copy(mark), 2).size(), 1);
        Server.Enqueue({200, {}, groups});
        PickDriver driver;
        const QPoint at(cell->width() - 9, cell->height() / 2);
        Input::Press(cell, Qt::LeftButton, at);
        Input::Release(cell, Qt::LeftButton, at);
        EXPECT_EQ(driver.Shown, 1) << "a click on the mark opens the group list";
        EXPECT_EQ(driver.Caption, QStringLiteral("Grupa de pret ZevuRavoda"));
    });
}

// The list module alone: rows split at the first tab, the first matching id
// preselected, texts cut to the field sizes.
TEST(PickListModule, FillsTheListAndFindsThePreselectedRow)
{
    TStateGuard state{CoreState};
    TDBZevuRavodaConfig module;
    const TPickRows rows{{"7", "Sapte\tdetaliu\tcu tab"}, {" x ", "Fara detaliu"}, {"7", "Alt sapte"},
                         {QString(60, QLatin1Char('i')), QString(250, QLatin1Char('n'))}};
    const struct {
        const char* Value;
        int Nr;
    } cases[] = {{"7", 1}, {" X", 2}, {"", -1}, {"8", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(module.FillList(rows, QLatin1String(c.Value)), c.Nr) << c.Value;
    std::unique_ptr<TDataSet> live(module.VLista->GetView(0));
    TDataSet& view = *live;
    module.OpenView(&view);
    QStringList seen;
    for (view.First(); !view.Eof(); view.Next())
        seen << view.FieldByName(QStringLiteral("NR"))->AsString() + QLatin1Char('|') +
                    view.FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char('|') +
                    view.FieldByName(QStringLiteral("DENUMIRE"))->AsString() + QLatin1Char('|') +
                    view.FieldByName(QStringLiteral("DETALII"))->AsString();
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringLiteral("1|7|Sapte|detaliu\tcu tab"));
    EXPECT_EQ(seen[1], QStringLiteral("2| x |Fara detaliu|"));
    EXPECT_EQ(seen[2], QStringLiteral("3|7|Alt sapte|"));
    EXPECT_EQ(seen[3], QStringLiteral("4|") + QString(50, QLatin1Char('i')) + QLatin1Char('|') +
                           QString(200, QLatin1Char('n')) + QLatin1Char('|'));
    // Filled again: only the new rows.
    module.FillList({{"1", "Unu"}}, QString());
    module.OpenView(&view);
    EXPECT_EQ(view.RecordCount(), 1);
}

} // namespace
