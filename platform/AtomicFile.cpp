#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A descriptor closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    void Reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }

private:
    int FFd;
};

// The process's umask, read once and without changing it: setting it for a
// moment to learn it would give files other threads make meanwhile the
// wrong permissions.
mode_t Umask()
{
    static const mode_t mask = [] {
        const TFd fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
        char buf[4096];
        const ssize_t n = fd.Get() >= 0 ? ::read(fd.Get(), buf, sizeof buf - 1) : -1;
        if (n > 0) {
            buf[n] = '\0';
            if (const char* at = std::strstr(buf, "\nUmask:"))
                return mode_t(std::strtol(at + 7, nullptr, 8) & 0777);
        }
        const mode_t m = ::umask(0); // kernels without the line: the one old way
        ::umask(m);
        return m;
    }();
    return mask;
}

// The file a write of path replaces: symbolic links are followed, also one
// whose target does not exist yet.
bool ResolveTarget(const QString& path, QString& target, QString& error)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink()) {
            if (info.isDir()) {
                error = ErrnoText(EISDIR);
                return false;
            }
            target = current;
            return true;
        }
        current = info.symLinkTarget();
    }
    error = ErrnoText(ELOOP);
    return false;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

constexpr int kRandomChars = 6;

// Temporary files of one target are "<name>.tmp" + 6 characters, the name cut
// so the whole stays within the longest file name.
QByteArray TempPrefix(const QByteArray& name)
{
    constexpr qsizetype suffix = 4 + kRandomChars;
    return name.left(qsizetype(NAME_MAX) - suffix) + ".tmp";
}

bool IsTempOf(const char* entry, const QByteArray& prefix)
{
    const size_t length = std::strlen(entry);
    return length == size_t(prefix.size() + kRandomChars) && std::memcmp(entry, prefix.constData(), prefix.size()) == 0;
}

// Removes the named temporary files of earlier writes whose writer is gone:
// a live writer holds a lock on its file, a dead one's lock went with it.
void RemoveLeftovers(int dirFd, const QByteArray& prefix)
{
    DIR* dir = ::fdopendir(::dup(dirFd));
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempOf(e->d_name, prefix))
            continue;
        const TFd fd(::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        struct stat st {};
        if (fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

QByteArray RandomName(const QByteArray& prefix)
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = prefix;
    for (int i = 0; i < kRandomChars; ++i)
        name += chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))];
    return name;
}

bool SameFile(int fd, int dirFd, const QByteArray& name)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::fstatat(dirFd, name.constData(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A named temporary file, created and locked. The lock is taken after the
// name exists, so another write's clean-up may remove the file in between:
// then it is made again.
int OpenNamed(int dirFd, const QByteArray& prefix, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomName(prefix);
        const int fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX) == 0 && SameFile(fd, dirFd, name))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file a temporary name beside its target.
bool LinkUnnamed(int fd, int dirFd, const QByteArray& prefix, QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomName(prefix);
        if (::linkat(AT_FDCWD, self.constData(), dirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString& error, TStaging staging)
{
    if (path.isEmpty()) {
        error = QStringLiteral("No file name");
        return false;
    }
    QString target;
    if (!ResolveTarget(path, target, error))
        return false;
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray prefix = TempPrefix(name);

    const TFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        error = ErrnoText(errno);
        return false;
    }
    RemoveLeftovers(dir.Get(), prefix);

    struct stat old {};
    const bool exists = ::fstatat(dir.Get(), name.constData(), &old, 0) == 0;
    // A file made read-only is not replaced behind its owner's back.
    if (exists && ::faccessat(dir.Get(), name.constData(), W_OK, AT_EACCESS) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~Umask());
    TFd fd;
    bool unnamed = false;
    if (staging == TStaging::Auto) {
        fd.Reset(::openat(dir.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        unnamed = fd.Get() >= 0 && ::flock(fd.Get(), LOCK_EX) == 0;
    }
    QByteArray tempName;
    if (!unnamed) {
        fd.Reset(OpenNamed(dir.Get(), prefix, tempName));
        if (fd.Get() < 0) {
            error = ErrnoText(errno);
            return false;
        }
    }
    bool ok = WriteAll(fd.Get(), bytes) && ::fchmod(fd.Get(), mode) == 0 && ::fsync(fd.Get()) == 0;
    if (ok && unnamed && !LinkUnnamed(fd.Get(), dir.Get(), prefix, tempName)) {
        // No way to link it in (no /proc): write it again the named way.
        fd.Reset();
        return WriteFileAtomic(target, bytes, error, TStaging::Named);
    }
    ok = ok && ::renameat(dir.Get(), tempName.constData(), dir.Get(), name.constData()) == 0;
    if (!ok) {
        error = ErrnoText(errno);
        if (!tempName.isEmpty())
            ::unlinkat(dir.Get(), tempName.constData(), 0);
        return false;
    }
    // The rename is done: a folder that cannot be flushed (some file systems
    // refuse it) leaves it as durable as that file system makes anything.
    ::fsync(dir.Get());
    return true;
}
