#pragma once
// Panels that move and frame things: the move panel drags its form (or the
// control that owns it) while the user drags it, the title move panel is the
// same as a form's title strip, and the resize panels are the red
// rubber-band frame the designer draws while the user drags a selection.
#include "framework/look/Panel.h"

#include <QPointer>
#include <functional>

class TTavrMovePanel : public TPanel {
    Q_OBJECT
public:
    explicit TTavrMovePanel(QWidget* AOwner = nullptr);
    QObject* Owner() const { return FOwner; }

    bool MoveToTheLeft = false;
    bool Moved = false;
    bool Down = false;
    int StartMoving = 1000;
    QPoint Orig;
    bool AutoArange = false;
    int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    // The area a main window keeps for its menu tree (in screen
    // coordinates), asked of the dragged form's owner when AutoArange snaps.
    std::function<QRect(QWidget* owner)> TreeMenuRect;

    std::function<void(QObject*)> OnClick;
    std::function<void(QObject*, Qt::MouseButton, int, int)> OnMouseDown;
    std::function<void(QObject*, Qt::MouseButton, int, int)> OnMouseUp;
    std::function<void(QObject*, int, int)> OnMouseMove;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What a drag moves: the owner when it is a widget, else the form.
    QWidget* Moving() const;
    QPointer<QObject> FOwner;
};

class TTavrTitleMovePanel : public TTavrMovePanel {
    Q_OBJECT
public:
    using TTavrMovePanel::TTavrMovePanel;
};

// The rubber-band frame: four one-pixel red panels on the container.
class TTavrResizePanels {
public:
    TTavrResizePanels(QWidget* AParent, int L, int T);
    ~TTavrResizePanels();
    TTavrResizePanels(const TTavrResizePanels&) = delete;
    TTavrResizePanels& operator=(const TTavrResizePanels&) = delete;

    // The frame from the anchor to the pointer at (X, Y).
    void PaintAt(int X, int Y);

    QPointer<TPanel> PLeft, PTop, PRight, PBott;
    int LastLeft = 0, LastTop = 0;
    int Left = 0, Top = 0;
    int Width = 0, Height = 0;
};
