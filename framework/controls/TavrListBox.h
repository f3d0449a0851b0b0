#pragma once
// A list whose items the user may reorder (AllowMove) by dragging them or
// with Shift+Up and Shift+Down, with an associated label that turns bold
// while the list has the focus and a recorder line when the focus leaves it.
#include "framework/controls/TavrControlTraits.h"

#include <QListWidget>
#include <functional>

class QTimer;
class TTavrActiveLabel;

class TTavrActiveListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ currentRow WRITE setCurrentRow)
    Q_PROPERTY(bool AllowMove MEMBER AllowMove)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor)

public:
    explicit TTavrActiveListBox(QWidget* Owner);

    TTavrActiveLabel* AssocLabel() const { return FLabel.Label(); }
    void SetAssocLabel(TTavrActiveLabel* Value) { FLabel.SetLabel(this, Value); }
    TColor LabelColor() const { return FLabel.LabelColor; }
    void SetLabelColor(TColor Value) { FLabel.LabelColor = Value; }
    TColor Color() const { return FieldColor(this); }
    void SetColor(TColor Value) { SetFieldColor(this, Value); }
    bool ParentColor() const { return false; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }

    // Moves the dragged item to NewIndex (AllowMove, both inside the list).
    virtual void MoveDraggedItem(int NewIndex);
    // One poll of the drag timer with the pointer at Pos (list coordinates):
    // outside every item, the dragged item follows a list that scrolled.
    void DragPoll(const QPoint& Pos);
    bool Dragging() const;
    void AddWiz();
    void Loaded();

    bool AllowMove = false;
    int OldItemIndex = -2;
    std::function<void()> OnChange;
    std::function<void(int CurIndex, int NewIndex)> OnItemMove;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int FDragIndex = -1;
    QTimer* FDragTimer;
    TTavrAssocLabel FLabel;
};
