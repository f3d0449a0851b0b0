#pragma once
// The switch every painter asks (the modern look is always on), the loading
// of the design-token file inside the form-designer host, the Windows 11
// test and the window-manager frame calls (rounded corners, border and
// caption colours, frame bounds) that forms and drop-down windows use.
//
// On this platform no window manager takes such frame attributes: the
// setting calls change nothing, and the querying calls answer False, as they
// do on a Windows system without the desktop window manager. The Windows 11
// test answers False here, since the system is not Windows.
#include "framework/look/LookState.h"
#include "platform/Colors.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// Executable names (without extension, lower case) of the form-designer host.
inline QStringList& FormDesignerHostNames = LookState.FormDesignerHostNames;

bool IsModernLook();
// Loads the design-token file the first time it is called, and only inside
// the form-designer host; errors are ignored.
void LoadDesignTokensOnce();
bool IsFormDesignerHost();
QString DesignTokenIniPath();

bool IsWindows11Style();
// The rule of IsWindows11Style for a Windows version and the value of
// ZQE_WIN10: True from build 22000 of version 10 on, unless ZQE_WIN10 is "1".
bool Windows11StyleOf(int Major, int Build, const QString& Win10);

void DwmSetRoundFrame(QWidget* Wnd, TColor Color, bool On);
bool DwmGetFrameBounds(QWidget* Wnd, QRect& R);
bool DwmDisableNcRendering(QWidget* Wnd);
void DwmSetCaptionColor(QWidget* Wnd, TColor Color, bool On);
