// Message texts come from anywhere, database error texts included. Whatever
// the text, cleaning it for the dialog must end, and the cleaned text must
// hold no grave accent, start with no line break and be no longer than the
// trimmed input; the key split, code stripping and catalogue cells must not
// crash.
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TextLines.h"
#include "framework/core/uCustomStrings.h"
#include "platform/StrUtils.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    HideTechDetails = size % 2 == 1;
    IsPostgreSQL = size % 3 == 1;
    const QString cut = CutTechDetails(text);
    const QString shown = NormalizeDlgText(cut);
    if (shown.contains(QLatin1Char('`')) || shown.startsWith(QLatin1Char('\r')) ||
        shown.size() > Trim(cut).size())
        std::abort();
    const TDlgText parts = SplitDlgKey(shown);
    if (parts.Display.size() > shown.size())
        std::abort();
    if (StripFmtCodes(text).size() > text.size())
        std::abort();

    TmlText item;
    item.SetText(text);
    const int rows = int(TextToLines(item.Text()).size());
    for (int r = 0; r < rows && r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            item.Celula(r, c);
    (void)item.RowCount();
    (void)item.ColCount();
    (void)FormatText(text, {text, QString()});
    return 0;
}
