/*
 * Builds one panel lazily as a child of the grid and reuses it for cell texts and title notes.
 * ShowCellHint decides from the grid coordinates and the dataset whether there is something to
 * show, then calls Show, which sizes and places the panel, or Hide. The row remembered by Show is
 * what Hide compares with, so a call for that same row can leave the panel up.
 */
#include "framework/grid/TavrDBGridMessage.h"

#include "framework/grid/TavrDBGrid.h"
#include "framework/data/TavrDBUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>

TTavrDBGridMessages::TTavrDBGridMessages(TTavrDBCustomGrid& Grid) : FGrid(Grid) {}

void TTavrDBGridMessages::EnsurePanel()
{
    if (FPanel)
        return;
    FPanel = new QFrame(&FGrid);
    FPanel->setObjectName(QStringLiteral("WTXT"));
    FPanel->setFrameShape(QFrame::Box);
    FPanel->setAutoFillBackground(true);
    QPalette p = FPanel->palette();
    p.setColor(QPalette::Window, ToQColor(8454016));
    p.setColor(QPalette::WindowText, Qt::black);
    FPanel->setPalette(p);
    FLabel = new QLabel(QStringLiteral("Message"), FPanel);
    FLabel->setObjectName(QStringLiteral("MsgLabel"));
    QFont bold = FLabel->font();
    bold.setBold(true);
    FLabel->setFont(bold);
    FLabel->move(12, 12);
    FPanel->installEventFilter(this);
    FLabel->installEventFilter(this);
    FPanel->hide();
}

void TTavrDBGridMessages::Show(int aCol, int aRow, const QString& text, QPoint at)
{
    EnsurePanel();
    if (FPanel->isVisible())
        Hide(aCol, aRow);
    FLabel->setText(text);
    FLabel->setWordWrap(false);
    FLabel->adjustSize();
    FCol = aCol;
    FRow = aRow;
    // The panel starts right of and below the point. With x 300, a grid 400 wide and a panel 120
    // wide, 305 + 120 passes 380, so left becomes 185.
    int left = at.x() + 5;
    const int top0 = at.y() + 25;
    int w = FLabel->width() + 32, h = FLabel->height() + 31;
    // The panel opens to the left near the grid's right edge; wider than the
    // grid, its text wraps.
    if (left + w > FGrid.width() - 20)
        left -= w;
    // No room on the left either: in a grid 200 wide the label is fixed at 150, and w and h are
    // taken again because wrapping changes both.
    if (left < 0) {
        left = 0;
        FLabel->setWordWrap(true);
        FLabel->setFixedWidth(std::max(FGrid.width() - 50, 20));
        FLabel->adjustSize();
        w = FLabel->width() + 32;
        h = FLabel->height() + 31;
    }
    int top = std::max(top0, 0);
    if (top + h > FGrid.height())
        top = std::max(FGrid.height() - h, 0);
    FPanel->setGeometry(left, top, w, h);
    FPanel->show();
    FPanel->raise();
}

void TTavrDBGridMessages::Hide(int aCol, int aRow)
{
    // Column 0 forces the hiding whatever the row, which is why callers pass (0, 0).
    if (!FPanel || (aCol != 0 && aRow == FRow))
        return;
    FPanel->hide();
    FLabel->setWordWrap(false);
    // setFixedWidth set both limits; they are released so that the next text can take its own
    // width.
    FLabel->setMinimumWidth(0);
    FLabel->setMaximumWidth(QWIDGETSIZE_MAX);
}

bool TTavrDBGridMessages::Shown() const { return FPanel && FPanel->isVisible(); }

QString TTavrDBGridMessages::Text() const { return FLabel ? FLabel->text() : QString(); }

void TTavrDBGridMessages::ShowCellHint(bool isTitle, int x, int aCol, int aRow)
{
    // With this Tag the data column is one further than the grid column, while the rectangle still
    // comes from the column passed in.
    if (FGrid.Tag == -10000)
        ++aCol;
    const int dataCol = aCol - FGrid.IndicatorOffset();
    const QRect cell = FGrid.CellRect(aCol - (FGrid.Tag == -10000 ? 1 : 0), aRow);
    if (isTitle) {
        if (aCol < 1 || aRow != 0) {
            Hide(0, 0);
            return;
        }
        if (dataCol >= 0 && dataCol < FGrid.Columns().Count() && !FGrid.Column(dataCol)->Observatii().isEmpty()) {
            QString note = FGrid.Column(dataCol)->Observatii();
            note.replace(QLatin1Char('#'), QLatin1Char('\n'));
            Show(aCol, aRow, note, QPoint(x, cell.top()));
        }
        return;
    }
    if (aCol < 1 || aRow < 1) {
        Hide(0, 0);
        return;
    }
    TDataSet* data = FGrid.DataLink()->DataSet();
    if (dataCol < 0 || dataCol >= FGrid.Columns().Count() || !FGrid.DataLink()->Active() || !data || data->IsEmpty())
        return;
    TTavrDBColumn* column = FGrid.Column(dataCol);
    const TField* field = data->FindField(column->FieldName());
    if (!field)
        return;
    QString text = field->DisplayText();
    if (column->TranslateValue)
        GetFieldItemText(field, text, &column->PickList);
    // Each line is measured alone, in the column's font, since the widest one decides whether the
    // text fits.
    const QFontMetrics metrics(column->Font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if ((widest > column->Width() || text.contains(QLatin1Char('\n'))) && !column->Hidden())
        Show(aCol, aRow, text, QPoint(x, cell.top()));
    else
        Hide(0, 0);
}

bool TTavrDBGridMessages::eventFilter(QObject* watched, QEvent* event)
{
    // The label receives its own clicks, so both widgets are watched; returning true consumes the
    // press.
    if ((watched == FPanel || watched == FLabel) && event->type() == QEvent::MouseButtonPress) {
        Hide(0, 0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
