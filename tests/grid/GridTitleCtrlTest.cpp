// The button or check box of a column title: its room beside the note's
// mark, test mode, a tick kept by the title, clicks while the dataset's
// controls are disabled and the button of a read-only column.
#include "GridTestSupport.h"
#include "support/StateGuard.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// An active title control of that type and alignment on the column.
void Activate(TTavrDBColumn* column, TTavrDBColumnTitleCtrlType type, TAlign align)
{
    TTavrDBColumnTitleCtrlProps props;
    props.SetCtrlType(type);
    props.SetAlign(align);
    props.SetActive(true);
    column->Title()->SetButtonProps(props);
}

QWidget* ControlOf(const TTavrDBColumn* column)
{
    TTavrDBColumnTitleCtrl* ctrl = column->Title()->Ctrl();
    return ctrl ? ctrl->Control() : nullptr;
}

} // namespace

// A button filling the title stops 8 pixels short of where it would end
// without a note, so that the note's mark stays in view; a note given after
// the title was painted moves the button back as well.
TEST(GridTitleCtrl, AClientButtonLeavesRoomForTheNotesMark)
{
    TGridFixture f(Codes(3), {600, 200});
    TTavrDBColumn* den = f.Col("DEN");
    TTavrDBColumn* pret = f.Col("PRET");
    den->SetWidth(120);
    pret->SetWidth(120);
    den->SetObservatii(QStringLiteral("Numele articolului"));
    Activate(den, ctctButton, alClient);
    Activate(pret, ctctButton, alClient);
    f.Render();
    QWidget* noted = ControlOf(den);
    QWidget* plain = ControlOf(pret);
    ASSERT_NE(noted, nullptr);
    ASSERT_NE(plain, nullptr);
    const QRect denCell = f.Grid.CellRect(f.Grid.DataToRawColumn(den->Index()), 0);
    const QRect pretCell = f.Grid.CellRect(f.Grid.DataToRawColumn(pret->Index()), 0);
    EXPECT_EQ(noted->x(), denCell.left());
    EXPECT_EQ(plain->x(), pretCell.left());
    EXPECT_EQ(noted->width(), plain->width() - 8);
    EXPECT_EQ(denCell.right() - noted->geometry().right(), pretCell.right() - plain->geometry().right() + 8);

    pret->SetObservatii(QStringLiteral("Pret cu TVA"));
    f.Grid.viewport()->update();
    f.Render();
    EXPECT_EQ(plain->width(), noted->width());
}

TEST(GridTitleCtrl, PropsMadeActiveInTestModeStayInactive)
{
    TStateGuard state{CoreState};
    TestMode = true;
    TGridFixture f(Codes(3));
    TTavrDBColumn* den = f.Col("DEN");
    den->Title()->ButtonProps()->SetActive(true);
    EXPECT_FALSE(den->Title()->ButtonProps()->Active());
    Activate(den, ctctButton, alRight);
    EXPECT_FALSE(den->Title()->ButtonProps()->Active());
    f.Render();
    EXPECT_EQ(den->Title()->Ctrl(), nullptr);
}

// The tick given on the title's check box is the title's own: the control
// handed the title's props again keeps it.
TEST(GridTitleCtrl, ATickedTitleCheckBoxIsKeptByTheTitlesProps)
{
    TGridFixture f(Codes(3));
    TTavrDBColumn* den = f.Col("DEN");
    Activate(den, ctctCheckbox, alClient);
    f.Render();
    auto* box = qobject_cast<TTavrDBColumnTitleCheckbox*>(ControlOf(den));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->Checked());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), box->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), box->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    ASSERT_TRUE(box->Checked());
    EXPECT_TRUE(den->Title()->ButtonProps()->Checked());
    TTavrDBColumnTitleCtrl* again = den->Title()->GetCtrl();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->CtrlProps()->Checked());
    EXPECT_TRUE(box->Checked());
}

TEST(GridTitleCtrl, AClickWhileTheDatasetsControlsAreDisabledDoesNothing)
{
    TGridFixture f(Codes(3));
    TTavrDBColumn* den = f.Col("DEN");
    int clicks = 0;
    den->OnTitleButtonClick = [&](QObject*) { ++clicks; };
    Activate(den, ctctButton, alRight);
    f.Render();
    auto* button = qobject_cast<TTavrDBColumnTitleButton*>(ControlOf(den));
    ASSERT_NE(button, nullptr);
    const auto mouseClick = [&] {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &release);
    };
    f.Table->DisableControls();
    button->Click();
    mouseClick();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());
    f.Table->EnableControls();
    button->Click();
    mouseClick();
    EXPECT_EQ(clicks, 2);
}

// A read-only column's button is off, unless the column is the selector or
// its button is meant for read-only columns too.
TEST(GridTitleCtrl, AReadOnlyColumnsButtonIsDisabledUnlessSelectorOrAllowed)
{
    struct {
        const char* Case;
        bool ReadOnly, Selector, NotReadOnly, Enabled;
    } const cases[] = {
        {"editable", false, false, false, true},
        {"read-only", true, false, false, false},
        {"read-only selector", true, true, false, true},
        {"read-only, button allowed", true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TGridFixture f(Codes(3));
        TTavrDBColumn* den = f.Col("DEN");
        den->SetReadOnly(c.ReadOnly);
        den->IsSelector = c.Selector;
        den->ButtonNotReadOnly = c.NotReadOnly;
        Activate(den, ctctButton, alRight);
        TTavrDBColumnTitleCtrl* ctrl = den->Title()->GetCtrl();
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(ctrl->CtrlProps()->Enabled(), c.Enabled);
        f.Render();
        ASSERT_NE(ControlOf(den), nullptr);
        EXPECT_EQ(ControlOf(den)->isEnabled(), c.Enabled);
    }
}

// A title control placed by an earlier paint takes up, at the next paint,
// what its column changed since: the title's caption and font, a note read
// from a stored layout, and the column's read-only rule.
TEST(GridTitleCtrl, TheTitlesControlFollowsItsColumnAfterTheFirstPaint)
{
    using TButton = const TTavrDBColumnTitleButton;
    struct TCase {
        const char* What;
        std::function<void(TGridFixture&, TTavrDBColumn*)> Change;
        // Holds of the button, given its geometry before the change.
        std::function<bool(TButton*, const QRect&)> Holds;
    };
    const TCase cases[] = {
        {"title caption", [](TGridFixture&, TTavrDBColumn* c) { c->SetTitlu(QStringLiteral("Denumire")); },
         [](TButton* b, const QRect&) { return b->text() == QStringLiteral("Denumire"); }},
        {"title font", [](TGridFixture&, TTavrDBColumn* c) { c->Title()->Font.setBold(true); },
         [](TButton* b, const QRect&) { return b->font().bold(); }},
        {"note from a stored layout",
         [](TGridFixture& f, TTavrDBColumn*) {
             TRowStore store;
             store.Rows[QStringLiteral("GRID@GRIDARTICOLE@DEN|OBSERVATII")] = QStringLiteral("Numele articolului");
             f.Grid.ReadChildObj(QStringLiteral("Grid"), &store);
         },
         [](TButton* b, const QRect& before) {
             return b->geometry() == before.adjusted(0, 0, -8, 0);
         }},
        {"read-only", [](TGridFixture&, TTavrDBColumn* c) { c->SetReadOnly(true); },
         [](TButton* b, const QRect&) { return !b->isEnabled(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TGridFixture f(Codes(3), {600, 200});
        f.Grid.InitForLoaded();
        TTavrDBColumn* den = f.Col("DEN");
        den->SetWidth(120);
        Activate(den, ctctButton, alClient);
        f.Render();
        auto* button = qobject_cast<TTavrDBColumnTitleButton*>(ControlOf(den));
        ASSERT_NE(button, nullptr);
        const QRect before = button->geometry();
        ASSERT_FALSE(c.Holds(button, before));
        c.Change(f, den);
        f.Grid.InvalidateGrid();
        f.Render();
        EXPECT_TRUE(c.Holds(button, before));
    }
}
