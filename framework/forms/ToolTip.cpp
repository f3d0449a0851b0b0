/*
 * Builds a one-label tip window and runs its short life. Each show starts a timer whose tick
 * closes the window, and closeEvent stops that timer and hands activation and focus back to Master
 * before the base class closes it. While the tip holds the focus, keyPressEvent passes each key
 * through two handlers that split the keys between them and send new events to Master. Without a
 * Master the keys are dropped and the focus step is skipped.
 */
#include "framework/forms/ToolTip.h"

#include "framework/look/Panel.h"
#include "framework/look/TavrTitle.h"
#include "platform/Fonts.h"
#include "platform/GuardedConnect.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr TColor kTipColor = 4802629; // (69, 72, 73)

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void SetColors(QWidget* w, TColor back, TColor text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(back));
    pal.setColor(QPalette::WindowText, ToQColor(text));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

TToolTipFrm::TToolTipFrm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("ToolTipFrm"));
    SetCaption(QStringLiteral("ToolTipFrm"));
    SetBorderStyle(bsNone);
    // The tip must be able to take the focus, since keyPressEvent forwards only the keys that
    // arrive here.
    setFocusPolicy(Qt::StrongFocus);
    SetColor(kTipColor);
    setFont(MakeFont(QStringLiteral("Segoe UI"), -10));
    setMinimumSize(0, 8);
    resize(336, 44);
    TitleBar()->SetStartColor(kTipColor);
    TitleBar()->SetEndColor(kTipColor);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetColor(kTipColor);
    SetControlAlign(Panel1, alClient);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 2, 0, 0);
    MsgLabel = new QLabel(Panel1);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->setFont(MakeFont(QStringLiteral("Segoe UI"), -11, true));
    SetColors(MsgLabel, kTipColor, clWhite);
    panelLayout->addWidget(MsgLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    panelLayout->addStretch(1);

    TClose = new QTimer(this);
    TClose->setObjectName(QStringLiteral("TClose"));
    TClose->setInterval(2000);
    TClose->setSingleShot(false);
    ConnectGuarded(TClose, &QTimer::timeout, this, [this] { TCloseTimer(); });
    OnShow = [this] { TavrTitleFormShow(); };

    TavrTitleFormCreate();
}

void TToolTipFrm::TavrTitleFormCreate() { SetVisibleTitleBar(false); }

// Starting a running QTimer begins its interval anew, so a repeated show gets the full 2000 ms.
void TToolTipFrm::TavrTitleFormShow() { TClose->start(); }

void TToolTipFrm::TCloseTimer() { close(); }

void TToolTipFrm::TavrTitleFormClose()
{
    TClose->stop();
    // Runs from closeEvent while the tip is still visible; closing a tip that is already hidden
    // fails isVisible and leaves the focus where it is.
    if (isVisible() && Master && Master->isVisible() && Master->isEnabled() && Master->focusPolicy() != Qt::NoFocus) {
        Master->activateWindow();
        Master->setFocus(Qt::OtherFocusReason);
    }
}

void TToolTipFrm::TavrTitleFormKeyDown(QKeyEvent* event)
{
    if (IsEnter(event->key()) || !Master)
        return;
    QKeyEvent down(QEvent::KeyPress, event->key(), event->modifiers());
    QCoreApplication::sendEvent(Master, &down);
}

void TToolTipFrm::TavrTitleFormKeyPress(QKeyEvent* event)
{
    if (!IsEnter(event->key()) || !Master)
        return;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(Master, &enter);
}

void TToolTipFrm::closeEvent(QCloseEvent* event)
{
    TavrTitleFormClose();
    TTavrTitleForm::closeEvent(event);
}

void TToolTipFrm::keyPressEvent(QKeyEvent* event)
{
    // Both handlers see the key, but their IsEnter tests are opposite, so Master gets at most one
    // event: F2 goes through the first, the keypad's Enter through the second as Key_Return.
    TavrTitleFormKeyDown(event);
    TavrTitleFormKeyPress(event);
    event->accept();
}
