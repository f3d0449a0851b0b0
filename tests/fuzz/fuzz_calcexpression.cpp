// Expressions typed into numeric inputs: whatever the text, the evaluator
// answers (a value, or the error flag with 0) without crashing, and a failed
// text never yields anything but 0.
#include "framework/controls/TavrCalcExpression.h"
#include "platform/FormatSettings.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static const bool formats = [] {
        SetProgramFormats();
        return true;
    }();
    (void)formats;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool error = false, mulDiv = false;
    const double v = CalcExpression(text, error, mulDiv);
    if (error && v != 0) {
        std::fprintf(stderr, "failed text gave %g\n", v);
        std::abort();
    }
    bool again = true;
    if (CalcExpression(text, again, mulDiv) != 0 || !again)
        std::abort();
    return 0;
}
