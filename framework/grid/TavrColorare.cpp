/*
 * Decides which colouring rule, if any, applies to a grid cell, and loads and saves the rule list.
 * The grid's lookup goes through Cauta, which walks the rules in list order and asks each
 * candidate's Indeplinita whether the current record meets it. Rule values are kept as typed text
 * and parsed on first use, so changing one must go through the setters that drop the parsed
 * copies. Scrie and Citeste share a count of stored slots, which lets a shorter list blank what a
 * longer one left behind.
 */
#include "framework/grid/TavrColorare.h"

#include "framework/core/FormatSettings.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/TavrGridFilter.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

struct TOpTexts {
    const char* Short;
    const char* Long;
    int Values;
};

// Looked up by the operator's numeric value, so the rows must stay in the order of the operator
// constants. Stored rules hold that number too, so reordering would change the meaning of saved
// rules.
constexpr TOpTexts OpTexts[ColorareOpCount] = {
    {"=", "= egal cu", 1},
    {"<>", "<> diferit de", 1},
    {">", "> mai mare decat", 1},
    {">=", ">= mai mare sau egal cu", 1},
    {"<", "< mai mic decat", 1},
    {"<=", "<= mai mic sau egal cu", 1},
    {"intre", "intre", 2},
    {"contine", "contine", 1},
    {"incepe cu", "incepe cu", 1},
    {"este gol", "este gol", 0},
    {"nu este gol", "nu este gol", 0},
};

// Here r is a three-way comparison result of which just the sign counts. Operators that are not
// plain comparisons give false.
bool Holds(TTavrColorareOp op, int r)
{
    switch (op) {
    case coEgal: return r == 0;
    case coDiferit: return r != 0;
    case coMaiMare: return r > 0;
    case coMaiMareEgal: return r >= 0;
    case coMaiMic: return r < 0;
    case coMaiMicEgal: return r <= 0;
    default: return false;
    }
}

int CompareNumbers(double a, double b)
{
    // The tolerance grows with the smaller magnitude and never drops below 1e-12. Around 1000000
    // it is 0.000001, so values 0.0000005 apart count as equal; against 0 the fixed minimum
    // applies.
    const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

template <typename T>
int Compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The most rules a stored count may name. The count comes from a per-user
// file that may be damaged: any larger one would make reading (one look-up
// per rule) and the next write (nine rows per rule) run for hours.
constexpr int kMaxReguli = 1000;

QString RuleKey(int i, const char* suffix)
{
    return QLatin1Char('R') + QString::number(i) + QLatin1Char('_') + QLatin1String(suffix);
}

} // namespace

QString ColorareOpShort(TTavrColorareOp op) { return QString::fromLatin1(OpTexts[op].Short); }
QString ColorareOpLong(TTavrColorareOp op) { return QString::fromLatin1(OpTexts[op].Long); }
int ColorareOpValues(TTavrColorareOp op) { return OpTexts[op].Values; }

// On failure value is left untouched, so callers must look at the result first.
bool ParseRuleNumber(const QString& text, double& value)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    const int c = int(s.lastIndexOf(QLatin1Char(','))), d = int(s.lastIndexOf(QLatin1Char('.')));
    // With both separators present the later one is the decimal mark: "1.234,56" and "1,234.56"
    // both give 1234.56. A comma without a point is decimal, so "1,234" gives 1.234.
    if (c >= 0 && d >= 0) {
        if (d < c) {
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        } else
            s.remove(QLatin1Char(','));
    } else if (c >= 0)
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (s.isEmpty())
        return false;
    // from_chars reads the invariant form whatever the process locale.
    const QByteArray bytes = s.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+')
        ++first;
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    // The whole text must be consumed, which refuses "12abc" and "1.2.3". The finite check is
    // needed because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseRuleDate(const QString& text, QDate& value)
{
    QString s = text.trimmed();
    s.replace(QLatin1Char('/'), QLatin1Char('.'));
    s.replace(QLatin1Char('-'), QLatin1Char('.'));
    TFormatSettings& formats = FormatSettings();
    // The settings are held by reference and changed in place, so this copy is what puts the
    // caller's formats back after the parse.
    const TFormatSettings saved = formats;
    formats.DateSeparator = QLatin1Char('.');
    formats.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QDate d;
    const bool ok = TryStrToDate(s, d);
    formats = saved;
    if (ok)
        value = d;
    return ok;
}

// A rule reads numbers on the fields a filter cell reads numbers on.
bool IsNumericRuleField(const TField* field) { return FilterKindOf(field->DataType()) == fvNumber; }

bool IsDateRuleField(const TField* field)
{
    const TFieldType t = field->DataType();
    return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

// --- one rule ---

void TTavrColorareRegula::SetValoare1(const QString& value)
{
    FValoare1 = value;
    FParsat = false;
}

void TTavrColorareRegula::SetValoare2(const QString& value)
{
    FValoare2 = value;
    FParsat = false;
}

// The values go through the setters so that this rule's earlier parse results are not used with
// the new texts.
void TTavrColorareRegula::Assign(const TTavrColorareRegula& source)
{
    Activa = source.Activa;
    Camp = source.Camp;
    Op = source.Op;
    Domeniu = source.Domeniu;
    Culoare = source.Culoare;
    CuloareText = source.CuloareText;
    Bold = source.Bold;
    SetValoare1(source.FValoare1);
    SetValoare2(source.FValoare2);
}

// Each value is tried both as a number and as a date, because the field's type is known only when
// a record is tested. A failed parse leaves the old number or date in place, so the Ok flags
// decide whether it may be used.
void TTavrColorareRegula::Parse()
{
    FNumOk1 = ParseRuleNumber(FValoare1, FNum1);
    FNumOk2 = ParseRuleNumber(FValoare2, FNum2);
    FDataOk1 = ParseRuleDate(FValoare1, FData1);
    FDataOk2 = ParseRuleDate(FValoare2, FData2);
    FParsat = true;
}

bool TTavrColorareRegula::Indeplinita(TDataSet* dataSet)
{
    if (!Activa || !dataSet || Camp.isEmpty())
        return false;
    TField* field = dataSet->FindField(Camp);
    if (!field)
        return false;
    if (!FParsat)
        Parse();
    // Text made only of spaces counts as empty, as null does.
    const bool empty = field->IsNull() || field->AsString().trimmed().isEmpty();
    if (Op == coGol)
        return empty;
    if (Op == coNegol)
        return !empty;
    // From here a null field meets no rule, not even "<>".
    if (field->IsNull())
        return false;
    const bool textOp = Op == coContine || Op == coIncepeCu;
    // If the first value is not a number, a numeric field falls through to the text comparison
    // below. For "intre" an unreadable second value makes the rule fail instead.
    if (!textOp && IsNumericRuleField(field) && FNumOk1) {
        const double v = field->AsFloat();
        if (Op == coIntre)
            return FNumOk2 && CompareNumbers(v, FNum1) >= 0 && CompareNumbers(v, FNum2) <= 0;
        return Holds(Op, CompareNumbers(v, FNum1));
    }
    if (!textOp && IsDateRuleField(field) && FDataOk1) {
        // The time of day is dropped, so a field at 14:30 on the 5th equals a rule for the 5th,
        // and "intre" includes the whole of its last day.
        const QDate day = field->AsDateTime().date();
        if (Op == coIntre)
            return FDataOk2 && day >= FData1 && day <= FData2;
        return Holds(Op, Compare(day, FData1));
    }
    // Both sides are upper-cased, so text rules ignore case.
    const QString text = field->AsString().toUpper();
    const QString v1 = FValoare1.toUpper();
    switch (Op) {
    case coIntre:
        return QString::localeAwareCompare(text, v1) >= 0 &&
               QString::localeAwareCompare(text, FValoare2.toUpper()) <= 0;
    case coContine: return text.contains(v1);
    case coIncepeCu: return text.startsWith(v1);
    default: return Holds(Op, QString::localeAwareCompare(text, v1));
    }
}

QString TTavrColorareRegula::Descriere(const QString& denCamp) const
{
    QString s = denCamp + QLatin1Char(' ') + ColorareOpShort(Op);
    if (Op == coIntre)
        s += QLatin1Char(' ') + FValoare1 + QStringLiteral(" si ") + FValoare2;
    else if (ColorareOpValues(Op) == 1)
        s += QLatin1Char(' ') + FValoare1;
    return s;
}

// --- the list ---

TTavrColorareRegula* TTavrColorareReguli::Add()
{
    FItems.push_back(std::make_unique<TTavrColorareRegula>());
    // Each rule is its own heap object owned by the list, so this pointer survives later additions
    // and moves, until the rule is deleted or the list cleared.
    return FItems.back().get();
}

void TTavrColorareReguli::Delete(int i) { FItems.erase(FItems.begin() + i); }

// The target index applies after the removal, so it is the rule's final position: moving 0 to 2 in
// A B C D gives B C A D.
void TTavrColorareReguli::Move(int from, int to)
{
    auto rule = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(rule));
}

void TTavrColorareReguli::AssignReguli(const TTavrColorareReguli* source)
{
    FItems.clear();
    if (!source)
        return;
    for (const auto& rule : source->FItems)
        Add()->Assign(*rule);
}

// The first rule met wins, so list order is priority. The result still belongs to the list;
// nullptr means no rule applies.
TTavrColorareRegula* TTavrColorareReguli::Cauta(TDataSet* dataSet, const QString& campColoana) const
{
    for (const auto& rule : FItems) {
        if (!rule->Activa)
            continue;
        // A cell rule colours only the column of the field it tests, while a row rule is
        // considered for every column.
        if (rule->Domeniu == cdCelula && rule->Camp.compare(campColoana, Qt::CaseInsensitive) != 0)
            continue;
        if (rule->Indeplinita(dataSet))
            return rule.get();
    }
    return nullptr;
}

void TTavrColorareReguli::Scrie(const QString& key, ITavrWriter* writer)
{
    const int n = Count();
    // An empty list writes a blank count only if slots were stored before; otherwise it writes
    // nothing.
    if (n > 0)
        writer->WriteProperty(key, QStringLiteral("NR"), QString::number(n));
    else if (FScriseMax > 0)
        writer->WriteProperty(key, QStringLiteral("NR"), QString());
    for (int i = 0; i < n; ++i) {
        const TTavrColorareRegula* r = Items(i);
        writer->WriteProperty(key, RuleKey(i, "ACTIV"), r->Activa ? QStringLiteral("1") : QStringLiteral("0"));
        writer->WriteProperty(key, RuleKey(i, "CAMP"), r->Camp);
        writer->WriteProperty(key, RuleKey(i, "OP"), QString::number(int(r->Op)));
        writer->WriteProperty(key, RuleKey(i, "V1"), r->Valoare1());
        writer->WriteProperty(key, RuleKey(i, "V2"), r->Valoare2());
        writer->WriteProperty(key, RuleKey(i, "DOM"),
                              r->Domeniu == cdCelula ? QStringLiteral("1") : QStringLiteral("0"));
        writer->WriteProperty(key, RuleKey(i, "CUL"), QString::number(r->Culoare));
        writer->WriteProperty(key, RuleKey(i, "CULTXT"), QString::number(r->CuloareText));
        writer->WriteProperty(key, RuleKey(i, "BOLD"), r->Bold ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Blanks the slots beyond the new end: after five stored rules, saving three clears R3_ and
    // R4_. A property added to the loop above needs its suffix here too.
    for (int i = n; i < FScriseMax; ++i)
        for (const char* suffix : {"ACTIV", "CAMP", "OP", "V1", "V2", "DOM", "CUL", "CULTXT", "BOLD"})
            writer->WriteProperty(key, RuleKey(i, suffix), QString());
    FScriseMax = n;
}

void TTavrColorareReguli::Citeste(const QString& key, ITavrReader* reader)
{
    FItems.clear();
    auto read = [&](const QString& prop) {
        QString value;
        reader->ReadProperty(key, prop, value);
        return value;
    };
    bool ok = false;
    int n = read(QStringLiteral("NR")).toInt(&ok);
    if (!ok || n < 0)
        n = 0;
    n = std::min(n, kMaxReguli);
    // Counts stored slots, not rules loaded. If NR is 4 and one slot has no field, three rules
    // load, and the next Scrie writes slots 0 to 2 and blanks slot 3.
    FScriseMax = std::max(FScriseMax, n);
    for (int i = 0; i < n; ++i) {
        const QString camp = read(RuleKey(i, "CAMP"));
        if (camp.isEmpty())
            continue;
        TTavrColorareRegula* r = Add();
        r->Camp = camp;
        // Anything but "0" is active, so a blank entry leaves the rule switched on.
        r->Activa = read(RuleKey(i, "ACTIV")) != QLatin1String("0");
        const int op = read(RuleKey(i, "OP")).toInt(&ok);
        // The range check keeps a damaged number from becoming an operator outside the text table;
        // such a rule falls back to equality.
        r->Op = ok && op >= 0 && op < ColorareOpCount ? TTavrColorareOp(op) : coEgal;
        r->Domeniu = read(RuleKey(i, "DOM")) == QLatin1String("1") ? cdCelula : cdLinie;
        r->SetValoare1(read(RuleKey(i, "V1")));
        r->SetValoare2(read(RuleKey(i, "V2")));
        const int culoare = read(RuleKey(i, "CUL")).toInt(&ok);
        // An unreadable background colour keeps the new rule's initial one, while an unreadable
        // text colour becomes clNone.
        if (ok)
            r->Culoare = culoare;
        const int text = read(RuleKey(i, "CULTXT")).toInt(&ok);
        r->CuloareText = ok ? text : clNone;
        r->Bold = read(RuleKey(i, "BOLD")) == QLatin1String("1");
    }
}
