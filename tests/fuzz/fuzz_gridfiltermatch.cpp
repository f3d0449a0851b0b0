// Filter cells from anywhere, read and tested against records of every kind
// of value: reading either succeeds or says why, and testing never throws
// nor crashes. The first byte chooses the value kind (4 and more are kinds
// the language does not know) and whether the column has a pick list; the
// rest is the cell's text, upper-cased as the filter rows hand it over.
#include "framework/core/FormatSettings.h"
#include "framework/grid/TavrGridFilterMatch.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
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
// value, a char(n), a bigint, a real, an instant, a time of day, bytes and a
// null of each.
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
        t->FieldDefs().Add(QStringLiteral("L"), ftLargeint);
        t->FieldDefs().Add(QStringLiteral("R"), ftFloat).Precision = 6;
        t->FieldDefs().Add(QStringLiteral("Z"), ftDateTime).Precision = InstantPrecision;
        t->FieldDefs().Add(QStringLiteral("H"), ftTime);
        t->FieldDefs().Add(QStringLiteral("Y"), ftBlob);
        t->Open();
        t->AppendRecord({QStringLiteral("Șurub; M6 & co"), 2.5, QDateTime(QDate(2024, 2, 29), QTime(23, 59)), 1,
                         -12.5, true, QStringLiteral("AB      "), qlonglong(9007199254740993LL), 0.1,
                         QDateTime(QDate(2024, 3, 31), QTime(3, 30)), QTime(10, 30), QByteArray("\x00\xff", 2)});
        t->AppendRecord({QStringLiteral("=5/?"), -7.0, QDateTime(QDate(1, 1, 1), QTime(0, 0)), 0, 99999999.9999, false,
                         QStringLiteral("ß"), qlonglong(-9223372036854775807LL - 1), -0.0,
                         QDateTime(QDate(2024, 10, 27), QTime(3, 30)), QTime(0, 0, 0, 500), QByteArray()});
        t->AppendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                         QVariant(), QVariant(), QVariant(), QVariant()});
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
    // The column the cell belongs to, when the first byte names one.
    const int column = (data[0] >> 5) == 0 ? -1 : int((data[0] >> 5) * 5 + size) % records.Fields().Count();
    TTavrFilterCell cell;
    // An "@" condition is read over the records' fields.
    if (!cell.Compile(text, kind, pickList, &records, column < 0 ? nullptr : records.Fields()[column])) {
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
