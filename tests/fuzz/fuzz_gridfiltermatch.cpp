// Filter cells from anywhere, read and tested against records of every kind
// of value: reading either succeeds or says why, and testing never throws
// nor crashes. The first byte chooses the value kind (4 and more are kinds
// the language does not know) and whether the column has a pick list; the
// rest is the cell's text, upper-cased as the filter rows hand it over.
#include "framework/core/FormatSettings.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/StrUtils.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A text, a number, a date-time, an integer, an exact decimal, a truth
// value, a char(n) and a null of each.
TMemTable& Records()
{
    static std::unique_ptr<TMemTable> table = [] {
        auto t = std::make_unique<TMemTable>();
        t->FieldDefs().Add(QStringLiteral("T"), ftString, 30);
        t->FieldDefs().Add(QStringLiteral("N"), ftFloat);
        t->FieldDefs().Add(QStringLiteral("D"), ftDateTime);
        t->FieldDefs().Add(QStringLiteral("I"), ftInteger);
        t->FieldDefs().Add(QStringLiteral("B"), ftFMTBcd, 4).Precision = 18;
        t->FieldDefs().Add(QStringLiteral("O"), ftBoolean);
        t->FieldDefs().Add(QStringLiteral("C"), ftFixedChar, 8);
        t->Open();
        t->AppendRecord({QStringLiteral("Șurub; M6 & co"), 2.5, QDateTime(QDate(2024, 2, 29), QTime(23, 59)), 1,
                         -12.5, true, QStringLiteral("AB      ")});
        t->AppendRecord({QStringLiteral("=5/?"), -7.0, QDateTime(QDate(1, 1, 1), QTime(0, 0)), 0, 99999999.9999, false,
                         QStringLiteral("ß")});
        t->AppendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        return t;
    }();
    return *table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2048)
        return 0;
    static const bool formats = [] {
        SetProgramFormats();
        return true;
    }();
    (void)formats;
    static const QStringList picks = {QStringLiteral("Activ"), QStringLiteral("7==Inchis"), QStringLiteral("0==Nu")};
    static const QStringList yesNo = {QStringLiteral("0==Nu"), QStringLiteral("1==Da")};
    const int kind = data[0] & 7;
    const QStringList* pickList = (data[0] & 8) ? ((data[0] & 16) ? &yesNo : &picks) : nullptr;
    const QString text =
        UpperCaseByLetter(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    TMemTable& records = Records();
    TTavrFilterCell cell;
    // An "@" condition is read over the records' fields.
    if (!cell.Compile(text, kind, pickList, &records)) {
        if (cell.ErrMessage.isEmpty()) {
            std::fprintf(stderr, "a refused cell says nothing: %s\n", qPrintable(text));
            std::abort();
        }
        return 0;
    }
    for (records.First(); !records.Eof(); records.Next())
        for (int f = 0; f < records.Fields().Count(); ++f)
            (void)cell.Matches(records.Fields()[f]);
    return 0;
}
