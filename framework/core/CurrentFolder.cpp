/*
 * Resolves relative file names against the folder override kept in CoreState, or the process's
 * folder while that is empty.
 */
#include "framework/core/CurrentFolder.h"
#include "framework/core/CoreState.h"
#include "platform/FileSystem.h"

#include <QDir>

namespace {
QString& Override() { return CoreState.CurrentFolderOverride; }
} // namespace

QString CurrentFolder() { return Override().isEmpty() ? QDir::currentPath() : Override(); }

void SetCurrentFolder(const QString& folder) { Override() = NormalizePath(folder); }

QString CurrentFolderFile(const QString& path)
{
    const QString p = NormalizePath(path);
    // An empty path stays empty instead of becoming the folder itself.
    if (p.isEmpty() || QDir::isAbsolutePath(p))
        return p;
    return QDir(CurrentFolder()).filePath(p);
}
