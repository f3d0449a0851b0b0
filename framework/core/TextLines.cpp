/*
 * Cuts text into lines in one pass and joins lines again; a round trip unifies the line ends, so
 * "a\nb" comes back as "a\r\nb\r\n".
 */
#include "framework/core/TextLines.h"

QStringList TextToLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // Skips the LF of a pair, which would otherwise count as a second, empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Keeps a last line that has no break; an empty text gives an empty list.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString LinesToText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}
