/*
 * Runs a modal form around a web pane and times the start of its engine. The first activation
 * starts a timer, an application-wide event filter and the engine. Then either the pane's Started
 * signal ends the wait and loads URLBuff, or the timer fires and the failure text appears.
 * FWaitTimer ties these together: it is non-zero exactly while the form waits, and EndWait()
 * clears it.
 */
#include "framework/forms/ModalBrowser.h"

#include "framework/core/TimerClock.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/forms/TavrWebPane.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "platform/ControlColors.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {
constexpr int kStartWaitMs = 10000;
}

TBrowserFrm::TBrowserFrm(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("BrowserFrm"));
    SetCaption(QStringLiteral("ModalBrowser"));
    SetColor(FormClassColor(metaObject()));
    KeyPreview = true;
    Tag = -1;
    resize(900, 640);
    PTitle = new TTavrTitleMovePanel(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    PTitle->setFixedHeight(36);
    PTitle->SetColor(clBlack);
    PTitle->SetBevelOuter(bvNone);
    PTitle->SetAlign(alTop);
    BClose = StripCloseButton(this, PTitle, mkExit_Blue, QStringLiteral("Iesire#<Esc>"));
    SetControlFontColor(BClose, clWhite);
    PInit = new TPanel(this);
    PInit->setObjectName(QStringLiteral("PInit"));
    PInit->setFixedHeight(97);
    PInit->SetCaption(BrowserInitText);
    PInit->SetAlign(alTop);
    // Without an installed maker WebBrowser stays null, Started never comes and the wait ends in
    // StartFailed().
    if (FormsState.MakeWebPane) {
        WebBrowser = FormsState.MakeWebPane(this);
        WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
        SetControlAlign(WebBrowser, alClient);
        connect(WebBrowser, &TTavrWebPane::Started, this, &TBrowserFrm::EngineStarted);
    }
}

// The timer's callback captures this form, so it must not outlive it.
TBrowserFrm::~TBrowserFrm() { EndWait(); }

void TBrowserFrm::EndWait()
{
    // Both outcomes and the destructor call this; a call after the first finds 0 and does nothing.
    if (!FWaitTimer)
        return;
    TimerClock().Stop(FWaitTimer);
    FWaitTimer = 0;
    qApp->removeEventFilter(this);
}

bool TBrowserFrm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The filter sits on the application and sees events of other windows too, so only input aimed
    // at this form or a widget inside it is swallowed, clicks on BClose included. Painting and
    // timers pass, which keeps the waiting text drawn.
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
        if (auto* w = qobject_cast<QWidget*>(Watched); w && (w == this || isAncestorOf(w)))
            return true;
        break;
    default: break;
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

bool TBrowserFrm::event(QEvent* Event)
{
    // The base class handles the activation first; later activations find isActive set and start
    // nothing.
    const bool first = Event->type() == QEvent::WindowActivate && !isActive;
    const bool handled = TTavrDBEditForm::event(Event);
    if (first)
        TavrDBEditFormActivate();
    return handled;
}

void TBrowserFrm::TavrDBEditFormActivate()
{
    if (isActive)
        return;
    isActive = true;
    // The wait runs on the form's own loop, so nothing else stops; only the
    // form's own input waits with it.
    FWaitTimer = TimerClock().Start(kStartWaitMs, [this] { StartFailed(); });
    qApp->installEventFilter(this);
    // The wait must already be running here: if Started came from within Start(), EngineStarted()
    // would otherwise find no timer and never navigate.
    if (WebBrowser)
        WebBrowser->Start();
}

void TBrowserFrm::EngineStarted()
{
    // An engine that starts after the timeout is ignored, and the failure text stays.
    if (!FWaitTimer)
        return;
    EndWait();
    PInit->hide();
    WebBrowser->Navigate(QUrl::fromUserInput(URLBuff));
}

void TBrowserFrm::StartFailed()
{
    EndWait();
    PInit->SetCaption(BrowserFailText);
    QPalette p = PInit->palette();
    // A TColor keeps red in its lowest byte, so 255 is pure red.
    p.setColor(QPalette::WindowText, ToQColor(255));
    PInit->setPalette(p);
    PInit->show();
}

void ShowModalBrowser(const QString& Caption, const QString& URL)
{
    struct DeletePage {
        ~DeletePage()
        {
            const QString page = QDir(ExeFolder()).filePath(QStringLiteral("Browser.html"));
            if (QFile::exists(page) && !QFile::remove(page))
                TraceIgnoredError(QStringLiteral("Browser.html"));
        }
    } deletePage;
    // Locals are destroyed in reverse order, so deletePage, declared first, removes the file after
    // the form and its pane are gone, also when an exception leaves the function.
    TBrowserFrm form;
    form.URLBuff = URL;
    form.SetCaption(Caption);
    form.ShowModal();
}
