// Per-user store files whose header is correct, so the store's own checks
// (its three fields, their texts) are reached. Whatever the payload, opening
// must not crash; a file that does not make a store is kept aside byte for
// byte; a store that loads keeps all its rows when a row is written.
#include "FuzzStore.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/MemTableFile.h"

#include <cstdint>

namespace {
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
    const QString folder = FuzzFolder("storepayload");
    const QString path = folder + QStringLiteral("/store");
    const QByteArray bytes = MemTableFileOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + name);
    WriteOrAbort(path, bytes);
    const int before = OpenStoreKeepsWhatItSetsAside(path, bytes) ? 0 : Rows(path);
    WriteRowAndReadItBack(path);
    if (Rows(path) < before)
        std::abort();
    return 0;
}
