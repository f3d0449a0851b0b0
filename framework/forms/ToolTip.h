#pragma once
// A borderless, always-on-top tip window that stands beside a control (its
// Master): one line of text, closed two seconds after each show. Keys typed
// into it act on the master, and the master gets the focus back when the
// tip closes. Closing hides it; it is shown again many times. A title form
// whose title bar stays hidden.
#include "framework/forms/TavrTitleForm.h"

#include <QPointer>

class QLabel;
class QTimer;
class TPanel;

class TToolTipFrm : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TToolTipFrm(QWidget* AOwner = nullptr);

    // The control the tip belongs to; set by the creator.
    QPointer<QWidget> Master;

    TPanel* Panel1;
    QLabel* MsgLabel; // the text of the tip
    QTimer* TClose;

    void TavrTitleFormCreate();
    void TavrTitleFormShow();
    void TCloseTimer();
    void TavrTitleFormClose();
    // Every key but Enter goes to the master as a key press without text.
    void TavrTitleFormKeyDown(QKeyEvent* event);
    // Enter goes to the master as the Enter character.
    void TavrTitleFormKeyPress(QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
