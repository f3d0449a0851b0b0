#pragma once
// The window of the shared pick-list: a title strip with the search buttons
// and the exit button over a one-column list that draws its own rows. It
// lives only while the pick-list shows it; the list reads the pick-list's
// items directly, so opening a long list fills no cells.
#include "framework/forms/TavrTitleForm.h"
#include "platform/grid/Grids.h"

#include <QPointer>

class TPanel;
class TTavrCustomCheckBox;
class TTavrListDlg;
class TTavrListDlgItem;
class TTavrListDialogFrm;
class TTavrGlassButton;
class TTavrTouchButton;

class TTavrListGrid : public TCustomGrid {
    Q_OBJECT
public:
    explicit TTavrListGrid(TTavrListDialogFrm* AForm);

    // One row per item; an empty list still shows one blank row.
    void SetItemCount(int Count);
    // The text of a cell: column 1 holds the item's text, column 0 nothing.
    QString Cells(int Col, int Row) const;
    // Colour of the row texts, readable on the list's colour.
    TColor FontColor = clBlack;

protected:
    void DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TTavrListDialogFrm* FForm;
};

class TTavrListDialogFrm : public TTavrTitleForm, public ITavrListDialogForm {
    Q_OBJECT
public:
    explicit TTavrListDialogFrm(QWidget* AOwner = nullptr);
    // Asked by the base form, which answers a right click by closing the
    // list unless its list says otherwise.
    bool SkipCloseOnRightClick() const override;

    // The grid font, its colour made readable on the list's colour.
    void SetGridFont(const QFont& Font);

    // Picks the current row (double click, Enter, the touch search).
    void GridDblClick();
    // The incremental search over the typed text.
    void Search();
    // The on-screen keyboard's search over the list.
    void TouchSearch();
    // The tester buttons: the current row's action is marked (or unmarked)
    // in the PostgreSQL work list of the main window that owns the list.
    void MarkClick(bool Mark);
    // The font an item's row is drawn in: the grid font with the item's style.
    QFont RowFont(const TTavrListDlgItem* Item) const;
    void GridDrawCell(QPainter& Canvas, int Row, const QRect& Rect);
    // Keys of the list; true when the key was used up.
    bool GridKeyDown(QKeyEvent* Event);

    TTavrListGrid* Grid = nullptr;
    TPanel* PTester = nullptr;
    TTavrGlassButton* BMark = nullptr;
    TTavrGlassButton* BUnmark = nullptr;
    TTavrCustomCheckBox* BQA = nullptr;
    TTavrGlassButton* BSearch = nullptr;
    TTavrGlassButton* BSearchNext = nullptr;
    TTavrTouchButton* TavrTouchButton1 = nullptr;

    QString SText;
    bool ExactMatch = false;
    // The Mark buttons work in the tester's view of the work list.
    bool PGTester = false;
    QString KeysBuffer;
    int Selection = -1;
    TTavrListDlg* Dlg = nullptr;

protected:
    void DoShow() override;
    void LayoutClient(QRect Client) override;

private:
    void MakeTesterPanel();
    // The colours of the lists in the design of the preferences' module kind.
    void ApplyDesign();
    void FormKeyDown(QKeyEvent* Event, int& Key);
    bool GridKeyPress(QKeyEvent* Event);
};
