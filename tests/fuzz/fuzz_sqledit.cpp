// The SQL editor reads whatever an operator types or pastes. Whatever the
// text, choosing the completion list, finding the aliases at every place a
// rescan looks, reading its lines into tokens, finding the regions that
// fold and colouring it end without a crash; every alias found is a name
// with a sub-query or table taken from the text itself, every token lies in
// its line after the one before, and every region has lines inside it, one
// region to a first line, in order.
#include "FuzzApp.h"
#include "framework/designer/ActionSQLMemo.h"
#include "framework/search/TavrSQLEditText.h"
#include "framework/search/TavrSQLHighlighter.h"
#include "framework/search/TavrSQLTokens.h"

#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QStringList tables = {QStringLiteral("NGEST"), QStringLiteral("ARTICOLE"), QStringLiteral("T")};

    const TSQLCompletionRequest request = CompletionRequest(text);
    if (request.Kind == TSQLCompletionRequest::Columns && !text.contains(request.Name))
        std::abort();

    const TSQLAliasText scan(text);
    qsizetype last = -1;
    for (const qsizetype pos : scan.ScanPositions()) {
        if (pos <= last || pos > text.size())
            std::abort();
        last = pos;
        const TSQLAliasCandidate found = scan.CandidateAt(pos, tables);
        if (found.Kind == TSQLAliasCandidate::None)
            continue;
        if (found.Alias.isEmpty() || IsSqlKeyword(found.Alias) || !text.left(pos).contains(found.Alias) ||
            !text.left(pos).contains(found.Value))
            std::abort();
        if (found.Kind == TSQLAliasCandidate::TableAlias && !ContainsName(tables, found.Value))
            std::abort();
        const QStringList aliases = {found.Alias + QLatin1Char('=') + found.Value};
        if (AliasValue(aliases, found.Alias) != found.Value)
            std::abort();
    }
    // Out-of-range positions are read as the nearest end.
    (void)scan.CandidateAt(-5, tables);
    (void)scan.CandidateAt(text.size() + 5, tables);

    for (const bool hash : {false, true}) {
        int carry = SqlInCode;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            qsizetype at = 0;
            for (const TSqlToken& t : ScanSqlLine(line, carry, hash)) {
                if (t.Start < at || t.Length <= 0 || t.Start + t.Length > line.size())
                    std::abort();
                at = t.Start + t.Length;
            }
            if (carry < SqlInCode || carry > SqlInQuotedName)
                std::abort();
        }
    }

    const QStringList lines = text.split(QLatin1Char('\n'));
    int after = -1;
    for (const TSqlFold& f : SqlFoldRegions(lines)) {
        if (f.First <= after || f.Last - f.First < 2 || f.Last >= lines.size())
            std::abort();
        after = f.First;
    }

    if (size <= 4096) {
        QTextDocument doc;
        TSQLHighlighter highlighter(&doc, size % 2 == 0);
        doc.setPlainText(text);
    }
    return 0;
}
