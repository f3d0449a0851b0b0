#pragma once
// SQL fragments as the view design keeps them: a text is read the way the
// server reads it, so that a marker, a " as " or a line break counts only
// where it stands in code, never inside a string, a quoted name or a comment.
#include <QList>
#include <QString>

class TSqlFragmentScan {
public:
    enum TState : unsigned char { Code, Literal, QuotedName, LineComment, BlockComment };

    explicit TSqlFragmentScan(const QString& text);

    // Whether the character at i is code (not inside a literal, quoted name
    // or comment). An opening quote or comment start counts as code.
    bool IsCode(qsizetype i) const;
    TState State(qsizetype i) const { return FStates.value(i, Code); }
    // Parenthesis depth in front of the character at i; Depth(size()) is the
    // depth at the end.
    int Depth(qsizetype i) const;
    // The text ends inside a "--" comment: whatever follows on the same line
    // would be swallowed.
    bool EndsInLineComment() const { return FEndState == LineComment; }
    // Where the text leaves off: Code when every literal, quoted name and
    // block comment it opens is closed.
    TState EndState() const { return FEndState; }

    // Start of every occurrence of token whose first character is code, from
    // position from on; occurrences do not overlap.
    QList<qsizetype> FindCode(const QString& token, qsizetype from = 0) const;
    qsizetype IndexOfCode(const QString& token, qsizetype from = 0) const;

private:
    QString FText;
    QList<TState> FStates;
    QList<int> FDepths;
    TState FEndState = Code;
};

// Where the " as " that ends a select-list item starts: the last one in code
// at the depth the item ends with, so "CAST(x as varchar) as A" splits before
// A. Without such a one (an unclosed literal), the last " as " at all; -1
// when there is none.
qsizetype FindItemAlias(const QString& item);

// The text on one line: every line break becomes a space, except one that
// ends a "--" comment or stands inside a literal or quoted name, which keeps
// its meaning (CR LF).
QString JoinSqlLines(const QString& text);

// Trimmed, and ended with CR LF when it ends in a "--" comment, so that the
// text can be spliced into a statement without swallowing what follows.
QString TrimSqlFragment(const QString& text);

// Text with every CR and LF removed (names never hold a line break).
QString WithoutLineBreaks(const QString& text);
