#include "platform/Component.h"

QObject* FindComponent(const QObject* owner, const QString& name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    for (QObject* child : owner->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

qint64 ComponentTag(const QObject* Component) { return Component ? Component->property("Tag").toLongLong() : 0; }

void SetComponentTag(QObject* Component, qint64 Tag) { Component->setProperty("Tag", Tag); }
