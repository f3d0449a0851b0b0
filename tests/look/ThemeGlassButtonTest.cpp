// Glass buttons made before and after their form was themed: on the form
// itself, on a panel of its own colour and on a panel that shows the form's,
// and on a page added later. Themed they look alike; reverted (or themed
// again in another mode) every one shows what it shows on an unthemed form.
#include "LookTestSupport.h"

#include "framework/look/MdColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/ControlColors.h"

#include <QPainter>
#include <memory>

#include <gtest/gtest.h>

namespace {
TColor Grey(int n) { return RGB(n, n, n); }

enum TParentKind { pkForm, pkOwnPanel, pkFollowingPanel, pkAddedPage };
constexpr TParentKind kParents[] = {pkForm, pkOwnPanel, pkFollowingPanel, pkAddedPage};
const char* ParentName(TParentKind k)
{
    switch (k) {
    case pkForm: return "form";
    case pkOwnPanel: return "panel";
    case pkFollowingPanel: return "panel following the form";
    default: return "page added later";
    }
}

// A form with a panel of its own colour and one that shows the form's; a
// page in a colour of its own is added after the theming, as the editor
// builds its later pages.
struct TButtonsForm {
    TButtonsForm()
    {
        Form.resize(420, 300);
        SetControlColor(&Form, Grey(236));
        Own = new TPanel(&Form);
        Own->setGeometry(10, 70, 400, 60);
        Own->SetColor(Grey(210));
        Following = new TPanel(&Form);
        Following->setGeometry(10, 140, 400, 60);
        Following->SetParentColor(true);
    }

    QWidget* ParentOf(TParentKind k)
    {
        switch (k) {
        case pkForm: return &Form;
        case pkOwnPanel: return Own;
        case pkFollowingPanel: return Following;
        default: return Page;
        }
    }

    void AddPage()
    {
        Page = new TPanel(&Form);
        Page->setGeometry(10, 210, 400, 60);
        Page->SetColor(Grey(224));
        Page->show();
    }

    // A button at one of four places of its parent, the same size, with a
    // plate of the badge's picture (0: none, the colour behind it).
    template <class TButton = TTavrGlassButton>
    TButton* MakeButton(TParentKind k, int slot, const QString& caption, int badge = 2)
    {
        QWidget* parent = ParentOf(k);
        auto* b = new TButton(parent);
        b->SetTipBulina(badge);
        b->SetCaption(caption);
        b->setGeometry(10 + slot * 98, k == pkForm ? 20 : 10, 90, 36);
        b->Loaded();
        b->show();
        return b;
    }

    QWidget Form;
    TPanel* Own = nullptr;
    TPanel* Following = nullptr;
    TPanel* Page = nullptr;
};

// The colour each parent kind gives a glass button on an unthemed form.
TColor UnthemedColor(TParentKind k)
{
    TButtonsForm f;
    f.AddPage();
    return f.MakeButton(k, 0, QStringLiteral("Salvează"), 0)->Color();
}

class ThemeGlassButtons : public ::testing::Test {
protected:
    ThemeGlassButtons()
    {
        ImageSource = std::make_unique<TTavrImageSource>();
        ImageSource->Loaded();
    }
};
} // namespace

// The button made after the theming against one made before, through a
// theme, its revert, and a second theme in the other mode.
TEST_F(ThemeGlassButtons, MadeAfterTheThemeRevertsAsOneMadeBefore)
{
    const struct {
        TTavrThemeMode First, Second;
        int Applies;
        int Badge;
    } rows[] = {{TTavrThemeMode::Light, TTavrThemeMode::Dark, 1, 2},
                {TTavrThemeMode::Dark, TTavrThemeMode::Light, 1, 2},
                {TTavrThemeMode::Dark, TTavrThemeMode::Light, 1, 0},
                {TTavrThemeMode::Dark, TTavrThemeMode::Dark, 2, 2},
                {TTavrThemeMode::Dark, TTavrThemeMode::Normal, 1, 3}};
    for (const auto& row : rows)
        for (TParentKind k : kParents) {
            SCOPED_TRACE(testing::Message() << ThemeModeName(row.First).toStdString() << " then "
                                            << ThemeModeName(row.Second).toStdString() << " applied " << row.Applies
                                            << ", badge " << row.Badge << " on the " << ParentName(k));
            const TColor unthemed = UnthemedColor(k);
            TButtonsForm f;
            f.Form.show();
            TTavrGlassButton* before = nullptr;
            if (k != pkAddedPage)
                before = f.MakeButton(k, 0, QStringLiteral("Salvează"), row.Badge);
            {
                TThemeModeScope mode(row.First);
                for (int i = 0; i < row.Applies; ++i)
                    ThemeApplyTo(&f.Form, true);
                if (k == pkAddedPage) {
                    // The page's first button is made before the page joins
                    // the theme, the second after.
                    f.AddPage();
                    before = f.MakeButton(k, 0, QStringLiteral("Salvează"), row.Badge);
                    for (int i = 0; i < row.Applies; ++i)
                        ThemeApplyToAdded(&f.Form, f.Page);
                }
                TTavrGlassButton* after = f.MakeButton(k, 1, QStringLiteral("Salvează"), row.Badge);
                if (k == pkAddedPage)
                    ThemeApplyToAdded(&f.Form, f.Page);
                EXPECT_EQ(after->Color(), before->Color());
                EXPECT_NE(after->Color(), unthemed);
                EXPECT_EQ(ThemeDesignedColor(after, QStringLiteral("Color"), after->Color()), unthemed);
                EXPECT_EQ(ThemeDesignedColor(before, QStringLiteral("Color"), before->Color()), unthemed);
                ThemeRevert(&f.Form);
                EXPECT_EQ(after->Color(), unthemed);
                EXPECT_EQ(before->Color(), unthemed);
                EXPECT_EQ(after->grab().toImage(), before->grab().toImage()) << "reverted faces differ";
            }
            TThemeModeScope second(row.Second);
            TTavrGlassButton* after = f.ParentOf(k)->findChildren<TTavrGlassButton*>().last();
            ThemeApplyTo(&f.Form, true);
            EXPECT_EQ(after->Color(), before->Color());
            EXPECT_EQ(after->grab().toImage(), before->grab().toImage()) << "faces in the second theme differ";
            ThemeRevert(&f.Form);
            EXPECT_EQ(after->Color(), unthemed);
        }
}

// A button moved onto another parent after the theming answers for the
// colour of the parent it copied last.
TEST_F(ThemeGlassButtons, ButtonMovedToAnotherParentRevertsToThatParentsColour)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    TButtonsForm f;
    TTavrGlassButton* moved = f.MakeButton(pkForm, 0, QStringLiteral("Mutat"));
    ThemeApplyTo(&f.Form, true);
    moved->setParent(f.Own);
    EXPECT_EQ(moved->Color(), f.Own->Color());
    EXPECT_EQ(ThemeDesignedColor(moved, QStringLiteral("Color"), moved->Color()), Grey(210));
    ThemeRevert(&f.Form);
    EXPECT_EQ(moved->Color(), Grey(210));
}

// What a person sees: the form themed Dark with glass and touch buttons made
// before and after, then reverted; the reverted buttons read as on a form
// never themed, those made after as those made before.
TEST_F(ThemeGlassButtons, ScreenshotOfButtonsAfterDarkThenRevert)
{
    TButtonsForm f;
    f.Form.show();
    const auto makeBefore = [&f](TParentKind k) {
        f.MakeButton(k, 0, QStringLiteral("Înainte"));
        f.MakeButton<TTavrTouchButton>(k, 2, QStringLiteral("Înainte"));
    };
    for (TParentKind k : {pkForm, pkOwnPanel, pkFollowingPanel})
        makeBefore(k);
    QImage themed, reverted;
    {
        TThemeModeScope dark(TTavrThemeMode::Dark);
        ThemeApplyTo(&f.Form, true);
        f.AddPage();
        makeBefore(pkAddedPage);
        ThemeApplyToAdded(&f.Form, f.Page);
        for (TParentKind k : kParents) {
            f.MakeButton(k, 1, QStringLiteral("După"));
            f.MakeButton<TTavrTouchButton>(k, 3, QStringLiteral("După"));
        }
        themed = f.Form.grab().toImage();
        ThemeRevert(&f.Form);
    }
    reverted = f.Form.grab().toImage();
    QImage sheet(themed.width() * 2 + 10, themed.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(0, 0, themed);
    p.drawImage(themed.width() + 10, 0, reverted);
    p.end();
    ASSERT_TRUE(sheet.save(ArtifactPath(QStringLiteral("look_glass_buttons_revert.png"))));
    // Each pair reads alike after the revert: the same face, left and right.
    for (TParentKind k : kParents) {
        SCOPED_TRACE(ParentName(k));
        const auto buttons = f.ParentOf(k)->findChildren<TTavrNiceButton*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(buttons.size(), 4);
        const auto atSlot = [&buttons](int slot) -> TTavrNiceButton* {
            for (TTavrNiceButton* c : buttons)
                if (c->x() == 10 + slot * 98)
                    return c;
            return nullptr;
        };
        // The left edge, left of either caption (a touch button's starts at 4).
        const QRect edge(0, 0, 3, buttons[0]->height());
        for (int slot : {0, 2}) {
            TTavrNiceButton* before = atSlot(slot);
            TTavrNiceButton* after = atSlot(slot + 1);
            ASSERT_TRUE(before && after);
            EXPECT_EQ(after->grab().toImage().copy(edge), before->grab().toImage().copy(edge))
                << after->metaObject()->className();
            // Its corner shows the light surface behind it.
            const QPoint corner = after->mapTo(&f.Form, QPoint(0, 0));
            EXPECT_GT(MdLuma(FromQColor(reverted.pixelColor(corner))), 180);
        }
    }
}

namespace {
enum TButtonClass { bcNice, bcTouch, bcGlass };
const char* ClassName(TButtonClass c) { return c == bcNice ? "nice" : c == bcTouch ? "touch" : "glass"; }

// A button as the program makes one: some are loaded as a form's (Loaded),
// others only made on their parent (the editor's pages, the search forms).
TTavrNiceButton* MakeOf(TButtonClass c, QWidget* parent, bool loaded)
{
    TTavrNiceButton* b = c == bcNice    ? new TTavrNiceButton(parent)
                         : c == bcTouch ? static_cast<TTavrNiceButton*>(new TTavrTouchButton(parent))
                                        : new TTavrGlassButton(parent);
    b->resize(90, 36);
    if (loaded)
        b->Loaded();
    b->show();
    return b;
}
} // namespace

// Every button kind, loaded or only made, made on a themed form: its revert,
// and the form themed again in the same mode (a search form shown again is
// reverted and themed anew), end as a button made before the theming. The
// page case is the editor's: a page themed with the form gets its buttons
// later and is walked again as an added part.
TEST_F(ThemeGlassButtons, EveryKindMadeAfterTheThemeFollowsTheFormThroughRevertAndRetheme)
{
    for (const TButtonClass cls : {bcNice, bcTouch, bcGlass})
        for (const bool loaded : {true, false})
            for (TParentKind k : kParents) {
                SCOPED_TRACE(testing::Message() << ClassName(cls) << (loaded ? " loaded" : " made") << " on the "
                                                << ParentName(k));
                TTavrNiceButton* unthemedButton = nullptr;
                TButtonsForm plain;
                plain.AddPage();
                unthemedButton = MakeOf(cls, plain.ParentOf(k), loaded);
                const TColor unthemed = unthemedButton->Color();
                TThemeModeScope dark(TTavrThemeMode::Dark);
                TButtonsForm f;
                f.AddPage();
                f.Form.show();
                TTavrNiceButton* before = MakeOf(cls, f.ParentOf(k), loaded);
                ThemeApplyTo(&f.Form, true);
                TTavrNiceButton* after = MakeOf(cls, f.ParentOf(k), loaded);
                if (k == pkAddedPage)
                    ThemeApplyToAdded(&f.Form, f.Page);
                ASSERT_NE(before->Color(), unthemed);
                EXPECT_EQ(after->Color(), before->Color());
                EXPECT_EQ(ThemeDesignedColor(after, QStringLiteral("Color"), after->Color()), unthemed);
                for (int round = 0; round < 2; ++round) {
                    SCOPED_TRACE(round == 0 ? "first revert" : "revert after a second theming");
                    ThemeRevert(&f.Form);
                    EXPECT_EQ(after->Color(), unthemed);
                    EXPECT_EQ(before->Color(), unthemed);
                    ThemeApplyTo(&f.Form, true);
                    EXPECT_EQ(after->Color(), before->Color()) << "themed anew";
                }
            }
}

// A journaled button that goes before the revert: the revert passes it by
// and reverts the others.
TEST_F(ThemeGlassButtons, ButtonDeletedAfterItWasJournaledIsPassedByAtTheRevert)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    TButtonsForm f;
    ThemeApplyTo(&f.Form, true);
    for (const TButtonClass cls : {bcNice, bcTouch, bcGlass}) {
        SCOPED_TRACE(ClassName(cls));
        TTavrNiceButton* gone = MakeOf(cls, f.Own, true);
        TTavrNiceButton* moved = MakeOf(cls, &f.Form, true);
        moved->setParent(f.Own);
        delete gone;
        delete moved;
    }
    TTavrNiceButton* kept = MakeOf(bcGlass, f.Own, true);
    ThemeRevert(&f.Form);
    EXPECT_EQ(kept->Color(), Grey(210));
    EXPECT_EQ(f.Own->Color(), Grey(210));
}

// A button moved from a themed form onto another window, made there before
// or after the theming: the form's revert leaves it the colour it took on
// its new window.
TEST_F(ThemeGlassButtons, ButtonMovedOntoAnotherWindowKeepsItsColourAtTheFormsRevert)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    for (const TButtonClass cls : {bcNice, bcGlass})
        for (const bool madeAfter : {false, true}) {
            SCOPED_TRACE(testing::Message() << ClassName(cls) << (madeAfter ? " made after" : " made before")
                                            << " the theming");
            TButtonsForm f;
            QWidget other;
            SetControlColor(&other, Grey(200));
            TTavrNiceButton* b = madeAfter ? nullptr : MakeOf(cls, f.Own, true);
            ThemeApplyTo(&f.Form, true);
            if (madeAfter)
                b = MakeOf(cls, f.Own, true);
            b->setParent(&other);
            ASSERT_EQ(b->Color(), Grey(200));
            ThemeRevert(&f.Form);
            EXPECT_EQ(b->Color(), Grey(200));
            EXPECT_EQ(f.Own->Color(), Grey(210));
        }
}
