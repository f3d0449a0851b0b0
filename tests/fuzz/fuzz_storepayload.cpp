// Per-user store files whose header is correct, so the store's own checks
// (its three fields, their texts) are reached. Whatever the payload, opening
// must not crash; a file that does not make a store is kept aside byte for
// byte; a store that loads keeps all its rows when a row is written.
#include "framework/core/TavrPersistent.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/MemTableFile.h"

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

// Rows of the file when it loads as a table, else -1.
int Rows(const QString& path)
{
    TMemTable t;
    try {
        t.LoadFromFile(path);
    } catch (const EDatabaseError&) {
        return -1;
    }
    return t.RecordCount();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_storepayload_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_storepayload_XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("store"));
    const QByteArray bytes = MemTableFileOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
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
    const bool setAside = !QFile::exists(path);
    if (setAside && Load(path + QStringLiteral(".bad")) != bytes)
        std::abort();
    const int before = setAside ? 0 : Rows(path);

    {
        TTavrXMLControlWriter writer;
        writer.SetFileName(path);
        writer.WriteProperty(QStringLiteral("Fuzz"), QStringLiteral("Prop"), QStringLiteral("valoare"));
        writer.Flush();
    }
    TTavrXMLControlReader again;
    again.SetFileName(path);
    again.ReadProperty(QStringLiteral("FUZZ"), QStringLiteral("prop"), value);
    if (value != QStringLiteral("valoare") || Rows(path) < before)
        std::abort();
    return 0;
}
