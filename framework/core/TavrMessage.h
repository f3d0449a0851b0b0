#pragma once
// The window of the message dialog: a dark body with the type's picture and
// the text, a title strip, a button bar with up to four buttons (OK, Renunt,
// Da, Nu) and the "do not show again" box. TavrMessageDlg (TavrMultiLangDlg.h)
// decides whether it is shown at all and fills it. Given a target rectangle
// the form becomes a balloon beside it, with an arrow window pointing at it.
#include "framework/core/TavrMultiLangDlg.h"
#include "platform/Colors.h"

#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

class TMessageForm;

// Where a balloon of a given size stands beside its target (screen pixels).
struct TBalloonPlace {
    int Left = 0;
    int Top = 0;
    bool ArrowUp = true; // below the target, the arrow pointing up
    int TipX = 0;        // screen x of the arrow's tip
    int BaseX = 0;       // screen x of the centre of the arrow's base
};
// Below the target when it fits, else above; 8 pixels from the target and
// from the work area's sides. Nothing when the work area cannot hold it.
std::optional<TBalloonPlace> PlaceBalloon(const QRect& Target, const QSize& Size, const QRect& WorkArea);

// The arrow of a balloon: a window of its own, drawn with anti-aliased
// edges in per-pixel alpha, that points from the form's edge to the target.
class TMsgArrow : public QWidget {
    Q_OBJECT
public:
    TMsgArrow();
    // Places and shows the arrow for the form Dlg (its popup parent): Up
    // points up from the form's top edge, else down from its bottom edge.
    void Present(QWidget* Dlg, bool Up, int TipX, int BaseX, TColor Clr);
    // The premultiplied picture shown.
    const QImage& Picture() const { return FPicture; }
    // The picture for an arrow of that width (local tip and base centre).
    static QImage Draw(int Width, bool Up, double Tip, double Base, TColor Clr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};

class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* owner = nullptr);
    ~TMessageForm() override;

    // A non-empty screen rectangle makes the form a balloon beside it.
    void SetTarget(const QRect& R);
    bool HasTarget() const { return FHasTarget; }
    // The balloon's arrow while it stands where placement put it.
    TMsgArrow* Arrow() const { return FArrow; }
    bool ArrowUp() const { return FArrowUp; }
    int TipX() const { return FTipX; }
    int BaseX() const { return FBaseX; }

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
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;

private:
    void Build();
    void SetBorder(int Width, TColor Colour);
    // Places the balloon; false when the work area cannot hold it.
    bool Place();
    void ShowArrow();
    void FreeArrow();
    QString Shown() const;
    void ClickDefault();
    void CopyMessage();

    bool FHasTarget = false;
    QRect FTarget;
    bool FArrowUp = true;
    TColor FArrowColor = clNone;
    TColor FSavedColor = clNone;
    int FPlaceL = 0;
    int FPlaceT = 0;
    int FTipX = 0;
    int FBaseX = 0;
    QPointer<TMsgArrow> FArrow;
    // Where the title strip was grabbed to drag the form (null: not dragging).
    std::optional<QPoint> FDragFrom;

    QPushButton* FCancelButton = nullptr;
    int FTimerId = 0;
    int FAutoCloseInterval = 0;
};
