// The modern corner hook on real controls: rounded corners against the
// colour behind, the flat frame following hover, focus and the enabled
// state, combo box and date editor arrows, the badge combo box, and the
// hook's installation and removal.
#include "LookTestSupport.h"
#include "MdTestSupport.h"

#include "framework/look/MdColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrMiscCtrl.h"
#include "platform/ControlColors.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
using CornerHook = MdTokenDefaults;

// A green that the tested controls do not use, so a pixel equal to it means the corner takes the
// panel's colour.
const TColor Behind = RGB(30, 110, 60);

// A control on a panel of the colour behind it, grabbed with its panel.
struct Stage {
    Stage()
    {
        Panel.SetColor(Behind);
        Panel.SetBevelOuter(bvNone);
        Panel.resize(200, 80);
    }
    QImage Shot(QWidget* control) const
    {
        // The panel is grabbed and the control cut out of it, so the corners are seen together
        // with what lies behind. The cast is needed because grab() is not const.
        return const_cast<TPanel&>(Panel).grab().toImage().copy(control->geometry());
    }
    // Controls in the tests are declared after their Stage, so they are destroyed first and leave
    // the panel's child list; the other way round the panel would delete an object on the stack.
    TPanel Panel;
};

int Darkness(const QImage& img, int x, int y) { return 255 - MdLuma(At(img, x, y)); }
} // namespace

TEST_F(CornerHook, AFieldWithoutBorderIsRoundedWhileItPaints)
{
    Stage stage;
    QLineEdit edit(&stage.Panel);
    edit.setFrame(false);
    edit.setGeometry(20, 20, 120, 26);
    // Checked before the install to show that the corner does not have the panel's colour by
    // itself, so the change below is the hook's work.
    EXPECT_NE(At(stage.Shot(&edit), 0, 0), Behind);
    InstallModernCorners(&edit, -1, false, mcAll, true);
    const QImage round = stage.Shot(&edit);
    EXPECT_EQ(At(round, 0, 0), Behind);
    EXPECT_EQ(At(round, 119, 25), Behind);
    EXPECT_EQ(At(round, 60, 0), ColorToRGB(ControlColor(&edit))); // no frame without a border
}

TEST_F(CornerHook, AnEditGetsAFlatFrameThatFollowsHoverAndTheEnabledState)
{
    Stage stage;
    QLineEdit edit(&stage.Panel);
    edit.setGeometry(20, 20, 120, 26);
    InstallModernCorners(&edit, -1, false, mcAll, true);
    const QImage round = stage.Shot(&edit);
    EXPECT_EQ(At(round, 0, 0), Behind);
    const TColor back = ColorToRGB(ControlColor(&edit)), fore = ColorToRGB(ControlFontColor(&edit));
    EXPECT_EQ(At(round, 60, 0), MdMix(back, fore, FRAME_NEUTRAL)); // the frame line
    // With a frame of one pixel, row 1 already belongs to the inside of the field, so the band is
    // tested just for wider frames.
    if (ControlFrameWidth(&edit) > 1) {
        EXPECT_EQ(At(round, 60, 1), back); // the band inside it takes the control's colour
    }

    // The frame colour follows the mouse and the enabled state.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&edit, &enter);
    EXPECT_EQ(At(stage.Shot(&edit), 60, 0), MdMix(back, fore, FRAME_HOVER));
    QEvent leave(QEvent::Leave);
    // The leave comes before the disabling, so the last check sees the disabled colour with no
    // hover left over.
    QApplication::sendEvent(&edit, &leave);
    edit.setEnabled(false);
    const QImage disabled = stage.Shot(&edit);
    // Both colours are read again, since a disabled control may report others than back and fore
    // from above.
    EXPECT_EQ(At(disabled, 60, 0), MdMix(ColorToRGB(ControlColor(&edit)), ColorToRGB(ControlFontColor(&edit)), FRAME_DISABLED));
}

TEST_F(CornerHook, InstallingAgainChangesTheOneHookAndRemovingItRestoresTheControl)
{
    Stage stage;
    QLineEdit edit(&stage.Panel);
    edit.setFrame(false);
    edit.setGeometry(20, 20, 120, 26);
    InstallModernCorners(&edit, -1, false, mcAll, true);
    TModernCornerHook* hook = FindModernCornerHook(&edit);
    ASSERT_TRUE(hook);
    // Each argument differs from the first install, so a hook that kept an old value would fail
    // one of the four checks on its fields.
    InstallModernCorners(&edit, 8, true, mcTopLeft, false);
    EXPECT_EQ(edit.findChildren<TModernCornerHook*>().size(), 1);
    EXPECT_EQ(FindModernCornerHook(&edit), hook);
    EXPECT_EQ(hook->FRadius, 8);
    EXPECT_TRUE(hook->FAlNoneOnly);
    EXPECT_EQ(hook->FCorners, mcTopLeft);
    EXPECT_FALSE(hook->FFrame);
    const QImage one = stage.Shot(&edit);
    EXPECT_EQ(At(one, 0, 0), Behind);
    EXPECT_NE(At(one, 119, 0), Behind); // only the top-left corner

    // Deleting the hook is how it is removed; the corner then differs from the panel again, as in
    // an edit that never had one.
    delete hook;
    EXPECT_NE(At(stage.Shot(&edit), 0, 0), Behind);
    InstallModernCorners(nullptr, -1, false, mcAll, true); // nothing for nullptr
}

TEST_F(CornerHook, AnAlignedPanelWithTheAlNoneRuleKeepsSquareCornersButDrawsItsFrame)
{
    TPanel outer;
    outer.SetColor(Behind);
    outer.SetBevelOuter(bvNone);
    outer.resize(200, 100);
    TPanel panel(&outer);
    panel.SetColor(clWhite);
    panel.SetBevelOuter(bvRaised);
    panel.setGeometry(10, 10, 120, 60);
    InstallModernCorners(&panel, -2, true, mcAll, true);
    const QImage free = outer.grab().toImage().copy(panel.geometry());
    EXPECT_EQ(At(free, 0, 0), Behind);
    // The hook already installed must notice the new alignment by itself. alClient also makes the
    // panel fill outer, so its geometry is read again for the second picture.
    panel.SetAlign(alClient);
    const QImage aligned = outer.grab().toImage().copy(panel.geometry());
    EXPECT_NE(At(aligned, 0, 0), Behind);
    // The bevel's width of frame in the frame colour, over the raised bevel.
    EXPECT_EQ(At(aligned, 60, 0), MdMix(clWhite, ColorToRGB(ControlFontColor(&panel)), FRAME_PANEL));
}

TEST_F(CornerHook, AComboBoxArrowPointsUpWhileItsListIsDown)
{
    Stage stage;
    QComboBox combo(&stage.Panel);
    combo.addItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
    combo.setGeometry(20, 20, 140, 28);
    InstallModernCorners(&combo, -1, false, mcAll, true);
    stage.Panel.show();
    auto arrowPointsUp = [&]() {
        const QImage img = stage.Shot(&combo);
        QStyleOptionComboBox opt;
        opt.initFrom(&combo);
        opt.subControls = QStyle::SC_All;
        const QRect b = combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &combo);
        const QPoint c = b.center();
        // An upward chevron has its tip above the centre and its arms spreading below, so in the
        // middle column the dark pixels lie higher up.
        return Darkness(img, c.x(), c.y() - 2) > Darkness(img, c.x(), c.y() + 2);
    };
    EXPECT_FALSE(arrowPointsUp());
    TModernCornerHook* hook = FindModernCornerHook(&combo);
    combo.showPopup();
    EXPECT_TRUE(hook->Dropped());
    EXPECT_TRUE(arrowPointsUp());
    combo.hidePopup();
    EXPECT_FALSE(hook->Dropped());
    EXPECT_FALSE(arrowPointsUp());
    stage.Panel.hide();
}

TEST_F(CornerHook, ABadgeComboBoxHidesItsEditAndCentresItsText)
{
    Stage stage;
    QComboBox combo(&stage.Panel);
    combo.setEditable(true);
    combo.addItem(QStringLiteral("  Ab  "));
    combo.setGeometry(20, 20, 160, 30);
    InstallModernBadgeCorners(&combo);
    EXPECT_TRUE(FindModernCornerHook(&combo)->FBadge);
    const QImage img = stage.Shot(&combo);
    EXPECT_TRUE(combo.lineEdit()->isHidden());
    // Start values that no pixel gives: if no ink is found, left stays 160 and right -1, and the
    // ASSERT below stops the test.
    int left = img.width(), right = -1;
    const TColor back = ColorToRGB(ControlColor(&combo));
    // The margins of 8 and 6 keep the frame and the rounded corners out of the search for ink.
    for (int y = 8; y < img.height() - 8; ++y)
        for (int x = 6; x < img.width() - 6; ++x)
            if (MdLuma(At(img, x, y)) + 60 < MdLuma(back)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    // For a width of 160 the middle of the ink must lie within 77 to 83. A dark arrow at the right
    // would pull the right end outwards and fail this too.
    EXPECT_NEAR((left + right) / 2, img.width() / 2, 3);
}

TEST_F(CornerHook, ADateEditorWithACalendarGetsAChevronButton)
{
    Stage stage;
    QDateTimeEdit date(&stage.Panel);
    date.setCalendarPopup(true);
    date.setGeometry(20, 20, 140, 28);
    InstallModernCorners(&date, -1, false, mcAll, true);
    const QImage img = stage.Shot(&date);
    EXPECT_EQ(At(img, 0, 0), Behind);
    QStyleOptionComboBox opt;
    opt.initFrom(&date);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    // The button is looked up where the style puts the arrow of an editable combo box, even though
    // the control is a date editor.
    const QRect b = date.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &date);
    const QPoint c = b.center();
    EXPECT_GT(Darkness(img, c.x(), c.y() + 1), Darkness(img, c.x(), c.y() - 3)); // pointing down
}

TEST_F(CornerHook, TheScrollBoxRoundsItsCornersWhileNotAligned)
{
    Stage stage;
    TTavrScrollBox box(&stage.Panel);
    box.setGeometry(20, 10, 150, 60);
    // No install call comes before this: the scroll box brings its own hook. The box is never
    // aligned in this test, so its corners are due to be round.
    EXPECT_TRUE(FindModernCornerHook(&box));
    EXPECT_EQ(At(stage.Shot(&box), 0, 0), Behind);
    EXPECT_EQ(At(stage.Shot(&box), 149, 59), Behind);
}
