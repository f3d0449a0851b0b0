#pragma once
// The window of the message dialog: a dark body with the type's picture and
// the text, a title strip, a button bar with up to four buttons (OK, Renunt,
// Da, Nu) and the "do not show again" box. TavrMessageDlg (TavrMultiLangDlg.h)
// decides whether it is shown at all and fills it.
#include "framework/core/TavrMultiLangDlg.h"

#include <QDialog>
#include <QEvent>
#include <QPoint>

class QCheckBox;
class QLabel;
class QPushButton;

class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* owner = nullptr);

    // Posting this event to the form presses its default button, as the
    // Enter key does.
    static QEvent::Type PressDefaultEvent();

    QWidget* Ptitlu = nullptr;
    QLabel* Titlu = nullptr;
    QLabel* User = nullptr;
    QWidget* PBaza = nullptr;
    QWidget* pIcon = nullptr;
    QLabel* iAtentie = nullptr;
    QLabel* iInfo = nullptr;
    QLabel* iConf = nullptr;
    QLabel* iErr = nullptr;
    QWidget* PMess = nullptr;
    QLabel* MsgLAbel = nullptr;
    QLabel* ActiveMsgLabel = nullptr;
    QWidget* pHairline = nullptr;
    QWidget* pBottomBorder = nullptr;
    QWidget* PButt = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnRenunt = nullptr;
    QPushButton* BtnDa = nullptr;
    QPushButton* BtnNu = nullptr;
    QWidget* Margine = nullptr;
    QCheckBox* CheckNuMaiAfisa = nullptr;

    int Clickuri = 0;
    QPoint InfoSize;
    int MinBaza = 225;
    QString UserName;
    QString CurrentMess;
    TMsgDlgType Tip = mtCustom;
    bool useActiveLabel = false;
    int HelpContext = 0;
    // Countdown of the auto-close timer.
    int Tag = 0;

    // The form's button for a button kind of the set, or nullptr.
    QPushButton* KindButton(int Kind) const;
    // The button Escape presses (nullptr: none).
    void SetCancelButton(QPushButton* Button) { FCancelButton = Button; }
    QPushButton* CancelButton() const { return FCancelButton; }
    // Arms the auto-close timer: the tick that finds Tag at 0 closes the form
    // with the Cancel result.
    void StartAutoClose(int IntervalMs);
    // The armed interval in milliseconds, 0 when the form does not close itself.
    int AutoCloseInterval() const { return FTimerId ? FAutoCloseInterval : 0; }
    // One tick of the auto-close timer (tests drive it in place of the clock).
    void AutoCloseTick();
    // Measures the text the way the form will show it (InfoSize).
    void MeasureText();
    // Lays the form out for its text, type and buttons (done when shown).
    void Arrange();

    // Mouse-down on the form or a label: copies the text; a right click, or
    // the third left click on a label, presses the default button.
    void DoMouse(Qt::MouseButton Button, bool OnLabel);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;

private:
    void Build();
    QString Shown() const;
    void ClickDefault();
    void CopyMessage();

    QPushButton* FCancelButton = nullptr;
    int FTimerId = 0;
    int FAutoCloseInterval = 0;
};
