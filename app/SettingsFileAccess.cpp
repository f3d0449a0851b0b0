#include "app/SettingsFileAccess.h"

#include "app/EditorTexts.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TBackupCopy::TBackupCopy(const QString& FileName)
    : FBackup(QFile::encodeName(FileName + QStringLiteral(".bak")))
{
    QFile file(FileName);
    if (!file.exists())
        return;
    // One fixed name: a save killed on the way leaves at most this, and the next save reuses it.
    const QByteArray temp = FBackup + ".tmp";
    ::unlink(temp.constData());
    // A symbolic link is followed: the copy is of the file it points to.
    const QByteArray name = QFile::encodeName(FileName);
    if (::linkat(AT_FDCWD, name.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0) {
        FTemp = temp;
        return;
    }
    // No hard links here: a copy of the bytes.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QString error;
    if (file.error() == QFileDevice::NoError && WriteFileAtomic(QFile::decodeName(temp), bytes, error))
        FTemp = temp;
}

TBackupCopy::~TBackupCopy()
{
    if (!FTemp.isEmpty())
        ::unlink(FTemp.constData());
}

void TBackupCopy::Commit()
{
    if (!FTemp.isEmpty() && ::rename(FTemp.constData(), FBackup.constData()) == 0)
        FTemp.clear();
}

void CheckReplaceable(const QString& FileName)
{
    const QByteArray name = QFile::encodeName(FileName);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return; // a new file
    // The read-only mark holds for every user, the administrator included.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw Exception(EditorText("mlFisierulEsteDoarPentruCitire"));
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool recordLock = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    const bool fileLock = !recordLock && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (recordLock || fileLock)
        throw Exception(EditorText("mlFisierulEsteBlocatDeAltProgram"));
}
