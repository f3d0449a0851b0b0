// Message catalogues are data files a translator edits. Whatever a file
// holds, loading it gives the catalogue of its texts or one clear error, and
// every item loaded is found by its name. The catalogue holds what a JSON
// document of the file holds, whichever way it was read: each name in its
// first place with its last text, or an error where the document is no
// object of named texts.
#include "FuzzFiles.h"
#include "framework/core/uCustomStrings.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace {
std::optional<std::vector<std::pair<QString, QString>>> Expected(const uint8_t* data, size_t size)
{
    const auto doc = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    std::vector<std::pair<QString, QString>> items;
    for (const auto& [key, value] : doc.items()) {
        if (key.empty() || !value.is_string())
            return std::nullopt;
        TmlText stored;
        stored.SetText(QString::fromStdString(value.get<std::string>()));
        items.emplace_back(QString::fromStdString(key), stored.Text());
    }
    return items;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder("catalogue") + QStringLiteral("/catalog.json");
    WriteOrAbort(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto expected = Expected(data, size);
    std::unique_ptr<TmlCatalogue> catalogue;
    try {
        catalogue = std::make_unique<TmlCatalogue>(QStringLiteral("Fuzz"), path);
    } catch (const Exception&) {
        if (expected)
            std::abort();
        return 0;
    }
    if (!expected)
        std::abort();
    const QList<TmlText*> items = catalogue->Items();
    if (items.size() != qsizetype(expected->size()) || catalogue->children().size() != items.size())
        std::abort();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TmlText* item = items[i];
        if (item->objectName() != (*expected)[size_t(i)].first || item->Text() != (*expected)[size_t(i)].second)
            std::abort();
    }
    for (const QString& name : catalogue->ItemNames()) {
        const TmlText* item = catalogue->Item(name);
        if (!item || catalogue->Text(name) != item->Text())
            std::abort();
        (void)item->RowCount();
        (void)item->ColCount();
        try {
            (void)item->Celula(0, 0);
        } catch (const EStringListError&) {
        }
    }
    return 0;
}
