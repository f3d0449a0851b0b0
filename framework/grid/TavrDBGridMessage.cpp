// The message panel of TTavrDBCustomGrid: a light green panel near the
// pointer that shows a cell's text too long for its column (or holding
// line breaks) and a column's note.
#include "framework/grid/TavrDBGrid.h"
#include "framework/data/TavrDBUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>

void TTavrDBCustomGrid::EnsureMessagePanel()
{
    if (WTXT)
        return;
    WTXT = new QFrame(this);
    WTXT->setObjectName(QStringLiteral("WTXT"));
    WTXT->setFrameShape(QFrame::Box);
    WTXT->setAutoFillBackground(true);
    QPalette p = WTXT->palette();
    p.setColor(QPalette::Window, ToQColor(8454016));
    p.setColor(QPalette::WindowText, Qt::black);
    WTXT->setPalette(p);
    MsgLabel = new QLabel(QStringLiteral("Message"), WTXT);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    QFont bold = MsgLabel->font();
    bold.setBold(true);
    MsgLabel->setFont(bold);
    MsgLabel->move(12, 12);
    WTXT->installEventFilter(this);
    MsgLabel->installEventFilter(this);
    WTXT->hide();
}

void TTavrDBCustomGrid::ShowCellMessage(int aCol, int aRow, const QString& text, QPoint at)
{
    EnsureMessagePanel();
    if (WTXT->isVisible())
        HideCellMessage(aCol, aRow);
    MsgLabel->setText(text);
    MsgLabel->setWordWrap(false);
    MsgLabel->adjustSize();
    WTXTCol = aCol;
    WTXTRow = aRow;
    int left = at.x() + 5;
    const int top0 = at.y() + 25;
    int w = MsgLabel->width() + 32, h = MsgLabel->height() + 31;
    // The panel opens to the left near the grid's right edge; wider than the
    // grid, its text wraps.
    if (left + w > width() - 20)
        left -= w;
    if (left < 0) {
        left = 0;
        MsgLabel->setWordWrap(true);
        MsgLabel->setFixedWidth(std::max(width() - 50, 20));
        MsgLabel->adjustSize();
        w = MsgLabel->width() + 32;
        h = MsgLabel->height() + 31;
    }
    int top = std::max(top0, 0);
    if (top + h > height())
        top = std::max(height() - h, 0);
    WTXT->setGeometry(left, top, w, h);
    WTXT->show();
    WTXT->raise();
}

void TTavrDBCustomGrid::HideCellMessage(int aCol, int aRow)
{
    if (!WTXT || (aCol != 0 && aRow == WTXTRow))
        return;
    WTXT->hide();
    MsgLabel->setWordWrap(false);
    MsgLabel->setMinimumWidth(0);
    MsgLabel->setMaximumWidth(QWIDGETSIZE_MAX);
}

bool TTavrDBCustomGrid::MessageShown() const { return WTXT && WTXT->isVisible(); }

QString TTavrDBCustomGrid::MessageText() const { return MsgLabel ? MsgLabel->text() : QString(); }

void TTavrDBCustomGrid::ShowCellHint(bool isTitle, int x, int aCol, int aRow)
{
    if (Tag == -10000)
        ++aCol;
    const int dataCol = aCol - IndicatorOffset();
    const QRect cell = CellRect(aCol - (Tag == -10000 ? 1 : 0), aRow);
    if (isTitle) {
        if (aCol < 1 || aRow != 0) {
            HideCellMessage(0, 0);
            return;
        }
        if (dataCol >= 0 && dataCol < Columns().Count() && !Column(dataCol)->Observatii().isEmpty()) {
            QString note = Column(dataCol)->Observatii();
            note.replace(QLatin1Char('#'), QLatin1Char('\n'));
            ShowCellMessage(aCol, aRow, note, QPoint(x, cell.top()));
        }
        return;
    }
    if (aCol < 1 || aRow < 1) {
        HideCellMessage(0, 0);
        return;
    }
    TDataSet* data = DataLink()->DataSet();
    if (dataCol < 0 || dataCol >= Columns().Count() || !DataLink()->Active() || !data || data->IsEmpty())
        return;
    TTavrDBColumn* column = Column(dataCol);
    const TField* field = data->FindField(column->FieldName());
    if (!field)
        return;
    QString text = field->DisplayText();
    if (column->TranslateValue)
        GetFieldItemText(field, text, &column->PickList);
    const QFontMetrics metrics(column->Font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if ((widest > column->Width() || text.contains(QLatin1Char('\n'))) && !column->Hidden())
        ShowCellMessage(aCol, aRow, text, QPoint(x, cell.top()));
    else
        HideCellMessage(0, 0);
}

bool TTavrDBCustomGrid::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == WTXT || watched == MsgLabel) && event->type() == QEvent::MouseButtonPress) {
        HideCellMessage(0, 0);
        return true;
    }
    return TCustomDBGrid::eventFilter(watched, event);
}
