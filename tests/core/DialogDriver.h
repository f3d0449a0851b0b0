#pragma once
// Answers the message window that the code under test opens: the action runs
// on the first window that becomes modal while the driver lives; later
// windows are only counted. A window still open past ModalHangBoundMs is
// closed, so no test can hang on it.
#include "framework/core/TavrMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include "support/ModalAnswerers.h"

class DialogDriver {
public:
    using Action = std::function<void(TMessageForm*)>;

    explicit DialogDriver(Action action = {}) : FAction(std::move(action))
    {
        FClock.start();
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    // The number of windows that were shown.
    int Shown() const { return FShown; }
    // What the first window showed.
    QString Title, Text;
    QStringList Buttons;          // names of the visible buttons
    QString DefaultButton;        // name of the default button
    bool BoxVisible = false;      // the "do not show again" box
    qint64 ShownAfterMs = -1;

private:
    void Poll()
    {
        auto* form = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
        if (!form) {
            FCurrent = nullptr;
            return;
        }
        if (form != FCurrent) {
            FCurrent = form;
            if (++FShown == 1) {
                Title = form->Titlu->text();
                Text = form->CurrentMess;
                for (QPushButton* b : {form->BtnDa, form->BtnNu, form->BtnOk, form->BtnRenunt}) {
                    if (b->isHidden())
                        continue;
                    Buttons.append(b->objectName());
                    if (b->isDefault())
                        DefaultButton = b->objectName();
                }
                BoxVisible = !form->CheckNuMaiAfisa->isHidden();
                ShownAfterMs = FClock.elapsed();
            }
            FOpenedAt = FClock.elapsed();
            if (FAction && FShown == 1)
                FAction(form);
            return;
        }
        if (FClock.elapsed() - FOpenedAt > ModalHangBoundMs)
            form->done(-1);
    }

    Action FAction;
    TModalAnswerer FOne{&TMessageForm::staticMetaObject};
    QTimer FTimer;
    QElapsedTimer FClock;
    QPointer<TMessageForm> FCurrent;
    qint64 FOpenedAt = 0;
    int FShown = 0;
};
