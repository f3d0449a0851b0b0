/*
 * Translates Oracle's format models into PostgreSQL templates in one pass from left to right. The
 * date walk copies quoted text and punctuation, handles the FM and FX modifiers, then takes the
 * first table entry that matches at the current place; that entry gives the text to write and the
 * parts of the date to record. The number walk needs no table: it goes by the characters
 * themselves and counts digits on the way. An element that can't be translated doesn't end either
 * walk, only a quote left open does, so a caller has to look at Unknown before it relies on PG.
 */
#include "tools/orapg/OraToPGFormats.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// A datetime element: its PostgreSQL counterpart when writing (TO_CHAR) and
// when reading (TO_DATE), null where there is none; the part of a date it
// reads; whether it is a name written in the model's letter case.
struct TDateElement {
    const char16_t* Oracle;
    const char16_t* Write;
    const char16_t* Read;
    // Y, M and D each set one flag. A marks a count of days (DDD, J), which sets both month and
    // day, and for J the year too. With 0 no flag changes, as for hours or weekday names.
    char Part;
    bool Name;
};

// Longer elements before the shorter ones they begin with.
constexpr TDateElement DateElements[] = {
    {u"Y,YYY", u"Y,YYY", nullptr, 'Y', false},
    {u"SYYYY", nullptr, nullptr, 'Y', false},
    {u"SYEAR", nullptr, nullptr, 'Y', false},
    {u"SSSSS", u"SSSS", u"SSSS", 0, false},
    {u"MONTH", u"MONTH", u"MONTH", 'M', true},
    {u"YYYY", u"YYYY", u"YYYY", 'Y', false},
    {u"RRRR", u"YYYY", u"YYYY", 'Y', false},
    {u"IYYY", u"IYYY", nullptr, 0, false},
    {u"YEAR", nullptr, nullptr, 'Y', false},
    {u"HH24", u"HH24", u"HH24", 0, false},
    {u"HH12", u"HH12", u"HH12", 0, false},
    {u"A.M.", u"A.M.", u"A.M.", 0, true},
    {u"P.M.", u"P.M.", u"P.M.", 0, true},
    {u"A.D.", u"A.D.", u"A.D.", 0, true},
    {u"B.C.", u"B.C.", u"B.C.", 0, true},
    {u"YYY", u"YYY", u"YYYY", 'Y', false},
    {u"IYY", u"IYY", nullptr, 0, false},
    {u"MON", u"MON", u"MON", 'M', true},
    {u"DDD", u"DDD", u"DDD", 'A', false},
    {u"DAY", u"DAY", u"DAY", 0, true},
    {u"SCC", nullptr, nullptr, 0, false},
    {u"FF1", u"FF1", nullptr, 0, false},
    {u"FF2", u"FF2", nullptr, 0, false},
    {u"FF3", u"FF3", nullptr, 0, false},
    {u"FF4", u"FF4", nullptr, 0, false},
    {u"FF5", u"FF5", nullptr, 0, false},
    {u"FF6", u"FF6", nullptr, 0, false},
    {u"FF7", nullptr, nullptr, 0, false},
    {u"FF8", nullptr, nullptr, 0, false},
    {u"FF9", nullptr, nullptr, 0, false},
    {u"TZH", nullptr, nullptr, 0, false},
    {u"TZM", nullptr, nullptr, 0, false},
    {u"TZR", nullptr, nullptr, 0, false},
    {u"TZD", nullptr, nullptr, 0, false},
    {u"YY", u"YY", u"YYYY", 'Y', false},
    {u"RR", u"YY", u"YYYY", 'Y', false},
    {u"IY", u"IY", nullptr, 0, false},
    {u"MM", u"MM", u"MM", 'M', false},
    {u"RM", u"RM", u"RM", 'M', true},
    {u"DD", u"DD", u"DD", 'D', false},
    {u"DY", u"DY", u"DY", 0, true},
    {u"HH", u"HH12", u"HH12", 0, false},
    {u"MI", u"MI", u"MI", 0, false},
    {u"SS", u"SS", u"SS", 0, false},
    {u"AM", u"AM", u"AM", 0, true},
    {u"PM", u"PM", u"PM", 0, true},
    {u"AD", u"AD", u"AD", 0, true},
    {u"BC", u"BC", u"BC", 0, true},
    {u"CC", u"CC", nullptr, 0, false},
    {u"WW", u"WW", nullptr, 0, false},
    {u"IW", u"IW", nullptr, 0, false},
    {u"FF", nullptr, nullptr, 0, false},
    {u"DS", nullptr, nullptr, 0, false},
    {u"DL", nullptr, nullptr, 0, false},
    {u"TS", nullptr, nullptr, 0, false},
    {u"EE", nullptr, nullptr, 0, false},
    {u"Y", u"Y", u"YYYY", 'Y', false},
    {u"I", u"I", nullptr, 0, false},
    {u"Q", u"Q", nullptr, 0, false},
    {u"W", u"W", nullptr, 0, false},
    {u"J", u"J", u"J", 'A', false},
    // The day of the week counts from the territory's first day.
    {u"D", nullptr, nullptr, 0, false},
    {u"X", nullptr, nullptr, 0, false},
    {u"E", nullptr, nullptr, 0, false},
};

bool StartsWithCI(QStringView text, QStringView word) { return text.startsWith(word, Qt::CaseInsensitive); }

// A name element in the case of its first letters: DAY, Day, day.
QString InModelCase(const QString& pg, QStringView written)
{
    if (written.isEmpty() || written[0].isLower())
        return pg.toLower();
    // The second letter tells Day from DAY. In A.M. the second character is a dot, so that element
    // stays in capitals unless its first letter is lower case.
    if (written.size() > 1 && written[1].isLower() && pg.size() > 1 && pg[1].isLetter())
        return pg.left(1) + pg.mid(1).toLower();
    return pg;
}

// Literal text for a PostgreSQL template: in quotes, backslashes and
// quotes escaped.
QString Quoted(QStringView text)
{
    // A backslash in the text has to be doubled, since PostgreSQL takes a single one inside quotes
    // as an escape and drops it.
    QString q = u"\""_s;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            q += QLatin1Char('\\');
        q += c;
    }
    return q + u"\""_s;
}

bool IsPlainPunctuation(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(',') ||
           c == QLatin1Char('.') || c == QLatin1Char(';') || c == QLatin1Char(':');
}

} // namespace

TDateFormat DateFormatModel(const QString& Model, bool Parse)
{
    TDateFormat f;
    bool fill = false;
    const QStringView m(Model);
    auto unknown = [&f](QStringView what) {
        if (f.Unknown.isEmpty())
            f.Unknown = what.toString();
    };
    for (qsizetype i = 0; i < m.size();) {
        const QChar c = m[i];
        if (c == QLatin1Char('"')) {
            // With "de" at i = 0 the closing quote is at 3: two characters are copied and the walk
            // goes on at 4. Without a closing quote the rest of the model is reported and the loop
            // ends.
            const qsizetype end = m.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) {
                unknown(m.mid(i));
                break;
            }
            f.PG += Quoted(m.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            // Anything outside the plain set, such as a bracket, goes in quotes so that PostgreSQL
            // takes it as literal text.
            f.PG += IsPlainPunctuation(c) ? QString(c) : Quoted(m.mid(i, 1));
            ++i;
            continue;
        }
        if (StartsWithCI(m.mid(i), u"FM")) {
            // Only flips the state; each element that follows gets its own FM further down. When
            // writing, FMDD/MM/FMYYYY becomes FMDD/FMMM/YYYY.
            fill = !fill;
            i += 2;
            continue;
        }
        if (StartsWithCI(m.mid(i), u"FX")) {
            // Exact matching of the text read: PostgreSQL's differs.
            if (Parse)
                unknown(m.mid(i, 2));
            i += 2;
            continue;
        }
        // The first match wins, so the table's order counts: were MON ahead of MONTH, the model
        // MONTH would match MON and leave TH to be taken for an ordinal suffix.
        const TDateElement* element = nullptr;
        for (const TDateElement& e : DateElements)
            if (StartsWithCI(m.mid(i), QStringView(e.Oracle))) {
                element = &e;
                break;
            }
        if (!element) {
            unknown(m.mid(i, 1));
            ++i;
            continue;
        }
        // The slice keeps the model's own letters, which InModelCase needs. Its length is that of
        // the Oracle element, not of its counterpart: RR is read as YYYY but moves i by two.
        const QStringView written = m.mid(i, QStringView(element->Oracle).size());
        i += written.size();
        const char16_t* pg = Parse ? element->Read : element->Write;
        // Leaves before the flags below are set, so SYYYY or Y,YYY in a model that is read does
        // not count as a year found.
        if (!pg) {
            unknown(written);
            continue;
        }
        QString text = QString::fromUtf16(pg);
        if (element->Name)
            text = InModelCase(text, written);
        // Oracle writes a Roman month without PostgreSQL's padding to four.
        if ((fill || QStringView(element->Oracle) == u"RM") && !Parse)
            text.prepend(u"FM"_s);
        f.PG += text;
        // A number's ordinal suffix; spelled numbers have no counterpart.
        if (StartsWithCI(m.mid(i), u"SP") || (StartsWithCI(m.mid(i), u"TH") && StartsWithCI(m.mid(i + 2), u"SP"))) {
            // DDSPTH and DDTHSP lose four characters after DD, DDSP loses two. The report has to
            // come before i moves, as both lines work out the length from the same place.
            unknown(m.mid(i, StartsWithCI(m.mid(i), u"SPTH") || StartsWithCI(m.mid(i), u"THSP") ? 4 : 2));
            i += StartsWithCI(m.mid(i), u"SPTH") || StartsWithCI(m.mid(i), u"THSP") ? 4 : 2;
        } else if (StartsWithCI(m.mid(i), u"TH")) {
            if (Parse)
                unknown(m.mid(i, 2));
            // The suffix follows the case of its first letter, so DDth stays DDth.
            f.PG += m[i].isLower() ? u"th"_s : u"TH"_s;
            i += 2;
        }
        const QString upper = QString::fromUtf16(element->Oracle);
        if (element->Part == 'Y') {
            f.Year = true;
            // Once PG says YYYY the template no longer tells RR from YY, so the difference is kept
            // here: RR and RRRR both give RR, YY gives YY, and YYYY changes nothing.
            if (upper == u"RRRR"_s || upper == u"RR"_s)
                f.ShortYear = u"RR"_s;
            else if (upper != u"YYYY"_s)
                f.ShortYear = upper;
        } else if (element->Part == 'M') {
            f.Month = true;
        } else if (element->Part == 'D') {
            f.Day = true;
        } else if (element->Part == 'A') {
            f.Month = f.Day = true;
            // A Julian day fixes the year as well. DDD does not, so Year keeps what an earlier
            // element set, as in YYYY DDD.
            f.Year = f.Year || upper == u"J"_s;
        }
    }
    return f;
}

// Builds the template in body and counts digits beside it: FM999G990D00 gives FM999,990.00 with
// six integer digits and two decimals.
TNumberFormat NumberFormatModel(const QString& Model)
{
    TNumberFormat f;
    bool afterPoint = false, fill = false;
    QString body;
    const QStringView m(Model);
    auto unknown = [&f](QStringView what) {
        if (f.Unknown.isEmpty())
            f.Unknown = what.toString();
    };
    for (qsizetype i = 0; i < m.size();) {
        const QChar c = m[i].toUpper();
        if (StartsWithCI(m.mid(i), u"FM")) {
            // Not a switch as in a date model: an FM anywhere puts a single FM before the whole
            // template.
            fill = true;
            i += 2;
        } else if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            body += c;
            // The conditional picks the counter itself, not a copy of its value, so the increment
            // lands in the result.
            ++(afterPoint ? f.Decimals : f.IntegerDigits);
            ++i;
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            // The sessions write a decimal point and group with commas.
            if (afterPoint)
                unknown(m.mid(i, 1));
            afterPoint = true;
            body += QLatin1Char('.');
            ++i;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('G')) {
            // Oracle refuses a group separator first or after the point.
            if (afterPoint || body.isEmpty())
                unknown(m.mid(i, 1));
            body += QLatin1Char(',');
            ++i;
        } else if (StartsWithCI(m.mid(i), u"MI") || StartsWithCI(m.mid(i), u"PR")) {
            body += m.mid(i, 2).toString().toUpper();
            i += 2;
        } else if (c == QLatin1Char('S') || c == QLatin1Char('V')) {
            body += c;
            ++i;
        } else {
            // B, C, L, U, $, EEEE, RN, TM, X and anything else.
            unknown(m.mid(i, StartsWithCI(m.mid(i), u"EEEE") ? 4 : 1));
            ++i;
        }
    }
    f.PG = (fill ? u"FM"_s : QString()) + body;
    return f;
}
