#pragma once
// A click queued as the window system queues it: the press and the release
// posted to the widget's middle, delivered when the event loop next runs.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

inline void PostClick(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}
