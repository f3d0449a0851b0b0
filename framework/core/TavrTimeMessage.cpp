/*
 * Shows a small window that fades in over a screen area, stays for a few ticks and fades out.
 * ShowTimeMessage refuses a second toast while Current is set, has the picture composed once into
 * FBack, then starts two timers: LifeTick counts down to BeginClose, and FadeStep moves the
 * opacity both ways. Both the countdown and a click end in BeginClose, and the fade-out ends in
 * CloseToast, the one place where the button is clicked. Composing must come before Start, as it
 * sets the window's bounds and the picture that painting copies.
 */
#include "framework/core/TavrTimeMessage.h"

#include "framework/core/TexteCtrl32.h"
#include "framework/core/TimerClock.h"
#include "platform/Trace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace {

constexpr int FadeIntervalMs = 15;
constexpr int FadeStepAlpha = 32;
constexpr int TickMs = 200;
constexpr int Radius = 12;

// An alias of the shared pointer in CoreState; being a QPointer, it turns null by itself if the
// window is destroyed some other way.
QPointer<TTavrTimeMessageForm>& Current = CoreState.CurrentToast;

QFont ToastFont() { return QFont(QStringLiteral("Segoe UI"), 9); }

QString FaceText(int face)
{
    switch (face) {
    case ToastFaceNewTask: return QStringLiteral("Task nou");
    case ToastFaceNoFilter: return QStringLiteral("Filtru?");
    case ToastFaceNewMess: return QStringLiteral("Mesaj nou");
    default: return MLCtrl32()->Text(QStringLiteral("mlClickPentruEditare"));
    }
}

QRect WorkAreaAt(const QPoint& p)
{
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen a fixed 1024 x 768 area stands in, so the placement still has bounds to
    // work with.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The soft shadow of the box: the darkening of each pixel, as a black of
// that alpha over whatever lies under the window.
void DrawShadow(QImage& image, const QRect& box)
{
    const double cx = box.x() + box.width() / 2.0;
    // The shadow is shifted down by 2 pixels; with its reach of 12 it just fits the margin of 14
    // below the box.
    const double cy = box.y() + box.height() / 2.0 + 2;
    const double hw = box.width() / 2.0;
    const double hh = box.height() / 2.0;
    for (int py = 0; py < image.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = 0; px < image.width(); ++px) {
            // Distance from the pixel's centre to the box shrunk by Radius; the formula below
            // turns it into the signed distance d to the rounded outline, negative inside.
            const double dx = std::abs(px + 0.5 - cx) - (hw - Radius);
            const double dy = std::abs(py + 0.5 - cy) - (hh - Radius);
            const double d =
                std::hypot(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0) - Radius;
            if (d >= Radius)
                continue;
            // The darkening falls off with the square of the distance: alpha 56 on the outline and
            // inside it, 14 at d = 6, nothing from d = 12 on.
            const double f = std::min(1 - d / Radius, 1.0);
            const double k = 0.22 * f * f;
            const int a = int(std::nearbyint(255 * k));
            // Black with an alpha has the same value premultiplied or not, so it can be written
            // straight into the premultiplied image.
            line[px] = qRgba(0, 0, 0, a);
        }
    }
}

} // namespace

// Example: an area at (100, 100) of 200 x 24 and a box of 132 x 44 put the box at (134, 90), so
// the window is (120, 76) with size 160 x 72. A box higher than the area sticks out evenly above
// and below.
QRect ToastBounds(const QPoint& LeftTop, int Width, int Height, const QSize& Box, const QRect& WorkArea)
{
    const int m = ToastShadowMargin;
    const int x = Box.width() < Width ? LeftTop.x() + (Width - Box.width()) / 2 : LeftTop.x();
    const int y = LeftTop.y() + (Height - Box.height()) / 2;
    QRect r(x - m, y - m, Box.width() + 2 * m, Box.height() + 2 * m);
    // Computed by hand because QRect::right() and bottom() lie one pixel short of x + width and y
    // + height.
    const int right = WorkArea.x() + WorkArea.width();
    const int bottom = WorkArea.y() + WorkArea.height();
    if (r.x() + r.width() > right)
        r.moveLeft(right - r.width());
    if (r.y() + r.height() > bottom)
        r.moveTop(bottom - r.height());
    // Left and top are clamped last, so a window larger than the work area keeps its top left
    // corner visible.
    r.moveLeft(qMax(r.x(), WorkArea.x()));
    r.moveTop(qMax(r.y(), WorkArea.y()));
    return r;
}

TTavrTimeMessageForm::TTavrTimeMessageForm(QAbstractButton* Button, int Face_)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), btn(Button), Face(Face_)
{
    setObjectName(QStringLiteral("TimeMessage"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Keeps the focus in the control the user is working in when the toast appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    // Starts fully transparent, so that show() does not flash the window before the first fade
    // step.
    SetAlpha(0);
}

TTavrTimeMessageForm::~TTavrTimeMessageForm()
{
    // The timer callbacks hold a bare this, so neither may outlive the window, also when it is
    // deleted without CloseToast.
    TimerClock().Stop(FLifeTimer);
    TimerClock().Stop(FFadeTimer);
}

void TTavrTimeMessageForm::SetAlpha(int Alpha)
{
    FAlpha = Alpha;
    setWindowOpacity(Alpha / 255.0);
}

void TTavrTimeMessageForm::ComposeModern(const QPoint& LeftTop, int Width, int Height)
{
    TToastLook look;
    look.Text = FaceText(Face);
    // The hook gets the look with the built-in text already filled in, and everything measured
    // below uses the look as it stands after the call.
    if (CoreState.ToastLook)
        CoreState.ToastLook(Face, look);
    // A picture is drawn for the stop mark alone, and up to 40 pixels high, to fit the box height
    // of 44.
    const QImage picture =
        Face == ToastFaceStopMark && !look.Picture.isNull() && look.Picture.height() <= 40 ? look.Picture : QImage();

    const QFontMetrics fm(ToastFont());
    const int tw = fm.horizontalAdvance(look.Text);
    const int th = fm.height();
    // The widths match the drawing below: 16 + text + 16 without a picture, 8 + picture + 10 +
    // text + 16 with one. A text of 100 gives 132, or 158 with a picture 24 wide.
    const QSize box(picture.isNull() ? tw + 32 : picture.width() + tw + 34, ToastBoxHeight);
    const QRect bounds = ToastBounds(LeftTop, Width, Height, box, WorkAreaAt(LeftTop));

    const int m = ToastShadowMargin;
    FBack = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    FBack.fill(Qt::transparent);
    const QRect boxRect(m, m, box.width(), box.height());
    DrawShadow(FBack, boxRect);

    QPainter p(&FBack);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ToQColor(look.Frame), 1));
    p.setBrush(ToQColor(look.Back));
    // The half-pixel inset puts the 1-pixel frame on pixel centres, which keeps its straight edges
    // sharp.
    p.drawRoundedRect(QRectF(boxRect).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
    int textX = m + 16;
    if (!picture.isNull()) {
        p.drawImage(m + 8, m + (ToastBoxHeight - picture.height()) / 2, picture);
        textX = m + 8 + picture.width() + 10;
    }
    p.setFont(ToastFont());
    p.setPen(ToQColor(look.Fore));
    p.drawText(QRect(textX, m + (ToastBoxHeight - th) / 2, tw + 2, th), Qt::AlignLeft | Qt::AlignTop, look.Text);
    p.end();
    setGeometry(bounds);
}

void TTavrTimeMessageForm::Start(int Ticks)
{
    // contor starts at 3 and the tick that finds it at 0 begins the close, so the toast lives four
    // intervals: Ticks = 5 means 1000 ms each and a fade-out after about 4 seconds. The lower
    // bound of 1 avoids a zero interval.
    FLifeTimer = TimerClock().Start(qMax(Ticks, 1) * TickMs, [this] { LifeTick(); });
    show();
    FadeDir = 1;
    FFadeTimer = TimerClock().Start(FadeIntervalMs, [this] { FadeStep(); });
}

// From 0 the opacity climbs 32, 64 up to 224, and the eighth step is capped at 255; from 255 it
// falls to 31 and the eighth step closes the toast, about 120 ms either way. A close begun halfway
// through the fade-in starts from the opacity reached.
void TTavrTimeMessageForm::FadeStep()
{
    const int alpha = FAlpha + FadeStepAlpha * FadeDir;
    if (alpha >= 255) {
        SetAlpha(255);
        FadeDir = 0;
        TimerClock().Stop(FFadeTimer);
        FFadeTimer = 0;
    } else if (alpha <= 0) {
        CloseToast();
    } else {
        SetAlpha(alpha);
    }
}

void TTavrTimeMessageForm::LifeTick()
{
    if (contor > 0)
        --contor;
    else
        BeginClose();
}

void TTavrTimeMessageForm::BeginClose()
{
    // A fade-out under way is left alone; starting again would only restart its timer.
    if (FadeDir == -1)
        return;
    TimerClock().Stop(FLifeTimer);
    FLifeTimer = 0;
    FadeDir = -1;
    // The fade-in timer may still be running here; without this stop two timers would step the
    // same opacity.
    TimerClock().Stop(FFadeTimer);
    FFadeTimer = TimerClock().Start(FadeIntervalMs, [this] { FadeStep(); });
}

void TTavrTimeMessageForm::CloseToast()
{
    TimerClock().Stop(FLifeTimer);
    TimerClock().Stop(FFadeTimer);
    FLifeTimer = FFadeTimer = 0;
    hide();
    // Both values are copied first, so nothing below the deletion request reads the toast. The
    // QPointer tells whether the button was destroyed while the toast was up.
    const QPointer<QAbstractButton> button = btn;
    const bool click = DoEditClick;
    // Released before the button is clicked, so that the click's handler can show a toast of its
    // own.
    if (Current == this)
        Current = nullptr;
    // Deletion is deferred because this runs inside the toast's own fade timer callback.
    deleteLater();
    if (click && button && button->isEnabled())
        button->click();
}

void TTavrTimeMessageForm::Click()
{
    if (!btn)
        return;
    // Set before BeginClose and even if the fade-out already runs, so a late click still reaches
    // the button once the toast is gone.
    DoEditClick = true;
    contor = 0;
    BeginClose();
}

void TTavrTimeMessageForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Click();
    QWidget::mousePressEvent(event);
}

void TTavrTimeMessageForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Click();
    QWidget::keyPressEvent(event);
}

void TTavrTimeMessageForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode replaces the pixels along with their alpha; blending would darken the shadow
    // with repeated painting over the same contents.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, FBack);
}

TTavrTimeMessageForm* CurrentTimeMessage() { return Current; }

bool IsReadOnlyControl(const QObject* Component)
{
    if (!Component)
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(Component))
        return edit->isReadOnly();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(Component))
        return memo->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(Component))
        return text->isReadOnly();
    const QMetaObject* meta = Component->metaObject();
    // Property names are case-sensitive and Qt's own edits call theirs "readOnly", hence the casts
    // above; this lookup serves other components that declare "ReadOnly".
    const int index = meta->indexOfProperty("ReadOnly");
    if (index < 0)
        return false;
    const QMetaProperty prop = meta->property(index);
    if (!prop.isEnumType() && prop.metaType().id() != QMetaType::Bool)
        return false;
    return prop.read(Component).toInt() != 0;
}

void ShowTimeMessage(int Ticks, QAbstractButton* Button, const QPoint& LeftTop, int Width, int Height, int Face)
{
    if (Current)
        return;
    // The probe lies one pixel inside the area's corner, to hit the control itself and not its
    // neighbour.
    if (Face == ToastFaceStopMark && IsReadOnlyControl(QApplication::widgetAt(LeftTop + QPoint(1, 1))))
        return;
    auto* toast = new TTavrTimeMessageForm(Button, Face);
    Current = toast;
    try {
        toast->ComposeModern(LeftTop, Width, Height);
    } catch (const std::exception&) {
        // A toast that cannot be composed is dropped without a word to the user.
        TraceIgnoredError(QStringLiteral("Toast"));
        Current = nullptr;
        delete toast;
        return;
    }
    toast->Start(Ticks);
}
