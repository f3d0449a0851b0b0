#pragma once
// The names of classes, from one place: the meta-object of each class, which
// carries the name the system gives it. Only names published on purpose are
// asked for so: a host program's forms ("TECfgEditor", "TZQListeDoc") and
// the message dialog by its exact class ("TMessageForm"). A framework class
// of a layer above is asked for through an interface it implements
// (ScreenForms.h, ControlRoles.h), never by its name.
#include <QString>

struct QMetaObject;
class QObject;

// The class name of Obj; empty for nullptr.
QString ClassName(const QObject* Obj);
// Obj is of exactly that class.
bool IsClass(const QObject* Obj, const char* Name);
// A value the class itself declares (Q_CLASSINFO), not one it inherits;
// empty when it declares none.
QString OwnClassInfo(const QMetaObject* Meta, const char* Key);
