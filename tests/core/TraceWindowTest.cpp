/*
 * Drives the trace window through the free trace functions and reads back its three memos: MsgMemo
 * for messages, SQL and timings, KMemo for flags, PMemo for rights. The fixture supplies the clock
 * and a temporary folder, so time stamps and saved files are predictable. Closing the window
 * writes the memos to disk and its options and size to global variables, which the next opening
 * reads again; several tests open and close repeatedly to check that round trip. The last test
 * sends lines from another thread.
 */
#include "DialogDriver.h"
#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/uCustomStrings.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
// Expected separator line of n macron characters; its length differs with the kind of entry it
// closes.
QString Rule(int n) { return QString(n, QChar(0x00AF)); }
// Splitting an empty string would give one empty line, so an empty memo is turned into an empty
// list first.
QStringList Lines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// A trace window opened at a fixed time, with a clock the test moves.
class TraceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFormats();
        now = QDateTime(QDate(2026, 12, 10), QTime(11, 37, 12));
        // The lambda reads the member at each call, so moving it later changes the time the window
        // sees without installing the clock again.
        CoreState.HolderClock = [this] { return now; };
        InteractiveMode = true;
        ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    }
    // Closing happens here, while the folder and the clock that the closing window uses still
    // exist. The deferred deletions are then sent by hand, as no event loop runs between tests.
    void TearDown() override
    {
        if (MsgHolder())
            MsgHolder()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the window and empties its main memo (reading the stored layout
    // writes a stopwatch line of its own).
    TMsgHolder* Open()
    {
        ShowMsgHolder();
        // Only the text goes: a stopwatch started by that opening line keeps running.
        MsgHolder()->MsgMemo->clear();
        return MsgHolder();
    }
    void Advance(int ms) { now = now.addMSecs(ms); }
    // Puts a size straight into the layout store, as text, so that a test can also store something
    // that is no number. The values are flushed before the writer is released, ready for the next
    // opening.
    void StoreWidthAndHeight(const QString& width, const QString& height)
    {
        TTavrPersistenceConfig::SetPersistencePath(exe.File(S("stiva")));
        ITavrWriter* writer = TTavrPersistenceConfig::GetWriter();
        writer->WriteProperty(S("Form@stiva"), S("MsgHolder_Width"), width);
        writer->WriteProperty(S("Form@stiva"), S("MsgHolder_Height"), height);
        writer->Flush();
        TTavrPersistenceConfig::ReleaseWriter();
    }

    // Declared first, so it is built before SetUp changes any setting and destroyed after the
    // other members.
    TStateGuard state{CoreState, FormatSettings()};
    TempExeFolder exe;
    QDateTime now;
};

} // namespace

TEST(TraceTextTest, FormattingCodesAreStripped)
{
    // The signs % and & go alone, $ goes only with a digit from 1 to 5, and ^ and @ take up to two
    // digits with them. In "a$3b%c^12d" that removes $3, % and ^12 and leaves "abcd". "%%%" loses
    // the first two signs and keeps the third, because it is last.
    struct Case { const char* text; const char* logged; };
    const Case cases[] = {
        {"a$3b%c^12d", "abcd"},
        {"ab%", "ab%"},           // the last character is never examined
        {"$6x$1y", "$6xy"},       // only $1 to $5 are codes
        {"&Salvez~", "Salvez~"},
        {"@5a@", "a@"},
        {"^1", ""},
        {"^1x", "x"},
        {"@123", "3"},            // at most two digits
        {"%%%", "%"},
        {"fara coduri", "fara coduri"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripFmtCodes(S(c.text)), S(c.logged)) << c.text;
}

TEST_F(TraceWindowTest, NothingIsWrittenWhileTheWindowIsClosed)
{
    ASSERT_EQ(MsgHolder(), nullptr);
    TraceMsg(S("p"), S("t"));
    TraceSQL(S("select 1"));
    TraceSQLTime(S("t"));
    StartCrono(S("c"));
    StepCrono(S("c"), S("d"));
    TraceAlways(S("p"), S("t"));
    TraceFlagLine(S("p"), S("FLAG: x"));
    TraceRights(S("p"), S("r"));
    TraceCompanyHeader(S("F"), S("L"));
    LogMessageText(S("c"), S("t"));

    // Opened afterwards, the window holds only what comes after.
    ShowMsgHolder();
    TMsgHolder* h = MsgHolder();
    int hookCalls = 0;
    h->FOnTraceMessage = [&](const QString&) { ++hookCalls; };
    for (const QString& line : Lines(h->MsgMemo))
        EXPECT_FALSE(line == S("pt") || line.startsWith(S("select")) || line.endsWith(S("->c")) || line == S("c") ||
                     line == S("t") || line.startsWith(S("Firma"))) << line.toStdString();
    EXPECT_TRUE(Lines(h->KMemo).isEmpty());
    EXPECT_TRUE(Lines(h->PMemo).isEmpty());

    // The hook was set on the window now closed; the count staying at zero shows that later calls
    // no longer reach it.
    h->close();
    TraceMsg(S("p"), S("t"));
    TraceAlways(S("p"), S("t"));
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(MsgHolder(), nullptr);
}

TEST_F(TraceWindowTest, PlainLinesFollowTheirOptions)
{
    TMsgHolder* h = Open();
    QStringList hook;
    h->FOnTraceMessage = [&](const QString& s) { hook.append(s); };
    TraceMsg(S("SQL> "), S("$2Salvez&a"));
    // The check box writes through to the global at once, not only on closing.
    h->BTrace->setChecked(false);
    EXPECT_FALSE(HolderTrace);
    TraceMsg(S("x"), S("nu apare"));
    TraceAlways(S("Mereu: "), S("%apare"));
    // SQL lines depend on their own check box, so this one is written although plain tracing is
    // off.
    TraceSQL(S("select * from t"));
    h->SQL->setChecked(false);
    TraceSQL(S("select nu"));
    h->BTrace->setChecked(true);
    // Refuses plain trace lines even with tracing on; TraceAlways still gets through.
    h->SkipHolder = true;
    TraceMsg(S("x"), S("refuzat"));
    TraceAlways(S("a"), S("b"));
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("SQL> Salveza"), S("Mereu: apare"), S("select * from t"), S("ab")}));
    // One line fewer than the memo: the hook is not called for SQL lines.
    EXPECT_EQ(hook, QStringList({S("SQL> Salveza"), S("Mereu: apare"), S("ab")}));
}

TEST_F(TraceWindowTest, CompanyHeaderOnceUntilAnotherLine)
{
    TMsgHolder* h = Open();
    h->MsgMemo->clear();
    TraceCompanyHeader(S("ALFA"), S("12.2026"));
    // An identical header straight after the first is dropped, together with its rule.
    TraceCompanyHeader(S("ALFA"), S("12.2026"));
    TraceMsg(QString(), S("linie"));
    // An empty company name gives the administration heading, and the period is left out.
    TraceCompanyHeader(QString(), S("12.2026"));
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("Firma: ALFA, 12.2026"), Rule(44), S("linie"),
                                              S("Administrare ROVaruvadeda"), Rule(44)}));
}

TEST_F(TraceWindowTest, FlagAndRightsLines)
{
    TMsgHolder* h = Open();
    TraceFlagLine(S("K: "), S("LUNA=12"));
    TraceFlagLine(S("K: "), S("LUNA=12"));
    // The check for duplicates is a search within the existing entries, so "LUNA" counts as
    // present because "LUNA=12" is.
    TraceFlagLine(S(""), S("LUNA"));        // already in the list (inside another entry)
    TraceFlagLine(S("FLAG: "), S("Testare.dat"));
    TraceRights(S("Drept: "), S("STERGERE"));
    // The K entry is closed by underscores and the FLAG entry by macrons, both 24 long.
    EXPECT_EQ(Lines(h->KMemo), QStringList({S("<K: LUNA=12>"), QString(24, QLatin1Char('_')), S("<FLAG: Testare.dat>"),
                                            Rule(24)}));
    EXPECT_EQ(Lines(h->PMemo), QStringList({S("Drept: STERGERE"), Rule(13)}));
}

TEST_F(TraceWindowTest, StopwatchLines)
{
    TMsgHolder* h = Open();
    StartCrono(S("pas unu"));
    // The stamp reads hour, a space, then minutes:seconds:milliseconds. Opening the window had
    // started a stopwatch already, so only the last line is compared.
    EXPECT_EQ(Lines(h->MsgMemo).last(), S("Start CRONO: 11 37:12:000->pas unu"));
    h->MsgMemo->clear();
    Advance(1500);
    StepCrono(S("pas"), S("doi"));
    Advance(250);
    StepCrono(S("pas"), S("trei"));
    Advance(61001);
    StartCrono(S("nou"));
    // Elapsed times are minutes:seconds:milliseconds. Total runs from the start, the last step
    // from the step before: 1500 + 250 gives 00:01:750 and 00:00:250. Starting anew first closes
    // the running stopwatch, at 1750 + 61001 = 62751 ms, or 01:02:751.
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({
                                     S("__ Total=00:01:500(Last step=00:01:500)->pas doi"),
                                     S("__ Total=00:01:750(Last step=00:00:250)->pas trei"),
                                     S(" Total=01:02:751->Stop prev CRONO"),
                                     S("Start CRONO: 11 38:14:751->nou"),
                                 }));
    // Hours are not shown, and a span across midnight counts forward.
    now = QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59, 500));
    StartCrono(S("seara"));
    Advance(1000);
    StepCrono(S("dimineata"));
    // The two texts are joined by a space, which remains at the end when the second is left out.
    EXPECT_EQ(Lines(h->MsgMemo).last(), S("__ Total=00:01:000(Last step=00:01:000)->dimineata "));
}

// With no stopwatch running, the first step starts it; the next one is a
// step with both elapsed times.
TEST_F(TraceWindowTest, AFirstStepStartsTheStopwatch)
{
    HolderTrace = false; // the window's own start-up line is not written: no stopwatch runs
    TMsgHolder* h = Open();
    ASSERT_FALSE(CoreState.CronoStart.isValid());
    // Switched on only after the opening; otherwise the opening line would have started a
    // stopwatch and the first step would be an ordinary one.
    h->BTrace->setChecked(true);
    StepCrono(S("pas"), S("unu"));
    Advance(1500);
    StepCrono(S("pas"), S("doi"));
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("Start CRONO: 11 37:12:000->pas unu"),
                                              S("__ Total=00:01:500(Last step=00:01:500)->pas doi")}));
}

TEST_F(TraceWindowTest, SqlTiming)
{
    TMsgHolder* h = Open();
    h->MsgMemo->clear();
    TraceSQL(S("select 1"));
    Advance(2250);
    // Measures from the latest TraceSQL call: 2250 ms is shown as 00:02:250, followed by a rule of
    // 30.
    TraceSQLTime(S("gata"));
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("select 1"), S("TIME=00:02:250 gata"), Rule(30)}));
}

TEST_F(TraceWindowTest, MessageTextsAreDatedAndSplitIntoLines)
{
    TMsgHolder* h = Open();
    h->Beep->setChecked(false);
    h->MsgMemo->clear();
    // A carriage return separates lines, and the empty line between two of them is dropped.
    LogMessageText(S("Eroare !"), S("unu\r\rdoi\rtrei"));
    // With neither title nor text nothing is written, not even the rule and the date. With only
    // the title missing, its line is left out.
    LogMessageText(QString(), QString());
    LogMessageText(QString(), S("fara titlu"));
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({Rule(23), S("10.12.2026 11:37:12"), S("Eroare !"), S("unu"), S("doi"),
                                              S("trei"), Rule(23), S("10.12.2026 11:37:12"), S("fara titlu")}));
}

TEST_F(TraceWindowTest, ReceiverGetsLinesBeforeOrInsteadOfTheWindow)
{
    TMsgHolder* h = Open();
    h->MsgMemo->clear();
    QStringList got;
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    CoreState.TraceReceiver->OnTraceMsg = [&](const QString& s) { got.append(S("msg:") + s); };
    // The receiver gets the text with its formatting codes, "a%b", while the memo gets "ab".
    TraceMsg(S("a"), S("%b"));
    TraceSQL(S("select"));          // no SQL handler: the message handler gets it
    // From here the handlers replace the window, so "cd" and "update" do not appear in the memo.
    CoreState.TraceReceiver->Exclusive = true;
    TraceMsg(S("c"), S("%d"));
    CoreState.TraceReceiver->OnTraceSQL = [&](const QString& s) { got.append(S("sql:") + s); };
    TraceSQL(S("update"));
    EXPECT_EQ(got, QStringList({S("msg:a%b"), S("msg:select"), S("msg:cd"), S("sql:update")}));
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("ab"), S("select")}));
    // An exclusive receiver still starts the SQL timing.
    Advance(100);
    // The timing line goes to the window even while the receiver is exclusive.
    TraceSQLTime(S("t"));
    EXPECT_EQ(Lines(h->MsgMemo).at(2), S("TIME=00:00:100 t"));
}

TEST_F(TraceWindowTest, ClosingSavesTheMemosUnderMesaje)
{
    TMsgHolder* h = Open();
    EXPECT_EQ(h->PDateCaption->text(), S("10.12.2026 11:37:12"));
    h->MsgMemo->setPlainText(S("linia 1\nlinia 2"));
    h->KMemo->setPlainText(S("<K>"));
    h->close();
    // Day, month, year and time make up the name: 10.12.2026 11:37:12 becomes
    // M10122026_11_37_12.txt. The other two memos add K or P after the extension, and an empty
    // memo leaves no file.
    const QString file = S("Mesaje/M10122026_11_37_12.txt");
    // Lines are written with CR LF, the last one included.
    EXPECT_EQ(exe.Read(file), QByteArray("linia 1\r\nlinia 2\r\n"));
    EXPECT_EQ(exe.Read(file + S("K")), QByteArray("<K>\r\n"));
    EXPECT_FALSE(QFileInfo::exists(exe.File(file + S("P"))));
    EXPECT_EQ(AutoSaveFileName, exe.File(file));
    EXPECT_FALSE(HolderActive);
    EXPECT_FALSE(HolderInUse);
}

TEST_F(TraceWindowTest, NoFileWithoutAutoSaveOrLines)
{
    struct Case { bool autoSave; const char* text; };
    const Case cases[] = {{true, ""}, {false, "linie"}};
    for (const Case& c : cases) {
        TMsgHolder* h = Open();
        h->AutoSalvare->setChecked(c.autoSave);
        h->MsgMemo->setPlainText(S(c.text));
        h->KMemo->setPlainText(S("<K>"));
        h->close();
        // The main memo decides: when it is empty the flag line is not saved either, and the
        // folder is not even created.
        EXPECT_FALSE(QFileInfo::exists(exe.File(S("Mesaje")))) << c.text;
        EXPECT_TRUE(AutoSaveFileName.isEmpty());
    }
}

TEST_F(TraceWindowTest, AFolderThatCannotBeMadeIsReported)
{
    // A plain file under the folder's name makes creating the folder fail.
    exe.Write(S("Mesaje"), "un fisier, nu un director");
    TMsgHolder* h = Open();
    h->MsgMemo->setPlainText(S("linie"));
    // The click is queued with a zero timer, so it comes from the event loop after this handler
    // has returned.
    DialogDriver driver([](TMessageForm* f) { QTimer::singleShot(0, f->BtnOk, &QPushButton::click); });
    h->close();
    EXPECT_EQ(driver.Shown(), 1);
    EXPECT_TRUE(driver.Text.startsWith(S("Nu pot crea directorul \r "))) << driver.Text.toStdString();
    EXPECT_TRUE(driver.Text.endsWith(S("Mesaje")));
    EXPECT_EQ(driver.Buttons, QStringList({S("BtnOk")}));
    EXPECT_EQ(driver.Title, S("Informatie :"));
    EXPECT_TRUE(AutoSaveFileName.isEmpty());
    EXPECT_EQ(exe.Read(S("Mesaje")), QByteArray("un fisier, nu un director"));
}

TEST_F(TraceWindowTest, ReloadBringsBackTheSavedLines)
{
    int flagClicks = 0;
    // The double-click handler given here has to survive the reload and is looked for in the new
    // window below.
    ShowMsgHolder([&](const QString&) { ++flagClicks; });
    TMsgHolder* h = MsgHolder();
    h->MsgMemo->clear();
    TraceMsg(QString(), S("inainte"));
    TraceRights(QString(), S("drept"));
    // Moving the clock lets the caption show that the new window has its own opening time,
    // 11:37:15.
    Advance(3000);
    ReloadMsgHolder();
    TMsgHolder* again = MsgHolder();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, h);
    EXPECT_TRUE(HolderActive);
    EXPECT_EQ(Lines(again->MsgMemo), QStringList({S("inainte")}));
    EXPECT_EQ(Lines(again->PMemo), QStringList({S("drept"), Rule(13)}));
    EXPECT_TRUE(Lines(again->KMemo).isEmpty());
    EXPECT_TRUE(again->FOnDblClickKMemo != nullptr);
    EXPECT_EQ(again->PDateCaption->text(), S("10.12.2026 11:37:15"));

    // Without an automatic save there is nothing to bring back: the reopened
    // window starts empty rather than with an older session's lines.
    again->AutoSalvare->setChecked(false);
    TraceMsg(QString(), S("nesalvat"));
    Advance(2000);
    ReloadMsgHolder();
    // Absence is tested rather than an empty memo, because opening the window can write a
    // stopwatch line.
    EXPECT_FALSE(Lines(MsgHolder()->MsgMemo).contains(S("nesalvat")));
    EXPECT_FALSE(Lines(MsgHolder()->MsgMemo).contains(S("inainte")));
}

TEST_F(TraceWindowTest, ClearingKeepsTheLinesThatMatchTheFilter)
{
    TMsgHolder* h = Open();
    h->MsgMemo->setPlainText(S("Eroare la salvare\ninformatie\nEROARE grava\nselect"));
    h->KMemo->setPlainText(S("<K>"));
    h->PMemo->setPlainText(S("P"));
    // Each line is a filter, matched anywhere in a memo line and without regard to case. The
    // trailing line break adds an empty filter, which would keep everything if it were not
    // skipped. Filters apply to the main memo only; the other two are emptied completely.
    h->Keep->setPlainText(S("EROARE\n"));
    h->ClearMemos();
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("Eroare la salvare"), S("EROARE grava")}));
    EXPECT_TRUE(Lines(h->KMemo).isEmpty());
    EXPECT_TRUE(Lines(h->PMemo).isEmpty());
    h->Keep->setPlainText(S("\nselect"));   // an empty filter line matches nothing
    h->MsgMemo->setPlainText(S("a\nselect 1"));
    h->ClearMemos();
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("select 1")}));
    h->Keep->clear();
    h->ClearMemos();
    EXPECT_TRUE(Lines(h->MsgMemo).isEmpty());
}

TEST_F(TraceWindowTest, SearchFindsAndRepeats)
{
    TMsgHolder* h = Open();
    QString text = S("abc TINTA x\n");
    text += QString(400, QLatin1Char('-'));
    text += S("\ntinta la sfarsit");
    h->MsgMemo->setPlainText(text);
    h->Search->setText(S("tinta"));
    h->Find();
    EXPECT_EQ(h->MsgMemo->textCursor().selectedText(), S("TINTA"));
    EXPECT_EQ(h->MsgMemo->textCursor().selectionStart(), 4);
    // The first line is 12 characters with its break, then come 400 dashes and another break, so
    // the second hit starts at 413.
    h->FindNext(); // a hit more than 255 characters further on is found too
    EXPECT_EQ(h->MsgMemo->textCursor().selectionStart(), text.lastIndexOf(S("tinta")));
    const int last = h->MsgMemo->textCursor().selectionStart();
    h->FindNext(); // no further hit: the selection stays
    EXPECT_EQ(h->MsgMemo->textCursor().selectionStart(), last);
    h->Search->setText(S("nimic"));
    h->Find();
    // A failed search leaves the previous selection in place, whether it was a repeat or a new
    // word.
    EXPECT_EQ(h->MsgMemo->textCursor().selectionStart(), last);
}

TEST_F(TraceWindowTest, TransparencySteps)
{
    TMsgHolder* h = Open();
    EXPECT_EQ(h->Alpha(), 150);
    struct Step { bool opaque; int alpha; };
    // Steps of 50 held between 50 and 255: 250 + 50 stops at 255, and 55 - 50 stops at 50. Going
    // down starts from the capped value, so 255 gives 205 and not 200.
    const Step steps[] = {{true, 200}, {true, 250}, {true, 255}, {false, 205}, {false, 155}, {false, 105},
                          {false, 55}, {false, 50}, {true, 100}};
    for (const Step& s : steps) {
        s.opaque ? h->MoreOpaque() : h->MoreTransparent();
        EXPECT_EQ(h->Alpha(), s.alpha);
    }
    h->close();
    EXPECT_EQ(HolderAlpha, 100);
}

TEST_F(TraceWindowTest, OptionsAndGeometryGoBackToTheVariables)
{
    HolderTrace = false;
    HolderNoMsg = false;
    HolderSQL = true;
    HolderBeep = false;
    HolderAutoSave = false;
    TMsgHolder* h = Open();
    EXPECT_FALSE(h->BTrace->isChecked());
    EXPECT_FALSE(h->NoMsg->isChecked());
    EXPECT_TRUE(h->SQL->isChecked());
    // The pointer refers to the memo only while the window is open; after closing it must be null,
    // or later output would go to a destroyed widget.
    EXPECT_EQ(WizOutputMemo, h->MsgMemo);
    // Turns tracing on from within the window; the global set to false above must come back true
    // when the window closes.
    h->ForceTraceMode();
    EXPECT_TRUE(h->TraceMode());
    h->setGeometry(40, 50, 640, 220);
    HideTechDetails = true;
    h->close();
    EXPECT_TRUE(HolderTrace);
    EXPECT_FALSE(HolderSQL); // hidden technical details switch the SQL lines off
    EXPECT_EQ(HolderWidth, 640);
    EXPECT_EQ(HolderHeight, 220);
    EXPECT_EQ(WizOutputMemo, nullptr);

    // Hidden technical details: no SQL option and no SQL lines.
    HolderSQL = true;
    h = Open();
    EXPECT_TRUE(h->SQL->isHidden());
    TraceSQL(S("select parola from utilizatori"));
    EXPECT_TRUE(Lines(h->MsgMemo).isEmpty());
    h->close();
    HideTechDetails = false;

    // Test mode uses a fixed place and size instead of the 640 x 220 kept from the earlier window.
    TestMode = true;
    h = Open();
    EXPECT_EQ(h->geometry(), QRect(55, 825, 600, 180));
    EXPECT_FALSE(h->SQL->isHidden());
}

TEST_F(TraceWindowTest, ComponentListAndCopies)
{
    TMsgHolder* h = Open();
    QObject module(qApp);
    module.setObjectName(S("ModulTest"));
    // A message catalogue the application owns, and a text of it, are left out.
    TempExeFolder dir;
    dir.Write(S("texte.json"), "{\"mlUnu\": \"Unu\"}");
    TmlCatalogue catalogue(S("MlTest"), dir.File(S("texte.json")), qApp);
    TmlText text(qApp);
    text.setObjectName(S("mlLiber"));
    h->MsgMemo->setPlainText(S("ultima"));
    h->ListComponents();
    const QStringList lines = Lines(h->MsgMemo);
    EXPECT_TRUE(lines.contains(S("Active component[QObject=ModulTest]")));
    // The list is put above the existing text, so the line that was there stays last.
    EXPECT_EQ(lines.last(), S("ultima"));
    for (const QString& l : lines) {
        EXPECT_FALSE(l.contains(S("TMsgHolder")));
        EXPECT_FALSE(l.contains(S("MlTest")) || l.contains(S("mlLiber"))) << l.toStdString();
    }

    h->CopyAll(h->PMemo);
    h->PMemo->setPlainText(S("drept 1\ndrept 2"));
    h->CopyAll(h->PMemo);
    // Line breaks must arrive as ordinary newlines, not as the paragraph separators a QTextCursor
    // selection contains.
    EXPECT_EQ(QApplication::clipboard()->text(), S("drept 1\ndrept 2"));

    QString flag;
    CoreState.KMemoDblClickHandler = [&](const QString& s) { flag = s; };
    h->KMemo->setPlainText(S("<LUNA=12>\n<FLAG: Testare.dat>"));
    QTextCursor c = h->KMemo->textCursor();
    // The first line and its break take 10 characters, so position 14 lies in the second line. The
    // handler gets that line without its angle brackets.
    c.setPosition(14);
    h->KMemo->setTextCursor(c);
    h->KMemoDblClick();
    EXPECT_EQ(flag, S("FLAG: Testare.dat"));
}

TEST_F(TraceWindowTest, LayoutIsKeptInTheStore)
{
    TMsgHolder* h = Open();
    h->resize(720, 400);
    // Applies the new size to the splitters at once, so that the sizes set next are divided within
    // the final space.
    h->layout()->activate();
    h->Splitter1->setSizes({500, 220});
    h->SplitterPreview->setSizes({150, 120});
    // Read back instead of assuming 220 and 120, since a splitter adjusts the requested sizes to
    // the space it has.
    const int panel4 = h->Panel4->width(), panel3 = h->Panel3->height();
    h->close();
    const QByteArray store = exe.Read(S("stiva"));
    EXPECT_TRUE(store.contains("MSGHOLDER_WIDTH")) << store.constData();

    HolderWidth = 400; // the store wins over the preferences
    h = Open();
    EXPECT_EQ(h->size(), QSize(720, 400));
    EXPECT_EQ(h->Panel4->width(), panel4);
    EXPECT_EQ(h->Panel3->height(), panel3);
    h->close();

    // A value that is not a whole number keeps the size the window has; the
    // window still opens.
    StoreWidthAndHeight(S("7x0"), S("400"));
    HolderWidth = 650;
    h = Open();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    // The two values are judged separately: the unusable width falls back to the preference of
    // 650, while the stored height of 400 is used.
    EXPECT_EQ(h->width(), 650);
    EXPECT_EQ(h->height(), 400);
    h->close();

    // At least 300 x 100, whatever is stored.
    StoreWidthAndHeight(S("120"), S("20"));
    h = Open();
    EXPECT_EQ(h->size(), QSize(300, 100));
}

// Trace calls from a worker run on the window's thread, in their order,
// receiver included.
TEST_F(TraceWindowTest, LinesFromAWorkerThreadReachTheWindow)
{
    TMsgHolder* h = Open();
    QStringList received;
    std::thread::id receivedOn;
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    CoreState.TraceReceiver->OnTraceSQL = [&](const QString& s) {
        received.append(s);
        receivedOn = std::this_thread::get_id();
    };
    std::thread worker([] {
        TraceMsg(S("worker: "), S("procedura lunga"));
        TraceSQL(S("select 1"));
        TraceSQLTime(S("gata"));
        TraceRights(QString(), S("drept"));
    });
    // Joining before events are processed shows that the calls are queued and do not wait: this
    // thread is blocked here, so a worker waiting for it would never finish.
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines(h->MsgMemo), QStringList({S("worker: procedura lunga"), S("select 1"), S("TIME=00:00:000 gata"), Rule(30)}));
    EXPECT_EQ(Lines(h->PMemo), QStringList({S("drept"), Rule(13)}));
    // Only the SQL handler is set, so the worker's plain message goes to the window alone. The
    // receiver is not exclusive, and the SQL line therefore appears in both.
    EXPECT_EQ(received, QStringList({S("select 1")}));
    EXPECT_EQ(receivedOn, std::this_thread::get_id());
}
