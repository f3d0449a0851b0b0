// Lock files are written by every program that shares a file. Whatever one
// holds, taking the lock (the user answering Yes to break another's) ends
// with our own lock, and releasing it removes it.
#include "FuzzFiles.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TextLines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InteractiveMode = true;
    QuietAnswers = true;
    LockUserIdent = QStringLiteral("FUZZ");
    const QString shared = FuzzFolder("lock") + QStringLiteral("/shared.txt");
    WriteOrAbort(LockFileName(shared), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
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
