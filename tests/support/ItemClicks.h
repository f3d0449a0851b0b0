// A person's click and double click on an item of a list or tree, sent as
// the mouse events the view's viewport gets, so the view emits its own
// signals from its own event code.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

inline void ClickItem(QAbstractItemView* View, const QModelIndex& Item, bool Twice = false)
{
    QWidget* port = View->viewport();
    const QPointF at = View->visualRect(Item).center();
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (!Twice)
        return;
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}
