/*
 * Shows a menu under a control, through the installed touch executor in touch or test mode and as
 * a plain QMenu otherwise.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/core/TavrGlobals.h"

#include <QMenu>
#include <QWidget>

QPoint PopupPointBelow(QWidget* Control)
{
    if (!Control)
        return {};
    const QPoint corner(Control->x(), Control->y() + Control->height());
    // A child's x and y are in its parent's coordinates, so the parent maps them; a window maps
    // its own corner.
    QWidget* parent = Control->isWindow() ? nullptr : Control->parentWidget();
    return parent ? parent->mapToGlobal(corner) : Control->mapToGlobal(QPoint(0, Control->height()));
}

void PopupMenuBelow(QWidget* Control, QMenu* Menu)
{
    if (!Control || !Menu)
        return;
    const QPoint at = PopupPointBelow(Control);
    if ((TouchScreenMode || TestMode) && CoreState.TouchMenuExecutor)
        CoreState.TouchMenuExecutor(at, Menu);
    else
        Menu->popup(at);
}
