/*
 * Runs MarkPGAction and UnmarkPGAction against a work list in a temporary folder, with scripted
 * answers to their dialogs, and compares the file byte by byte. A line's form carries the action's
 * state: "ION.[key]" is being programmed, "[key]" is ready for testing, "[key]...ION" is being
 * tested and "[key]...Done" is finished. Marking moves an action forward through these states and
 * unmarking moves it back, with different rules for programmers and testers. The list is shared
 * between users through a lock file, so its release matters as much as the text.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPGActions.h"
#include "ScriptedAnswers.h"
#include "platform/Component.h"
#include "support/StateGuard.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Supplies a list folder, a current user and one action with two identities: its object name is
// the key in list kind 0, its tag 1207 the key in kind 1.
class PGActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PGActionsFolder = dir.path();  // no trailing separator: one is added
        LockUserIdent = QStringLiteral("ION");
        InteractiveMode = true;
        action.setObjectName(QStringLiteral("actFacturi"));
        action.setText(QStringLiteral("Facturi"));
        SetComponentTag(&action, 1207);
    }
    QString List(int kind = 0) const { return PGActionsFile(kind); }
    // The text ends at its first NUL. The file is closed, and so flushed, when f goes out of
    // scope, before the code under test opens it. A failed ASSERT leaves only this helper, not the
    // calling test.
    void WriteList(const char* lines, int kind = 0)
    {
        QFile f(List(kind));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines);
    }
    QByteArray ReadList(int kind = 0) const
    {
        QFile f(List(kind));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    TStateGuard state{CoreState};
    QTemporaryDir dir;
    QAction action;
};

// A line for another action, placed first in each prepared list, so that a rewrite which drops or
// changes its neighbours is caught.
const char* const Other = "ANA.[actAltele]\r\n";
} // namespace

// Taking over someone else's line needs two Yes answers, the takeover and then the confirmation:
// "ANA.[actFacturi]" becomes "ION.[actFacturi]" after two dialogs. A No to either leaves the line
// as it was. Messages with only OK change nothing.
TEST_F(PGActionsTest, Transitions)
{
    enum Step { Mark, Unmark };
    struct Case {
        const char* name;
        const char* before;  // nullptr: no work list yet
        bool tester;
        Step step;
        QStringList answers;
        const char* after;   // the action's line, or "" when it is gone; nullptr: no work list
        int dialogs;
    };
    const QString da = QStringLiteral("BtnDa"), nu = QStringLiteral("BtnNu"), ok = QStringLiteral("BtnOk"),
                  renunt = QStringLiteral("BtnRenunt");
    const Case cases[] = {
        // Mark, programmer view
        {"new list", nullptr, false, Mark, {da}, "ION.[actFacturi]", 1},
        {"new list, No", nullptr, false, Mark, {nu}, nullptr, 1},
        {"absent", "", false, Mark, {da}, "ION.[actFacturi]", 1},
        {"another programmer's", "ANA.[actFacturi]", false, Mark, {da, da}, "ION.[actFacturi]", 2},
        {"another programmer's, No", "ANA.[actFacturi]", false, Mark, {nu}, "ANA.[actFacturi]", 1},
        {"another programmer's, Yes then No", "ANA.[actFacturi]", false, Mark, {da, nu}, "ANA.[actFacturi]", 2},
        {"own programming", "ION.[actFacturi]", false, Mark, {da}, "[actFacturi]", 1},
        {"in testing", "[actFacturi]...ANA", false, Mark, {da, da}, "ION.[actFacturi]", 2},
        {"done, Cancel", "[actFacturi]...Done", false, Mark, {renunt}, "[actFacturi]...Done", 1},
        // Mark, tester view
        {"tester: new list", nullptr, true, Mark, {ok}, nullptr, 1},
        {"tester: programming", "ION.[actFacturi]", true, Mark, {ok}, "ION.[actFacturi]", 1},
        {"tester: done", "[actFacturi]...Done", true, Mark, {ok}, "[actFacturi]...Done", 1},
        {"tester: another's testing", "[actFacturi]...ANA", true, Mark, {da, da}, "[actFacturi]...Done", 2},
        {"tester: another's testing, No", "[actFacturi]...ANA", true, Mark, {nu}, "[actFacturi]...ANA", 1},
        {"tester: own testing", "[actFacturi]...ION", true, Mark, {da}, "[actFacturi]...Done", 1},
        {"tester: ready", "[actFacturi]", true, Mark, {da}, "[actFacturi]...ION", 1},
        {"tester: ready, No", "[actFacturi]", true, Mark, {nu}, "[actFacturi]", 1},
        // Unmark, programmer view
        {"unmark: no list", nullptr, false, Unmark, {}, nullptr, 0},
        {"unmark: absent", "", false, Unmark, {}, "", 0},
        {"unmark: done", "[actFacturi]...Done", false, Unmark, {da}, "ION.[actFacturi]", 1},
        {"unmark: ready", "[actFacturi]", false, Unmark, {da}, "ION.[actFacturi]", 1},
        {"unmark: another programmer's", "ANA.[actFacturi]", false, Unmark, {da, da}, "", 2},
        {"unmark: own", "ION.[actFacturi]", false, Unmark, {da}, "", 1},
        {"unmark: own, No", "ION.[actFacturi]", false, Unmark, {nu}, "ION.[actFacturi]", 1},
        // Unmark, tester view
        {"tester unmark: programming", "ANA.[actFacturi]", true, Unmark, {ok}, "ANA.[actFacturi]", 1},
        {"tester unmark: done", "[actFacturi]...Done", true, Unmark, {da}, "[actFacturi]...ION", 1},
        {"tester unmark: another's", "[actFacturi]...ANA", true, Unmark, {da, da}, "[actFacturi]", 2},
        {"tester unmark: own", "[actFacturi]...ION", true, Unmark, {da}, "[actFacturi]", 1},
        {"tester unmark: ready", "[actFacturi]", true, Unmark, {ok}, "[actFacturi]", 1},
    };
    for (const Case& c : cases) {
        // Clears the previous case's list, so a null "before" really starts without a file.
        QFile::remove(List());
        // An empty "before" writes the other line alone, without a blank line after it.
        if (c.before)
            WriteList((QByteArray(Other) + c.before + (*c.before ? "\r\n" : "")).constData());
        {
            ScriptedAnswers answers(c.answers);
            if (c.step == Mark)
                MarkPGAction(0, &action, c.tester);
            else
                UnmarkPGAction(0, &action, c.tester);
            EXPECT_EQ(answers.Texts.size(), c.dialogs) << c.name;
        }
        // The other line is expected only if the list existed before. Unmarking "ION.[actFacturi]"
        // must leave just "ANA.[actAltele]", while marking into a new list must give
        // "ION.[actFacturi]" alone.
        const QByteArray expected =
            c.after ? QByteArray(c.before ? Other : "") + c.after + (*c.after ? "\r\n" : "") : QByteArray("<none>");
        EXPECT_EQ(ReadList(), expected) << c.name;
        // The lock must be gone on every path, refusals included, or the list would stay blocked.
        EXPECT_FALSE(QFileInfo::exists(LockFileName(List()))) << c.name;
    }
}

// The takeover question defaults to Cancel, the confirmation to Yes. The first carries the current
// line as its title, and the second quotes the line as it would be written.
TEST_F(PGActionsTest, QuestionTexts)
{
    action.setText(QStringLiteral("&Facturi [F5]"));  // the display name is the bracketed part
    WriteList("ANA.[actFacturi]\r\n");
    ScriptedAnswers answers({QStringLiteral("BtnDa"), QStringLiteral("BtnNu")});
    MarkPGAction(0, &action, false);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_EQ(answers.Texts[0], QStringLiteral("F5 luata de ANA.\r Preiei tu?"));
    EXPECT_EQ(answers.Titles[0], QStringLiteral("ANA.[actFacturi]"));
    EXPECT_EQ(answers.DefaultButtons[0], QStringLiteral("BtnRenunt"));
    EXPECT_EQ(answers.Texts[1], QStringLiteral("Optiunea va deveni:\r ION.[actFacturi]!\rOK?"));
    EXPECT_EQ(answers.DefaultButtons[1], QStringLiteral("BtnDa"));
}

TEST_F(PGActionsTest, InitialIdentityAndListModuleKind)
{
    LockUserIdent = QStringLiteral("?");
    {
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        MarkPGAction(1, &action, false);
    }
    EXPECT_TRUE(List(1).endsWith(QStringLiteral("PGActionsLST.txt")));
    EXPECT_EQ(ReadList(1), QByteArray("?.[1207]\r\n"));
    // Kind 1 has its own file, so the list of kind 0 must not appear.
    EXPECT_EQ(ReadList(0), QByteArray("<none>"));

    // The first line that names the key counts; empty lines are skipped.
    WriteList("\r\nION.[12070]\r\n[1207]...ION\r\nION.[1207]\r\n", 1);
    LockUserIdent = QStringLiteral("ION");
    {
        ScriptedAnswers answers({QStringLiteral("BtnDa")});
        MarkPGAction(1, &action, true);
    }
    EXPECT_EQ(ReadList(1), QByteArray("\r\nION.[12070]\r\n[1207]...Done\r\nION.[1207]\r\n"));
}

TEST_F(PGActionsTest, LockedListIsLeftAloneOnCancel)
{
    WriteList("[actFacturi]\r\n");
    QFile lock(LockFileName(List()));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("ANA\r\n");
    // Closing writes the text out, so the code under test can read who holds the lock.
    lock.close();
    ScriptedAnswers answers({QStringLiteral("BtnRenunt")});
    MarkPGAction(0, &action, false);
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains(QStringLiteral("figureaza blocat de ANA")));
    EXPECT_EQ(ReadList(), QByteArray("[actFacturi]\r\n"));
    // The lock belongs to someone else, so cancelling must neither delete nor rewrite it.
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), QByteArray("ANA\r\n"));
}

TEST_F(PGActionsTest, OtherProgramsLinesKeepTheirBytes)
{
    // 0xE2 opens a three-byte UTF-8 sequence, but only one continuation byte follows. Decoding and
    // encoding the list again would replace these bytes, so the other line must pass through raw.
    WriteList("ANA.[act\xe2\xba]\r\n[actFacturi]\r\n");  // not UTF-8
    ScriptedAnswers answers({QStringLiteral("BtnDa")});
    MarkPGAction(0, &action, true);
    EXPECT_EQ(ReadList(), QByteArray("ANA.[act\xe2\xba]\r\n[actFacturi]...ION\r\n"));
}

// A null action must return before the list is created, whether marking or unmarking.
TEST_F(PGActionsTest, NothingForNoAction)
{
    MarkPGAction(0, nullptr, false);
    UnmarkPGAction(0, nullptr, true);
    EXPECT_EQ(ReadList(), QByteArray("<none>"));
}
