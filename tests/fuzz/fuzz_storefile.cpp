// Per-user store files are read at every form's show, and any of them may be
// damaged on disk. Whatever the bytes, opening must not crash; a file that
// cannot be read must be kept aside byte for byte; and writing a row after
// that must read back.
#include "framework/core/TavrPersistent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
QByteArray Load(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("\x01missing");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_store_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_store_XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("store"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile::remove(path + QStringLiteral(".bad"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }

    QString value;
    {
        TTavrXMLControlReader reader;
        reader.SetFileName(path);
        reader.ReadProperty(QStringLiteral("Form1@Grid1"), QStringLiteral("Width"), value);
    }
    if (!QFile::exists(path) && Load(path + QStringLiteral(".bad")) != bytes)
        std::abort();

    {
        TTavrXMLControlWriter writer;
        writer.SetFileName(path);
        writer.WriteProperty(QStringLiteral("Fuzz"), QStringLiteral("Prop"), QStringLiteral("valoare"));
        writer.Flush();
    }
    TTavrXMLControlReader again;
    again.SetFileName(path);
    again.ReadProperty(QStringLiteral("FUZZ"), QStringLiteral("prop"), value);
    if (value != QStringLiteral("valoare"))
        std::abort();
    return 0;
}
