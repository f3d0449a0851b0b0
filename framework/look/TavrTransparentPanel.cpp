/*
 * Paints a panel that seems see-through by keeping a picture of what lies behind it and laying a
 * translucent colour over that picture. A capture either computes the panel's slice of a main
 * window's gradient or renders the parent into the image. Painting captures lazily: move, resize
 * and child events only drop the image and ask for an update, and the next paint makes a new one.
 * Flags keep a capture from painting the panel into itself and from queuing more than one retry.
 */
#include "framework/look/TavrTransparentPanel.h"

#include "framework/core/ScreenForms.h"
#include "framework/look/TavrGlassButton.h"

#include "platform/ControlColors.h"

#include <QChildEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

// Walks the rows of the whole window, adding a fractional step per row, and merges neighbouring
// rows of equal truncated colour into one fill. With rows 0 to 4 and red going from 0 to 8, the
// step is 2 and the rows get 0, 2, 4 and 6.
void PaintGradientSlice(QImage& Panel, int Top, int ClientTop, int ClientBottom, TColor Start, TColor End)
{
    // A window without height has no gradient to slice.
    if (ClientBottom <= ClientTop || Panel.isNull())
        return;
    const TColor s = ColorToRGB(Start), e = ColorToRGB(End);
    const double span = ClientBottom - ClientTop;
    const double dr = (GetRValue(e) - GetRValue(s)) / span, dg = (GetGValue(e) - GetGValue(s)) / span,
                 db = (GetBValue(e) - GetBValue(s)) / span;
    double r = GetRValue(s), g = GetGValue(s), b = GetBValue(s);
    QPainter p(&Panel);
    const auto band = [&](int from, int to, TColor colour) {
        // Window rows become image rows here: with Top 30, a band from 20 to 50 becomes -10 to 20
        // and is cut to 0 to 20. Rows below the image are clipped by the painter.
        int y0 = from - Top;
        const int y1 = to - Top;
        if (y1 <= 0)
            return;
        y0 = std::max(y0, 0);
        if (y1 > y0)
            p.fillRect(0, y0, Panel.width(), y1 - y0, ToQColor(colour));
    };
    TColor previous = s;
    int from = ClientTop;
    for (int row = ClientTop + 1; row <= ClientBottom; ++row) {
        r += dr, g += dg, b += db;
        const TColor c = RGB(int(std::trunc(r)), int(std::trunc(g)), int(std::trunc(b)));
        if (c != previous) {
            band(from, row, previous);
            from = row;
            previous = c;
        }
    }
    // Closes the band still open after the loop. If the colour changed at the last step, from
    // equals ClientBottom and nothing is drawn.
    band(from, ClientBottom, previous);
}

TTavrTransparentPanel::TTavrTransparentPanel(QWidget* AOwner) : TPanel(AOwner)
{
    BmpTop = y();
    SetBevelOuter(bvNone);
}

void TTavrTransparentPanel::SetBlendColor(TColor Value) { FBlendColor = Value; }

// Clamped because painting divides the value by 255 to get an opacity between 0 and 1.
void TTavrTransparentPanel::SetBlendAlpha(int Value) { FBlendAlpha = std::clamp(Value, 0, 255); }

bool TTavrTransparentPanel::MainWindowKind(TTavrModuleKind& AKind) const
{
    const auto* main = dynamic_cast<const ITavrMainForm*>(parentWidget());
    if (!main)
        return false;
    // The kind later indexes DesignObjs, so a number outside the known kinds is pulled to the
    // nearest valid one.
    AKind = TTavrModuleKind(std::clamp(main->ModuleKind(), 0, ModuleKindCount - 1));
    return true;
}

void TTavrTransparentPanel::CaptureGradient(const QWidget* Main)
{
    MainWndParent = true;
    const TDesignObj* design = DesignObjs[Kind].get();
    AStartColor = design ? design->StartBkColor : clBtnFace;
    AEndColor = design ? design->EndBkColor : clBtnFace;
    UniColor = AStartColor == AEndColor;
    if (UniColor) {
        FBackground.fill(QColor(255, 0, 0));
        return;
    }
    FBackground.fill(Qt::transparent);
    // The panel is a direct child of Main here, so y() and Main's height share one coordinate
    // system.
    PaintGradientSlice(FBackground, y(), 0, Main->height(), AStartColor, AEndColor);
    for (QObject* o : children())
        if (auto* button = qobject_cast<TTavrGlassButton*>(o))
            button->ForceRedraw = true;
}

void TTavrTransparentPanel::CaptureParent()
{
    MainWndParent = false;
    UniColor = false;
    QWidget* parent = parentWidget();
    FBackground.fill(ToQColor(ColorToRGB(parent ? ControlColor(parent) : clBtnFace)));
    // A parent that is painting now (this panel is painted as a part of it)
    // cannot paint again: its colour stands in until the capture after it.
    if (!parent)
        return;
    if (parent->paintingActive() || window()->paintingActive()) {
        // Several paints may come before the timer fires; the flag lets only the first of them
        // queue a capture. With this as the timer's context, the call is dropped if the panel is
        // destroyed first.
        if (!FCapturePending) {
            FCapturePending = true;
            QTimer::singleShot(0, this, [this] {
                FCapturePending = false;
                CaptureBackground();
                update();
            });
        }
        return;
    }
    // Rendering a window can reach this panel's own paintEvent, which returns at once while the
    // flag is set.
    FCapturing = true;
    QWidget* win = window();
    if (QWidget* owner = win->isVisible() ? nullptr : win->parentWidget()) {
        // A window not shown yet lies over its owner: the owner's pixels
        // there are what the panel covers.
        QWidget* below = owner->window();
        const QPoint at = below->mapFromGlobal(mapToGlobal(QPoint()));
        below->render(&FBackground, QPoint(), QRegion(QRect(at, size())));
    } else if (isHidden()) {
        // Hidden while it captures: the parent with its other children.
        parent->render(&FBackground, QPoint(), QRegion(geometry()),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    } else {
        // The parent as it paints itself, without its children (this panel
        // among them): what the panel covers.
        parent->render(&FBackground, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    FCapturing = false;
}

void TTavrTransparentPanel::CaptureBackground()
{
    // At least one pixel each way, since an image without width or height would be null.
    FBackground = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
    TTavrModuleKind kind;
    if (MainWindowKind(kind)) {
        Kind = kind;
        CaptureGradient(parentWidget());
    } else {
        CaptureParent();
    }
}

void TTavrTransparentPanel::ClearBackground() { FBackground = QImage(); }

TColor TTavrTransparentPanel::GetColor(int X, int Y) const
{
    if (FBackground.isNull() || !FBackground.valid(X, Y))
        return clNone;
    // The blend is painted on a copy, so the stored background stays untinted for the next paint.
    // An alpha of 51 is an opacity of 0.2: black over white gives about 204.
    QImage copy = FBackground;
    QPainter p(&copy);
    p.setOpacity(FBlendAlpha / 255.0);
    p.fillRect(copy.rect(), ToQColor(ColorToRGB(FBlendColor)));
    p.end();
    return FromQColor(copy.pixelColor(X, Y));
}

void TTavrTransparentPanel::paintEvent(QPaintEvent*)
{
    if (FCapturing)
        return;
    if (FBackground.isNull() || FBackground.size() != size())
        CaptureBackground();
    QPainter p(this);
    if (MainWndParent && UniColor) {
        p.fillRect(rect(), ToQColor(ColorToRGB(AStartColor)));
        return;
    }
    p.drawImage(0, 0, FBackground);
    p.setOpacity(FBlendAlpha / 255.0);
    p.fillRect(rect(), ToQColor(ColorToRGB(FBlendColor)));
}

void TTavrTransparentPanel::moveEvent(QMoveEvent* event)
{
    TPanel::moveEvent(event);
    // The move a hidden panel was given is delivered when it shows: nothing
    // moved since its capture.
    if (event->pos() == event->oldPos())
        return;
    // Captured again at the next paint.
    ClearBackground();
    update();
}

void TTavrTransparentPanel::resizeEvent(QResizeEvent* event)
{
    TPanel::resizeEvent(event);
    // Another size, or the design's colours changed since the capture.
    const TDesignObj* design = MainWndParent ? DesignObjs[Kind].get() : nullptr;
    // Dropping the image is enough for changed design colours too: the next capture reads them
    // again into AStartColor and AEndColor.
    if (FBackground.size() != size() ||
        (design && (design->StartBkColor != AStartColor || design->EndBkColor != AEndColor))) {
        ClearBackground();
        update();
    }
}

void TTavrTransparentPanel::childEvent(QChildEvent* event)
{
    TPanel::childEvent(event);
    // A child being added may not be fully constructed, so it is asked only whether it is a
    // widget; the cast to a glass button waits for the capture.
    if ((event->added() || event->removed()) && event->child()->isWidgetType() && !FBackground.isNull()) {
        ClearBackground();
        update();
    }
}
