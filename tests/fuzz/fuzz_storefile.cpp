// Per-user store files are read at every form's show, and any of them may be
// damaged on disk. Whatever the bytes, opening must not crash; a file that
// cannot be read must be kept aside byte for byte; and writing a row after
// that must read back.
#include "FuzzStore.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder("store") + QStringLiteral("/store");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile::remove(path + QStringLiteral(".bad"));
    WriteOrAbort(path, bytes);
    OpenStoreKeepsWhatItSetsAside(path, bytes);
    WriteRowAndReadItBack(path);
    return 0;
}
