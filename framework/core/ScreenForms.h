#pragma once
// The forms the framework asks the screen about: the active form and the
// application's main form. Qt has no main-form notion; the framework's main
// window class (TTavrMainWnd) is the main form of every program built on it.
#include <QRect>

class QWidget;

// The active top-level window, or nullptr.
QWidget* ActiveForm();
// The first top-level window of the main-window class, or nullptr.
QWidget* MainForm();
// Calls a method without arguments that a form's class declares as invokable
// (e.g. "KillWizard"); forms of other classes are left alone. False when the
// form does not declare it.
bool InvokeFormMethod(QWidget* form, const char* method);

// A window of Size centred on Over and kept inside Area (a screen's work
// area): where it cannot fit, its top-left corner stays on the area.
QRect CentredIn(const QRect& Over, const QSize& Size, const QRect& Area);
// The work area of the window's screen, else the primary screen's.
QRect ScreenWorkArea(const QWidget* Window);
