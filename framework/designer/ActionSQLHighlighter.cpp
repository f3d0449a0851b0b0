/*
 * Colours SQL text line by line as Qt asks for it. Each line is scanned into tokens, each token is
 * mapped to one of the TToken kinds, and Format turns the kind into a text format. The scanner's
 * carry is kept as the state of the text block, which links a line to the one before it.
 */
#include "framework/designer/ActionSQLHighlighter.h"

#include "framework/look/TavrTheme.h"
#include "framework/search/TavrSQLEditText.h"
#include "framework/search/TavrSQLTokens.h"

#include <QSet>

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
    // The set holds upper-case names, so "varchar2" is found as well.
    return types.contains(Word.toUpper());
}

QTextCharFormat TActionSQLHighlighter::Format(TToken Token) const
{
    QTextCharFormat f;
    // The enum value is the index into FColors, so the two must keep the same order. With clNone
    // no foreground is set and the editor's own text colour shows.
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
    // The colours are adjusted in place, so a second call starts from the already adjusted ones.
    // Lines coloured earlier keep their old formats until the rehighlight.
    for (TColor& c : FColors)
        if (c != clNone)
            c = ThemeReadable(c, Background, 4.5);
    rehighlight();
}

void TActionSQLHighlighter::highlightBlock(const QString& Text)
{
    // The carry tells whether the line starts inside something begun above, such as a block
    // comment. When the state stored at the end differs from before, Qt highlights the next line
    // too, so an opened comment recolours the lines below it.
    int carry = previousBlockState();
    for (const TSqlToken& t : ScanSqlLine(Text, carry, true)) {
        TToken token = Symbol;
        switch (t.Kind) {
        case TSqlToken::Comment: token = Comment; break;
        case TSqlToken::Literal: token = String; break;
        case TSqlToken::QuotedName: token = Identifier; break;
        case TSqlToken::Number: token = Number; break;
        case TSqlToken::Word: {
            const QString word = Text.mid(t.Start, t.Length);
            // Data types are tested first, so a word that is both a type and a keyword gets the
            // type's colour.
            token = IsDataType(word) ? DataType : IsSqlKeyword(word) ? Keyword : Identifier;
            break;
        }
        case TSqlToken::Symbol: token = Symbol; break;
        }
        setFormat(int(t.Start), int(t.Length), Format(token));
    }
    setCurrentBlockState(carry);
}
