#pragma once
// TTeeInspector: the object inspector's property list, a grid of two
// columns (caption, value) with typed rows. Button rows only show their
// value: the inspector edits them through its own editors when the value
// cell is clicked at its left edge, where the row's button is drawn. Check
// rows toggle on a click in their check area and report the change; integer
// rows are edited in place; selection rows drop a list the row fills,
// positions and is told the pick of.
#include "platform/Colors.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TInspectorModel;

enum TInspectorItemStyle { iiButton, iiBoolean, iiInteger, iiSelection };

class TInspectorItem {
public:
    using TItemEvent = std::function<void(TInspectorItem* Item)>;

    TInspectorItemStyle Style = iiButton;
    QString Caption;
    // The data object given when the row was added.
    QObject* Data = nullptr;
    int Index = 0;

    const QString& Value() const { return FValue; }
    // Shows the new value; reports nothing.
    void SetValue(const QString& Value);
    // Check rows: "True" or "False".
    bool Checked() const { return FValue == QLatin1String("True"); }
    void SetChecked(bool Value) { SetValue(Value ? QStringLiteral("True") : QStringLiteral("False")); }

    TItemEvent OnChange;
    std::function<QStringList(TInspectorItem* Item)> OnGetItems;
    std::function<int(TInspectorItem* Item)> OnGetItemIndex;
    std::function<void(TInspectorItem* Item, int Index)> OnSetItemIndex;

private:
    friend class TTeeInspector;
    QString FValue;
    TInspectorModel* FModel = nullptr;
};

class TTeeInspector : public QTableView {
    Q_OBJECT
public:
    explicit TTeeInspector(QWidget* Parent);
    ~TTeeInspector() override;

    // The width of the check area and of a button row's button, from the
    // left edge of the value cell.
    static constexpr int HitWidth = 15;

    TInspectorItem* Add(TInspectorItemStyle Style, const QString& Caption, const QString& Value, QObject* Data,
                        TInspectorItem::TItemEvent OnChange);
    void Clear();
    int Count() const { return int(FItems.size()); }
    TInspectorItem* Item(int Row) const;
    // The row of that caption, or nullptr.
    TInspectorItem* Find(const QString& Caption) const;
    // The current row, -1 without one.
    int CurrentRow() const;
    void SetCurrentRow(int Row);
    // The value cell of a row, in the coordinates of the grid's viewport.
    QRect ValueCellRect(int Row) const;
    // The default width of the caption column.
    void SetCaptionWidth(int Width) { setColumnWidth(0, Width); }

    // The mouse was released over the grid (viewport coordinates), after a
    // check row under it was toggled.
    std::function<void(int X, int Y)> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TInspectorModel;
    friend class TInspectorDelegate;
    // Toggles a check row when X lies in its check area; true when it did.
    bool ToggleAt(int Row, int X);

    std::vector<std::unique_ptr<TInspectorItem>> FItems;
    // Rows of earlier rebuilds, freed when the event loop runs again.
    std::vector<std::unique_ptr<TInspectorItem>> FRetired;
    TInspectorModel* FModel;
};

// A check box of a list row, drawn in the row's text colour on its back:
// readable on any theme, where a style's own box may all but vanish.
void PaintRowCheck(QPainter& Canvas, const QRect& R, bool Checked, TColor Back, TColor Ink);
