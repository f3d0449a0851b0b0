/*
 * Checks three parts of the colour support: panels above a button taking over their parent's
 * colour, the text format of the custom colours file, and the colour dialog. A dialog test goes
 * through PrepareColorDialog, which loads MyColors.dat into the platform's custom colours, and
 * FinishColorDialog, which gives the resulting colour. Classes with Q_OBJECT are defined in this
 * source, so its moc output has to be included at the end.
 */
#include "framework/core/TavrColors.h"
#include "platform/ControlColors.h"
#include "support/TestSupport.h"

#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A panel class of the program's own, built on the plain panel.
class TTestPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};

// A panel that publishes its ParentColor.
class TPublishedPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
public:
    using QFrame::QFrame;
    bool ParentColor() const { return FParentColor; }
    // The setter only stores the flag, which lets the test see that the property was written.
    void SetParentColor(bool value) { FParentColor = value; }

private:
    bool FParentColor = false;
};

TEST(PanelParentColor, PanelsUnderTheButtonTakeTheirParentsColour)
{
    enum Kind { Plain, Frame, Own, Label };
    // The climb starts at the button's parent and stops at the first widget that is no panel. With
    // a panel in a plain widget, inner takes the colour and outer does not; with a button directly
    // on a plain widget or label, the panel further out is not reached either.
    struct {
        const char* what;
        Kind outer, inner;
        bool innerTakes, outerTakes;
    } cases[] = {
        {"panel in panel", Frame, Frame, true, true},
        {"panel in a plain widget", Plain, Frame, true, false},
        {"our own panel class in a panel", Frame, Own, true, true},
        {"button on a plain widget", Frame, Plain, false, false},
        {"button on a label", Frame, Label, false, false},
    };
    const auto make = [](Kind kind, QWidget* parent) -> QWidget* {
        switch (kind) {
        case Plain: return new QWidget(parent);
        case Frame: return new QFrame(parent);
        case Own: return new TTestPanel(parent);
        // QLabel derives from QFrame, so a test for QFrame by inheritance alone would take a label
        // for a panel.
        case Label: return new QLabel(parent);
        }
        return nullptr;
    };
    for (const auto& c : cases) {
        QWidget window;
        SetControlColor(&window, clYellow);
        QWidget* outer = make(c.outer, &window);
        QWidget* inner = make(c.inner, outer);
        SetControlColor(outer, clRed);
        // Window, outer and inner each get a different colour, so the colour shown tells where it
        // came from.
        SetControlColor(inner, clBlue);
        auto* button = new QPushButton(inner);
        SetPanelParentColor(button);
        EXPECT_EQ(ControlParentColor(inner), c.innerTakes) << c.what;
        EXPECT_EQ(ControlParentColor(outer), c.outerTakes) << c.what;
        // Inner takes the colour outer shows, not the one outer was given: with both taking,
        // yellow passes from the window down to inner.
        const TColor outerShows = c.outerTakes ? clYellow : clRed;
        EXPECT_EQ(ControlColor(outer), outerShows) << c.what;
        EXPECT_EQ(ControlColor(inner), c.innerTakes ? outerShows : clBlue) << c.what;
    }
    // A null button and a button without a parent must both be accepted.
    SetPanelParentColor(nullptr);
    QPushButton alone;
    SetPanelParentColor(&alone);
}

TEST(PanelParentColor, APublishedParentColorIsSetThroughItsProperty)
{
    QWidget window;
    auto* panel = new TPublishedPanel(&window);
    SetPanelParentColor(new QPushButton(panel));
    EXPECT_TRUE(panel->ParentColor());
}

TEST(CustomColorsFile, ReadsTheLinesItCanAndKeepsTheRest)
{
    const TCustomColors colors = ReadCustomColors(
        "ColorA=FF0000\r\n"
        "colorp = 00ff00\n"
        "ColorB=FFFFFFFF\r\n"   // not a plain colour
        "ColorC=GG\r\n"         // not a number
        "ColorQ=123456\r\n"     // no such slot
        "ColorDD=123456\r\n"    // no such slot
        "ColorE\r\n"            // no value
        "ColorF=000001\r"       // a lone CR ends a line too
        "ColorG=0ABC\n"
        "ColorA=00FFFF\n");     // a later line wins
    // The letter picks the slot, A being 0 and P being 15, in either case. Digits are read as one
    // hexadecimal number, so 0ABC gives 0x000ABC. Slots without a usable line stay unset, which is
    // different from black.
    TCustomColors expected;
    expected[0] = 0x00FFFF;
    expected[5] = 1;
    expected[6] = 0x000ABC;
    expected[15] = 0x00FF00;
    for (int slot = 0; slot < CustomColorCount; ++slot)
        EXPECT_EQ(colors[size_t(slot)], expected[size_t(slot)]) << "slot " << slot;
    EXPECT_EQ(ReadCustomColors(WriteCustomColors(expected)), expected);
    // Unset slots write no line; the others are written in slot order with six upper-case digits.
    EXPECT_EQ(WriteCustomColors(expected), QByteArray("ColorA=00FFFF\r\nColorF=000001\r\nColorG=000ABC\r\nColorP=00FF00\r\n"));
}

// The platform keeps its own copy of the custom colours in the user's
// settings; it goes to a temporary folder here.
class ColorDialog : public ::testing::Test {
protected:
    // The path affects only QSettings objects created afterwards, so it is set before a test opens
    // a dialog.
    void SetUp() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettings.path()); }
    QTemporaryDir FSettings;
    TempExeFolder Exe;
};

TEST_F(ColorDialog, CustomColoursComeFromTheFileAndGoBackToIt)
{
    Exe.Write(S("MyColors.dat"), "ColorA=0000FF\r\nColorC=00FF00\r\n");
    {
        const std::unique_ptr<QColorDialog> dialog = PrepareColorDialog(clNavy);
        // TColor has red in the low byte, so 0000FF in the file is red, not blue.
        EXPECT_EQ(FromQColor(QColorDialog::customColor(0)), clRed);
        EXPECT_EQ(FromQColor(QColorDialog::customColor(2)), clLime);
        EXPECT_EQ(FromQColor(dialog->currentColor()), clNavy);
        dialog->resize(dialog->sizeHint());
        ASSERT_TRUE(dialog->grab().save(ArtifactFile(S("core_color_dialog.png"))));
        // These two calls stand in for the user editing a custom colour and picking another one.
        QColorDialog::setCustomColor(5, ToQColor(0x123456));
        dialog->setCurrentColor(ToQColor(0x00A0B0));
        EXPECT_EQ(FinishColorDialog(*dialog, true, clNavy), 0x00A0B0);
    }
    const TCustomColors saved = ReadCustomColors(Exe.Read(S("MyColors.dat")));
    EXPECT_EQ(saved[0], clRed);
    EXPECT_EQ(saved[2], clLime);
    EXPECT_EQ(saved[5], 0x123456);
    // The file began with two colours; after OK it holds a line for every slot, as the dialog's
    // whole set is saved.
    for (const auto& c : saved)
        EXPECT_TRUE(c.has_value());
}

TEST_F(ColorDialog, CancelGivesThePreselectedColourAndASystemColourBecomesOne)
{
    struct {
        TColor preselected;
        bool accepted;
        TColor expected;
    } cases[] = {
        {clBtnFace, false, 1},       // a system colour is no plain colour
        {0x102030, false, 0x102030}, // cancel keeps the colour given
        {clBtnFace, true, -2},       // OK gives the plain colour shown (filled in below)
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QColorDialog> dialog = PrepareColorDialog(c.preselected);
        // The plain value of clBtnFace is worked out at run time, so -2 in the table marks where
        // it belongs.
        const TColor expected = c.expected == -2 ? ColorToRGB(clBtnFace) : c.expected;
        EXPECT_EQ(FinishColorDialog(*dialog, c.accepted, c.preselected), expected) << std::hex << c.preselected;
    }
}

TEST_F(ColorDialog, AnUnreadableFileLeavesThePlatformsColours)
{
    QColorDialog::setCustomColor(3, ToQColor(0x445566));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 2 bytes, a space and 7 letters make 10.
    Exe.Write(S("MyColors.dat"), QByteArray("\x00\xFF garbage", 10));
    const std::unique_ptr<QColorDialog> dialog = PrepareColorDialog(clWhite);
    // No line of the file gives a colour, so slot 3 must keep what the platform had rather than be
    // cleared.
    EXPECT_EQ(FromQColor(QColorDialog::customColor(3)), 0x445566);
}

} // namespace

#include "ColorDialogTest.moc"
