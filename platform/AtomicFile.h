#pragma once
// Replaces a file's contents all at once: the new bytes go to a temporary file
// in the same folder, which is flushed to disk and then renamed over the old
// file. Whatever fails, the old file stays as it was and no temporary file is
// left behind. A symbolic link is followed, so the file it points to is
// replaced; an existing file keeps its permissions.
#include <QByteArray>
#include <QString>

// False with the reason in error when the file could not be written.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString& error);
