// Dates typed into masked edits are completed from whatever the user typed.
// Whatever the text, completion must not crash, and its result is empty, the
// text unchanged, or a day, month and year between two separators.
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrDateTexts.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool formats = (SetProgramFormats(), true);
    (void)formats;
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text = typed;
    CompleteDateText(text, 2026, 3);
    if (!text.isEmpty() && text != typed && text.count(FormatSettings().DateSeparator) < 2)
        std::abort();
    return 0;
}
