#pragma once
// The modal browser: one address in the web pane, after the engine has
// started; when it does not start within ten seconds the form says so in
// red and stays open until closed. The wait ignores the form's input while
// the event loop keeps running.
#include "framework/forms/TavrDBEditForm.h"

class TTavrGlassButton;
class TTavrTitleMovePanel;
class TTavrWebPane;

class TBrowserFrm : public TTavrDBEditForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "5064262")
public:
    explicit TBrowserFrm(QWidget* AOwner = nullptr);
    ~TBrowserFrm() override;

    // The first activation: the engine starts, and the wait for it.
    void TavrDBEditFormActivate();
    bool Waiting() const { return FWaitTimer != 0; }

    TTavrTitleMovePanel* PTitle = nullptr;
    TTavrGlassButton* BClose = nullptr;
    TPanel* PInit = nullptr;
    // Null when no web layer is installed.
    TTavrWebPane* WebBrowser = nullptr;
    bool FMinimized = false;
    bool isActive = false;
    QString URLBuff;

protected:
    bool event(QEvent* Event) override;
    // While the engine starts, the form and its controls take no input.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void EngineStarted();
    void StartFailed();
    void EndWait();
    int FWaitTimer = 0;
};

// Shows URL in a modal browser under Caption; afterwards "Browser.html"
// beside the executable is deleted, in every case.
void ShowModalBrowser(const QString& Caption, const QString& URL);

// The text the browser shows while its engine starts, and when it did not.
inline const QString BrowserInitText = QStringLiteral("Asteapta!   Initializare Microsoft Edge...");
inline const QString BrowserFailText =
    QStringLiteral("Error: Microsoft Edge inactiv!   Copiati WebView2Loader.dll in foldeul curent al aplicatiei...");
