/*
 * Shows a dataset as a grid and edits it in place: columns stand for fields, rows for the records
 * in the data link's buffer. Dataset events arrive through TGridDataLink, which hands them to the
 * grid; the grid then fits its row count, current row, scroll bar and editor to them. Keys, clicks
 * and the wheel go the other way, as moves of the dataset, and the current row follows from the
 * events that come back. Raw columns and rows count the indicator and the titles, data ones do
 * not. FLayoutLock keeps a layout from starting inside another, while FBuildingDefault and
 * FCustomized decide whether the columns still follow the dataset's fields.
 */
#include "platform/grid/DBGrids.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/grid/InplaceEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Leaves two pixels on either side of the widest mark DrawIndicator paints, the insert cross of 7
// pixels.
constexpr int IndicatorWidth = 11;
// Text stands this far from the cell's sides.
constexpr int TextMargin = 2;

// Picks the columns that align right by default; a type not listed here, such as a date, aligns
// left.
bool IsNumericType(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc: case ftFloat:
    case ftCurrency: case ftBCD: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- TColumnTitle ------------------------------------------------------------------

QString TColumnTitle::Caption() const
{
    // An assigned caption wins even when it is empty, so a title can be blank on purpose.
    // Otherwise the field's label is used, and the bare field name while no field can be reached,
    // as with a closed dataset.
    if (FCaptionAssigned)
        return FCaption;
    if (const TField* field = FColumn->Field())
        return field->DisplayLabel();
    return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const QString& value)
{
    FCaption = value;
    FCaptionAssigned = true;
    if (FColumn->Grid())
        FColumn->Grid()->InvalidateTitles();
}

// --- TColumn -----------------------------------------------------------------------

TColumn::TColumn(TCustomDBGrid* grid) : FGrid(grid), FTitle(std::make_unique<TColumnTitle>(this))
{
    // The look is copied once, at creation; painting reads the column's own fonts and colours, not
    // the grid's. Without a grid the members keep their initial values.
    if (grid) {
        Font = grid->font();
        FTitle->Font = grid->TitleFont;
        FColor = grid->Color();
        FTitle->Color = grid->FixedColor();
        FTitle->FontColor = grid->TitleFontColor;
    }
}

TColumn::~TColumn() = default;

void TColumn::AssignColumn(const TColumn& Source)
{
    // The members are set directly, not through the setters, which would lay the grid out once for
    // each; the single Changed() at the end does it for all. The owning grid is not copied.
    FFieldName = Source.FFieldName;
    FWidth = Source.FWidth;
    FVisible = Source.FVisible;
    FReadOnly = Source.FReadOnly;
    FColor = Source.FColor;
    Font = Source.Font;
    FontColor = Source.FontColor;
    FAlignmentAssigned = Source.FAlignmentAssigned;
    FAlignment = Source.FAlignment;
    PickList = Source.PickList;
    DropDownRows = Source.DropDownRows;
    const TColumnTitle* from = Source.Title();
    // Only an assigned caption is copied. A derived one would otherwise be frozen here and stop
    // following this column's own field.
    if (from->CaptionAssigned())
        FTitle->SetCaption(from->Caption());
    FTitle->Color = from->Color;
    FTitle->Font = from->Font;
    FTitle->FontColor = from->FontColor;
    FTitle->Alignment = from->Alignment;
    Changed();
}

// The position in the list, found by search, so it needs no upkeep when columns move. It is -1
// without a grid and also for a column not yet in the list, as during RebuildDefault.
int TColumn::Index() const
{
    if (!FGrid)
        return -1;
    const auto& items = FGrid->Columns().FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

void TColumn::SetIndex(int value)
{
    const int old = Index();
    if (old < 0 || value == old)
        return;
    auto& items = FGrid->Columns().FItems;
    // The value is the final position, and the clamp also keeps the insert valid once the list is
    // one shorter. With A B C D, moving A to 2 leaves B C D and then gives B C A D; a value of 9
    // becomes 3, which is the end of the shortened list.
    value = qBound(0, value, int(items.size()) - 1);
    items.erase(items.begin() + old);
    items.insert(items.begin() + value, this);
    Changed();
}

void TColumn::SetFieldName(const QString& value)
{
    FFieldName = value;
    Changed();
}

TField* TColumn::Field() const
{
    // Looked up by name at each call and never kept, so a reopened dataset leaves no stale pointer
    // behind. Callers must be ready for null: no grid, an inactive link or an empty name all give
    // it.
    if (!FGrid || !FGrid->DataLink()->Active() || FFieldName.isEmpty())
        return nullptr;
    return FGrid->DataLink()->DataSet()->FindField(FFieldName);
}

int TColumn::DefaultWidth() const
{
    const QFontMetrics metrics(Font);
    const TField* field = Field();
    if (!field)
        return 64;
    // Sized by the digit width: the average letter is narrower than a
    // digit, and dates and numbers would lose their last characters.
    const int text = field->DisplayWidth() * metrics.horizontalAdvance(QLatin1Char('0'));
    const int title = QFontMetrics(FTitle->Font).horizontalAdvance(FTitle->Caption());
    // The wider of text and title, plus 2. With a display width of 10, digits of 7 pixels, a title
    // of 80 and the plain indent of 2, the text needs 74 and the title 84, so the column gets 86.
    // FGrid needs no check here, as a field is found only through a grid.
    return qMax(text + 2 * TextMargin, title + FGrid->TitleIndent(this) + TextMargin) + 2;
}

int TColumn::Width() const
{
    // A negative FWidth means no width was set, and the default is then worked out anew from the
    // field and fonts. Zero counts as a set width.
    return FWidth >= 0 ? FWidth : DefaultWidth();
}

void TColumn::SetWidth(int value)
{
    // Compared with the stored width, not with Width(): setting the very number the default
    // happens to give still pins the column to it.
    if (value == FWidth)
        return;
    FWidth = value;
    Changed();
}

void TColumn::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Changed();
}

void TColumn::SetColor(TColor value)
{
    // Only repaints. Unlike Changed(), this does not make the columns the program's, so a default
    // column can still be replaced, colour and all, when the fields change.
    FColor = value;
    if (FGrid)
        FGrid->InvalidateGrid();
}

TAlignment TColumn::Alignment() const
{
    if (FAlignmentAssigned)
        return FAlignment;
    const TField* field = Field();
    return field && IsNumericType(field->DataType()) ? taRightJustify : taLeftJustify;
}

void TColumn::SetAlignment(TAlignment value)
{
    FAlignment = value;
    FAlignmentAssigned = true;
    if (FGrid)
        FGrid->InvalidateGrid();
}

void TColumn::Changed()
{
    // RebuildDefault names its new columns through SetFieldName, which ends here; without this
    // check the default columns would mark themselves as customized and start a layout halfway
    // through the build.
    if (!FGrid || FGrid->Columns().FBuildingDefault)
        return;
    // A changed default column is the program's from now on: the grid no
    // longer rebuilds the columns from the fields.
    FGrid->Columns().FCustomized = true;
    FGrid->LayoutChanged();
}

// --- TDBGridColumns ----------------------------------------------------------------

TDBGridColumns::~TDBGridColumns()
{
    // Set before the deletion so that Changed() returns at once if anything reaches it while the
    // columns go.
    FBuildingDefault = true;
    qDeleteAll(FItems);
}

TColumn* TDBGridColumns::Add()
{
    if (!FBuildingDefault && !FCustomized) {
        // The first column the program adds replaces the default ones.
        FBuildingDefault = true;
        // Pointers to the default columns are invalid from here on; the program should hold only
        // those that Add() has returned since.
        qDeleteAll(FItems);
        FItems.clear();
        FBuildingDefault = false;
        FCustomized = true;
    }
    // The list owns the column and deletes it. It comes back without a field name, and setting one
    // brings a further layout.
    TColumn* column = FGrid->CreateColumn();
    FItems.push_back(column);
    if (!FBuildingDefault)
        FGrid->LayoutChanged();
    return column;
}

void TDBGridColumns::Clear()
{
    FBuildingDefault = true;
    qDeleteAll(FItems);
    FItems.clear();
    FBuildingDefault = false;
    // Goes back to columns made from the fields. The flag has to fall before LayoutChanged(),
    // since RebuildDefault returns at once while it is set.
    FCustomized = false;
    FGrid->LayoutChanged();
}

void TDBGridColumns::RebuildDefault()
{
    if (FCustomized)
        return;
    // Stays empty while the link is inactive, so closing the dataset also removes the default
    // columns.
    QStringList fields;
    if (FGrid->DataLink()->Active())
        for (const TField* field : FGrid->DataLink()->DataSet()->Fields())
            if (field->Visible())
                fields << field->FieldName();
    // The same fields keep their columns (and what was set on them).
    QStringList current;
    for (const TColumn* column : FItems)
        current << column->FieldName();
    // The order counts too: when ID, NAME becomes NAME, ID, the columns are all made anew and lose
    // what was set on them.
    if (fields == current)
        return;
    FBuildingDefault = true;
    qDeleteAll(FItems);
    FItems.clear();
    for (const QString& name : fields) {
        TColumn* column = FGrid->CreateColumn();
        column->SetFieldName(name);
        FItems.push_back(column);
    }
    FBuildingDefault = false;
}

// --- TGridDataLink -----------------------------------------------------------------

void TGridDataLink::ActiveChanged()
{
    // The mark says that the editor holds text not yet written to the field. Such text belongs to
    // the dataset as it was, so the mark falls before the grid lays itself out again.
    FModified = false;
    FGrid->LinkActive(Active());
}

void TGridDataLink::DataSetChanged()
{
    FGrid->DataChanged();
}

void TGridDataLink::DataSetScrolled(int distance)
{
    FGrid->Scroll(distance);
}

void TGridDataLink::RecordChanged(TField* field)
{
    FGrid->RecordChanged(field);
}

void TGridDataLink::EditingChanged()
{
    FGrid->EditingChanged();
}

void TGridDataLink::UpdateData()
{
    FGrid->UpdateData();
}

void TGridDataLink::LayoutChanged()
{
    FGrid->LayoutChanged();
}

// --- TCustomDBGrid -----------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(QWidget* parent)
    : TCustomGrid(parent), FDataLink(std::make_unique<TGridDataLink>(this)),
      FColumns(std::make_unique<TDBGridColumns>(this))
{
    // Has to precede the layout that SetOptions runs, which measures the title row with this font;
    // new columns copy it as well.
    TitleFont = font();
    SetOptions(FOptions);
    LayoutChanged();
}

TCustomDBGrid::~TCustomDBGrid()
{
    // The link must not call back into a grid that is going away.
    FDataLink->SetDataSource(nullptr);
}

void TCustomDBGrid::SetDataSource(TDataSource* value)
{
    FDataLink->SetDataSource(value);
    LayoutChanged();
}

void TCustomDBGrid::SetOptions(TDBGridOptions value)
{
    // Selecting whole rows rules out editing. The two options are dropped from the stored value,
    // so switching dgRowSelect off later does not bring them back; the caller has to pass them
    // again.
    if (value & dgRowSelect)
        value &= ~(dgEditing | dgAlwaysShowEditor);
    FOptions = value;
    TGridOptions grid = goFixedVertLine | goFixedHorzLine;
    if (value & dgColLines)
        grid |= goVertLine;
    if (value & dgRowLines)
        grid |= goHorzLine;
    if (value & dgColumnResize)
        grid |= goColSizing;
    if (value & dgTabs)
        grid |= goTabs;
    if (value & dgRowSelect)
        grid |= goRowSelect;
    // Editing also depends on FReadOnly, while FOptions keeps dgEditing as given. That is why
    // SetReadOnly runs SetOptions again, and why editing returns once read-only is switched off.
    if ((value & dgEditing) && !FReadOnly)
        grid |= goEditing;
    if ((value & dgAlwaysShowEditor) && !FReadOnly)
        grid |= goAlwaysShowEditor;
    SetGridOptions(grid);
    LayoutChanged();
}

void TCustomDBGrid::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    if (value)
        HideEditor();
    SetOptions(FOptions);
}

void TCustomDBGrid::SetSelectedIndex(int value)
{
    // The index counts data columns, so with the indicator shown, 0 is raw column 1. An index out
    // of range is ignored.
    if (value >= 0 && value < FColumns->Count())
        FocusCell(DataToRawColumn(value), Row());
}

TColumn* TCustomDBGrid::SelectedColumn() const
{
    const int i = SelectedIndex();
    return i >= 0 && i < FColumns->Count() ? FColumns->Items(i) : nullptr;
}

TField* TCustomDBGrid::SelectedField() const
{
    const TColumn* column = SelectedColumn();
    return column ? column->Field() : nullptr;
}

void TCustomDBGrid::LayoutChanged()
{
    // A request made during a layout is dropped, not queued. Code that holds the lock and changes
    // columns must therefore call LayoutChanged() itself afterwards, as ColumnMoved does.
    if (FLayoutLock)
        return;
    ++FLayoutLock;
    FColumns->RebuildDefault();
    FIndicatorOffset = (FOptions & dgIndicator) ? 1 : 0;
    FTitleOffset = (FOptions & dgTitles) ? 1 : 0;
    const int keepCol = SelectedIndex();
    // There is at least one data column even without fields: with the indicator and no columns the
    // count is 2. That spare column gets the default width further down.
    SetColCount(FIndicatorOffset + qMax(1, FColumns->Count()));
    SetFixedCols(FIndicatorOffset);
    if (FIndicatorOffset)
        SetColWidths(0, IndicatorWidth);
    for (int i = 0; i < FColumns->Count(); ++i) {
        const TColumn* column = FColumns->Items(i);
        // A hidden column keeps its place at width 0, so raw and data numbers stay a fixed offset
        // apart.
        SetColWidths(DataToRawColumn(i), column->Visible() ? column->Width() : 0);
    }
    if (FColumns->Count() == 0)
        SetColWidths(FIndicatorOffset, DefaultColWidth());
    const int rowHeight = QFontMetrics(font()).height() + 4;
    if (rowHeight != DefaultRowHeight())
        SetDefaultRowHeight(rowHeight);
    if (FTitleOffset)
        SetRowHeights(0, QFontMetrics(TitleFont).height() + 4);
    SetFixedRows(FTitleOffset);
    // Released before UpdateRowCount(), which does nothing while the lock is held.
    --FLayoutLock;
    UpdateRowCount();
    if (keepCol >= 0 && keepCol < FColumns->Count())
        SetCurrent(DataToRawColumn(keepCol), Row());
    UpdateActive();
    UpdateScrollBars();
    InvalidateGrid();
}

void TCustomDBGrid::UpdateRowCount()
{
    if (FLayoutLock)
        return;
    ++FLayoutLock;
    const int titles = FTitleOffset ? RowHeights(0) + GridLineWidth() : 0;
    // A row takes its height plus one grid line, but the last one needs no line below it, hence
    // the line width added to the viewport's height. With a viewport of 205, a line of 1, titles
    // of 21 and rows of 19 in all, (205 + 1 - 21) / 19 gives 9 whole rows.
    const int rowHeight = DefaultRowHeight() + GridLineWidth();
    // Rows that are seen whole: the current record is never the one cut by
    // the bottom edge (a list opened on a row far down shows it entire).
    const int fit = qMax(1, (viewport()->height() + GridLineWidth() - titles) / rowHeight);
    // The buffer is sized before RecordCount() is read, as the rows shown are the records it
    // holds.
    FDataLink->SetBufferCount(fit);
    // An empty or closed dataset still has one data row, which DrawCell fills with the plain
    // background.
    const int rows = FTitleOffset + qMax(1, FDataLink->RecordCount());
    if (rows != RowCount()) {
        SetRowCount(rows);
        for (int r = FTitleOffset; r < rows; ++r)
            SetRowHeights(r, DefaultRowHeight());
    }
    --FLayoutLock;
}

void TCustomDBGrid::UpdateActive()
{
    const int active = FDataLink->Active() ? qMax(0, FDataLink->ActiveRecord()) : 0;
    // With titles, active record 3 is raw row 4. The limit covers a row count that is smaller than
    // the link's position, and a negative active record has already become 0.
    const int row = qMin(FTitleOffset + active, RowCount() - 1);
    if (row != Row() && row >= FixedRows())
        SetCurrent(Col(), row);
    InvalidateEditor();
}

void TCustomDBGrid::LinkActive(bool)
{
    LayoutChanged();
}

void TCustomDBGrid::DataChanged()
{
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBars();
    InvalidateGrid();
    // Text still being typed must survive a refresh, so the editor is reloaded only when nothing
    // in it waits to be written.
    if (EditorMode() && !FDataLink->Modified() && InplaceEditor())
        InplaceEditor()->UpdateContents();
}

void TCustomDBGrid::Scroll(int)
{
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBars();
    InvalidateGrid();
    // After a scroll the editor stands over another record, so it is reloaded whatever its mark
    // says. CheckBrowse and the key handler write pending text out before they move.
    if (EditorMode() && InplaceEditor())
        InplaceEditor()->UpdateContents();
}

void TCustomDBGrid::RecordChanged(TField*)
{
    InvalidateRow(Row());
    if (EditorMode() && !FDataLink->Modified() && InplaceEditor())
        InplaceEditor()->UpdateContents();
}

void TCustomDBGrid::EditingChanged()
{
    // The indicator alone shows whether the record is being edited, so the rest of the row needs
    // no repaint.
    if (FIndicatorOffset)
        InvalidateCell(0, Row());
}

void TCustomDBGrid::UpdateData()
{
    if (!FDataLink->Modified())
        return;
    // Cleared before the text is set: should the field report the change back, RecordChanged then
    // finds no pending text and reloads the editor with what the field made of it.
    FDataLink->SetModified(false);
    if (TField* field = SelectedField())
        field->SetText(InplaceEditor() ? InplaceEditor()->EditText() : QString());
}

void TCustomDBGrid::InvalidateTitles()
{
    if (FTitleOffset)
        InvalidateRow(0);
}

// DefaultWidth and DrawTitleCell both use this indent, so a default width always has room for what
// stands before the title's text.
int TCustomDBGrid::TitleIndent(const TColumn*) const { return TextMargin; }

void TCustomDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

// --- painting ---

void TCustomDBGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state)
{
    const int dataCol = RawToDataColumn(col);
    if (row < FTitleOffset) {
        if (dataCol < 0 || dataCol >= FColumns->Count())
            canvas.fillRect(rect, ToQColor(FixedColor()));
        else
            DrawTitleCell(canvas, rect, dataCol, FColumns->Items(dataCol), state);
        return;
    }
    const int dataRow = DataRowOf(row);
    if (dataCol < 0) {
        DrawIndicator(canvas, rect, dataRow);
        return;
    }
    // Covers the spare row of an empty dataset and the spare column of a grid without fields.
    if (!FDataLink->Active() || dataRow >= FDataLink->RecordCount() || dataCol >= FColumns->Count()) {
        canvas.fillRect(rect, ToQColor(Color()));
        return;
    }
    // Fields give the values of the link's active record, so it is pointed at the row being drawn
    // for the length of one cell. It has to be put back, since the indicator, clicks and
    // UpdateActive take it for the real current record.
    const int old = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(dataRow);
    DrawColumnCell(canvas, rect, dataCol, FColumns->Items(dataCol), state);
    FDataLink->SetActiveRecord(old);
}

void TCustomDBGrid::DrawColumnCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                                   TGridDrawState state)
{
    // A handler replaces the default drawing entirely, the background included.
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, canvas, rect, dataCol, column, state);
    else
        DefaultDrawColumnCell(canvas, rect, dataCol, column, state);
}

void TCustomDBGrid::DefaultDrawColumnCell(QPainter& canvas, const QRect& rect, int, TColumn* column,
                                          TGridDrawState state)
{
    // The selected cell loses its highlight when the grid loses focus, unless the options keep the
    // selection visible or select whole rows.
    const bool highlight = (state & gdSelected) && (hasFocus() || (FOptions & dgAlwaysShowSelection) ||
                                                    (FOptions & dgRowSelect));
    canvas.fillRect(rect, ToQColor(highlight ? clHighlight : column->Color()));
    const TField* field = column->Field();
    if (!field)
        return;
    canvas.setFont(column->Font);
    canvas.setPen(ToQColor(highlight ? clHighlightText : column->FontColor));
    const Qt::Alignment align = column->Alignment() == taRightJustify ? Qt::AlignRight
                                : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft;
    canvas.drawText(rect.adjusted(TextMargin, 0, -TextMargin, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                    field->DisplayText());
}

void TCustomDBGrid::DrawTitleCell(QPainter& canvas, const QRect& rect, int, TColumn* column, TGridDrawState)
{
    canvas.fillRect(rect, ToQColor(column->Title()->Color));
    canvas.setFont(column->Title()->Font);
    canvas.setPen(ToQColor(column->Title()->FontColor));
    const TAlignment a = column->Title()->Alignment;
    const Qt::Alignment align = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    canvas.drawText(rect.adjusted(TitleIndent(column), 0, -TextMargin, 0),
                    int(align | Qt::AlignVCenter) | Qt::TextSingleLine, column->Title()->Caption());
}

void TCustomDBGrid::DrawIndicator(QPainter& canvas, const QRect& rect, int dataRow)
{
    canvas.fillRect(rect, ToQColor(FixedColor()));
    // DrawCell comes here before it moves the active record, so the comparison is with the real
    // one.
    if (!FDataLink->Active() || dataRow != FDataLink->ActiveRecord())
        return;
    // The painter is shared with the cells drawn next, which must not inherit the smoothing, pen
    // and brush set here.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(palette().color(QPalette::ButtonText));
    const QPoint c = rect.center();
    // An upright bar marks an edited record, a cross a new one, and an arrow pointing right any
    // other state.
    switch (FDataLink->DataSet()->State()) {
    case dsEdit:
        canvas.drawRect(c.x() - 1, c.y() - 4, 2, 8);
        break;
    case dsInsert:
        canvas.drawRect(c.x() - 3, c.y() - 1, 7, 2);
        canvas.drawRect(c.x() - 1, c.y() - 3, 2, 7);
        break;
    default:
        canvas.drawPolygon(QPolygon({c + QPoint(-2, -4), c + QPoint(2, 0), c + QPoint(-2, 4)}));
    }
    canvas.restore();
}

// --- navigation ---

bool TCustomDBGrid::SelectCell(int col, int)
{
    const int dataCol = RawToDataColumn(col);
    if (dataCol < 0 || dataCol >= FColumns->Count() || !FColumns->Items(dataCol)->Visible())
        return false;
    if (col != Col()) {
        // Pending text is written while SelectedField() still names the column being left; after
        // the move it would land in the wrong field. ColExit runs before the move for the same
        // reason, so its handler still sees the old column.
        if (EditorMode() && FDataLink->Modified()) {
            UpdateText();
            FDataLink->UpdateRecord();
        }
        ColExit();
        FLastCol = col;
    }
    return true;
}

void TCustomDBGrid::TopLeftChanged()
{
    InvalidateEditor();
}

void TCustomDBGrid::ColWidthsChanged()
{
    // Widths set by LayoutChanged arrive here too and must not count as the user's.
    if (FLayoutLock)
        return;
    // The user sized a column: the column keeps the width.
    ++FLayoutLock;
    // SetWidth asks for a layout, which the lock suppresses so that the widths still to be read
    // are not overwritten. Changed() marks the columns as customized all the same, so sizing one
    // column ends their following of the fields.
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumn* column = FColumns->Items(i);
        const int width = ColWidths(DataToRawColumn(i));
        // Columns whose width did not change are left alone and keep their automatic width.
        if (column->Visible() && width > 0 && width != column->Width())
            column->SetWidth(width);
    }
    --FLayoutLock;
}

void TCustomDBGrid::ColumnMoved(int fromIndex, int toIndex)
{
    const int from = RawToDataColumn(fromIndex), to = RawToDataColumn(toIndex);
    if (from < 0 || to < 0 || from >= FColumns->Count() || to >= FColumns->Count())
        return;
    // SetIndex would lay the grid out by itself; under the lock that request is dropped, and one
    // layout follows with the columns in their final order.
    ++FLayoutLock;
    FColumns->Items(from)->SetIndex(to);
    --FLayoutLock;
    LayoutChanged();
    if (OnColumnMoved)
        OnColumnMoved(this, from, to);
}

void TCustomDBGrid::UpdateScrollBars()
{
    // The base class goes first, as the vertical bar's values are then replaced by the dataset's.
    TCustomGrid::UpdateScrollBars();
    // The vertical bar stands for the cursor in the dataset.
    QScrollBar* bar = verticalScrollBar();
    const bool active = FDataLink->Active();
    const TDataSet* ds = active ? FDataLink->DataSet() : nullptr;
    const int count = ds ? ds->DisplayCount() : 0;
    // With 100 records the range is 0 to 99 and the value is the record's index. A missing
    // position, given as a negative index, shows as 0.
    bar->setRange(0, qMax(0, count - 1));
    bar->setPageStep(qMax(1, FDataLink->BufferCount()));
    bar->setValue(ds ? qMax(0, ds->DisplayIndex()) : 0);
}

void TCustomDBGrid::VerticalScrolled(int action)
{
    if (!FDataLink->Active())
        return;
    TDataSet* ds = FDataLink->DataSet();
    // Text in the editor belongs to the record being left, so it is written out before any move.
    CheckBrowse();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ds->MoveBy(1); break;
    case QAbstractSlider::SliderSingleStepSub: ds->MoveBy(-1); break;
    case QAbstractSlider::SliderPageStepAdd: ds->MoveBy(qMax(1, VisibleRowCount())); break;
    case QAbstractSlider::SliderPageStepSub: ds->MoveBy(-qMax(1, VisibleRowCount())); break;
    case QAbstractSlider::SliderToMinimum: ds->First(); break;
    case QAbstractSlider::SliderToMaximum: ds->Last(); break;
    case QAbstractSlider::SliderMove:
        // The slider gives an absolute position, but the dataset moves by a distance: at slider 40
        // with record 25 current, it moves by 15.
        ds->MoveBy(verticalScrollBar()->sliderPosition() - qMax(0, ds->DisplayIndex()));
        break;
    default: break;
    }
    // Puts the bar where the dataset really ended up, which may be short of the distance asked
    // for.
    UpdateScrollBars();
}

// Writes the editor's text and closes it. The record itself is neither posted nor cancelled here.
void TCustomDBGrid::CheckBrowse()
{
    if (EditorMode()) {
        UpdateText();
        HideEditor();
    }
}

void TCustomDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (!FDataLink->Active()) {
        TCustomGrid::keyPressEvent(event);
        return;
    }
    TDataSet* ds = FDataLink->DataSet();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Wraps a step of the dataset so that editing carries on across it: the text is written first,
    // and if the move closed the editor, it opens again on the new record. The keys using it
    // return without the base class, since the current row follows the dataset through
    // UpdateActive.
    auto move = [&](auto step) {
        const bool wasEditing = EditorMode();
        if (wasEditing)
            UpdateText();
        step();
        if (wasEditing && !EditorMode())
            ShowEditor();
    };
    switch (event->key()) {
    case Qt::Key_Up: move([&] { ds->MoveBy(-1); }); return;
    case Qt::Key_Down: move([&] { ds->MoveBy(1); }); return;
    case Qt::Key_PageUp: move([&] { ds->MoveBy(-qMax(1, VisibleRowCount())); }); return;
    case Qt::Key_PageDown: move([&] { ds->MoveBy(qMax(1, VisibleRowCount())); }); return;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Only with Ctrl do these keys move through the records; alone they go to the base class.
        if (ctrl) {
            move([&] { event->key() == Qt::Key_Home ? ds->First() : ds->Last(); });
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Finishes the cell, not the record: the text goes to the field and the dataset stays in
        // its edit state.
        if (EditorMode()) {
            UpdateText();
            FDataLink->UpdateRecord();
            HideEditor();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape works in two steps. The first drops the typed text and shows the field's value
        // again; the next finds nothing pending, closes the editor and cancels the record's
        // changes.
        if (EditorMode() && FDataLink->Modified()) {
            FDataLink->SetModified(false);
            InplaceEditor()->UpdateContents();
            return;
        }
        HideEditor();
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->Cancel();
        return;
    case Qt::Key_Insert:
        if (!FReadOnly && (FOptions & dgEditing) && ds->CanModify())
            ds->Insert();
        return;
    default:
        break;
    }
    TCustomGrid::keyPressEvent(event);
}

void TCustomDBGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    const int dataCol = RawToDataColumn(cell.X);
    const bool onColumn = dataCol >= 0 && dataCol < FColumns->Count();
    if (event->button() == Qt::LeftButton && cell.Y >= 0 && cell.Y < FTitleOffset) {
        // The base class runs first because it sets FSizingCol when the press takes hold of a
        // column's edge; such a press is then not reported as a title click.
        TCustomGrid::mousePressEvent(event);
        if (FSizingCol < 0 && onColumn && (FOptions & dgTitleClick))
            TitleClick(FColumns->Items(dataCol));
        return;
    }
    if (event->button() != Qt::LeftButton || cell.Y < FTitleOffset || !FDataLink->Active()) {
        TCustomGrid::mousePressEvent(event);
        return;
    }
    const int dataRow = DataRowOf(cell.Y);
    // A press below the last record does nothing.
    if (dataRow >= FDataLink->RecordCount())
        return;
    // Taken before the move, after which the active record is a different one. Below, a distance
    // of 0 also tells that the click fell on the row that was already current.
    const int distance = dataRow - FDataLink->ActiveRecord();
    if (distance != 0) {
        CheckBrowse();
        FDataLink->MoveBy(distance);
    }
    if (onColumn) {
        // A click on the cell that is already current opens the editor; any other click only
        // selects. Row() is read after the move, because the buffer may have scrolled and the
        // record may now stand on another row than the one clicked.
        if (cell.X == Col() && distance == 0 && (GridOptions() & goEditing) && !EditorMode())
            ShowEditor();
        else
            FocusCell(cell.X, Row());
        CellClick(FColumns->Items(dataCol));
    }
}

void TCustomDBGrid::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of a common wheel, positive when rolled away from the user: 240
    // makes 2 notches and moves two records back. A smaller delta gives 0 and moves nothing.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0 && FDataLink->Active()) {
        CheckBrowse();
        FDataLink->MoveBy(-notches);
    }
    event->accept();
}

void TCustomDBGrid::resizeEvent(QResizeEvent* event)
{
    TCustomGrid::resizeEvent(event);
    // The order matters: the new height sets the buffer's size, the active row is then placed
    // within it, and the bar's page step reads it.
    UpdateRowCount();
    UpdateActive();
    UpdateScrollBars();
}

void TCustomDBGrid::TitleClick(TColumn* column)
{
    if (OnTitleClick)
        OnTitleClick(column);
}

void TCustomDBGrid::CellClick(TColumn* column)
{
    if (OnCellClick)
        OnCellClick(column);
}

void TCustomDBGrid::ColEnter()
{
    if (OnColEnter)
        OnColEnter(this);
}

void TCustomDBGrid::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

// --- the in-place editor ---

bool TCustomDBGrid::CanEditShow() const
{
    if (!TCustomGrid::CanEditShow() || FReadOnly || !FDataLink->Active())
        return false;
    const TColumn* column = SelectedColumn();
    // Asks only about the column, not the field's own ReadOnly(): the editor may open over a
    // read-only field, and CanEditModify then refuses the change.
    return column && column->Field() && !column->ReadOnly();
}

bool TCustomDBGrid::CanEditModify()
{
    const TColumn* column = SelectedColumn();
    const TField* field = column ? column->Field() : nullptr;
    if (!field || field->ReadOnly() || column->ReadOnly() || FReadOnly || !FDataLink->Active())
        return false;
    if (!FDataLink->DataSet()->CanModify())
        return false;
    // When the record is not yet being edited, typing may start the edit only if the data source
    // allows it through AutoEdit.
    return FDataLink->Editing() || FDataLink->DataSource()->AutoEdit();
}

void TCustomDBGrid::EditorShown(TInplaceEdit* editor)
{
    const TColumn* column = SelectedColumn();
    if (!column)
        return;
    // The editor takes the column's font, colours and alignment, so the text keeps its look when
    // the editor opens over the cell.
    editor->setFont(column->Font);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, ToQColor(column->Color()));
    palette.setColor(QPalette::Text, ToQColor(column->FontColor));
    editor->setPalette(palette);
    editor->setAlignment(column->Alignment() == taRightJustify ? Qt::AlignRight
                         : column->Alignment() == taCenter   ? Qt::AlignHCenter
                                                             : Qt::AlignLeft);
}

void TCustomDBGrid::EditChanged()
{
    // Marked first: starting the edit re-reads the record, which must not
    // put the field's old text back into the editor.
    FDataLink->SetModified(true);
    if (!FDataLink->Editing())
        FDataLink->Edit();
}

QString TCustomDBGrid::GetEditText(int col, int)
{
    const int dataCol = RawToDataColumn(col);
    if (!FDataLink->Active() || dataCol < 0 || dataCol >= FColumns->Count())
        return {};
    const TField* field = FColumns->Items(dataCol)->Field();
    // The editor works on Text(), while the cells paint DisplayText(); the two can differ when a
    // field formats its value for display.
    return field ? field->Text() : QString();
}

// Does nothing because typed text is not stored in the grid: it stays in the editor until
// UpdateData() writes it to the field.
void TCustomDBGrid::SetEditText(int, int, const QString&) {}

TEditStyle TCustomDBGrid::GetEditStyle(int, int)
{
    // The cell passed in is not consulted, as the editor belongs to the selected column. A column
    // with a pick list gets the drop-down style.
    const TColumn* column = SelectedColumn();
    return column && !column->PickList.isEmpty() ? esPickList : esSimple;
}
