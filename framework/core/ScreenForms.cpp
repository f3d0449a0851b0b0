#include "framework/core/ScreenForms.h"

#include <QApplication>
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
