#pragma once
// Targets that read files: one private folder per target (in memory where the
// system has /dev/shm), and the write and read steps they all repeat.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

// The target's folder, made on first use and removed at exit.
inline QString FuzzFolder(const char* name)
{
    const QString pattern = QStringLiteral("/fuzz_%1_XXXXXX").arg(QLatin1String(name));
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") + pattern
                                                                        : QDir::tempPath() + pattern);
    return dir.path();
}

// Puts the input on disk; a target that cannot do so tests nothing.
inline void WriteOrAbort(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// The file's bytes, or a marker no input can equal when it cannot be read.
inline QByteArray LoadOrMissing(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("\x01missing");
}
