#include "ControlsTestSupport.h"
#include "framework/controls/TavrMenuTabCtrl.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrColors.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookState.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrImageSource.h"
#include "support/TestSupport.h"

#include <QFrame>
#include <QPainter>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <functional>

// Qt's own route from a typed key to the shortcut map (the one its test
// library takes).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

class TabCtrlTest : public RecorderTest {
protected:
    TTavrTabSheet* AddSheet(TTavrTabCtrl32& tabs, const QString& caption)
    {
        auto* sheet = new TTavrTabSheet;
        sheet->SetCaption(caption);
        tabs.AddPage(sheet);
        return sheet;
    }
};

TEST_F(TabCtrlTest, TabWidthSharesTheControl)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(1100, 300);
    EXPECT_EQ(tabs.TabWidth(), 1100);
    for (int i = 0; i < 5; ++i)
        AddSheet(tabs, QStringLiteral("Pagina %1").arg(i));
    EXPECT_EQ(tabs.TabWidth(), 218);
    EXPECT_EQ(tabs.TabAt(tabs.TabRect(4).center()), 4);
}

// A caption longer than its share of the width (a translation) widens its
// tab, the others keep room for theirs, and every tab stays in the control.
TEST_F(TabCtrlTest, ALongCaptionWidensItsTab)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(1100, 300);
    for (const char* caption : {"&1 Unu", "&2 Doi", "&3 Trei", "&4 Patru"})
        AddSheet(tabs, QString::fromLatin1(caption));
    QWidget* last = AddSheet(tabs, QStringLiteral("&5 Cancellations of orders and returns of goods, with their invoices"));
    const QList<int> equal(5, tabs.TabWidth());
    EXPECT_NE(tabs.TabWidths(), equal);
    QFont bold = tabs.font();
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QString caption = QString(tabs.PageCaption(i)).remove(QLatin1Char('&'));
        EXPECT_GE(tabs.TabRect(i).width(), QFontMetrics(bold).horizontalAdvance(caption));
        EXPECT_LE(tabs.TabRect(i).right(), tabs.width());
        EXPECT_EQ(tabs.TabAt(tabs.TabRect(i).center()), i);
    }
    // Short captions again: equal shares.
    static_cast<TTavrTabSheet*>(last)->SetCaption(QStringLiteral("&5 Cinci"));
    EXPECT_EQ(tabs.TabWidths(), equal);
}

// A caption counts as its tab shows it: the first "&" marks the shortcut
// and goes, a "&" after it shows, so "&&" shows one "&". Wherever the
// captions so shown fit the control no tab cuts its caption, and a tab
// too narrow for its caption tells it whole, so shown, in its tooltip.
TEST_F(TabCtrlTest, ACaptionCountsAsItsTabShowsIt)
{
    const struct {
        const char* Caption;
        const char* Shown;
    } rows[] = {
        {"&Furnizori, clienti, parteneri si asociati", "Furnizori, clienti, parteneri si asociati"},
        {"Furnizori && clienti && parteneri && asociati", "Furnizori & clienti & parteneri & asociati"},
        {"&Furnizori && clienti && parteneri && asociati", "Furnizori & clienti & parteneri & asociati"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Caption);
        TTavrTabCtrl32 tabs(&Form);
        AddSheet(tabs, QStringLiteral("&Unu"));
        AddSheet(tabs, QString::fromUtf8(row.Caption));
        const QFontMetrics metrics(tabs.TitleFont());
        // Each tab needs its caption and its rounded sides.
        const int needed = metrics.horizontalAdvance(QStringLiteral("Unu")) + 24 +
                           metrics.horizontalAdvance(QString::fromUtf8(row.Shown)) + 24;
        int fits = 100;
        for (tabs.resize(fits, 300); 2 * tabs.TabWidth() < needed; tabs.resize(++fits, 300)) {
        }
        for (int w = fits; w < fits + 8; ++w) {
            tabs.resize(w, 300);
            EXPECT_FALSE(tabs.CaptionCut(0)) << w;
            EXPECT_FALSE(tabs.CaptionCut(1)) << w << " " << tabs.ShownCaption(1).toStdString();
        }
        tabs.resize(fits / 2, 300);
        ASSERT_TRUE(tabs.CaptionCut(1));
        // Cut, the caption keeps its marks: the shortcut stays marked.
        EXPECT_TRUE(tabs.ShownCaption(1).startsWith(QString::fromUtf8(row.Caption).left(13)))
            << tabs.ShownCaption(1).toStdString();
        Form.show();
        const QPoint over = tabs.TabRect(1).center();
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, over, tabs.mapToGlobal(over));
        QApplication::sendEvent(&tabs, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromUtf8(row.Shown));
        QToolTip::hideText();
        Form.hide();
    }
}

TEST_F(TabCtrlTest, TabHeight)
{
    TTavrTabCtrl32 tabs(&Form);
    AddSheet(tabs, QStringLiteral("A"));
    EXPECT_EQ(tabs.TabHeight(), 34);
    tabs.SetTabHSize(50);
    EXPECT_EQ(tabs.TabHeight(), std::max(50, tabs.Face().height() - 12));
    EXPECT_EQ(tabs.Page(0)->geometry(), tabs.DisplayRect());

    // With the look's face, a height asked below the face's less 12 is raised to it.
    TStateGuard look{LookState};
    ImageSource = std::make_unique<TTavrImageSource>();
    TTavrTabCtrl32 faced(&Form);
    AddSheet(faced, QStringLiteral("A"));
    const int least = faced.Face().height() - 12;
    ASSERT_GT(least, 5);
    faced.SetTabHSize(5);
    EXPECT_EQ(faced.TabHeight(), least);
    faced.SetTabHSize(least + 7);
    EXPECT_EQ(faced.TabHeight(), least + 7);
}

// The pixels of one tab drawn alone on white, without smoothing, so that
// every drawn colour is exact.
QImage DrawnTab(TTavrTabCtrl32& tabs, int index, bool enabled)
{
    QImage img(tabs.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    tabs.DrawTab(p, index, true, false, enabled);
    return img;
}

int PixelsOf(const QImage& img, const QRect& area, TColor color)
{
    const QRgb rgb = ToQColor(ColorToRGB(color)).rgb();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixel(x, y) == rgb;
    return n;
}

// An enabled tab draws its accelerator digit in the shortcut colour; a
// disabled one is grey throughout, without it. Tabs that stand anywhere but
// at the top are left blank.
TEST_F(TabCtrlTest, CaptionColoursOnTheTabsAndTabsOffTheTopStayBlank)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(600, 300);
    AddSheet(tabs, QStringLiteral("&1 Conexiune ZQE"));
    // Dark enough to read on the light tab as it is.
    const TColor shortcut = RGB(150, 0, 0);
    tabs.SetShortcutColor(shortcut);
    const QRect tab = tabs.TabRect(0);
    const QImage enabled = DrawnTab(tabs, 0, true);
    EXPECT_GT(PixelsOf(enabled, tab, shortcut), 0);
    const QImage disabled = DrawnTab(tabs, 0, false);
    EXPECT_EQ(PixelsOf(disabled, tab, shortcut), 0);
    EXPECT_GT(PixelsOf(disabled, tab, clGrayText), 0);
    enabled.save(ArtifactFile(QStringLiteral("tabctrl_caption_enabled.png")));
    disabled.save(ArtifactFile(QStringLiteral("tabctrl_caption_disabled.png")));
    // Either way the caption stands in the middle of the tab.
    for (const QImage* drawn : {&enabled, &disabled}) {
        const QRgb back = drawn->pixel(tab.center().x(), tab.top() + 3);
        int left = tab.right(), right = tab.left();
        for (int y = tab.top() + 3; y < tab.bottom() - 3; ++y)
            for (int x = tab.left() + 8; x < tab.right() - 8; ++x)
                if (drawn->pixel(x, y) != back) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LT(left, right);
        EXPECT_LE(std::abs((left + right) / 2 - tab.center().x()), 3) << left << ".." << right;
    }

    for (const int position : {tpBottom, tpLeft, tpRight}) {
        tabs.SetTabPosition(position);
        const QImage blank = DrawnTab(tabs, 0, true);
        EXPECT_EQ(PixelsOf(blank, blank.rect(), clWhite), blank.width() * blank.height()) << position;
    }
}

// A low tab takes its caption font one pixel smaller at a time until "Ag"
// fits; a font of 9 pixels or less is never made smaller.
TEST_F(TabCtrlTest, ALowTabShrinksItsCaptionFontDownToNinePixels)
{
    TTavrTabCtrl32 tabs(&Form);
    QFont font = tabs.TitleFont();
    struct {
        int Pixels, TextHeight, Expected;
    } const cases[] = {
        {14, 200, 14}, // room enough: as it is
        {14, 4, 9},    // no room: down to 9 and no further
        {9, 4, 9},     // already 9: left alone
        {8, 4, 8},
    };
    for (const auto& c : cases) {
        font.setPixelSize(c.Pixels);
        tabs.SetTitleFont(font);
        EXPECT_EQ(tabs.CaptionFont(c.TextHeight).pixelSize(), c.Expected) << c.Pixels << " " << c.TextHeight;
    }
    // Between the two: the largest size whose "Ag" fits.
    font.setPixelSize(20);
    tabs.SetTitleFont(font);
    const int room = QFontMetrics(font).boundingRect(QStringLiteral("Ag")).height() - 3;
    const QFont fitted = tabs.CaptionFont(room);
    EXPECT_LT(fitted.pixelSize(), 20);
    EXPECT_LE(QFontMetrics(fitted).boundingRect(QStringLiteral("Ag")).height(), room - 2);
    QFont bigger = fitted;
    bigger.setPixelSize(fitted.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(bigger).boundingRect(QStringLiteral("Ag")).height(), room - 2);
}

TEST_F(TabCtrlTest, DisabledTabCannotBeChosen)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.setObjectName(QStringLiteral("PcSetari"));
    tabs.resize(600, 300);
    AddSheet(tabs, QStringLiteral("&1 Conexiune ZQE"));
    TTavrTabSheet* second = AddSheet(tabs, QStringLiteral("&2 Preturi"));
    second->SetTabEnabled(false);
    EXPECT_EQ(tabs.SelectTab(1), -1);
    Input::Click(&tabs, Qt::LeftButton, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.ActivePageIndex(), 0);
    EXPECT_EQ(tabs.SelectTab(-1), -1);
    EXPECT_TRUE(Lines().isEmpty());
    second->SetTabEnabled(true);
    Input::Click(&tabs, Qt::LeftButton, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.ActivePageIndex(), 1);
    EXPECT_TRUE(second->isVisibleTo(&tabs));
    EXPECT_EQ(tabs.SelectTab(0), 1);
    EXPECT_EQ(Lines(), (QStringList{Line(QStringLiteral("PcSetari"), QStringLiteral("1"), QStringLiteral("2 Preturi"),
                                         QStringLiteral("'); //ActivePageIndex")),
                                    Line(QStringLiteral("PcSetari"), QStringLiteral("0"),
                                         QStringLiteral("1 Conexiune ZQE"), QStringLiteral("'); //ActivePageIndex"))}));
    tabs.FaraAddWiz = true;
    tabs.SelectTab(1);
    EXPECT_EQ(Lines().size(), 2);
}

TEST_F(TabCtrlTest, AltAndTheAcceleratorSelectTheTabUnlessItIsDisabled)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(600, 300);
    AddSheet(tabs, QStringLiteral("&1 Conexiune ZQE"));
    TTavrTabSheet* second = AddSheet(tabs, QStringLiteral("&2 Preturi"));
    TTavrTabSheet* third = AddSheet(tabs, QStringLiteral("&3 Oprit"));
    third->SetTabEnabled(false);
    Form.show();
    Form.activateWindow();
    QApplication::processEvents();
    const auto alt = [&](Qt::Key key, const char* text) {
        qt_sendShortcutOverrideEvent(&Form, 0, key, Qt::AltModifier, QString::fromLatin1(text), false, 1);
    };
    alt(Qt::Key_2, "2");
    EXPECT_EQ(tabs.ActivePageIndex(), 1);
    alt(Qt::Key_3, "3");
    EXPECT_EQ(tabs.ActivePageIndex(), 1); // disabled
    // A caption changed later carries its new letter.
    second->SetCaption(QStringLiteral("&Preturi"));
    alt(Qt::Key_1, "1");
    EXPECT_EQ(tabs.ActivePageIndex(), 0);
    alt(Qt::Key_P, "p");
    EXPECT_EQ(tabs.ActivePageIndex(), 1);
}

TEST_F(TabCtrlTest, APageThatIsNotASheetIsAnOrdinaryPage)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(400, 200);
    auto* plain = new QWidget;
    plain->setWindowTitle(QStringLiteral("Simplu"));
    tabs.AddPage(plain);
    AddSheet(tabs, QStringLiteral("Foaie"));
    tabs.UpdateTabs();
    EXPECT_TRUE(tabs.CanShowTab(0));
    EXPECT_EQ(tabs.PageCaption(0), QStringLiteral("Simplu"));
    tabs.SetCaption(QStringLiteral("Nou"));
    EXPECT_EQ(tabs.Caption(), QStringLiteral("Nou"));
    EXPECT_EQ(tabs.SelectTab(1), 0);
    EXPECT_FALSE(tabs.grab().isNull());
}

TEST_F(TabCtrlTest, MiddleColourAndTheParentsColour)
{
    QFrame panel(&Form);
    SetControlColor(&panel, RGB(200, 210, 220));
    TTavrTabCtrl32 tabs(&panel);
    tabs.resize(300, 200);
    AddSheet(tabs, QStringLiteral("A"));
    tabs.SetColor(RGB(100, 100, 100));
    tabs.SetMiddleColor(RGB(1, 2, 3));
    EXPECT_EQ(tabs.MisterColor(), DarkenColor(RGB(100, 100, 100), 10));
    tabs.grab();
    EXPECT_EQ(tabs.MisterColor(), RGB(200, 210, 220)); // the band follows the parent
    SetControlColor(&panel, RGB(10, 20, 30));
    tabs.grab();
    EXPECT_EQ(tabs.MisterColor(), RGB(10, 20, 30));
}

TEST_F(TabCtrlTest, HotTabFollowsTheMouseUntilItLeaves)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.resize(400, 200);
    AddSheet(tabs, QStringLiteral("A"));
    AddSheet(tabs, QStringLiteral("B"));
    Input::Move(&tabs, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.LastFocused(), 1);
    Input::Move(&tabs, QPoint(200, 150)); // the page area keeps it
    EXPECT_EQ(tabs.LastFocused(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tabs, &leave);
    EXPECT_EQ(tabs.LastFocused(), -1);
}

// On a main window the modern look cuts the strip: at 96 PPI a designed tab
// height of 60 loses 60 - 30 - 15 = 15 pixels, from the tabs and from the
// strip; at 45 or less nothing is cut. A height the program gives the strip
// is its designed height, cut as well; the strip's own changes are not.
TEST_F(TabCtrlTest, OnAMainWindowTheMenuStripIsCutToTheModernHeight)
{
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    TTavrMainWnd main;
    TTavrMenuTabCtrl32 strip(&main);
    ASSERT_EQ(strip.logicalDpiY(), 96);
    AddSheet(strip, QStringLiteral("Facturi"));
    strip.resize(600, 80);
    main.show();
    strip.Loaded();
    struct {
        int Tab, Cut;
    } const cases[] = {{60, 15}, {45, 0}, {40, 0}, {70, 25}};
    for (const auto& c : cases) {
        strip.SetTabHSize(c.Tab);
        EXPECT_EQ(strip.ModernCut(), c.Cut) << c.Tab;
        EXPECT_EQ(strip.TabHeight(), c.Tab - c.Cut) << c.Tab;
        EXPECT_EQ(strip.height(), 80 - c.Cut) << c.Tab;
        EXPECT_EQ(strip.ClassicHeight(), 80) << c.Tab;
    }
    EXPECT_EQ(strip.ModernTopInset(), 15);
    EXPECT_EQ(strip.ModernSideInset(), 2);
    strip.SetTabHSize(60);
    strip.resize(600, 100);
    EXPECT_EQ(strip.ClassicHeight(), 100);
    EXPECT_EQ(strip.height(), 85);
}

// Module kind 0 takes the plain menu face, every other kind the other one.
TEST_F(TabCtrlTest, TheMenuStripsFaceFollowsItsModuleKind)
{
    TStateGuard look{LookState};
    TempExeFolder exe;
    {
        QImage other(250, 50, QImage::Format_RGB32);
        other.fill(Qt::darkCyan);
        exe.Write(QStringLiteral("other.png"), QByteArray());
        ASSERT_TRUE(other.save(exe.File(QStringLiteral("other.png")), "PNG"));
    }
    ImageSource = std::make_unique<TTavrImageSource>();
    TTavrFacesImageProvider* faces = ImageSource->FacesImg();
    ASSERT_TRUE(faces->TryChangeFaceBmp(faceMenuTabCtrlL, QStringLiteral("other.png")));
    const QSize plain = faces->FacesGetImage(faceMenuTabCtrl)->size();
    ASSERT_NE(plain, QSize(250, 50));
    TTavrMenuTabCtrl32 strip(&Form);
    for (int kind = 0; kind <= 5; ++kind) {
        strip.SetTipTab(kind);
        EXPECT_EQ(strip.Face().size(), kind == 0 ? plain : QSize(250, 50)) << kind;
    }
}

TEST_F(TabCtrlTest, MenuStripOutsideAMainWindowIsNeverCut)
{
    TTavrMenuTabCtrl32 strip(&Form);
    strip.resize(600, 80);
    strip.Loaded();
    strip.SetTabHSize(60);
    EXPECT_EQ(strip.ModernCut(), 0);
    EXPECT_EQ(strip.ModernTopInset(), 0);
    EXPECT_EQ(strip.ModernSideInset(), 0);
    EXPECT_EQ(strip.height(), 80);
    EXPECT_TRUE(strip.IsMenuTab);
}

} // namespace

// Aligned controls on a page take their places in the page as on a panel,
// whatever changes them: the first show of a page the control was put on
// while another page was shown, a sibling hidden and shown again, an Align
// changed at run time, the tab control resized, a panel on the page.
TEST_F(TabCtrlTest, AlignedControlsOnAPageFollowEveryChange)
{
    struct TCase {
        const char* Name;
        // Changes the page after its controls were aligned; returns the
        // control to look at and where it must stand, given the page.
        std::function<std::pair<QWidget*, QRect>(TTavrTabCtrl32&, TTavrTabSheet&, QWidget& Top, QWidget& Rest)>
            Change;
    };
    const TCase cases[] = {
        {"a page shown for the first time",
         [](TTavrTabCtrl32& tabs, TTavrTabSheet& page, QWidget& top, QWidget&) {
             tabs.SetActivePageIndex(1);
             return std::pair{&top, QRect(0, 0, page.width(), 25)};
         }},
        {"a sibling above hidden",
         [](TTavrTabCtrl32& tabs, TTavrTabSheet& page, QWidget& top, QWidget& rest) {
             tabs.SetActivePageIndex(1);
             top.hide();
             return std::pair{&rest, page.rect()};
         }},
        {"a sibling above hidden and shown again",
         [](TTavrTabCtrl32& tabs, TTavrTabSheet& page, QWidget& top, QWidget& rest) {
             tabs.SetActivePageIndex(1);
             top.hide();
             top.show();
             return std::pair{&rest, page.rect().adjusted(0, 25, 0, 0)};
         }},
        {"Align changed at run time",
         [](TTavrTabCtrl32& tabs, TTavrTabSheet& page, QWidget& top, QWidget&) {
             tabs.SetActivePageIndex(1);
             SetControlAlign(&top, alBottom);
             return std::pair{&top, QRect(0, page.height() - 25, page.width(), 25)};
         }},
        {"the tab control resized while its page is hidden",
         [](TTavrTabCtrl32& tabs, TTavrTabSheet& page, QWidget&, QWidget& rest) {
             tabs.resize(tabs.width() + 40, tabs.height() + 30);
             tabs.SetActivePageIndex(1);
             return std::pair{&rest, page.rect().adjusted(0, 25, 0, 0)};
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTavrTabCtrl32 tabs(&Form);
        tabs.setGeometry(10, 10, 300, 200);
        AddSheet(tabs, QStringLiteral("Unu"));
        TTavrTabSheet* page = AddSheet(tabs, QStringLiteral("Doi"));
        Form.show();
        tabs.show();
        // Put on the second page while the first is shown, as a stored
        // design puts them before the form shows.
        auto* top = new QFrame(page);
        top->setGeometry(30, 60, 50, 25);
        SetControlAlign(top, alTop);
        auto* rest = new QFrame(page);
        rest->setGeometry(40, 100, 50, 25);
        SetControlAlign(rest, alClient);
        ASSERT_TRUE(page->isHidden());
        const auto [control, placed] = c.Change(tabs, *page, *top, *rest);
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(page->geometry(), tabs.DisplayRect());
        EXPECT_EQ(control->geometry(), placed);
    }
}

// A panel aligned on a page lays its own aligned controls out in the room
// the page gives it, after the tab control changes size too.
TEST_F(TabCtrlTest, APanelAlignedOnAPageLaysOutItsOwnAlignedControls)
{
    TTavrTabCtrl32 tabs(&Form);
    tabs.setGeometry(10, 10, 300, 200);
    TTavrTabSheet* page = AddSheet(tabs, QStringLiteral("Unu"));
    auto* panel = new TPanel(page);
    panel->setGeometry(5, 5, 100, 60);
    panel->SetAlign(alClient);
    auto* edit = new QFrame(panel);
    edit->setGeometry(10, 30, 40, 21);
    SetControlAlign(edit, alTop);
    Form.show();
    for (const QSize grow : {QSize(0, 0), QSize(60, 40)}) {
        SCOPED_TRACE(grow.width());
        tabs.resize(QSize(300, 200) + grow);
        EXPECT_EQ(panel->geometry(), page->rect());
        const QRect client = panel->AdjustClientRect(panel->rect());
        EXPECT_EQ(edit->geometry(), QRect(client.left(), client.top(), client.width(), 21));
    }
}
