// Lock files are written by every program that shares a file. Whatever one
// holds, taking the lock (the user answering Yes to break another's) ends
// with our own lock, and releasing it removes it.
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TextLines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_lock_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_lock_XXXXXX"));
    InteractiveMode = true;
    QuietAnswers = true;
    LockUserIdent = QStringLiteral("FUZZ");
    const QString shared = dir.filePath(QStringLiteral("shared.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(LockFileName(shared));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    if (!AcquireFileLock(shared))
        std::abort();
    QFile lock(LockFileName(shared));
    if (!lock.open(QIODevice::ReadOnly))
        std::abort();
    const QStringList lines = TextToLines(QString::fromUtf8(lock.readAll()));
    lock.close();
    if (lines.isEmpty() || lines.first() != LockUserIdent)
        std::abort();
    ReleaseFileLock(shared);
    if (QFile::exists(LockFileName(shared)))
        std::abort();
    return 0;
}
