#pragma once

// Tests reach the editor's controls by the names the window gives them:
// the window itself holds each control it needs in a member.

#include <QObject>
#include <QString>
#include <QWidget>

namespace detail {
// The first widget of that name below Parent, in the order findChildren
// lists them (each child, then what lies below it).
inline QWidget* FindNamedWidget(const QObject* Parent, const QString& Name)
{
    for (QObject* child : Parent->children()) {
        if (child->isWidgetType() && child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return static_cast<QWidget*>(child);
        if (QWidget* found = FindNamedWidget(child, Name))
            return found;
    }
    return nullptr;
}
} // namespace detail

// The control of that name anywhere on Form (compared without regard to
// case), or null.
inline QWidget* FindControl(const QWidget* Form, const QString& Name)
{
    if (!Form || Name.isEmpty())
        return nullptr;
    return detail::FindNamedWidget(Form, Name);
}

template <typename T>
T* FindControlAs(const QWidget* Form, const QString& Name)
{
    return qobject_cast<T*>(FindControl(Form, Name));
}
