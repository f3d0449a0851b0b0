/*
 * Draws a bevelled box with a one-line caption and lays child widgets out along its edges. A
 * change of size, border, bevel or aligned child ends in AlignControl, which gives the rectangle
 * left by AdjustClientRect to AlignControlsIn. When a widget's own alignment changes, the request
 * goes up to its container through RealignParent. Painting runs separately in PaintPanel, which
 * steps inward by the same border and bevel widths, so a change to one of the two has to be made
 * in the other.
 */
#include "framework/look/Panel.h"

#include "framework/look/AlignedChildren.h"
#include "platform/ControlColors.h"

#include <QChildEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <vector>

namespace {

// One bevel of width w along the inside of r: light top and left edges
// for a raised cut, dark ones for a lowered one.
void Bevel(QPainter& p, QRect& r, TBevelCut cut, int w)
{
    // No bevel takes no room, while bvSpace skips the drawing below but still shrinks r at the
    // end.
    if (cut == bvNone)
        return;
    if (cut != bvSpace) {
        const QColor light = Rgb(clBtnHighlight), dark = Rgb(clBtnShadow);
        const QColor tl = cut == bvRaised ? light : dark, br = cut == bvRaised ? dark : light;
        for (int i = 0; i < w; ++i) {
            // Each pass draws a ring one pixel further in. The bottom and right edges come last,
            // so they own the corner pixels they share with the top and left ones.
            const QRect e = r.adjusted(i, i, -i, -i);
            p.fillRect(QRect(e.left(), e.top(), e.width(), 1), tl);
            p.fillRect(QRect(e.left(), e.top(), 1, e.height()), tl);
            p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), br);
            p.fillRect(QRect(e.right(), e.top(), 1, e.height()), br);
        }
    }
    // r is the caller's rectangle: shrinking it here makes whatever is drawn next start inside
    // this bevel.
    r.adjust(w, w, -w, -w);
}

} // namespace

void AlignControlsIn(QWidget* parent, QRect r)
{
    // One list per alignment, indexed by the TAlign value. There is no slot for alCustom, so that
    // value must be filtered out before the push below.
    std::vector<QWidget*> kids[alCustom];
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // isHidden is used and not isVisible, because the children of a panel that is not on
        // screen yet are invisible without being hidden, and they need their places too.
        if (!w || w->isWindow() || w->isHidden())
            continue;
        const TAlign a = ControlAlign(w);
        if (a != alNone && a != alCustom)
            kids[a].push_back(w);
    }
    // The current positions decide the stacking order, counted from the edge the controls are
    // aligned to. The sort is stable, so controls at the same position keep their child order, and
    // a repeated layout does not shuffle them.
    std::stable_sort(kids[alTop].begin(), kids[alTop].end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    std::stable_sort(kids[alBottom].begin(), kids[alBottom].end(),
                     [](QWidget* a, QWidget* b) { return a->y() + a->height() > b->y() + b->height(); });
    std::stable_sort(kids[alLeft].begin(), kids[alLeft].end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    std::stable_sort(kids[alRight].begin(), kids[alRight].end(),
                     [](QWidget* a, QWidget* b) { return a->x() + a->width() > b->x() + b->width(); });
    // right and bottom lie one past the last pixel, unlike QRect::right() and bottom(), so the
    // sizes below are plain differences. In a 200 x 100 area, a top child 20 high and a left child
    // 50 wide leave the client child 150 x 80 at (50, 20).
    int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    for (QWidget* w : kids[alTop]) {
        // Once earlier children have used up the room, the difference turns negative; it is held
        // at 0.
        w->setGeometry(left, top, std::max(right - left, 0), w->height());
        top += w->height();
    }
    for (QWidget* w : kids[alBottom]) {
        w->setGeometry(left, bottom - w->height(), std::max(right - left, 0), w->height());
        bottom -= w->height();
    }
    for (QWidget* w : kids[alLeft]) {
        w->setGeometry(left, top, w->width(), std::max(bottom - top, 0));
        left += w->width();
    }
    for (QWidget* w : kids[alRight]) {
        w->setGeometry(right - w->width(), top, w->width(), std::max(bottom - top, 0));
        right -= w->width();
    }
    // Client children do not share the rest: each gets the whole remaining rectangle, one over
    // another.
    for (QWidget* w : kids[alClient])
        w->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

namespace {
// Control's container lays its aligned children out again, when it does so.
void RealignParent(QWidget* Control)
{
    // A panel lays its children out itself; another kind of parent does so only if a
    // TAlignedChildren object is among its direct children. With neither, nothing moves.
    QWidget* parent = Control->parentWidget();
    if (auto* panel = qobject_cast<TPanel*>(parent))
        panel->AlignControl(Control);
    else if (parent)
        if (auto* host = parent->findChild<TAlignedChildren*>(QString(), Qt::FindDirectChildrenOnly))
            host->Align();
}
} // namespace

TAlign ControlAlign(const QWidget* Control)
{
    // Reading the property by name serves panels, which declare it, and other widgets, which carry
    // it as a dynamic one. A null control or a value outside the enum counts as alNone, which also
    // keeps the value usable as an index in AlignControlsIn.
    const QVariant v = Control ? Control->property("Align") : QVariant();
    const int a = v.isValid() ? v.toInt() : 0;
    return a >= alNone && a <= alCustom ? TAlign(a) : alNone;
}

void SetControlAlign(QWidget* Control, TAlign Value)
{
    if (!Control)
        return;
    // A panel keeps its alignment in a field and asks for the new layout itself, so nothing more
    // is done for it here.
    if (auto* panel = qobject_cast<TPanel*>(Control)) {
        panel->SetAlign(Value);
        return;
    }
    const TAlign old = ControlAlign(Control);
    Control->setProperty("Align", int(Value));
    // A control that was and stays unaligned moves no other: laying out
    // every child of the panel again for it would make adding n controls
    // cost n times n.
    if (old == alNone && Value == alNone)
        return;
    RealignParent(Control);
}

TPanel::TPanel(QWidget* AOwner) : QFrame(AOwner)
{
    resize(185, 41);
    // Tells Qt not to erase the background first, so PaintPanel has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TColor TPanel::Color() const
{
    // Asked of the parent at each call and not stored, so a later change of the parent's colour is
    // picked up at the next paint.
    if (FParentColor && parentWidget())
        return ControlColor(parentWidget());
    return FColor;
}

void TPanel::SetColor(TColor Value)
{
    FParentColor = false;
    if (FColor == Value)
        return;
    FColor = Value;
    update();
}

void TPanel::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    update();
}

void TPanel::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    update();
}

void TPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    update();
}

void TPanel::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    // Stored before the parent lays out again, because that layout reads it back through the Align
    // property.
    FAlign = Value;
    RealignParent(this);
    update();
}

void TPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    update();
}

void TPanel::SetVerticalAlignment(TVerticalAlignment Value)
{
    FVerticalAlignment = Value;
    update();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    BordersChanged();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    BordersChanged();
}

void TPanel::SetBevelWidth(int Value)
{
    FBevelWidth = std::max(Value, 1);
    BordersChanged();
}

void TPanel::SetBorderWidth(int Value)
{
    FBorderWidth = std::max(Value, 0);
    BordersChanged();
}

void TPanel::BordersChanged()
{
    AlignControl(nullptr);
    update();
}

QRect TPanel::AdjustClientRect(QRect Rect) const
{
    // A bevel counts even when it is bvSpace. With a border of 2 and two bevels of width 1, the
    // children lose 4 pixels on each side.
    int d = FBorderWidth;
    if (FBevelOuter != bvNone)
        d += FBevelWidth;
    if (FBevelInner != bvNone)
        d += FBevelWidth;
    return Rect.adjusted(d, d, -d, -d);
}

void TPanel::AlignControl(QWidget*)
{
    // Moving the children raises events that come back here through the event filter; the flag
    // ends that loop.
    if (FAligning)
        return;
    FAligning = true;
    AlignControlsIn(this, AdjustClientRect(rect()));
    FAligning = false;
}

QString TPanel::ShownCaption() const
{
    const QRect room =
        rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth).marginsRemoved(contentsMargins());
    return fontMetrics().elidedText(FCaption, Qt::ElideRight, std::max(room.width(), 0), Qt::TextExpandTabs);
}

void TPanel::PaintPanel(QPainter& Canvas, bool NoCaption)
{
    // r shrinks step by step: outer bevel, border, inner bevel. What remains is the room for the
    // caption.
    QRect r = rect();
    Canvas.fillRect(r, Rgb(Color()));
    Bevel(Canvas, r, FBevelOuter, FBevelWidth);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    Bevel(Canvas, r, FBevelInner, FBevelWidth);
    if (NoCaption || !FShowCaption || FCaption.isEmpty())
        return;
    int flags = Qt::TextSingleLine | Qt::TextExpandTabs;
    flags |= FAlignment == taLeftJustify ? Qt::AlignLeft : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    flags |= FVerticalAlignment == taAlignTop ? Qt::AlignTop : FVerticalAlignment == taAlignBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    Canvas.setPen(isEnabled() ? palette().color(QPalette::WindowText) : Rgb(clGrayText));
    Canvas.setFont(font());
    // The contents margins indent the caption, whatever its text; a caption
    // longer than the room is cut short, never drawn under what stands on
    // the panel.
    Canvas.drawText(r.marginsRemoved(contentsMargins()), flags, ShownCaption());
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintPanel(p, false);
}

void TPanel::resizeEvent(QResizeEvent*) { AlignControl(nullptr); }

bool TPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A child created with this panel as its parent is still under construction when this
        // event comes, so only the filter is installed; the layout follows from later events.
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->installEventFilter(this);
        break;
    case QEvent::LayoutRequest: AlignControl(nullptr); break;
    case QEvent::ToolTip:
        // A caption cut short reads whole over the panel.
        if (FShowCaption && ShownCaption() != FCaption) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), FCaption, this);
            return true;
        }
        break;
    default: break;
    }
    return QFrame::event(event);
}

bool TPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it goes on to the base class, and the child still receives it
    // unless that stops it.
    if (AlignedChildChanged(this, watched, event))
        AlignControl(static_cast<QWidget*>(watched));
    return QFrame::eventFilter(watched, event);
}

TPanel* NewFlatPanel(QWidget* Parent, const char* Name, TAlign Align, int Size)
{
    auto* p = new TPanel(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    // The alignment is set last, so the parent's layout already sees the final size. With alTop
    // and a Size of 20 the height is 20, and an aligning parent then sets the width.
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    if (Size > 0)
        p->resize(Align == alLeft || Align == alRight ? Size : p->width(),
                  Align == alTop || Align == alBottom ? Size : p->height());
    p->SetAlign(Align);
    return p;
}
