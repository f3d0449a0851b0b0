// Filter cells from anywhere: whatever the user types, the condition for the
// server is one expression that keeps to itself (quotes and parentheses
// balanced, nothing after a ";", no comment), in both dialects and in the
// local filter's syntax. The first byte chooses the value kind and whether
// the column has a pick list; the rest is the cell's text.
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrGridFilter.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2048)
        return 0;
    static const bool formats = [] {
        SetProgramFormats();
        return true;
    }();
    (void)formats;
    static const QStringList picks = {QStringLiteral("Activ"), QStringLiteral("In'chis"), QStringLiteral("0==Nu")};
    const int kind = data[0] & 3;
    const QStringList* pickList = (data[0] & 4) ? &picks : nullptr;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QString& cell : {text, text.toUpper()}) {
        for (int mode = 0; mode < 3; ++mode) {
            IsPostgreSQL = mode == 0;
            QString condition, description;
            ComposeColumnFilter(condition, QStringLiteral("Titlu"), QStringLiteral("T.F"), cell, kind, description, pickList,
                                mode == 2);
            if (!condition.isEmpty() && !IsSelfContainedSqlExpression(condition)) {
                std::fprintf(stderr, "condition escapes its expression: %s\n", qPrintable(condition));
                std::abort();
            }
        }
    }
    return 0;
}
