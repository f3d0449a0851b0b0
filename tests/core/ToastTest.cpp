/*
 * Runs the timed toast through its life on a hand-moved clock: fade in, wait, fade out, then the
 * click on an attached button. The fixture puts that clock into CoreState, so time passes only
 * where a test calls Advance, and CurrentTimeMessage tells whether a toast is up. Other cases
 * check where the toast is placed, how its picture is drawn and which controls count as read-only.
 */
#include "ManualClock.h"
#include "framework/core/TavrTimeMessage.h"
#include "support/StateGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

// A component that tells its read-only state by a published property.
class TReadOnlyHolder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
public:
    bool ReadOnly = false;
};

// Carries the property name with the wrong type: the text "1" would convert to true, yet it must
// not count as read-only.
class TReadOnlyText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ReadOnly MEMBER ReadOnly)
public:
    QString ReadOnly = QStringLiteral("1");
};

namespace {

class ToastTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the guard has already taken CoreState when
    // the clock is replaced.
    ToastTest() { CoreState.TimerClock = clock; }
    // A test may end with its toast still up. It is deleted here, while the clock member still
    // exists, and deferred deletions are sent by hand because no event loop runs between tests.
    void TearDown() override
    {
        if (TTavrTimeMessageForm* t = CurrentTimeMessage())
            delete t;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sends a press without a release, so a toast that reacts has to do so on the press itself.
    // sendEvent returns only after the widget has handled it.
    void Click(QWidget* w)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
    TStateGuard state{CoreState};
    std::shared_ptr<TManualClock> clock = std::make_shared<TManualClock>();
};

} // namespace

TEST_F(ToastTest, FadesInShowsFourTicksAndFadesOut)
{
    ShowTimeMessage(1, nullptr, QPoint(100, 100), 200, 30, ToastFaceNewTask);
    QPointer<TTavrTimeMessageForm> toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->Alpha(), 0);
    EXPECT_EQ(toast->FadeDir, 1);

    // The times are absolute. Fading in takes eight moves: seven reach 224 at 105 ms, and the
    // eighth would give 256 and is capped at 255. Life is counted from the showing, not from the
    // end of the fade: 4 x 200 = 800 ms. Going down, seven moves leave 31 at 905 ms and the eighth
    // ends it at 920.
    struct Step {
        qint64 at;
        int alpha;
        int fadeDir;
    };
    // One tick is 200 ms; the fade moves 32 every 15 ms.
    const Step steps[] = {
        {15, 32, 1},    {30, 64, 1},    {105, 224, 1},  {120, 255, 0}, {799, 255, 0},
        {800, 255, -1}, {815, 223, -1}, {830, 191, -1}, {905, 31, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Advance takes a distance, so the time already reached is subtracted.
        clock->Advance(s.at - clock->Now());
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->Alpha(), s.alpha);
        EXPECT_EQ(toast->FadeDir, s.fadeDir);
        EXPECT_NEAR(toast->windowOpacity(), s.alpha / 255.0, 0.01);
    }
    clock->Advance(920 - clock->Now());
    // The toast stops being the current one before its object is destroyed; the object goes only
    // when the deferred deletion is sent below.
    EXPECT_EQ(CurrentTimeMessage(), nullptr);
    EXPECT_EQ(clock->Running(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(toast);
}

TEST_F(ToastTest, LongerTicksStretchOnlyTheLife)
{
    ShowTimeMessage(3, nullptr, QPoint(100, 100), 200, 30, ToastFaceNewMess);
    TTavrTimeMessageForm* toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    clock->Advance(120);
    EXPECT_EQ(toast->Alpha(), 255);
    // Stops one millisecond short of the end of life: 3 x 4 x 200 = 2400 ms. The fade itself still
    // took 120 ms.
    clock->Advance(2399 - 120);
    EXPECT_EQ(toast->FadeDir, 0);
    clock->Advance(1);
    EXPECT_EQ(toast->FadeDir, -1);
}

TEST_F(ToastTest, ClickClosesAtOnceAndThenClicksAnEnabledButton)
{
    struct Case {
        const char* what;
        bool hasButton, enabled;
        int clicks;
    };
    const Case cases[] = {
        {"enabled button", true, true, 1},
        {"disabled button", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPushButton button;
        button.setEnabled(c.enabled);
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
        ShowTimeMessage(1, &button, QPoint(100, 100), 200, 30, ToastFaceStopMark);
        TTavrTimeMessageForm* toast = CurrentTimeMessage();
        ASSERT_TRUE(toast);
        // At 200 ms the 120 ms fade-in is over and the toast is resting, so the direction seen
        // after the press comes from the press.
        clock->Advance(200);
        Click(toast);
        EXPECT_EQ(toast->FadeDir, -1);
        // The wish to click is noted for a disabled button too; the difference shows only at the
        // end, when such a button emits nothing.
        EXPECT_TRUE(toast->DoEditClick);
        EXPECT_EQ(clicks, 0); // only once the toast has gone
        // From 255 in moves of 32, seven leave 31 and the eighth removes the toast, hence 8 x 15
        // ms.
        clock->Advance(15 * 8);
        EXPECT_EQ(CurrentTimeMessage(), nullptr);
        EXPECT_EQ(clicks, c.clicks);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ToastTest, EnterClosesAndClickWithoutButtonDoesNothing)
{
    ShowTimeMessage(1, nullptr, QPoint(100, 100), 200, 30, ToastFaceNewTask);
    TTavrTimeMessageForm* toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    clock->Advance(200);
    Click(toast);
    EXPECT_EQ(toast->FadeDir, 0);
    EXPECT_FALSE(toast->DoEditClick);
    // Frees the place for the next toast, since a new one is ignored while another is shown.
    delete toast;

    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    ShowTimeMessage(1, &button, QPoint(100, 100), 200, 30, ToastFaceNewTask);
    toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(toast, &enter);
    EXPECT_EQ(toast->FadeDir, -1);
    // Eight moves are enough to fade out; the ninth is spare.
    clock->Advance(15 * 9);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToastTest, SecondToastWhileOneIsShownIsIgnored)
{
    ShowTimeMessage(1, nullptr, QPoint(100, 100), 200, 30, ToastFaceNewTask);
    TTavrTimeMessageForm* first = CurrentTimeMessage();
    ASSERT_TRUE(first);
    const QRect where = first->geometry();
    ShowTimeMessage(5, nullptr, QPoint(300, 300), 100, 30, ToastFaceNoFilter);
    EXPECT_EQ(CurrentTimeMessage(), first);
    EXPECT_EQ(first->geometry(), where);
    EXPECT_EQ(first->findChildren<QWidget*>().size(), 0);
    // The first keeps its own schedule.
    clock->Advance(920);
    // The first toast's 800 ms of life and 120 ms of fade have passed. Had the second call taken
    // over, its five-fold ticks would have kept a toast up for 4000 ms.
    EXPECT_EQ(CurrentTimeMessage(), nullptr);
    ShowTimeMessage(1, nullptr, QPoint(300, 300), 100, 30, ToastFaceNoFilter);
    EXPECT_NE(CurrentTimeMessage(), nullptr);
}

TEST(ToastBoundsTest, CentredOnTheAreaAndKeptInsideTheWorkArea)
{
    // The result is 28 larger than the box both ways, a margin of 14 on each side. First case: x =
    // 100 + (300 - 100) / 2 - 14 = 186 and y = 100 + (30 - 44) / 2 - 14 = 79. A box wider than the
    // control starts at its left edge instead, 100 - 14 = 86, but is still centred vertically.
    // After that the rectangle is pushed into the work area: 800 - 128 = 672.
    struct Case {
        const char* what;
        QPoint leftTop;
        int width, height;
        QSize box;
        QRect area, expected;
    };
    const QRect area(0, 0, 800, 600);
    const Case cases[] = {
        {"narrower box centred", {100, 100}, 300, 30, {100, 44}, area, {186, 79, 128, 72}},
        {"wider box from the left", {100, 100}, 50, 30, {100, 44}, area, {86, 79, 128, 72}},
        {"bottom-right corner", {790, 590}, 10, 10, {100, 44}, area, {672, 528, 128, 72}},
        {"top-left corner", {0, 0}, 10, 10, {100, 44}, area, {0, 0, 128, 72}},
        {"second monitor, right edge", {1700, 10}, 200, 44, {100, 44}, {800, 0, 1000, 700}, {1672, 0, 128, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = ToastBounds(c.leftTop, c.width, c.height, c.box, c.area);
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(c.area.contains(r));
    }
}

TEST_F(ToastTest, ToastAtTheBottomRightCornerStaysInsideTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ShowTimeMessage(1, nullptr, area.bottomRight() - QPoint(5, 5), 10, 10, ToastFaceNewTask);
    TTavrTimeMessageForm* toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(area.contains(toast->geometry()));
}

TEST_F(ToastTest, PictureHasTheBoxItsShadowAndTheHookColours)
{
    ShowTimeMessage(1, nullptr, QPoint(100, 100), 10, 44, ToastFaceNewTask);
    TTavrTimeMessageForm* toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    const QImage img = toast->FBack;
    ASSERT_EQ(img.size(), toast->size());
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);                                         // clear around the shadow
    // Twenty pixels from the right edge is past the margin of 14 and so inside the box; twelve
    // from the bottom, used next, is still within the margin, where the shadow lies.
    EXPECT_EQ(img.pixel(img.width() - 20, img.height() / 2), qRgb(255, 255, 255)); // the box
    const QRgb shadow = img.pixel(img.width() / 2, img.height() - 12);             // below the box
    EXPECT_GT(qAlpha(shadow), 0);
    EXPECT_LT(qAlpha(shadow), 60);
    delete toast;

    // The hook gets the default look already filled in and may change it. The toast is sized
    // afterwards, so the longer text makes it wider.
    CoreState.ToastLook = [](int face, TToastLook& look) {
        EXPECT_EQ(face, ToastFaceNoFilter);
        EXPECT_EQ(look.Text, QStringLiteral("Filtru?"));
        // Red is in the lowest byte: 0x00302010 is painted as red 0x10, green 0x20, blue 0x30.
        look.Back = 0x00302010;
        look.Text = QStringLiteral("Alt text mai lung");
    };
    ShowTimeMessage(1, nullptr, QPoint(100, 100), 10, 44, ToastFaceNoFilter);
    toast = CurrentTimeMessage();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->FBack.pixel(toast->width() - 20, toast->height() / 2), qRgb(0x10, 0x20, 0x30));
    EXPECT_GT(toast->width(), img.width());
}

TEST_F(ToastTest, StopMarkIsNotShownOverAReadOnlyControl)
{
    QLineEdit edit;
    edit.setGeometry(200, 200, 150, 24);
    edit.show();
    // The read-only round comes first because it must leave no toast; one left from the other
    // round would still be current and spoil the check. The call gets only the edit's screen
    // rectangle, not the edit.
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        edit.setReadOnly(readOnly);
        ShowTimeMessage(1, nullptr, edit.mapToGlobal(QPoint(0, 0)), edit.width(), edit.height(), ToastFaceStopMark);
        EXPECT_EQ(CurrentTimeMessage() != nullptr, !readOnly);
    }
}

TEST(ReadOnlyControlTest, EditsAndPublishedReadOnlyProperties)
{
    QLineEdit edit, readOnlyEdit;
    readOnlyEdit.setReadOnly(true);
    TReadOnlyHolder holder, readOnlyHolder;
    readOnlyHolder.ReadOnly = true;
    TReadOnlyText text;
    QWidget plain;
    EXPECT_FALSE(IsReadOnlyControl(nullptr));
    EXPECT_FALSE(IsReadOnlyControl(&edit));
    EXPECT_TRUE(IsReadOnlyControl(&readOnlyEdit));
    EXPECT_FALSE(IsReadOnlyControl(&holder));
    EXPECT_TRUE(IsReadOnlyControl(&readOnlyHolder));
    EXPECT_FALSE(IsReadOnlyControl(&text)); // not an enumeration
    EXPECT_FALSE(IsReadOnlyControl(&plain));
}

#include "ToastTest.moc"
