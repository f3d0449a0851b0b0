// The lexicon key of any text: no removed symbol and no small ASCII letter
// is left, and the key of a key is itself.
#include "framework/translation/TavrLexicon.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString key = LexiconKey(text);
    static const QString removed = QStringLiteral(" .,;[]()-_&*!'?\"#/\\|^@\n\r");
    for (const QChar c : key)
        if (removed.contains(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            std::abort();
    if (LexiconKey(key) != key || key.startsWith(QLatin1String("SHOWRECORDCODEFIELD=")))
        std::abort();
    return 0;
}
