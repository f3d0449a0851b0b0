#include "framework/core/ScreenForms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMetaMethod>
#include <QWidget>

QWidget* ActiveForm() { return QApplication::activeWindow(); }

QWidget* MainForm()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TTavrMainWnd"))
            return w;
    return nullptr;
}

bool InvokeFormMethod(QWidget* form, const char* method)
{
    if (!form)
        return false;
    const QByteArray signature = QByteArray(method) + "()";
    if (form->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(form, method, Qt::DirectConnection);
}

QRect CentredIn(const QRect& Over, const QSize& Size, const QRect& Area)
{
    int left = Over.left() + (Over.width() - Size.width()) / 2;
    int top = Over.top() + (Over.height() - Size.height()) / 2;
    left = qMax(Area.left(), qMin(left, Area.right() + 1 - Size.width()));
    top = qMax(Area.top(), qMin(top, Area.bottom() + 1 - Size.height()));
    return QRect(QPoint(left, top), Size);
}

QRect ScreenWorkArea(const QWidget* Window)
{
    const QScreen* screen = Window ? Window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
