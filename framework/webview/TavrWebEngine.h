#pragma once
// The web pane of the browser forms on Qt WebEngine, and the start-up that
// installs it as the form framework's maker of web panes. The engine counts
// as started once its first, empty page has loaded; a render process that
// ends or a first page that fails leaves it not started.
#include "framework/forms/TavrWebPane.h"

class QWebEngineView;

class TTavrWebEnginePane : public TTavrWebPane {
    Q_OBJECT
public:
    explicit TTavrWebEnginePane(QWidget* Parent = nullptr);

    void Start() override;
    bool EngineStarted() const override { return FStarted; }
    void Navigate(const QUrl& Url) override;
    QUrl Url() const override;
    QWebEngineView* View() const { return FView; }

private:
    QWebEngineView* FView = nullptr;
    bool FStarted = false;
};

// Installs the web pane (FormsState.MakeWebPane). Before the application
// object is made: InitWebViewProcess sets what the engine needs from it.
void InitWebViewProcess();
void InitWebViewUnit();
