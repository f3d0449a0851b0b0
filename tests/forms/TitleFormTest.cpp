// The title form: the caption in the drawn bar, moving the window by the bar
// (by hand on a platform without a window-system move), maximising by a
// double click and the title buttons, the bar greyed while disabled, the
// customizers and the common information of the connection.
#include "FormsTestSupport.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/TavrTitleButtons.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/MdColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrModernHooks.h"
#include "framework/look/TavrNiceButton.h"
#include "support/TestSupport.h"
#include "framework/look/TavrTitle.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {
// Exercises the title form as a window of its own and as a child of the main window. Mouse input
// goes to the drawn bar or the title buttons, and the outcome is read from the form's geometry,
// window state, colours and grabbed pixels. Forms are shown before input is sent or pixels are
// read, while the tests of stored colours and corner radius only load or update the form. Modes,
// the current connection and the current form are shared by the whole program, which is why the
// fixture guards the states.
struct TitleFormTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
};

class TCountingCustomizer : public TTavrCustomizer {
public:
    // Keeps the caller's pointer, so the log must outlive the customizer.
    explicit TCountingCustomizer(QStringList* log, QString name) : FLog(log), FName(std::move(name)) {}
    // Several customizers write to one log, which therefore gives both the number of runs and
    // their order.
    void Customize(QObject*) override { FLog->append(FName); }

private:
    QStringList* FLog;
    QString FName;
};

// Presses the bar at x, drags by delta and releases.
void DragBar(TTavrTitleForm& form, int x, QPoint delta)
{
    // The points are in the bar's own coordinates, halfway down, so x alone decides which part of
    // the bar is pressed.
    TTavrTitleBar* bar = form.TitleBar();
    const QPoint at(x, bar->height() / 2);
    Input::Drag(bar, at, at + delta);
}

// A green sizeable form, 300 x 200, shown at (40, Y) inside the main window.
void ShowGreenChild(TTavrTitleForm& Form, TTavrMainWnd& Main, int Y)
{
    // 65280 is $00FF00, pure green, which is easy to tell from the frame and the gradient in a
    // grabbed image.
    Form.SetColor(65280);
    Form.SetBorderStyle(bsSizeable);
    Form.setParent(&Main);
    // Plain widget flags make the form a part of its parent, placed in the parent's coordinates,
    // and not a window of its own.
    Form.setWindowFlags(Qt::Widget);
    Form.setGeometry(40, Y, 300, 200);
    ShowAndWait(&Main);
    // Setting a parent hides a widget in Qt, so the form needs its own show.
    Form.show();
}
} // namespace

TEST_F(TitleFormTest, TheCaptionLivesInTheTitleBar)
{
    TTavrTitleForm form;
    // The caption is followed both ways: SetCaption reaches the bar, and setWindowTitle is seen by
    // Caption(). Hiding the bar must not lose it.
    form.SetCaption(QStringLiteral("Clienti"));
    EXPECT_EQ(form.TitleBar()->Caption(), QStringLiteral("Clienti"));
    form.setWindowTitle(QStringLiteral("Furnizori"));
    EXPECT_EQ(form.Caption(), QStringLiteral("Furnizori"));
    form.SetVisibleTitleBar(false);
    ShowAndWait(&form);
    EXPECT_FALSE(form.TitleBar()->isVisible());
    EXPECT_EQ(form.Caption(), QStringLiteral("Furnizori"));
}

TEST_F(TitleFormTest, StoredButtonFaceShowsTheTitleGreyButKeepsItsDesignColour)
{
    // The button face and the default colour are shown as 9474192 ($909090) while the design
    // colour stays as stored. A form stored with that very grey is shown as 8421504 ($808080), and
    // there the design colour changes too.
    const struct {
        TColor built, shown, design;
    } cases[] = {
        {clBtnFace, 9474192, clBtnFace},
        {9474192, 8421504, 8421504},
        {clDefault, 9474192, clDefault},
    };
    for (const auto& c : cases) {
        TTavrTitleForm form;
        form.SetColor(c.built);
        // Loads the form without showing it; the colour has to be set before, as a stored design
        // would have it.
        form.EnsureLoaded();
        EXPECT_EQ(form.Color(), c.shown) << c.built;
        EXPECT_EQ(form.DesignColor(), c.design) << c.built;
        EXPECT_EQ(form.OldFrmColor(), c.design) << c.built;
    }
}

TEST_F(TitleFormTest, TheBarMovesTheWindowExceptFromItsFirstPixels)
{
    TTavrTitleForm form;
    form.setGeometry(200, 150, 400, 300);
    ShowAndWait(&form);
    // Read after the show, because the window system may have placed the form elsewhere than
    // asked.
    const QPoint start = form.pos();

    DragBar(form, 20, QPoint(60, 40)); // over the icon strip
    EXPECT_EQ(form.pos(), start);

    // Pressed at x = 100, past the icon strip, the form moves by the whole distance of the drag.
    DragBar(form, 100, QPoint(60, 40));
    EXPECT_EQ(form.pos(), start + QPoint(60, 40));

    TouchScreenMode = true; // only a form tagged 990 moves then
    DragBar(form, 100, QPoint(10, 10));
    EXPECT_EQ(form.pos(), start + QPoint(60, 40));
    // The refused drag left the form at +60, +40, so with the tag the next one ends at +70, +50.
    form.Tag = 990;
    DragBar(form, 100, QPoint(10, 10));
    EXPECT_EQ(form.pos(), start + QPoint(70, 50));
}

TEST_F(TitleFormTest, DoubleClickAndTitleButtonsMaximiseRestoreAndClose)
{
    TTavrTitleForm form;
    form.setGeometry(100, 100, 400, 300);
    ShowAndWait(&form);
    // Taken after the show, as this is the place the form must come back to.
    const QRect normal = form.geometry();
    const QRect screen = form.screen()->availableGeometry();

    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 10));
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_EQ(form.geometry(), screen);
    // A maximised form gives up its frame, so the client area reaches the screen's edges.
    EXPECT_EQ(form.FrameWidth(), 0);
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 10));
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.geometry(), normal);

    TTavrTitleButtons* buttons = form.TitleButtons();
    // The strip holds three buttons of equal width, and w + w / 2 is the middle of the second, 2 *
    // w + w / 2 that of the third. With a strip 90 wide, w is 30 and the clicks fall at 45 and 75.
    const int w = buttons->ButtonsWidth() / 3, h = buttons->height() / 2;
    Input::Click(buttons, Qt::LeftButton, QPoint(w + w / 2, h));
    EXPECT_EQ(form.WindowState(), wsMaximized);
    Input::Click(buttons, Qt::LeftButton, QPoint(w + w / 2, h));
    EXPECT_EQ(form.WindowState(), wsNormal);
    Input::Click(buttons, Qt::LeftButton, QPoint(2 * w + w / 2, h));
    // The third button closes the form, which here only hides it: the object is a local and lives
    // until the test ends.
    EXPECT_FALSE(form.isVisible());
}

// With a main window, a double click on the bar maximizes a title form to
// the main window's size at (0, 0), not to the screen; a second one puts the
// form back where it was.
TEST_F(TitleFormTest, AMaximizedFormTakesTheMainWindowsSizeAtTheOrigin)
{
    TTavrMainWnd main;
    main.resize(700, 500);
    TTavrTitleForm form;
    form.setGeometry(100, 100, 400, 300);
    ShowAndWait(&form);
    const QRect normal = form.geometry();
    // If the screen happened to be 700 x 500, the two ways of maximising could not be told apart.
    ASSERT_NE(form.screen()->availableGeometry().size(), QSize(700, 500));
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 10));
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 700, 500));
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 10));
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.geometry(), normal);
}

TEST_F(TitleFormTest, TheMinimumTrackingSizeIsThirtyByTen)
{
    TTavrTitleForm form;
    // The limit holds for a resize from code as well, and before the first show.
    form.resize(5, 5);
    EXPECT_EQ(form.size(), QSize(30, 10));
}

TEST_F(TitleFormTest, DisablingGreysTheBarAndRunsTheCustomizers)
{
    QStringList log;
    TTavrTitleForm form;
    auto* first = new TCountingCustomizer(&log, QStringLiteral("1"));
    auto* second = new TCountingCustomizer(&log, QStringLiteral("2"));
    form.AddCustomizer(first);
    form.AddCustomizer(second);
    ShowAndWait(&form);
    // Each change of the enabled state runs the customizers in the order they were added. The log
    // of 1, 2, 1, 2 also shows that the first show adds no run.
    form.setEnabled(false);
    EXPECT_TRUE(form.TitleBar()->Grayed());
    form.setEnabled(true);
    EXPECT_FALSE(form.TitleBar()->Grayed());
    EXPECT_EQ(log, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}));
    // These customizers come from new, so they go with true; the local objects of the next test
    // must be removed with false, since deleting a local is undefined.
    form.RemoveAll(true);
}

TEST_F(TitleFormTest, RemovingACustomizerPutsTheLastInItsPlace)
{
    QStringList log;
    // Declared before the form, so they outlive the list that points to them.
    TCountingCustomizer a(&log, QStringLiteral("a")), b(&log, QStringLiteral("b")), c(&log, QStringLiteral("c"));
    TTavrTitleForm form;
    form.AddCustomizer(&a);
    form.AddCustomizer(&b);
    // A customizer already in the list and a null pointer are both ignored, so five calls leave
    // three entries.
    form.AddCustomizer(&b);
    form.AddCustomizer(nullptr);
    form.AddCustomizer(&c);
    ASSERT_EQ(form.CustomizerCount(), 3);
    // The last entry fills the gap instead of the rest moving up: a, b, c becomes c, b. Code that
    // walks the list must not count on the order after a removal.
    form.RemoveCustomizer(&a);
    EXPECT_EQ(form.GetCustomizer(0), &c);
    EXPECT_EQ(form.GetCustomizer(1), &b);
    // An index past the end or below zero gives null, and below, removing an absent or null
    // customizer changes nothing.
    EXPECT_EQ(form.GetCustomizer(2), nullptr);
    EXPECT_EQ(form.GetCustomizer(-1), nullptr);
    form.RemoveCustomizer(&a);
    form.RemoveCustomizer(nullptr);
    EXPECT_EQ(form.CustomizerCount(), 2);
    form.RemoveAll(false);
    EXPECT_EQ(form.CustomizerCount(), 0);
}

TEST_F(TitleFormTest, SetCommonInfoClearsTheConnectionsContextAndBecomesTheCurrentForm)
{
    TTavrSQLConnection conn;
    CurrentSQLConnection = &conn;
    // Set to something other than empty and zero, so that the values below show a real clearing.
    conn.VS.ZQ_Proiect = QStringLiteral("P1");
    conn.VS.ZQ_Termen = 45000;
    conn.VS.ZQ_CodDoc = 7;
    conn.VS.ZQ_Pers = 9;
    TTavrTitleForm form;
    form.SetCommonInfo();
    EXPECT_TRUE(conn.VS.ZQ_Proiect.isEmpty());
    EXPECT_EQ(conn.VS.ZQ_Termen, 0);
    EXPECT_EQ(conn.VS.ZQ_CodDoc, 0);
    EXPECT_EQ(conn.VS.ZQ_Pers, 0);
    EXPECT_EQ(FormsState.CurrentEditForm, &form);
}

TEST_F(TitleFormTest, AChildFormRoundsItsCornersUnlessItFillsItsParent)
{
    TempExeFolder exe;
    TTavrMainWnd w;
    w.resize(800, 500);
    w.EnsureLoaded();
    // The first row has the full radius of 5 and each other row changes one thing in it. A single
    // border lowers the radius to 2; a thin border, filling the parent, Tag 1234 or being a window
    // of its own brings it to 0.
    const struct {
        const char* Name;
        TFormBorderStyle Border;
        TWindowState State;
        TAlign Align;
        QSize Size;
        int Tag;
        bool Child;
        int Radius;
    } cases[] = {
        {"sizeable child", bsSizeable, wsNormal, alNone, {300, 200}, 0, true, 5},
        {"single border", bsSingle, wsNormal, alNone, {300, 200}, 0, true, 2},
        {"border of one pixel", bsToolWindow, wsNormal, alNone, {300, 200}, 0, true, 0},
        {"maximised", bsSizeable, wsMaximized, alNone, {300, 200}, 0, true, 0},
        {"aligned to the client", bsSizeable, wsNormal, alClient, {300, 200}, 0, true, 0},
        {"as large as the children's area", bsSizeable, wsNormal, alNone, {800, 500}, 0, true, 0},
        {"Tag 1234", bsSizeable, wsNormal, alNone, {300, 200}, 1234, true, 0},
        {"top-level", bsSizeable, wsNormal, alNone, {300, 200}, 0, false, 0},
    };
    for (const auto& c : cases) {
        TTavrTitleForm form;
        form.Tag = c.Tag;
        form.SetBorderStyle(c.Border);
        if (c.Child) {
            form.setParent(&w);
            form.setWindowFlags(Qt::Widget);
        }
        form.setGeometry(40, 80, c.Size.width(), c.Size.height());
        form.SetWindowState(c.State);
        SetControlAlign(&form, c.Align);
        // Called last, after the border, parent, size, state and alignment that decide the radius
        // are in place.
        form.UpdateRoundRegion();
        EXPECT_EQ(form.RoundRadius(), c.Radius) << c.Name;
    }
}

// A form of Tag 1234 draws no frame, and the look-changed message a host
// sends after a look switch gives it neither hooks on the controls added
// since its show nor fresh button faces; any other form gets both.
TEST_F(TitleFormTest, TheLookChangedMessageRefreshesEveryFormButOneOfTag1234)
{
    // Outlives the forms made in the loop. They are its children and also locals, so they must be
    // gone before it deletes the children it still has.
    TTavrMainWnd main;
    main.resize(800, 500);
    for (const int tag : {0, 1234}) {
        TTavrTitleForm form;
        form.Tag = tag;
        ShowGreenChild(form, main, 80);
        // The frame keeps its width even for Tag 1234; only its drawing is left out, which the
        // pixel on the left edge shows.
        ASSERT_GT(form.FrameWidth(), 0) << tag;
        const QColor edge = form.grab().toImage().pixelColor(0, 150);
        EXPECT_EQ(edge == ToQColor(MdMix(65280, clBlack, 38)), tag != 1234) << tag;

        // Made after the form was shown, so the show could not have prepared these controls and
        // only the message can.
        auto* splitter = new QSplitter(Qt::Horizontal, &form);
        splitter->setGeometry(10, 40, 200, 100);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        auto* button = new TTavrNiceButton(&form);
        // A marker value: a refreshed face falls back to 0, an untouched one stays at 3.
        button->FaceStatus = 3;
        QEvent changed(LookChangedEventType);
        // sendEvent delivers at once and does not take the event over, so a local event will do.
        QCoreApplication::sendEvent(&form, &changed);
        // Handle 1 is the one between the two panes; Qt keeps handle 0 hidden.
        EXPECT_EQ(splitter->handle(1)->findChildren<TModernSplitterHook*>().size(), tag == 1234 ? 0u : 1u) << tag;
        EXPECT_EQ(button->FaceStatus, tag == 1234 ? 3 : 0) << tag;
    }
}

TEST_F(TitleFormTest, TheRoundedCornerShowsTheMainWindowsGradientOutsideTheArc)
{
    TempExeFolder exe;
    TTavrMainWnd w;
    w.resize(800, 500);
    TTavrTitleForm form;
    ShowGreenChild(form, w, 200);
    ASSERT_EQ(form.RoundRadius(), 5);
    const QImage shot = w.grab().toImage();
    // What a person sees: the child's corners, enlarged.
    const QString file = ArtifactFile(QStringLiteral("child_form_corners.png"));
    // The cut starts 20 pixels before the form at (40, 200) and ends 20 after it, then is doubled
    // in size.
    ASSERT_TRUE(shot.copy(20, 180, 340, 240).scaled(680, 480).save(file)) << file.toStdString();
    // With a radius of 5 the arc's centre is at (45, 205). The corner pixel is about 7 away and
    // lies outside, the one at (43, 203) about 3 away and lies inside.
    const QColor corner = shot.pixelColor(40, 200), inside = shot.pixelColor(40 + 3, 200 + 3);
    // The gradient image starts at the top of the client area, so the window's row 200 is looked
    // up less that offset.
    const QColor back = w.MainSlice.pixelColor(0, 200 - w.ClientRect().top());
    // Allows a sum of 6 over the three channels, for example 2 in each, for rounding in the
    // gradient.
    EXPECT_LE(std::abs(corner.red() - back.red()) + std::abs(corner.green() - back.green()) +
                  std::abs(corner.blue() - back.blue()),
              6)
        << corner.name().toStdString() << " " << back.name().toStdString();
    EXPECT_EQ(inside, QColor(0, 255, 0));
}
