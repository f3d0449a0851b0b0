/*
 * Draws up to three title buttons in one widget and reports clicks on them through OnButton.
 * Painting and hit testing both go through Shown and ButtonWidth, so a place on screen and the
 * button found there agree. Mouse events only change FHot and FDown and ask for a repaint; the
 * form learns of a click on release.
 */
#include "framework/forms/TavrTitleButtons.h"

#include <QMouseEvent>
#include <QPainter>
#include <functional>

TTavrTitleButtons::TTavrTitleButtons(QWidget* Bar) : QWidget(Bar)
{
    // Without tracking, moves would arrive only while a button is held, and nothing would light up
    // on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TTavrTitleButtons::SetButtons(bool Minimize, bool Maximize, bool Close)
{
    FShow[tbMinimize] = Minimize;
    FShow[tbMaximize] = Maximize;
    FShow[tbClose] = Close;
    update();
}

// tbNone lies past the end of FShow, so it is ruled out before the lookup.
bool TTavrTitleButtons::HasButton(TButton Button) const { return Button != tbNone && FShow[Button]; }

void TTavrTitleButtons::SetMaximized(bool Value)
{
    FMaximized = Value;
    update();
}

void TTavrTitleButtons::SetGlyphColor(QColor Value)
{
    FGlyph = Value;
    update();
}

QList<TTavrTitleButtons::TButton> TTavrTitleButtons::Shown() const
{
    QList<TButton> out;
    for (TButton b : {tbMinimize, tbMaximize, tbClose})
        if (FShow[b])
            out.append(b);
    return out;
}

// A bar 24 high gives 30, one 10 high gives the minimum of 16. The width is thus never zero, which
// ButtonAt relies on when it divides.
int TTavrTitleButtons::ButtonWidth() const { return std::max(height() * 5 / 4, 16); }

int TTavrTitleButtons::ButtonsWidth() const { return int(Shown().size()) * ButtonWidth(); }

TTavrTitleButtons::TButton TTavrTitleButtons::ButtonAt(const QPoint& Pos) const
{
    const QList<TButton> shown = Shown();
    const int i = Pos.x() / ButtonWidth();
    // Division rounds towards zero, so x = -5 would count as the first button without its own
    // test. Hidden buttons leave no gap: with only the close button shown, index 0 is tbClose.
    if (Pos.x() < 0 || Pos.y() < 0 || Pos.y() >= height() || i >= shown.size())
        return tbNone;
    return shown[i];
}

void TTavrTitleButtons::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<TButton> shown = Shown();
    const int w = ButtonWidth(), h = height();
    const double g = std::max(h * 0.16, 3.0); // half the glyph's size
    for (int i = 0; i < shown.size(); ++i) {
        const QRectF cell(i * w, 0, w, h);
        if (shown[i] == FHot || shown[i] == FDown) {
            QColor plate = shown[i] == tbClose ? QColor(196, 43, 28) : FGlyph;
            plate.setAlpha(shown[i] == tbClose ? 230 : (shown[i] == FDown ? 70 : 40));
            p.fillRect(cell, plate);
        }
        const QPointF c = cell.center();
        p.setPen(QPen(FGlyph, 1.2));
        p.setBrush(Qt::NoBrush);
        switch (shown[i]) {
        case tbMinimize: p.drawLine(QPointF(c.x() - g, c.y() + 0.5), QPointF(c.x() + g, c.y() + 0.5)); break;
        case tbMaximize:
            if (FMaximized) {
                p.drawRect(QRectF(c.x() - g, c.y() - g + 2, 2 * g - 2, 2 * g - 2));
                // The square behind shows only where the front one does not cover it, hence an
                // open line instead of a second rectangle.
                p.drawPolyline(QPolygonF({QPointF(c.x() - g + 2, c.y() - g + 2), QPointF(c.x() - g + 2, c.y() - g),
                                          QPointF(c.x() + g, c.y() - g), QPointF(c.x() + g, c.y() + g - 2),
                                          QPointF(c.x() + g - 2, c.y() + g - 2)}));
            } else {
                p.drawRect(QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g));
            }
            break;
        case tbClose:
            p.drawLine(QPointF(c.x() - g, c.y() - g), QPointF(c.x() + g, c.y() + g));
            p.drawLine(QPointF(c.x() - g, c.y() + g), QPointF(c.x() + g, c.y() - g));
            break;
        case tbNone: break;
        }
    }
}

void TTavrTitleButtons::mouseMoveEvent(QMouseEvent* Event)
{
    const TButton hot = ButtonAt(Event->position().toPoint());
    if (hot != FHot) {
        FHot = hot;
        update();
    }
}

void TTavrTitleButtons::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    FDown = ButtonAt(Event->position().toPoint());
    update();
}

void TTavrTitleButtons::mouseReleaseEvent(QMouseEvent* Event)
{
    const TButton down = FDown;
    // The press is cleared before the handler runs, and nothing follows that call, because the
    // handler may close the form. Releasing over another button or outside cancels the click.
    FDown = tbNone;
    update();
    if (Event->button() == Qt::LeftButton && down != tbNone && down == ButtonAt(Event->position().toPoint()) &&
        OnButton)
        OnButton(down);
}

void TTavrTitleButtons::leaveEvent(QEvent*)
{
    FHot = tbNone;
    update();
}
