// What a host's main window gets from its own controls: the users label's
// double click, the logo's right click in translation editing and the menu
// button that docks and removes the module menu tree.
#include "FormsTestSupport.h"

#include "framework/core/TavrColors.h"
#include "framework/forms/TavrMainTitleBar.h"
#include "framework/forms/TavrMenuTreeHost.h"
#include "framework/forms/TavrView.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookStartup.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/translation/TranslationState.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <cstdio>

namespace {
class THostWnd : public TTavrMainWnd {
public:
    explicit THostWnd(TTavrModuleKind kind = mDate)
    {
        SetKind(kind);
        setGeometry(100, 100, 800, 400);
        Users = new QLabel(QStringLiteral("ion, maria"), this);
        Users->setGeometry(600, 60, 150, 20);
        Menu = new QPushButton(QStringLiteral("Meniu"), this);
        Menu->setGeometry(10, 60, 40, 20);
        Left = new TPanel(this);
        Left->setGeometry(1, 47, 30, 300);
        Left->SetAlign(alLeft);
    }
    QLabel* Users;
    QPushButton* Menu;
    TPanel* Left;

protected:
    void InitVariables() override
    {
        TTavrMainWnd::InitVariables();
        LabelUsers = Users;
        FBMenu = Menu;
        PSpeedLeftBtns = Left;
    }
};

// A tree holder that writes down what the window asks of it.
class TFakeHolder : public QWidget, public ITavrMenuTreeHolder {
public:
    TFakeHolder(QWidget* owner, QStringList& log) : QWidget(owner), Log(log)
    {
        hide();
        Panel = new TPanel(this);
        Panel->resize(200, 100);
        Panel->SetAlign(alLeft);
    }
    ~TFakeHolder() override { Log.append(QStringLiteral("freed")); }
    QWidget* HolderForm() override { return this; }
    QWidget* TreePanel() override { return Panel; }
    QTreeWidget* Tree() override { return &FTree; }
    void Dock(QWidget* parent) override
    {
        Log.append(QStringLiteral("dock"));
        Panel->setParent(parent);
        Panel->show();
    }
    void Undock() override
    {
        Log.append(QStringLiteral("undock"));
        Panel->setParent(this);
    }
    void LoadTree(int module, bool liste) override { Log.append(QStringLiteral("load %1 %2").arg(module).arg(liste)); }
    void SaveTree(int module, bool liste) override { Log.append(QStringLiteral("save %1 %2").arg(module).arg(liste)); }
    void SetBackColor(TColor c) override { Log.append(QStringLiteral("colour %1").arg(c)); }
    QStringList& Log;
    TPanel* Panel;
    QTreeWidget FTree;
};

struct MainWndHostTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState, TranslationState};
    TempExeFolder exe;
    QStringList log;
    MainWndHostTest()
    {
        FormsState.ProgramCode = 12;
        FormsState.MakeMenuTreeHolder = [this](QWidget* owner, std::function<void(QTreeWidget*)>) {
            log.append(QStringLiteral("made"));
            return new TFakeHolder(owner, log);
        };
    }
};
} // namespace

TEST_F(MainWndHostTest, TheUsersLabelsDoubleClickShowsTheActiveUsers)
{
    THostWnd w;
    ShowAndWait(&w);
    QString shown, heading;
    int tag = 0;
    QTimer::singleShot(0, [&] {
        if (auto* v = qobject_cast<TTavrViewFrm*>(QApplication::activeModalWidget())) {
            shown = v->Mesaj;
            heading = v->URLLabel;
            tag = v->Tag;
            v->close();
        }
    });
    Input::DoubleClick(w.Users, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(shown, QStringLiteral("ion, maria"));
    EXPECT_EQ(heading, QStringLiteral("Utilizatori activi"));
    EXPECT_EQ(tag, 99);
}

TEST_F(MainWndHostTest, TheLogosRightClickOpensTheTranslationOnlyWhenAnEditorExists)
{
    InitLookUnit();
    THostWnd w;
    if (!(ShowAndWait(&w), Activate(&w)))
        GTEST_SKIP() << "the platform would not activate the window";
    TranslationState.CollectMode = true;
    const QPoint logo(3, 20);
    ASSERT_EQ(w.HitTest(w.mapToGlobal(logo)), htSigla);
    // No translation editor: nothing happens, nothing breaks.
    Input::Press(&w, Qt::RightButton, logo);
    QWidget* translated = nullptr;
    LookState.TitleBar.TranslateControl = [&](QWidget* c) { translated = c; };
    // Outside translation editing the logo is only a logo.
    TranslationState.CollectMode = false;
    Input::Press(&w, Qt::RightButton, logo);
    EXPECT_EQ(translated, nullptr);
    TranslationState.CollectMode = true;
    Input::Press(&w, Qt::RightButton, logo);
    EXPECT_EQ(translated, &w);
}

TEST_F(MainWndHostTest, TheMenuButtonDocksAndRemovesTheTree)
{
    THostWnd w;
    w.EnsureLoaded();
    // Up: a tree is made, docked, coloured and given its stored state.
    w.BMenuClick();
    EXPECT_EQ(log, (QStringList{QStringLiteral("made"), QStringLiteral("dock"),
                                QStringLiteral("colour %1").arg(DarkenColor(w.Design().StartBkColor, 10)),
                                QStringLiteral("load 12 0")}));
    ASSERT_TRUE(w.MenuTreeHolder());
    EXPECT_EQ(FormsState.TipMenuD, 1);
    // The tree stands right of the left buttons and bounds the children.
    QWidget* panel = w.MenuTreeHolder()->TreePanel();
    EXPECT_EQ(panel->parentWidget(), &w);
    EXPECT_GE(panel->x(), w.Left->x() + w.Left->width());
    EXPECT_GE(w.GetChildrenLeft(), panel->x() + panel->width());
    log.clear();

    // Down: the state is saved, the panels go back, the holder is freed.
    w.Menu->setCheckable(true);
    w.Menu->setChecked(true);
    w.BMenuClick();
    EXPECT_EQ(log, (QStringList{QStringLiteral("save 12 0"), QStringLiteral("undock"), QStringLiteral("freed")}));
    EXPECT_EQ(w.MenuTreeHolder(), nullptr);
    EXPECT_EQ(FormsState.TipMenuD, 2);
    log.clear();

    // A list window keeps its own state; its tree is saved when it goes.
    {
        THostWnd liste(mListe);
        liste.EnsureLoaded();
        liste.BMenuClick();
        EXPECT_EQ(FormsState.TipMenuL, 1);
        log.clear();
    }
    EXPECT_EQ(log, (QStringList{QStringLiteral("save 12 1"), QStringLiteral("undock"), QStringLiteral("freed")}));
}

TEST_F(MainWndHostTest, WithoutTheSearchLayerOrOnATallScreenNoTreeIsDocked)
{
    THostWnd w;
    w.EnsureLoaded();
    FormsState.TipMenuD = 1;
    // The offscreen screen is 800 x 600: taller than 0.7 of its width.
    w.ApplyDesign(false);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(w.Menu->isChecked());
    FormsState.MakeMenuTreeHolder = nullptr;
    w.BMenuClick();
    EXPECT_EQ(w.MenuTreeHolder(), nullptr);
    EXPECT_EQ(FormsState.TipMenuD, 1);
}

namespace {
const char* const MenuScreenChild = "ZQ_MAINWND_MENU_SCREEN";
} // namespace

// Reports, for the stored menu states 1 and 2, whether the window docked a
// tree and whether its menu button is down, on the screen it runs on.
TEST_F(MainWndHostTest, MenuTreeOnTheScreenItRunsOn)
{
    if (qEnvironmentVariableIsEmpty(MenuScreenChild))
        GTEST_SKIP() << "runs only as the child of OnATallScreenTheButtonStaysUpElseTheStoredStateDecides";
    QStringList states;
    for (const int stored : {1, 2}) {
        THostWnd w;
        w.EnsureLoaded();
        FormsState.TipMenuD = stored;
        w.ApplyDesign(false);
        states << QStringLiteral("%1%2").arg(int(w.MenuTreeHolder() != nullptr)).arg(int(w.Menu->isChecked()));
    }
    std::printf("@@%s@@\n", qPrintable(states.join(QLatin1Char('|'))));
}

// On a screen taller than 0.7 of its width (1024 x 768) the menu button
// stays up and no tree is docked, whatever the stored state; on a wide one
// (1920 x 1080) the stored state decides: 1 docks the tree, 2 keeps the
// button down without one.
TEST(MainWndMenuScreens, OnATallScreenTheButtonStaysUpElseTheStoredStateDecides)
{
    const std::pair<QSize, const char*> cases[] = {{QSize(1024, 768), "00|00"}, {QSize(1920, 1080), "10|01"}};
    for (const auto& [screen, expected] : cases) {
        SCOPED_TRACE(screen.width());
        EXPECT_EQ(ChildOnScreen(QStringLiteral("MainWndHostTest.MenuTreeOnTheScreenItRunsOn"), screen, 96,
                                MenuScreenChild, QStringLiteral("1")),
                  QLatin1String(expected));
    }
}

TEST_F(MainWndHostTest, AfterEveryChangeOfLookTheMenuButtonsClickDocksOneTreeAndAHostsConnectionStays)
{
    THostWnd w;
    w.EnsureLoaded();
    // The host's own handler of the button, on the window: no change of
    // look takes it away.
    int hostClicks = 0;
    QObject::connect(w.Menu, &QAbstractButton::clicked, &w, [&] { ++hostClicks; });
    // Each change of look connects the button again; the offscreen screen is
    // tall, so none of them docks a tree itself.
    for (int look = 0; look < 3; ++look)
        w.ApplyDesign(false);
    ASSERT_TRUE(log.isEmpty());
    // The button down (no tree); a click brings it up. One click, one tree:
    // a handler left from an earlier look would free the tree just made and
    // make another.
    w.Menu->setChecked(true);
    Input::Click(w.Menu, Qt::LeftButton, QPoint(5, 5));
    EXPECT_FALSE(w.Menu->isChecked());
    EXPECT_EQ(log, (QStringList{QStringLiteral("made"), QStringLiteral("dock"),
                                QStringLiteral("colour %1").arg(DarkenColor(w.Design().StartBkColor, 10)),
                                QStringLiteral("load 12 0")}));
    EXPECT_TRUE(w.MenuTreeHolder());
    EXPECT_EQ(hostClicks, 1);
}

TEST_F(MainWndHostTest, ATouchPanelShowsItsIdleButtonsWhileItsMenuIsOpen)
{
    THostWnd w;
    TPanel* panel = w.Left;
    panel->resize(30, 300);
    QAction open(QStringLiteral("Deschide"));
    const auto button = [panel](int tag, QAction* action, int y) {
        auto* b = new TTavrTouchButton(panel);
        b->Tag = tag;
        b->SetColor(255);
        b->setGeometry(2, y, 60, 40);
        if (action)
            b->addAction(action);
        b->setEnabled(false);
        return b;
    };
    TTavrTouchButton* fixed = button(-1, &open, 0);
    TTavrTouchButton* idle = button(0, nullptr, 50);
    TTavrTouchButton* runs = button(0, &open, 100);
    SetControlAlign(fixed, alLeft);

    w.ArataBtnInactive(fixed);
    for (TTavrTouchButton* b : {fixed, idle, runs})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(idle->Color(), TColor(11514338));
    EXPECT_EQ(idle->Hint(), QStringLiteral("255"));
    EXPECT_EQ(runs->Color(), TColor(255));
    // The left panel grows to its buttons' right edge.
    EXPECT_EQ(panel->width(), 62);

    w.AscundeBtnInactive(fixed);
    EXPECT_TRUE(fixed->isEnabled());
    EXPECT_FALSE(idle->isEnabled());
    EXPECT_TRUE(runs->isEnabled());
    EXPECT_EQ(fixed->width(), 44);
    EXPECT_EQ(fixed->Hint(), QStringLiteral("Deschide"));
    w.EnableSpeedBtns(panel, false, 1);
    EXPECT_FALSE(fixed->isEnabled());
    EXPECT_EQ(runs->height(), 44);
}

TEST_F(MainWndHostTest, TheLogoReadsOnTheStripInEveryTheme)
{
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        ThemeDesignObjs();
        THostWnd w(mDate);
        w.EnsureLoaded();
        const QImage& logo = w.FSiglaTavrImgL;
        ASSERT_FALSE(logo.isNull());
        // The logo drawn over the strip: a fair share of it (its ink, not
        // only the accent) must stand out from the strip.
        QImage over(logo.size(), QImage::Format_RGB32);
        over.fill(ToQColor(ColorToRGB(w.BckColor)));
        QPainter p(&over);
        p.drawImage(QPoint(0, 0), logo);
        p.end();
        int readable = 0;
        for (int y = 0; y < over.height(); ++y)
            for (int x = 0; x < over.width(); ++x)
                readable += ContrastRatio(FromQColor(over.pixelColor(x, y)), ColorToRGB(w.BckColor)) >= 3.0;
        EXPECT_GE(readable * 20, over.width() * over.height()) << ThemeModeName(mode).toStdString();
    }
}

TEST_F(MainWndHostTest, TheStripsItemsNeverCoverOneAnother)
{
    InitLookUnit();
    const struct {
        int Width;
        bool Badge;
    } cases[] = {{800, false}, {1400, true}, {640, false}};
    for (const auto& c : cases) {
        THostWnd w(mDate);
        w.EnsureLoaded();
        w.resize(c.Width, 300);
        w.SetFirma(QStringLiteral("ZevuRavoda Distributie SRL"));
        const int moduleLeft = c.Width - w.ModulCB()->RelRight - w.ModulCB()->Width * (c.Badge ? 2 : 1);
        EXPECT_EQ(w.ModulCB()->ShowFix, c.Badge) << c.Width;
        EXPECT_LE(w.LunaNextCB()->Rect().right(), moduleLeft) << c.Width;
        EXPECT_LE(w.FirmaCB()->Rect().right(), w.LunaCB()->Rect().left()) << c.Width;
        if (c.Width >= 1400) {
            // Room enough: the firm's name shows whole.
            EXPECT_GE(w.FirmaCB()->Width(), w.FirmaCB()->NeededWidth(true) - 1) << c.Width;
        }
    }
}
