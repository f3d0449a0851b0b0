/*
 * Reads names and Q_CLASSINFO values out of Qt meta-objects.
 */
#include "framework/forms/TavrClassNames.h"

#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>

QString ClassName(const QObject* Obj) { return Obj ? QString::fromLatin1(Obj->metaObject()->className()) : QString(); }

QString OwnClassInfo(const QMetaObject* Meta, const char* Key)
{
    if (!Meta)
        return QString();
    const int index = Meta->indexOfClassInfo(Key);
    // Inherited entries have indexes below the offset, as does the -1 of a missing key.
    if (index < Meta->classInfoOffset())
        return QString();
    return QString::fromUtf8(Meta->classInfo(index).value());
}
