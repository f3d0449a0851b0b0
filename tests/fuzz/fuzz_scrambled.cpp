// Password files and scrambled settings values come from outside the program.
// Descrambling any text either gives a result or refuses it with a conversion
// error; upper-case hexadecimal text of six digits or more is never refused
// and gives one character per two digits after the six selectors.
#include "framework/core/TavrIniFiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    bool upperHex = true;
    for (const QChar c : text)
        upperHex = upperHex && QStringLiteral("0123456789ABCDEF").contains(c);
    try {
        const QString plain = DescrambleText(text);
        if (text.isEmpty() ? plain != QStringLiteral("QUIVERLAMP") : plain.size() != (text.size() - 6) / 2)
            std::abort();
    } catch (const EConvertError&) {
        if (upperHex && text.size() >= 6)
            std::abort();
    }
    // The settings rule agrees: a scrambled-form value always descrambles.
    if (IsScrambledValue(QStringLiteral("o~:") + text) && !(upperHex && text.size() >= 8))
        std::abort();
    return 0;
}
