#pragma once
// Moving and resizing a frameless top-level window with the mouse: the
// window system's own move or resize where it offers one (it then follows
// the mouse itself), by hand otherwise, never below the window's minimum
// size nor 30 x 10.
#include <QPointF>
#include <QRect>
#include <Qt>

class QWidget;

class TTavrWindowMover {
public:
    explicit TTavrWindowMover(QWidget* Window) : FWindow(Window) {}

    // True when the move or resize goes by hand: DragTo and End follow.
    bool StartMove(const QPointF& GlobalPos);
    bool StartResize(Qt::Edges Edges, const QPointF& GlobalPos);
    void DragTo(const QPointF& GlobalPos);
    void End();
    bool Dragging() const { return FMoving || FEdges != Qt::Edges(); }

    // The edges within Zone pixels of Pos, in the window's coordinates.
    static Qt::Edges EdgesAt(const QWidget* Window, const QPoint& Pos, int Zone);
    // The sizing cursor for edges (the arrow for none).
    static Qt::CursorShape CursorFor(Qt::Edges Edges);

private:
    QWidget* FWindow;
    bool FMoving = false;
    Qt::Edges FEdges;
    QPointF FStart;
    QRect FGeometry;
};
