/*
 * Exercises the message dialog from its text helpers up to whole runs of TavrMessageDlg. That call
 * blocks until the dialog closes, so every test that needs an answer hands a DialogDriver an
 * action beforehand; the action gets the open form, and the driver keeps what it saw for checks
 * afterwards. Clicks and keys are mostly queued rather than sent, so they arrive once the action
 * has returned. The switches that steer the dialog are shared global state, so each test sets them
 * before the call, and a TStateGuard stands over CoreState while they change.
 */
#include "DialogDriver.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The click waits for the next turn of the event loop, so the driver's action finishes first and
// may still set the check box or read labels after asking for it. The button is the timer's
// context: if it is destroyed earlier, the click is dropped.
void ClickButton(TMessageForm* f, QPushButton* b) { QTimer::singleShot(0, b, &QPushButton::click); }

void PressKey(TMessageForm* f, int key)
{
    // postEvent takes ownership of the event and deletes it after delivery, so it must come from
    // the heap.
    QCoreApplication::postEvent(f, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

// Fixture for tests that run the dialog itself. It starts in interactive mode, because
// TavrMessageDlg otherwise returns 0 without opening anything.
class MessageDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InteractiveMode = true;
        ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
        HolderAutoSave = false;
    }
    void TearDown() override
    {
        // The trace window exists only in tests that showed it, hence the check.
        if (MsgHolder())
            MsgHolder()->close();
        // Deferred deletions wait for an event loop, and none runs between tests. Delivering them
        // here keeps an object from one test from lingering into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The trace lines written so far.
    static QStringList TraceLines()
    {
        // Gives whole lines, so contains() in the tests matches a complete line and not a part of
        // one. Without a trace window the list is empty; an empty memo gives a single empty line
        // instead.
        return MsgHolder() ? MsgHolder()->MsgMemo->toPlainText().split(QLatin1Char('\n')) : QStringList();
    }
    // Members are built before SetUp and destroyed after TearDown, in reverse order, so the guard
    // covers every switch set by the fixture or a test body and outlives the temporary folder.
    TStateGuard state{CoreState};
    TempExeFolder exe;
};

} // namespace

// The "##" step runs once from left to right before "#" becomes a CR: "a###b" turns into "a##b"
// and then into two breaks, while "a##b" turns into "a#b" and one break.
TEST(MessageTextTest, NormalisationOfTheShownText)
{
    struct Case { const char* text; const char* shown; };
    const Case cases[] = {
        {"unu#doi", "unu\rdoi"},
        {"unu\r\ndoi", "unu\rdoi"},
        {"unu\rdoi#trei", "unu\rdoi#trei"},      // a lone CR keeps the "#" literally
        {"a##b", "a\rb"},
        {"a###b", "a\r\rb"},                     // one pass of "##" -> "#"
        // A blank line the caller wrote stays one blank line (a catalogue's
        // "##" still makes one break).
        {"a\r\n\r\nb", "a\r\rb"},
        {"a\r\n\r\n\r\nb", "a\r\rb"},
        {"Ce s-a intamplat\r\n\r\nCe faci#pe doua linii\r\n\r\nDetaliu", "Ce s-a intamplat\r\rCe faci\rpe doua linii\r\rDetaliu"},
        {"a\rb\r\n\r\nc#d", "a\rb\r\rc#d"}, // with a lone CR too
        {"`cu` accent`", "cu accent"},
        {"  #a#  ", "a"},                         // leading breaks go, one final break goes
        {"a#b#", "a\rb\r"},                      // a final break after another stays
        {"a\nb", "a\nb"},                         // a lone LF is not a break of the dialog
        {"\t\x01text\x02 ", "text"},              // trimmed of every control character
        {"#", ""},                                // emptied texts end (no endless loop)
        {"`", ""},
        {"#\r\n#", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeDlgText(S(c.text)), S(c.shown)) << c.text;
}

// The key lies between "<UNIC" and the first "UNIC>" after it. Unless both are found in that
// order, the whole text serves as display and key alike. In "a<UNIC>b" the two markers share their
// letters, which leaves "ab" to show and an empty key.
TEST(MessageTextTest, KeyBetweenMarkers)
{
    struct Case { QString text; QString display; QString key; };
    // Longer than the 255 characters kept for display. The marked key in front takes 11
    // characters, so getting 255 x's back shows that the markers come out before the cut; the
    // other order would leave 244.
    const QString longTail(300, QLatin1Char('x'));
    const Case cases[] = {
        {S("Intrebare<UNICcheie1UNIC> rest"), S("Intrebare rest"), S("cheie1")},
        {S("fara marcaje"), S("fara marcaje"), S("fara marcaje")},
        {S("doar <UNIC inceput"), S("doar <UNIC inceput"), S("doar <UNIC inceput")},
        {S("a<UNIC>b"), S("ab"), S("")},           // overlapping markers: empty key
        // An end marker before the start marker does not count.
        {S("x UNIC> y<UNICkUNIC> z"), S("x UNIC> y z"), S("k")},
        {S("x UNIC> y<UNIC z"), S("x UNIC> y<UNIC z"), S("x UNIC> y<UNIC z")},
        {S("<UNICkUNIC>") + longTail, longTail.left(255), S("k")},
    };
    for (const Case& c : cases) {
        const TDlgText parts = SplitDlgKey(c.text);
        EXPECT_EQ(parts.Display, c.display) << c.text.toStdString();
        EXPECT_EQ(parts.Key, c.key) << c.text.toStdString();
    }
}

// Each database setting reacts only to its own driver's text. Without PostgreSQL the text is cut
// at the ORA code, so "Salvare: ORA-02292 integrity" keeps "Salvare: ". With it, a text holding
// the driver prefix is replaced as a whole by "PG Error", and the leading "Salvare" goes too.
TEST(MessageTextTest, DriverPrefixesAreCutOnlyWhenTechnicalDetailsAreHidden)
{
    // A plain TEST has no fixture, so it needs a guard of its own before the loop changes the two
    // switches.
    TStateGuard state{CoreState};
    struct Case { bool hide; bool pg; const char* text; const char* shown; };
    const Case cases[] = {
        {false, false, "x Oracle Error: ORA-00001 unique", "x Oracle Error: ORA-00001 unique"},
        {true, false, "x Oracle Error: ORA-00001 unique", "x Oracle Error"},
        {true, false, "Salvare: ORA-02292 integrity", "Salvare: "},
        {true, false, "[PG][libpq] ERROR: duplicate", "[PG][libpq] ERROR: duplicate"},
        {true, true, "Salvare [PG][libpq] ERROR: duplicate key", "PG Error"},
        {true, true, "x Oracle Error: ORA-1", "x Oracle Error: ORA-1"},
        {false, true, "[PG][libpq] ERROR: x", "[PG][libpq] ERROR: x"},
    };
    for (const Case& c : cases) {
        HideTechDetails = c.hide;
        IsPostgreSQL = c.pg;
        EXPECT_EQ(CutTechDetails(S(c.text)), S(c.shown)) << c.text;
    }
}

// The expected answer is OK, Yes or Retry when the set holds one of them, and Cancel otherwise,
// even for a lone No. The default passed in is mbYes throughout and has no say: {mbOK} still gives
// mrOk.
TEST_F(MessageDlgTest, QuietAnswersComeFromTheButtonSetWithoutAWindow)
{
    QuietAnswers = true;
    struct Case { TMsgDlgButtons buttons; int result; };
    const Case cases[] = {
        {{mbOK}, mrOk},
        {mbOKCancel, mrOk},
        {mbYesNo, mrYes},
        {mbYesNoCancel, mrYes},
        {{mbRetry, mbCancel}, mrRetry},
        {{mbNo}, mrCancel},
        {{mbAbort, mbIgnore}, mrCancel},
        {{}, mrCancel},
    };
    // One driver spans the whole loop, so the zero checked at the end covers every button set.
    DialogDriver driver;
    for (const Case& c : cases)
        EXPECT_EQ(TavrMessageDlg(S("Intrebare"), QString(), mtConfirmation, 2, c.buttons, mbYes, 0), c.result)
            << c.buttons.Bits();
    EXPECT_EQ(driver.Shown(), 0);
}

TEST_F(MessageDlgTest, StepRecordingShowsTheWindowDespiteQuietAnswers)
{
    QuietAnswers = true;
    RecorderOn = true;
    DialogDriver driver([](TMessageForm* f) {
        EXPECT_FALSE(f->CheckNuMaiAfisa->isEnabled());
        // No is clicked on purpose: the quiet answer for this set would be mrYes, so mrNo can only
        // come from the window.
        ClickButton(f, f->BtnNu);
    });
    EXPECT_EQ(TavrMessageDlg(S("Intrebare"), QString(), mtConfirmation, 2, mbYesNo, mbYes, 0), mrNo);
    EXPECT_EQ(driver.Shown(), 1);
}

TEST_F(MessageDlgTest, NothingHappensOutsideInteractiveModeOrForEmptyTexts)
{
    // The trace window is opened and emptied first, so that a line logged by either call would be
    // seen.
    ShowMsgHolder();
    MsgHolder()->MsgMemo->clear();
    DialogDriver driver;
    InteractiveMode = false;
    EXPECT_EQ(TavrMessageDlg(S("Mesaj"), S("Titlu"), mtError, 2, {mbOK}, mbOK, 0), 0);
    EXPECT_TRUE(MsgHolder()->MsgMemo->toPlainText().isEmpty());
    // With interactive mode back on, only the text can stop the dialog: blanks, line breaks and
    // tabs alone count as empty.
    InteractiveMode = true;
    EXPECT_EQ(TavrMessageDlg(S(" \r\n\t"), S("Titlu"), mtError, 2, {mbOK}, mbOK, 0), 0);
    EXPECT_TRUE(MsgHolder()->MsgMemo->toPlainText().isEmpty());
    EXPECT_EQ(driver.Shown(), 0);
}

// The answer is mrCancel although the set offers only OK. The text is recognised despite the
// spaces around it, and the trace holds it trimmed, since the check compares a whole line.
TEST_F(MessageDlgTest, IntegerOverflowAnswersCancelButIsLogged)
{
    ShowMsgHolder();
    DialogDriver driver;
    EXPECT_EQ(TavrMessageDlg(S("  Integer overflow "), QString(), mtError, 2, {mbOK}, mbOK, 0), mrCancel);
    EXPECT_EQ(driver.Shown(), 0);
    EXPECT_TRUE(TraceLines().contains(S("Integer overflow")));
}

// An empty caption gets the title of its type, except for mtCustom, which stays untitled; a given
// caption wins and loses its backticks. In the last case the default, mbNo, is not among the
// buttons, so no button is the default.
TEST_F(MessageDlgTest, ButtonsTitlesAndResultsOfEachDialogType)
{
    struct Case {
        TMsgDlgType type;
        const char* caption;
        TMsgDlgButtons buttons;
        TMsgDlgBtn def;
        QStringList shown;
        const char* defaultButton;
        const char* click;
        int result;
        const char* title;
    };
    const Case cases[] = {
        {mtWarning, "", {mbOK}, mbOK, {S("BtnOk")}, "BtnOk", "BtnOk", mrOk, "Atentie !"},
        {mtError, "`Eroare` grava", {mbOK}, mbOK, {S("BtnOk")}, "BtnOk", "BtnOk", mrOk, "Eroare grava"},
        {mtInformation, "", mbOKCancel, mbCancel, {S("BtnOk"), S("BtnRenunt")}, "BtnRenunt", "BtnRenunt", mrCancel,
         "Informatie :"},
        {mtConfirmation, "", mbYesNo, mbNo, {S("BtnDa"), S("BtnNu")}, "BtnNu", "BtnDa", mrYes, "Confirma :"},
        {mtConfirmation, "Inchidere", mbYesNoCancel, mbYes, {S("BtnDa"), S("BtnNu"), S("BtnRenunt")}, "BtnDa", "BtnNu",
         mrNo, "Inchidere"},
        {mtCustom, "", {mbYes}, mbNo, {S("BtnDa")}, "", "BtnDa", mrYes, ""},
    };
    for (const Case& c : cases) {
        // The action captures this string by reference, so it is declared before the driver and
        // lives until the dialog has closed. The names in the table are object names, which is
        // what findChild looks up.
        const QString click = S(c.click);
        DialogDriver driver([&](TMessageForm* f) { ClickButton(f, f->findChild<QPushButton*>(click)); });
        EXPECT_EQ(TavrMessageDlg(S("Textul#mesajului"), S(c.caption), c.type, 2, c.buttons, c.def, 0), c.result)
            << c.title;
        EXPECT_EQ(driver.Shown(), 1);
        EXPECT_EQ(driver.Buttons, c.shown) << c.title;
        EXPECT_EQ(driver.DefaultButton, S(c.defaultButton)) << c.title;
        EXPECT_EQ(driver.Title, S(c.title));
        EXPECT_EQ(driver.Text, S("Textul\rmesajului"));
    }
}

// Escape takes Cancel if offered, else No, else the lone OK; Enter takes the default, so Yes/No
// with mbNo gives mrNo.
TEST_F(MessageDlgTest, EscapeAndEnterKeys)
{
    struct Case { TMsgDlgButtons buttons; TMsgDlgBtn def; int key; int result; };
    const Case cases[] = {
        {mbYesNo, mbYes, Qt::Key_Escape, mrNo},
        {mbYesNoCancel, mbYes, Qt::Key_Escape, mrCancel},
        {{mbOK}, mbOK, Qt::Key_Escape, mrOk},
        {mbOKCancel, mbOK, Qt::Key_Escape, mrCancel},
        {{mbYes}, mbYes, Qt::Key_Return, mrYes},
        {mbYesNo, mbNo, Qt::Key_Return, mrNo},
        // An abort button counts but has no button on the form: Escape still closes.
        {{mbAbort}, mbAbort, Qt::Key_Escape, mrCancel},
    };
    for (const Case& c : cases) {
        DialogDriver driver([&](TMessageForm* f) { PressKey(f, c.key); });
        EXPECT_EQ(TavrMessageDlg(S("Tasta"), QString(), mtConfirmation, 2, c.buttons, c.def, 0), c.result)
            << c.buttons.Bits() << " key " << c.key;
    }
    DialogDriver abortOnly;
    // Armed before the blocking call below, so it fires inside the dialog's own event loop. The
    // cast yields null if another window or none is modal, and then no key is sent.
    QTimer::singleShot(50, [] {
        if (auto* f = qobject_cast<TMessageForm*>(QApplication::activeModalWidget()))
            PressKey(f, Qt::Key_Escape);
    });
    TavrMessageDlg(S("Abort"), QString(), mtError, 2, {mbAbort}, mbAbort, 0);
    EXPECT_TRUE(abortOnly.Buttons.isEmpty());
}

TEST_F(MessageDlgTest, MouseAndPostedEnterPressTheDefaultButton)
{
    // Right click: copies the text and presses the default button.
    {
        DialogDriver right([](TMessageForm* f) {
            // sendEvent delivers at once and leaves ownership with the caller, so a stack event is
            // right here, unlike with postEvent. Both buttons are offered and No is the default,
            // which ties the result to the default button.
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(f, &e);
        });
        EXPECT_EQ(TavrMessageDlg(S("Copiaza#asta"), QString(), mtConfirmation, 2, mbYesNo, mbNo, 0), mrNo);
        EXPECT_EQ(QApplication::clipboard()->text(), S("Copiaza\rasta"));
    }

    // The third left click on the text presses the default button.
    {
        int clicksSeen = 0;
        DialogDriver left([&](TMessageForm* f) {
            for (int i = 0; i < 3; ++i) {
                QMouseEvent e(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
                QCoreApplication::sendEvent(f->MsgLAbel, &e);
                // Read after each click, while the action still holds the form; the value left
                // over is the count after the third.
                clicksSeen = f->Clickuri;
            }
        });
        EXPECT_EQ(TavrMessageDlg(S("Click"), QString(), mtConfirmation, 2, mbYesNo, mbYes, 0), mrYes);
        EXPECT_EQ(clicksSeen, 3);
    }

    DialogDriver posted([](TMessageForm* f) {
        // Queued like a key press, so the default button is pressed only after the action has
        // returned.
        QCoreApplication::postEvent(f, new QEvent(TMessageForm::PressDefaultEvent()));
    });
    EXPECT_EQ(TavrMessageDlg(S("Enter"), QString(), mtInformation, 2, mbOKCancel, mbOK, 0), mrOk);
}

TEST_F(MessageDlgTest, RememberedAnswerHoldsForTheKeyWhateverTheRestOfTheText)
{
    {
        // The box is ticked before the queued click arrives, so the answer Yes is stored with it.
        // The block destroys this driver before the next one starts.
        DialogDriver first([](TMessageForm* f) {
            f->CheckNuMaiAfisa->setChecked(true);
            ClickButton(f, f->BtnDa);
        });
        EXPECT_EQ(TavrMessageDlg(S("Continui importul?<UNICimport-1UNIC> (fisierul a.txt)"), QString(), mtConfirmation, 2,
                                 mbYesNo, mbNo, 0),
                  mrYes);
        EXPECT_TRUE(first.BoxVisible);
        EXPECT_EQ(first.Text, S("Continui importul? (fisierul a.txt)"));
    }

    {
        DialogDriver later;
        // The default is No, yet Yes comes back without a window, so the answer was remembered.
        // The key alone decides, and its letter case does not matter: "IMPORT-1" finds "import-1".
        EXPECT_EQ(TavrMessageDlg(S("Alt text<UNICIMPORT-1UNIC>"), QString(), mtConfirmation, 2, mbYesNo, mbNo, 0), mrYes);
        EXPECT_EQ(later.Shown(), 0);
    }
    // Another key is asked.
    DialogDriver other([](TMessageForm* f) { ClickButton(f, f->BtnNu); });
    EXPECT_EQ(TavrMessageDlg(S("Alt text<UNICimport-2UNIC>"), QString(), mtConfirmation, 2, mbYesNo, mbNo, 0), mrNo);
    EXPECT_EQ(other.Shown(), 1);
}

// The last argument of -1 hides the box, where 0 lets an ordinary Yes/No question show it.
TEST_F(MessageDlgTest, WithoutTheBoxNothingIsRemembered)
{
    // The second round repeats the same text; had the first answer been stored, no window would
    // open and Shown() would be 0.
    for (int round = 0; round < 2; ++round) {
        DialogDriver driver([](TMessageForm* f) {
            f->CheckNuMaiAfisa->setChecked(true); // hidden: a tick cannot count
            ClickButton(f, f->BtnDa);
        });
        EXPECT_EQ(TavrMessageDlg(S("Fara casuta"), QString(), mtConfirmation, 2, mbYesNo, mbNo, -1), mrYes);
        EXPECT_EQ(driver.Shown(), 1) << round;
        EXPECT_FALSE(driver.BoxVisible);
    }
    EXPECT_EQ(CoreState.RememberedAnswers.Count(), 0);
}

// The box stays hidden here although 0 is passed, and ticking it from code must not store
// anything. Each question is asked twice, so a stored answer would show up as a missing second
// window.
TEST_F(MessageDlgTest, SaveAndCloseQuestionsAreNeverRemembered)
{
    struct Case { QString text; TMsgDlgButtons buttons; TMsgDlgType type; const char* answer; int result; };
    const Case cases[] = {
        // The close question of the settings form (Cancel keeps the window open).
        {S("Ai modificat setarile. Le salvezi?"), mbYesNoCancel, mtConfirmation, "BtnRenunt", mrCancel},
        // The save question after failed validation (No refuses the save).
        {S("Setarile au probleme pe care interfata le refuza la pornire:\r\n\r\nToken : obligatoriu\r\n\r\n"
           "Salvezi totusi?"),
         mbYesNo, mtWarning, "BtnNu", mrNo},
        // Any question that offers Cancel.
        {S("Continui?"), mbYesNoCancel, mtConfirmation, "BtnRenunt", mrCancel},
        {S("Tiparesc?"), mbOKCancel, mtConfirmation, "BtnRenunt", mrCancel},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            const QString answer = S(c.answer);
            DialogDriver driver([&](TMessageForm* f) {
                f->CheckNuMaiAfisa->setChecked(true);
                ClickButton(f, f->findChild<QPushButton*>(answer));
            });
            EXPECT_EQ(TavrMessageDlg(c.text, QString(), c.type, 2, c.buttons, mbYes, 0), c.result);
            EXPECT_EQ(driver.Shown(), 1) << c.text.toStdString() << " round " << round;
            EXPECT_FALSE(driver.BoxVisible) << c.text.toStdString();
        }
    }
    EXPECT_EQ(CoreState.RememberedAnswers.Count(), 0);
    // The buttons are the same in both calls, so the wording decides: deleting a line may be
    // remembered, the save question may not, whatever its letter case.
    EXPECT_TRUE(MayRememberAnswer(S("Stergi linia?"), mbYesNo));
    EXPECT_FALSE(MayRememberAnswer(S("ai MODIFICAT setarile. le salvezi?"), mbYesNo));
}

// A setting of 600 yields an interval of 60000 ms. The first tick leaves the window open and the
// second closes it with mrCancel, even though OK is the only button.
TEST_F(MessageDlgTest, AutoCloseEndsAnUntouchedSingleButtonDialogAfterTwoIntervals)
{
    AutoCloseOn = true;
    AutoCloseSec = 600; // a minute: the test ticks in place of the timer
    int interval = 0;
    bool openAfterOneTick = false;
    {
        DialogDriver driver([&](TMessageForm* f) {
            interval = f->AutoCloseInterval();
            f->AutoCloseTick();
            // Has to be read between the two ticks, since the second one closes the form.
            openAfterOneTick = f->isVisible();
            f->AutoCloseTick();
        });
        EXPECT_EQ(TavrMessageDlg(S("Se inchide singur"), QString(), mtInformation, 2, {mbOK}, mbOK, 0), mrCancel);
        EXPECT_EQ(driver.Shown(), 1);
        EXPECT_EQ(interval, 60000);
        EXPECT_TRUE(openAfterOneTick);
    }

    // A question with two buttons waits for its answer.
    {
        // Starts at -1 so that the expected 0 proves the action ran and read the interval.
        int questionInterval = -1;
        DialogDriver question([&](TMessageForm* f) {
            questionInterval = f->AutoCloseInterval();
            ClickButton(f, f->BtnNu);
        });
        EXPECT_EQ(TavrMessageDlg(S("Intrebare"), QString(), mtConfirmation, 2, mbYesNo, mbYes, 0), mrNo);
        EXPECT_EQ(questionInterval, 0);
    }

    // In test mode nothing closes by itself.
    TestMode = true;
    int testModeInterval = -1;
    DialogDriver testMode([&](TMessageForm* f) {
        testModeInterval = f->AutoCloseInterval();
        ClickButton(f, f->BtnOk);
    });
    EXPECT_EQ(TavrMessageDlg(S("Test"), QString(), mtInformation, 2, {mbOK}, mbOK, 0), mrOk);
    EXPECT_EQ(testModeInterval, 0);
}

// The switch starts off and the setting holds an arbitrary 77, so the call must bring its own
// interval for this one dialog and put both values back afterwards.
TEST_F(MessageDlgTest, AutoCloseMessageDlgRestoresTheSwitches)
{
    AutoCloseOn = false;
    AutoCloseSec = 77;
    int interval = 0;
    DialogDriver driver([&](TMessageForm* f) {
        interval = f->AutoCloseInterval();
        f->AutoCloseTick();
        f->AutoCloseTick();
    });
    EXPECT_EQ(AutoCloseMessageDlg(S("Salvat"), QString(), mtInformation, 2, {mbOK}, mbOK, 0), mrCancel);
    EXPECT_EQ(interval, 500); // closes after two intervals of half a second
    EXPECT_FALSE(AutoCloseOn);
    EXPECT_EQ(AutoCloseSec, 77);
}

TEST_F(MessageDlgTest, TestModeWithTheQuietTraceWindowSkipsSingleButtonMessages)
{
    TestMode = true;
    HolderNoMsg = true;
    // TraceLines reads from this window, so it must exist before the first message.
    ShowMsgHolder();
    {
        DialogDriver driver;
        // The skipped message returns 0, not a button result, but its text and its title still
        // reach the trace.
        EXPECT_EQ(TavrMessageDlg(S("Doar OK"), S("Info"), mtInformation, 2, {mbOK}, mbOK, 0), 0);
        EXPECT_EQ(driver.Shown(), 0);
        EXPECT_TRUE(TraceLines().contains(S("Doar OK")));
        EXPECT_TRUE(TraceLines().contains(S("Info")));
    }

    DialogDriver question([](TMessageForm* f) { ClickButton(f, f->BtnDa); });
    EXPECT_EQ(TavrMessageDlg(S("Intrebare"), QString(), mtConfirmation, 2, mbYesNo, mbYes, 0), mrYes);
    EXPECT_EQ(question.Shown(), 1);
}

// The final true argument swaps the plain label for the formatted one. There "#" becomes a LF
// rather than the CR seen in the plain label, and "$2" and "&" do not appear. The user name gets a
// capital and an exclamation mark: "ion" gives "Ion!".
TEST_F(MessageDlgTest, UserGreetingAndFormattedLabel)
{
    DlgUserName = S("ion");
    QString greeting, shown;
    bool activeShown = false;
    DialogDriver driver([&](TMessageForm* f) {
        greeting = f->User->text();
        // isHidden reports a label's own state, whether or not its parent is on screen yet.
        activeShown = !f->ActiveMsgLabel->isHidden() && f->MsgLAbel->isHidden();
        shown = f->ActiveMsgLabel->text();
        ClickButton(f, f->BtnOk);
    });
    TavrMessageDlg(S("$2Salut#&lume"), QString(), mtInformation, 2, {mbOK}, mbOK, 0, true);
    EXPECT_EQ(greeting, S("Ion!"));
    EXPECT_TRUE(activeShown);
    EXPECT_EQ(shown, S("Salut\nlume"));
}
