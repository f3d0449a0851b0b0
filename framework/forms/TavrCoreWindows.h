#pragma once
// What the core's own windows (the message dialog and the trace window) take
// from the title form: moving by a strip the way a title bar moves its form
// (the window system's move where it offers one), and the drawn title bar
// with its close button. Installed as the core's hooks at start-up.

class QString;
class QWidget;

// Dragging Strip with the left button moves Window.
void MoveWindowByStrip(QWidget* Window, QWidget* Strip);
// A drawn title bar captioned with Window's title, which it follows, with a
// close button and moving; Window loses the system frame. The caller lays
// the bar out (at the top of its window).
QWidget* MakeCoreTitleBar(QWidget* Window);
// The input boxes' title bar: Caption in the font and colours of the
// current module's design (white over a form of Tag 1234), moving Window.
QWidget* MakeDialogTitleBar(QWidget* Window, const QString& Caption);
// Installs the three as the core's hooks.
void InstallCoreWindowHooks();
