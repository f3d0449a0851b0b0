#pragma once
// Answers the message windows that the code under test opens, one after the
// other, by clicking the named buttons in turn ("BtnDa", "BtnNu", "BtnOk",
// "BtnRenunt"), and records what each window showed; OnShown, when set,
// looks at each window first. A window beyond the script is closed without
// an answer, so no test can hang on it.
#include "framework/core/TavrMessage.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include "support/ModalAnswerers.h"

class ScriptedAnswers {
public:
    explicit ScriptedAnswers(QStringList buttons) : FButtons(std::move(buttons))
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    QStringList Texts, Titles, DefaultButtons;
    // Sees each window as it opened (Index: 0 for the first).
    std::function<void(TMessageForm* Form, int Index)> OnShown;

private:
    void Poll()
    {
        auto* form = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
        if (!form || form == FCurrent)
            return;
        FCurrent = form;
        Texts.append(form->CurrentMess);
        Titles.append(form->Titlu->text());
        QString def;
        for (QPushButton* b : {form->BtnDa, form->BtnNu, form->BtnOk, form->BtnRenunt})
            if (!b->isHidden() && b->isDefault())
                def = b->objectName();
        DefaultButtons.append(def);
        if (OnShown)
            OnShown(form, int(Texts.size()) - 1);
        if (FButtons.isEmpty()) {
            form->done(-1);
            return;
        }
        auto* button = form->findChild<QPushButton*>(FButtons.takeFirst());
        if (button)
            button->click();
        else
            form->done(-1);
    }

    QStringList FButtons;
    TModalAnswerer FOne{&TMessageForm::staticMetaObject};
    QTimer FTimer;
    QPointer<TMessageForm> FCurrent;
};
