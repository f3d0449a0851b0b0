/*
 * Finds Qt properties by name through the meta-object, reads them as text and assigns object
 * pointers to them. Reader and setter share one case-blind lookup and judge its result by isValid:
 * a missing property raises an exception in the reader but counts as success in the setter.
 */
#include "framework/core/TavrProperties.h"
#include "framework/core/FormatSettings.h"

#include <QMetaEnum>
#include <QObject>

QMetaProperty FindPropInfo(const QObject* Component, const QString& PropName)
{
    if (!Component || PropName.isEmpty())
        return {};
    const QMetaObject* mo = Component->metaObject();
    // The index covers inherited properties, base class first, so of two names differing only in
    // case the base's is found.
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(PropName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

QString GetPropText(const QObject* Obj, const QString& PropName)
{
    const QMetaProperty prop = FindPropInfo(Obj, PropName);
    if (!prop.isValid())
        throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(PropName));
    const QVariant value = prop.read(Obj);
    if (prop.isEnumType()) {
        const QMetaEnum e = prop.enumerator();
        const int v = value.toInt();
        // Qt joins the set names with a bar: fsBold|fsItalic becomes fsBold,fsItalic.
        if (prop.isFlagType())
            return QString::fromLatin1(e.valueToKeys(v)).replace(QLatin1Char('|'), QLatin1Char(','));
        // A value without a name in the enumeration yields a null key and is given as its number.
        const char* key = e.valueToKey(v);
        return key ? QString::fromLatin1(key) : QString::number(v);
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        const QObject* o = value.value<QObject*>();
        return o ? o->objectName() : QString();
    }
    return value.toString();
}

bool SetObjectPropByName(QObject* Component, const QString& PropName, QObject* Value)
{
    const QMetaProperty prop = FindPropInfo(Component, PropName);
    if (!prop.isValid())
        return true;
    const QMetaType type = prop.metaType();
    if (!(type.flags() & QMetaType::PointerToQObject) || !prop.isWritable())
        return false;
    // A null Value skips the class check, so it can clear the property.
    if (Value && type.metaObject() && !Value->metaObject()->inherits(type.metaObject()))
        return false;
    // The variant holds the pointer under the property's own pointer type.
    return prop.write(Component, QVariant(type, &Value));
}
