// The ":name" parameter scanner and the code scan on arbitrary SQL text:
// markers must lie in order inside the text, each reading ':' + its name,
// and rendering must touch nothing but the markers.
#include "platform/db/SqlParamScanner.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TSqlParamScan scan = ScanSqlParams(sql);
    qsizetype end = 0;
    for (const TSqlParamMarker& m : scan.Markers) {
        if (m.Offset < end || m.Length < 2 || m.Offset + m.Length > sql.size())
            std::abort();
        if (m.Index < 0 || m.Index >= scan.Names.size())
            std::abort();
        if (sql[m.Offset] != QLatin1Char(':')
            || sql.mid(m.Offset + 1, m.Length - 1).compare(scan.Names[m.Index], Qt::CaseInsensitive) != 0)
            std::abort();
        end = m.Offset + m.Length;
    }
    for (qsizetype i = 0; i < scan.Names.size(); ++i) {
        for (qsizetype j = i + 1; j < scan.Names.size(); ++j) {
            if (scan.Names[i].compare(scan.Names[j], Qt::CaseInsensitive) == 0)
                std::abort();
        }
    }
    // Putting every marker's own text back gives the input again.
    qsizetype next = 0;
    const QString same = RenderSqlParams(sql, scan, [&](int) {
        const TSqlParamMarker& m = scan.Markers[next++];
        return sql.mid(m.Offset, m.Length);
    });
    if (same != sql)
        std::abort();
    RenderSqlParams(sql, scan, [](int index) { return QStringLiteral("$%1").arg(index + 1); });

    // The code scan: no empty word, never more statements than the text has
    // parts between semicolons.
    const TSqlCode code = ScanSqlCode(sql);
    if (code.Statements < 0 || code.Statements > sql.count(QLatin1Char(';')) + 1)
        std::abort();
    for (const QString& word : code.Words) {
        if (word.isEmpty())
            std::abort();
    }
    if (SqlReadsRowsOnly(code) && code.Statements != 1)
        std::abort();
    SqlLocksRows(code);
    return 0;
}
