/*
 * Turns dates, times and numbers into text and back by format masks and separators. Both
 * directions read the one shared TFormatSettings, so SetProgramFormats has to run before texts in
 * the program's own format are written or read, and a later change affects the calls after it.
 * Dates go through Format, which calls itself for composite tokens; number masks are split by
 * FormatFloat and drawn by FormatSection. The Try functions report failure and leave the result
 * alone, while the StrTo functions without a fallback wrap them or the same parsers and throw
 * EConvertError.
 */
#include "platform/FormatSettings.h"
#include "platform/Exceptions.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <string>

TFormatSettings& FormatSettings()
{
    // Created on the first call and handed out by reference, so a caller that writes to it changes
    // the formats for the whole program.
    static TFormatSettings settings;
    return settings;
}

void SetProgramFormats()
{
    TFormatSettings& fs = FormatSettings();
    fs.DateSeparator = QLatin1Char('.');
    // The "/" here is a token, not a literal: Format replaces it with DateSeparator, so 5 March
    // 2024 comes out as 05.03.2024.
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.ThousandSeparator = QLatin1Char('.');
    fs.DecimalSeparator = QLatin1Char(',');
}

namespace {
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday; Format subtracts 1 to
// index both day tables.
const char* const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The width is a minimum: a longer number is kept whole.
QString Pad(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

int CountRun(const QString& f, int i, QChar c)
{
    // c must already be lower case, since only the mask's side is folded. Called with the
    // character at i itself it gives at least 1, which keeps the loop in Format moving.
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == c)
        ++n;
    return n;
}

bool StartsWithNoCase(const QString& f, int i, const char* token)
{
    return f.mid(i, int(qstrlen(token))).compare(QLatin1String(token), Qt::CaseInsensitive) == 0;
}

// Appends the formatted value; recursion depth is bounded because the
// composite tokens expand to the settings' own formats only once.
void Format(QString& out, const QString& f, const QDateTime& v, int depth)
{
    const TFormatSettings& fs = FormatSettings();
    const QDate d = v.date();
    const QTime t = v.time();
    // Looked up over the whole mask before the walk, because the hour usually stands before the
    // marker that switches it to twelve hours. A nested format is searched by its own call, so
    // each one decides for itself.
    const bool hasAmPm = f.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                         f.contains(QLatin1String("ampm"), Qt::CaseInsensitive) ||
                         f.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    // Tells the two meanings of "m" apart: set by an hour token and left on by separators and
    // literals, so in "hh:mm" the "mm" is minutes, while in "dd/mm" it is the month.
    bool lastWasHour = false;
    int i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote that is never closed takes the rest of the mask as literal text.
            const int end = f.indexOf(c, i + 1);
            const int stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/')) { out += fs.DateSeparator; ++i; continue; }
        if (c == QLatin1Char(':')) { out += fs.TimeSeparator; ++i; continue; }
        // The three markers must be tried before the single letters, or the "m" in them would be
        // taken for a month or minutes. Only "ampm" uses the texts of the settings; the other two
        // write fixed letters.
        if (StartsWithNoCase(f, i, "am/pm")) { out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"); i += 5; continue; }
        if (StartsWithNoCase(f, i, "ampm")) { out += t.hour() < 12 ? fs.TimeAMString : fs.TimePMString; i += 4; continue; }
        if (StartsWithNoCase(f, i, "a/p")) { out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p"); i += 3; continue; }
        const int n = CountRun(f, i, lc);
        // One to four letters give 5, 05, the short and the long day name; five expand to the
        // short date format and more to the long one. At depth 2 the composite forms add nothing,
        // which ends a format that refers to itself.
        if (lc == QLatin1Char('d')) {
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += Pad(d.day(), 2);
            else if (n == 3) out += QLatin1String(kShortDays[d.dayOfWeek() - 1]);
            else if (n == 4) out += QLatin1String(kLongDays[d.dayOfWeek() - 1]);
            else if (n == 5 && depth < 2) Format(out, fs.ShortDateFormat, v, depth + 1);
            else if (depth < 2) Format(out, fs.LongDateFormat, v, depth + 1);
            i += n; lastWasHour = false; continue;
        }
        // Only one or two letters after an hour mean minutes; three or more are a month name even
        // there.
        if (lc == QLatin1Char('m')) {
            if (lastWasHour && n <= 2) out += n == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2);
            else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += Pad(d.month(), 2);
            else if (n == 3) out += QLatin1String(kShortMonths[d.month() - 1]);
            else out += QLatin1String(kLongMonths[d.month() - 1]);
            i += n; lastWasHour = false; continue;
        }
        if (lc == QLatin1Char('y')) {
            // Up to two letters give the year within its century (2024 as 24), three or more give
            // at least four digits.
            out += n <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            i += n; lastWasHour = false; continue;
        }
        if (lc == QLatin1Char('h')) {
            int h = t.hour();
            // On the twelve-hour clock both 0 and 12 show as 12, and 13 shows as 1.
            if (hasAmPm) { h %= 12; if (h == 0) h = 12; }
            out += n == 1 ? QString::number(h) : Pad(h, 2);
            i += n; lastWasHour = true; continue;
        }
        if (lc == QLatin1Char('n')) { out += n == 1 ? QString::number(t.minute()) : Pad(t.minute(), 2); i += n; lastWasHour = false; continue; }
        if (lc == QLatin1Char('s')) { out += n == 1 ? QString::number(t.second()) : Pad(t.second(), 2); i += n; lastWasHour = false; continue; }
        if (lc == QLatin1Char('z')) { out += n >= 3 ? Pad(t.msec(), 3) : QString::number(t.msec()); i += n; continue; }
        // From depth 2 on this test and the one for "c" fail, and the letter is copied as plain
        // text below instead of expanding again.
        if (lc == QLatin1Char('t') && depth < 2) {
            Format(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, depth + 1);
            i += n; continue;
        }
        if (lc == QLatin1Char('c') && depth < 2) {
            Format(out, fs.ShortDateFormat, v, depth + 1);
            // Midnight counts as "no time given": such a value shows its date alone.
            if (t != QTime(0, 0)) { out += QLatin1Char(' '); Format(out, fs.LongTimeFormat, v, depth + 1); }
            i += 1; continue;
        }
        out += c;
        ++i;
    }
}

// Splits a text into its runs of digits; anything else separates.
QList<int> NumberRuns(const QString& text, QList<int>* widths = nullptr)
{
    QList<int> runs;
    int i = 0;
    while (i < text.size()) {
        if (!text[i].isDigit()) { ++i; continue; }
        int start = i;
        // Nine digits always fit an int. A longer run is cut and goes on as a further number, so
        // 1234567890 gives 123456789 and 0.
        while (i < text.size() && text[i].isDigit() && i - start < 9)
            ++i;
        runs << text.mid(start, i - start).toInt();
        // Kept in step with runs; ExpandYear needs the typed width to tell "24" from "0024".
        if (widths) *widths << (i - start);
    }
    return runs;
}

int ExpandYear(int year, int width)
{
    // Three or more typed digits are taken as the full year.
    if (width > 2)
        return year;
    const int window = FormatSettings().TwoDigitYearCenturyWindow;
    const int current = QDate::currentDate().year();
    // Places a short year in the hundred years that start at the pivot. With a window of 50 in
    // 2025 the pivot is 1975: 80 becomes 1980, while 24 first becomes 1924, lies before the pivot
    // and moves to 2024.
    const int pivot = current - window;
    int y = (pivot / 100) * 100 + year;
    if (y < pivot) y += 100;
    return y;
}

// The order of day, month and year in ShortDateFormat ("dmy", "mdy", "ymd").
QString DateOrder()
{
    // Notes each letter at its first appearance, so "yyyy-mm-dd" gives "ymd". A format that lacks
    // one of the three falls back to day, month, year.
    QString order;
    for (QChar c : FormatSettings().ShortDateFormat.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

bool OnlyDateCharacters(const QString& text)
{
    // Common separators are accepted beside the configured one, so 5-3-2024 and 5/3/2024 read
    // alike. Any other character, such as a letter, refuses the text as a date.
    const TFormatSettings& fs = FormatSettings();
    for (QChar c : text)
        if (!c.isDigit() && c != fs.DateSeparator && c != QLatin1Char('/') && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char(' '))
            return false;
    return true;
}

bool ParseDate(const QString& raw, QDate& result)
{
    const QString text = raw.trimmed();
    if (text.isEmpty() || !OnlyDateCharacters(text))
        return false;
    QList<int> widths;
    const QList<int> runs = NumberRuns(text, &widths);
    // Two numbers are day and month, three include the year. More than three, as in "5.3.2024
    // 10.30", are no date, which lets TryStrToDateTime go on to split the text.
    if (runs.size() < 2 || runs.size() > 3)
        return false;
    const QString order = DateOrder();
    int day = 0, month = 0, year = QDate::currentDate().year();
    int k = 0;
    for (QChar part : order) {
        if (part == QLatin1Char('y') && runs.size() == 2)
            continue; // a missing year is the current one
        if (k >= runs.size()) return false;
        if (part == QLatin1Char('d')) day = runs[k];
        else if (part == QLatin1Char('m')) month = runs[k];
        else year = ExpandYear(runs[k], widths[k]);
        ++k;
    }
    // QDate checks the calendar, so 31.2. is refused here and result keeps its old value.
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    result = d;
    return true;
}

bool ParseTime(const QString& raw, QTime& result)
{
    QString text = raw.trimmed();
    bool pm = false, am = false;
    const TFormatSettings& fs = FormatSettings();
    // The marker is cut off before the character check below, which would refuse its letters. The
    // configured text is tried first, then the plain English one.
    for (const QString& marker : {fs.TimePMString, QStringLiteral("PM")})
        if (!marker.isEmpty() && text.endsWith(marker, Qt::CaseInsensitive)) { pm = true; text.chop(marker.size()); break; }
    if (!pm)
        for (const QString& marker : {fs.TimeAMString, QStringLiteral("AM")})
            if (!marker.isEmpty() && text.endsWith(marker, Qt::CaseInsensitive)) { am = true; text.chop(marker.size()); break; }
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit() && c != fs.TimeSeparator && c != QLatin1Char(':') && c != QLatin1Char('.'))
            return false;
    const QList<int> runs = NumberRuns(text);
    if (runs.isEmpty() || runs.size() > 4)
        return false;
    // Parts that were not typed count as 0, so "7" is 07:00:00.
    int h = runs[0], m = runs.value(1), s = runs.value(2), ms = runs.value(3);
    if (pm || am) {
        // With a marker the hour must be on the twelve-hour clock: 12 am becomes 0, 12 pm stays 12
        // and 3 pm becomes 15.
        if (h < 1 || h > 12) return false;
        if (pm && h != 12) h += 12;
        if (am && h == 12) h = 0;
    }
    // QTime refuses parts out of range, such as hour 25 or minute 60.
    const QTime t(h, m, s, ms);
    if (!t.isValid())
        return false;
    result = t;
    return true;
}

// The digits of a value with the given number of decimals and a point,
// as the C locale writes them: never through the C library's locale.
std::string PlainFixed(double value, int decimals)
{
    // The longest finite double has 309 digits before its point.
    std::string buffer(size_t(330 + qMax(decimals, 0)), '\0');
    const auto r =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, qMax(decimals, 0));
    // to_chars writes no terminator; r.ptr is the end of the text, and the unused rest of the
    // buffer is cut off.
    buffer.resize(size_t(r.ptr - buffer.data()));
    return buffer;
}

// Rounds half away from zero at the given number of decimals, as text.
QString FixedDigits(double value, int decimals)
{
    // Rounded to nearest, half to even on exact binary halves; correct it
    // with a second rendering at more digits for values that sit on the half.
    const double magnitude = std::fabs(value) + 0.0;
    // Three extra digits show whether the value sits on a half at the wanted place. 0.125 at two
    // decimals is written 0.12500, ends in "500" and becomes 0.13. This also catches 1.005, whose
    // binary value lies just under the half but prints as 1.00500: it becomes 1.01. The sign is
    // dropped; FormatFloat adds it where needed.
    const std::string wide = PlainFixed(magnitude, decimals + 3);
    const std::size_t dot = wide.find('.');
    if (dot != std::string::npos && wide.compare(dot + 1 + size_t(decimals), std::string::npos, "500") == 0) {
        // exactly half: round the magnitude up
        const double scale = std::pow(10.0, decimals);
        return QString::fromStdString(PlainFixed((std::floor(magnitude * scale) + 1) / scale, decimals));
    }
    return QString::fromStdString(PlainFixed(magnitude, decimals));
}

QString GroupThousands(const QString& digits, QChar separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: 1234567
        // gets one before the 2 and one before the 5. The text must hold digits only, as a sign
        // would be counted as one.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// One section of a number mask applied to a non-negative value.
QString FormatSection(const QString& section, double value)
{
    const TFormatSettings& fs = FormatSettings();
    // Scan the mask: placeholders before and after the point, the thousands
    // flag, the exponent, and where the literals stand.
    int intZeros = 0, intHashes = 0, fracZeros = 0, fracHashes = 0;
    bool thousands = false, pointSeen = false, exponent = false;
    QString expSign;
    int expDigits = 0;
    QString prefix, suffix;
    // The scan goes through three states: before the number (literals go to prefix), in it, and
    // after it (everything goes to suffix). It never returns to the number, so a later "0" or "#"
    // is plain text.
    bool inDigits = false, afterDigits = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? section.size() : end;
            (inDigits || afterDigits ? suffix : prefix) += section.mid(i + 1, stop - i - 1);
            // Quoted text inside the number ends it.
            if (inDigits) { afterDigits = true; inDigits = false; }
            i = stop;
            continue;
        }
        if (!afterDigits && (c == QLatin1Char('0') || c == QLatin1Char('#'))) {
            inDigits = true;
            if (pointSeen) (c == QLatin1Char('0') ? fracZeros : fracHashes)++;
            else if (c == QLatin1Char('0')) intZeros++;
            else intHashes++;
            continue;
        }
        // Only the first point belongs to the number; a second one ends it and is shown as text.
        if (!afterDigits && c == QLatin1Char('.') && !pointSeen) { pointSeen = true; inDigits = true; continue; }
        // The place of the comma among the digits does not matter: one anywhere turns on grouping
        // by thousands. Before the first digit it is a literal.
        if (!afterDigits && c == QLatin1Char(',') && inDigits) { thousands = true; continue; }
        // An "E" is an exponent only with a sign right behind it; otherwise it is a literal and
        // ends the number.
        if (inDigits && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
            (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            exponent = true;
            expSign = section[i + 1];
            i += 2;
            while (i < section.size() && section[i] == QLatin1Char('0')) { ++expDigits; ++i; }
            // The loop's own step moves on again, so this keeps the character after the exponent's
            // zeros from being skipped.
            --i;
            inDigits = false;
            afterDigits = true;
            continue;
        }
        if (inDigits) { inDigits = false; afterDigits = true; }
        (afterDigits ? suffix : prefix) += c;
    }
    if (!inDigits && !afterDigits && intZeros + intHashes + fracZeros + fracHashes == 0 && !pointSeen)
        return prefix; // a mask of literals only

    // Zeros and "#" both count for rounding; the surplus digits of "#" are taken off again further
    // down.
    const int decimals = fracZeros + fracHashes;
    QString intPart, fracPart, expPart;
    if (exponent) {
        int e = 0;
        double mantissa = value;
        // The mantissa gets as many integer digits as the mask has places, at least one. With
        // "0.00E+00" 12345 gives exponent 4 and mantissa 1.2345, shown as 1.23 with the configured
        // decimal separator.
        const int intDigits = qMax(1, intZeros + intHashes);
        // Zero has no logarithm; it keeps exponent 0.
        if (value != 0) {
            e = int(std::floor(std::log10(value))) - (intDigits - 1);
            mantissa = value / std::pow(10.0, e);
            // Rounding can push the mantissa to one digit too many. With "0.00E+00" 9999 has the
            // mantissa 9.999, which rounds to 10.00; the exponent goes from 3 to 4 and the
            // mantissa becomes 0.9999, shown as 1.00.
            if (FixedDigits(mantissa, decimals).startsWith(QString::number(std::pow(10.0, intDigits), 'f', 0))) {
                ++e;
                mantissa = value / std::pow(10.0, e);
            }
        }
        const QString fixed = FixedDigits(mantissa, decimals);
        const int dot = fixed.indexOf(QLatin1Char('.'));
        intPart = dot < 0 ? fixed : fixed.left(dot);
        fracPart = dot < 0 ? QString() : fixed.mid(dot + 1);
        QString digits = QString::number(std::abs(e)).rightJustified(qMax(1, expDigits), QLatin1Char('0'));
        // A negative exponent shows its minus in either form; the plus appears only if the mask
        // asks for "E+".
        expPart = QStringLiteral("E") + (e < 0 ? QStringLiteral("-") : (expSign == QLatin1String("+") ? QStringLiteral("+") : QString())) + digits;
    } else {
        const QString fixed = FixedDigits(value, decimals);
        const int dot = fixed.indexOf(QLatin1Char('.'));
        intPart = dot < 0 ? fixed : fixed.left(dot);
        fracPart = dot < 0 ? QString() : fixed.mid(dot + 1);
    }
    // Optional fractional digits drop their trailing zeros.
    while (fracPart.size() > fracZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // Integer digits: at least intZeros of them; "#" alone shows no zero.
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    // Padding comes before grouping, so the added zeros are grouped too: 7 under "0,000" gets a
    // separator after its first zero.
    if (intPart.size() < intZeros)
        intPart = intPart.rightJustified(intZeros, QLatin1Char('0'));
    if (thousands)
        intPart = GroupThousands(intPart, fs.ThousandSeparator);
    QString out = prefix + intPart;
    // The decimal separator appears only if digits are left behind it: under "0.##" 5 is shown as
    // 5, and under "#,##0.00" 1234.5 is shown as 1.234,50 with the program's formats.
    if (!fracPart.isEmpty())
        out += fs.DecimalSeparator + fracPart;
    return out + expPart + suffix;
}

QString NormalizeNumber(const QString& raw, bool& ok)
{
    const TFormatSettings& fs = FormatSettings();
    QString t = raw.trimmed();
    QString out;
    ok = !t.isEmpty();
    for (QChar c : t) {
        // Only the configured decimal separator is accepted, and a thousands separator is not:
        // with the program's formats "1.234" is refused rather than read as either number. Where
        // signs and the exponent may stand is left to TryPlainTextToFloat. When ok is false the
        // returned text is only a part.
        if (c == fs.DecimalSeparator) out += QLatin1Char('.');
        else if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('e') || c == QLatin1Char('E'))
            out += c;
        else { ok = false; break; }
    }
    return out;
}
} // namespace

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    QString out;
    // An empty mask means "c": the short date, and the time unless it is midnight.
    Format(out, format.isEmpty() ? QStringLiteral("c") : format, value, 0);
    return out;
}

QString DateToStr(const QDate& value) { return FormatDateTime(FormatSettings().ShortDateFormat, QDateTime(value, QTime(0, 0))); }
// The day is only a carrier for the time, the same one TryStrToDateTime gives to a text without a
// date.
QString TimeToStr(const QTime& value) { return FormatDateTime(FormatSettings().LongTimeFormat, QDateTime(QDate(1899, 12, 30), value)); }
QString DateTimeToStr(const QDateTime& value) { return FormatDateTime(QStringLiteral("c"), value); }

bool TryStrToDate(const QString& text, QDate& result) { return ParseDate(text, result); }
bool TryStrToTime(const QString& text, QTime& result) { return ParseTime(text, result); }

bool TryStrToDateTime(const QString& text, QDateTime& result)
{
    const QString t = text.trimmed();
    QDate d;
    // The order of the attempts decides unclear texts: "12.10" is 12 October under a day-first
    // format, while "12.30" is no valid date and ends up as a time.
    if (ParseDate(t, d)) { result = QDateTime(d, QTime(0, 0)); return true; }
    // The time starts at the first blank after which a time separator follows.
    const int blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        QTime tm;
        // Both halves must be valid. "10:30 PM" has a blank too, but its first half is no date, so
        // the text falls through to the time alone below.
        if (ParseDate(t.left(blank), d) && ParseTime(t.mid(blank + 1), tm)) {
            result = QDateTime(d, tm);
            return true;
        }
    }
    QTime tm;
    if (ParseTime(t, tm)) { result = QDateTime(QDate(1899, 12, 30), tm); return true; }
    return false;
}

QDate StrToDate(const QString& text)
{
    QDate d;
    // The throwing forms put the text as typed into the message, before any trimming.
    if (!ParseDate(text, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

QTime StrToTime(const QString& text)
{
    QTime t;
    if (!ParseTime(text, t))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return t;
}

QDateTime StrToDateTime(const QString& text)
{
    QDateTime dt;
    if (!TryStrToDateTime(text, dt))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return dt;
}

QString FloatToStr(double value)
{
    // These words stand apart from the settings and do not read back: TryStrToFloat refuses their
    // letters.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero is zero: "-0" would read back as a plain 0. The form of
    // "%.15G" in the C locale.
    char buffer[64];
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 gives 0.3. Very
    // large or small values switch to an exponent, so 1e20 is written 1E+20.
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buffer, int(r.ptr - buffer)).toUpper();
    s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return s;
}

namespace {

// Whether a plain number outside double's range lies above it: the decimal
// place of its first significant digit plus its exponent is positive.
bool BeyondLargest(std::string_view text)
{
    // Counts the place of the first significant digit: integer digits raise it (12.5 gives 2),
    // zeros right after the point lower it (0.001 gives -2). With the exponent added, 1e400 gives
    // 401 and lies above the range, while 0.001e-400 gives -402 and lies below it.
    long long place = 0;
    bool point = false, significant = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.')
            point = true;
        else if (c >= '1' && c <= '9')
            significant = true;
        if (c < '0' || c > '9')
            continue;
        if (!significant && point)
            --place;
        else if (significant && !point)
            ++place;
    }
    long long exponent = 0;
    if (i + 1 < text.size()) {
        std::string_view e = text.substr(i + 1);
        // from_chars takes no plus sign.
        if (e.front() == '+')
            e.remove_prefix(1);
        // An exponent too long for 64 bits is far past either end.
        if (std::from_chars(e.data(), e.data() + e.size(), exponent).ec == std::errc::result_out_of_range)
            return e.front() != '-';
    }
    return place + exponent > 0;
}

} // namespace

bool TryPlainTextToFloat(std::string_view text, double& result)
{
    // The C library's reading allows one plus sign; the locale-free one does not.
    std::string_view t = text;
    // The plus is dropped only before something that is not a sign; "+-5" keeps it and is refused,
    // where dropping it would read -5.
    if (!t.empty() && t.front() == '+' && t.size() > 1 && t[1] != '-' && t[1] != '+')
        t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text has to be used up, so "12x" is refused. This holds for numbers out of range
    // too, as from_chars still reports where they end.
    if (r.ptr != t.data() + t.size() || t.empty())
        return false;
    // from_chars leaves v unset here, so the result is chosen by side: 1e400 becomes infinity and
    // 1e-400 zero, each with the sign of the text. Both count as success.
    if (r.ec == std::errc::result_out_of_range) {
        const bool negative = t.front() == '-';
        v = BeyondLargest(t) ? HUGE_VAL : 0.0;
        if (negative)
            v = -v;
    } else if (r.ec != std::errc())
        return false;
    result = v;
    return true;
}

bool TryStrToFloat(const QString& text, double& result)
{
    bool ok = false;
    const QString n = NormalizeNumber(text, ok);
    if (!ok)
        return false;
    const QByteArray bytes = n.toLatin1();
    double v = 0;
    // An infinite result is refused, so 1E400 is no valid number here, while 1E-400 passes as 0.
    if (!TryPlainTextToFloat(std::string_view(bytes.constData(), size_t(bytes.size())), v) || !std::isfinite(v))
        return false;
    result = v;
    return true;
}

double StrToFloat(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

bool TryStrToInt64(const QString& text, qint64& result)
{
    QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    // "$FF" and "0xFF" both give 255. Hexadecimal is read as a signed number as well, so sixteen F
    // digits overflow and are refused rather than giving -1.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (ok)
        result = v;
    return ok;
}

qint64 StrToInt64(const QString& text)
{
    qint64 v = 0;
    if (!TryStrToInt64(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int StrToInt(const QString& text)
{
    const qint64 v = StrToInt64(text);
    // Read at 64 bits first, so 3000000000 is refused instead of being cut to another number.
    if (v < INT_MIN || v > INT_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(v);
}

int StrToIntDef(const QString& text, int fallback)
{
    qint64 v = 0;
    // A number too wide for an int gets the fallback just as a text that is no number does.
    if (!TryStrToInt64(text, v) || v < INT_MIN || v > INT_MAX)
        return fallback;
    return int(v);
}

QString FormatFloat(const QString& format, double value)
{
    // The mask does not apply to values that have no digits.
    if (std::isnan(value) || std::isinf(value))
        return FloatToStr(value);
    // Split into sections, ignoring ";" inside quotes.
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        // The quotes stay in the section, because FormatSection needs them to know its literals.
        if (!quote.isNull()) { current += c; if (c == quote) quote = QChar(); continue; }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { quote = c; current += c; continue; }
        if (c == QLatin1Char(';')) { sections << current; current.clear(); continue; }
        current += c;
    }
    // The last piece is added even when empty, so there is at least one section and sections[0]
    // below exists.
    sections << current;
    if (format.isEmpty())
        return FloatToStr(value);
    const QString& positive = sections[0];
    // A missing or empty third section leaves zero to the first one.
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(sections[2], 0);
    if (value < 0) {
        // A negative section gets the value without its sign and has to show it itself: -2.5 under
        // "0.00;(0.00)" becomes (2,50) with the program's formats.
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return FormatSection(sections[1], -value);
        // Without a section of its own a negative value uses the first one, and the minus goes in
        // front of everything, literals included. -0.004 under "0.00" has only zeros left and is
        // shown without it.
        const QString text = FormatSection(positive, -value);
        // A value that rounds to zero shows no minus sign.
        bool allZero = true;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0')) { allZero = false; break; }
        return allZero ? text : QStringLiteral("-") + text;
    }
    return FormatSection(positive, value);
}
