/*
 * Checks the user interface helpers one at a time: numbering menu entries, the wait cursor,
 * message boxes, and text that is measured or painted. The menu, cursor and box tests call a
 * routine and read back what it left in the actions, in QApplication or in its return value. The
 * drawing test paints on an in-memory image, so the result can be read pixel by pixel without a
 * window.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUiRoutines.h"
#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "support/StateGuard.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

TEST(UiRoutinesTest, MenuShortcutNumbers)
{
    QMenu root;
    QAction* facturi = root.addAction(QStringLiteral("Facturi"));
    SetComponentTag(facturi, 5);
    QAction* untagged = root.addAction(QStringLiteral("Iesire"));
    QMenu* sub = root.addMenu(QStringLiteral("Liste"));
    SetComponentTag(sub->menuAction(), 3);  // has sub-items: left as it is
    QAction* deep = sub->addAction(QStringLiteral("Clienti"));
    SetComponentTag(deep, 12);
    // A host's Tag past an int is shown whole, not by its low 32 bits (5).
    QAction* wide = root.addAction(QStringLiteral("Avize"));
    SetComponentTag(wide, (qint64(1) << 32) + 5);

    // One call on the root menu also reaches the submenu, so the entry under "Liste" is numbered
    // as well.
    AddMenuShortcutTexts(&root);
    EXPECT_EQ(wide->text(), QStringLiteral("4294967301 - Avize"));
    // Numbers are padded with a space to two places: 5 gives " 5" and lines up with 12, while a
    // longer number is not cut.
    EXPECT_EQ(facturi->text(), QStringLiteral(" 5 - Facturi"));
    EXPECT_EQ(untagged->text(), QStringLiteral("Iesire"));
    EXPECT_EQ(sub->menuAction()->text(), QStringLiteral("Liste"));
    EXPECT_EQ(deep->text(), QStringLiteral("12 - Clienti"));
}

TEST(UiRoutinesTest, HourGlassIsAStateNotAStack)
{
    ShowHourGlass();
    ShowHourGlass();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A single restore must undo both calls above; cursors stacked once per call would leave one
    // wait cursor behind.
    RestoreCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    RestoreCursor();  // nothing more to restore
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(UiRoutinesTest, ConfirmationAndAbort)
{
    TStateGuard state{CoreState};
    // Outside an interactive program no box is shown and nothing is answered.
    EXPECT_FALSE(AskYesNo(QStringLiteral("Stergi?")));
    InteractiveMode = true;
    QuietAnswers = true;
    // With both modes on, the question is answered yes by itself, which lets a test run pass code
    // that asks.
    EXPECT_TRUE(AskYesNo(QStringLiteral("Stergi?")));
    ShowErrorBox(QStringLiteral("Eroare"));  // answered by itself, no window
    InteractiveMode = false;
    EXPECT_THROW(ShowMessageAbort(QStringLiteral("Gata")), EAbort);
}

TEST(UiRoutinesTest, DrawTextMeasuresAndDraws)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The height starts at 0 and the width at 200, so the height checked below can only come from
    // the measuring call.
    QRect measured(0, 0, 200, 0);
    const int h = DrawTextStr(&p, QStringLiteral("Linia 1\nLinia 2"), measured, Qt::AlignLeft | DT_CALCRECT);
    EXPECT_GT(h, 0);
    EXPECT_EQ(measured.height(), h);
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgb());  // measuring draws nothing

    QRect r(0, 0, 200, 100);
    EXPECT_EQ(DrawTextStr(&p, QStringLiteral("Linia 1\nLinia 2"), r, Qt::AlignLeft), h);
    p.end();
    bool inked = false;
    // Only the rows the text was said to occupy are searched, up to its returned height, and the
    // scan ends at the first pixel that is not white.
    for (int y = 0; y < h && !inked; ++y)
        for (int x = 0; x < 100 && !inked; ++x)
            inked = image.pixel(x, y) != QColor(Qt::white).rgb();
    EXPECT_TRUE(inked);
}

