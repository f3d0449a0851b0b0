// The main window's theme selector, the guided tour and the idle dialog.
#include "FormsTestSupport.h"

#include "core/ManualClock.h"
#include "core/ScriptedAnswers.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrServerWait.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/forms/AutoClose.h"
#include "framework/forms/TavrTourGuide.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "platform/FormatSettings.h"
#include "platform/MemIniFile.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <optional>
#include <gtest/gtest.h>

namespace {
// A window with the selector in its own form, which hands it to the window.
class TThemeWnd : public TTavrMainWnd {
public:
    TThemeWnd()
    {
        setGeometry(50, 50, 700, 300);
        Group = new TTavrPaintedPanel(this);
        Group->setObjectName(QStringLiteral("pGroupTheme"));
        Group->setGeometry(400, 60, 230, 36);
        for (const char* name : {"Normal", "Light", "Dark"}) {
            auto* r = new QRadioButton(QLatin1String(name), Group);
            r->setObjectName(QStringLiteral("RBTema") + QLatin1String(name));
            Radios.append(r);
        }
        Radios[0]->setGeometry(6, 8, 70, 20);
        Radios[1]->setGeometry(80, 8, 70, 20);
        Radios[2]->setGeometry(154, 8, 70, 20);
        ThemeSelector = {Group, {Radios[0], Radios[1], Radios[2]}};
    }
    TTavrPaintedPanel* Group;
    QList<QRadioButton*> Radios;
};

// A window whose host hands it its menu strip.
class TTabsWnd : public TTavrMainWnd {
public:
    QWidget* Tabs = new QWidget(this);
    void InitVariables() override
    {
        TTavrMainWnd::InitVariables();
        FMenuTabCtrl = Tabs;
    }
};

QString ThemeInDesignIni(const TempExeFolder& exe)
{
    if (!QFile::exists(exe.File(QStringLiteral("DESIGN.INI"))))
        return QString();
    return TMemIniFile(exe.File(QStringLiteral("DESIGN.INI")))
        .ReadString(QStringLiteral("ZQE_THEME"), QStringLiteral("Mode"), QString());
}

// The clock the idle time and the framework's timers run on.
struct TIdleClock {
    TIdleClock() : Clock(std::make_shared<TManualClock>())
    {
        CoreState.TimerClock = Clock;
        const QDateTime base(QDate(2026, 12, 12), QTime(10, 59, 0));
        FormsState.Now = [clock = Clock, base] { return base.addMSecs(clock->Now()); };
        FormsState.LastAction = FormsState.Now();
    }
    std::shared_ptr<TManualClock> Clock;
};

// The tour's state in a folder of its own, balloons allowed.
struct TTourFolder {
    TTourFolder() { InteractiveMode = true; }
    TempExeFolder Exe;
    QTemporaryDir Config;
    TEnvVar Xdg{"XDG_CONFIG_HOME", Config.path()};
    TEnvVar Tur{"ZQE_TUR", std::nullopt};
};

// What a tour test stands on: the states kept, the tour's own folder, and
// a window clock that stands still (on a busy machine the window's real
// timer showed a balloon of its own among the test's).
struct TTourScene {
    TStateGuard State{CoreState, FormsState, LookState};
    TTourFolder Folder;
    TIdleClock Clock;
};

// The menu button the tour starts from, on the main window.
void AddMenuButton(TTavrMainWnd& W)
{
    auto* menu = new QPushButton(QStringLiteral("Meniu"), &W);
    menu->setGeometry(10, 60, 40, 40);
    W.FBMenu = menu;
}

// A shown main window of the given size.
struct TShownWindow {
    explicit TShownWindow(QRect Geometry)
    {
        W.setGeometry(Geometry);
        ShowAndWait(&W);
    }
    TTavrMainWnd W;
};

// The balloon of the tour on the screen, if any.
TTavrTourForm* ShownBalloon()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TTavrTourForm*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

// Answers the balloons of the tour, recording what each said.
struct TBalloonDriver {
    TBalloonDriver()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            TTavrTourForm* b = ShownBalloon();
            if (!b || Labels.size() > 10)
                return;
            Labels.append(b->StepLabel);
            b->done(1);
        });
        Timer.start();
    }
    QStringList Labels;
    QTimer Timer;
};
} // namespace

TEST(MainWndTheme, StoredRadiosAreBoundNotMadeAgain)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TThemeModeScope scope(TTavrThemeMode::Light);
    TThemeWnd w;
    ShowAndWait(&w);
    EXPECT_EQ(w.findChildren<QWidget*>(QStringLiteral("pGroupTheme")).size(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.ThemeRadio(i), w.Radios[i]);
        EXPECT_EQ(ComponentTag(w.Radios[i]), i);
    }
    EXPECT_TRUE(w.Radios[1]->isChecked());
    EXPECT_FALSE(w.Radios[0]->isChecked());
    // Their captions read on the selector's colour.
    const TDesignObj& d = w.Design();
    EXPECT_EQ(ControlColor(w.Group), d.StartTabInactivColor);
    EXPECT_GE(ContrastRatio(ColorToRGB(ControlFontColor(w.Radios[2])), ColorToRGB(d.StartTabInactivColor)), 4.5);
}

TEST(MainWndTheme, AWindowWithoutRadiosMakesTheSelector)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TTavrMainWnd w;
    w.setGeometry(50, 50, 700, 300);
    ShowAndWait(&w);
    QWidget* group = w.findChild<QWidget*>(QStringLiteral("pGroupTheme"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(w.ThemeSelector.Panel, group);
    EXPECT_EQ(group->size(), QSize(185, 28));
    EXPECT_EQ(group->x(), 700 - 185 - 8);
    ASSERT_NE(w.ThemeRadio(2), nullptr);
    EXPECT_EQ(w.ThemeRadio(2)->text(), QStringLiteral("Dark"));
    EXPECT_EQ(w.ThemeRadio(1)->geometry(), QRect(84, 5, 46, 17));
}

TEST(MainWndTheme, TheSelectorIsMadeOnTheHostsMenuTabs)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TTabsWnd w;
    w.setGeometry(50, 50, 700, 300);
    w.Tabs->setGeometry(0, 40, 500, 80);
    ShowAndWait(&w);
    QWidget* group = w.findChild<QWidget*>(QStringLiteral("pGroupTheme"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parentWidget(), w.Tabs);
    EXPECT_EQ(group->pos(), QPoint(500 - 185 - 8, 16));
    ASSERT_NE(w.ThemeRadio(0), nullptr);
    EXPECT_EQ(w.ThemeRadio(0)->parentWidget(), group);
}

// The selector goes on the menu strip the host hands over, whatever its
// name; a control merely named as hosts named theirs ("TavrMenuTabCtrl321")
// and not handed over is no host, so the main form carries the selector.
TEST(MainWndTheme, TheSelectorsHostIsTheMenuStripTheHostHandsOver)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    struct TCase {
        const char* Name;
        bool HandedOver;
    };
    for (const TCase& c :
         {TCase{"TavrMenuTabCtrl321", false}, TCase{"TavrMenuTabCtrl321", true}, TCase{"MenuStrip", true}}) {
        SCOPED_TRACE(std::string(c.Name) + (c.HandedOver ? ", handed over" : ", only named"));
        struct TStrip : TTavrMainWnd {
            QWidget* Tabs = new QWidget(this);
            bool HandOver = false;
            void InitVariables() override
            {
                TTavrMainWnd::InitVariables();
                FMenuTabCtrl = HandOver ? Tabs : nullptr;
            }
        };
        TStrip w;
        w.HandOver = c.HandedOver;
        w.Tabs->setObjectName(QLatin1String(c.Name));
        ASSERT_EQ(MainForm(), &w);
        w.setGeometry(50, 50, 700, 300);
        w.Tabs->setGeometry(0, 40, 500, 80);
        ShowAndWait(&w);
        QWidget* group = w.ThemeSelector.Panel;
        ASSERT_NE(group, nullptr);
        if (c.HandedOver) {
            EXPECT_EQ(group->parentWidget(), w.Tabs);
            EXPECT_EQ(group->pos(), QPoint(500 - 185 - 8, 16));
        } else {
            EXPECT_EQ(group->parentWidget(), &w);
            EXPECT_EQ(group->x(), 700 - 185 - 8);
        }
    }
}

// A radio's click chooses the mode its Tag holds: a Tag outside 0-2, or the
// mode in force, asks nothing and stores nothing; a Tag of another mode picks
// that mode, whichever radio carries it.
TEST(MainWndTheme, ARadiosClickFollowsItsTagAndIgnoresATagOutsideTheModes)
{
    struct TCase {
        int Tag;
        const char* Stored; // nullptr: no question, DESIGN.INI untouched
    };
    for (const TCase& c : {TCase{7, nullptr}, TCase{-1, nullptr}, TCase{3, nullptr}, TCase{0, nullptr},
                           TCase{1, "Light"}, TCase{2, "Dark"}}) {
        SCOPED_TRACE(c.Tag);
        TStateGuard state{CoreState, FormsState, LookState};
        TThemeModeScope scope(TTavrThemeMode::Normal);
        InteractiveMode = true;
        TempExeFolder exe;
        TEnvVar env("ZQE_THEME", QStringLiteral("Normal"));
        TThemeWnd w;
        ShowAndWait(&w);
        SetComponentTag(w.Radios[1], c.Tag);
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        w.Radios[1]->click();
        QApplication::processEvents();
        EXPECT_EQ(answers.Texts.size(), c.Stored ? 1 : 0);
        EXPECT_EQ(ThemeInDesignIni(exe), c.Stored ? QString::fromLatin1(c.Stored) : QString());
        FormsState.RestartRequested = FormsState.ThemeRestart = false;
    }
}

TEST(MainWndTheme, TheThemeIsStoredOnlyWhenTheWindowReallyCloses)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TThemeModeScope scope(TTavrThemeMode::Normal);
    InteractiveMode = true;
    struct TCase {
        const char* Button;
        bool CloseAllowed;
        QString Stored;
        bool Closed;
    };
    const TCase cases[] = {
        {"BtnNu", true, QString(), false},
        {"BtnDa", true, QStringLiteral("Dark"), true},
        {"BtnDa", false, QString(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + (c.CloseAllowed ? " close allowed" : " close refused"));
        TempExeFolder exe;
        TEnvVar env("ZQE_THEME", QStringLiteral("Normal"));
        TThemeWnd w;
        w.OnCloseQuery = [&] { return c.CloseAllowed; };
        QWidget child;
        child.show();
        w.AddChild(&child);
        ShowAndWait(&w);
        ScriptedAnswers answers({QLatin1String(c.Button)});
        w.Radios[2]->click();
        QApplication::processEvents();
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_EQ(answers.Texts[0],
                  QStringLiteral("Trebuie restartata aplicatia pentru aplicarea temei. Vrei sa o restartezi acum?"));
        EXPECT_EQ(ThemeInDesignIni(exe), c.Stored);
        EXPECT_EQ(w.isVisible(), !c.Closed);
        EXPECT_EQ(FormsState.RestartRequested, c.Closed);
        EXPECT_EQ(FormsState.ThemeRestart, c.Closed);
        if (c.Closed) {
            EXPECT_FALSE(qEnvironmentVariableIsSet("ZQE_THEME"));
            EXPECT_FALSE(child.isVisible());
        } else {
            // The mode in force is checked again once the click is over.
            EXPECT_TRUE(w.Radios[0]->isChecked());
            EXPECT_FALSE(w.Radios[2]->isChecked());
        }
        FormsState.RestartRequested = FormsState.ThemeRestart = false;
    }
}

TEST(MainWndTheme, ClickingTheCurrentModeAsksNothing)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TThemeModeScope scope(TTavrThemeMode::Normal);
    InteractiveMode = true;
    TThemeWnd w;
    ShowAndWait(&w);
    ScriptedAnswers answers({});
    w.Radios[0]->click();
    QApplication::processEvents();
    EXPECT_TRUE(answers.Texts.isEmpty());
}

TEST(MainWndTour, EachStepIsShownOnceAndTestModeShowsItAgainWithoutWriting)
{
    TTourScene scene;
    TTavrMainWnd w;
    w.setGeometry(50, 50, 700, 300);
    auto* first = new QPushButton(QStringLiteral("Meniu"), &w);
    first->setGeometry(10, 60, 80, 30);
    auto* second = new QPushButton(QStringLiteral("Tema"), &w);
    second->setGeometry(200, 60, 80, 30);
    ShowAndWait(&w);
    const std::vector<TTavrTourStep> steps = {
        {QStringLiteral("Unu"), first, QStringLiteral("Titlu"), QStringLiteral("Text#* unu")},
        {QStringLiteral("Doi"), second, QStringLiteral("Titlu 2"), QStringLiteral("Text")}};
    {
        TBalloonDriver driver;
        EXPECT_TRUE(RunTour(steps));
        EXPECT_EQ(driver.Labels, (QStringList{QStringLiteral("Noutate 1 din 2"), QStringLiteral("Noutate 2 din 2")}));
    }
    const QString file = TourFileName();
    EXPECT_TRUE(file.startsWith(scene.Folder.Config.path()));
    const TMemIniFile ini(file);
    EXPECT_FALSE(ini.ReadString(QStringLiteral("Tur"), QStringLiteral("Unu"), QString()).isEmpty());
    EXPECT_FALSE(ini.ReadString(QStringLiteral("Tur"), QStringLiteral("Doi"), QString()).isEmpty());
    {
        TBalloonDriver driver;
        EXPECT_FALSE(RunTour(steps));
        EXPECT_TRUE(driver.Labels.isEmpty());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    {
        TEnvVar again("ZQE_TUR", QStringLiteral("1"));
        TBalloonDriver driver;
        EXPECT_TRUE(RunTour(steps));
        EXPECT_EQ(driver.Labels.size(), 2);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(MainWndTour, AHiddenTargetIsLeftOutAndNotRecorded)
{
    TTourScene scene;
    TTavrMainWnd w;
    w.setGeometry(50, 50, 700, 300);
    auto* first = new QPushButton(QStringLiteral("Meniu"), &w);
    auto* hidden = new QPushButton(QStringLiteral("Tema"), &w);
    hidden->hide();
    ShowAndWait(&w);
    TBalloonDriver driver;
    EXPECT_TRUE(RunTour({{QStringLiteral("Unu"), first, QStringLiteral("T"), QStringLiteral("X")},
                         {QStringLiteral("Doi"), hidden, QStringLiteral("T"), QStringLiteral("X")}}));
    EXPECT_EQ(driver.Labels, QStringList{QStringLiteral("Noutate 1 din 1")});
    EXPECT_TRUE(TourSeen(QStringLiteral("Unu")));
    EXPECT_FALSE(TourSeen(QStringLiteral("Doi")));
    // Outside an interactive program no balloon is shown.
    InteractiveMode = false;
    EXPECT_FALSE(RunTour({{QStringLiteral("Trei"), first, QStringLiteral("T"), QStringLiteral("X")}}));
}

// A balloon goes below its target, or above one near the bottom of the work
// area; near the right edge the box moves left to stay inside it. A click on
// the form under a balloon flashes its border three times on the window
// clock, and the balloon stays.
TEST(MainWndTour, TheBalloonStaysInTheWorkAreaAndFlashesWhenItsFormIsClicked)
{
    TTourScene scene;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect wa = screen->availableGeometry();
    QWidget owner;
    owner.setGeometry(wa);
    auto* target = new QPushButton(QStringLiteral("Tema"), &owner);
    ShowAndWait(&owner);
    const struct {
        const char* Where;
        QPoint At;
        bool Below;
    } cases[] = {
        {"top left", QPoint(20, 20), true},
        {"near the bottom", QPoint(20, wa.height() - 40), false},
        {"near the right edge", QPoint(wa.width() - 90, 20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        target->setGeometry(QRect(c.At, QSize(80, 30)));
        const QRect tr(target->mapToGlobal(QPoint(0, 0)), target->size());
        TTavrTourForm balloon(&owner);
        balloon.Compose(target, QStringLiteral("Titlu"), QStringLiteral("Text"), 1, 1);
        const QRect g = balloon.geometry();
        if (c.Below)
            EXPECT_GT(g.top(), tr.bottom());
        else
            EXPECT_LT(g.bottom(), tr.top());
        EXPECT_TRUE(wa.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    }

    TTavrTourForm balloon(&owner);
    balloon.Compose(target, QStringLiteral("Titlu"), QStringLiteral("Text"), 1, 1);
    balloon.show();
    balloon.ShieldClicked();
    QList<bool> looks{balloon.FFlashOn};
    for (int tick = 0; tick < 7; ++tick) {
        scene.Clock.Clock->Advance(100);
        looks << balloon.FFlashOn;
    }
    EXPECT_EQ(looks, (QList<bool>{true, false, true, false, true, false, false, false}));
    EXPECT_TRUE(balloon.isVisible());
}

namespace {
// The balloon's border in its drawn look (a blue), antialiased.
bool BorderInk(QRgb p) { return qBlue(p) > 150 && qBlue(p) > qRed(p) + 80; }
} // namespace

// Near the right edge of the work area the box keeps 14 pixels from it and
// the pointer still points at the target, its tip never closer than 12
// pixels and its base never closer than 27 to the box's corner; a step label
// too long for its place before the button ends with an ellipsis.
TEST(MainWndTour, ThePointerKeepsOffTheBoxsCornerAndALongStepLabelEndsWithAnEllipsis)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TTourFolder folder;
    TmlText* label = MLCtrl32()->Item(QStringLiteral("mlTurNoutate"));
    ASSERT_NE(label, nullptr);
    const QString saved = label->Text();
    const AtScopeEnd restore([label, saved] { label->SetText(saved); });
    label->SetText(QStringLiteral("Noutate %s din %s: vedeti si celelalte noutati ale acestei versiuni in meniul Ajutor"));
    const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(wa);
    auto* target = new QPushButton(QStringLiteral("X"), &owner);
    target->setGeometry(wa.width() - 16, 20, 12, 24);
    ShowAndWait(&owner);
    const QRect tr(target->mapToGlobal(QPoint(0, 0)), target->size());
    TTavrTourForm balloon(&owner);
    balloon.Compose(target, QStringLiteral("Titlu"), QStringLiteral("Text"), 1, 2);
    const QImage image = balloon.FBase;
    const QPoint at = balloon.pos();
    const int boxRight = wa.x() + wa.width() - 14; // exclusive
    // The box ends 14 pixels before the work area's edge.
    const int tipRow = tr.y() + tr.height() + 4, boxTop = tr.y() + tr.height() + 18;
    int tipX = -1;
    for (int y = tipRow - 1; y < boxTop && tipX < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (BorderInk(image.pixel(x, y - at.y())))
                tipX = at.x() + x;
    EXPECT_NEAR(tipX, boxRight - 12, 2);
    // Just above the box the pointer's two sides stand 13 pixels either
    // side of its base.
    QList<int> sides;
    const int y = boxTop - 2 - at.y();
    for (int x = 0; x < image.width(); ++x)
        if (BorderInk(image.pixel(x, y)))
            sides << at.x() + x;
    ASSERT_FALSE(sides.isEmpty());
    EXPECT_NEAR((sides.first() + sides.last()) / 2, boxRight - 27, 3);
    EXPECT_LE(sides.last(), boxRight - 27 + 13 + 3);

    // The label's last ink is the ellipsis: dots on the baseline only, up
    // to the label's end 8 pixels before the button.
    const QRect step(36, balloon.FBtnRect.top(), balloon.FBtnRect.left() - 8 - 36, balloon.FBtnRect.height());
    const QRgb back = image.pixel(step.left() - 4, step.center().y());
    const auto ink = [&](int x, int yy) { return std::abs(qGray(image.pixel(x, yy)) - qGray(back)) > 40; };
    int last = -1;
    for (int x = step.left(); x < balloon.FBtnRect.left(); ++x)
        for (int yy = step.top(); yy <= step.bottom(); ++yy)
            if (ink(x, yy))
                last = x;
    EXPECT_GT(last, step.right() - 12);
    EXPECT_LE(last, step.right());
    int top = step.bottom(), bottom = step.top();
    for (int x = last - 1; x <= last; ++x)
        for (int yy = step.top(); yy <= step.bottom(); ++yy)
            if (ink(x, yy)) {
                top = std::min(top, yy);
                bottom = std::max(bottom, yy);
            }
    EXPECT_LE(bottom - top, 3) << "the label's last ink is a letter, not a dot";
    image.save(ArtifactFile(QStringLiteral("TourBalloonAtTheRightEdge.png")));
}

namespace {
// Where the balloon's pointer stands, in screen pixels: its tip's column on
// the row next to the target and the middle of its two sides just off the
// box (the pointer's base). The balloon sits below Target, or above it.
struct TPointerSeen {
    int Tip = -1, Base = -1;
};

// A frameless window over the whole work area, its client area where it is
// placed as a main window's, with a button for the balloon to point at.
struct TTourOwner {
    TTourOwner() : Owner(nullptr, Qt::FramelessWindowHint)
    {
        Owner.setGeometry(WorkArea);
        Target = new QPushButton(QStringLiteral("X"), &Owner);
    }
    const QRect WorkArea = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget Owner;
    QPushButton* Target = nullptr;
};

TPointerSeen PointerOf(const TTavrTourForm& Balloon, const QRect& Target, bool Below = true)
{
    const QImage& image = Balloon.FBase;
    const QPoint at = Balloon.pos();
    TPointerSeen seen;
    // Below: the tip 4 pixels under the target, the box 18 under it; above:
    // the tip 4 pixels over the target, the box ending 18 over it.
    const int step = Below ? 1 : -1;
    const int tipRow = Below ? Target.y() + Target.height() + 4 : Target.y() - 1 - 4;
    const int boxEdge = Below ? Target.y() + Target.height() + 18 : Target.y() - 1 - 18;
    for (int y = tipRow - step; y != boxEdge && seen.Tip < 0; y += step)
        for (int x = 0; x < image.width(); ++x)
            if (BorderInk(image.pixel(x, y - at.y())))
                seen.Tip = at.x() + x;
    QList<int> sides;
    for (int x = 0; x < image.width(); ++x)
        if (BorderInk(image.pixel(x, boxEdge - 2 * step - at.y())))
            sides << at.x() + x;
    if (!sides.isEmpty())
        seen.Base = (sides.first() + sides.last()) / 2;
    return seen;
}
} // namespace

// A target at either edge of the work area: the box keeps 14 pixels from that
// edge, its pointer's tip stays 12 pixels and its base 27 pixels off the
// box's corner on that side; a target well inside gets the pointer right
// under its centre.
TEST(MainWndTour, AtEitherEdgeThePointerKeepsOffTheNearCornerOfTheBox)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TTourFolder folder;
    TTourOwner scene;
    const QRect wa = scene.WorkArea;
    QPushButton* target = scene.Target;
    QWidget& owner = scene.Owner;
    ShowAndWait(&owner);
    constexpr int boxWidth = 444;
    const struct {
        const char* Where;
        int Left;  // the target's, in the owner
        int Box;   // the box's left edge on the screen
        int Tip;   // expected, on the screen
        int Base;
    } cases[] = {
        {"left edge", 4, wa.x() + 14, wa.x() + 14 + 12, wa.x() + 14 + 27},
        {"right edge", wa.width() - 16, wa.x() + wa.width() - 14 - boxWidth, wa.x() + wa.width() - 14 - 12,
         wa.x() + wa.width() - 14 - 27},
        {"inside", 300, wa.x() + 306 - boxWidth / 2, wa.x() + 306, wa.x() + 306},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        target->setGeometry(c.Left, 20, 12, 24);
        const QRect tr(target->mapToGlobal(QPoint(0, 0)), target->size());
        TTavrTourForm balloon(&owner);
        balloon.Compose(target, QStringLiteral("Titlu"), QStringLiteral("Text"), 1, 2);
        EXPECT_EQ(balloon.x() + 14, c.Box);
        const TPointerSeen seen = PointerOf(balloon, tr);
        EXPECT_NEAR(seen.Tip, c.Tip, 2);
        EXPECT_NEAR(seen.Base, c.Base, 3);
        balloon.FBase.save(ArtifactFile(QStringLiteral("TourBalloonAt_%1.png").arg(QString::fromLatin1(c.Where).replace(QLatin1Char(' '), QLatin1Char('_')))));
    }
}

// At each corner of the work area the balloon goes below a target at the top
// and above one at the bottom, its pointer turned toward the target; the box
// keeps 14 pixels from the side edge, the pointer's tip 12 and its base 27
// pixels from the box's near corner.
TEST(MainWndTour, AtEachCornerThePointerTurnsToTheTargetAndKeepsOffTheBoxsCorner)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TTourFolder folder;
    TTourOwner scene;
    const QRect wa = scene.WorkArea;
    ShowAndWait(&scene.Owner);
    constexpr int boxWidth = 444;
    const int leftBox = wa.x() + 14, rightBox = wa.x() + wa.width() - 14 - boxWidth;
    const struct {
        const char* Where;
        QPoint At; // the target's, in the owner
        bool Below;
        int Box, Tip, Base; // on the screen
    } cases[] = {
        {"top left", QPoint(4, 20), true, leftBox, leftBox + 12, leftBox + 27},
        {"bottom left", QPoint(4, wa.height() - 28), false, leftBox, leftBox + 12, leftBox + 27},
        {"top right", QPoint(wa.width() - 16, 20), true, rightBox, rightBox + boxWidth - 12, rightBox + boxWidth - 27},
        {"bottom right", QPoint(wa.width() - 16, wa.height() - 28), false, rightBox, rightBox + boxWidth - 12,
         rightBox + boxWidth - 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        scene.Target->setGeometry(QRect(c.At, QSize(12, 24)));
        const QRect tr(scene.Target->mapToGlobal(QPoint(0, 0)), scene.Target->size());
        TTavrTourForm balloon(&scene.Owner);
        balloon.Compose(scene.Target, QStringLiteral("Titlu"), QStringLiteral("Text"), 1, 2);
        const QRect g = balloon.geometry();
        EXPECT_EQ(g.top() > tr.bottom(), c.Below);
        EXPECT_EQ(g.bottom() < tr.top(), !c.Below);
        EXPECT_TRUE(wa.contains(g));
        EXPECT_EQ(balloon.x() + 14, c.Box);
        const TPointerSeen seen = PointerOf(balloon, tr, c.Below);
        EXPECT_NEAR(seen.Tip, c.Tip, 2);
        EXPECT_NEAR(seen.Base, c.Base, 3);
        balloon.FBase.save(ArtifactFile(
            QStringLiteral("TourBalloonCorner_%1.png").arg(QString::fromLatin1(c.Where).replace(QLatin1Char(' '), QLatin1Char('_')))));
    }
}

namespace {
const char* const TourScreenChild = "ZQ_TOUR_SCREEN";
} // namespace

// Run as a child on an offscreen screen of the size the parent asks for
// ("WxH"): reports where the balloon of a target at (300, 150) stands.
TEST(MainWndTour, BalloonOfTheScreenItRunsOn)
{
    if (qEnvironmentVariableIsEmpty(TourScreenChild))
        GTEST_SKIP() << "runs only as the child of OnASmallScreenTheLeftRuleWinsAndTheBalloonStaysBelow";
    TStateGuard state{CoreState, FormsState, LookState};
    TTourFolder folder;
    TTourOwner scene;
    const QRect wa = scene.WorkArea;
    QPushButton* target = scene.Target;
    QWidget& owner = scene.Owner;
    target->setGeometry(300, 150, 40, 24);
    ShowAndWait(&owner);
    const QRect tr(target->mapToGlobal(QPoint(0, 0)), target->size());
    TTavrTourForm balloon(&owner);
    balloon.Compose(target, QStringLiteral("Titlu"), QStringLiteral("Text"), 1, 1);
    const TPointerSeen seen = PointerOf(balloon, tr);
    balloon.FBase.save(ArtifactFile(QStringLiteral("TourBalloonOnScreen_%1.png").arg(qEnvironmentVariable(TourScreenChild))));
    const int centre = tr.x() + tr.width() / 2;
    std::printf("@@%d|%d|%d@@\n", balloon.x() + 14 - wa.x(), balloon.y() > tr.bottom() ? 1 : 0,
                std::abs(seen.Tip - centre) <= 2 ? 1 : 0);
}

// On a screen narrower than the balloon the box keeps 14 pixels from the
// left edge (the left rule wins) and its pointer still reaches the target; on
// a screen too short for the balloon either side of the target it goes below.
TEST(MainWndTour, OnASmallScreenTheLeftRuleWinsAndTheBalloonStaysBelow)
{
    const struct {
        QSize Screen;
        const char* Expected; // box left | below | tip at the target's centre
    } cases[] = {
        {QSize(400, 600), "14|1|1"},
        {QSize(800, 300), "98|1|1"},
    };
    for (const auto& c : cases) {
        const QString size = QStringLiteral("%1x%2").arg(c.Screen.width()).arg(c.Screen.height());
        SCOPED_TRACE(size.toStdString());
        EXPECT_EQ(ChildOnScreen(QStringLiteral("MainWndTour.BalloonOfTheScreenItRunsOn"), c.Screen, 96, TourScreenChild,
                                size),
                  QString::fromLatin1(c.Expected));
    }
}

TEST(MainWndTour, TheTimerStartsTheTourOnceTheMainWindowIsActiveButNeverInTestMode)
{
    TTourScene scene;
    for (bool testMode : {true, false}) {
        SCOPED_TRACE(testMode);
        TTavrMainWnd w;
        w.setGeometry(50, 50, 700, 300);
        AddMenuButton(w);
        ShowAndWait(&w);
        if (!Activate(&w))
            GTEST_SKIP() << "the platform does not activate windows";
        TestMode = testMode;
        TBalloonDriver driver;
        QTimer::singleShot(0, [&] { scene.Clock.Clock->Advance(2000); });
        QApplication::processEvents();
        WaitUntil([&] { return !driver.Labels.isEmpty(); });
        EXPECT_EQ(driver.Labels.size(), testMode ? 0 : 2);
        // The timer is gone either way.
        const int before = driver.Labels.size();
        QTimer::singleShot(0, [&] { scene.Clock.Clock->Advance(4000); });
        QApplication::processEvents();
        EXPECT_EQ(driver.Labels.size(), before);
        TestMode = false;
    }
}

// The balloons wait while the user types into the window: a tick that finds
// a key pressed within its interval leaves them for a later one, and every
// key reaches the window's edit.
TEST(MainWndTour, TheBalloonsWaitForAPauseInTheTyping)
{
    TTourScene scene;
    TTavrMainWnd w;
    w.setGeometry(50, 50, 700, 300);
    AddMenuButton(w);
    auto* edit = new QLineEdit(&w);
    edit->setGeometry(100, 60, 200, 24);
    ShowAndWait(&w);
    if (!Activate(&w))
        GTEST_SKIP() << "the platform does not activate windows";
    edit->setFocus();
    TBalloonDriver driver;
    const QString typed = QStringLiteral("tokenul");
    // A key a second: the ticks every two seconds all fall within the typing.
    for (QChar c : typed) {
        scene.Clock.Clock->Advance(1000);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
            QApplication::sendEvent(w.windowHandle(), &key);
        }
        QApplication::processEvents();
    }
    EXPECT_TRUE(driver.Labels.isEmpty());
    EXPECT_EQ(edit->text(), typed);
    // A pause: the first tick that finds a whole quiet interval shows them.
    QTimer::singleShot(0, [&] { scene.Clock.Clock->Advance(4000); });
    QApplication::processEvents();
    WaitUntil([&] { return !driver.Labels.isEmpty(); });
    EXPECT_EQ(driver.Labels.size(), 2);
}

// A dialog open over the window keeps the balloons back, even when the
// window system leaves the main window active, until it closes.
TEST(MainWndTour, TheBalloonsWaitForAnOpenDialogToClose)
{
    TTourScene scene;
    TTavrMainWnd w;
    w.setGeometry(50, 50, 700, 300);
    AddMenuButton(w);
    ShowAndWait(&w);
    QDialog dialog(&w);
    dialog.setModal(true);
    dialog.show();
    if (!Activate(&w))
        GTEST_SKIP() << "the platform does not activate windows";
    TBalloonDriver driver;
    QTimer::singleShot(0, [&] { scene.Clock.Clock->Advance(4000); });
    QApplication::processEvents();
    EXPECT_TRUE(driver.Labels.isEmpty());
    dialog.close();
    ASSERT_TRUE(Activate(&w));
    QTimer::singleShot(0, [&] { scene.Clock.Clock->Advance(4000); });
    QApplication::processEvents();
    WaitUntil([&] { return !driver.Labels.isEmpty(); });
    EXPECT_EQ(driver.Labels.size(), 2);
}

// An idle main window on the manual clock, in a folder of its own.
class AutoClose : public testing::Test {
protected:
    // The main window, shown at Geometry the first time it is asked for.
    TTavrMainWnd& Shown(QRect Geometry = QRect(50, 50, 440, 330))
    {
        if (!FShown)
            FShown.emplace(Geometry);
        return FShown->W;
    }

    TStateGuard State{CoreState, FormsState, LookState};
    TempExeFolder Exe;
    TIdleClock Clock;

private:
    std::optional<TShownWindow> FShown;
};

TEST_F(AutoClose, TheDialogOpensPastTheIdleLimitAndInputClosesIt)
{
    struct TCase {
        bool Marker;
        int IdleSeconds;
        bool Opens;
    };
    // Whole days count: a day and a minute away is past the limit.
    const TCase cases[] = {
        {false, 300, false}, {false, 301, true}, {true, 10, false}, {true, 11, true}, {false, 86400 + 60, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.IdleSeconds);
        TStateGuard inner{FormsState};
        TempExeFolder exe;
        if (c.Marker)
            exe.Write(QStringLiteral("AutoShutDown.dat"), "");
        TIdleClock clock;
        TShownWindow shown(QRect(50, 50, 440, 330));
        TTavrMainWnd& w = shown.W;
        FormsState.LastAction = FormsState.Now().addSecs(-c.IdleSeconds);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TAutoCloseFrm*>(QApplication::activeModalWidget());
            opened = f != nullptr;
            if (!f)
                return;
            EXPECT_TRUE(FormsState.AutoCloseShowing);
            // A second later the user moves the mouse: the next tick
            // closes the dialog.
            clock.Clock->Advance(1000);
            QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), f->mapToGlobal(QPointF(5, 5)), Qt::NoButton, {}, {});
            QApplication::sendEvent(f->windowHandle(), &e);
            clock.Clock->Advance(1);
        });
        w.CheckIdle();
        QApplication::processEvents();
        EXPECT_EQ(opened, c.Opens);
        EXPECT_FALSE(FormsState.AutoCloseShowing);
        EXPECT_FALSE(FormsState.ShutdownMode);
    }
}

// A window that waits for a server is not idle: the idle checks during the
// wait (the window's own every five seconds, and one more) open no dialog
// (it would take no input, and the wait could not end before it closed) and
// count as activity, so the limit runs again from there once it is over.
TEST_F(AutoClose, AWindowWaitingForAServerIsNotIdle)
{
    TTavrMainWnd& w = Shown();
    FormsState.LastAction = FormsState.Now().addSecs(-3600);
    // Closes each idle dialog as soon as it shows, and counts them. One
    // shown during the wait could not close the usual way (the wait holds
    // back a window's close until it is over, and it is not over before the
    // dialog is): it is hidden, which ends its loop, so that the test fails
    // on what it asserts instead of hanging.
    int opened = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TAutoCloseFrm*>(top); f && f->isVisible()) {
                ++opened;
                if (ServerWaiting())
                    f->hide();
                else
                    f->SetModalResult(1);
            }
    });
    closer.start(0);
    const auto checkIdle = [&] {
        w.CheckIdle();
        QApplication::processEvents();
    };
    {
        TServerWait wait(QStringLiteral("Server"), QString(), false);
        QTimer::singleShot(0, [&] {
            Clock.Clock->Advance(5000);
            checkIdle();
            wait.Finish();
        });
        ASSERT_EQ(wait.Run(), TServerWait::Done);
    }
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(FormsState.LastAction, FormsState.Now());
    Clock.Clock->Advance(300 * 1000);
    checkIdle();
    EXPECT_EQ(opened, 0) << "five minutes after the wait's check";
    Clock.Clock->Advance(1000);
    checkIdle();
    EXPECT_EQ(opened, 1) << "five minutes and a second after it";
    EXPECT_FALSE(FormsState.AutoCloseShowing);
}

TEST_F(AutoClose, WithAShutdownTimeTheProgramGoesIntoShutdownMode)
{
    Exe.Write(QStringLiteral("AutoShutDown.dat"), "");
    Clock.Clock->Advance(30 * 1000); // 10:59:30
    TTavrMainWnd& w = Shown();
    FormsState.LastAction = FormsState.Now().addSecs(-11);
    QString notice;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TAutoCloseFrm*>(QApplication::activeModalWidget());
        if (!f)
            return;
        notice = f->L[0]->text();
        Clock.Clock->Advance(61 * 1000);
    });
    w.CheckIdle();
    EXPECT_TRUE(FormsState.ShutdownMode);
    // Opened at 10:59:30 (and a little): the stop is one minute later.
    const QDateTime stop = QDateTime(QDate(2026, 12, 12), QTime(11, 0, 30)).addMSecs(864);
    EXPECT_TRUE(notice.contains(QStringLiteral(" Stop la ") + DateTimeToStr(stop))) << notice.toStdString();
    EXPECT_TRUE(notice.startsWith(QString(11, QLatin1Char(' ')) + FormsState.AutoCloseText));
    // Shutdown mode ends the idle checks.
    FormsState.LastAction = FormsState.Now().addSecs(-3600);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = QApplication::activeModalWidget() != nullptr;
        if (QApplication::activeModalWidget())
            QApplication::activeModalWidget()->close();
    });
    w.CheckIdle();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(AutoClose, TilesSlideWithoutTurningBackAndStayInTheGrid)
{
    TTavrMainWnd& w = Shown(QRect(0, 0, 440, 330));
    TAutoCloseFrm f(&w);
    EXPECT_EQ(f.size(), QSize(440, 330));
    EXPECT_EQ(f.X[4][4], nullptr);
    quint32 seed = 7;
    f.Random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 4000);
    };
    int previous = f.Directie;
    for (int step = 0; step < 6000; ++step) {
        f.KeepAliveTimerTimer();
        ASSERT_NE((f.Directie + 2) % 4, previous) << step;
        previous = f.Directie;
        ASSERT_TRUE(f.iC >= 0 && f.iC <= 10 && f.jC >= 0 && f.jC <= 10);
        ASSERT_TRUE(f.iC + f.di >= 0 && f.iC + f.di <= 10 && f.jC + f.dj >= 0 && f.jC + f.dj <= 10);
        ASSERT_EQ(f.X[size_t(f.iC)][size_t(f.jC)], nullptr);
    }
    for (const auto& column : f.X)
        for (QWidget* tile : column)
            if (tile) {
                EXPECT_TRUE(f.rect().contains(tile->geometry())) << tile->x() << "," << tile->y();
            }
    // While the main form is minimised the tiles keep still.
    w.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMinimized());
    const int empty = f.iC * 11 + f.jC;
    QList<QPoint> places;
    for (const auto& column : f.X)
        for (QWidget* tile : column)
            if (tile)
                places << tile->pos();
    for (int step = 0; step < 50; ++step)
        f.KeepAliveTimerTimer();
    QList<QPoint> after;
    for (const auto& column : f.X)
        for (QWidget* tile : column)
            if (tile)
                after << tile->pos();
    EXPECT_EQ(after, places);
    EXPECT_EQ(f.iC * 11 + f.jC, empty);
}

TEST_F(AutoClose, InputIsRecordedAsTheLastAction)
{
    TTavrMainWnd& w = Shown();
    const QDateTime start = FormsState.LastAction;
    Clock.Clock->Advance(90 * 1000);
    QMouseEvent e(QEvent::MouseMove, QPointF(100, 100), w.mapToGlobal(QPointF(100, 100)), Qt::NoButton, {}, {});
    QApplication::sendEvent(w.windowHandle(), &e);
    EXPECT_EQ(start.secsTo(FormsState.LastAction), 90);
}
