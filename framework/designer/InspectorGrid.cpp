/*
 * Shows and edits the inspector's typed rows in a two-column table. The view owns the rows; the
 * model reads them by row number and passes on changes, and the delegate paints the value cells
 * and makes editors for integer and selection rows. Check rows bypass the editors: a release in
 * the box or the Space key flips the value and then calls the row's handler. Such a handler may
 * rebuild the grid while it runs, so cleared rows are kept until the event loop runs again.
 */
#include "framework/designer/InspectorGrid.h"

#include "framework/look/TavrButtonFaces.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>

// Keeps no copy of the rows: each question goes to FGrid by row number, and a row the grid does
// not have yields empty data. It is a child of the grid, which therefore outlives the pointer held
// here.
class TInspectorModel : public QAbstractTableModel {
public:
    TInspectorModel(TTeeInspector* Grid) : QAbstractTableModel(Grid), FGrid(Grid) {}

    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FGrid->Count(); }
    int columnCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        const TInspectorItem* item = FGrid->Item(Index.row());
        if (!item || (Role != Qt::DisplayRole && Role != Qt::EditRole))
            return QVariant();
        if (Index.column() == 0)
            return item->Caption;
        // A check row gives no text, or the style would write "True" or "False" in the cell; the
        // delegate reads Checked() and draws a box instead.
        return item->Style == iiBoolean ? QVariant() : QVariant(item->Value());
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
            return QVariant();
        return Section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
    }
    Qt::ItemFlags flags(const QModelIndex& Index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const TInspectorItem* item = FGrid->Item(Index.row());
        // Button and check rows stay uneditable, so the table's edit triggers open nothing on
        // them; they react through the grid's mouse and key handling.
        if (item && Index.column() == 1 && (item->Style == iiInteger || item->Style == iiSelection))
            f |= Qt::ItemIsEditable;
        return f;
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void Inserted(int Row)
    {
        beginInsertRows(QModelIndex(), Row, Row);
        endInsertRows();
    }
    void Changed(int Row) { Q_EMIT dataChanged(index(Row, 1), index(Row, 1)); }

private:
    TTeeInspector* FGrid;
};

// Edits bypass the model's setData: values are read from and written to the row itself, and the
// row's own callbacks report the change.
class TInspectorDelegate : public QStyledItemDelegate {
public:
    TInspectorDelegate(TTeeInspector* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const TInspectorItem* item = FGrid->Item(Index.row());
        if (Index.column() == 0 || !item) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        QStyleOptionViewItem text = Option;
        initStyleOption(&text, Index);
        QStyle* style = FGrid->style();
        // A box of 13 by 13, centred in height: a cell 21 high puts it 4 below the top. Across it
        // covers left + 1 to left + 13, inside the area ToggleAt accepts, so the drawn box and the
        // clickable area must change together.
        const QRect hit(Option.rect.left() + 1, Option.rect.top() + (Option.rect.height() - 13) / 2, 13, 13);
        switch (item->Style) {
        case iiBoolean: {
            text.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &text, Painter, FGrid);
            const bool selected = Option.state & QStyle::State_Selected;
            PaintRowCheck(*Painter, hit, item->Checked(),
                          FromQColor(Option.palette.color(selected ? QPalette::Highlight : QPalette::Base)),
                          FromQColor(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text)));
            return;
        }
        case iiButton: {
            // The cell as the view draws it, then the button the editors
            // open from, then the value beside it.
            const QString value = text.text;
            // With its text emptied the option still draws background and selection; the value was
            // saved first because it must start to the right of the button.
            text.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &text, Painter, FGrid);
            Painter->fillRect(hit, Option.palette.brush(QPalette::Button));
            Painter->setPen(Option.palette.color(QPalette::Mid));
            // The outline pen of drawRect reaches one pixel past the rectangle's right and bottom,
            // hence the smaller rectangle.
            Painter->drawRect(hit.adjusted(0, 0, -1, -1));
            Painter->setPen(Option.palette.color(QPalette::ButtonText));
            Painter->drawText(hit, Qt::AlignCenter, QStringLiteral("…"));
            const bool selected = Option.state & QStyle::State_Selected;
            Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            // The text starts 19 pixels in (HitWidth 15 plus 4) and is elided to the width left
            // over, so a long value ends in an ellipsis inside its cell.
            const QRect at = Option.rect.adjusted(TTeeInspector::HitWidth + 4, 0, -2, 0);
            Painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter,
                              Option.fontMetrics.elidedText(value, Qt::ElideRight, at.width()));
            return;
        }
        case iiSelection: {
            style->drawControl(QStyle::CE_ItemViewItem, &text, Painter, FGrid);
            QStyleOption arrow;
            arrow.rect = QRect(Option.rect.right() - 12, Option.rect.top() + (Option.rect.height() - 8) / 2, 9, 8);
            arrow.palette = Option.palette;
            arrow.state = QStyle::State_Enabled;
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, Painter, FGrid);
            return;
        }
        case iiInteger: style->drawControl(QStyle::CE_ItemViewItem, &text, Painter, FGrid); return;
        }
    }

    // Returns nullptr where nothing is edited in place. The list of a selection row is asked for
    // anew at each opening, so it may depend on the current state; without OnGetItems it is empty.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override
    {
        TInspectorItem* item = FGrid->Item(Index.row());
        if (!item || Index.column() != 1)
            return nullptr;
        if (item->Style == iiInteger) {
            auto* edit = new QLineEdit(Parent);
            edit->setValidator(new QIntValidator(edit));
            return edit;
        }
        if (item->Style == iiSelection) {
            auto* combo = new QComboBox(Parent);
            combo->setMaxVisibleItems(20);
            if (item->OnGetItems)
                combo->addItems(item->OnGetItems(item));
            return combo;
        }
        return nullptr;
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        TInspectorItem* item = FGrid->Item(Index.row());
        if (auto* edit = qobject_cast<QLineEdit*>(Editor))
            edit->setText(item->Value());
        else if (auto* combo = qobject_cast<QComboBox*>(Editor))
            combo->setCurrentIndex(item->OnGetItemIndex ? item->OnGetItemIndex(item) : -1);
    }

    // Stores and reports an edit only when it changes something. The row's handlers come last,
    // since they may rebuild the grid.
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override
    {
        TInspectorItem* item = FGrid->Item(Index.row());
        if (!item)
            return;
        if (auto* edit = qobject_cast<QLineEdit*>(Editor)) {
            bool ok = false;
            const int v = edit->text().toInt(&ok);
            // Comparing the number written back as text drops mere spelling differences: "007"
            // over "7" reports nothing. An empty or unfinished entry fails toInt and leaves the
            // old value.
            if (!ok || QString::number(v) == item->Value())
                return;
            item->SetValue(QString::number(v));
            if (item->OnChange)
                item->OnChange(item);
        } else if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
            const int i = combo->currentIndex();
            // The position is asked of the row, not remembered from when the editor opened. A pick
            // of the same entry, or none (-1), is ignored; the row's text is left to
            // OnSetItemIndex.
            const int old = item->OnGetItemIndex ? item->OnGetItemIndex(item) : -1;
            if (i >= 0 && i != old && item->OnSetItemIndex)
                item->OnSetItemIndex(item, i);
        }
    }

private:
    TTeeInspector* FGrid;
};

void TInspectorItem::SetValue(const QString& Value)
{
    // An equal value causes no repaint. FModel is null on a row that Clear has retired: the value
    // is still stored, but no view is told.
    if (FValue == Value)
        return;
    FValue = Value;
    if (FModel)
        FModel->Changed(Index);
}

TTeeInspector::TTeeInspector(QWidget* Parent) : QTableView(Parent), FModel(new TInspectorModel(this))
{
    setObjectName(QStringLiteral("ObjectInspector"));
    setModel(FModel);
    setItemDelegate(new TInspectorDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(19);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    setShowGrid(true);
    setColumnWidth(0, 150);
}

TTeeInspector::~TTeeInspector() = default;

// Appends a row and returns it so the caller can set the selection callbacks. The grid keeps
// ownership; the pointer survives later additions, because the vector holds pointers to the rows,
// but must not be kept beyond a Clear.
TInspectorItem* TTeeInspector::Add(TInspectorItemStyle Style, const QString& Caption, const QString& Value,
                                   QObject* Data, TInspectorItem::TItemEvent OnChange)
{
    auto item = std::make_unique<TInspectorItem>();
    item->Style = Style;
    item->Caption = Caption;
    item->FValue = Value;
    item->Data = Data;
    item->OnChange = std::move(OnChange);
    item->Index = Count();
    item->FModel = FModel;
    FItems.push_back(std::move(item));
    FModel->Inserted(Count() - 1);
    return FItems.back().get();
}

void TTeeInspector::Clear()
{
    // A row's change handler may rebuild the rows: the rows live on until
    // the event loop runs again, so the running handler is not freed under it.
    const bool queued = !FRetired.empty();
    for (auto& item : FItems) {
        // Cut off from the model, a retired row that its handler still writes to cannot signal a
        // change for a new row with the same index.
        item->FModel = nullptr;
        FRetired.push_back(std::move(item));
    }
    FItems.clear();
    FModel->Reset();
    // One queued call frees everything retired by then, so a second Clear before it runs adds its
    // rows without queueing another.
    if (!queued && !FRetired.empty())
        QMetaObject::invokeMethod(
            this, [this] { FRetired.clear(); }, Qt::QueuedConnection);
}

TInspectorItem* TTeeInspector::Item(int Row) const
{
    return Row >= 0 && Row < Count() ? FItems[size_t(Row)].get() : nullptr;
}

TInspectorItem* TTeeInspector::Find(const QString& Caption) const
{
    // Captions are compared exactly, and with duplicates the first row wins.
    for (const auto& item : FItems)
        if (item->Caption == Caption)
            return item.get();
    return nullptr;
}

int TTeeInspector::CurrentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

// Column 1 is chosen because only value cells can be editable, so the edit keys then work on the
// row.
void TTeeInspector::SetCurrentRow(int Row) { setCurrentIndex(FModel->index(Row, 1)); }

QRect TTeeInspector::ValueCellRect(int Row) const { return visualRect(FModel->index(Row, 1)); }

// Both bounds are exclusive: with the cell's left edge at 150, X from 151 to 164 toggles. The
// value changes before OnChange runs, so the handler reads the new state; the row is not touched
// afterwards.
bool TTeeInspector::ToggleAt(int Row, int X)
{
    TInspectorItem* item = Item(Row);
    const QRect q = ValueCellRect(Row);
    if (!item || item->Style != iiBoolean || X <= q.left() || X >= q.left() + HitWidth)
        return false;
    item->SetChecked(!item->Checked());
    if (item->OnChange)
        item->OnChange(item);
    return true;
}

void TTeeInspector::mousePressEvent(QMouseEvent* Event)
{
    QTableView::mousePressEvent(Event);
    // The row under the mouse is current even when its cell is not editable.
    const QModelIndex at = indexAt(Event->position().toPoint());
    if (at.isValid())
        setCurrentIndex(at);
}

void TTeeInspector::mouseReleaseEvent(QMouseEvent* Event)
{
    QTableView::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint p = Event->position().toPoint();
    const QModelIndex at = indexAt(p);
    if (at.isValid() && at.column() == 1)
        ToggleAt(at.row(), p.x());
    // Called for each left release, even off the rows. A toggle just before may have rebuilt the
    // grid, so the handler has to look up the row at these coordinates itself.
    if (OnMouseUp)
        OnMouseUp(p.x(), p.y());
}

void TTeeInspector::keyPressEvent(QKeyEvent* Event)
{
    // Space toggles the current check row, as a click in its box does.
    TInspectorItem* item = Item(CurrentRow());
    if (Event->key() == Qt::Key_Space && item && item->Style == iiBoolean) {
        item->SetChecked(!item->Checked());
        if (item->OnChange)
            item->OnChange(item);
        // The key ends here, so the table does not also treat Space as a selection or edit key.
        return;
    }
    QTableView::keyPressEvent(Event);
}

void PaintRowCheck(QPainter& Canvas, const QRect& R, bool Checked, TColor Back, TColor Ink)
{
    // As the check boxes of the forms: a faint box with a clear edge, filled
    // with the text's colour when ticked.
    PaintCheckGlyph(Canvas, R.adjusted(1, 1, -1, -1), BlendColors(Back, Ink, Checked ? 85 : 5),
                    BlendColors(Back, Ink, Checked ? 85 : 55), Back, 3, Checked ? 1 : 0, Back, false);
}
