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

int ComponentTag(const QObject* Component) { return Component ? Component->property("Tag").toInt() : 0; }

void SetComponentTag(QObject* Component, int Tag) { Component->setProperty("Tag", Tag); }
