/*
 * Checks WriteFileAtomic on real folders: its result and error text, the bytes then found at the
 * path, and often the full list of names in the folder, so that a temporary file left behind fails
 * a test even when the contents are right. Where the staging mode matters, the steps run once for
 * each mode in a folder of its own. The last two tests touch the process itself, with a size
 * limit, a signal setting and forked writers, and put these back or reap them.
 */
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

mode_t ModeOf(const QString& path)
{
    // The struct starts zeroed, so a path that stat cannot read gives mode 0. A link reports the
    // mode of its target.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QStringList Entries(const QString& folder)
{
    // Without System, QDir leaves out links whose target cannot be reached, such as the loop of
    // links below. The order by name lets callers compare with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

const TStaging kStagings[] = {TStaging::Auto, TStaging::Named};
const char* Name(TStaging s) { return s == TStaging::Auto ? "auto" : "named"; }

TEST(AtomicFile, ReplacesContentsKeepingPermissionsAndLinks)
{
    TempExeFolder dir;
    dir.Write(S("a.txt"), "old");
    const QString file = dir.File(S("a.txt"));
    ::chmod(QFile::encodeName(file).constData(), 0640);
    QString error;
    ASSERT_TRUE(WriteFileAtomic(file, "new", error)) << error.toStdString();
    EXPECT_EQ(dir.Read(S("a.txt")), QByteArray("new"));
    // Under a umask of 022 a new file would get 0640 from neither the default (0644) nor mkstemp
    // (0600), so the mode must come from the old file.
    EXPECT_EQ(ModeOf(file), mode_t(0640));

    // Through a link the linked file is replaced and the link stays a link.
    const QString link = dir.File(S("link.txt"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(WriteFileAtomic(link, "via link", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.Read(S("a.txt")), QByteArray("via link"));

    // A new file gets the usual permissions, not the private ones of a temporary file.
    const QString fresh = dir.File(S("fresh.txt"));
    ASSERT_TRUE(WriteFileAtomic(fresh, QByteArray(), error));
    // The mask can be read only by setting it, so the next line puts it back at once. A mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), mode_t(0666 & ~mask));
    EXPECT_EQ(Entries(dir.Path()), QStringList({S("a.txt"), S("fresh.txt"), S("link.txt")}));
}

TEST(AtomicFile, BothStagingsLeaveOnlyTheFile)
{
    for (TStaging staging : kStagings) {
        TempExeFolder dir;
        QString error;
        // The longest name a folder allows still finds room for its temporary file.
        const QString longName = QString(250, QLatin1Char('n')) + S(".ini");
        // The long name has 250 + 4 = 254 bytes; a suffix like ".tmpAbC123" would bring it to 264,
        // past the usual limit of 255.
        for (const QString& name : {S("x.ini"), longName}) {
            ASSERT_TRUE(WriteFileAtomic(dir.File(name), "one", error, staging)) << Name(staging) << error.toStdString();
            // The first write creates the file, this one replaces it.
            ASSERT_TRUE(WriteFileAtomic(dir.File(name), "two", error, staging)) << Name(staging) << error.toStdString();
            EXPECT_EQ(dir.Read(name), QByteArray("two")) << Name(staging);
        }
        EXPECT_EQ(Entries(dir.Path()), QStringList({longName, S("x.ini")})) << Name(staging);
    }
}

TEST(AtomicFile, TheNextWriteRemovesWhatADeadWriterLeft)
{
    TempExeFolder dir;
    dir.Write(S("x.ini"), "old");
    dir.Write(S("x.ini.tmpAbC123"), "dead writer");
    dir.Write(S("x.ini.tmpLive01"), "live writer");
    dir.Write(S("x.ini.tmpShort"), "not one of ours");
    dir.Write(S("y.ini.tmpAbC123"), "another file's");
    QDir(dir.Path()).mkdir(S("x.ini.tmpFolder"));
    // An flock lock belongs to the open file, not to the process, so this descriptor can stand for
    // another running writer. It must stay open until the write below has returned.
    const int live = ::open(QFile::encodeName(dir.File(S("x.ini.tmpLive01"))).constData(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    QString error;
    ASSERT_TRUE(WriteFileAtomic(dir.File(S("x.ini")), "new", error)) << error.toStdString();
    ::close(live);
    // Only x.ini.tmpAbC123 goes. The others stay for one reason each: a folder, a held lock, a
    // suffix of five characters instead of six, another file's name.
    EXPECT_EQ(Entries(dir.Path()),
              QStringList({S("x.ini"), S("x.ini.tmpFolder"), S("x.ini.tmpLive01"), S("x.ini.tmpShort"),
                           S("y.ini.tmpAbC123")}));
    EXPECT_EQ(dir.Read(S("x.ini")), QByteArray("new"));
}

TEST(AtomicFile, LinksAndFoldersAtThePath)
{
    TempExeFolder dir;
    QString error;
    // A link whose file is not there yet: the file is made, the link stays.
    ASSERT_TRUE(QFile::link(S("target.txt"), dir.File(S("dangling"))));
    // The link's target is relative, so it must be resolved against the link's folder, not the
    // working directory.
    ASSERT_TRUE(WriteFileAtomic(dir.File(S("dangling")), "made", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(dir.File(S("dangling"))).isSymLink());
    EXPECT_EQ(dir.Read(S("target.txt")), QByteArray("made"));

    // A loop of links and a folder are refused and stay as they were.
    ASSERT_TRUE(QFile::link(dir.File(S("b")), dir.File(S("a"))));
    ASSERT_TRUE(QFile::link(dir.File(S("a")), dir.File(S("b"))));
    EXPECT_FALSE(WriteFileAtomic(dir.File(S("a")), "x", error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(QDir(dir.Path()).mkdir(S("folder")));
    // Cleared so that the loop's message cannot pass for the folder's.
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(dir.File(S("folder")), "x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.File(S("folder"))).isDir());
    EXPECT_EQ(Entries(dir.Path()), QStringList({S("a"), S("b"), S("dangling"), S("folder"), S("target.txt")}));
}

TEST(AtomicFile, MissingFolderIsReportedNotCreated)
{
    TempExeFolder dir;
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.File(S("no/such/x.txt")), "x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.File(S("no"))));
    EXPECT_FALSE(WriteFileAtomic(QString(), "x", error));
}

// The folder itself stays writable, so a rename over the file would succeed; the refusal has to
// come from the file's own mode.
TEST(AtomicFile, AReadOnlyFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any file";
    TempExeFolder dir;
    dir.Write(S("ro.ini"), "kept");
    ::chmod(QFile::encodeName(dir.File(S("ro.ini"))).constData(), 0444);
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.File(S("ro.ini")), "x", error));
    EXPECT_EQ(dir.Read(S("ro.ini")), QByteArray("kept"));
}

// The file-size limit stops a write half way: the error says so, the old
// file stays and nothing is left beside it.
TEST(AtomicFile, AWriteStoppedByTheFileSizeLimit)
{
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (TStaging staging : kStagings) {
        TempExeFolder dir;
        dir.Write(S("big.fds"), "old");
        struct rlimit small = old;
        // Only the soft limit drops. The hard one stays, so the old value can be set again without
        // privileges.
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool written = WriteFileAtomic(dir.File(S("big.fds")), QByteArray(100000, 'x'), error, staging);
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The limit is already lifted here, as it would also cut short a test report written to a
        // file.
        EXPECT_FALSE(written) << Name(staging);
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG))) << Name(staging);
        EXPECT_EQ(dir.Read(S("big.fds")), QByteArray("old")) << Name(staging);
        EXPECT_EQ(Entries(dir.Path()), QStringList({S("big.fds")})) << Name(staging);
    }
    std::signal(SIGXFSZ, oldHandler);
}

// Writers killed at any moment: the file is always whole, old or new, and
// the next write leaves no temporary file behind.
TEST(AtomicFile, KilledWritersNeverTearTheFileNorLitter)
{
    constexpr int kTrials = 25;
    const QByteArray first(256 * 1024, 'a');
    const QByteArray second(512 * 1024, 'b');
    for (TStaging staging : kStagings) {
        TempExeFolder dir;
        const QString file = dir.File(S("list.txt"));
        QString error;
        ASSERT_TRUE(WriteFileAtomic(file, first, error, staging));
        for (int trial = 0; trial < kTrials; ++trial) {
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(ready[0]);
                QString childError;
                // The child never leaves this loop, so it cannot run on into the test's code. It
                // signals just before write number trial % 3: trial 4 lets write 0 finish and is
                // killed at about write 1, which puts "second" over "first".
                for (int n = 0;; ++n) {
                    if (n == trial % 3)
                        (void)!::write(ready[1], "x", 1);
                    WriteFileAtomic(file, n % 2 ? first : second, childError, staging);
                }
            }
            ::close(ready[1]);
            char c;
            // The parent has closed its own write end, so a child that dies early makes read
            // return 0 instead of blocking.
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            // The child has been reaped by now, so nothing writes while the file is read.
            const QByteArray now = dir.Read(S("list.txt"));
            ASSERT_TRUE(now == first || now == second) << Name(staging) << " trial " << trial << ": " << now.size();
        }
        ASSERT_TRUE(WriteFileAtomic(file, "end", error, staging));
        EXPECT_EQ(Entries(dir.Path()), QStringList({S("list.txt")})) << Name(staging);
    }
}

} // namespace
