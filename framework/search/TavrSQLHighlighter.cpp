#include "framework/search/TavrSQLHighlighter.h"

#include "framework/look/TavrTheme.h"
#include "framework/search/TavrSQLEditText.h"
#include "platform/Colors.h"

#include <QColor>
#include <QEvent>
#include <QPlainTextEdit>

namespace {

// What a line starts inside, carried from the line before.
enum TCarry { InCode = 0, InBlockComment = 1, InLiteral = 2, InQuotedName = 3 };

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

} // namespace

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
    const qsizetype n = text.size();
    qsizetype i = 0;
    int carry = previousBlockState() < 0 ? InCode : previousBlockState();
    // Runs to the end of a comment, string or quoted name begun before i.
    auto runTo = [&](qsizetype from, const QString& close, TToken token, int open) {
        const qsizetype end = text.indexOf(close, from);
        const qsizetype stop = end < 0 ? n : end + close.size();
        setFormat(int(i), int(stop - i), Format(token));
        i = stop;
        carry = end < 0 ? open : InCode;
    };
    if (carry == InBlockComment)
        runTo(0, QStringLiteral("*/"), Comment, InBlockComment);
    else if (carry == InLiteral)
        runTo(0, QStringLiteral("'"), Literal, InLiteral);
    else if (carry == InQuotedName)
        runTo(0, QStringLiteral("\""), QuotedName, InQuotedName);
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            setFormat(int(i), int(n - i), Format(Comment));
            break;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            runTo(i + 2, QStringLiteral("*/"), Comment, InBlockComment);
        } else if (c == QLatin1Char('\'')) {
            runTo(i + 1, QStringLiteral("'"), Literal, InLiteral);
        } else if (c == QLatin1Char('"')) {
            runTo(i + 1, QStringLiteral("\""), QuotedName, InQuotedName);
        } else if (IsWordChar(c)) {
            qsizetype end = i;
            while (end < n && IsWordChar(text.at(end)))
                ++end;
            const QString word = text.mid(i, end - i);
            bool number = c.isDigit();
            if (number)
                for (const QChar d : word)
                    number = number && d.isDigit();
            if (number)
                setFormat(int(i), int(end - i), Format(Number));
            else if (IsSqlKeyword(word))
                setFormat(int(i), int(end - i), Format(Keyword));
            i = end;
        } else {
            ++i;
        }
    }
    setCurrentBlockState(carry);
}
