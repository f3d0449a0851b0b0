#include "platform/StrUtils.h"

#include "platform/FormatSettings.h"

namespace {
bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }

// Each code point mapped alone (a pair of surrogates is one), written into
// out, whose room is used again: ASCII takes its own cases, the rest Qt's
// tables. A mapping that would take another length leaves the unit as it is,
// so out has the length of s.
template <bool Upper>
void MapEachLetter(QStringView s, QString& out)
{
    const qsizetype n = s.size();
    out.resize(n);
    const char16_t* in = s.utf16();
    auto* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            const bool other = Upper ? (c >= u'a' && c <= u'z') : (c >= u'A' && c <= u'Z');
            o[i] = other ? char16_t(c ^ 0x20) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t code = QChar::surrogateToUcs4(c, in[i + 1]);
            const char32_t mapped = Upper ? QChar::toUpper(code) : QChar::toLower(code);
            o[i] = QChar::highSurrogate(mapped);
            o[i + 1] = QChar::lowSurrogate(mapped);
            ++i;
        } else {
            const char32_t mapped = Upper ? QChar::toUpper(char32_t(c)) : QChar::toLower(char32_t(c));
            o[i] = mapped <= 0xFFFF ? char16_t(mapped) : c;
        }
    }
}
} // namespace

QString UpperCaseByLetter(const QString& s)
{
    if (s.isEmpty())
        return s;
    QString out;
    MapEachLetter<true>(s, out);
    return out;
}

QString LowerCaseByLetter(const QString& s)
{
    if (s.isEmpty())
        return s;
    QString out;
    MapEachLetter<false>(s, out);
    return out;
}

void UpperCaseByLetter(QStringView s, QString& out) { MapEachLetter<true>(s, out); }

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
