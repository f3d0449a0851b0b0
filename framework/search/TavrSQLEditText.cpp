/*
 * Reads SQL text without a database, to find the aliases it declares and what a completion at its
 * end should offer. TSQLAliasText keeps parallel per-character arrays: the words with comments
 * blanked, whether a character is code, whether it is a gap, and its parenthesis depth. Because
 * these share the indexes of the original text, a range found in one can be cut from another. The
 * searches walk backwards from a position, word by word, with TrimEnd and WordStart. The free
 * functions at the top keep the "name=value" alias lines and compare names without regard to case
 * or outer blanks.
 */
#include "framework/search/TavrSQLEditText.h"

#include "framework/search/TavrSqlFragments.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool IsBlankChar(QChar c) { return c == QLatin1Char(' '); }

// Characters that end the word the proposal completes.
bool IsCompletionDelimiter(QChar c) { return QStringLiteral("*+,/=()<>-|;").contains(c); }

// The upper-case form used to compare names.
QString NameKey(const QString& name) { return name.trimmed().toUpper(); }

// An alias as a person writes one: a plain or a quoted name, not a keyword.
bool IsAliasName(const QString& name)
{
    // A quoted name needs at least one character between its quotes and no further quote inside.
    if (name.size() >= 3 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return !name.mid(1, name.size() - 2).contains(QLatin1Char('"'));
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')))
            return false;
    // Without this, "from CLIENTI where" would declare WHERE as an alias of CLIENTI.
    return !IsSqlKeyword(name);
}

} // namespace

// Replaces one character by one, so the length and every index stay those of the original text.
QString FlattenSqlText(const QString& text)
{
    QString flat = text;
    for (QChar& c : flat)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return flat;
}

// The words must be in upper case, since IsSqlKeyword upper-cases the word it looks up and not the
// list.
const QStringList& SqlKeywords()
{
    static const QStringList words = {
        QStringLiteral("ALL"),       QStringLiteral("AND"),       QStringLiteral("ANY"),     QStringLiteral("AS"),
        QStringLiteral("ASC"),       QStringLiteral("BEGIN"),     QStringLiteral("BETWEEN"), QStringLiteral("BY"),
        QStringLiteral("CASE"),      QStringLiteral("CAST"),      QStringLiteral("CROSS"),   QStringLiteral("CURSOR"),
        QStringLiteral("DECLARE"),   QStringLiteral("DELETE"),    QStringLiteral("DESC"),    QStringLiteral("DISTINCT"),
        QStringLiteral("ELSE"),      QStringLiteral("ELSIF"),     QStringLiteral("END"),     QStringLiteral("EXCEPT"),
        QStringLiteral("EXISTS"),    QStringLiteral("EXIT"),      QStringLiteral("FETCH"),   QStringLiteral("FOR"),
        QStringLiteral("FROM"),      QStringLiteral("FULL"),      QStringLiteral("GROUP"),   QStringLiteral("HAVING"),
        QStringLiteral("IF"),        QStringLiteral("IN"),        QStringLiteral("INNER"),   QStringLiteral("INSERT"),
        QStringLiteral("INTERSECT"), QStringLiteral("INTO"),      QStringLiteral("IS"),      QStringLiteral("JOIN"),
        QStringLiteral("LEFT"),      QStringLiteral("LIKE"),      QStringLiteral("LIMIT"),   QStringLiteral("LOOP"),
        QStringLiteral("MINUS"),     QStringLiteral("NOT"),       QStringLiteral("NULL"),    QStringLiteral("OFFSET"),
        QStringLiteral("ON"),        QStringLiteral("OR"),        QStringLiteral("ORDER"),   QStringLiteral("OUTER"),
        QStringLiteral("RETURN"),    QStringLiteral("RETURNING"), QStringLiteral("RIGHT"),   QStringLiteral("SELECT"),
        QStringLiteral("SET"),       QStringLiteral("SOME"),      QStringLiteral("THEN"),    QStringLiteral("UNION"),
        QStringLiteral("UPDATE"),    QStringLiteral("USING"),     QStringLiteral("VALUES"),  QStringLiteral("WHEN"),
        QStringLiteral("WHERE"),     QStringLiteral("WHILE"),     QStringLiteral("WITH"),
    };
    return words;
}

bool IsSqlKeyword(const QString& word)
{
    // Both iterators come from the same static list, which SqlKeywords returns by reference.
    static const QSet<QString> set(SqlKeywords().cbegin(), SqlKeywords().cend());
    return set.contains(word.toUpper());
}

// An empty result means that the alias is unknown or the name is blank. The line is split at its
// first "=", so a value may itself contain one; with "c=CLIENTI", the name " C " gives "CLIENTI".
QString AliasValue(const QStringList& aliases, const QString& name)
{
    const QString key = NameKey(name);
    if (key.isEmpty())
        return QString();
    for (const QString& line : aliases) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && NameKey(line.left(eq)) == key)
            return line.mid(eq + 1);
    }
    return QString();
}

bool ContainsName(const QStringList& names, const QString& name)
{
    const QString key = NameKey(name);
    if (key.isEmpty())
        return false;
    for (const QString& n : names)
        if (NameKey(n) == key)
            return true;
    return false;
}

// Alias x with the columns ID and NUME gives "x=LocalID,NUME,". Without columns the value is still
// "Local" and not empty, so the alias counts as known.
QString LocalAliasLine(const QString& alias, const QStringList& columns)
{
    QString line = alias + QStringLiteral("=Local");
    for (const QString& c : columns)
        line += c + QLatin1Char(',');
    return line;
}

bool IsLocalAlias(const QString& value) { return value.startsWith(QLatin1String("Local")); }

QStringList LocalAliasColumns(const QString& value)
{
    if (!IsLocalAlias(value))
        return {};
    // Skips the five letters of "Local". The comma after the last column leaves an empty piece,
    // which is removed: "LocalID,NUME," gives ID and NUME.
    QStringList columns = value.mid(5).split(QLatin1Char(','));
    columns.removeAll(QString());
    return columns;
}

TSQLAliasText::TSQLAliasText(const QString& text) : FText(text), FWords(FlattenSqlText(text))
{
    const TSqlFragmentScan scan(text);
    const qsizetype n = text.size();
    FCode.resize(n);
    // One entry more than the text has characters, for the depth at its very end.
    FDepth.resize(n + 1);
    for (qsizetype i = 0; i < n; ++i) {
        FDepth[i] = scan.Depth(i);
        const TSqlFragmentScan::TState state = scan.State(i);
        const bool opensComment =
            state == TSqlFragmentScan::Code && i + 1 < n &&
            ((text.at(i) == QLatin1Char('-') && scan.State(i + 1) == TSqlFragmentScan::LineComment) ||
             (text.at(i) == QLatin1Char('/') && scan.State(i + 1) == TSqlFragmentScan::BlockComment));
        const bool comment =
            opensComment || state == TSqlFragmentScan::LineComment || state == TSqlFragmentScan::BlockComment;
        // A comment reads as blanks; the server reads it so.
        if (comment)
            FWords[i] = QLatin1Char(' ');
        FCode[i] = state == TSqlFragmentScan::Code && !comment;
        FGap.append(comment || (FCode[i] && IsBlankChar(FWords.at(i))));
    }
    FDepth[n] = scan.Depth(n);
    FEndsInCode = scan.EndState() == TSqlFragmentScan::Code;
}

bool TSQLAliasText::IsCodeAt(qsizetype pos) const { return pos >= 0 && pos < FCode.size() && FCode[pos]; }

// Here and in the methods below, end is the index just after the last character, so 0 means that
// nothing is left in front.
qsizetype TSQLAliasText::TrimEnd(qsizetype end) const
{
    while (end > 0 && FGap[end - 1])
        --end;
    return end;
}

// Returns end itself, an empty word, when a gap or a delimiter stands right before it. For
// completion the operators end a word too: in "a.ID=b." the word is "b.", while an alias scan
// would take the whole text. A dot ends no word in either mode, which keeps a name and its dot
// together.
qsizetype TSQLAliasText::WordStart(qsizetype end, bool completion) const
{
    qsizetype start = end;
    while (start > 0) {
        const QChar c = FWords.at(start - 1);
        if (FGap[start - 1])
            break;
        if (FCode[start - 1] &&
            (completion ? IsCompletionDelimiter(c)
                        : (c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')'))))
            break;
        --start;
    }
    return start;
}

// Expects the index of a closing parenthesis in code. Parentheses in strings and comments are not
// counted. In "(select f(a) from t)" the level goes 1, 2, 1, 0 and the result is 0; without a
// partner it is -1.
qsizetype TSQLAliasText::MatchingOpen(qsizetype close) const
{
    int level = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (!FCode[i])
            continue;
        if (FWords.at(i) == QLatin1Char(')'))
            ++level;
        else if (FWords.at(i) == QLatin1Char('(') && --level == 0)
            return i;
    }
    return -1;
}

bool TSQLAliasText::EndsWithCode(qsizetype end, QChar c) const
{
    return end > 0 && FCode[end - 1] && FWords.at(end - 1) == c;
}

// The gap required in front keeps "JOIN" from passing as "IN". The comparison is case-sensitive.
bool TSQLAliasText::EndsWithWord(qsizetype end, const QString& word) const
{
    const qsizetype start = end - word.size();
    return start >= 0 && FWords.mid(start, word.size()) == word && (start == 0 || FGap[start - 1]);
}

TSQLAliasCandidate TSQLAliasText::CandidateAt(qsizetype pos, const QStringList& tables) const
{
    pos = qBound<qsizetype>(0, pos, FText.size());
    // A blank inside a string or a comment declares nothing.
    if (pos < FText.size() ? !FCode[pos] : !FEndsInCode)
        return {};
    qsizetype end = TrimEnd(pos);
    qsizetype start = WordStart(end, false);
    // Names are cut from the original text and not from FWords, so they keep the case in which
    // they were typed.
    const QString word = FText.mid(start, end - start);
    // After "from CLIENTI " the last word is the table itself and not an alias.
    if (word.isEmpty() || ContainsName(tables, word))
        return {};
    end = TrimEnd(start);
    // LOOP is a keyword that IsAliasName would refuse, so it is told apart first; the name it
    // declares stands further left.
    if (word.toUpper() != QLatin1String("LOOP")) {
        if (!IsAliasName(word))
            return {};
        if (EndsWithCode(end, QLatin1Char(')'))) {
            const qsizetype open = MatchingOpen(end - 1);
            // Both parentheses are left out: for "(abc)" open is 0 and end is 5, which gives the 3
            // characters from index 1.
            const QString sub = open < 0 ? QString() : FText.mid(open + 1, end - open - 2);
            if (sub.trimmed().isEmpty() || ContainsName(tables, sub))
                return {};
            return {TSQLAliasCandidate::SubQueryAlias, word, sub};
        }
        start = WordStart(end, false);
        const QString table = FText.mid(start, end - start);
        if (!ContainsName(tables, table))
            return {};
        return {TSQLAliasCandidate::TableAlias, word, table};
    }
    // FOR record IN (sub-query) LOOP; FOR and IN are read in upper case only.
    if (!EndsWithCode(end, QLatin1Char(')')))
        return {};
    // In "FOR r IN (select ID from T) LOOP" open is 9 and end is 27, so the sub-query is the 16
    // characters from index 10. Trimmed back from there, IN ends at 8, r stands at 4 and FOR ends
    // at 3; r becomes the alias.
    const qsizetype open = MatchingOpen(end - 1);
    if (open < 0)
        return {};
    const QString sub = FText.mid(open + 1, end - open - 2);
    end = TrimEnd(open);
    if (end <= 5 || !EndsWithWord(end, QStringLiteral("IN")))
        return {};
    end = TrimEnd(end - 2);
    start = WordStart(end, false);
    const QString record = FText.mid(start, end - start);
    end = TrimEnd(start);
    if (end <= 2 || !EndsWithWord(end, QStringLiteral("FOR")) || !IsAliasName(record) || sub.trimmed().isEmpty() ||
        ContainsName(tables, sub))
        return {};
    return {TSQLAliasCandidate::SubQueryAlias, record, sub};
}

QList<qsizetype> TSQLAliasText::ScanPositions() const
{
    // "from T a, U b" gives 4, 6, 8, 11 and 13. With T and U as tables, 8 finds a for T and 13
    // finds b for U. The end of the text is added because no blank need follow the last alias.
    QList<qsizetype> positions;
    // Only the first blank or comma after a word: the ones after it see the same word.
    for (qsizetype i = 1; i < FText.size(); ++i)
        if (FCode[i] && (IsBlankChar(FWords.at(i)) || FWords.at(i) == QLatin1Char(',')) && !FGap[i - 1] &&
            !(FCode[i - 1] && FWords.at(i - 1) == QLatin1Char(',')))
            positions.append(i);
    if (!FText.isEmpty())
        positions.append(FText.size());
    return positions;
}

TSQLCompletionRequest TSQLAliasText::Completion() const
{
    if (!FEndsInCode)
        return {};
    const qsizetype end = TrimEnd(FText.size());
    const qsizetype start = WordStart(end, true);
    const QString word = FWords.mid(start, end - start).toUpper();
    // A comma is itself a delimiter, so right behind it the word is empty and the comma stands at
    // end - 1.
    if (word.isEmpty() && EndsWithCode(end, QLatin1Char(',')) && InFromList(end - 1))
        return {TSQLCompletionRequest::Tables, QString()};
    if (word.size() <= 1)
        return {};
    // A lone dot has been turned away by the length test, so there is a name in front; it is
    // returned without the dot and in its typed case.
    if (word.endsWith(QLatin1Char('.')))
        return {TSQLCompletionRequest::Columns, FText.mid(start, end - start - 1)};
    static const QStringList tableWords = {QStringLiteral("FROM"), QStringLiteral("JOIN"), QStringLiteral("INNERJOIN"),
                                           QStringLiteral("OUTERJOIN"), QStringLiteral("LEFTJOIN")};
    if (tableWords.contains(word))
        return {TSQLCompletionRequest::Tables, QString()};
    return {};
}

bool TSQLAliasText::InFromList(qsizetype comma) const
{
    // The last clause word in front of the comma, at its depth.
    static const QRegularExpression clause(
        QStringLiteral("\\b(FROM|JOIN|WHERE|SELECT|GROUP|ORDER|HAVING|ON|SET|UNION|VALUES|INTO|USING|LIMIT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Clause words at another depth or inside a string do not count. In "select a from (select b,
    // c from T) x," the last word at the comma's depth is the outer FROM, so tables are offered;
    // after "from T where f(a)," it is WHERE and they are not. With no clause word at that depth,
    // last stays empty and the answer is false.
    QString last;
    QRegularExpressionMatchIterator it = clause.globalMatch(FWords.left(comma));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart();
        if (FCode[at] && FDepth[at] == FDepth[comma])
            last = m.captured(1).toUpper();
    }
    return last == QLatin1String("FROM");
}

TSQLCompletionRequest CompletionRequest(const QString& textBeforeCaret)
{
    return TSQLAliasText(textBeforeCaret).Completion();
}
