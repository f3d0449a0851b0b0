// The editor's first minute as an operator spends it, keys and clicks sent
// as the keyboard and the mouse send them (to the window, which hands them
// on), on a clock the test advances: the what's-new balloon comes two
// seconds after the last input. Each opening (nothing; Escape; Escape and a
// click on the first page; a click on the first page's tab; Alt+2 then
// Alt+1; the balloon closed by its OK; the balloon closed by Escape, with or
// without a click on the page after; a click refused by the balloon's
// shield, then Escape) is followed by each button: "Iesire" closes the
// window, "Salveaza" asks about the settings' problems, "Testeaza
// conexiunea" and the sub-unit's "..." say that page 1 is not filled in, and
// the second page's tab opens it. No click is lost.
#include "EditorOpening.h"
#include "SettingsTestSupport.h"
#include "core/ManualClock.h"
#include "forms/FormsTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/CoreState.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrTourGuide.h"
#include "framework/look/LookState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// No database and no token: the first page's buttons and picks say so.
const QByteArray Settings = "[Configurari]\r\nDBTYPE=1\r\nNumeFirma=demo\r\n";

// A key as the keyboard sends it: to the window that has the keyboard.
void KeyToKeyboard(QWidget* Form, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = {})
{
    QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : Form->windowHandle();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Key, Modifiers, Text);
        QApplication::sendEvent(target, &key);
    }
    QApplication::processEvents();
}

// A click as the mouse makes it at a point of a control: to the control's
// window, which gives it to whatever lies there.
void ClickThroughWindow(QWidget* Control, QPoint At)
{
    QWidget* top = Control->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local(Control->mapTo(top, At)), global(Control->mapToGlobal(At));
    const struct {
        QEvent::Type Type;
        Qt::MouseButton Button;
        Qt::MouseButtons Held;
    } steps[] = {{QEvent::MouseMove, Qt::NoButton, Qt::NoButton},
                 {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
                 {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}};
    for (const auto& s : steps) {
        QMouseEvent e(s.Type, local, local, global, s.Button, s.Held, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }
    QApplication::processEvents();
}
void ClickThroughWindow(QWidget* Control) { ClickThroughWindow(Control, Control->rect().center()); }

TTavrTourForm* ShownBalloon()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TTavrTourForm*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

class EditorFirstMinute : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoreState.TimerClock = Clock;
        const QDateTime base(QDate(2026, 12, 12), QTime(10, 59, 0));
        FormsState.Now = [clock = Clock, base] { return base.addMSecs(clock->Now()); };
        FormsState.LastAction = FormsState.Now();
    }

    TStateGuard State{CoreState, FormsState, LookState};
    TEnvVar Tour{"ZQE_TUR", QStringLiteral("1")}; // every balloon shows, nothing is recorded
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
    TempExeFolder Folder;
};

struct TOpening {
    const char* Name;
    bool Balloon; // waits for the balloon, then does Steps with it up
    std::function<void(TFrmZevuRavodaConfig& Form)> Steps;
};

struct TButton {
    const char* Name;
    // Clicks it through the window.
    std::function<void(TFrmZevuRavodaConfig& Form)> Click;
    // Whether the click did what the button does.
    std::function<bool(TFrmZevuRavodaConfig& Form, const TMessageLog& Log)> Done;
};

TEST_F(EditorFirstMinute, NoClickIsLostAfterAnyOpening)
{
    const auto control = [](TFrmZevuRavodaConfig& form, const char* name) {
        QWidget* c = FindControlAs<QWidget>(&form, QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    };
    const auto pages = [](TFrmZevuRavodaConfig& form) {
        return FindControlAs<TTavrTabCtrl32>(&form, QStringLiteral("Pagini"));
    };
    const auto onPage = [control](TFrmZevuRavodaConfig& form) {
        // A point of the first page where no control stands.
        QWidget* page = control(form, "PPag1");
        ClickThroughWindow(page, QPoint(page->width() / 2, page->height() - 20));
    };
    const auto escape = [](TFrmZevuRavodaConfig& form) { KeyToKeyboard(&form, Qt::Key_Escape, {}, QStringLiteral("\x1b")); };
    const TOpening openings[] = {
        {"nothing", false, [](TFrmZevuRavodaConfig&) {}},
        {"Escape", false, escape},
        {"Escape, a click on page 1", false, [&](TFrmZevuRavodaConfig& f) {
             escape(f);
             onPage(f);
         }},
        {"a click on the tab of page 1", false,
         [&](TFrmZevuRavodaConfig& f) { ClickThroughWindow(pages(f), pages(f)->TabRect(0).center()); }},
        {"Alt+2, Alt+1", false,
         [](TFrmZevuRavodaConfig& f) {
             KeyToKeyboard(&f, Qt::Key_2, Qt::AltModifier, QStringLiteral("2"));
             KeyToKeyboard(&f, Qt::Key_1, Qt::AltModifier, QStringLiteral("1"));
         }},
        {"the balloon, its OK", true,
         [](TFrmZevuRavodaConfig&) {
             TTavrTourForm* balloon = ShownBalloon();
             ClickThroughWindow(balloon, balloon->FBtnRect.center());
         }},
        {"the balloon, Escape", true, escape},
        {"the balloon, Escape, a click on page 1", true, [&](TFrmZevuRavodaConfig& f) {
             escape(f);
             onPage(f);
         }},
        {"the balloon, a click on page 1 refused, Escape", true,
         [&](TFrmZevuRavodaConfig& f) {
             onPage(f);
             EXPECT_NE(ShownBalloon(), nullptr) << "the shield refuses the click";
             escape(f);
         }},
    };
    const auto warnedAboutPage1 = [](TFrmZevuRavodaConfig&, const TMessageLog& log) {
        return log.Shown.size() == 1 &&
               log.Shown[0].Text == QStringLiteral("Completeaza intai baza de date si firma (pagina 1 Conexiune ZQE).");
    };
    const TButton buttons[] = {
        {"Iesire", [&](TFrmZevuRavodaConfig& f) { ClickThroughWindow(control(f, "BIesire")); },
         [](TFrmZevuRavodaConfig& f, const TMessageLog& log) { return !f.isVisible() && log.Shown.isEmpty(); }},
        {"Salveaza", [&](TFrmZevuRavodaConfig& f) { ClickThroughWindow(control(f, "BSalveaza")); },
         [](TFrmZevuRavodaConfig&, const TMessageLog& log) {
             return !log.Shown.isEmpty() &&
                    log.Shown[0].Text.startsWith(QStringLiteral("Setarile au probleme pe care interfata le refuza"));
         }},
        {"Testeaza conexiunea", [&](TFrmZevuRavodaConfig& f) { ClickThroughWindow(control(f, "BTestBD")); },
         warnedAboutPage1},
        {"... of the sub-unit", [&](TFrmZevuRavodaConfig& f) { ClickThroughWindow(control(f, "BAlegeCodSubunitate")); },
         warnedAboutPage1},
        {"the tab of page 2", [&](TFrmZevuRavodaConfig& f) { ClickThroughWindow(pages(f), pages(f)->TabRect(1).center()); },
         [&](TFrmZevuRavodaConfig& f, const TMessageLog&) { return pages(f)->ActivePageIndex() == 1; }},
    };
    for (const TOpening& opening : openings)
        for (const TButton& button : buttons) {
            SCOPED_TRACE(std::string(opening.Name) + " -> " + button.Name);
            TMessageLog log;
            Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), Settings);
            const auto opened = OpenEditor(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")),
                                           {.Log = &log, .Tour = true, .AllPages = false});
            TFrmZevuRavodaConfig& form = *opened;
            if (!Activate(&form))
                GTEST_SKIP() << "the platform does not activate windows";
            FormsState.LastAction = FormsState.Now();
            bool done = false, balloonSeen = false, balloonLeftUp = false;
            // The opening and the click, inside the balloon's wait when there
            // is one (the tour's runner waits for its OK in a loop of its
            // own); a balloon still up after them is closed, so the test
            // goes on to fail rather than wait.
            const auto act = [&] {
                opening.Steps(form);
                button.Click(form);
                if (TTavrTourForm* balloon = ShownBalloon()) {
                    balloonLeftUp = true;
                    balloon->done(1);
                }
                done = true;
            };
            QTimer driver;
            driver.setInterval(5);
            QObject::connect(&driver, &QTimer::timeout, [&] {
                if (done || !ShownBalloon())
                    return;
                balloonSeen = true;
                QApplication::processEvents();
                act();
            });
            if (opening.Balloon) {
                driver.start();
                QTimer::singleShot(0, [&] { Clock->Advance(2000); });
            } else {
                QTimer::singleShot(0, act);
            }
            ASSERT_TRUE(WaitUntil([&] { return done && !QApplication::activeModalWidget(); }));
            driver.stop();
            QApplication::processEvents();
            EXPECT_EQ(balloonSeen, opening.Balloon);
            EXPECT_FALSE(balloonLeftUp) << "the balloon is closed before the click";
            EXPECT_TRUE(button.Done(form, log)) << log.Texts().join(QStringLiteral(" | ")).toStdString();
        }
}

} // namespace
