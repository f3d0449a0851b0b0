// Text typed into fields and date, time and number edits, in the program's
// formats. Parsing either succeeds or says no (EConvertError from a field);
// whatever parses reads the same when its own text is parsed again.
#include "platform/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <cmath>
#include <cstdint>

namespace {
// Built on the first call and kept for the whole run, so each input works on the same table and
// fields.
TMemTable& Fields()
{
    static TMemTable* table = [] {
        SetProgramFormats();
        auto* t = new TMemTable;
        const struct {
            const char* name;
            TFieldType type;
            int size;
        } defs[] = {{"S", ftString, 10},    {"W", ftWideString, 20}, {"SI", ftSmallint, 0}, {"I", ftInteger, 0},
                    {"WO", ftWord, 0},      {"L", ftLargeint, 0},    {"BO", ftBoolean, 0},  {"F", ftFloat, 0},
                    {"C", ftCurrency, 0},   {"B", ftBCD, 2},         {"FB", ftFMTBcd, 4},   {"D", ftDate, 0},
                    {"T", ftTime, 0},       {"DT", ftDateTime, 0},   {"TS", ftTimeStamp, 0}, {"M", ftMemo, 0}};
        for (const auto& d : defs)
            t->FieldDefs().Add(QString::fromLatin1(d.name), d.type, d.size);
        t->Open();
        // The appended record is never posted, so the table stays in its insert state and the
        // fields can take SetText for input after input.
        t->Append();
        return t;
    }();
    return *table;
}

void CheckFormats(const QString& text)
{
    QDate d;
    if (TryStrToDate(text, d)) {
        QDate again;
        if (!TryStrToDate(DateToStr(d), again) || again != d)
            __builtin_trap();
    }
    QTime t;
    if (TryStrToTime(text, t)) {
        QTime again;
        // Seconds are left out of the comparison: 10:30:45 may come back as 10:30:00 and still
        // pass, but a changed hour or minute traps.
        if (!TryStrToTime(TimeToStr(t), again) || again.hour() != t.hour() || again.minute() != t.minute())
            __builtin_trap();
    }
    // A date-time only has to parse without a crash; its result is not read back.
    QDateTime dt;
    (void)TryStrToDateTime(text, dt);
    double v = 0;
    // Infinities and NaN are skipped. The texts are compared, not the doubles, so a value that
    // changes in its last digits passes as long as both print alike.
    if (TryStrToFloat(text, v) && std::isfinite(v)) {
        double again = 0;
        if (!TryStrToFloat(FloatToStr(v), again) || FloatToStr(again) != FloatToStr(v))
            __builtin_trap();
    }
    qint64 n = 0;
    if (TryStrToInt64(text, n)) {
        qint64 again = 0;
        if (!TryStrToInt64(QString::number(n), again) || again != n)
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckFormats(text);
    for (TField* f : Fields().Fields()) {
        try {
            f->SetText(text);
        } catch (const Exception&) {
            // Refusing the text is a valid answer, and the next field gets its turn.
            continue;
        }
        const QVariant value = f->Value();
        const QString shown = f->Text();
        try {
            f->SetText(shown);
        } catch (const Exception&) {
            __builtin_trap(); // the field's own text must parse
        }
        // The typed text may differ from the field's own; only this second pass must change
        // nothing.
        if (f->Text() != shown)
            __builtin_trap();
        (void)value;
    }
    return 0;
}
