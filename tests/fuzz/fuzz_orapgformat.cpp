// Format models come from the Oracle source (a TO_CHAR, TO_DATE or
// TO_NUMBER argument), outside input. Whatever the text, rewriting it must
// not crash, and a template it gives without an element left over quotes
// its literal text whole: every double quote it opens it closes.
#include "tools/orapg/OraToPGFormats.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool QuotesClosed(const QString& pg)
{
    bool open = false;
    for (qsizetype i = 0; i < pg.size(); ++i) {
        if (open && pg[i] == QLatin1Char('\\'))
            ++i;
        else if (pg[i] == QLatin1Char('"'))
            open = !open;
    }
    return !open;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString model = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool parse : {false, true}) {
        const TDateFormat date = DateFormatModel(model, parse);
        if (date.Unknown.isEmpty() && !QuotesClosed(date.PG))
            std::abort();
    }
    const TNumberFormat number = NumberFormatModel(model);
    if (number.Unknown.isEmpty() && (number.PG.contains(QLatin1Char('"')) || number.IntegerDigits < 0))
        std::abort();
    return 0;
}
