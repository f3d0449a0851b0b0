// Filter texts from anywhere: parsing must either succeed or raise
// EDatabaseError, and evaluating a parsed filter must never fail on any
// record, nulls included.
#include "platform/dataset/FilterExpression.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace {

const char* const kFields[] = {"ID", "NAME", "AMOUNT", "D", "DT", "FLAG", "CODE", "T"};

// Values stand in the order of kFields, so the index Bind hands out also picks the value here. The
// three records hold ordinary values, nulls only, and extremes such as the smallest int and
// qint64; which must be 0 to 2, as nothing checks it.
const QVariantList& Record(int which)
{
    static const QVariantList records[] = {
        {1, QStringLiteral("Ana & Co"), 5.5, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(12, 0)), true,
         qint64(9000000000000000000LL), QTime(8, 30)},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {-2147483647 - 1, QString(), -1e300, QDate(1, 1, 1), QDateTime(QDate(9999, 12, 31), QTime(23, 59)), false,
         qint64(-9223372036854775807LL - 1), QTime(0, 0)},
    };
    return records[which];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bounds the work per input: 4096 bytes are still parsed, 4097 are not.
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Each text is parsed afresh under both option sets, as a refusal under one says nothing about
    // the other.
    for (TFilterOptions options : {TFilterOptions{}, TFilterOptions{foCaseInsensitive, foNoPartialCompare}}) {
        try {
            TFilterExpression expression(text, options);
            expression.Bind([](const QString& name) {
                for (int i = 0; i < int(std::size(kFields)); ++i)
                    if (name.compare(QLatin1String(kFields[i]), Qt::CaseInsensitive) == 0)
                        return i;
                // Reached when no name matches; "amount" gives 2 despite its case, while "X" gives
                // -1.
                return -1;
            });
            for (int r = 0; r < 3; ++r)
                expression.Evaluate([r](int field) { return Record(r).value(field); });
        } catch (const EDatabaseError&) {
        }
    }
    return 0;
}
