/*
 * Fills the pane with a QWebEngineView and tracks whether its engine runs. Start loads an empty
 * page; a successful load sets FStarted and emits Started. A terminated render process clears the
 * flag, so the next successful load emits the signal again.
 */
#include "framework/webview/TavrWebEngine.h"

#include "framework/forms/FormsState.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineView>

TTavrWebEnginePane::TTavrWebEnginePane(QWidget* Parent) : TTavrWebPane(Parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new QWebEngineView(this);
    layout->addWidget(FView);
    connect(FView, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Later navigations also end in loadFinished; the flag keeps them from emitting Started
        // again.
        if (ok && !FStarted) {
            FStarted = true;
            Q_EMIT Started();
        }
    });
    connect(FView, &QWebEngineView::renderProcessTerminated, this, [this] { FStarted = false; });
}

void TTavrWebEnginePane::Start() { FView->setHtml(QString()); }

void TTavrWebEnginePane::Navigate(const QUrl& Url) { FView->load(Url); }

QUrl TTavrWebEnginePane::Url() const { return FView->url(); }

void InitWebViewProcess() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

void InitWebViewUnit()
{
    FormsState.MakeWebPane = [](QWidget* Parent) -> TTavrWebPane* { return new TTavrWebEnginePane(Parent); };
}
