#include "platform/StrUtils.h"

#include "platform/FormatSettings.h"

namespace {
bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }
} // namespace

QString TrimLeft(const QString& s)
{
    qsizetype begin = 0;
    while (begin < s.size() && IsTrimmed(s[begin]))
        ++begin;
    return s.mid(begin);
}

QString TrimRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && IsTrimmed(s[end - 1]))
        --end;
    return s.left(end);
}

QString Trim(const QString& s) { return TrimLeft(TrimRight(s)); }

bool StrToBoolDef(const QString& s, bool Default)
{
    double number = 0;
    if (TryStrToFloat(s, number))
        return number != 0;
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return Default;
}
