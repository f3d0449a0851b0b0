#include "framework/designer/ActionSQLHighlighter.h"

#include "framework/look/TavrTheme.h"
#include "framework/search/TavrSQLEditText.h"

#include <QSet>

namespace {
// What a line starts inside, carried from the line before.
enum TCarry { InCode = 0, InBlockComment = 1, InString = 2, InQuotedName = 3 };

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}
} // namespace

TActionSQLHighlighter::TActionSQLHighlighter(QTextDocument* Document) : QSyntaxHighlighter(Document) {}

bool TActionSQLHighlighter::IsDataType(const QString& Word)
{
    static const QSet<QString> types = {
        QStringLiteral("BFILE"),     QStringLiteral("BINARY_DOUBLE"), QStringLiteral("BINARY_FLOAT"),
        QStringLiteral("BINARY_INTEGER"), QStringLiteral("BLOB"),     QStringLiteral("BOOLEAN"),
        QStringLiteral("CHAR"),      QStringLiteral("CLOB"),          QStringLiteral("DATE"),
        QStringLiteral("DECIMAL"),   QStringLiteral("FLOAT"),         QStringLiteral("INT"),
        QStringLiteral("INTEGER"),   QStringLiteral("INTERVAL"),      QStringLiteral("LONG"),
        QStringLiteral("NCHAR"),     QStringLiteral("NCLOB"),         QStringLiteral("NUMBER"),
        QStringLiteral("NUMERIC"),   QStringLiteral("NVARCHAR2"),     QStringLiteral("PLS_INTEGER"),
        QStringLiteral("RAW"),       QStringLiteral("REAL"),          QStringLiteral("ROWID"),
        QStringLiteral("SMALLINT"),  QStringLiteral("TIMESTAMP"),     QStringLiteral("UROWID"),
        QStringLiteral("VARCHAR"),   QStringLiteral("VARCHAR2"),
    };
    return types.contains(Word.toUpper());
}

QTextCharFormat TActionSQLHighlighter::Format(TToken Token) const
{
    QTextCharFormat f;
    if (FColors[size_t(Token)] != clNone)
        f.setForeground(ToQColor(FColors[size_t(Token)]));
    if (Token == Identifier || Token == Number || Token == Symbol)
        f.setFontWeight(QFont::Bold);
    if (Token == Comment)
        f.setFontItalic(true);
    return f;
}

void TActionSQLHighlighter::ThemeAgainst(TColor Background)
{
    for (TColor& c : FColors)
        if (c != clNone)
            c = ThemeReadable(c, Background, 4.5);
    rehighlight();
}

void TActionSQLHighlighter::highlightBlock(const QString& Text)
{
    const qsizetype n = Text.size();
    qsizetype i = 0;
    int carry = previousBlockState() < 0 ? InCode : previousBlockState();
    // Runs to the end of a comment, string or quoted name begun before i.
    auto runTo = [&](qsizetype From, const QString& Close, TToken Token, int Open) {
        const qsizetype end = Text.indexOf(Close, From);
        const qsizetype stop = end < 0 ? n : end + Close.size();
        setFormat(int(i), int(stop - i), Format(Token));
        i = stop;
        carry = end < 0 ? Open : InCode;
    };
    if (carry == InBlockComment)
        runTo(0, QStringLiteral("*/"), Comment, InBlockComment);
    else if (carry == InString)
        runTo(0, QStringLiteral("'"), String, InString);
    else if (carry == InQuotedName)
        runTo(0, QStringLiteral("\""), Identifier, InQuotedName);
    while (i < n) {
        const QChar c = Text.at(i);
        const QChar next = i + 1 < n ? Text.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            setFormat(int(i), int(n - i), Format(Comment));
            break;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            runTo(i + 2, QStringLiteral("*/"), Comment, InBlockComment);
        } else if (c == QLatin1Char('\'')) {
            runTo(i + 1, QStringLiteral("'"), String, InString);
        } else if (c == QLatin1Char('"')) {
            runTo(i + 1, QStringLiteral("\""), Identifier, InQuotedName);
        } else if (IsWordChar(c)) {
            qsizetype end = i;
            while (end < n && IsWordChar(Text.at(end)))
                ++end;
            const QString word = Text.mid(i, end - i);
            bool number = true;
            for (const QChar d : word)
                number = number && d.isDigit();
            const TToken token = number               ? Number
                                 : IsDataType(word)   ? DataType
                                 : IsSqlKeyword(word) ? Keyword
                                                      : Identifier;
            setFormat(int(i), int(end - i), Format(token));
            i = end;
        } else {
            if (!c.isSpace())
                setFormat(int(i), 1, Format(Symbol));
            ++i;
        }
    }
    setCurrentBlockState(carry);
}
