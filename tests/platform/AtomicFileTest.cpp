#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

TEST(AtomicFile, ReplacesContentsKeepingPermissionsAndLinks)
{
    TempExeFolder dir;
    dir.Write(QStringLiteral("a.txt"), "old");
    const QString file = dir.File(QStringLiteral("a.txt"));
    ::chmod(QFile::encodeName(file).constData(), 0640);
    QString error;
    ASSERT_TRUE(WriteFileAtomic(file, "new", error)) << error.toStdString();
    EXPECT_EQ(dir.Read(QStringLiteral("a.txt")), QByteArray("new"));
    EXPECT_EQ(ModeOf(file), mode_t(0640));

    // Through a link the linked file is replaced and the link stays a link.
    const QString link = dir.File(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(WriteFileAtomic(link, "via link", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.Read(QStringLiteral("a.txt")), QByteArray("via link"));

    // A new file gets the usual permissions, not the private ones of a temporary file.
    const QString fresh = dir.File(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(WriteFileAtomic(fresh, QByteArray(), error));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh), mode_t(0666 & ~mask));
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::System).size(), 3);
}

TEST(AtomicFile, MissingFolderIsReportedNotCreated)
{
    TempExeFolder dir;
    QString error;
    EXPECT_FALSE(WriteFileAtomic(dir.File(QStringLiteral("no/such/x.txt")), "x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("no"))));
    EXPECT_FALSE(WriteFileAtomic(QString(), "x", error));
}

} // namespace
