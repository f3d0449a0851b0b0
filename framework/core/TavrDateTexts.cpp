#include "framework/core/TavrDateTexts.h"
#include "framework/core/FormatSettings.h"

namespace {
// Length of the date part of a masked "dd.mm.yyyy hh:nn" text.
constexpr int DatePartLength = 10;
constexpr int TimePartLength = 6;

bool OnlySeparatorsAndBlanks(const QString& text, QChar separator)
{
    for (QChar c : text)
        if (c != separator && c != QLatin1Char(' '))
            return false;
    return true;
}

// Cuts the piece before the next separator off text; without a separator the
// whole text is the piece.
QString TakePiece(QString& text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        QString piece = text;
        text.clear();
        return piece;
    }
    QString piece = text.left(at);
    text.remove(0, at + 1);
    return piece;
}
} // namespace

void CompleteDateText(QString& Text, int Year, int Month)
{
    const QChar sep = FormatSettings().DateSeparator;
    const QString trimmed = Text.trimmed();
    if (OnlySeparatorsAndBlanks(trimmed, sep)) {
        Text.clear();
        return;
    }
    if (trimmed.startsWith(sep))
        return;

    // The date is read from its own part only, so a typed year before a time
    // part is kept.
    QString time;
    QString rest = trimmed;
    if (trimmed.size() > DatePartLength) {
        time = trimmed.mid(DatePartLength, TimePartLength);
        rest = trimmed.left(DatePartLength);
    }

    const QString day = TakePiece(rest, sep).trimmed();
    QString month = TakePiece(rest, sep).trimmed();
    if (month.isEmpty())
        month = QString::number(Month);
    if (month.size() == 1)
        month.prepend(QLatin1Char('0'));
    QString year = rest.trimmed();
    if (year.isEmpty() || year.contains(QLatin1Char(' ')))
        year = QString::number(Year);

    Text = day + sep + month + sep + year + time;
}

bool CompleteTypedMonthYear(QString& Text, int Year, int Month)
{
    const QChar sep = FormatSettings().DateSeparator;
    const QString blankMonthYear = QStringLiteral("  ") + sep + QStringLiteral("    ");
    if (Text.size() < DatePartLength || Text.mid(3, 7) != blankMonthYear || Text.left(2).trimmed().isEmpty())
        return false;
    QString time;
    if (Text.size() > DatePartLength) {
        time = Text.mid(DatePartLength, TimePartLength);
        const QString typed = time.trimmed();
        if (typed.isEmpty() || typed == QString(FormatSettings().TimeSeparator))
            time = QStringLiteral(" 00") + FormatSettings().TimeSeparator + QStringLiteral("00");
    }
    Text = Text.left(2) + sep + QStringLiteral("%1").arg(Month, 2, 10, QLatin1Char('0')) + sep + QString::number(Year) +
           time;
    return true;
}
