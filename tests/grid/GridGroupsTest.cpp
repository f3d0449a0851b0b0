#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrAccelObj.h"
#include "GridTestSupport.h"

#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {

// COD the selector, DEN and PRET dynamic principal columns, D secondary.
struct TGroupsFixture : TGridFixture {
    TGroupsFixture()
    {
        f().Col("COD")->IsSelector = true;
        f().Col("DEN")->DynamicWidth = true;
        f().Col("PRET")->DynamicWidth = true;
        f().Col("D")->IsSecondary = true;
        Grid.InitForLoaded();
        Grid.Groups().ResetVisibleColls();
    }
    TGridFixture& f() { return *this; }
};

} // namespace

TEST(GridGroups, FreeWidthIsSpreadWithHalvesToEven)
{
    struct TCase {
        int free;
        int den, pret;
    };
    // 101 / 2 = 50.5 goes to 50, the rest of 1 to the first column;
    // 103 / 2 = 51.5 goes to 52, the rest of -1 off the first column.
    const TCase cases[] = {{101, 60 + 51, 70 + 50}, {103, 60 + 51, 70 + 52}, {-20, 50, 60}, {0, 60, 70}};
    for (const TCase& c : cases) {
        TGroupsFixture f;
        f.Col("DEN")->SetWidth(60);
        f.Col("PRET")->SetWidth(70);
        f.Grid.Groups().SpreadGroupWidth(c.free, 2);
        EXPECT_EQ(f.Col("DEN")->Width(), c.den) << c.free;
        EXPECT_EQ(f.Col("PRET")->Width(), c.pret) << c.free;
    }
}

TEST(GridGroups, ExpandToGridWidthShrinksDownToTwenty)
{
    TGroupsFixture f;
    f.Col("D")->SetVisible(false);
    f.Col("COD")->SetWidth(14);
    f.Col("DEN")->SetWidth(22);
    f.Col("PRET")->SetWidth(100);
    const int line = f.Grid.Groups().ColLineWidth();
    f.Grid.resize(f.Grid.Groups().FixDim() + (14 + line) + (22 + line) + (100 + line) - 30, f.Grid.height());
    f.Grid.Groups().ExpandToGridWidth();
    // Per -15: 22 cannot shrink by 15, 100 becomes 85; one pixel each, then
    // the last column takes the remaining -13.
    EXPECT_EQ(f.Col("DEN")->Width(), 21);
    EXPECT_EQ(f.Col("PRET")->Width(), 71);
}

TEST(GridGroups, TheSelectorCyclesTheGroups)
{
    TGroupsFixture f;
    EXPECT_EQ(f.Grid.Groups().SeparatorMode, smsPrincipale);
    EXPECT_EQ(f.Grid.Groups().SeparatorColumn(), 0);
    EXPECT_EQ(f.Col("COD")->Width(), 14);
    EXPECT_FALSE(f.Col("D")->Visible());
    EXPECT_EQ(f.Grid.Groups().SeparatorHint(), "Coloane#SECUNDARE#<F3>");
    f.Key(Qt::Key_F3);
    EXPECT_EQ(f.Grid.Groups().SeparatorMode, smsSecundare);
    EXPECT_TRUE(f.Col("D")->Visible());
    EXPECT_FALSE(f.Col("DEN")->Visible());
    EXPECT_EQ(f.Grid.Groups().SeparatorHint(), "Coloane#PRINCIPALE#<F3>");
    // The selector's title is the switch as well.
    f.Click(f.Title(0));
    EXPECT_EQ(f.Grid.Groups().SeparatorMode, smsPrincipale);
    EXPECT_TRUE(f.Col("DEN")->Visible());
    EXPECT_FALSE(f.Col("D")->Visible());
}

// On the designer's surface the selector switches nothing: F3 and a press
// of its title leave every column shown and the principal group chosen.
TEST(GridGroups, ABeingDesignedGridSwitchesNoGroup)
{
    TStateGuard state{PlatformState};
    TGridFixture f;
    PlatformState.IsDesigning = [&f](const QObject* o) { return o == &f.Grid; };
    f.Col("COD")->IsSelector = true;
    f.Col("D")->IsSecondary = true;
    f.Grid.InitForLoaded();
    ASSERT_EQ(f.Grid.Groups().SeparatorMode, smsPrincipale);
    f.Key(Qt::Key_F3);
    f.Click(f.Title(0));
    EXPECT_EQ(f.Grid.Groups().SeparatorMode, smsPrincipale);
    for (const char* name : {"COD", "DEN", "PRET", "D"})
        EXPECT_TRUE(f.Col(name)->Visible()) << name;
}

TEST(GridGroups, OnlySecondaryColumnsKeepShowingThem)
{
    TGridFixture f;
    f.Col("COD")->IsSelector = true;
    for (const char* name : {"DEN", "PRET", "D"})
        f.Col(name)->IsSecondary = true;
    f.Grid.InitForLoaded();
    f.Grid.Groups().ResetVisibleColls();
    EXPECT_EQ(f.Grid.Groups().SeparatorMode, smsSecundare);
    f.Key(Qt::Key_F3);
    EXPECT_EQ(f.Grid.Groups().SeparatorMode, smsSecundare);
    EXPECT_TRUE(f.Col("DEN")->Visible());
}

// A selector in the first place is never hidden for want of room; further
// right it is, when the columns up to it do not fit.
TEST(GridGroups, ASelectorInTheFirstPlaceIsNeverHiddenForWantOfRoom)
{
    for (const char* selector : {"COD", "PRET"}) {
        SCOPED_TRACE(selector);
        TGridFixture f(Codes(3), {80, 200});
        f.Col(selector)->IsSelector = true;
        f.Col("DEN")->SetWidth(200);
        f.Grid.InitForLoaded();
        ASSERT_EQ(f.Grid.Groups().SeparatorColumn(), f.Col(selector)->Index());
        f.Col(selector)->SetVisible(true);
        f.Grid.Groups().ShowHideSeparatorCol();
        EXPECT_EQ(f.Col(selector)->Visible(), f.Col(selector)->Index() == 0);
    }
}

TEST(GridGroups, HideAndShowAColumnForGood)
{
    TGridFixture f;
    f.Grid.Groups().AscundeColoana(QStringLiteral("NICIUNA"));
    for (int i = 0; i < f.Grid.Columns().Count(); ++i)
        EXPECT_TRUE(f.Grid.Column(i)->Visible());
    f.Grid.Groups().AscundeColoana(QStringLiteral("pret"));
    EXPECT_FALSE(f.Col("PRET")->Visible());
    EXPECT_FALSE(f.Col("PRET")->CanSelect());
    f.Grid.Groups().ArataColoana(QStringLiteral("PRET"));
    EXPECT_TRUE(f.Col("PRET")->Visible() && f.Col("PRET")->OldVisible && f.Col("PRET")->CanSelect());
}

// The step recorder names a title button's line after its grid's form.
TEST(GridGroups, TheRecorderNamesATitleButtonAfterItsGridsForm)
{
    QWidget form;
    form.setObjectName(QStringLiteral("Form1"));
    TGroupsFixture f;
    f.Grid.setParent(&form);
    form.show();
    f.Render();
    TTavrDBColumnTitleCtrl* ctrl = f.Col("COD")->Title()->Ctrl();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(qobject_cast<TTavrDBColumnTitleButton*>(ctrl->Control()), nullptr);
    EXPECT_EQ(WizExecuteFormPrefix(ctrl->Control()), QStringLiteral("  ExecuteForm(Aliases.ZQE.Form1,'"));
}

// A field template's step on a data grid opens it for editing, named by the grid.
TEST(GridTemplateStep, TheGridIsAStepOfItsOwnKind)
{
    TGridFixture f;
    f.Grid.setObjectName(QStringLiteral("GArticole"));
    TRecordObj step;
    EXPECT_EQ(step.InitForRec(&f.Grid), recGrid);
    EXPECT_EQ(step.CtrlName, QStringLiteral("GArticole"));
}

TEST(GridGroups, TheSelectorCarriesItsSwitchInTheTitle)
{
    TGroupsFixture f;
    f.Render();
    const TTavrDBColumn* selector = f.Col("COD");
    ASSERT_TRUE(selector->Title()->ButtonProps()->Active());
    TTavrDBColumnTitleCtrl* ctrl = selector->Title()->Ctrl();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->Control(), nullptr);
    EXPECT_TRUE(ctrl->Control()->isVisibleTo(&f.Grid));
    // Inside the selector's title cell.
    const QRect title = f.Grid.CellRect(f.Grid.DataToRawColumn(selector->Index()), 0);
    EXPECT_TRUE(title.contains(ctrl->Control()->geometry().center()));
    // Painting again leaves the placed control alone: no paint asks for another.
    int paints = 0;
    struct TCount : QObject {
        int* N;
        explicit TCount(int* n) : N(n) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*N;
            return false;
        }
    } counter(&paints);
    f.Grid.viewport()->installEventFilter(&counter);
    f.Grid.viewport()->repaint();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_LE(paints, 2);
    // The switch is the group switch.
    ASSERT_TRUE(f.Col("D")->Visible() == false);
    static_cast<TTavrDBColumnTitleButton*>(ctrl->Control())->Click();
    EXPECT_TRUE(f.Col("D")->Visible());
}

// Picking another selector on the designer's surface gives the old one back
// what it had before it was set up: its colour, width and title button, and
// it is no longer read-only nor switches groups. At run time the old
// selector keeps its set-up.
TEST(GridGroups, ASelectorReplacedWhileDesigningGetsItsValuesBack)
{
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TStateGuard state{PlatformState};
        TGridFixture f;
        PlatformState.IsDesigning = [&f, designing](const QObject* o) { return designing && o == &f.Grid; };
        TTavrDBColumn* cod = f.Col("COD");
        cod->IsSelector = true;
        cod->SetColor(RGB(200, 220, 240));
        cod->SetWidth(60);
        f.Col("D")->IsSecondary = true;
        f.Grid.InitForLoaded();
        ASSERT_EQ(f.Grid.Groups().SeparatorColumn(), cod->Index());
        ASSERT_EQ(cod->Width(), 14);
        ASSERT_TRUE(cod->Title()->ButtonProps()->Active());
        // Set up again (as a layout read does): still its first values; a
        // colour given while it was the selector goes with the set-up.
        f.Grid.Groups().InitSelector();
        cod->SetColor(RGB(1, 2, 3));
        f.Grid.Groups().SetSeparatorColumn(f.Col("DEN")->Index());
        EXPECT_EQ(f.Grid.Groups().SeparatorColumn(), f.Col("DEN")->Index());
        EXPECT_EQ(f.Col("DEN")->Width(), 14) << "the new selector is set up";
        EXPECT_EQ(cod->Width(), designing ? 60 : 14);
        EXPECT_EQ(cod->Color(), designing ? RGB(200, 220, 240) : RGB(1, 2, 3));
        EXPECT_EQ(cod->ReadOnly(), !designing);
        EXPECT_EQ(bool(cod->OnTitleButtonClick), !designing);
        EXPECT_EQ(cod->Title()->ButtonProps()->Active(), !designing);
    }
}
