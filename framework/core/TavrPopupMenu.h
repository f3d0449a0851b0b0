#pragma once
// Pop-up menus shown below a control, as a grid of large buttons in
// touch-screen mode.
#include "framework/core/CoreSwitches.h"

#include <QPoint>
#include <functional>

class QMenu;
class QWidget;

// Touch-screen mode of the input controls: edits and combos open the
// on-screen keyboard and pop-up menus become touch menus. The input
// controls own and set it.
inline bool& TouchScreenMode = CoreSwitches.TouchScreenMode;

// The screen point of the control's bottom-left corner.
QPoint PopupPointBelow(QWidget* Control);
// Pops the menu up at the control's bottom-left corner; in touch-screen or
// test mode as the touch menu (when installed).
void PopupMenuBelow(QWidget* Control, QMenu* Menu);
