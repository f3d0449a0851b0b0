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
// a class that has one, else the object's own property of that name.
int ComponentTag(const QObject* Component);
void SetComponentTag(QObject* Component, int Tag);
