#pragma once
// The main window that hosts a search form, and the switch that lets the
// extended list forms float over it.
#include <QPoint>

class QWidget;
class TTavrMainWnd;

// Defaults.Ini [NewDesign] ViewTopLevel, read once (true when absent or not
// a Boolean).
bool IsViewTopLevel();
// The main window that hosts Form: its parent when the form is placed in
// it, or the window a form of its own belongs to; null otherwise.
TTavrMainWnd* GetHostMainWnd(const QWidget* Form);
// The screen position of the host's client origin for a form of its own;
// (0, 0) otherwise.
QPoint GetHostOrigin(const QWidget* Form);
// A closing form leaves its host's list of children; the last one leaves
// no current extended list form.
void LeaveHostMainWnd(QWidget* Form);
