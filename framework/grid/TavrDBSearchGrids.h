#pragma once
// TTavrDBSearchGrid: the read-only list grid of the search and list forms.
// Typing moves to the nearest row whose value in the search column (the
// first visible column after the frozen ones) starts with what was typed;
// the typed text shows in that column's title, on a neutral background
// while the row starts with it and white on red while none does. Ctrl+Right
// and Ctrl+Left take whole words of the row's value, Right one more letter.
#include "framework/grid/TavrDBGrid.h"

#include <QPointer>

class TTavrDBSearchGrid : public TTavrDBGrid {
    Q_OBJECT
public:
    explicit TTavrDBSearchGrid(QWidget* parent = nullptr);

    QString SearchText() const override { return FSearch; }
    void SetSearchText(const QString& value) override;
    QString LastSearchText;
    // Enter may choose the current row.
    bool OkToChoose() const { return FOkToChoose; }
    // The data column typed into, as the data grid counts it; -1 while the
    // search column is hidden (the grid's column: DataToRawColumn).
    int SearchColumn() const override;
    // After a navigation key the new row's value becomes the search text.
    bool SearchAlways = false;
    // The rows stay in the order the data set gives them (a pick-list in its
    // source's order) until the user sorts by a column's title; typing then
    // moves to the first row in that order that starts with the text. Off,
    // the grid sorts by its search column; on, it does not: that sort
    // reordered every later pick-list of the editor (they share one layout)
    // with no way back to the source's order.
    bool KeepSourceOrder = false;
    // Position of the search text in s (1: s begins with it).
    int MatchSearchText(const QString& s) const override;
    std::function<void(QObject* sender)> BeforeRefreshView;
    void RefreshRecords();

    void LinkActive(bool value) override;
    // The search column is the first visible one after the frozen ones:
    // typing never goes to a column without a title to show it.
    void SetNewFixedCols(int value) override;
    // An edit of the dataset ends the search.
    void InvalidateIndicator() override;

protected:
    void DrawTitleCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                       TGridDrawState state) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void DoRefreshButtonClick() override;
    bool TitleTyped(const TTavrDBColumn* column) const override;
    // A column hidden, shown or moved may put another in the search place:
    // the rows are ordered by it (a column moved onto or off the place too).
    void LayoutChanged() override;

private:
    // The search column, none while it is hidden; its field, none while the
    // dataset is closed too.
    TColumn* TypedColumn() const;
    TField* SearchField() const;
    int FirstVisibleSearchColumn() const;
    // Takes the first visible column after the frozen ones; a text typed
    // into another column before is dropped.
    void FindSearchColumn();
    // Types a character (or a backspace) as the user would.
    void TypeKey(const QString& key);
    // What a key does to the search text: a typed character (8 a
    // backspace), and the arrows' steps (Ctrl: a word at a time).
    void TypeCharacter(const QString& c);
    void TypeFirstShownLetter();
    void DropLastWord();
    void DropLastLetter();
    void TakeNextWord();
    void TakeNextLetter();
    // The current row's value in the search column.
    QString SearchValue() const;
    // The rows stand in the search column's order (a data set that orders
    // itself on the server is taken to).
    bool InSearchOrder() const;
    void SearchChanged();
    void RepaintSearch();
    void SortBySearchColumn();

    QString FSearch;
    bool FExactMatch = false;
    bool FOkToChoose = false;
    bool FCaseInsensitive = true;
    int FSearchColumn = 1;
    // The column the search column was when last found.
    QPointer<TColumn> FTypedColumn;
    bool FInLinkActive = false;
};
