/*
 * Keeps form factories in FormsState under upper-cased class names; registering, testing and
 * creating all go through the same key.
 */
#include "framework/forms/TavrFormClasses.h"

#include "framework/forms/FormsState.h"
#include "platform/Exceptions.h"

namespace {
// "TFrmArticole" and "tfrmarticole" both become "TFRMARTICOLE", so the second registration
// replaces the first.
QString Key(const QString& Name) { return Name.toUpper(); }
} // namespace

void RegisterFormClass(const QString& Name, TFormFactory Factory)
{
    FormsState.FormClasses.insert(Key(Name), std::move(Factory));
}

bool FormClassRegistered(const QString& Name) { return FormsState.FormClasses.contains(Key(Name)); }

QWidget* CreateFormOfClass(const QString& Name, QWidget* Owner)
{
    const auto it = FormsState.FormClasses.constFind(Key(Name));
    if (it == FormsState.FormClasses.constEnd())
        throw Exception(QStringLiteral("Class %1 not found").arg(Name));
    return (*it)(Owner);
}
