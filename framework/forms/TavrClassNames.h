#pragma once
// The names of classes, from one place: the meta-object of each class, which
// carries the name the system gives it. Only names published on purpose are
// asked for so: a host program's forms ("TECfgEditor", "TZQListeDoc"). A
// class of ours is asked for by its type, or from a layer below it through
// an interface it implements (ScreenForms.h, ControlRoles.h), never by its
// name.
#include <QString>

struct QMetaObject;
class QObject;

// The class name of Obj; empty for nullptr.
QString ClassName(const QObject* Obj);
// A value the class itself declares (Q_CLASSINFO), not one it inherits;
// empty when it declares none.
QString OwnClassInfo(const QMetaObject* Meta, const char* Key);
