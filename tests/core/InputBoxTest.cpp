/*
 * Drives the modal input boxes from inside. A box call does not return until its dialog is
 * answered, so each such test first sets up a ModalScript with one action for each window it
 * expects; the actions read the edit, type into it and queue a button click while the call is
 * still running. Afterwards the test checks the result, the value passed by reference and the
 * windows seen. The remaining tests need no answer: they use the key filter, the form builder or
 * the help rule directly, or run a test again in a child process on a screen of a chosen
 * resolution.
 */
#include "ModalScript.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrInputBox.h"
#include "framework/core/TavrMessage.h"
#include "platform/FormatSettings.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Sends the key presses straight to the widget, so an event filter installed on it sees each one,
// and the text is up to date on return. Qt's codes for letters are those of the capitals, hence
// toUpper; Backspace has a code of its own that differs from the character's.
void Type(QWidget* w, const QString& keys)
{
    for (QChar c : keys) {
        const int key = c == QLatin1Char('\b') ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

// Finds the edit by its object name; the result is null when the form has none.
QLineEdit* Edit(QWidget* form) { return form->findChild<QLineEdit*>(QStringLiteral("MsgEdit")); }

// The click is queued, not made here, so the script's action can finish before the dialog closes.
// A failed ASSERT leaves only this function, and the dialog then stays unanswered.
void Press(QWidget* form, const char* button)
{
    auto* b = form->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    QTimer::singleShot(0, b, &QPushButton::click);
}

// Replaces the edit's text by typing into it, as a user would.
ModalScript::Action Answer(const QString& typed, const char* button = "BtnOK")
{
    // The text is captured by value because the action runs later, inside the box call. The button
    // name is kept as a bare pointer, so pass a literal.
    return [typed, button](QWidget* form) {
        QLineEdit* e = Edit(form);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        e->del();
        Type(e, typed);
        Press(form, button);
    };
}

class InputBoxTest : public ::testing::Test {
protected:
    // The guard is a member, so it is already built when this changes the mode.
    void SetUp() override { InteractiveMode = true; }
    // Objects given to deleteLater wait for an event loop that a test does not return to. They are
    // deleted here, while the fixture still exists.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    TStateGuard state{CoreState, FormatSettings()};
};

} // namespace

TEST_F(InputBoxTest, IntegerKeyFilterKeepsDigitsAndTheDecimalSeparator)
{
    // Typing "12", Backspace, "3" leaves "1" and then "13"; from "1a2+3 " the letter, the plus and
    // the blank are dropped, which leaves "123".
    struct Case {
        char separator;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {'.', "-5", "5"},                            // no minus: negative values cannot be typed
        {'.', "1a2+3 ", "123"}, {'.', "1,5", "1.5"}, // both marks type the separator
        {'.', "1.5", "1.5"},    {',', "1.5", "1,5"}, {',', "1,5", "1,5"}, {'.', "12\b3", "13"}, // Backspace edits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before typing, for this case only; the fixture's guard covers the format settings
        // for this reason.
        FormatSettings().DecimalSeparator = QLatin1Char(c.separator);
        QLineEdit edit;
        TEditIntegerObj filter;
        edit.installEventFilter(&filter);
        Type(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
    }
}

// The minus is lost on the way in, so "-42" arrives as 42. Both numbers lie within -100 to 100, so
// it is the key filter and not the range check that decides the result.
TEST_F(InputBoxTest, IntegerBoxAcceptsAValueInRange)
{
    qint64 value = 12;
    QString shown;
    // The text is read before Answer replaces it, to show that the box opens with the caller's
    // value.
    ModalScript script({[&](QWidget* form) {
        shown = Edit(form)->text();
        Answer(QStringLiteral("-42"))(form);
    }});
    EXPECT_TRUE(InputInteger(QStringLiteral("Cantitate"), QStringLiteral("Bucati:"), value, -100, 100));
    EXPECT_EQ(shown, QStringLiteral("12"));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(script.Seen, QStringList{QStringLiteral("MsgDialog")});
}

// Three windows follow one another in a single call: the box, the message and the box again. With
// the range 0 to 100, "500" is a number and is already in the caller's variable when the message
// appears, while "1,5" is no whole number and leaves the 7. Only the final 50 ends the call.
TEST_F(InputBoxTest, WrongIntegerGivesTheMessageAndTheBoxAgain)
{
    struct Case {
        const char* what;
        const char* typed;
        qint64 storedBeforeRetry;
    };
    const Case cases[] = {
        {"out of range is stored at once", "500", 500},
        {"not a number keeps the old value", "1,5", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint64 value = 7;
        // Neither case expects -1, so a third action that never runs shows up as a failure.
        qint64 seenOnRetry = -1;
        QString message;
        ModalScript script({Answer(QString::fromLatin1(c.typed)),
                            [&](QWidget* w) {
                                auto* m = qobject_cast<TMessageForm*>(w);
                                ASSERT_NE(m, nullptr);
                                message = m->CurrentMess;
                                QTimer::singleShot(0, m->BtnOk, &QPushButton::click);
                            },
                            [&](QWidget* form) {
                                // Taken before the new answer is typed, so it holds what the first
                                // round left in the variable.
                                seenOnRetry = value;
                                Answer(QStringLiteral("50"))(form);
                            }});
        EXPECT_TRUE(InputInteger(QString(), QStringLiteral("Numar:"), value, 0, 100));
        EXPECT_EQ(message, QStringLiteral("Valoare eronata  !"));
        EXPECT_EQ(seenOnRetry, c.storedBeforeRetry);
        EXPECT_EQ(value, 50);
        EXPECT_EQ(script.Seen.size(), 3);
    }
}

// 33 is within the range, so it is the button alone that keeps the 9.
TEST_F(InputBoxTest, CancelGivesFalseAndKeepsTheValue)
{
    int value = 9;
    ModalScript script({Answer(QStringLiteral("33"), "BtnRenunt")});
    EXPECT_FALSE(AskInteger(QString(), QStringLiteral("Numar:"), value, 0, 100));
    EXPECT_EQ(value, 9);
}

// With the flag set, the caller's value is Base64 of UTF-8 on both sides of the call and only the
// edit shows plain text. "nouă" is 5 bytes in UTF-8 and so comes back as 8 Base64 characters.
// Without the flag the text passes through unchanged.
TEST_F(InputBoxTest, TextBoxDecodesAndEncodesBase64)
{
    struct Case {
        bool base64;
        QString given, shown, typed, returned;
    };
    const QString secret = QString::fromUtf8("parolă veche");
    const Case cases[] = {
        {true, QString::fromLatin1(secret.toUtf8().toBase64()), secret, QString::fromUtf8("nouă"),
         QString::fromLatin1(QString::fromUtf8("nouă").toUtf8().toBase64())},
        {false, QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("xyz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base64);
        QString value = c.given;
        QString shown;
        ModalScript script({[&](QWidget* form) {
            shown = Edit(form)->text();
            Edit(form)->setText(c.typed);
            Press(form, "BtnOK");
        }});
        EXPECT_TRUE(AskText(QStringLiteral("Parola"), QStringLiteral("Parola:"), value, false, c.base64));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(value, c.returned);
    }
}

TEST_F(InputBoxTest, PasswordTextIsHiddenAndCancelKeepsTheValue)
{
    QString value = QStringLiteral("ascuns");
    // Starts as Normal, so the check below fails if the action never reads the edit.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ModalScript script({[&](QWidget* form) {
        echo = Edit(form)->echoMode();
        Edit(form)->setText(QStringLiteral("altceva"));
        Press(form, "BtnRenunt");
    }});
    EXPECT_FALSE(AskText(QString(), QStringLiteral("Parola:"), value, true, false));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(value, QStringLiteral("ascuns"));
}

TEST_F(InputBoxTest, FormHoldsThePanelAboveTheButtons)
{
    // Created without a parent; the form takes it in, as the mapTo call below requires, and so
    // deletes it too.
    auto* panel = new QWidget;
    panel->resize(300, 60);
    std::unique_ptr<TMsgDialogForm> form(BuildMsgDialogForm(QStringLiteral("Titlu"), panel, 1));
    EXPECT_EQ(form->objectName(), QStringLiteral("MsgDialog"));
    // The form keeps a minimum width of its own: the panel is only 300 wide.
    EXPECT_GE(form->width(), 600);
    auto* ok = form->findChild<QPushButton*>(QStringLiteral("BtnOK"));
    auto* cancel = form->findChild<QPushButton*>(QStringLiteral("BtnRenunt"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(form->HelpContext, 0);
    // Both rectangles are brought to the form's coordinates, since a button's own position is
    // relative to the button panel and could not be compared with the other.
    const QRect p(panel->mapTo(form.get(), QPoint(0, 0)), panel->size());
    const QRect b(ok->mapTo(form.get(), QPoint(0, 0)), ok->size());
    EXPECT_LT(p.bottom(), b.top());
    // One pixel is allowed for the rounding when odd sizes are halved.
    EXPECT_NEAR(p.center().x(), form->width() / 2, 1);
    EXPECT_TRUE(form->rect().contains(p));
    EXPECT_TRUE(form->rect().contains(b));
    // Two buttons of 120 pixels side by side between the margins.
    EXPECT_EQ(ok->parentWidget()->width(), 2 * 120 + 2 * DlgMargin);
    // The second button begins where the first one ends, with no gap.
    EXPECT_EQ(cancel->x() - ok->x(), 120);
}

namespace {
// Serves both as the switch that lets the child test run and as the resolution put in its
// picture's name.
const char* const DialogDpiChild = "ZQ_DIALOG_DPI";
} // namespace

// Run as a child on an offscreen screen of the resolution the parent asks
// for: reports the pixel height of the dialog's font and leaves a picture.
TEST_F(InputBoxTest, DialogOfTheScreenItRunsOn)
{
    // In an ordinary run the variable is not set and the test skips itself, as nobody has chosen a
    // screen for it.
    if (qEnvironmentVariableIsEmpty(DialogDpiChild))
        GTEST_SKIP() << "runs only as the child of OnlyA120DpiScreenGetsTheLargeFont";
    auto* panel = new QLabel(QStringLiteral("Valoare"));
    panel->resize(300, 40);
    std::unique_ptr<TMsgDialogForm> form(BuildMsgDialogForm(QStringLiteral("Titlu"), panel, 0));
    form->show();
    form->grab().save(ArtifactFile(QStringLiteral("MsgDialog_%1dpi.png").arg(qEnvironmentVariable(DialogDpiChild))));
    // The marks set the number apart from the lines gtest prints to the same output.
    std::printf("@@%d@@\n", form->font().pixelSize());
}

// The dialog's font is 15 pixels high on a 120-dpi screen and 11 on any
// other; Qt scales the screens above 96 dpi, so the choice is by the screen's
// real resolution, not the 96 Qt lays the widgets out at.
TEST(InputBoxFont, OnlyA120DpiScreenGetsTheLargeFont)
{
    // 144 and 192 are there to show that the large font goes with exactly 120 and not with
    // everything from 120 up.
    const struct {
        int Dpi;
        const char* Expected; // the font's height in pixels
    } cases[] = {{96, "11"}, {120, "15"}, {144, "11"}, {192, "11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dpi);
        // The child is chosen by its full test name, so renaming the test above means changing
        // this string as well.
        EXPECT_EQ(ChildOnScreen(QStringLiteral("InputBoxTest.DialogOfTheScreenItRunsOn"), QSize(1024, 768), c.Dpi,
                                DialogDpiChild, QString::number(c.Dpi))
                      .toStdString(),
                  c.Expected);
    }
}

// The magnitude comes first and the special case second: -1 becomes 1 and then 0, while -7 becomes
// 7 and stays.
TEST(InputBoxHelp, TheHelpContextIsTheMagnitudeWithOneBecomingZero)
{
    const struct {
        int given, help;
    } cases[] = {{0, 0}, {1, 0}, {-1, 0}, {2, 2}, {-7, 7}, {1234, 1234}};
    for (const auto& c : cases)
        EXPECT_EQ(MsgDialogHelpContext(c.given), c.help) << c.given;
}

TEST_F(InputBoxTest, EnterInTheIntegerBoxAnswersOk)
{
    qint64 value = 0;
    // Enter is posted rather than sent, so the form handles it after this action has returned. The
    // event is made with new because postEvent takes ownership of it.
    ModalScript script({[](QWidget* form) {
        QLineEdit* e = Edit(form);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        e->del();
        Type(e, QStringLiteral("42"));
        // The key filter lets Enter through to the form's default button.
        QCoreApplication::postEvent(
            e, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    }});
    EXPECT_TRUE(InputInteger(QString(), QStringLiteral("Numar:"), value, 0, 100));
    EXPECT_EQ(value, 42);
    // One window means that the first answer was accepted, with no message and no second box.
    EXPECT_EQ(script.Seen.size(), 1);
}
