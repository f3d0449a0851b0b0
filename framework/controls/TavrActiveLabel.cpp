/*
 * Shows a caption either through QLabel's own painting or, when IsFormated is set, from a word
 * model that BuildText parses out of the markup. The first formatted paint builds the model, and
 * later caption and font changes rebuild it. DrawFormated then places the words row by row and
 * reads the shadow, accelerator and blink settings as it paints. The blink timer flips a phase
 * flag and asks for a repaint. Mouse clicks and the accelerator meet in Click, which runs OnClick
 * and focuses the linked control.
 */
#include "framework/controls/TavrActiveLabel.h"

#include "framework/controls/ControlsState.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/ControlColors.h"
#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QTimer>
#include <algorithm>

TTavrActiveLabel::TTavrActiveLabel(QWidget* Owner) : QLabel(Owner), FBlinkingTimer(new QTimer(this))
{
    FBlinkingTimer->setInterval(400);
    ConnectGuarded(FBlinkingTimer, &QTimer::timeout, this, [this] { BlinkTick(); });
    FBlinkingColor = ControlColor(this);
}

TTavrActiveLabel::~TTavrActiveLabel() = default;

void TTavrActiveLabel::SetCaption(const QString& Value)
{
    // An unchanged caption costs neither a new parse nor a repaint.
    if (Value == text())
        return;
    setText(Value);
    if (FIsFormated)
        BuildText();
    update();
    if (parentWidget() && IsPanel(parentWidget()))
        parentWidget()->update();
}

void TTavrActiveLabel::SetIsFormated(bool Value)
{
    FIsFormated = Value;
    update();
}

void TTavrActiveLabel::SetShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    // The shadow colour is not part of the model: DrawFormated reads it while painting, so a
    // repaint is enough once a model has been built. The shadow size and the accelerator colour
    // work the same way.
    if (FIsFormated && !TextIsDraw)
        BuildText();
    update();
}

void TTavrActiveLabel::SetShadowSize(int Value)
{
    // A value of 300 is stored as 255. At 0 the shadow lies exactly under its word.
    Value = std::clamp(Value, 0, 255);
    if (Value == FShadowSize)
        return;
    FShadowSize = Value;
    if (FIsFormated && !TextIsDraw)
        BuildText();
    update();
}

void TTavrActiveLabel::SetAccelColor(TColor Value)
{
    if (Value == FAccelColor)
        return;
    FAccelColor = Value;
    if (FIsFormated && !TextIsDraw)
        BuildText();
    update();
}

int TTavrActiveLabel::BlinkingInterval() const { return FBlinkingTimer->interval(); }
// An interval of 0 would make a QTimer fire on each pass of the event loop, so 1 ms is the least.
void TTavrActiveLabel::SetBlinkingInterval(int Value) { FBlinkingTimer->setInterval(std::max(Value, 1)); }
bool TTavrActiveLabel::BlinkingEnabled() const { return FBlinkingTimer->isActive(); }

void TTavrActiveLabel::SetBlinkingEnabled(bool Value)
{
    if (Value)
        FBlinkingTimer->start();
    else
        FBlinkingTimer->stop();
}

void TTavrActiveLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    update();
}

void TTavrActiveLabel::SetIsBold(bool Value)
{
    // Only bold or nothing: the other style bits go.
    QFont f = font();
    f.setBold(Value);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    // When the font really changes, Qt sends FontChange, and changeEvent then rebuilds the model
    // of a formatted label.
    setFont(f);
    FIsBold = Value;
    update();
}

void TTavrActiveLabel::SetFocusControl(QWidget* Control)
{
    FFocusControl = Control;
    // The buddy is what makes QLabel register the "&" letter of the caption as a shortcut; event()
    // receives it and turns it into a Click.
    setBuddy(Control);
}

void TTavrActiveLabel::Loaded()
{
    QFont f = font();
    const int size = f.pointSize();
    // At scale 1.0 sizes 9 and 10 become 8; at another scale 6 and 7 do. A font set in pixels
    // reports a point size of -1 and is left as it is.
    if (MainWindowScale == 1.0 ? (size == 9 || size == 10) : (size == 6 || size == 7)) {
        f.setPointSize(8);
        setFont(f);
    }
}

void TTavrActiveLabel::BuildText()
{
    const bool blinking = FBlinkingTimer->isActive();
    // The timer rests while the model is replaced and is restarted only if it was running, so
    // blinking resumes with a full interval.
    FBlinkingTimer->stop();
    TextIsDraw = true;
    FText = ParseActiveMarkup(text(), font(), ControlFontColor(this), FShortcutLine, FShortcutColumn);
    if (blinking)
        FBlinkingTimer->start();
}

TColor TTavrActiveLabel::BackColor() const
{
    if (!FTransparent)
        return ControlColor(this);
    const QWidget* owner = parentWidget();
    return owner ? ControlColor(owner) : ControlColor(this);
}

void TTavrActiveLabel::BlinkTick()
{
    // Without a model there is nothing to blink, so ticks before the first formatted build do
    // nothing.
    if (!FText)
        return;
    // FBlinkingState holds the coming phase. It starts true, so the first tick hides the blinking
    // runs and the second shows them again.
    FBlinkHidden = FBlinkingState;
    FBlinkingState = !FBlinkingState;
    update();
}

void TTavrActiveLabel::DrawFormated(QPainter& Canvas)
{
    if (!TextIsDraw)
        BuildText();
    // The colour is taken anew at each paint, so hidden words follow a change of the label's or
    // the parent's colour.
    FBlinkingColor = BackColor();
    // The label grows until the text fits; a larger label keeps its size.
    if (width() < FText->Width() || height() < FText->Height())
        resize(std::max(width(), FText->Width()), std::max(height(), FText->Height()));
    if (!FTransparent)
        Canvas.fillRect(rect(), ToQColor(ControlColor(this)));
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    int top = 0;
    for (qsizetype r = 0; r < FText->Count(); ++r) {
        TTavr_Row* row = FText->GetRow(r);
        // In a label 100 wide a row of 60 starts at 0 when left-aligned, at 20 when centred and at
        // 40 when right-aligned.
        int xBase = 0;
        if (h & Qt::AlignRight)
            xBase = width() - row->Width();
        else if (h & Qt::AlignHCenter)
            xBase = (width() - row->Width()) / 2;
        for (qsizetype w = 0; w < row->Count(); ++w) {
            TTavr_Word* word = row->GetWord(w);
            // Words of different sizes share one baseline. With a row ascent of 12, a word of
            // ascent 9 starts 3 lower, and both baselines lie at top + 12.
            word->PozY = top + row->MaxAscent() - word->Ascent();
            word->XBase = xBase;
            const bool hidden = word->IsBlinking() && FBlinkHidden;
            const int x = xBase + word->PozX;
            const int baseline = word->PozY + word->Ascent();
            Canvas.setFont(word->Font());
            if (word->IsShadow()) {
                Canvas.setPen(ToQColor(hidden ? FBlinkingColor : FShadowColor));
                Canvas.drawText(x + FShadowSize, baseline + FShadowSize, word->Word());
            }
            // A colour of the markup where it reads on the background, in
            // every theme; the nearest readable shade where it does not.
            Canvas.setPen(ToQColor(hidden ? FBlinkingColor : EnsureContrast(word->Color(), FBlinkingColor, 4.5)));
            Canvas.drawText(x, baseline, word->Word());
            // The accelerator letter is drawn a second time over its word. It is left out in the
            // hidden phase, or it would stay on screen while the rest of the word is gone.
            if (r == FShortcutLine && w == FShortcutColumn && !word->Word().isEmpty() && !hidden) {
                QFont f = word->Font();
                f.setUnderline(true);
                Canvas.setFont(f);
                Canvas.setPen(ToQColor(FAccelColor));
                Canvas.drawText(x, baseline, word->Word().left(1));
            }
        }
        top += row->Height();
    }
    FCalculatedHeight = top;
}

void TTavrActiveLabel::paintEvent(QPaintEvent* event)
{
    if (!FIsFormated) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    DrawFormated(p);
}

void TTavrActiveLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && FIsFormated) {
        BuildText();
        update();
    }
}

void TTavrActiveLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && CollectMode && LookState.TitleBar.TranslateControl) {
        LookState.TitleBar.TranslateControl(this);
        return;
    }
    QLabel::mousePressEvent(event);
}

void TTavrActiveLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    event->accept();
}

void TTavrActiveLabel::Click()
{
    // OnClick runs first, so a handler that disables, hides or deletes the linked control also
    // keeps it from getting the focus; the QPointer is null after a deletion.
    if (OnClick)
        OnClick();
    if (FFocusControl && FFocusControl->isEnabled() && FFocusControl->isVisible())
        FFocusControl->setFocus(Qt::ShortcutFocusReason);
}

bool TTavrActiveLabel::event(QEvent* event)
{
    // OnClick runs from the mouse's and the accelerator's event code: its
    // error is said here.
    return TApplication::GuardEvent(event, [&] {
        // The accelerator: the label clicks itself, which focuses its control.
        if (event->type() == QEvent::Shortcut && FFocusControl) {
            // The shortcut counts as handled even when the label or its control is disabled.
            if (isEnabled() && FFocusControl->isEnabled())
                Click();
            return true;
        }
        return QLabel::event(event);
    });
}
