/*
 * Finds the program's active and main windows and works out where a window fits on a screen.
 */
#include "framework/core/ScreenForms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QWidget* ActiveForm() { return QApplication::activeWindow(); }

QWidget* MainForm()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<ITavrMainForm*>(w))
            return w;
    return nullptr;
}

QRect CentredIn(const QRect& Over, const QSize& Size, const QRect& Area)
{
    int left = Over.left() + (Over.width() - Size.width()) / 2;
    int top = Over.top() + (Over.height() - Size.height()) / 2;
    // QRect::right() is left + width - 1, hence the + 1. With an area from 0 to 99, a window 40
    // wide goes no further right than 60.
    left = qMax(Area.left(), qMin(left, Area.right() + 1 - Size.width()));
    top = qMax(Area.top(), qMin(top, Area.bottom() + 1 - Size.height()));
    return QRect(QPoint(left, top), Size);
}

QRect ScreenWorkArea(const QWidget* Window)
{
    const QScreen* screen = Window ? Window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without a screen, callers still get a non-empty area.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
