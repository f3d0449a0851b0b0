#include "framework/search/TavrSQLHighlighter.h"

#include "framework/look/TavrTheme.h"
#include "framework/search/TavrSQLEditText.h"
#include "framework/search/TavrSQLTokens.h"
#include "platform/Colors.h"

#include <QColor>
#include <QEvent>
#include <QPlainTextEdit>

TSQLHighlighter::TSQLHighlighter(QTextDocument* document, bool darkBackground)
    : QSyntaxHighlighter(document), FDark(darkBackground)
{
}

TSQLHighlighter::TSQLHighlighter(QPlainTextEdit* memo) : QSyntaxHighlighter(static_cast<QTextDocument*>(nullptr))
{
    // The colours are chosen before the document is attached: a
    // rehighlight of a data-aware memo's empty text would count as an edit
    // and write the empty text over the record it loads next.
    ThemeMemo(memo);
    FDark = ThemeLuma(FromQColor(memo->palette().color(QPalette::Base))) < 128;
    setDocument(memo->document());
    setParent(memo->document());
    memo->installEventFilter(this);
}

void TSQLHighlighter::ThemeMemo(QPlainTextEdit* memo)
{
    if (!ThemeIsActive())
        return;
    // The editor's background follows the theme like the forms' grey
    // surfaces do; a colour its owner chose stays.
    QPalette p = memo->palette();
    const TColor back = ThemeColor(FromQColor(p.color(QPalette::Base)), false);
    const TColor text = ThemeReadable(FromQColor(p.color(QPalette::Text)), back, 4.5);
    p.setColor(QPalette::Base, ToQColor(back));
    p.setColor(QPalette::Text, ToQColor(text));
    memo->setPalette(p);
}

void TSQLHighlighter::FollowBackground(const QPlainTextEdit* memo)
{
    SetDarkBackground(ThemeLuma(FromQColor(memo->palette().color(QPalette::Base))) < 128);
}

bool TSQLHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
            FollowBackground(memo);
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void TSQLHighlighter::SetDarkBackground(bool value)
{
    if (value == FDark)
        return;
    FDark = value;
    rehighlight();
}

QTextCharFormat TSQLHighlighter::Format(TToken token) const
{
    // Each pair: on a light background, on a dark one.
    static const struct {
        QRgb Light, Dark;
    } colours[] = {
        {qRgb(0x00, 0x33, 0xB3), qRgb(0x7A, 0xB8, 0xFF)}, // Keyword
        {qRgb(0xA3, 0x15, 0x15), qRgb(0xF0, 0xA0, 0x70)}, // Literal
        {qRgb(0x7A, 0x3E, 0x9D), qRgb(0xD0, 0xA0, 0xF0)}, // QuotedName
        {qRgb(0x09, 0x86, 0x58), qRgb(0xB5, 0xCE, 0xA8)}, // Number
        {qRgb(0x5F, 0x6B, 0x5F), qRgb(0x8F, 0xB0, 0x8F)}, // Comment
    };
    QTextCharFormat f;
    f.setForeground(QColor::fromRgb(FDark ? colours[token].Dark : colours[token].Light));
    if (token == Keyword)
        f.setFontWeight(QFont::Bold);
    if (token == Comment)
        f.setFontItalic(true);
    return f;
}

void TSQLHighlighter::highlightBlock(const QString& text)
{
    int carry = previousBlockState();
    for (const TSqlToken& t : ScanSqlLine(text, carry, false)) {
        const int from = int(t.Start), length = int(t.Length);
        switch (t.Kind) {
        case TSqlToken::Comment: setFormat(from, length, Format(Comment)); break;
        case TSqlToken::Literal: setFormat(from, length, Format(Literal)); break;
        case TSqlToken::QuotedName: setFormat(from, length, Format(QuotedName)); break;
        case TSqlToken::Number: setFormat(from, length, Format(Number)); break;
        case TSqlToken::Word:
            if (IsSqlKeyword(text.mid(t.Start, t.Length)))
                setFormat(from, length, Format(Keyword));
            break;
        case TSqlToken::Symbol: break;
        }
    }
    setCurrentBlockState(carry);
}
