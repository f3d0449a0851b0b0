#include "platform/StrUtils.h"

#include "platform/FormatSettings.h"

namespace {
bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }

// Each code point mapped alone (a pair of surrogates is one).
QString MapEachLetter(QString s, char32_t (*map)(char32_t))
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(s[i], s[i + 1]));
            s[i] = QChar(QChar::highSurrogate(mapped));
            s[i + 1] = QChar(QChar::lowSurrogate(mapped));
            ++i;
        } else if (const char32_t mapped = map(s[i].unicode()); mapped <= 0xFFFF) {
            s[i] = QChar(char16_t(mapped));
        }
    }
    return s;
}

char32_t UpperOf(char32_t c) { return QChar::toUpper(c); }
char32_t LowerOf(char32_t c) { return QChar::toLower(c); }
} // namespace

QString UpperCaseByLetter(const QString& s) { return MapEachLetter(s, UpperOf); }
QString LowerCaseByLetter(const QString& s) { return MapEachLetter(s, LowerOf); }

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
