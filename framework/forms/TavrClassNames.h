#pragma once
// The names of the framework's classes, from one place: the meta-object of
// each class, which carries the name the system gives it ("TMessageForm",
// "TTavrSFormExt", ...). Code asks by name, so a class of a layer above (a
// grid, a tab control) is recognised without its header, and never through
// the C++ type information.
#include <QString>

struct QMetaObject;
class QObject;

// The class name of Obj; empty for nullptr.
QString ClassName(const QObject* Obj);
// Obj is of exactly that class.
bool IsClass(const QObject* Obj, const char* Name);
// Obj is of that class or of a class derived from it.
bool InheritsClass(const QObject* Obj, const char* Name);
// The class Meta or one of its ancestors is named Name.
bool ClassInheritsFrom(const QMetaObject* Meta, const char* Name);
// A value the class itself declares (Q_CLASSINFO), not one it inherits;
// empty when it declares none.
QString OwnClassInfo(const QMetaObject* Meta, const char* Key);
