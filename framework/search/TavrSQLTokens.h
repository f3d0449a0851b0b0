#pragma once
// One line of an SQL editor read into tokens the way the server reads it:
// a comment ("--" to the end of the line, "/* */" over lines), a string, a
// quoted name (both over lines too), a number, a word or a symbol. A line
// starts inside whatever the line before left open; the editors' syntax
// colours and their folding read lines through it.
#include <QList>
#include <QString>

// What a line leaves open for the next one (the editors keep it as the
// line's state).
enum TSqlCarry { SqlInCode = 0, SqlInBlockComment = 1, SqlInLiteral = 2, SqlInQuotedName = 3 };

struct TSqlToken {
    enum TKind { Comment, Literal, QuotedName, Number, Word, Symbol };
    TKind Kind;
    qsizetype Start, Length;
};

// The tokens of Line in order; blanks are no token. Carry: what the line
// starts inside, then what it leaves open. HashInWords: "#" is a letter of
// words (Oracle's names), else a symbol.
QList<TSqlToken> ScanSqlLine(const QString& Line, int& Carry, bool HashInWords);
