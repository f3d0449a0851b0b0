#pragma once
// The "Wizzard" panel that replays a recorded field template one step at a
// time: a button or tab step acts at once; any other step lifts its very
// control out of the form into the panel, applies the recorded default,
// lets the user confirm or change it and puts the control back. The answer
// tells the replay to go on (1) or to step back (-1).
#include "framework/forms/TavrTitleForm.h"

#include <QPointer>

class QFrame;
class QLineEdit;
class QTimer;
class TPanel;
class TRecordObj;
class TTavrGlassButton;
class TTavrMovePanel;
class TTavrNiceButton;

class TTavrAccelPanelFrm : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TTavrAccelPanelFrm(QWidget* AOwner = nullptr);
    ~TTavrAccelPanelFrm() override;

    // One step of a replay on the step's form (its own panel, kept).
    static int Execute(TRecordObj* aRecObj);
    // One control in a fresh panel, without applying values; always 1.
    static int ExecuteSingle(TRecordObj* aRecObj, std::function<void(QObject*)> OnBeforeShow);
    // The lookup came back from its pick list: its own handler, then the
    // panel closes.
    void LocalComeback(QObject* Sender);
    // The owner form leaves its wizard mode.
    void KillWizard() override;
    // One tick of the fade-in (the timer's, or a test's).
    void MsgTimerTick();

    TTavrMovePanel* BLabel = nullptr;
    TTavrGlassButton* BClose = nullptr;
    TPanel* PData = nullptr;
    QWidget* pHairline = nullptr;
    TPanel* Pbuttons = nullptr;
    TTavrNiceButton* BNext = nullptr;
    TTavrNiceButton* BStop = nullptr;
    TTavrNiceButton* BBack = nullptr;
    QLineEdit* Fenta = nullptr;
    QTimer* MsgTimer = nullptr;

    TRecordObj* RecObj = nullptr;
    bool FaraBlend = false;
    bool Arata = false;
    bool OkToClose = false;
    bool OldEnabled = false;
    // The lookup's own OnComeback while the panel borrows it.
    std::function<void(QObject*)> OldComeBack;
    TColor Accent() const { return FAccent; }
    TColor FrameColor() const { return FFrameColor; }
    // The colour of column X of the hairline.
    TColor HairlineColor(int X) const;

protected:
    void DoShow() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Lifts the control into PData (with the margins and the frame, or
    // without for a list grid of a single step).
    void LiftControl(QWidget* Control, bool Margins);
    void PutBack();
    // What the panel does when it shows a step.
    void Activated();
    // Applies the recorded value; true when one was applied.
    bool ApplyValue();
    void ShowLabel(const QString& Caption);
    void PostClick(TTavrNiceButton* Button);
    // A lookup step's OnComeback is the panel's while it is shown.
    void BorrowComeback();
    void ReturnComeback();

    TColor FAccent = 16757017;
    TColor FFrameColor = 0;
    QPointer<QWidget> FCtrl;
    QPointer<QWidget> FOldParent;
    QPoint FOldPos;
    int FOldAlign = 0;
    QPointer<QWidget> FInkCtrl;
    TColor FInkColor = clNone;
    bool FInkParentFont = false;
    QFrame* FFrame = nullptr;
    QPointer<QWidget> FBorrowed;
    int FAlpha = 0;
};
