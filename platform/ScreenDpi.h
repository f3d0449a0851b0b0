#pragma once
// The resolution of the screen a widget is on.
class QWidget;

// Pixels per inch of the screen Control is on. Qt lays widgets out at 96
// logical pixels per inch on a scaled screen and carries the rest in the
// pixel ratio, so the logical resolution alone reads 96 on a 120- or 144-dpi
// screen too: a choice made by the screen's resolution asks here.
int ScreenDpi(const QWidget* Control);
