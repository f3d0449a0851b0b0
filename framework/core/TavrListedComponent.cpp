#include "framework/core/TavrListedComponent.h"

#include "framework/core/CoreState.h"

void ListAsApplicationComponent(QObject* component)
{
    // The ones gone since are forgotten, so the list stays as long as the living.
    CoreState.ApplicationComponents.removeIf([](const QPointer<QObject>& c) { return c.isNull(); });
    CoreState.ApplicationComponents.append(component);
}

QList<QObject*> ApplicationComponents()
{
    QList<QObject*> living;
    for (const QPointer<QObject>& component : CoreState.ApplicationComponents)
        if (component)
            living.append(component);
    return living;
}
