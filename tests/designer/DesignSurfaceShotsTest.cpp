// What the operator sees of the design surface, in the three themes: one
// control selected with its grips, a selected grid, several selected, a
// rubber band being drawn, the popup menu and a panel just dropped.
#include "DesignSurfaceSupport.h"
#include "look/LookTestSupport.h"

#include "framework/forms/TavrFormDesign.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrTheme.h"
#include "platform/Colors.h"

#include <QLabel>
#include <QMenu>

namespace {
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &e);
}

void Shot(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    const QString file = ArtifactFile(name);
    ASSERT_TRUE(w->grab().save(file)) << file.toStdString();
}
} // namespace

TEST_F(DesignSurfaceTest, TheSurfaceInTheThreeThemes)
{
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        const QString theme = ThemeModeName(mode).toLower();
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        QWidget* number = Mirror("ENumar");
        Mouse(number, QEvent::MouseButtonPress, QPoint(60, 10), Qt::NoModifier);
        Mouse(number, QEvent::MouseButtonRelease, QPoint(60, 10), Qt::NoModifier);
        Shot(&s, QStringLiteral("designer_surface_single_%1.png").arg(theme));
        // On a narrow form the hint drops its last tips rather than a line;
        // its tool tip keeps them all.
        QLabel* info = s.LabelInfo();
        EXPECT_GE(info->height(), info->heightForWidth(info->width())) << "no line of the hint cut at " << s.width();
        const QString shown = info->toolTip().isEmpty() ? info->text() : info->toolTip();
        EXPECT_TRUE(shown.contains(QStringLiteral("Arata invizibile"))) << shown.toStdString();

        QWidget* cells = Mirror<TTavrDBGrid>("GDocumente")->viewport();
        Mouse(cells, QEvent::MouseButtonPress, QPoint(100, 30), Qt::NoModifier);
        Mouse(cells, QEvent::MouseButtonRelease, QPoint(100, 30), Qt::NoModifier);
        EXPECT_TRUE(Mirror<TTavrDBGrid>("GDocumente")->Selectat());
        Shot(&s, QStringLiteral("designer_surface_grid_%1.png").arg(theme));
        Mouse(number, QEvent::MouseButtonPress, QPoint(60, 10), Qt::NoModifier);
        Mouse(number, QEvent::MouseButtonRelease, QPoint(60, 10), Qt::NoModifier);

        for (const char* name : {"ENota", "LNumar"}) {
            Mouse(Mirror(name), QEvent::MouseButtonPress, QPoint(20, 8), Qt::ShiftModifier);
            Mouse(Mirror(name), QEvent::MouseButtonRelease, QPoint(20, 8), Qt::ShiftModifier);
        }
        EXPECT_EQ(s.Selection()->Selected().size(), 3);
        Shot(&s, QStringLiteral("designer_surface_multi_%1.png").arg(theme));

        QWidget* master = Mirror("PMaster");
        Mouse(master, QEvent::MouseButtonPress, QPoint(60, 4), Qt::ControlModifier);
        Mouse(master, QEvent::MouseMove, QPoint(260, 90), Qt::ControlModifier);
        Shot(&s, QStringLiteral("designer_surface_band_%1.png").arg(theme));
        Mouse(master, QEvent::MouseButtonRelease, QPoint(260, 90), Qt::ControlModifier);

        s.PopupMenu1->popup(s.mapToGlobal(QPoint(200, 200)));
        Shot(s.PopupMenu1, QStringLiteral("designer_surface_menu_%1.png").arg(theme));
        s.PopupMenu1->hide();

        DesignerState.DesignDropKind = dtPaintedPanel;
        Mouse(master, QEvent::MouseButtonPress, QPoint(20, 120), Qt::NoModifier);
        Mouse(master, QEvent::MouseButtonRelease, QPoint(20, 120), Qt::NoModifier);
        Shot(&s, QStringLiteral("designer_surface_drop_%1.png").arg(theme));

        // The hint over the title bar reads whole on a form 800 wide.
        s.resize(800, s.height());
        Shot(s.TitleBar(), QStringLiteral("designer_surface_hint_%1.png").arg(theme));
        EXPECT_GE(info->height(), info->heightForWidth(info->width())) << "no line of the hint cut";
        EXPECT_TRUE(info->toolTip().isEmpty()) << "every tip shown at 800";
        // Too narrow even for the smallest face: the last tips give way to
        // the tool tip, the form's tag stays in front, and they come back.
        s.resize(420, s.height());
        Shot(s.TitleBar(), QStringLiteral("designer_surface_hint_narrow_%1.png").arg(theme));
        EXPECT_GE(info->height(), info->heightForWidth(info->width())) << "no line of the hint cut at 420";
        EXPECT_TRUE(info->text().startsWith(QStringLiteral("[0] ["))) << info->text().toStdString();
        EXPECT_TRUE(info->text().endsWith(QStringLiteral("] ..."))) << info->text().toStdString();
        EXPECT_TRUE(info->toolTip().contains(QStringLiteral("Arata invizibile")));
        s.resize(800, s.height());
        EXPECT_TRUE(info->toolTip().isEmpty());
        EXPECT_TRUE(info->text().startsWith(QStringLiteral("[0] ["))) << info->text().toStdString();
    }
}

// The form's tab control, one of whose two pages hides its tab, shows its
// tab on the surface as on the form, in every theme: as wide and where the
// form has it, with the band beside it, not one tab spread over the whole
// band for the only page the surface shows.
TEST_F(DesignSurfaceTest, TheSurfacesTabControlShowsItsTabsAsTheFormDoes)
{
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        const QString theme = ThemeModeName(mode).toLower();
        SCOPED_TRACE(theme.toStdString());
        TForm f(Conn.get());
        ASSERT_EQ(f.Tabs->PageCount(), 2);
        ASSERT_FALSE(f.Tabs->PageTabVisible(1));
        Open(f);
        auto* tabs = Mirror<TTavrTabCtrl32>("TPagini");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->PageCount(), 1) << "the page whose tab the form hides is left out";
        EXPECT_EQ(tabs->TabRect(0), f.Tabs->TabRect(0));
        QApplication::processEvents();
        const QImage shot = tabs->grab().toImage();
        shot.save(ArtifactFile(QStringLiteral("designer_surface_tabs_%1.png").arg(theme)));
        f.Tabs->grab().save(ArtifactFile(QStringLiteral("designer_surface_tabs_form_%1.png").arg(theme)));
        // Beside the tab, half way down it: the band, not the page's colour.
        const QRect tab = tabs->TabRect(0);
        const QPoint beside(tab.right() + (tabs->width() - tab.right()) / 2, tab.center().y());
        const QPoint inside(tab.center().x() - tab.width() / 3, tab.center().y());
        EXPECT_EQ(FromQColor(shot.pixelColor(beside)), ColorToRGB(tabs->MisterColor()));
        EXPECT_NE(shot.pixelColor(beside), shot.pixelColor(inside)) << "the tab stands out of the band";
    }
}

// Whichever pages of the form's tab control hide their tabs, the surface's
// copy shows each of its tabs as wide and where the form shows that page's
// tab: a hidden page before the shown ones leaves its gap on both, and a
// hidden page's long caption widens the band's share on both.
TEST_F(DesignSurfaceTest, TheSurfacesTabsStandWhereTheFormsDoWhicheverPagesHideTheirTabs)
{
    struct Case {
        const char* Name;
        std::function<void(TForm&)> Pages;
    };
    const auto third = [](TForm& f, bool tabVisible) {
        auto* page = new TTavrTabSheet(&f.Form);
        TForm::Name(page, "SAl3lea", {});
        page->SetCaption(QStringLiteral("Al treilea"));
        f.Tabs->AddPage(page);
        page->SetTabVisible(tabVisible);
    };
    const std::vector<Case> cases = {
        {"hidden_after", {}},
        {"hidden_first", [](TForm& f) { f.Tabs->MovePage(1, 0); }},
        {"hidden_between", [&](TForm& f) { third(f, true); }},
        {"two_hidden_around",
         [&](TForm& f) {
             third(f, false);
             f.Tabs->MovePage(1, 0);
         }},
        {"hidden_long_caption",
         [](TForm& f) { f.Hidden->SetCaption(QStringLiteral("Ascuns, cu o explicatie foarte lunga")); }},
        {"shown_long_caption",
         [](TForm& f) { f.Shown->SetCaption(QStringLiteral("Vizibil, cu o explicatie foarte lunga")); }},
    };
    InitLookUnit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm f(Conn.get(), 1, [&](TForm& form) {
            if (c.Pages)
                c.Pages(form);
        });
        Open(f);
        auto* tabs = Mirror<TTavrTabCtrl32>("TPagini");
        ASSERT_NE(tabs, nullptr);
        int shown = 0;
        for (int i = 0; i < f.Tabs->PageCount(); ++i)
            shown += f.Tabs->PageTabVisible(i) ? 1 : 0;
        ASSERT_EQ(tabs->PageCount(), shown) << "the pages whose tabs the form hides are left out";
        QApplication::processEvents();
        tabs->grab().save(ArtifactFile(QStringLiteral("designer_surface_tabs_%1.png").arg(QLatin1String(c.Name))));
        f.Tabs->grab().save(
            ArtifactFile(QStringLiteral("designer_surface_tabs_form_%1.png").arg(QLatin1String(c.Name))));
        for (int j = 0; j < tabs->PageCount(); ++j) {
            const QString name = tabs->Page(j)->objectName();
            int k = 0;
            while (k < f.Tabs->PageCount() && f.Tabs->Page(k)->objectName() != name)
                ++k;
            ASSERT_LT(k, f.Tabs->PageCount()) << name.toStdString();
            EXPECT_EQ(tabs->TabRect(j), f.Tabs->TabRect(k)) << name.toStdString();
            EXPECT_EQ(tabs->TabAt(tabs->TabRect(j).center()), j) << name.toStdString();
        }
    }
}
