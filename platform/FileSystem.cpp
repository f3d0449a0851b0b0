/*
 * Finds the program's folder and resolves file names below it whatever their case. ExeFile joins
 * the two: ExeFolder gives the override kept in PlatformState or else the real folder, and
 * FindPathNoCase walks down from there one component at a time, reading the disk on each call.
 */
#include "platform/FileSystem.h"
#include "platform/PlatformState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace {
QString& ExeFolderOverride() { return PlatformState.ExeFolderOverride; }
} // namespace

QString ExeFolder()
{
    if (!ExeFolderOverride().isEmpty())
        return ExeFolderOverride();
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return dir;
}

void SetExeFolder(const QString& folder)
{
    QString f = NormalizePath(folder);
    // Stops at one character so that the root "/" survives.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    ExeFolderOverride() = f;
}

QString NormalizePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString FindPathNoCase(const QString& folder, const QString& relative)
{
    const QStringList parts = NormalizePath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = NormalizePath(folder);
    int i = 0;
    for (; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString exact = current + QLatin1Char('/') + part;
        // An exact match wins over other spellings and spares the listing of the folder.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Only the names, unsorted (the program's folder is listed for
        // every flag file that is missing): of names that differ only in
        // case, the first in code point order, as a sorted listing gives it.
        QString match;
        // A folder that cannot be opened leaves match empty, as if it held no such name.
        if (DIR* dir = ::opendir(QFile::encodeName(current).constData())) {
            while (const dirent* entry = ::readdir(dir)) {
                const QString e = QFile::decodeName(entry->d_name);
                if (e.compare(part, Qt::CaseInsensitive) == 0 && e != QLatin1String(".") &&
                    e != QLatin1String("..") && (match.isEmpty() || e < match))
                    match = e;
            }
            ::closedir(dir);
        }
        if (match.isEmpty())
            break;
        current += QLatin1Char('/') + match;
    }
    // Goes on from the component that failed: if "Data/New.ini" finds only a folder "data", the
    // result ends in "data/New.ini".
    for (; i < parts.size(); ++i)
        current += QLatin1Char('/') + parts[i];
    return current;
}

QString ExeFile(const QString& name) { return FindPathNoCase(ExeFolder(), name); }
