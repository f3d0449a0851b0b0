#include "platform/Component.h"
#include "platform/RangeError.h"

#include <limits>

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

int IntComponentTag(const QObject* Component)
{
    const qint64 tag = ComponentTag(Component);
    if (tag < std::numeric_limits<int>::min() || tag > std::numeric_limits<int>::max())
        throw ERangeError();
    return int(tag);
}

void SetComponentTag(QObject* Component, qint64 Tag)
{
    // A class that publishes an int Tag would keep the number cut to its low
    // 32 bits, another number than the one given (a grid tagged 2^32 + 101
    // would become a search form's base grid): such a number is refused and
    // the Tag is left as it was.
    const QVariant before = Component->property("Tag");
    Component->setProperty("Tag", Tag);
    if (Component->property("Tag").toLongLong() != Tag) {
        Component->setProperty("Tag", before);
        throw ERangeError();
    }
}
