/*
 * Splits date writes in two: a zero date on a TMemTable with default fields ends in Clear,
 * everything else in the inherited setter.
 */
#include "framework/data/TavrDateTimeField.h"
#include "platform/dataset/MemTable.h"

void TZQDateTimeField::SetAsDateTime(const QDateTime& value)
{
    // The zero date as a wall clock, whatever the value's timeSpec.
    const bool zero = value.date() == QDate(1899, 12, 30) && value.time() == QTime(0, 0);
    TDataSet* dataSet = DataSet();
    // The cast yields null for a null dataset too, so a field without one takes the inherited
    // path.
    if (!zero || !qobject_cast<TMemTable*>(dataSet) || !dataSet->DefaultFields()) {
        TDateTimeField::SetAsDateTime(value);
        return;
    }
    const TDataSetState state = dataSet->State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        dataSet->Edit();
    Clear();
}
