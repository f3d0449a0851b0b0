#pragma once
// Answers the modal windows the code under test opens, one after the other:
// the n-th window gets the n-th action, which must close it. A window
// beyond the script is rejected; one left open past ModalHangBoundMs too,
// so no test can hang on it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>
#include "support/ModalAnswerers.h"

class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;

    explicit ModalScript(std::vector<Action> actions) : FActions(std::move(actions))
    {
        FClock.start();
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    // Object names of the windows seen, in order.
    QStringList Seen;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (w != FCurrent) {
            FCurrent = w;
            FOpenedAt = FClock.elapsed();
            Seen.append(w->objectName());
            const size_t n = size_t(Seen.size()) - 1;
            if (n < FActions.size()) {
                FActions[n](w);
                return;
            }
            Close(w);
            return;
        }
        if (FClock.elapsed() - FOpenedAt > ModalHangBoundMs)
            Close(w);
    }
    static void Close(QWidget* w)
    {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(-1);
        else
            w->close();
    }

    std::vector<Action> FActions;
    TModalAnswerer FOne{&QWidget::staticMetaObject};
    QTimer FTimer;
    QElapsedTimer FClock;
    QPointer<QWidget> FCurrent;
    qint64 FOpenedAt = 0;
};
