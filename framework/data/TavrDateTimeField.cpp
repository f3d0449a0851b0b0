#include "framework/data/TavrDateTimeField.h"
#include "platform/dataset/MemTable.h"

void TZQDateTimeField::SetAsDateTime(const QDateTime& value)
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    TDataSet* dataSet = DataSet();
    if (value != zero || !qobject_cast<TMemTable*>(dataSet) || !dataSet->DefaultFields()) {
        TDateTimeField::SetAsDateTime(value);
        return;
    }
    const TDataSetState state = dataSet->State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        dataSet->Edit();
    Clear();
}
