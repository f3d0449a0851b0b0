/*
 * Shows a single wait window around a long loop that runs on the user interface thread. The
 * opening call disables up to three controls and notes their state, StartProgress sets message and
 * range, StepProgress counts and reports a cancel, and DoneProgress removes the window and puts
 * the controls back. As such a loop does not return to the event loop, the opening, start and step
 * calls pump events through ProcessOwnMessages, while an application filter holds back input meant
 * for anything but the cancel button or Escape. They all share Progres, the pointer to the window.
 */
#include "framework/core/TavrProgres.h"

#include "framework/core/CoreState.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrUiRoutines.h"
#include "platform/Colors.h"
#include "platform/ControlColors.h"
#include "platform/GuardedConnect.h"
#include "platform/StrUtils.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int TitleHeight = 26;
constexpr int ClientWidth = 432;
constexpr int ClientHeight = 69;
// The message's one line, and the top of Renunt below it.
constexpr int MessageHeight = 20;
constexpr int ButtonTop = 40;
// A text or caption of one blank means "leave what is shown"; an empty string does replace it.
const QString Keep = QStringLiteral(" ");

// A QPointer, so it turns null when the window is deleted by any route, not only by DoneProgress.
QPointer<TTavrProgres>& Progres = CoreState.ProgressWindow;

QString Css(TColor c) { return ToQColor(c).name(); }

// The look layer's glass button of a kind, kept out of the focus chain: the
// window takes keys only for Escape.
QPushButton* GlassButton(QWidget* parent, const QString& name, const QString& caption, int kind)
{
    QPushButton* b = KindButton(parent, kind, true, caption, clGray);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Paint, timer and close events are not in the list, so they still get through while input is held
// back.
bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove: return true;
    default: return false;
    }
}

} // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), BackColor);
    // An empty or reversed range leaves the plain background and avoids a division by zero.
    const int range = MaxValue - MinValue;
    if (range <= 0)
        return;
    // With 0 to 200, Progress 50 and a width of 333 the part is 0.25 and the bar 83.25 wide. The
    // bounds keep a counter that has run past MaxValue inside the gauge.
    const double part = qBound(0.0, double(Progress - MinValue) / range, 1.0);
    p.fillRect(QRectF(0, 0, width() * part, height()), ForeColor);
}

TTavrProgres::TTavrProgres() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TavrProgres"));
    setFixedSize(ClientWidth, ClientHeight + TitleHeight);
    // Opaque, where the window was drawn at 200 of 255: what lies under a
    // translucent window shows through the surface of its texts and pulls
    // them under 4.5:1 (over a white page or a black one, whatever their
    // colours), and a wait window is there to be read.
    setAttribute(Qt::WA_StyledBackground);
    const TColor back = ThemedColor(clGray), titleBack = ThemedColor(0x002B2B2B);
    setStyleSheet(QStringLiteral("#TavrProgres { background: %1; }").arg(Css(back)));

    TitleBar1 = new QWidget(this);
    TitleBar1->setObjectName(QStringLiteral("TitleBar1"));
    TitleBar1->setAttribute(Qt::WA_StyledBackground);
    TitleBar1->setStyleSheet(QStringLiteral("#TitleBar1 { background: %1; }").arg(Css(titleBack)));
    TitleBar1->setGeometry(0, 0, ClientWidth, TitleHeight);
    TitleCaption = new QLabel(TitleBar1);
    TitleCaption->setObjectName(QStringLiteral("TitleCaption"));
    TitleCaption->setStyleSheet(
        QStringLiteral("color: %1; font: bold 13px 'Segoe UI';").arg(Css(ThemedTextColor(clWhite, titleBack))));
    TitleCaption->setGeometry(10, 0, ClientWidth - 20, TitleHeight);
    SetCaption(QStringLiteral("Actiune ..."));

    PBack = new QWidget(this);
    PBack->setObjectName(QStringLiteral("PBack"));
    PBack->setGeometry(0, TitleHeight, ClientWidth, ClientHeight);
    SetControlColor(PBack, back); // what the glass buttons stand on
    gauge = new TGauge(PBack);
    gauge->setObjectName(QStringLiteral("gauge"));
    gauge->setGeometry(20, 9, 333, 5);
    gauge->ForeColor = ToQColor(0x0071C10F);
    Mesaj = new QLabel(QStringLiteral("Engage..."), PBack);
    Mesaj->setObjectName(QStringLiteral("Mesaj"));
    Mesaj->setStyleSheet(
        QStringLiteral("color: %1; font: bold 12px 'Segoe UI';").arg(Css(ThemedTextColor(clWhite, back))));
    Mesaj->setGeometry(20, 18, 337, MessageHeight);
    Mesaj->setWordWrap(true);
    constexpr int mkBlueDetalii = 51, mkXRosu = 195;
    TavrNiceButton1 = GlassButton(PBack, QStringLiteral("TavrNiceButton1"), QStringLiteral("Stiva"), mkBlueDetalii);
    TavrNiceButton1->setToolTip(QStringLiteral("Stiva"));
    // The picture alone; the plain stand-in keeps a short text.
    if (!TavrNiceButton1->setProperty("CaptionVisible", false))
        TavrNiceButton1->setText(QStringLiteral("i"));
    TavrNiceButton1->setGeometry(365, 6, 26, 26);
    oBtCancel = GlassButton(PBack, QStringLiteral("oBtCancel"), QStringLiteral("&Renunt"), mkXRosu);
    oBtCancel->setGeometry(20, ButtonTop, 110, 26);
    ConnectGuarded(oBtCancel, &QPushButton::clicked, this, [this] { oBtCancelClick(); });
    ConnectGuarded(TavrNiceButton1, &QPushButton::clicked, this, [this] { TavrNiceButton1Click(); });

    if (QWidget* main = MainForm())
        move(main->geometry().center() - rect().center());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TTavrProgres::SetCaption(const QString& Caption) { TitleCaption->setText(Caption); }

void TTavrProgres::SetMessage(const QString& Text)
{
    Mesaj->setText(Text);
    Mesaj->ensurePolished(); // the style sheet's font
    // A text longer than a line takes the lines it needs; the buttons and
    // the window move down by as much.
    const int needed =
        Mesaj->fontMetrics().boundingRect(QRect(0, 0, Mesaj->width(), 10000), Qt::TextWordWrap, Text).height();
    // A text 48 high gives extra = 28: the label becomes 48 high, the button moves to 68, PBack
    // grows to 97 and the window to 123. Everything is worked out from the constants, not from the
    // current sizes, so repeated calls do not add up and a shorter text shrinks the window again.
    const int extra = qMax(0, needed - MessageHeight);
    if (Mesaj->height() == MessageHeight + extra)
        return;
    Mesaj->resize(Mesaj->width(), MessageHeight + extra);
    oBtCancel->move(oBtCancel->x(), ButtonTop + extra);
    PBack->resize(ClientWidth, ClientHeight + extra);
    setFixedSize(ClientWidth, ClientHeight + TitleHeight + extra);
}

void TTavrProgres::showEvent(QShowEvent* event)
{
    oBtCancel->setFixedHeight(24);
    QDialog::showEvent(event);
}

void TTavrProgres::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same path as a click on the button. It is swallowed even when the button is
    // hidden, because QDialog would otherwise close the window while the loop is still running.
    if (event->key() == Qt::Key_Escape) {
        if (oBtCancel->isVisible())
            oBtCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTavrProgres::oBtCancelClick()
{
    // Only a flag: the window stays until DoneProgress, and the loop learns of the cancel from the
    // result of StepProgress.
    CancelPressed = true;
    RestoreControls();
}

void TTavrProgres::TavrNiceButton1Click()
{
    try {
        if (HolderActive) {
            if (MsgHolder())
                MsgHolder()->HideMsgHolder();
            HolderActive = false;
        } else {
            ShowMsgHolder();
        }
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrProgres.TavrNiceButton1Click"));
    }
}

void TTavrProgres::RestoreControls()
{
    // Controls already in their noted state are left alone, so the similar pass in DoneProgress
    // has nothing to do after a cancel unless something changed them in between.
    for (size_t i = 0; i < Ctrl.size(); ++i)
        if (Ctrl[i] && Ctrl[i]->isEnabled() != OldEnabled[i])
            Ctrl[i]->setEnabled(OldEnabled[i]);
}

bool TTavrProgres::MayReceive(QObject* target, QEvent* event) const
{
    if (!IsInputEvent(event->type()))
        return true;
    // Input from the system reaches the QWindow first and is then passed on to a widget. This
    // window's own must go through here, or the widget tests below would not see it.
    if (auto* window = qobject_cast<QWindow*>(target))
        return window == windowHandle();
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget)
        return true;
    // Escape may go to any widget of this window, since an unhandled key travels up to
    // keyPressEvent. Other keys are refused, even on the button.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
        event->type() == QEvent::ShortcutOverride)
        return widget->window() == this && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // Mouse, touch, wheel and the remaining input reaches the cancel button alone.
    return widget == oBtCancel;
}

bool TTavrProgres::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true eats the event before its target sees it.
    if (FGate > 0 && !MayReceive(watched, event))
        return true;
    // A spontaneous close comes from the window system, as when the user closes another window. It
    // is refused during the pump, while a close() made by code still works.
    if (FGate > 0 && event->type() == QEvent::Close && event->spontaneous() && watched != this &&
        watched != windowHandle())
        return true;
    return QDialog::eventFilter(watched, event);
}

void TTavrProgres::ProcessOwnMessages()
{
    // A pumped event may delete this window; the guard keeps FGate from being touched afterwards.
    // Qt drops the filter itself when its object dies.
    const QPointer<TTavrProgres> self = this;
    // Pumps can nest when a handled event steps the progress again. The count goes 0, 1, 2 and
    // back, so the filter is installed by the outermost pump and removed only when that one ends.
    if (FGate++ == 0)
        qApp->installEventFilter(this);
    QCoreApplication::processEvents();
    if (self && --FGate == 0)
        qApp->removeEventFilter(this);
}

TTavrProgres* ProgressWindow() { return Progres; }

bool ProgressMayReceive(QObject* Target, QEvent* Event)
{
    // Without a window there is no exempt target: input is refused and everything else passes.
    return Progres ? Progres->MayReceive(Target, Event) : !IsInputEvent(Event->type());
}

namespace {

// Opens the one window; Text, when given, is its message from the first paint.
void OpenProgress(const std::array<QWidget*, 3>& controls, const QString& Caption, bool ShowCancel, const QString* Text)
{
    std::array<bool, 3> old{};
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i])
            continue;
        // The state is noted before the change, so that a control disabled from the start is not
        // enabled at the end.
        old[i] = controls[i]->isEnabled();
        if (old[i])
            controls[i]->setEnabled(false);
    }
    // Owned by Ctrl1 without being its child: a child window of a disabled
    // control would be disabled with it.
    auto* w = new TTavrProgres;
    // Set before events are pumped, so that an opening call made from a handler finds the window
    // and returns.
    Progres = w;
    // The window goes with its first control; Progres then reads null and StepProgress returns
    // false, as after a cancel.
    if (controls[0])
        QObject::connect(controls[0], &QObject::destroyed, w, &QObject::deleteLater);
    for (size_t i = 0; i < controls.size(); ++i) {
        w->Ctrl[i] = controls[i];
        w->OldEnabled[i] = old[i];
    }
    w->oBtCancel->setVisible(ShowCancel);
    w->SetCaption(Caption);
    if (Text) {
        // Kept without a counter, as StepProgress appends a fresh one to it each time.
        w->OrigMess = Trim(*Text);
        w->SetMessage(w->OrigMess);
    }
    w->CancelPressed = false;
    if (!w->isVisible())
        w->show();
    w->activateWindow();
    w->update();
    // Lets the window paint before the caller starts its long work.
    w->ProcessOwnMessages();
}

// Drops input, lets everything else through: what was typed or clicked while
// the window took all input is not delivered once it is gone.
class TDropInput : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsInputEvent(event->type()); }
};

} // namespace

void InitProgress(QWidget* Ctrl1, QWidget* Ctrl2, QWidget* Ctrl3, const QString& Caption, bool ShowCancel)
{
    // A call made while a window is open does nothing, so nested loops share the outer window.
    // Openings are not counted: the first DoneProgress closes it for both.
    if (!InteractiveMode || TestMode || Progres)
        return;
    OpenProgress({Ctrl1, Ctrl2, Ctrl3}, Caption, ShowCancel, nullptr);
}

void InitWaitProgress(const QString& Caption, const QString& Text, bool ShowCancel)
{
    if (!InteractiveMode || TestMode || Progres)
        return;
    OpenProgress({nullptr, nullptr, nullptr}, Caption, ShowCancel, &Text);
}

void StartProgress(const QString& Text, int Position, int Max, const QString& Caption)
{
    if (!InteractiveMode || TestMode)
        return;
    if (!Progres) {
        Progres = new TTavrProgres;
        // Reported, not refused: the loop still gets its window.
        QMessageBox warning(QMessageBox::Warning, QString(), QStringLiteral("Fara InitProgress?"));
        warning.setObjectName(QStringLiteral("FaraInitProgress"));
        warning.exec();
        // The message box ran its own event loop, in which the window may have been deleted.
        if (!Progres)
            return;
    }
    TTavrProgres* w = Progres;
    if (!w->isVisible())
        w->show();
    w->ProgressCounter = Position;
    w->activateWindow();
    w->OrigMess = Trim(Text);
    // With Max 120 the text "Import" shows as "Import(120)"; below 3 no count is added. OrigMess
    // stays without it.
    w->SetMessage(Max >= 3 ? w->OrigMess + QStringLiteral("(%1)").arg(Max) : w->OrigMess);
    if (Caption != Keep)
        w->SetCaption(Caption);
    // A negative Position or Max keeps the gauge's former range and step, so a caller can change
    // the message alone.
    if (Position >= 0 && Max >= 0) {
        w->gauge->MinValue = Position;
        w->gauge->MaxValue = Max;
        w->gauge->Progress = Position;
        // The count that fills about five pixels when the range starts at 0: Max 1000 on a width
        // of 333 gives 15.02, so the bar moves at every 16th step.
        w->ProgressStep = double(w->gauge->MaxValue) * 5 / w->gauge->width();
    }
    w->gauge->update();
    w->ProcessOwnMessages();
}

bool StepProgress(const QString& Text)
{
    TTavrProgres* w = Progres;
    // No window gives the same false as a cancel, so the result alone does not tell the two apart.
    if (!w)
        return false;
    ++w->ProgressCounter;
    const int counter = w->ProgressCounter;
    const QString count = QStringLiteral("(%1/%2)").arg(counter).arg(w->gauge->MaxValue);
    // A given text is shown at each step, with the bar following in jumps of ProgressStep. With
    // Keep the message is rewritten only when the bar moves, which spares most steps the text
    // layout in SetMessage.
    if (Text != Keep) {
        w->SetMessage(w->gauge->MaxValue > 2 ? Trim(Text) + count : Trim(Text));
        if (counter - w->gauge->Progress > w->ProgressStep)
            w->gauge->Progress = counter;
    } else if (counter - w->gauge->Progress > w->ProgressStep) {
        w->gauge->Progress = counter;
        if (w->gauge->MaxValue > 2)
            w->SetMessage(w->OrigMess + count);
    }
    w->gauge->update();
    // Read before the pump, because w may be gone after it. A cancel pressed during this pump is
    // therefore returned by the next step.
    const bool result = !w->CancelPressed;
    w->ProcessOwnMessages();
    return result;
}

void DoneProgress()
{
    if (TestMode || !Progres)
        return;
    TTavrProgres* w = Progres;
    // Cleared first, so that code run while the window hides and is deleted no longer finds it.
    Progres = nullptr;
    // Copied because the window is deleted before the controls are put back.
    const auto controls = w->Ctrl;
    const auto old = w->OldEnabled;
    w->hide();
    delete w;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] && controls[i]->isEnabled() != old[i])
            controls[i]->setEnabled(old[i]);
    // Input queued while the window took all input is dropped, not handed
    // to the windows the loop returns to (a key would land in an edit, a
    // click on a button would act after the loop).
    TDropInput gate;
    // The window's own filter went with it, so this last pump needs another. It stays for one pass
    // only, in which queued input is eaten and the windows underneath can still repaint.
    qApp->installEventFilter(&gate);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&gate);
}
