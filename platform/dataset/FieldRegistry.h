#pragma once
// The class of the default field made for each data type. The program may
// replace one at start-up (the framework puts its own date-time field class
// in place); a replacement must derive from the class it replaces.
#include "platform/dataset/DataSetTypes.h"

#include <functional>

class QObject;

using TFieldFactory = std::function<TField*(QObject* owner)>;

TField* CreateDefaultField(TFieldType dataType, QObject* owner);
void SetDefaultFieldClass(TFieldType dataType, TFieldFactory factory);

template <typename T>
void RegisterDefaultFieldClass(TFieldType dataType)
{
    SetDefaultFieldClass(dataType, [](QObject* owner) -> TField* { return new T(owner); });
}

