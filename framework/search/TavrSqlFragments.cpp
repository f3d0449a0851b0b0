/*
 * Labels every character of an SQL text as code, literal, quoted name or comment, so that text can
 * be cut or reflowed without disturbing quoted or commented parts. The constructor reads the text
 * once and stores a state and a parenthesis depth per character; the lookups then answer from
 * those tables. FindItemAlias, JoinSqlLines and TrimSqlFragment each scan their own string, so a
 * position is valid for that exact string and not for a trimmed or joined copy.
 */
#include "framework/search/TavrSqlFragments.h"

#include "platform/StrUtils.h"

TSqlFragmentScan::TSqlFragmentScan(const QString& text) : FText(text)
{
    const qsizetype n = text.size();
    FStates.resize(n);
    // One entry more than there are characters, for the depth at the end; it also gives Depth
    // something to return on an empty text.
    FDepths.resize(n + 1);
    TState state = Code;
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        // Stored before the character is read: "(a)b" gives 0, 1, 1, 0, so a closing parenthesis
        // still has the inner depth.
        FDepths[i] = depth;
        switch (state) {
        case Code:
            FStates[i] = Code;
            if (c == QLatin1Char('\''))
                state = Literal;
            else if (c == QLatin1Char('"'))
                state = QuotedName;
            else if (c == QLatin1Char('-') && next == QLatin1Char('-'))
                state = LineComment;
            else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                // The star belongs to the opening, so "/*/" does not close it.
                state = BlockComment;
                if (i + 1 < n) {
                    ++i;
                    FStates[i] = BlockComment;
                    FDepths[i] = depth;
                }
            } else if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            break;
        case Literal:
            FStates[i] = Literal;
            // A doubled quote closes and reopens: in 'it''s' the second inner quote is labelled
            // Code, and the s is Literal again.
            if (c == QLatin1Char('\''))
                state = Code;
            break;
        case QuotedName:
            FStates[i] = QuotedName;
            if (c == QLatin1Char('"'))
                state = Code;
            break;
        case LineComment:
            // The break itself is code, so JoinSqlLines has to look at the character before it to
            // see that a comment ended here.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                FStates[i] = Code;
                state = Code;
            } else
                FStates[i] = LineComment;
            break;
        case BlockComment:
            FStates[i] = BlockComment;
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                ++i;
                FStates[i] = BlockComment;
                FDepths[i] = depth;
                state = Code;
            }
            break;
        }
    }
    FDepths[n] = depth;
    FEndState = state;
}

bool TSqlFragmentScan::IsCode(qsizetype i) const
{
    return i >= 0 && i < FStates.size() && FStates[i] == Code;
}

int TSqlFragmentScan::Depth(qsizetype i) const
{
    return FDepths.value(qBound<qsizetype>(0, i, FDepths.size() - 1));
}

QList<qsizetype> TSqlFragmentScan::FindCode(const QString& token, qsizetype from) const
{
    QList<qsizetype> found;
    if (token.isEmpty())
        return found;
    qsizetype at = FText.indexOf(token, qMax<qsizetype>(0, from));
    while (at >= 0) {
        // A hit is stepped over whole, so hits never overlap; a rejected place moves on by one,
        // since a hit may start inside it.
        if (IsCode(at)) {
            found.append(at);
            at = FText.indexOf(token, at + token.size());
        } else
            at = FText.indexOf(token, at + 1);
    }
    return found;
}

qsizetype TSqlFragmentScan::IndexOfCode(const QString& token, qsizetype from) const
{
    qsizetype at = token.isEmpty() ? -1 : FText.indexOf(token, qMax<qsizetype>(0, from));
    while (at >= 0 && !IsCode(at))
        at = FText.indexOf(token, at + 1);
    return at;
}

qsizetype FindItemAlias(const QString& item)
{
    static const QString as = QStringLiteral(" as ");
    const TSqlFragmentScan scan(item);
    const int endDepth = scan.Depth(item.size());
    // In "CAST(x as varchar) as A" position 18 has depth 0 like the end and is taken, while 6 has
    // depth 1. The loop stops at 0 because lastIndexOf reads -1 as the end of the text and would
    // start over.
    for (qsizetype at = item.lastIndexOf(as); at >= 0; at = at > 0 ? item.lastIndexOf(as, at - 1) : -1) {
        bool code = scan.Depth(at) == endDepth;
        for (qsizetype k = 0; code && k < as.size(); ++k)
            code = scan.IsCode(at + k);
        if (code)
            return at;
    }
    return item.lastIndexOf(as);
}

QString JoinSqlLines(const QString& text)
{
    const TSqlFragmentScan scan(text);
    QString joined;
    joined.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            joined += c;
            continue;
        }
        const TSqlFragmentScan::TState state = scan.State(i);
        // In "a -- b", line break, "c" the break must stay, or c would become part of the comment.
        const bool endsComment = i > 0 && scan.State(i - 1) == TSqlFragmentScan::LineComment;
        const bool quoted = state == TSqlFragmentScan::Literal || state == TSqlFragmentScan::QuotedName;
        const qsizetype start = i;
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        if (endsComment || quoted)
            joined += QStringView(text).mid(start, i - start + 1);
        else
            joined += QLatin1Char(' ');
    }
    return joined;
}

QString TrimSqlFragment(const QString& text)
{
    const QString trimmed = Trim(text);
    // The trimmed text is scanned, as the break that closed a last comment may just have been
    // trimmed away.
    return TSqlFragmentScan(trimmed).EndsInLineComment() ? trimmed + QStringLiteral("\r\n") : trimmed;
}

QString WithoutLineBreaks(const QString& text)
{
    // Nothing replaces a break: "a", CR LF, "b" gives "ab", where JoinSqlLines gives "a b".
    QString result = text;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}
