#pragma once
// TESelAndMove: the select-and-reorder dialog. The user ticks items of a
// list and puts them in order by dragging them inside it; the answer is the
// ticked items in their new order, joined by ";". ExecuteSelAndMove shows
// it for one call.
#include "framework/forms/TavrDBEditForm.h"

#include <QList>

class QListWidget;
#include "framework/controls/TavrCheckBox.h"
class TTavrGlassButton;

// One item offered: its text and whether it starts ticked.
struct TSelItem {
    QString Text;
    bool Checked = false;
};

class TESelAndMove : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TESelAndMove(QWidget* AOwner = nullptr);

    // The drag of an item inside the list: it starts on the selected item,
    // follows the row under Y (list coordinates), and drops it there (below
    // the last item: at the end), keeping its tick.
    void ListaOptiuniStartDrag();
    void ListaOptiuniDragOver(int Y);
    void ListaOptiuniDragDrop(int Y);
    void ListaOptiuniEndDrag();
    // Every item takes the tick of "Toate".
    void CToateClick();
    // The ticked items in list order, joined by ";".
    QString Value() const;

    TTavrActiveCheckBox* CToate = nullptr;
    TTavrGlassButton* btOK = nullptr;
    TTavrGlassButton* BRefacere = nullptr;
    QListWidget* ListaOptiuni = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The row under Y: top row + Y div the row height, from 0 to Last.
    int RowAt(int Y, int Last) const;
    int DragIndex = -1;
    int DropIndex = -1;
    bool DragChecked = false;
    QString DragItem;
};

// Shows List (the caller's, left unchanged) under Caption; after OK, Value
// holds the ticked items in their new order joined by ";" (empty when none)
// and the result is true. An item holding ";" could not be told apart in
// the answer: such a list is refused with an error before anything is shown.
bool ExecuteSelAndMove(const QList<TSelItem>& List, const QString& Caption, QString& Value);
