// The message form: colours and fonts per message type from "Design.ini",
// their customisation by double clicks, the mouse gestures that copy the
// message and press the default button, and the right click over any
// framework form that answers an open message form.
#include "FormsTestSupport.h"

#include "framework/core/TavrMessage.h"
#include "framework/forms/TavrMessageForm.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/look/Panel.h"
#include "platform/MemIniFile.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// Fixture for the tests below. Members are destroyed in reverse order, so the guard over the three
// state objects outlives the temporary folder in which the tests write and read "Design.ini".
struct MessageFormTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
};

// A message form wired by hand. The form is declared first because each panel takes its address as
// parent. The label is a child of the message panel but is not itself assigned to the form, so
// tests can use it both as a click target and as a widget outside the layout.
struct TLayout {
    TTavrMessageForm form;
    TPanel* top = new TPanel(&form);
    TPanel* capt = new TPanel(&form);
    TPanel* msg = new TPanel(&form);
    TPanel* bott = new TPanel(&form);
    TPanel* btns = new TPanel(&form);
    QLabel* label = new QLabel(QStringLiteral("Mesaj"), msg);
    TLayout()
    {
        // DblClick is later handed these same pointers, so the form can tell the panels apart by
        // identity. CurrentMess is the text that the clipboard checks expect back.
        form.TopPanel = top;
        form.CaptPanel = capt;
        form.MsgPanel = msg;
        form.BottPanel = bott;
        form.BtnPanel = btns;
        form.CurrentMess = QStringLiteral("Textul mesajului");
    }
    // Adds the button under the button panel given to the form. The pointer is returned so that a
    // test can connect to its clicked signal; how many buttons there are changes what the third
    // label click does.
    QPushButton* AddButton(const QString& caption, bool isDefault)
    {
        auto* b = new QPushButton(caption, btns);
        b->setDefault(isDefault);
        return b;
    }
};
} // namespace

TEST_F(MessageFormTest, WithoutDesignIniEveryTypeKeepsItsDefaults)
{
    TTavrMessageForm form;
    // Only mtError is initialised, yet the colours of the other three types are checked as well:
    // they must hold their defaults too.
    form.InitMsgColors(mtError);
    EXPECT_EQ(form.Tip, mtError);
    EXPECT_EQ(form.DlgColor[mtError], 8559852);
    EXPECT_EQ(form.DlgColor[mtWarning], 8638183);
    EXPECT_EQ(form.DlgColor[mtInformation], 9228679);
    EXPECT_EQ(form.DlgColor[mtConfirmation], 14142105);
    const std::array<int, 3> sizes = {11, 8, 7}, styles = {0, 1, 0};
    const std::array<TColor, 3> colors = {clWhite, clBlack, clBlack};
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(form.DlgFName[mtError][line], QStringLiteral("Segoe UI"));
        EXPECT_EQ(form.DlgFSize[mtError][line], sizes[line]);
        EXPECT_EQ(form.DlgFStyle[mtError][line], styles[line]);
        EXPECT_EQ(form.DlgFColor[mtError][line], colors[line]);
    }
}

TEST_F(MessageFormTest, DesignIniGivesTheTypesColourAndFontsAndOnlyKeptFontFamilies)
{
    // In the keys the first number selects the type, here 1 for mtError, and the second the text
    // line counted from one. MSG_FSIZE_1_2=14 therefore lands in DlgFSize[mtError][1].
    exe.Write(QStringLiteral("Design.ini"),
              "[ZQE_DESIGN]\nMSG_COLOR_1=255\nMSG_FSIZE_1_2=14\nMSG_FNAME_1_1=Comic Sans MS\n"
              "MSG_FNAME_1_3=Consolas\nMSG_FSTYLE_1_3=1\nMSG_FCOLOR_1_2=abc\n");
    TTavrMessageForm form;
    form.InitMsgColors(mtError);
    EXPECT_EQ(form.DlgColor[mtError], 255);
    EXPECT_EQ(form.DlgFSize[mtError][1], 14);
    // The file asks for Comic Sans MS on this line, but that family is not accepted, so the
    // default stays.
    EXPECT_EQ(form.DlgFName[mtError][0], QStringLiteral("Segoe UI"));
    EXPECT_EQ(form.DlgFStyle[mtError][2], 1);
    EXPECT_EQ(form.DlgFColor[mtError][1], clBlack); // not a number: the current value stays
    EXPECT_EQ(form.DlgColor[mtWarning], 8638183);
}

TEST_F(MessageFormTest, ChoosingTheTopColourSavesTheColourAndAllTwelveFontKeys)
{
    // Replaces the colour dialog: whatever colour it is offered, it answers 0x336699 at once, so
    // the double click never waits for a user.
    FormsState.PickColor = [](TColor) { return TColor(0x336699); };
    TLayout l;
    l.form.InitMsgColors(mtConfirmation);
    l.form.DblClick(l.top);
    EXPECT_EQ(l.top->Color(), 0x336699);
    EXPECT_EQ(l.msg->Color(), 0x336699);
    EXPECT_NE(l.bott->Color(), 0x336699); // darkened

    // Opened only after the double click, so it reads what the form has already written to disk.
    TMemIniFile ini(exe.File(QStringLiteral("Design.ini")));
    const QStringList keys = ini.ReadSection(QStringLiteral("ZQE_DESIGN"));
    // One colour key plus three text lines with four font keys each (name, size, style, colour): 1
    // + 3 × 4 = 13.
    EXPECT_EQ(keys.size(), 13);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGN"), QStringLiteral("MSG_COLOR_3"), 0), 0x336699);
    // Nobody changed this font. The default size 8 of the second line shows that untouched values
    // are written along with the new colour.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ZQE_DESIGN"), QStringLiteral("MSG_FSIZE_3_2"), 0), 8);

    // A second form knows nothing of the first, so the colour can reach it only through the file.
    TTavrMessageForm again;
    again.InitMsgColors(mtConfirmation);
    EXPECT_EQ(again.DlgColor[mtConfirmation], 0x336699);
}

TEST_F(MessageFormTest, ACancelledFontDialogChangesNothing)
{
    int asked = 0;
    // Returning false stands for a cancelled dialog. The counter proves the dialog was really
    // asked, so the absent file is not just the result of an ignored click.
    FormsState.PickFont = [&](QFont&) {
        ++asked;
        return false;
    };
    TLayout l;
    l.form.DblClick(l.msg);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFileInfo::exists(exe.File(QStringLiteral("Design.ini"))));

    // Returning true accepts the font, which the callback edits in place through the reference.
    FormsState.PickFont = [](QFont& f) {
        f.setFamily(QStringLiteral("Consolas"));
        f.setPointSize(12);
        f.setBold(false);
        return true;
    };
    l.form.DblClick(l.msg);
    EXPECT_EQ(l.form.DlgFName[mtWarning][1], QStringLiteral("Consolas"));
    EXPECT_EQ(l.form.DlgFSize[mtWarning][1], 12);
    EXPECT_EQ(l.form.DlgFStyle[mtWarning][1], 0);
    l.form.DblClick(l.label); // not a panel of the layout
    EXPECT_EQ(l.form.DlgFName[mtWarning][1], QStringLiteral("Consolas"));
}

TEST_F(MessageFormTest, TheThirdClickOnALabelClosesAOneButtonDialog)
{
    TLayout l;
    l.AddButton(QStringLiteral("OK"), true);
    // Emptied first, so that the text found after the first click can only come from that click.
    QGuiApplication::clipboard()->clear();
    l.form.DoMouse(l.label, Qt::LeftButton, {}, 1, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Textul mesajului"));
    l.form.DoMouse(l.label, Qt::LeftButton, {}, 1, 1);
    // The form counts label clicks across calls: the first copies, the second still leaves the
    // result at 0, and the third ends the dialog with mrIgnore.
    EXPECT_EQ(l.form.ModalResult(), 0);
    l.form.DoMouse(l.label, Qt::LeftButton, {}, 1, 1);
    EXPECT_EQ(l.form.ModalResult(), mrIgnore);
}

TEST_F(MessageFormTest, TheThirdClickOnALabelPressesTheDefaultOfTwoButtons)
{
    TLayout l;
    int yes = 0, no = 0;
    // Each button has its own counter, so the test sees which one was pressed as well as how
    // often.
    QObject::connect(l.AddButton(QStringLiteral("Da"), true), &QPushButton::clicked, [&] { ++yes; });
    QObject::connect(l.AddButton(QStringLiteral("Nu"), false), &QPushButton::clicked, [&] { ++no; });
    // The middle button counts like the left one. With two buttons the third click presses the
    // default instead of closing with mrIgnore.
    for (int i = 0; i < 3; ++i)
        l.form.DoMouse(l.label, Qt::MiddleButton, {}, 1, 1);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    l.form.DoMouse(l.msg, Qt::LeftButton, {}, 1, 1); // not a label: nothing
    EXPECT_EQ(yes, 1);
}

TEST_F(MessageFormTest, ARightClickCopiesAndPressesTheDefaultOnlyAfterAFormClosed)
{
    TLayout l;
    int pressed = 0;
    QObject::connect(l.AddButton(QStringLiteral("Da"), true), &QPushButton::clicked, [&] { ++pressed; });
    // This flag decides whether a right click may press the default button. While it is false the
    // click only copies; once true, a single click is enough.
    FormsState.FormJustClosed = false;
    l.form.DoMouse(&l.form, Qt::RightButton, {}, 1, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Textul mesajului"));
    EXPECT_EQ(pressed, 0);
    FormsState.FormJustClosed = true;
    l.form.DoMouse(&l.form, Qt::RightButton, {}, 1, 1);
    EXPECT_EQ(pressed, 1);
}

TEST_F(MessageFormTest, ARightClickOverAFrameworkFormAnswersTheActiveMessageForm)
{
    TTavrForm other;
    other.setGeometry(0, 0, 200, 150);
    ShowAndWait(&other);
    TLayout l;
    int pressed = 0;
    QPushButton* ok = l.AddButton(QStringLiteral("OK"), true);
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    // The other form spans 0 to 200 horizontally and this one starts at 300, so the click at (50,
    // 50) lands on the other form alone.
    l.form.setGeometry(300, 0, 200, 150);
    ShowAndWait(&l.form);
    // The click is meant for the active message form, so without activation the rest would prove
    // nothing.
    ASSERT_TRUE(Activate(&l.form));

    Input::Click(&other, Qt::RightButton, QPoint(50, 50));
    EXPECT_TRUE(WaitUntil([&] { return pressed == 1; }));
    // The wait ends at the first press. Running the remaining events lets a second, unwanted press
    // show up before the count is checked again.
    QApplication::processEvents();
    EXPECT_EQ(pressed, 1);
}

// In collect mode the right button over a framework form is the
// translator's: the open message, the framework's or the core's own dialog,
// stays for reading; outside collect mode its default button answers it.
TEST_F(MessageFormTest, ARightClickAnswersTheMessageOutsideCollectModeAndLeavesItOpenInIt)
{
    // The fixture does not guard TranslationState, so this test holds its own guard.
    TStateGuard translation{TranslationState};
    for (const bool collect : {false, true})
        for (const bool core : {false, true}) {
            SCOPED_TRACE(std::string(collect ? "collect mode, " : "") + (core ? "core dialog" : "framework form"));
            TTavrForm other;
            other.setGeometry(0, 0, 200, 150);
            ShowAndWait(&other);
            TLayout l;
            TMessageForm coreForm;
            // The cast gives both branches of the conditional the common type QDialog*. Both
            // dialogs are built in each pass, but only the chosen one is shown.
            QDialog* message = core ? static_cast<QDialog*>(&coreForm) : &l.form;
            QPushButton* ok = core ? coreForm.BtnOk : l.AddButton(QStringLiteral("OK"), true);
            ASSERT_NE(ok, nullptr);
            // The core's dialog shows only the buttons a message asks for.
            ok->show();
            ok->setDefault(true);
            int pressed = 0;
            QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
            message->setGeometry(300, 0, 200, 150);
            ShowAndWait(message);
            // The skip returns from the whole test, so the remaining combinations are not run
            // either.
            if (!Activate(message))
                GTEST_SKIP() << "the platform would not activate the message";
            // Switched on only once both windows are up, so it affects the click and not the
            // setup.
            CollectMode = collect;
            Input::Click(&other, Qt::RightButton, QPoint(50, 50));
            // In collect mode no press is expected, so waiting for one would only run into the
            // timeout.
            if (!collect) {
                EXPECT_TRUE(WaitUntil([&] { return pressed == 1; }));
            }
            QApplication::processEvents();
            EXPECT_EQ(pressed, collect ? 0 : 1);
            if (collect) {
                EXPECT_TRUE(message->isVisible());
            }
            CollectMode = false;
        }
}
