// Answers of the ZevuRavoda service as the editor's lists read them: any
// JSON text through the rows of every pick-list and the lines of every
// overview section. An answer may be refused with an Exception, never
// crash, and every row and line stays within what was received.
#include "app/JsonText.h"
#include "app/ZevuRavodaLists.h"
#include "platform/Exceptions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::ordered_json answer;
    try {
        answer = ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        return 0;
    }
    for (int kind = 0; kind <= 5; ++kind) {
        try {
            const TPickRows rows = TZevuRavodaLists::ListRows(kind, answer);
            for (const TPickRow& row : rows)
                if (!row.Text.contains(QLatin1Char('\t')))
                    std::abort(); // the name and the detail always travel split
        } catch (const Exception&) {
        }
    }
    for (int section = 0; section < TZevuRavodaLists::OverviewSectionCount; ++section) {
        try {
            const QStringList lines = TZevuRavodaLists::OverviewSection(section, true, answer, QString());
            if (lines.size() < 4 || !lines.last().isEmpty())
                std::abort();
        } catch (const Exception&) {
        }
    }
    return 0;
}
