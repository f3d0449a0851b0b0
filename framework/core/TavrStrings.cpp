/*
 * Cuts, trims, pads and filters short strings. CutBetween edits its argument in place, so a caller
 * can take a text apart piece by piece with repeated calls.
 */
#include "framework/core/TavrStrings.h"

#include "platform/RangeError.h"
#include "platform/StrUtils.h"

QString CutBetween(QString& S, const QString& StartDelim, const QString& EndDelim)
{
    if (StartDelim.isEmpty()) {
        // With both delimiters empty this gives -1 as well, so S stays whole and the result is
        // empty.
        const qsizetype end = EndDelim.isEmpty() ? -1 : S.indexOf(EndDelim);
        if (end < 0)
            return QString();
        const QString result = S.left(end);
        S.remove(0, end + EndDelim.size());
        return result;
    }
    const qsizetype start = S.indexOf(StartDelim);
    if (start < 0)
        return QString();
    if (EndDelim.isEmpty()) {
        const QString result = S.mid(start + StartDelim.size());
        S.truncate(start);
        return result;
    }
    const QString kept = S.left(start);
    const QString rest = S.mid(start + StartDelim.size());
    // The search runs in the text after StartDelim, so an EndDelim standing earlier is passed over
    // and both delimiters may be the same: "a[b]c" with "[" and "]" returns "b" and leaves "ac".
    const qsizetype end = rest.indexOf(EndDelim);
    if (end < 0) {
        S = rest;
        return rest;
    }
    S = kept + rest.mid(end + EndDelim.size());
    return rest.left(end);
}

QString TrimBoth(const QString& S) { return TrimLeft(TrimRight(S)); }

QString PadLeftInt(int Value, int MinLen, QChar PadChar)
{
    QString text = QString::number(Value);
    // A longer number is kept whole, and a minus sign counts towards MinLen: 7 padded to 3 with
    // '0' gives "007".
    if (text.size() < MinLen)
        text.prepend(QString(MinLen - text.size(), PadChar));
    return text;
}

QString StripChar(QChar Ch, const QString& S)
{
    if (S.size() > 255)
        throw ERangeError();
    QString result = S;
    result.remove(Ch);
    return result;
}
