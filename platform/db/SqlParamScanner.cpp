/*
 * Walks SQL text from left to right, telling code apart from quoted strings, quoted names,
 * comments and dollar-quoted bodies, without parsing the grammar. SkipNonCode is the shared step:
 * it answers an index past such a run, or the same index when code stands there, and the scanning
 * loops rely on that difference to move on. What ScanSqlParams finds goes to RenderSqlParams
 * together with the same text, since markers are offsets into it. The words from ScanSqlCode feed
 * SqlReadsRowsOnly and SqlLocksRows. No state is kept between calls.
 */
#include "platform/db/SqlParamScanner.h"

namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// Unlike the first character, later ones may be digits or '$'. The '$' matters to SkipNonCode: in
// a$b$ the dollars belong to the name and open no dollar quote.
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Index just past a quoted run that starts at i (the opening quote); a doubled
// quote stays inside. With backslashes set, a backslash escapes the next char.
qsizetype SkipQuoted(const QString& s, qsizetype i, QChar quote, bool backslashes)
{
    const qsizetype n = s.size();
    // For 'it''s' the quote at 3 is followed by another, so both are passed and the run ends at
    // index 7. An escape as the last character moves i past n, which ends the loop and answers n.
    for (++i; i < n; ++i) {
        const QChar c = s[i];
        if (backslashes && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == quote) {
            if (i + 1 < n && s[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return n;
}

// Whether the quote at i opens an E'...' string: the E stands alone.
bool OpensEscapedString(const QString& sql, qsizetype i)
{
    return i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
           !(i > 1 && IsIdentChar(sql[i - 2]));
}

qsizetype SkipBlockComment(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    int depth = 0;
    while (i < n) {
        if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return n;
}

// A dollar quote opens at i when "$tag$" stands there (tag empty or an
// identifier without '$'); answers the index past the closing tag, or -1.
qsizetype SkipDollarQuoted(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    qsizetype j = i + 1;
    if (j < n && IsIdentStart(s[j])) {
        while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
            ++j;
    }
    // A parameter such as $1 ends here: a digit cannot start a tag, and no second '$' follows
    // directly.
    if (j >= n || s[j] != QLatin1Char('$'))
        return -1;
    // The tag keeps both dollars, so "$fn$" closes only at the same "$fn$" and a "$$" inside the
    // body stays text. The search starts after the opening tag, which would otherwise match
    // itself.
    const QString tag = s.mid(i, j - i + 1);
    const qsizetype close = s.indexOf(tag, j + 1);
    return close < 0 ? n : close + tag.size();
}

// Index past the text that is no code and starts at i (a quoted string or
// identifier, a comment, a dollar-quoted body); i itself when code starts there.
qsizetype SkipNonCode(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    if (c == QLatin1Char('\'')) {
        return SkipQuoted(sql, i, c, OpensEscapedString(sql, i));
    }
    if (c == QLatin1Char('"'))
        return SkipQuoted(sql, i, c, false);
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
        return eol < 0 ? n : eol + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*'))
        return SkipBlockComment(sql, i);
    if (c == QLatin1Char('$') && !(i > 0 && IsIdentChar(sql[i - 1]))) {
        const qsizetype end = SkipDollarQuoted(sql, i);
        return end < 0 ? i : end;
    }
    return i;
}

bool HasWord(const QStringList& words, const char* word)
{
    return words.contains(QLatin1String(word));
}

} // namespace

TSqlParamScan ScanSqlParams(const QString& sql)
{
    TSqlParamScan scan;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (const qsizetype past = SkipNonCode(sql, i); past != i) {
            i = past;
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Further colons in the run are passed too, so that the last one cannot start a marker
            // with the name after it.
            i += 2;
            while (i < n && sql[i] == QLatin1Char(':'))
                ++i;
        } else if (c == QLatin1Char(':') && IsIdentStart(next)) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype index = -1;
            for (qsizetype k = 0; k < scan.Names.size(); ++k) {
                if (scan.Names[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            }
            if (index < 0) {
                index = scan.Names.size();
                scan.Names.append(name);
            }
            // In "a = :id or b = :ID" the markers are {4, 3, 0} and {15, 3, 0}: both share index
            // 0, and Names holds just "id", as first written.
            scan.Markers.append({i, j - i, int(index)});
            i = j;
        } else {
            ++i;
        }
    }
    return scan;
}

TSqlTextPlace SqlTextPlaceAt(const QString& sql, qsizetype at)
{
    qsizetype i = 0;
    while (i <= at && i < sql.size()) {
        const qsizetype past = SkipNonCode(sql, i);
        if (past == i) {
            ++i;
            continue;
        }
        // The run covers its opening and closing quotes: in "a 'b' c" positions 2 to 4 are String
        // and 5 is Code again.
        if (at < past) {
            if (sql[i] != QLatin1Char('\''))
                return TSqlTextPlace::OtherText;
            return OpensEscapedString(sql, i) ? TSqlTextPlace::EscapedString : TSqlTextPlace::String;
        }
        i = past;
    }
    return TSqlTextPlace::Code;
}

TSqlCode ScanSqlCode(const QString& sql)
{
    TSqlCode code;
    const qsizetype n = sql.size();
    bool statementHasCode = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (const qsizetype past = SkipNonCode(sql, i); past != i) {
            // A quoted string or name is code of the statement; a comment is not.
            statementHasCode = statementHasCode || c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('$');
            i = past;
        } else if (c == QLatin1Char(';')) {
            // Empty parts do not count: ";; SELECT 1;" is one statement.
            if (statementHasCode)
                ++code.Statements;
            statementHasCode = false;
            ++i;
        } else if (IsIdentStart(c) && !(i > 0 && IsIdentChar(sql[i - 1]))) {
            // The check on the character before keeps the "e5" of 1e5 from being taken as a word.
            qsizetype j = i + 1;
            while (j < n && IsIdentChar(sql[j]))
                ++j;
            code.Words.append(sql.mid(i, j - i).toUpper());
            statementHasCode = true;
            i = j;
        } else {
            statementHasCode = statementHasCode || !c.isSpace();
            ++i;
        }
    }
    if (statementHasCode)
        ++code.Statements;
    return code;
}

bool SqlReadsRowsOnly(const TSqlCode& code)
{
    if (code.Statements != 1 || code.Words.isEmpty() || HasWord(code.Words, "INTO"))
        return false;
    const QString& first = code.Words.first();
    // A WITH can modify data in one of its parts or in its main statement, so the words are looked
    // for anywhere. This errs towards false: a bare column named "update", or a FOR UPDATE, is
    // refused too.
    if (first == QLatin1String("WITH"))
        return !HasWord(code.Words, "INSERT") && !HasWord(code.Words, "UPDATE") && !HasWord(code.Words, "DELETE")
               && !HasWord(code.Words, "MERGE");
    return first == QLatin1String("SELECT") || first == QLatin1String("VALUES") || first == QLatin1String("TABLE");
}

bool SqlLocksRows(const TSqlCode& code)
{
    for (qsizetype i = 0; i + 1 < code.Words.size(); ++i) {
        if (code.Words[i] != QLatin1String("FOR"))
            continue;
        // NO and KEY stand for FOR NO KEY UPDATE and FOR KEY SHARE. A FOR with another use, as in
        // substring(x FOR 3), does not match.
        const QString& next = code.Words[i + 1];
        if (next == QLatin1String("UPDATE") || next == QLatin1String("SHARE") || next == QLatin1String("NO")
            || next == QLatin1String("KEY"))
            return true;
    }
    return false;
}

QString RenderSqlParams(const QString& sql, const TSqlParamScan& scan, const std::function<QString(int index)>& placeholder)
{
    if (scan.Markers.isEmpty())
        return sql;
    QString out;
    out.reserve(sql.size() + scan.Markers.size() * 2);
    // End of the text already copied. This needs the markers in ascending order without overlap,
    // as ScanSqlParams appends them.
    qsizetype from = 0;
    for (const TSqlParamMarker& m : scan.Markers) {
        out += QStringView(sql).mid(from, m.Offset - from);
        out += placeholder(m.Index);
        from = m.Offset + m.Length;
    }
    out += QStringView(sql).mid(from);
    return out;
}

QString QuoteSqlIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
