#include "platform/ControlColors.h"

#include <QHash>
#include <QMetaProperty>
#include <QFrame>
#include <QWidget>

#include <algorithm>

namespace {
std::optional<QMetaProperty> FindProp(const QObject* object, const QString& name)
{
    if (!object)
        return std::nullopt;
    const QMetaObject* meta = object->metaObject();
    // Class descriptions never change, so each name is looked up once per
    // class: colour reads of every control while painting would otherwise
    // compare against every property each time.
    thread_local QHash<std::pair<const QMetaObject*, QString>, int> found;
    const std::pair key{meta, name};
    auto it = found.constFind(key);
    if (it == found.cend()) {
        int index = -1;
        for (int i = 0; i < meta->propertyCount() && index < 0; ++i)
            if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
                index = i;
        it = found.insert(key, index);
    }
    if (*it < 0)
        return std::nullopt;
    return meta->property(*it);
}

bool IsIntegerType(const QMetaProperty& p)
{
    switch (p.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<QMetaProperty> FindOrdProp(const QObject* object, const QString& name)
{
    auto p = FindProp(object, name);
    if (p && IsIntegerType(*p) && p->isWritable())
        return p;
    return std::nullopt;
}

// Foreground roles that make up a plain widget's font colour.
constexpr QPalette::ColorRole kFontRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

// Writes a published Boolean property; false when the object has none.
bool WriteBoolProp(QObject* object, const QString& name, bool value)
{
    auto p = FindProp(object, name);
    return p && p->metaType().id() == QMetaType::Bool && p->isWritable() && p->write(object, value);
}

// Keeps every role set on the widget except the given ones, which the widget
// then takes from its parent again.
void DropOwnRoles(QWidget* control, const QPalette::ColorRole* first, const QPalette::ColorRole* last)
{
    const QPalette& old = control->palette();
    QPalette own;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            if (std::find(first, last, role) == last && old.isBrushSet(group, role))
                own.setBrush(group, role, old.brush(group, role));
        }
    }
    control->setPalette(own);
}
} // namespace

std::optional<TColor> ReadOrdProp(const QObject* object, const QString& name)
{
    if (auto p = FindOrdProp(object, name))
        return TColor(p->read(object).toLongLong());
    return std::nullopt;
}

bool WriteOrdProp(QObject* object, const QString& name, TColor value)
{
    if (auto p = FindOrdProp(object, name))
        return p->write(object, QVariant::fromValue(value));
    return false;
}

std::optional<bool> ReadBoolProp(const QObject* object, const QString& name)
{
    auto p = FindProp(object, name);
    if (p && p->metaType().id() == QMetaType::Bool)
        return p->read(object).toBool();
    return std::nullopt;
}

TColor ControlColor(const QWidget* control)
{
    if (auto v = ReadOrdProp(control, QStringLiteral("Color")))
        return *v;
    // A plain widget that leaves its background to its parents shows the
    // colour of the first that publishes one (a panel's Color, which its
    // palette does not carry); where a plain parent paints its own (a
    // style sheet), the palette answers as for any other. A field (an edit's
    // Base role) paints its own face whatever its parents show.
    const bool showsParents = control->backgroundRole() == QPalette::Window;
    for (const QWidget* w = control; showsParents && !w->isWindow() && ControlParentColor(w) && w->styleSheet().isEmpty();) {
        w = w->parentWidget();
        if (!w)
            break;
        if (auto v = ReadOrdProp(w, QStringLiteral("Color")))
            return *v;
    }
    return FromQColor(control->palette().color(control->backgroundRole()));
}

void SetControlColor(QWidget* control, TColor color)
{
    if (WriteOrdProp(control, QStringLiteral("Color"), color))
        return;
    QPalette p = control->palette();
    p.setColor(control->backgroundRole(), ToQColor(color));
    control->setPalette(p);
    control->setAutoFillBackground(true);
}

bool ControlParentColor(const QWidget* control)
{
    if (auto v = ReadBoolProp(control, QStringLiteral("ParentColor")))
        return *v;
    // A control that publishes its own Color paints with it.
    if (ReadOrdProp(control, QStringLiteral("Color")))
        return false;
    return !control->isWindow() && !control->autoFillBackground();
}

void SetControlParentColor(QWidget* control, bool value)
{
    if (WriteBoolProp(control, QStringLiteral("ParentColor"), value))
        return;
    if (!value) {
        SetControlColor(control, ControlColor(control));
        return;
    }
    const QPalette::ColorRole background = control->backgroundRole();
    DropOwnRoles(control, &background, &background + 1);
    control->setAutoFillBackground(false);
}

bool IsPanel(const QWidget* control)
{
    if (!control)
        return false;
    const QMetaObject* meta = control->metaObject();
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta == &QFrame::staticMetaObject;
}

TColor ControlFontColor(const QWidget* control)
{
    if (auto v = ReadOrdProp(control, QStringLiteral("FontColor")))
        return *v;
    return FromQColor(control->palette().color(control->foregroundRole()));
}

void SetControlFontColor(QWidget* control, TColor color)
{
    if (WriteOrdProp(control, QStringLiteral("FontColor"), color))
        return;
    QPalette p = control->palette();
    for (QPalette::ColorRole role : kFontRoles)
        p.setColor(role, ToQColor(color));
    control->setPalette(p);
}

bool ControlParentFont(const QWidget* control)
{
    if (auto v = ReadBoolProp(control, QStringLiteral("ParentFont")))
        return *v;
    if (!control->testAttribute(Qt::WA_SetPalette))
        return true;
    const QPalette& p = control->palette();
    for (QPalette::ColorRole role : kFontRoles) {
        if (p.isBrushSet(QPalette::Active, role))
            return false;
    }
    return true;
}

void SetControlParentFont(QWidget* control, bool value)
{
    if (WriteBoolProp(control, QStringLiteral("ParentFont"), value))
        return;
    if (!value)
        return; // the next font colour set on the widget becomes its own
    DropOwnRoles(control, std::begin(kFontRoles), std::end(kFontRoles));
}
