#pragma once
// Published properties (Q_PROPERTY) read and set by name. Names match without
// regard to case, as the system's property names do.
#include "platform/Exceptions.h"

#include <QMetaProperty>
#include <QString>

class QObject;

// A name the object does not publish.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

// The published property of that name; an invalid QMetaProperty when the
// component has none (or no component is given).
QMetaProperty FindPropInfo(const QObject* Component, const QString& PropName);

// The property's value as text: enumerations and sets by their names
// ("alClient", "fsBold,fsItalic"), booleans "True"/"False", numbers through
// the format settings, objects by their name. Raises EPropertyError for a
// name the object does not publish.
QString GetPropText(const QObject* Obj, const QString& PropName);

// Sets the object-typed property to Value (nullptr allowed) when Value is of
// the property's class. True when the component has no such property or the
// assignment worked; False when it was refused.
bool SetObjectPropByName(QObject* Component, const QString& PropName, QObject* Value);
