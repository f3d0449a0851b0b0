/*
 * Tests short pieces of SQL text and rebuilds them, with no state but two constant lines built on
 * first use. StringLiteralText and AsVarchar each ask a test here before they touch the text, and
 * IsImplicitCursorLine recognises what the two line functions hand out.
 */
#include "tools/orapg/OraToPGSupport.h"

QString ReplaceFirstCI(const QString& Text, const QString& What, const QString& With)
{
    // An empty What would match at 0 and put With in front of the text, so it counts as not found.
    const qsizetype p = What.isEmpty() ? -1 : Text.indexOf(What, 0, Qt::CaseInsensitive);
    if (p < 0)
        return Text;
    QString s = Text;
    return s.replace(p, What.size(), With);
}

QString RemoveBlanks(const QString& Text)
{
    QString s = Text;
    return s.remove(QLatin1Char(' '));
}

bool IsInt32Text(const QString& Text)
{
    bool ok = false;
    Text.toInt(&ok);
    return ok;
}

bool IsSimpleOperand(const QString& Text)
{
    for (QChar c : Text)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$') ||
              c == QLatin1Char('#') || c == QLatin1Char('\'')))
            return false;
    return !Text.isEmpty();
}

QString AsVarchar(const QString& Text)
{
    // -5 becomes (-5)::varchar, since :: binds tighter than the minus sign.
    return (IsSimpleOperand(Text) ? Text : QStringLiteral("(") + Text + QStringLiteral(")")) +
           QStringLiteral("::varchar");
}

bool IsStringLiteral(const QString& Text)
{
    if (Text.size() < 2 || !Text.startsWith(QLatin1Char('\'')) || !Text.endsWith(QLatin1Char('\'')))
        return false;
    // The inner ++i steps over the second quote of a pair: 'it''s' passes, while 'a'||'b' fails at
    // the quote after a.
    for (qsizetype i = 1; i < Text.size() - 1; ++i)
        if (Text[i] == QLatin1Char('\'') && Text[++i] != QLatin1Char('\''))
            return false;
    return true;
}

QString StringLiteralText(const QString& Text)
{
    if (!IsStringLiteral(Text))
        return {};
    return Text.mid(1, Text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

const QString& ImplicitCursorCountLine()
{
    static const QString line = QStringLiteral("GET DIAGNOSTICS zqe_rowcount = ROW_COUNT;");
    return line;
}

const QString& ImplicitCursorFailedLine()
{
    static const QString line = QStringLiteral("zqe_rowcount := CASE SQLSTATE WHEN 'P0003' THEN 1 ELSE 0 END;");
    return line;
}

bool IsImplicitCursorLine(const QString& Line)
{
    // The count line starts with GET, so the prefix misses it and it is compared whole.
    return Line.startsWith(QStringLiteral("zqe_rowcount")) || Line == ImplicitCursorCountLine();
}
