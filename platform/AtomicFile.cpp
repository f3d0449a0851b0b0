#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Permissions a new file gets from open(2); mkstemp would make it private.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString& error)
{
    if (path.isEmpty()) {
        error = QStringLiteral("No file name");
        return false;
    }
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    QByteArray pattern = targetName + ".tmpXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    struct stat old {};
    bool ok = WriteAll(fd, bytes);
    if (ok && ::stat(targetName.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else if (ok)
        ::fchmod(fd, NewFileMode());
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        error = ErrnoText();
    if (::close(fd) != 0 && ok) {
        error = ErrnoText();
        ok = false;
    }
    if (ok && ::rename(pattern.constData(), targetName.constData()) != 0) {
        error = ErrnoText();
        ok = false;
    }
    if (!ok)
        ::unlink(pattern.constData());
    return ok;
}
