#pragma once
// The component model on Qt: an owner is the QObject parent, a component's
// Name is its objectName, and FindComponent looks among the owner's named
// children. Names compare without regard to case, as the system's do.
#include <QObject>

QObject* FindComponent(const QObject* owner, const QString& name);

template <typename T>
T* FindComponentAs(const QObject* owner, const QString& name)
{
    return qobject_cast<T*>(FindComponent(owner, name));
}

// A component's Tag, the number its owner keeps on it: the published Tag of
// a class that has one, else the object's own property of that name. The one
// way to it: a property read by its name fails silently when the name is
// wrong. A Tag is as wide as a pointer: where the object keeps it as its own
// property a number past an int stays whole, and the callers compare and show
// it whole (a custom form's code, which the server takes in 32 bits, refuses
// a wider one); a class that publishes an int Tag holds ints only, and
// SetComponentTag refuses it a wider number (ERangeError) rather than cut it.
qint64 ComponentTag(const QObject* Component);
// The Tag where only an int will do: a number past an int is refused
// (ERangeError), never cut to another number.
int IntComponentTag(const QObject* Component);
void SetComponentTag(QObject* Component, qint64 Tag);
