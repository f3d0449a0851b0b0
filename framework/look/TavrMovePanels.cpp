/*
 * Drags a form or an owning control by a panel, and draws a rubber-band frame. A press stores the
 * grip point and the form's left edge, each move shifts the target by the distance from the grip
 * point, and the release may snap the form to one side of the menu area before it raises the
 * click. The frame lays four thin panels around the rectangle between a fixed anchor and the
 * pointer.
 */
#include "framework/look/TavrMovePanels.h"

#include "framework/core/TavrPopupMenu.h"
#include "framework/look/TavrCornerHook.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

TTavrMovePanel::TTavrMovePanel(QWidget* AOwner) : TPanel(AOwner), FOwner(AOwner)
{
    InstallModernCorners(this, -2, true, mcAll, true);
}

QWidget* TTavrMovePanel::Moving() const
{
    // FOwner turns null when the owner is destroyed; the drag then moves the window the panel is
    // in.
    if (auto* w = qobject_cast<QWidget*>(FOwner.data()))
        return w;
    return window();
}

void TTavrMovePanel::mousePressEvent(QMouseEvent* event)
{
    // OnMouseDown is never raised: the press belongs to the drag.
    Moved = false;
    Down = !TouchScreenMode;
    Orig = event->position().toPoint();
    StartMoving = window()->x();
    event->accept();
    QWidget* moving = Moving();
    // Where the window system moves windows itself (Wayland moves none
    // otherwise), it is asked to; elsewhere the drag moves the window here.
    if (Down && moving && moving->isWindow() && QGuiApplication::platformName() == QLatin1String("wayland") &&
        moving->windowHandle() && moving->windowHandle()->startSystemMove())
        Down = false;
}

void TTavrMovePanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, p.x(), p.y());
    Moved = true;
    if (!Down)
        return;
    // Positions are relative to the panel, which travels with what it moves, so the difference is
    // a fresh step each time. Gripped at x = 10 with the pointer now at 13, the target moves 3 to
    // the right and the pointer is back over 10.
    MoveToTheLeft = Orig.x() >= p.x();
    if (QWidget* moving = Moving())
        moving->move(moving->pos() + (p - Orig));
}

void TTavrMovePanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget* form = window();
    if (AutoArange && Down && Moved && form->x() != StartMoving && TreeMenuRect) {
        const QRect area = TreeMenuRect(qobject_cast<QWidget*>(form->parent()));
        // Replaces the direction of the last move by that of the whole drag. From 200 to 185 is 15
        // to the left and snaps left; from 200 to 195 is too little and snaps right.
        MoveToTheLeft = StartMoving - form->x() > 10;
        const int left = MoveToTheLeft ? area.left() : area.left() + area.width() - form->width();
        form->move(form->x(), MinY);
        if (MinY < MaxY)
            form->resize(form->width(), MaxY - MinY);
        form->move(left, form->y());
    }
    Down = false;
    Moved = false;
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

TTavrResizePanels::TTavrResizePanels(QWidget* AParent, int L, int T)
    : LastLeft(L), LastTop(T), Left(L), Top(T)
{
    for (QPointer<TPanel>* side : {&PLeft, &PTop, &PRight, &PBott}) {
        auto* p = new TPanel(AParent);
        p->setObjectName(AParent->objectName() + QStringLiteral("RSZ1"));
        p->SetBevelOuter(bvNone);
        p->SetBevelInner(bvNone);
        p->SetBorderWidth(0);
        p->setGeometry(L, T, 1, 1);
        p->SetColor(255);
        p->setEnabled(false);
        p->Tag = 99999999;
        p->show();
        p->raise();
        *side = p;
    }
}

TTavrResizePanels::~TTavrResizePanels()
{
    // The container may have deleted its panels first; the pointers are then null and delete does
    // nothing.
    delete PLeft.data();
    delete PTop.data();
    delete PRight.data();
    delete PBott.data();
}

void TTavrResizePanels::PaintAt(int X, int Y)
{
    Width = std::abs(X - Left);
    Height = std::abs(Y - Top);
    // The smaller coordinate is the corner, so the drag can go either way from the anchor. Anchor
    // (10, 10) and pointer (30, 25) put the right line at x = 31 and the bottom one at y = 26.
    LastLeft = X > Left ? Left : X;
    LastTop = Y <= Top ? Y : Top;
    if (PLeft)
        PLeft->setGeometry(LastLeft, LastTop, 1, Height + 1);
    if (PTop)
        PTop->setGeometry(LastLeft, LastTop, Width + 1, 1);
    if (PRight)
        PRight->setGeometry(LastLeft + Width + 1, LastTop, 1, Height + 1);
    if (PBott)
        PBott->setGeometry(LastLeft, LastTop + Height + 1, Width + 1, 1);
}
