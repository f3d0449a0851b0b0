#pragma once
// The framework's date-time field, the default field class of every
// date-time column once the data layer has started: on a field its dataset
// made itself, the zero date (30.12.1899 00:00) is never kept but becomes
// null, putting the dataset into edit mode when needed.
#include "platform/dataset/Field.h"

class TZQDateTimeField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TZQDateTimeField(QObject* owner = nullptr) : TDateTimeField(owner) {}
    void SetAsDateTime(const QDateTime& value) override;
};
