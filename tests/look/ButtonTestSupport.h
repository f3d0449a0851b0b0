/*
 * Builds Qt events by hand and delivers them with QApplication::sendEvent, which runs the widget's
 * handlers before it returns, so a test can check the effect on its next line. A click is a press
 * followed by a release at the same point. The image is converted to RGB32, so pixels compare
 * without alpha.
 */
#pragma once
// Helpers of the button tests: mouse, key and hover events sent straight to
// a widget, and a painted image of one.
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // A release reports no button as held, since buttons() leaves out the one just let go. A move
    // is sent as a drag: no changed button, left held, whatever button was passed.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : held, mods);
    QApplication::sendEvent(w, &e);
}

inline void MouseClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, at, button);
    SendMouse(w, QEvent::MouseButtonRelease, at, button);
}

inline void SendKey(QWidget* w, QEvent::Type type, int key)
{
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &e);
}

inline void Hover(QWidget* w)
{
    QEnterEvent e(QPointF(w->width() / 2, w->height() / 2), QPointF(w->width() / 2, w->height() / 2),
                  QPointF(w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2))));
    QApplication::sendEvent(w, &e);
}

inline void Leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

inline QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
