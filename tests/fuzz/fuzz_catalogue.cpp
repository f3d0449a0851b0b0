// Message catalogues are data files a translator edits. Whatever a file
// holds, loading it gives the catalogue of its texts or one clear error, and
// every item loaded is found by its name.
#include "framework/core/uCustomStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_catalogue_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_catalogue_XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("catalog.json"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    try {
        const TmlCatalogue catalogue(QStringLiteral("Fuzz"), path);
        for (const QString& name : catalogue.ItemNames()) {
            const TmlText* item = catalogue.Item(name);
            if (!item || catalogue.Text(name) != item->Text())
                std::abort();
            (void)item->RowCount();
            (void)item->ColCount();
            (void)item->Celula(0, 0);
        }
    } catch (const Exception&) {
    }
    return 0;
}
