#pragma once
// Form classes a program registers by their name ("TFrmArticole"), so that a
// data view can name the edit or search form it opens and the framework can
// create it without knowing the class.
#include <QString>
#include <functional>

class QWidget;

using TFormFactory = std::function<QWidget*(QWidget* Owner)>;

// Registers (or replaces) the class Name.
void RegisterFormClass(const QString& Name, TFormFactory Factory);
// A new form of the class Name owned by Owner; raises EClassNotFound when no
// class of that name is registered (names match without regard to case).
QWidget* CreateFormOfClass(const QString& Name, QWidget* Owner);
bool FormClassRegistered(const QString& Name);
