/*
 * Moves or sizes a frameless window, first offering the job to the window system and doing it by
 * hand only when that is refused. A start by hand saves the mouse position and the window's
 * geometry, and DragTo works from that pair until End clears the state. EdgesAt and CursorFor keep
 * no state.
 */
#include "framework/forms/TavrWindowMover.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
constexpr int kMinTrackWidth = 30, kMinTrackHeight = 10;
}

bool TTavrWindowMover::StartMove(const QPointF& GlobalPos)
{
    End();
    if (QWindow* w = FWindow->windowHandle(); w && w->startSystemMove())
        return false;
    FMoving = true;
    FStart = GlobalPos;
    FGeometry = FWindow->geometry();
    return true;
}

bool TTavrWindowMover::StartResize(Qt::Edges Edges, const QPointF& GlobalPos)
{
    End();
    if (Edges == Qt::Edges())
        return false;
    if (QWindow* w = FWindow->windowHandle(); w && w->startSystemResize(Edges))
        return false;
    FEdges = Edges;
    FStart = GlobalPos;
    FGeometry = FWindow->geometry();
    return true;
}

void TTavrWindowMover::DragTo(const QPointF& GlobalPos)
{
    // Measured from the start, not from the last call, so rounding does not add up over a long
    // drag.
    const QPoint delta = (GlobalPos - FStart).toPoint();
    if (FMoving) {
        FWindow->move(FGeometry.topLeft() + delta);
        return;
    }
    if (FEdges == Qt::Edges())
        return;
    const int minW = std::max(FWindow->minimumWidth(), kMinTrackWidth);
    const int minH = std::max(FWindow->minimumHeight(), kMinTrackHeight);
    QRect r = FGeometry;
    // QRect's right() is left + width - 1, hence the ones: with right() 299 and minW 100 the left
    // edge stops at 200, leaving exactly 100 pixels.
    if (FEdges & Qt::LeftEdge)
        r.setLeft(std::min(r.left() + delta.x(), r.right() + 1 - minW));
    if (FEdges & Qt::RightEdge)
        r.setRight(std::max(r.right() + delta.x(), r.left() + minW - 1));
    if (FEdges & Qt::TopEdge)
        r.setTop(std::min(r.top() + delta.y(), r.bottom() + 1 - minH));
    if (FEdges & Qt::BottomEdge)
        r.setBottom(std::max(r.bottom() + delta.y(), r.top() + minH - 1));
    FWindow->setGeometry(r);
}

void TTavrWindowMover::End()
{
    FMoving = false;
    FEdges = Qt::Edges();
}

Qt::Edges TTavrWindowMover::EdgesAt(const QWidget* Window, const QPoint& Pos, int Zone)
{
    Qt::Edges edges;
    if (Pos.x() < Zone)
        edges |= Qt::LeftEdge;
    else if (Pos.x() >= Window->width() - Zone)
        edges |= Qt::RightEdge;
    if (Pos.y() < Zone)
        edges |= Qt::TopEdge;
    else if (Pos.y() >= Window->height() - Zone)
        edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape TTavrWindowMover::CursorFor(Qt::Edges e)
{
    // Corners are compared whole before the single edges, whose masks would match a corner too.
    if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (e & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (e & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}
