#pragma once
// The progress window of the framework's long loops: a gauge, a line of
// text with the count, Renunt and a button for the trace window. Four
// routines drive the one window: InitProgress opens it and disables up to
// three controls, StartProgress sets text and range, StepProgress advances
// it and tells whether the user cancelled, DoneProgress closes it and gives
// the controls their Enabled back. While the caller works on the user
// interface thread the window still paints and answers its own Renunt;
// input meant for any other window is dropped meanwhile.
#include <QDialog>
#include <QPointer>
#include <array>

class QLabel;
class QPushButton;

// The progress bar: a plain bar between MinValue and MaxValue.
class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent);
    int MinValue = 0;
    int MaxValue = 100;
    int Progress = 0;
    QColor BackColor = Qt::black;
    QColor ForeColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TTavrProgres : public QDialog {
    Q_OBJECT
public:
    TTavrProgres();

    QWidget* TitleBar1 = nullptr;
    QLabel* TitleCaption = nullptr;
    QWidget* PBack = nullptr;
    TGauge* gauge = nullptr;
    QLabel* Mesaj = nullptr;
    QPushButton* TavrNiceButton1 = nullptr;
    QPushButton* oBtCancel = nullptr;

    QString OrigMess;
    bool CancelPressed = false;
    double ProgressStep = 0;
    int ProgressCounter = 0;
    std::array<bool, 3> OldEnabled{};
    std::array<QPointer<QWidget>, 3> Ctrl{};

    void SetCaption(const QString& Caption);
    // The line of text, on as many lines as it needs.
    void SetMessage(const QString& Text);
    // Gives the stored controls their remembered Enabled where it differs.
    void RestoreControls();
    // Lets the window paint and answer its own Renunt, nothing else.
    void ProcessOwnMessages();
    // Whether an event may reach its target while the window alone takes
    // input: any event but input, and input for its Renunt and Escape.
    bool MayReceive(QObject* target, QEvent* event) const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void oBtCancelClick();
    void TavrNiceButton1Click();
    // Depth of ProcessOwnMessages calls running (the input gate is on).
    int FGate = 0;
};

void InitProgress(QWidget* Ctrl1, QWidget* Ctrl2, QWidget* Ctrl3, const QString& Caption, bool ShowCancel);
// The progress window of a wait for a server (TServerWait): shown with its
// text from the first paint, without the design's "Engage..." before it.
void InitWaitProgress(const QString& Caption, const QString& Text, bool ShowCancel);
// A single blank " " as Text or Caption keeps the current one.
void StartProgress(const QString& Text, int Position, int Max, const QString& Caption);
// False once Renunt was pressed, or when no window exists.
bool StepProgress(const QString& Text);
void DoneProgress();
// The window, or nullptr.
TTavrProgres* ProgressWindow();
// Whether an event may reach its target while the progress window alone
// takes input: any event but input, and the window's own Renunt and Escape;
// no input at all while there is no window.
bool ProgressMayReceive(QObject* Target, QEvent* Event);
