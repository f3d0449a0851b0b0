/*
 * Cooperative locking of text files through companion files on disk: taking a lock creates the
 * companion with the user's identity in it, releasing deletes it. AcquireFileLock loops between
 * trying to create the companion, reading who holds it and asking the user, until it has the lock
 * or gives up. Nothing is remembered in memory, so a caller that got true has to call
 * ReleaseFileLock itself.
 */
#include "framework/core/TavrLockFiles.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TextLines.h"
#include "platform/Exceptions.h"

#include <QFile>
#include <QFileInfo>

namespace {
enum class TLockRead { Missing, Empty, Held };

// The holder named on the lock file's first line.
TLockRead ReadLockHolder(const QString& lock, QString& holder)
{
    QFile f(lock);
    if (!f.open(QIODevice::ReadOnly)) {
        // A failed open counts as released only when the file is really gone. A lock that exists
        // but cannot be read raises, since the caller's loop would otherwise spin on it.
        if (!QFileInfo::exists(lock))
            return TLockRead::Missing;  // released meanwhile
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(lock, f.errorString()));
    }
    const QStringList lines = TextToLines(QString::fromUtf8(f.readAll()));
    if (lines.isEmpty())
        return TLockRead::Empty;
    holder = lines.first();
    return TLockRead::Held;
}
} // namespace

QString LockFileName(const QString& FileName) { return CurrentFolderFile(FileName) + QStringLiteral("$$$"); }

bool AcquireFileLock(const QString& FileName)
{
    const QString lock = LockFileName(FileName);
    for (;;) {
        if (!QFileInfo::exists(lock)) {
            // Creating only when absent makes the check and the creation one
            // step: a lock made by another program in between is not
            // overwritten.
            QFile f(lock);
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                const QByteArray line = (LockUserIdent + QStringLiteral("\r\n")).toUtf8();
                // The flush brings a write error to light here, and the half-written lock is
                // removed so that it does not stay behind and block the others.
                if (f.write(line) != line.size() || !f.flush()) {
                    f.close();
                    QFile::remove(lock);
                    throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(lock, f.errorString()));
                }
                return true;
            }
            if (!QFileInfo::exists(lock))
                throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(lock, f.errorString()));
            return false;
        }
        QString holder;
        const TLockRead read = ReadLockHolder(lock, holder);
        if (read == TLockRead::Missing)
            continue;
        // An empty lock never passes here, even though its holder string is empty too; it goes on
        // to the question.
        if (read == TLockRead::Held && holder == LockUserIdent)
            return true;
        const int answer =
            TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlSFigureazaBlocatDeSFortzezActualizarea")),
                                      {FileName, holder}),
                           FormatText(MLCtrl32()->Text(QStringLiteral("mlLockS")), {FileName}), mtWarning, 2,
                           mbYesNoCancel, mbCancel, 0);
        // Deleting does not yet give the lock: the loop goes back to the creation above, where
        // another program may still come first.
        if (answer == mrYes)
            QFile::remove(lock);
        else if (answer != mrNo)
            return false;
    }
}

void ReleaseFileLock(const QString& FileName)
{
    // The holder is not checked, so only a caller whose AcquireFileLock gave true may release.
    const QString lock = LockFileName(FileName);
    if (QFileInfo::exists(lock))
        QFile::remove(lock);
}
