#pragma once
// The message panel of a data grid: a light green panel near the pointer
// that shows a cell's text too long for its column (or holding line breaks)
// and a column's note. The grid owns one (TTavrDBCustomGrid::Messages()).
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class TTavrDBCustomGrid;

class TTavrDBGridMessages : public QObject {
public:
    explicit TTavrDBGridMessages(TTavrDBCustomGrid& Grid);

    // Stays when the grid loses the focus.
    bool SkipHideText = false;
    // The text at the grid point At, for the cell (aCol, aRow).
    void Show(int aCol, int aRow, const QString& text, QPoint at);
    // Hidden unless aCol is not 0 and aRow is the row it shows.
    void Hide(int aCol, int aRow);
    // A data cell's text too wide for its column or on several lines; a
    // title's note (grid coordinates).
    void ShowCellHint(bool isTitle, int x, int aCol, int aRow);
    bool Shown() const;
    QString Text() const;

protected:
    // A click on the panel hides it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnsurePanel();

    TTavrDBCustomGrid& FGrid;
    QPointer<QFrame> FPanel;
    QLabel* FLabel = nullptr;
    int FRow = -1, FCol = -1;
};
