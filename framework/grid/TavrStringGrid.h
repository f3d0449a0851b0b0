#pragma once
// TTavrStringGrid: the string grid the framework's forms place, used as the
// data grid's filter row. The handlers its data grid installs see every key
// typed into a cell (also through the in-place editor), the presses of the
// mouse, the painting of each cell and the scrolling.
#include "platform/grid/InplaceEdit.h"
#include "platform/grid/StringGrids.h"

#include <functional>

class TTavrStringGrid : public TStringGrid {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;
    using TKeyDownEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
    using TMouseDownEvent =
        std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
    using TDrawCellEvent = std::function<void(QObject* sender, QPainter& canvas, int col, int row, const QRect& rect,
                                              TGridDrawState state)>;

    explicit TTavrStringGrid(QWidget* parent = nullptr);

    TKeyPressEvent OnKeyPress;
    TKeyDownEvent OnKeyDown;
    TMouseDownEvent OnMouseDown;
    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnTopLeftChanged;
    // Bar-code processing, first on Enter.
    TNotifyEvent OnProcessCodBare;
    // The pop-up menu of the row and of its editor.
    TNotifyEvent OnPopup;
    // The focus left the row and its editor.
    TNotifyEvent OnExit;

    // A key through the handlers: false when they took it (nothing more to do).
    bool FilterKey(QKeyEvent* event, QChar& typed);
    // The colour of a cell's text: one that reads on the row's colour,
    // whatever the palette's text colour (a dark row in a light palette).
    QColor CellTextColor() const;

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state) override;
    TInplaceEdit* CreateEditor() override;
    // The editor takes the row's colour and a text colour that reads on it.
    void EditorShown(TInplaceEdit* editor) override;
    void TopLeftChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The filter row's in-place editor: keys pass the row's handlers first.
class TTavrSGridInplaceEdit : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TTavrSGridInplaceEdit(TTavrStringGrid* grid);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
