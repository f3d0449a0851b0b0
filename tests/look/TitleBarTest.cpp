/*
 * Tests the title bar from outside: by its getters, by mouse events sent to it and by pixels of a
 * grabbed image of its form. Each test gets a fresh form with one bar, and what the bar would ask
 * of the rest of the program is replaced by lambdas in TitleBarServices(), which a test sets
 * before it clicks or paints. A chosen colour is then followed to the places it may reach: the
 * form's colour, the shared palette cell, DESIGN.INI and the class colour notice. The hooks and
 * the palette are shared state, so the fixture guards them.
 */
#include "LookTestSupport.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTitle.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "platform/MemIniFile.h"
#include "platform/RangeError.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include <gtest/gtest.h>

namespace {
// Services of the layers above put back after each test.
class TitleBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(300, 200);
        // The colour that tests compare with later to show that a click left the form alone.
        SetControlColor(&Form, RGB(10, 20, 30));
        // Owned by Form, which deletes it. The 300 by 25 size set below is what the tests' caption
        // widths and cell positions are worked out from.
        Bar = new TTavrTitleBar(&Form);
        Bar->EditForm = &Form;
        Bar->resize(300, 25);
    }

    // The form counts as a framework form with the given design colour.
    void MakeFrameworkForm(TColor design)
    {
        // Call this before the click or grab that should see it. The colour is captured by value
        // because the parameter is gone when the hook runs, and ClassColors collects each notice,
        // so a test can check how many came as well as which colour.
        TitleBarServices().IsFrameworkForm = [this](const QWidget* f) { return f == &Form; };
        TitleBarServices().DesignColor = [design](const QWidget*) { return design; };
        TitleBarServices().FormClassColorChanged = [this](QWidget*, TColor c) { ClassColors.append(c); };
    }

    void Click(Qt::MouseButton button, int x, int y)
    {
        // sendEvent delivers at once, so both events have been handled when Click returns and a
        // test can check the result without processEvents. The coordinates are the bar's own.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), Bar->mapToGlobal(QPointF(x, y)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(Bar, &press);
        // Qt reports the buttons still held after a release, hence NoButton here while the press
        // names the button twice.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), Bar->mapToGlobal(QPointF(x, y)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Bar, &release);
    }

    // Centre of a palette cell of a bar with cells of c pixels.
    static QPoint CellCentre(int x, int y, int c) { return QPoint((x - 1) * c + 1 + c / 2, (y - 1) * c + 1 + c / 2); }

    // Declared first and so destroyed last: the shared state is put back after the form and its
    // bar are gone.
    TStateGuard State{LookState};
    TempExeFolder Exe;
    QWidget Form;
    TTavrTitleBar* Bar = nullptr;
    QList<TColor> ClassColors;
};
} // namespace

TEST_F(TitleBar, CreatedAsAPlainTopBar)
{
    // A second bar, on the stack. It is destroyed before Form and leaves the parent's child list
    // by itself, so it is not deleted twice.
    TTavrTitleBar bar(&Form);
    EXPECT_EQ(bar.height(), 25);
    EXPECT_EQ(bar.width(), Form.width());
    EXPECT_EQ(bar.IconStyle(), TTavrTitleBar::isNone);
    EXPECT_EQ(bar.TitleColor(), clWhite);
    EXPECT_EQ(bar.StartColor(), 10975534);
    EXPECT_EQ(bar.EndColor(), 9061639);
    EXPECT_EQ(bar.Color(), clActiveCaption);
    EXPECT_EQ(bar.FontName, "Segoe UI");
    EXPECT_EQ(bar.IconSpace(), 20); // no form yet: no palette room
    Form.show();
    Form.resize(500, 200);
    // Lets the pending show and resize events run before the bar's new width is read.
    QApplication::processEvents();
    EXPECT_EQ(bar.width(), 500);
    EXPECT_EQ(bar.CaptionWidth(), 500 - 20 - 15);
}

TEST_F(TitleBar, LayoutByIconStyle)
{
    // Gives pictures of known widths, 16 for "Atentie" and 40 for any other name. The expected
    // spaces of 41 and 65 are these widths plus 25, so the test does not depend on the real
    // pictures.
    TitleBarServices().Picture = [](const QString& name) {
        return QImage(name == QLatin1String("Atentie") ? 16 : 40, 16, QImage::Format_RGB32);
    };
    struct Case {
        TTavrTitleBar::TTavrIconStyle Style;
        int IconSpace;
    } cases[] = {{TTavrTitleBar::isHoriz, 10}, {TTavrTitleBar::isVert, 10}, {TTavrTitleBar::isDetail, 41},
                 {TTavrTitleBar::isMain, 65}, {TTavrTitleBar::isNone, 50}};
    for (const Case& c : cases) {
        Bar->SetIconStyle(c.Style);
        EXPECT_EQ(Bar->IconSpace(), c.IconSpace) << c.Style;
        // For example 300 - 65 - 15 = 220 for the main style. The plain style takes 50 here,
        // against 20 for a bar without an EditForm.
        EXPECT_EQ(Bar->CaptionWidth(), 300 - c.IconSpace - 15);
    }
}

TEST_F(TitleBar, CellSizeFollowsLowBars)
{
    // The values fit (height - 2) / 3 rounded down and held between 1 and 8: 25 gives 23 / 3 = 7,
    // 40 would give 12 and stays at 8, and 4 would give 0 and becomes 1.
    struct Case {
        int Height, Cell;
    } cases[] = {{20, 6}, {25, 7}, {26, 8}, {40, 8}, {4, 1}, {2, 1}};
    for (const Case& c : cases) {
        Bar->resize(300, c.Height);
        EXPECT_EQ(Bar->CellSize(), c.Cell) << c.Height;
    }
}

TEST_F(TitleBar, PickColorByCellAndBorder)
{
    Bar->resize(300, 20); // cells of 6, square of 20
    // The call gives a reference into the shared palette, so the cell turns black for the bar too.
    FormsPaletteCell(3, 3) = 0;
    EXPECT_EQ(Bar->PickColor(1, 1), FormsPaletteCell(1, 1));
    // Behind a border of one pixel, cell 1 covers pixels 1 to 6, cell 2 covers 7 to 12 and cell 3
    // covers 13 to 18. Pixel 19 is the far border of the square of 20.
    EXPECT_EQ(Bar->PickColor(6, 6), FormsPaletteCell(1, 1));
    EXPECT_EQ(Bar->PickColor(7, 1), FormsPaletteCell(2, 1));
    EXPECT_EQ(Bar->PickColor(1, 18), FormsPaletteCell(1, 3));
    EXPECT_EQ(Bar->PickColor(10, 10), FormsPaletteCell(2, 2)); // not a framework form: the palette's centre
    EXPECT_EQ(Bar->PickColor(0, 5), 0);  // border
    EXPECT_EQ(Bar->PickColor(19, 5), 0); // border
    EXPECT_EQ(Bar->PickColor(25, 5), 0); // outside
    EXPECT_EQ(Bar->PickColor(18, 18), 0); // a black cell gives no colour
    // The palette belongs to the plain style and needs a form to colour. Without either one
    // PickColor answers 0, the same value as for a miss.
    Bar->SetIconStyle(TTavrTitleBar::isHoriz);
    EXPECT_EQ(Bar->PickColor(3, 3), 0);
    Bar->SetIconStyle(TTavrTitleBar::isNone);
    Bar->EditForm = nullptr;
    EXPECT_EQ(Bar->PickColor(3, 3), 0);
}

TEST_F(TitleBar, LeftClickOnTheCentreGivesTheDesignColourBack)
{
    MakeFrameworkForm(RGB(1, 2, 3));
    // Cells count from 1. At height 25 they are 7 pixels, so the centre of cell 2 is 7 + 1 + 3 =
    // 11 both ways.
    const QPoint centre = CellCentre(2, 2, Bar->CellSize());
    Click(Qt::LeftButton, centre.x(), centre.y());
    EXPECT_EQ(ControlColor(&Form), RGB(1, 2, 3));
    // The colour change also widens the form by a pixel, from 300 to 301, which the tests use as a
    // sign that a colour was applied.
    EXPECT_EQ(Form.width(), 301);
    EXPECT_EQ(ClassColors, QList<TColor>{RGB(1, 2, 3)});

    bool pickerOpened = false;
    TitleBarServices().SelectColor = [&](TColor c, const QString&) {
        pickerOpened = true;
        return c;
    };
    // On a framework form the centre stands for the design colour, so it cannot be edited: no
    // picker opens and the width does not grow again.
    Click(Qt::RightButton, centre.x(), centre.y());
    EXPECT_FALSE(pickerOpened);
    EXPECT_EQ(Form.width(), 301);
}

TEST_F(TitleBar, RightClickStoresThePickedColourInTheCell)
{
    MakeFrameworkForm(RGB(1, 2, 3));
    // No RGB value is -1, so a picker that was never called fails the check below.
    TColor openedWith = -1;
    TitleBarServices().SelectColor = [&](TColor c, const QString& caption) {
        openedWith = c;
        EXPECT_TRUE(caption.isEmpty());
        return RGB(200, 10, 10);
    };
    // With cells of 7 this is the point (4, 18), in the left column and the bottom row.
    const QPoint cell = CellCentre(1, 3, Bar->CellSize());
    Click(Qt::RightButton, cell.x(), cell.y());
    EXPECT_EQ(openedWith, InitialFormsPaletteColor(1, 3));
    EXPECT_EQ(FormsPaletteCell(1, 3), RGB(200, 10, 10));
    // Read back from disk through a new TMemIniFile, so the test sees what was written and not
    // what the palette holds in memory. The key is column.row and the value a decimal number with
    // red in the lowest byte: 200 + 10 * 256 + 10 * 65536 = 658120.
    EXPECT_EQ(TMemIniFile(Exe.File(QStringLiteral("DESIGN.INI")))
                  .ReadString(QStringLiteral("ZQE_FORMS_PALETTE"), QStringLiteral("1.3"), QString()),
              QString::number(RGB(200, 10, 10)));
    EXPECT_EQ(ControlColor(&Form), RGB(200, 10, 10));
    EXPECT_EQ(Form.width(), 301);
    EXPECT_EQ(ClassColors, QList<TColor>{RGB(200, 10, 10)});
}

TEST_F(TitleBar, ChoosingTheSameColourChangesNothing)
{
    // Answers with the colour it was opened with. The form's own colour differs from the cell's,
    // so an unchanged form shows that the cell's colour was not applied either.
    TitleBarServices().SelectColor = [](TColor c, const QString&) { return c; };
    const QPoint cell = CellCentre(3, 1, Bar->CellSize());
    Click(Qt::RightButton, cell.x(), cell.y());
    EXPECT_EQ(FormsPaletteCell(3, 1), InitialFormsPaletteColor(3, 1));
    EXPECT_FALSE(QFile::exists(Exe.File(QStringLiteral("DESIGN.INI"))));
    EXPECT_EQ(ControlColor(&Form), RGB(10, 20, 30));
    EXPECT_EQ(Form.width(), 300);
}

TEST_F(TitleBar, WithoutAPickerARightClickChoosesNothing)
{
    // No SelectColor hook is set in this test, so the click has nobody to ask and must leave both
    // the form and the disk as they were.
    const QPoint cell = CellCentre(1, 1, Bar->CellSize());
    Click(Qt::RightButton, cell.x(), cell.y());
    EXPECT_EQ(ControlColor(&Form), RGB(10, 20, 30));
    EXPECT_FALSE(QFile::exists(Exe.File(QStringLiteral("DESIGN.INI"))));
}

TEST_F(TitleBar, RightClickOutsideThePaletteRecoloursWithoutStoring)
{
    TitleBarServices().SelectColor = [](TColor, const QString&) { return RGB(0, 90, 0); };
    // The palette square is 3 * 7 + 2 = 23 pixels wide at this height, so x = 150 is well outside
    // it and there is no cell to store the colour in.
    Click(Qt::RightButton, 150, 10);
    EXPECT_EQ(ControlColor(&Form), RGB(0, 90, 0));
    EXPECT_FALSE(QFile::exists(Exe.File(QStringLiteral("DESIGN.INI"))));
}

TEST_F(TitleBar, TranslationModeOpensTheTranslationAndMarksThePalette)
{
    QWidget* translated = nullptr;
    bool pickerOpened = false;
    TitleBarServices().TranslationMode = [] { return true; };
    TitleBarServices().TranslateControl = [&](QWidget* bar) { translated = bar; };
    TitleBarServices().SelectColor = [&](TColor c, const QString&) {
        pickerOpened = true;
        return c;
    };
    // The point (5, 5) is inside cell (1, 1), where a right click would otherwise open the picker.
    // Translation mode has to win.
    Click(Qt::RightButton, 5, 5);
    EXPECT_EQ(translated, Bar);
    EXPECT_FALSE(pickerOpened);
    Bar->EditForm = nullptr;
    const QImage shot = Form.grab().toImage();
    EXPECT_EQ(FromQColor(shot.pixelColor(8, 8)), 8421631); // the pink square, even without a form
    // The border pixel is the grey RGB(174, 174, 174); the pink above is RGB(255, 128, 128).
    EXPECT_EQ(FromQColor(shot.pixelColor(0, 0)), 11447982);
}

TEST_F(TitleBar, PaletteCellsArePainted)
{
    MakeFrameworkForm(RGB(1, 200, 3));
    // grab() renders the form even though it was never shown. The bar sits in the form's top left
    // corner, so positions in the bar are also positions in the picture.
    const QImage shot = Form.grab().toImage();
    const int c = Bar->CellSize();
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) {
            const QPoint p = CellCentre(x, y, c);
            EXPECT_EQ(FromQColor(shot.pixelColor(p)), TitlePaletteColor(&Form, x, y)) << x << "." << y;
        }
    // The loop compares the paint with TitlePaletteColor; this line pins the centre to a known
    // colour, so an error shared by both would still show.
    EXPECT_EQ(FromQColor(shot.pixelColor(CellCentre(2, 2, c))), RGB(1, 200, 3));
}

TEST_F(TitleBar, GrayedOnlyWhenAllowed)
{
    Bar->SetGrayed(true);
    EXPECT_TRUE(Bar->Grayed());
    // Clears the state left by the first half, so that the last check can fail if SetGrayed
    // ignores AllowGrayed.
    Bar->SetGrayed(false);
    Bar->AllowGrayed = false;
    Bar->SetGrayed(true);
    EXPECT_FALSE(Bar->Grayed());
}

TEST_F(TitleBar, MainBandFollowsTheStartColour)
{
    QStringList asked;
    TitleBarServices().Picture = [&](const QString& name) {
        asked << name;
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    };
    Bar->SetIconStyle(TTavrTitleBar::isMain);
    // RGB(30, 30, 30), the dark band that goes with the default start colour. A white start gives
    // RGB(237, 237, 237) and the logo whose name ends in L.
    EXPECT_EQ(Bar->FlatBackColor(), 1973790);
    EXPECT_TRUE(asked.contains(QStringLiteral("faceSiglaTavrion")));
    // Forgets the names asked so far, so the check below needs a new request made after the start
    // colour changed.
    asked.clear();
    Bar->SetStartColor(clWhite);
    EXPECT_EQ(Bar->FlatBackColor(), 15592941);
    const QImage shot = Form.grab().toImage();
    EXPECT_TRUE(asked.contains(QStringLiteral("faceSiglaTavrionL")));
    EXPECT_EQ(FromQColor(shot.pixelColor(Bar->width() - 3, 2)), 15592941);
    EXPECT_EQ(FromQColor(shot.pixelColor(10, Bar->height() / 2)), RGB(255, 0, 0)); // the logo at x = 5
}

TEST_F(TitleBar, HorizontalGradientRunsFromStartToEnd)
{
    Bar->SetIconStyle(TTavrTitleBar::isHoriz);
    Bar->SetStartColor(RGB(0, 0, 0));
    Bar->SetEndColor(RGB(200, 100, 0));
    // No caption, so no letter can cover the pixels that are read.
    Bar->SetCaption(QString());
    const QImage shot = Form.grab().toImage();
    EXPECT_EQ(FromQColor(shot.pixelColor(0, 5)), RGB(0, 0, 0));
    const TColor right = FromQColor(shot.pixelColor(299, 5));
    // The last pixel may fall a step short of the end colour, so 198 of 200 is enough, while the
    // first pixel must match exactly.
    EXPECT_GE(GetRValue(right), 198);
    EXPECT_EQ(FromQColor(shot.pixelColor(150, 24)), clWhite); // the bottom line of a top bar
}

TEST_F(TitleBar, SameCaptionDoesNotRepaint)
{
    struct TPaintCounter : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++Count;
            // Returning false passes the event on, so the bar still paints while it is being
            // counted.
            return false;
        }
    } counter;
    Bar->SetCaption(QStringLiteral("Comenzi"));
    Form.show();
    // Works off the paints caused by showing the form before the counter is installed; otherwise
    // they would be counted against the unchanged caption.
    QApplication::processEvents();
    Bar->installEventFilter(&counter);
    Bar->SetCaption(QStringLiteral("Comenzi"));
    QApplication::processEvents();
    EXPECT_EQ(counter.Count, 0);
    // A caption that does change must be counted, which proves that the zero above does not come
    // from a filter that sees nothing. The number of paints is left open.
    Bar->SetCaption(QStringLiteral("Facturi"));
    QApplication::processEvents();
    EXPECT_GT(counter.Count, 0);
}

TEST_F(TitleBar, FreeStandingGradientBarsHaveRoundedTopCorners)
{
    // A green form under a bar that is red at both ends: each pixel read below is clearly one or
    // the other.
    SetControlColor(&Form, RGB(0, 160, 0));
    Bar->SetIconStyle(TTavrTitleBar::isHoriz);
    Bar->SetStartColor(RGB(200, 0, 0));
    Bar->SetEndColor(RGB(200, 0, 0));
    Bar->SetCaption(QString());
    const QImage topAligned = Form.grab().toImage();
    EXPECT_EQ(FromQColor(topAligned.pixelColor(0, 0)), RGB(200, 0, 0)); // square while on top

    Bar->SetAlignTop(false);
    // The bar now covers x 10 to 209 and y 40 to 64, which gives the corner points checked below.
    Bar->setGeometry(10, 40, 200, 25);
    const QImage shot = Form.grab().toImage();
    EXPECT_EQ(FromQColor(shot.pixelColor(10, 40)), RGB(0, 160, 0));     // the corner shows the form
    EXPECT_EQ(FromQColor(shot.pixelColor(209, 40)), RGB(0, 160, 0));
    EXPECT_EQ(FromQColor(shot.pixelColor(110, 40)), RGB(200, 0, 0));    // the top edge between them
    EXPECT_EQ(FromQColor(shot.pixelColor(10, 64)), RGB(200, 0, 0));     // bottom corners stay square
}

TEST_F(TitleBar, CaptionColourAndPlaceByLook)
{
    const TColor end = RGB(40, 60, 200);
    Form.show(); // lays the bar out with its form
    QApplication::processEvents();
    // Special bars take FontColor or GrayedFontColor whatever their Tag. For the others the Tag
    // and the style choose, greyed gradient bars derive the colour from the end colour, and the
    // main style keeps one colour, greyed or not.
    struct Case {
        bool Special;
        int Tag;
        TTavrTitleBar::TTavrIconStyle Style;
        bool Grayed;
        TColor Expected;
        int Left, Top;
    } cases[] = {
        {true, 0, TTavrTitleBar::isNone, false, RGB(1, 1, 1), 52, 7},
        {true, 999, TTavrTitleBar::isNone, true, RGB(2, 2, 2), 52, 7},
        {false, 999, TTavrTitleBar::isNone, false, RGB(9, 9, 9), 52, 7},
        {false, 999, TTavrTitleBar::isNone, true, FrameworkColor("clPaper"), 52, 7},
        {false, 3, TTavrTitleBar::isHoriz, false, clBlack, 10, 5},
        {false, 3, TTavrTitleBar::isHoriz, true, EmphasizeColor(end, 20, 2), 10, 5},
        {false, 0, TTavrTitleBar::isVert, false, RGB(9, 9, 9), 10, 5},
        {false, 0, TTavrTitleBar::isVert, true, EmphasizeColor(end, 20, 2), 10, 5},
        {false, 0, TTavrTitleBar::isMain, false, 15704890, 25, 20},
        {false, 0, TTavrTitleBar::isMain, true, 15704890, 25, 20},
    };
    for (const Case& c : cases) {
        // The same bar goes through all the cases, so each round sets every input again and
        // nothing is carried over from the case before.
        Bar->Special = c.Special;
        Bar->FontColor = RGB(1, 1, 1);
        Bar->GrayedFontColor = RGB(2, 2, 2);
        // The Tag as a stored design and the designer set it.
        SetComponentTag(Bar, c.Tag);
        EXPECT_EQ(Bar->Tag, c.Tag);
        Bar->SetIconStyle(c.Style);
        Bar->SetTitleColor(RGB(9, 9, 9));
        Bar->SetEndColor(end);
        Bar->SetGrayed(c.Grayed);
        EXPECT_EQ(Bar->CaptionColor(), c.Expected) << c.Special << " " << c.Tag << " " << c.Style << " " << c.Grayed;
        EXPECT_EQ(Bar->CaptionRect().topLeft(), QPoint(c.Left, c.Top));
        EXPECT_EQ(Bar->CaptionRect().width(), Bar->CaptionWidth());
    }
    // The bar's own Tag is the one the designer reads.
    Bar->Tag = 5;
    EXPECT_EQ(ComponentTag(Bar), 5);
}

// The bar keeps its Tag as an int: a number past an int is refused, not cut
// to its low 32 bits (2^32 + 1 would paint as the odd Tag 1), and the bar
// keeps the Tag and the caption colour it had; a plain object keeps such a
// number whole.
TEST_F(TitleBar, ATagPastAnIntIsRefusedNotCut)
{
    // Widened before the shift, since a plain int 1 cannot be shifted by 32. The value is
    // 4294967297.
    const qint64 wide = (qint64(1) << 32) + 1;
    Bar->Special = false;
    Bar->SetIconStyle(TTavrTitleBar::isNone);
    Bar->SetTitleColor(RGB(9, 9, 9));
    Bar->SetGrayed(false);
    // Gives the bar a valid Tag first, so the checks after the throw can tell a kept value from a
    // default.
    SetComponentTag(Bar, 999);
    EXPECT_THROW(SetComponentTag(Bar, wide), ERangeError);
    EXPECT_EQ(Bar->Tag, 999);
    EXPECT_EQ(ComponentTag(Bar), 999);
    EXPECT_EQ(Bar->CaptionColor(), RGB(9, 9, 9));
    QObject plain;
    SetComponentTag(&plain, wide);
    EXPECT_EQ(ComponentTag(&plain), wide);
}

// The caption colour each Tag chooses (the ordinary one, an odd Tag, 999, a
// special bar; each also greyed), on a form the theme pass has gone over, in
// the three themes: every caption reads on its bar at 4.5 : 1. A picture for
// a person to look at: title_tags_<theme>.png.
TEST_F(TitleBar, EveryTagsCaptionReadsInTheThreeThemes)
{
    struct Case {
        const char* Caption;
        int Tag;
        bool Special;
        TTavrTitleBar::TTavrIconStyle Style;
    } cases[] = {
        {"Tag 0, orizontal", 0, false, TTavrTitleBar::isHoriz},
        {"Tag 3 (impar), orizontal", 3, false, TTavrTitleBar::isHoriz},
        {"Tag 2, vertical", 2, false, TTavrTitleBar::isVert},
        {"Tag 999, fara fundal", 999, false, TTavrTitleBar::isNone},
        {"Special, fara fundal", 0, true, TTavrTitleBar::isNone},
    };
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        TThemeModeScope theme(mode);
        QWidget form;
        // Ten bars, 27 high and 31 apart: 2 * 31 * 5 + 8 = 318. The last one starts at 4 + 9 * 31
        // = 283 and ends at 310.
        form.resize(420, 2 * 31 * int(std::size(cases)) + 8);
        SetControlColor(&form, RGB(236, 236, 236));
        // Holds plain pointers for the check further down; the form owns the bars.
        QList<TTavrTitleBar*> bars;
        int y = 4;
        for (const bool grayed : {false, true})
            for (const Case& c : cases) {
                auto* bar = new TTavrTitleBar(&form);
                bar->EditForm = &form;
                bar->SetAlignTop(false);
                bar->setGeometry(4, y, 412, 27);
                y += 31;
                bar->SetCaption(QString::fromLatin1(c.Caption) + (grayed ? QStringLiteral(" (gri)") : QString()));
                SetComponentTag(bar, c.Tag);
                bar->Special = c.Special;
                bar->SetIconStyle(c.Style);
                // A module's bar colour, the same at both ends as the
                // program's bars have it.
                bar->SetStartColor(RGB(40, 60, 140));
                bar->SetEndColor(RGB(40, 60, 140));
                bar->SetTitleColor(clWhite);
                bar->FontColor = clBlack;
                bar->GrayedFontColor = clGray;
                bar->SetGrayed(grayed);
                bars << bar;
            }
        form.show();
        // Runs after all the colours are set, so the captions are judged as the theme pass leaves
        // them.
        ThemeApplyTo(&form, false);
        for (const TTavrTitleBar* bar : bars) {
            // Takes the colour after ReadableOnBar has adjusted it to the bar, and resolves a
            // system colour code to real RGB, because the contrast can be worked out only from
            // that.
            const TColor shown = ColorToRGB(bar->ReadableOnBar(bar->CaptionColor()));
            const auto [first, last] = bar->CaptionBackColors();
            // The background may run between two colours, so the worse of the two ends has to
            // reach 4.5.
            EXPECT_GE(std::min(ContrastRatio(shown, first), ContrastRatio(shown, last)), 4.5)
                << bar->Caption().toStdString();
        }
        const QString file = ArtifactFile(QStringLiteral("title_tags_%1.png").arg(ThemeModeName(mode).toLower()));
        EXPECT_TRUE(form.grab().save(file)) << file.toStdString();
        // Undone while the form and the theme mode are both still alive; the next round starts
        // with a new form.
        ThemeRevert(&form);
    }
}

TEST_F(TitleBar, WritingReadsOnWhatTheBarPaints)
{
    // The form under a plain bar is RGB(10, 20, 30).
    const TColor light = RGB(230, 230, 230), dark = RGB(20, 20, 20);
    // Kept says whether Written must come back unchanged. RGB(40, 40, 40) on the form's RGB(10,
    // 20, 30), for instance, has a contrast of only about 1.3 : 1, so it has to be replaced.
    struct Case {
        TTavrTitleBar::TTavrIconStyle Style;
        TColor Start, End, Detail, Written;
        bool Kept;
    } cases[] = {
        {TTavrTitleBar::isNone, light, light, light, clWhite, true},   // the light gradient is not painted
        {TTavrTitleBar::isNone, dark, dark, dark, RGB(40, 40, 40), false},
        {TTavrTitleBar::isHoriz, light, light, dark, clBlack, true},
        {TTavrTitleBar::isHoriz, light, light, dark, clWhite, false},
        {TTavrTitleBar::isVert, dark, RGB(60, 90, 160), dark, clBlack, false}, // on either end
        {TTavrTitleBar::isDetail, dark, dark, light, clWhite, false},  // the detail band paints its Color
        {TTavrTitleBar::isMain, clWhite, clWhite, dark, RGB(58, 164, 239), false}, // the light flat band
        {TTavrTitleBar::isMain, 0, 0, light, RGB(58, 164, 239), true},
    };
    for (const Case& c : cases) {
        Bar->SetIconStyle(c.Style);
        Bar->SetStartColor(c.Start);
        Bar->SetEndColor(c.End);
        // Detail differs from the gradient colours in some rows, so a style that measured against
        // the wrong background would give the wrong answer.
        Bar->SetColor(c.Detail);
        const TColor shown = Bar->ReadableOnBar(c.Written);
        const auto [first, last] = Bar->CaptionBackColors();
        // Checks both ways: a colour that reads must not be touched, and one that does not must
        // change. The contrast check after it holds for kept colours too, so a wrong true in the
        // table would also fail.
        EXPECT_EQ(shown == c.Written, c.Kept) << c.Style << " " << c.Written;
        EXPECT_GE(std::min(ContrastRatio(shown, first), ContrastRatio(shown, last)), 4.5) << c.Style << " " << c.Written;
    }
}
