/*
 * Checks the lock that programs sharing a file take before changing it: a second file beside it
 * that holds the owner's identity and is removed on release. Contests are real ones between
 * processes, where LockHolder starts this test program again with only HelperProcess selected,
 * hands it the file and identity through the environment, reads the outcome from its output and
 * then releases or kills it. Other tests write the lock file by hand and script the answers to the
 * question. The outcome depends on the globals LockUserIdent and InteractiveMode, so tests set
 * these before acquiring.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "platform/Exceptions.h"
#include "ScriptedAnswers.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

namespace {
// The constructor of LockHolder sets these and HelperProcess reads them. Without the file name the
// helper skips itself, and without a go file it starts at once.
const char* const ChildFile = "ZQ_LOCK_CHILD_FILE";
const char* const ChildIdent = "ZQ_LOCK_CHILD_IDENT";
const char* const ChildGo = "ZQ_LOCK_CHILD_GO";

// A missing file and an empty one both give an empty result, so tests that care about the
// difference check for existence separately.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed, and its bytes written out, when f goes out of scope; other processes can
// rely on the content after the return.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Another program taking the lock: this test program run again with only the
// helper test selected. It reports "@@WON@@" or "@@LOST@@", then holds
// whatever it got until a line arrives on its input.
class LockHolder {
public:
    // Returns without waiting for the child; Won is the call that waits until the attempt has been
    // made.
    LockHolder(const QString& file, const QString& ident, const QString& goFile = QString())
    {
        QProcessEnvironment env = ChildTestEnvironment();
        env.insert(QString::fromLatin1(ChildFile), file);
        env.insert(QString::fromLatin1(ChildIdent), ident);
        if (!goFile.isEmpty())
            env.insert(QString::fromLatin1(ChildGo), goFile);
        FProcess.setProcessEnvironment(env);
        FProcess.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=LockFilesTest.HelperProcess")});
    }
    ~LockHolder()
    {
        // Reached with a live helper when a test ends early; it would otherwise go on waiting for
        // its line.
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // True when the helper got the lock.
    bool Won()
    {
        // The output comes in pieces, with gtest's own lines before the marker, so it is collected
        // and searched as a whole. It is also kept, so a second call answers without waiting.
        while (!FOutput.contains("@@WON@@") && !FOutput.contains("@@LOST@@")) {
            // Gives up when the helper has ended or stayed silent for two minutes; the check below
            // then fails and shows what was received.
            if (!FProcess.waitForReadyRead(120000))
                break;
            FOutput += FProcess.readAllStandardOutput();
        }
        EXPECT_TRUE(FOutput.contains("@@WON@@") || FOutput.contains("@@LOST@@")) << FOutput.constData();
        return FOutput.contains("@@WON@@");
    }
    // The line ends the helper's wait, and it releases the lock if it had won. Waiting for its
    // exit means that a winner's lock file is gone when this returns.
    void Release()
    {
        FProcess.write("release\n");
        FProcess.closeWriteChannel();
        EXPECT_TRUE(FProcess.waitForFinished(120000));
    }
    // The helper is killed while waiting for its line, before it gets to ReleaseFileLock, so its
    // lock file stays behind.
    void Crash()
    {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }

private:
    QProcess FProcess;
    QByteArray FOutput;
};

class LockFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shared = dir.filePath(QStringLiteral("PGActions.txt"));
        WriteFile(shared, "lista\r\n");
    }
    // The lock's name is the whole shared name with the suffix added, here PGActions.txt$$$.
    QString Lock() const { return shared + QStringLiteral("$$$"); }

    TStateGuard state{CoreState};
    QTemporaryDir dir;
    QString shared;
};
} // namespace

TEST_F(LockFilesTest, HelperProcess)
{
    const QString file = qEnvironmentVariable(ChildFile);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second program of the lock tests";
    LockUserIdent = qEnvironmentVariable(ChildIdent);
    InteractiveMode = false;  // a lock held by another is given up without asking
    const QString go = qEnvironmentVariable(ChildGo);
    // Waits at the start line for the go file, looking every 5 ms. After 2000 looks, some 10
    // seconds, it goes on without it, so it cannot hang here.
    for (int i = 0; !go.isEmpty() && !QFileInfo::exists(go) && i < 2000; ++i)
        QThread::msleep(5);
    const bool won = AcquireFileLock(file);
    // endl flushes the output. The parent sends its line only after seeing the marker, so a marker
    // left in the buffer would keep both waiting.
    std::cout << (won ? "@@WON@@" : "@@LOST@@") << std::endl;
    std::string line;
    // Also returns at the end of the input, so the helper does not outlive a parent that has gone.
    std::getline(std::cin, line);
    if (won)
        ReleaseFileLock(file);
}

TEST_F(LockFilesTest, SecondProgramWaitsUntilTheFirstReleases)
{
    LockHolder first(shared, QStringLiteral("ANA"));
    ASSERT_TRUE(first.Won());
    EXPECT_EQ(ReadAll(Lock()), QByteArray("ANA\r\n"));

    // Here another user holds it: without an answer the lock is not taken
    // and both files stay as they are.
    LockUserIdent = QStringLiteral("BOGDAN");
    InteractiveMode = false;
    EXPECT_FALSE(AcquireFileLock(shared));
    EXPECT_EQ(ReadAll(Lock()), QByteArray("ANA\r\n"));
    EXPECT_EQ(ReadAll(shared), QByteArray("lista\r\n"));

    first.Release();
    EXPECT_FALSE(QFileInfo::exists(Lock()));
    EXPECT_TRUE(AcquireFileLock(shared));
    EXPECT_EQ(ReadAll(Lock()), QByteArray("BOGDAN\r\n"));

    // Now the other program finds the lock taken.
    LockHolder second(shared, QStringLiteral("ANA"));
    EXPECT_FALSE(second.Won());
    // The losing helper ends without touching a lock it never got, as the next check confirms.
    second.Release();
    EXPECT_EQ(ReadAll(Lock()), QByteArray("BOGDAN\r\n"));
    ReleaseFileLock(shared);
    EXPECT_FALSE(QFileInfo::exists(Lock()));
}

TEST_F(LockFilesTest, StaleLockOfACrashedProgram)
{
    {
        LockHolder crashed(shared, QStringLiteral("ANA"));
        ASSERT_TRUE(crashed.Won());
        // From here on the lock file names ANA although no process holds it any more.
        crashed.Crash();
    }
    ASSERT_TRUE(QFileInfo::exists(Lock()));

    // The same identity takes its own lock over without a question.
    LockUserIdent = QStringLiteral("ANA");
    InteractiveMode = false;
    EXPECT_TRUE(AcquireFileLock(shared));

    // Another identity is asked; Yes breaks the lock and takes it.
    LockUserIdent = QStringLiteral("BOGDAN");
    InteractiveMode = true;
    ScriptedAnswers answers({QStringLiteral("BtnDa")});
    EXPECT_TRUE(AcquireFileLock(shared));
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_EQ(answers.Texts[0], shared + QStringLiteral(" figureaza blocat de ANA.\r Fortzez actualizarea?"));
    EXPECT_EQ(answers.Titles[0], QStringLiteral("Lock ") + shared);
    // Cancel is the default button, so a plain Enter does not break somebody's lock.
    EXPECT_EQ(answers.DefaultButtons[0], QStringLiteral("BtnRenunt"));
    EXPECT_EQ(ReadAll(Lock()), QByteArray("BOGDAN\r\n"));
}

// The question's title is a catalogue item: translated, the question
// carries the translation with the file's name in it.
TEST_F(LockFilesTest, TheQuestionsTitleIsTranslatable)
{
    // A lock file written by hand is enough to stand for another holder; no process is needed.
    WriteFile(Lock(), "ANA\r\n");
    TmlText* title = MLCtrl32()->Item(QStringLiteral("mlLockS"));
    ASSERT_NE(title, nullptr);
    const QString own = title->Text();
    EXPECT_EQ(own, QStringLiteral("Lock %s"));
    // The catalogue item outlives this test, so its text is put back on every way out, a failed
    // ASSERT included.
    const auto restore = qScopeGuard([&] { title->SetText(own); });
    title->SetText(QStringLiteral("Blocat: %s"));
    LockUserIdent = QStringLiteral("BOGDAN");
    InteractiveMode = true;
    ScriptedAnswers answers({QStringLiteral("BtnRenunt")});
    EXPECT_FALSE(AcquireFileLock(shared));
    ASSERT_EQ(answers.Titles.size(), 1);
    EXPECT_EQ(answers.Titles[0], QStringLiteral("Blocat: ") + shared);
}

TEST_F(LockFilesTest, NoAsksAgainAndCancelGivesUp)
{
    WriteFile(Lock(), "ANA\r\n");
    LockUserIdent = QStringLiteral("BOGDAN");
    InteractiveMode = true;
    // Each No leads to another attempt, which finds ANA's lock again and asks again: two of them
    // make three questions. The final Cancel is needed to end the call.
    ScriptedAnswers answers({QStringLiteral("BtnNu"), QStringLiteral("BtnNu"), QStringLiteral("BtnRenunt")});
    EXPECT_FALSE(AcquireFileLock(shared));
    EXPECT_EQ(answers.Texts.size(), 3);
    EXPECT_EQ(ReadAll(Lock()), QByteArray("ANA\r\n"));
}

// The stored identity and the user's own are both empty here, yet the match does not count as
// owning the lock.
TEST_F(LockFilesTest, EmptyLockFileIsSomeoneElses)
{
    WriteFile(Lock(), "");
    LockUserIdent = QString();
    InteractiveMode = false;
    EXPECT_FALSE(AcquireFileLock(shared));
    EXPECT_TRUE(QFileInfo::exists(Lock()));
}

TEST_F(LockFilesTest, OnlyOneOfManyProgramsGetsAFreeLock)
{
    const QString go = dir.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<LockHolder>> holders;
    for (int i = 0; i < 4; ++i)
        holders.push_back(std::make_unique<LockHolder>(shared, QStringLiteral("U%1").arg(i), go));
    QThread::msleep(300);  // let them all wait at the start line
    WriteFile(go, "");
    int winners = 0;
    // All four outcomes are collected before anyone releases. Releasing the winner earlier would
    // free the lock for a helper still to try, and there could be two winners.
    for (auto& h : holders)
        winners += h->Won() ? 1 : 0;
    EXPECT_EQ(winners, 1);
    for (auto& h : holders)
        h->Release();
    EXPECT_FALSE(QFileInfo::exists(Lock()));
}

// A lock that cannot be created raises an exception, unlike one held by somebody else, which gives
// false. Releasing in the same missing folder must pass quietly.
TEST_F(LockFilesTest, LockInAMissingFolderRaises)
{
    InteractiveMode = false;
    EXPECT_THROW(AcquireFileLock(dir.filePath(QStringLiteral("nu/exista/lista.txt"))), Exception);
    ReleaseFileLock(dir.filePath(QStringLiteral("nu/exista/lista.txt")));  // nothing to release
}
