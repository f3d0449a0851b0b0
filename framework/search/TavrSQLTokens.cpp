/*
 * Cuts one line into tokens in a single pass from left to right, first finishing whatever the line
 * before left open. Carry links the lines, so they must be scanned in order, each with the value
 * its predecessor left.
 */
#include "framework/search/TavrSQLTokens.h"

QList<TSqlToken> ScanSqlLine(const QString& Line, int& Carry, bool HashInWords)
{
    QList<TSqlToken> tokens;
    const qsizetype n = Line.size();
    qsizetype i = 0;
    const auto isWordChar = [HashInWords](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               (HashInWords && c == QLatin1Char('#'));
    };
    // Runs to the end of a comment, string or quoted name begun at i,
    // whose text goes on at From.
    const auto runTo = [&](qsizetype From, const QString& Close, TSqlToken::TKind Kind, int Open) {
        const qsizetype end = Line.indexOf(Close, From);
        const qsizetype stop = end < 0 ? n : end + Close.size();
        // An empty line inside an open comment or string yields no token, yet Carry stays open.
        if (stop > i)
            tokens.append({Kind, i, stop - i});
        i = stop;
        Carry = end < 0 ? Open : SqlInCode;
    };
    // A value that is none of the three open states, such as the -1 Qt gives for the first block,
    // counts as code.
    if (Carry == SqlInBlockComment)
        runTo(0, QStringLiteral("*/"), TSqlToken::Comment, SqlInBlockComment);
    else if (Carry == SqlInLiteral)
        runTo(0, QStringLiteral("'"), TSqlToken::Literal, SqlInLiteral);
    else if (Carry == SqlInQuotedName)
        runTo(0, QStringLiteral("\""), TSqlToken::QuotedName, SqlInQuotedName);
    else
        Carry = SqlInCode;
    while (i < n) {
        const QChar c = Line.at(i);
        const QChar next = i + 1 < n ? Line.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // Carry is SqlInCode here, so a "--" comment never reaches the next line.
            tokens.append({TSqlToken::Comment, i, n - i});
            break;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            runTo(i + 2, QStringLiteral("*/"), TSqlToken::Comment, SqlInBlockComment);
        } else if (c == QLatin1Char('\'')) {
            // A doubled quote needs no special case: 'it''s' becomes two adjoining literals, and
            // the state after them is right.
            runTo(i + 1, QStringLiteral("'"), TSqlToken::Literal, SqlInLiteral);
        } else if (c == QLatin1Char('"')) {
            runTo(i + 1, QStringLiteral("\""), TSqlToken::QuotedName, SqlInQuotedName);
        } else if (isWordChar(c)) {
            qsizetype end = i;
            // Only digits throughout make a Number: "12" is one, "12a" is a Word, and "1.5" is
            // Number, Symbol, Number.
            bool number = true;
            for (; end < n && isWordChar(Line.at(end)); ++end)
                number = number && Line.at(end).isDigit();
            tokens.append({number ? TSqlToken::Number : TSqlToken::Word, i, end - i});
            i = end;
        } else {
            if (!c.isSpace())
                tokens.append({TSqlToken::Symbol, i, 1});
            ++i;
        }
    }
    return tokens;
}
