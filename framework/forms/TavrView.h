#pragma once
// The notification and version viewer: a message in a read-only rich text
// with find buttons, a blinking headline, the address, and for some kinds
// a web page in a lower pane whose height is kept between shows. Kinds: 0
// the message alone, 1 the e-invoice status page below it, 2 a warning the
// user may dismiss ("Ignora atentionarea", result 1), 3 the page of URL.
#include "framework/forms/TavrDBEditForm.h"

class QLabel;
class QSplitter;
class QTextEdit;
class TTavrGlassButton;
class TTavrTitleMovePanel;
class TTavrWebPane;

class TTavrViewFrm : public TTavrDBEditForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clGrid")
public:
    explicit TTavrViewFrm(QWidget* AOwner = nullptr);
    ~TTavrViewFrm() override;

    void FindTextClick();
    void FindTextNextClick();
    void LUrlClick();

    QString Mesaj;
    QString Versiune;
    QString URLLabel;
    QString URL;
    int TipNotificare = 0;

    TTavrTitleMovePanel* PTitle = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LVer = nullptr;
    TPanel* POk = nullptr;
    TTavrGlassButton* BOK = nullptr;
    TTavrGlassButton* BClose = nullptr;
    TPanel* Panel1 = nullptr;
    QLabel* LabelURL = nullptr;
    QLabel* LUrl = nullptr;
    TTavrGlassButton* BFindText = nullptr;
    TTavrGlassButton* BFindTextNext = nullptr;
    QSplitter* Split = nullptr;
    QTextEdit* InfoText = nullptr;
    TPanel* PNotificari = nullptr;
    TPanel* PBlink = nullptr;
    QLabel* LTipFact = nullptr;
    // Null when no web layer is installed.
    TTavrWebPane* WebBrowser = nullptr;

protected:
    void DoShow() override;
    void WriteChild() override;
    void ReadChild() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Blink();
    void OpenInPane(const QUrl& Url);
    int FBlinkTimer = 0;
    bool FBlinkOn = false;
    QString FLastFind;
};

// Shows the viewer modally and answers its modal result.
int ShowViewFrm(const QString& Mesaj, const QString& URLLabel, const QString& URL, int TipNotificare, int Tag);
