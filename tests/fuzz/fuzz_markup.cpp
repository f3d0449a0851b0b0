// Captions of the two formatted labels come from forms, catalogues and
// translations: whatever the text, both parsers finish, keep the rows and runs
// they promise and never make a font outside the size limits.
#include "FuzzApp.h"
#include "framework/controls/TavrFmtLabel.h"
#include "framework/controls/TavrTextModel.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void CheckSize(const QFont& font)
{
    const int size = font.pointSize();
    if (size != -1 && (size < MarkupMinFontSize || size > MarkupMaxFontSize)) {
        std::fprintf(stderr, "font size %d\n", size);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    EnsureGuiApplication();
    const QString caption = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QFont base;
    base.setPointSize(8);
    qsizetype line = 0, column = 0;
    const auto model = ParseActiveMarkup(caption, base, clBlack, line, column);
    int height = 0;
    for (qsizetype r = 0; r < model->Count(); ++r) {
        const TTavr_Row* row = model->GetRow(r);
        if (!row || row->Count() == 0)
            std::abort();
        height += row->Height();
        for (qsizetype w = 0; w < row->Count(); ++w)
            CheckSize(row->GetWord(w)->Font());
    }
    if (height != model->Height())
        std::abort();
    const auto rows = ParseFmtCaption(caption, base, clBlack);
    if (rows.empty())
        std::abort();
    for (const TFmtRow& row : rows) {
        if (row.empty())
            std::abort();
        for (const TFmtRun& run : row)
            CheckSize(run.Font);
    }
    return 0;
}
