// Message catalogues are data files a translator edits. Whatever a file
// holds, loading it gives the catalogue of its texts or one clear error, and
// every item loaded is found by its name.
#include "FuzzFiles.h"
#include "framework/core/uCustomStrings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder("catalogue") + QStringLiteral("/catalog.json");
    WriteOrAbort(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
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
