/*
 * Paints a panel with optional rounded corners and a caption that "#" breaks into lines, and acts
 * as a selection and drop surface for a form designer. CornerRadius is the source of the corner
 * geometry: CornerInset derives the margin for aligned children from it, and UpdateChildCornerRgns
 * masks the children that still reach a corner. Painting changes no layout itself but posts
 * CornerRelayout for the next turn of the event loop. The designer is reached through optional
 * hooks in LookState; a Ctrl drag creates a rubber band on press, draws it on move and hands its
 * rectangle over on release.
 */
#include "framework/look/TavrPaintedPanel.h"

#include "framework/look/LookState.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrModernLook.h"
#include "framework/look/TavrMovePanels.h"
#include "platform/ControlColors.h"
#include "platform/Trace.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
bool DesignerRunning()
{
    const auto& f = LookState.Designer.Running;
    return f && f();
}

bool SingleSelection()
{
    const auto& f = LookState.Designer.SingleSelection;
    return f && f();
}

// The region is in the panel's coordinates; the caller shifts it into those of the child it masks.
QRegion RoundedOutline(int W, int H, int R)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, W + 1, H + 1), R, R);
    return QRegion(path.toFillPolygon().toPolygon());
}
} // namespace

TTavrPaintedPanel::TTavrPaintedPanel(QWidget* AOwner) : TPanel(AOwner)
{
    ClearSelectorMarks(FSelPanels);
    ClearMarkPanel(PInvisible);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    // CornerRadius() passes the same -2 to MdRadius, so change both together, or the child masks
    // no longer fit the corners.
    InstallModernCorners(this, -2, true, mcAll, true);
}

TTavrPaintedPanel::~TTavrPaintedPanel()
{
    HideSelectorMarks(FSelPanels);
    HideInvisibleMark(PInvisible);
}

void TTavrPaintedPanel::Loaded() {}

void TTavrPaintedPanel::SetRoundCorners(bool Value)
{
    if (Value == FRoundCorners)
        return;
    FRoundCorners = Value;
    InstallModernCorners(this, -2, !FRoundCorners, mcAll, true);
    // The alignment runs AdjustClientRect, which stores the new inset. The masks come after it
    // because they depend on where the children end up.
    if (CornerInset() != FCornerInset)
        AlignControl(nullptr);
    UpdateChildCornerRgns();
    update();
}

int TTavrPaintedPanel::CornerRadius() const
{
    // An aligned panel stays square unless round corners were asked for.
    if (!IsModernLook() || (Align() != alNone && !FRoundCorners))
        return 0;
    int r = MdRadius(-2);
    if (MdIsSoftTheme())
        r *= 2;
    // Too small a panel stays square: a radius of 8 needs at least 32 by 20 pixels, and the 16 of
    // a soft theme 64 by 36.
    if (r < 2 || width() < 4 * r || height() < 2 * r + 4)
        return 0;
    return r;
}

int TTavrPaintedPanel::CornerInset() const
{
    const int r = CornerRadius();
    // A square corner moved in by about 0.293 of the radius on both axes just touches the arc. The
    // product is rounded up and one pixel added: a radius of 8 gives 3343 / 1000 = 3, plus 1, so
    // 4.
    return r <= 0 ? 0 : (r * 293 + 999) / 1000 + 1;
}

QRect TTavrPaintedPanel::AdjustClientRect(QRect Rect) const
{
    Rect = TPanel::AdjustClientRect(Rect);
    // Remembered so that SetRoundCorners, CornerRelayout and paintEvent can tell whether the
    // children were laid out with the inset that holds now.
    FCornerInset = CornerInset();
    if (FCornerInset >= 1)
        Rect.adjust(FCornerInset, FCornerInset, -FCornerInset, -FCornerInset);
    return Rect;
}

void TTavrPaintedPanel::UpdateChildCornerRgns()
{
    const int r = CornerRadius();
    // Nothing is rounded and no mask is left to take away.
    if (r == 0 && FCornerRgns.empty())
        return;
    const int W = width(), H = height();
    std::vector<TTavrChildCornerRgn> old;
    // The list is built anew from the present children, so records of children that have gone drop
    // out by themselves.
    old.swap(FCornerRgns);
    const QRect corners[4] = {QRect(0, 0, r, r), QRect(W - r, 0, r, r), QRect(0, H - r, r, r),
                              QRect(W - r, H - r, r, r)};
    for (QObject* o : children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow())
            continue;
        auto prev = std::find_if(old.begin(), old.end(), [child](const TTavrChildCornerRgn& e) { return e.Ctl == child; });
        bool touches = false;
        // A hidden child counts as not touching and loses its mask; it gets one again at a later
        // pass once shown.
        if (r > 0 && !child->isHidden())
            for (const QRect& c : corners)
                touches = touches || child->geometry().intersects(c);
        if (touches) {
            // An unchanged mask is kept. Setting it again may cause a repaint, and paintEvent
            // posts another pass while there are corners, so the two could keep each other going.
            if (prev != old.end() && prev->Bounds == child->geometry() && prev->Rad == r && !child->mask().isEmpty()) {
                FCornerRgns.push_back(*prev);
                continue;
            }
            // A mask is in the child's own coordinates: for a child at (5, 3) the outline moves by
            // (-5, -3).
            child->setMask(RoundedOutline(W, H, r).translated(-child->x(), -child->y()));
            ++MasksSet;
            FCornerRgns.push_back({child, child->geometry(), r});
        } else if (prev != old.end()) {
            // Only a mask recorded here is cleared; one that a child got elsewhere is left alone.
            child->clearMask();
        }
    }
}

void TTavrPaintedPanel::CornerRelayout()
{
    // Cleared first, so a paint caused by the work below can post the next pass.
    FRelayoutPosted = false;
    if (CornerInset() != FCornerInset)
        AlignControl(nullptr);
    UpdateChildCornerRgns();
}

void TTavrPaintedPanel::paintEvent(QPaintEvent*)
{
    const int r = CornerRadius();
    if ((CornerInset() != FCornerInset || r > 0 || !FCornerRgns.empty()) && !FRelayoutPosted) {
        FRelayoutPosted = true;
        // Moving or masking children during a paint would cause new paints from inside it. With
        // the panel as context, the call is dropped if the panel is gone by then.
        QTimer::singleShot(0, this, [this] { CornerRelayout(); });
    }
    QPainter p(this);
    const QString caption = Caption();
    // A caption that is just "#" is drawn as it stands.
    if (caption.contains(QLatin1Char('#')) && caption != QLatin1String("#") && ShowCaption())
        PaintMultiCaption(p);
    else
        PaintPanel(p, false);
    // Ended before the handler runs, since it may open a painter of its own and a widget can have
    // only one active at a time.
    p.end();
    if (OnPaint)
        OnPaint(this);
}

void TTavrPaintedPanel::PaintMultiCaption(QPainter& Canvas)
{
    PaintPanel(Canvas, true);
    const QString text = QString(Caption()).replace(QLatin1Char('#'), QStringLiteral("\n"));
    // A border of 2 with both bevels 1 wide gives an inset of 4.
    int inset = BorderWidth();
    if (BevelOuter() != bvNone)
        inset += BevelWidth();
    if (BevelInner() != bvNone)
        inset += BevelWidth();
    const QRect r = rect().adjusted(inset, inset, -inset, -inset);
    Canvas.setFont(font());
    Canvas.setPen(isEnabled() ? ToQColor(ColorToRGB(ControlFontColor(this))) : ToQColor(ColorToRGB(clGrayText)));
    int flags = Qt::TextWordWrap | Qt::TextExpandTabs;
    switch (Alignment()) {
    case taLeftJustify: flags |= Qt::AlignLeft; break;
    case taRightJustify: flags |= Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
    }
    QRect block = Canvas.fontMetrics().boundingRect(r, flags, text);
    block.moveTop(r.top());
    if (VerticalAlignment() == taAlignBottom)
        block.moveBottom(r.bottom());
    else if (VerticalAlignment() == taVerticalCenter)
        block.moveTop(r.top() + (r.height() - block.height()) / 2);
    // Widened to the full area because the flags align the lines within the rectangle they are
    // drawn in.
    block.setLeft(r.left());
    block.setRight(r.right());
    Canvas.drawText(block, flags, text);
}

void TTavrPaintedPanel::SetSelectat(bool Value)
{
    if (Value == fSelectat)
        return;
    fSelectat = Value;
    if (Value)
        ShowSelectorMarks(this, FSelPanels, PInvisible);
    else
        HideSelectorMarks(FSelPanels);
    update();
}

void TTavrPaintedPanel::SetInvisible(bool Value)
{
    if (Value == FInvisible)
        return;
    FInvisible = Value;
    if (Value)
        ShowInvisibleMark(this, PInvisible);
    else
        HideInvisibleMark(PInvisible);
    update();
}

void TTavrPaintedPanel::ReplaceGrips()
{
    if (!(DesignerRunning() && SingleSelection() && fSelectat))
        return;
    // SetSelectat returns early on an unchanged value, so the marks are made anew only by
    // switching it off and on.
    SetSelectat(false);
    SetSelectat(true);
}

void TTavrPaintedPanel::resizeEvent(QResizeEvent* event)
{
    TPanel::resizeEvent(event);
    ReplaceGrips();
}

void TTavrPaintedPanel::moveEvent(QMoveEvent* event)
{
    TPanel::moveEvent(event);
    ReplaceGrips();
}

void TTavrPaintedPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Set before the base call, because QWidget's double-click handler calls mousePressEvent,
    // which has to find the flag there.
    FDblClick = true;
    TPanel::mouseDoubleClickEvent(event);
}

void TTavrPaintedPanel::mousePressEvent(QMouseEvent* event)
{
    // The press that comes with a double click is not a new press.
    if (FDblClick) {
        FDblClick = false;
        return;
    }
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        // The rubber band is only for a designer that allows several selected items; otherwise a
        // band left from before is dropped.
        FInSelect = DesignerRunning() && !SingleSelection();
        if (FInSelect)
            FResizeCursor = std::make_unique<TTavrResizePanels>(this, p.x(), p.y());
        else
            FResizeCursor.reset();
    }
    TPanel::mousePressEvent(event);
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
    const auto& pending = LookState.Designer.PendingKind;
    // Runs after OnMouseDown, and only while a kind above 0 waits to be placed.
    if (pending && pending() > 0 && LookState.Designer.DropNewObject)
        LookState.Designer.DropNewObject(window(), this, p.x(), p.y());
    FDblClick = false;
}

void TTavrPaintedPanel::mouseMoveEvent(QMouseEvent* event)
{
    // The move is the rubber band's; OnMouseMove is never raised here.
    if (FResizeCursor)
        FResizeCursor->PaintAt(int(event->position().x()), int(event->position().y()));
}

void TTavrPaintedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    TPanel::mouseReleaseEvent(event);
    if (FResizeCursor) {
        if (const auto& select = LookState.Designer.SelectItems) {
            // An error from the hook is traced and goes no further, so the band is still removed
            // below and does not follow later moves.
            try {
                select(this, FResizeCursor->LastLeft, FResizeCursor->LastTop, FResizeCursor->Width,
                       FResizeCursor->Height);
            } catch (...) {
                TraceIgnoredError(QStringLiteral("TTavrPaintedPanel.MouseUp"));
            }
        }
        FResizeCursor.reset();
    }
    FInSelect = false;
}
