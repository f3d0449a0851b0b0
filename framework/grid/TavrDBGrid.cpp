#include "framework/grid/TavrDBGrid.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrColorLightness.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrDateTexts.h"
#include "framework/core/TavrFonts.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TimerClock.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGridInplaceEdit.h"
#include "framework/grid/TavrDBGridPrivate.h"
#include "framework/grid/SelColor.h"
#include "framework/look/MdColors.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Theming.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/grid/InplaceEdit.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A release this near a title's right edge shows the column's note.
constexpr int NoteZone = 30;
const TColor FoundCellColor = 6316283;

const QString DataEsteEronata = QStringLiteral("Data este eronata !!");
const QString ValoareaDepasestePrecizia = QStringLiteral("Valoarea depaseste precizia coloanei");

// The sort mark's box in a title of that font: as tall as the caption's
// capitals with their smoothed edges, a little wider.
QSize SortMarkBox(const QFont& font)
{
    const int h = qMax(6, qRound(QFontMetricsF(font).capHeight()) + 1);
    return QSize(h + 2, h);
}

// The text on the Dark theme's row bar: the readable shade, or, where that
// only just reads (on a mid grey, where smoothed letters fall below it),
// white or black, whichever reads better.
TColor BarTextColor(TColor text, TColor back)
{
    const TColor readable = ThemeReadable(text, back, 0);
    const TColor pure = ContrastRatio(clWhite, back) >= ContrastRatio(clBlack, back) ? clWhite : clBlack;
    const double ratio = ContrastRatio(readable, back);
    return ratio < 5.0 && ContrastRatio(pure, back) > ratio ? pure : readable;
}

// The five indicator pictures at the indicator column's size, in the ink
// that reads on the fixed colour.
QPixmap IndicatorPicture(TTavrIndicator kind, const QColor& ink)
{
    QPixmap pixmap(8, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (kind) {
    case indArrow:
        p.drawPolygon(QPolygonF({QPointF(1.5, 2), QPointF(6.5, 6), QPointF(1.5, 10)}));
        break;
    case indEdit: // a pencil
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(2, 10), QPointF(6.5, 2.5));
        p.drawLine(QPointF(1.5, 10.5), QPointF(3, 10.5));
        break;
    case indInsert: // a star
        p.setPen(QPen(ink, 1.3));
        p.drawLine(QPointF(4, 2), QPointF(4, 10));
        p.drawLine(QPointF(0.5, 4), QPointF(7.5, 8));
        p.drawLine(QPointF(0.5, 8), QPointF(7.5, 4));
        break;
    case indMultiDot:
        p.drawEllipse(QPointF(4, 6), 2.2, 2.2);
        break;
    case indMultiArrow:
        p.drawPolygon(QPolygonF({QPointF(1.5, 2), QPointF(6.5, 6), QPointF(1.5, 10)}));
        p.setBrush(ink.lightness() < 128 ? Qt::white : Qt::black);
        p.drawEllipse(QPointF(3, 6), 1.1, 1.1);
        break;
    }
    return pixmap;
}

Qt::Alignment QtAlign(TAlignment a)
{
    return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

bool IsEditingState(TDataSetState state)
{
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

} // namespace

// --- TTavrDBGridDataLink ---------------------------------------------------------------

void TTavrDBGridDataLink::ActiveChanged()
{
    TGridDataLink::ActiveChanged();
    auto* grid = static_cast<TTavrDBCustomGrid*>(FGrid);
    // A dataset the grid no longer shows gets its own record filter back.
    if (grid->FilterRow().FilteredDataSet() && grid->FilterRow().FilteredDataSet() != DataSet())
        grid->FilterRow().DropFilterHandler();
    grid->ApplyReadOnlyOnEmpty();
}

void TTavrDBGridDataLink::DataSetChanged()
{
    TGridDataLink::DataSetChanged();
    auto* grid = static_cast<TTavrDBCustomGrid*>(FGrid);
    grid->ApplyReadOnlyOnEmpty();
    grid->UpdateGridWidth();
}

void TTavrDBGridDataLink::EditingChanged()
{
    static_cast<TTavrDBCustomGrid*>(FGrid)->InvalidateIndicator();
}

void TTavrDBGridDataLink::UpdateData()
{
    if (FInUpdateData_ || !Modified())
        return;
    FInUpdateData_ = true;
    auto* grid = static_cast<TTavrDBCustomGrid*>(FGrid);
    try {
        grid->UpdateText();
        grid->DoBeforeUpdateData();
        TGridDataLink::UpdateData();
        grid->DoAfterUpdateData();
        SetModified(false);
    } catch (const std::exception&) {
        // The field's refusal stays in the trace; the user meets the grid's.
        TraceIgnoredError(QStringLiteral("Grid cell"));
        FInUpdateData_ = false;
        SetModified(true);
        grid->DoErrorUpdateData();
    }
    FInUpdateData_ = false;
}

// --- TTavrDBCustomGrid: life -------------------------------------------------------------

TTavrDBCustomGrid::TTavrDBCustomGrid(QWidget* parent) : TCustomDBGrid(parent), d(std::make_unique<TPrivate>())
{
    FDataLink = std::make_unique<TTavrDBGridDataLink>(this);
    d->FStateDataLink = std::make_unique<TTavrDBGridStateDataLink>(this);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    TitleFont = small;
    AcquireCellBitmap();
    SetOptions(Options() & ~dgCancelOnExit);
    GridLineColor = LinesColor;
    setObjectName(Design.Prefix);
}

TTavrDBCustomGrid::~TTavrDBCustomGrid()
{
    // Leave the dataset while this is still the framework's grid: the link's
    // handlers reach members that are gone once the base destructor runs.
    StopAutoScroll();
    FFilter.DropFilterHandler();
    FDataLink->SetDataSource(nullptr);
    SetMultiSelectField(-1);
    if (ColumnEditorCallBack)
        ColumnEditorCallBack(this, cemFree);
    ReleaseCellBitmap();
}

// --- the state behind the implementation pointer ---

const TTavrDBCustomGrid::TPaintInplaceEvent& TTavrDBCustomGrid::OnPaintInplaceEdit() const { return d->FOnPaintInplaceEdit; }
QString TTavrDBCustomGrid::SiglaName() const { return d->FSiglaName; }
const QImage& TTavrDBCustomGrid::BMPSiglaFirma() const { return d->FBMPSiglaFirma; }
TColor TTavrDBCustomGrid::ZebraColor() const { return d->FZebraColor; }
int TTavrDBCustomGrid::HeightFactor() const { return d->FHeightFactor; }
bool TTavrDBCustomGrid::HasRefreshButton() const { return d->FHasRefreshButton; }
TDataSource* TTavrDBCustomGrid::StateDataSource() const { return d->FStateDataLink->DataSource(); }
int TTavrDBCustomGrid::NewFixedCols() const { return d->FFixedCols; }
TRefreshButtonState TTavrDBCustomGrid::RefreshButtonState() const { return d->FRefreshButtonState; }
TTavrDBColumn* TTavrDBCustomGrid::SortedColumn() const { return d->FSortedColumn; }
int TTavrDBCustomGrid::SearchColumn() const { return d->FSearchColumn; }
QString TTavrDBCustomGrid::SearchText() const { return d->FSearchText; }
void TTavrDBCustomGrid::SetSearchText(const QString& value)
{
    // The title shows the text: one cleared from a form (before an edit form
    // opens over the list) left the old text, and the title's control
    // stepped aside for it, until something else repainted the titles.
    if (value != d->FSearchText)
        InvalidateTitles();
    d->FSearchText = value;
}
int TTavrDBCustomGrid::FindedColumn() const { return d->FFindedColumn; }
bool TTavrDBCustomGrid::SearchMode() const { return d->FSearchMode; }
const QList<qint64>* TTavrDBCustomGrid::MultiSelectColl() const { return d->FMultiSelectColl.get(); }
int TTavrDBCustomGrid::MultiSelectCount() const { return d->FMultiSelectColl ? int(d->FMultiSelectColl->size()) : 0; }
TTavrColorareReguli* TTavrDBCustomGrid::ColorRules() const { return d->FColorRules.get(); }

void TTavrDBCustomGrid::InitForLoaded()
{
    ForceSameColor = FromQColor(palette().color(QPalette::Text)) == ColorToRGB(Color());
    // A grid whose texts are invisible keeps its designed sizes.
    if (!ForceSameColor) {
        QFont gridFont = font();
        SetGridFontSize(this, gridFont);
        setFont(gridFont);
        SetGridFontSize(this, TitleFont);
        for (int i = 0; i < Columns().Count(); ++i) {
            TTavrDBColumn* column = Column(i);
            SetGridFontSize(this, column->Font);
            SetGridFontSize(this, column->Title()->Font);
            if (QWidget* control = column->Title()->Ctrl() ? column->Title()->Ctrl()->Control() : nullptr) {
                QFont f = control->font();
                SetGridFontSize(this, f);
                control->setFont(f);
            }
        }
    }
    FConfig.RecordDesignedColours();
    FGroups.Recount(false);
}

void TTavrDBCustomGrid::SetCurCol(int value)
{
    if (value == Col())
        return;
    try {
        SetCol(value);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("CurCol"));
    }
}

void TTavrDBCustomGrid::AddSuplimentare(QStringList& suplim) { suplim.clear(); }

void TTavrDBCustomGrid::SetOnPaintInplaceEdit(TPaintInplaceEvent value)
{
    d->FOnPaintInplaceEdit = std::move(value);
    if (auto* editor = qobject_cast<TTavrDBGridInplaceEdit*>(InplaceEditor()))
        editor->OnPaintInplaceEdit = d->FOnPaintInplaceEdit;
}

// --- the logo below the rows -------------------------------------------------------------------

namespace {

// The colour the free area takes: the parent's when it is a form or a panel.
TColor BackUnderRows(const QWidget* grid, TColor own)
{
    const QWidget* parent = grid->parentWidget();
    return parent && (parent->isWindow() || IsPanel(parent)) ? ControlColor(parent) : own;
}

} // namespace

void TTavrDBCustomGrid::SetSiglaName(const QString& value)
{
    d->FSiglaName = value;
    if (value.isEmpty())
        return;
    const QString file = ExeFile(value + QStringLiteral(".png"));
    QImage picture;
    // A picture that cannot be read leaves the logo as it was.
    if (file.isEmpty() || !QFile::exists(file) || !picture.load(file))
        return;
    QImage band(picture.width(), picture.height() + 20, QImage::Format_ARGB32);
    band.fill(ToQColor(BackUnderRows(this, Color())));
    QPainter p(&band);
    p.drawImage(0, 0, picture);
    p.end();
    d->FBMPSiglaFirma = band;
    viewport()->update();
}

int TTavrDBCustomGrid::RowsBottom() const
{
    int bottom = 0;
    for (int r = RowCount() - 1; r >= 0; --r) {
        const QRect cell = CellRect(0, r);
        if (!cell.isEmpty()) {
            bottom = qMax(bottom, cell.bottom() + 1 + GridLineWidth());
            break;
        }
    }
    return bottom;
}

void TTavrDBCustomGrid::Paint(QPainter& canvas)
{
    TCustomDBGrid::Paint(canvas);
    // The layout a cell's reads changed, now that no cell is in use; the
    // grid is painted again in it.
    if (std::exchange(d->FLayoutWaits, false))
        LayoutChanged();
    const int top = RowsBottom();
    const QRect client = viewport()->rect();
    if (d->FBMPSiglaFirma.isNull() || top >= client.bottom() + 1)
        return;
    const QRect free(0, top, client.width(), client.bottom() + 1 - top);
    canvas.fillRect(free, ToQColor(BackUnderRows(this, Color())));
    // Centred over the columns, bottom-aligned; cut by the grid's edges, never scaled.
    int columnsWidth = 0;
    for (int c = 0; c < ColCount(); ++c)
        if (!CellRect(c, 0).isEmpty())
            columnsWidth = qMax(columnsWidth, CellRect(c, 0).right() + 1);
    const int x = d->FBMPSiglaFirma.width() >= columnsWidth ? 0 : (columnsWidth - d->FBMPSiglaFirma.width()) / 2;
    const int y = qMax(top, client.bottom() + 1 - d->FBMPSiglaFirma.height());
    canvas.save();
    canvas.setClipRect(QRect(0, top, qMax(columnsWidth, 1), free.height()), Qt::IntersectClip);
    canvas.drawImage(x, y, d->FBMPSiglaFirma);
    canvas.restore();
}

// --- settings ---

void TTavrDBCustomGrid::SetZebraColor(TColor value)
{
    d->FZebraColor = value;
    InvalidateGrid();
}

void TTavrDBCustomGrid::SetHeightFactor(int value)
{
    if (value == d->FHeightFactor)
        return;
    d->FHeightFactor = value;
    for (int r = TitleOffset(); r < RowCount(); ++r)
        SetRowHeights(r, value > 0 ? DefaultRowHeight() * value : DefaultRowHeight());
    InvalidateGrid();
}

void TTavrDBCustomGrid::SetHasRefreshButton(bool value)
{
    if (value == d->FHasRefreshButton)
        return;
    d->FHasRefreshButton = value;
    InvalidateCell(0, 0);
}

void TTavrDBCustomGrid::SetStateDataSource(TDataSource* value)
{
    d->FStateDataLink->SetDataSource(value);
}

void TTavrDBCustomGrid::ApplyReadOnlyOnEmpty()
{
    if (!(GridWorkingMods & gwmROOnEmptyDS) || !DataLink()->Active())
        return;
    const TDataSet* ds = DataLink()->DataSet();
    if (ds->IsEmpty()) {
        if (!d->FOriginalROSet) {
            d->FOriginalRO = ReadOnly();
            d->FOriginalROSet = true;
        }
        SetReadOnly(true);
        d->FBlockShowEditor = true;
        HideEditor();
    } else if (d->FOriginalROSet) {
        d->FBlockShowEditor = false;
        d->FOriginalROSet = false;
        SetReadOnly(d->FOriginalRO);
    }
}

void TTavrDBCustomGrid::UpdateGridWidth()
{
    if (!(GridWorkingMods & gwmAutoResizeOnColChange))
        return;
    int wanted = width() - viewport()->width();
    for (int c = 0; c < ColCount(); ++c)
        if (ColWidths(c) >= 0)
            wanted += ColWidths(c) + GridLineWidth();
    if (wanted != width() && wanted > 0) {
        resize(wanted, height());
        InvalidateGrid();
    }
}

void TTavrDBCustomGrid::InvalidateIndicator()
{
    if (IndicatorOffset() && DataLink()->Active())
        InvalidateCell(0, TitleOffset() + qMax(0, DataLink()->ActiveRecord()));
}

// --- painting -------------------------------------------------------------------------------

void TTavrDBCustomGrid::DrawCell(QPainter& canvas, int col, int row, const QRect& rect, TGridDrawState state)
{
    GridLineColor = ThemeDarkColor(ColorToRGB(LinesColor));
    const int dataCol = RawToDataColumn(col);
    const int dataRow = DataRowOf(row);
    CurrentDrawingRow = dataRow;
    // A calculation the cell's reads run may close the dataset: its new
    // layout would free the column painted here (the default columns go
    // with the fields), read again after the value. Paint makes it after.
    struct TDrawing {
        bool& Flag;
        bool Old;
        explicit TDrawing(bool& flag) : Flag(flag), Old(std::exchange(flag, true)) {}
        ~TDrawing() { Flag = Old; }
    } drawing(d->FDrawingCell);
    if (dataRow < 0) {
        if (dataCol < 0) {
            canvas.fillRect(rect, ToQColor(FixedColor()));
            if (d->FHasRefreshButton) {
                QFont f(QStringLiteral("Segoe UI"));
                f.setPixelSize(11);
                canvas.setFont(f);
                canvas.setPen(ToQColor(EnsureContrast(clRed, ColorToRGB(FixedColor()), 4.5)));
                canvas.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("R"));
            }
        } else if (dataCol < Columns().Count())
            DrawTitleCell(canvas, rect, dataCol, Columns()[dataCol], state);
        else
            canvas.fillRect(rect, ToQColor(FixedColor()));
        return;
    }
    if (dataCol < 0) {
        DrawIndicator(canvas, rect, dataRow);
        return;
    }
    // A cell past the columns (a grid without columns has one) shows the
    // grid's colour, not what the viewport held.
    if (dataCol >= Columns().Count()) {
        canvas.fillRect(rect, ToQColor(Color()));
        return;
    }
    TTavrDBColumn* column = Column(dataCol);
    if (!DataLink()->Active() || dataRow >= DataLink()->RecordCount()) {
        canvas.fillRect(rect, ToQColor(dataCol < d->FFixedCols ? column->Title()->Color : Color()));
        return;
    }
    const bool marked = IsRowMarked(dataRow);
    const int old = DataLink()->ActiveRecord();
    DataLink()->SetActiveRecord(dataRow);
    DrawDataCell(canvas, rect, dataCol, column, state, dataRow, marked);
    // Closed and opened anew by a calculation the cell read, the dataset's
    // rows are counted from its first again: the row the current record
    // had would now name another record, which reads of the current one
    // then answered from until the next move. The current record is shown.
    DataLink()->SetActiveRecord(d->FLayoutWaits ? DataLink()->ActiveRecord() : old);
}

bool TTavrDBCustomGrid::IsRowMarked(int dataRow)
{
    if (d->FMultiSelectField < 0 || !d->FMultiSelectColl || d->FMultiSelectColl->isEmpty() || !DataLink()->Active())
        return false;
    const int old = DataLink()->ActiveRecord();
    DataLink()->SetActiveRecord(dataRow);
    const bool marked = FindRowSelected();
    DataLink()->SetActiveRecord(old);
    return marked;
}

int TTavrDBCustomGrid::IndicatorOf(int dataRow)
{
    if (!DataLink()->Active() || dataRow < 0 || dataRow >= DataLink()->RecordCount())
        return -1;
    const bool current = dataRow == DataLink()->ActiveRecord();
    const bool marked = IsRowMarked(dataRow);
    if (!current && !marked)
        return -1;
    const TDataSetState st = DataLink()->DataSet()->State();
    if (current && st == dsEdit)
        return indEdit;
    if (current && st == dsInsert)
        return indInsert;
    if (st == dsBrowse && marked)
        return current ? indMultiArrow : indMultiDot;
    return indArrow;
}

void TTavrDBCustomGrid::DrawIndicator(QPainter& canvas, const QRect& rect, int dataRow)
{
    canvas.fillRect(rect, ToQColor(FixedColor()));
    // On the designer's surface the column stays empty.
    const int shown = IsDesigning(this) ? -1 : IndicatorOf(dataRow);
    if (shown < 0)
        return;
    const auto kind = TTavrIndicator(shown);
    const TColor ink = ContrastTextColor(ColorToRGB(FixedColor()));
    if (ink != d->FIndicatorInk || d->FIndicators[kind].isNull()) {
        d->FIndicatorInk = ink;
        for (int i = 0; i < 5; ++i)
            d->FIndicators[i] = IndicatorPicture(TTavrIndicator(i), ToQColor(ink));
    }
    const QPixmap& picture = d->FIndicators[kind];
    canvas.drawPixmap(rect.right() + 1 - picture.width() - 1, (rect.top() + rect.bottom() + 1 - picture.height()) / 2,
                      picture);
}

void TTavrDBCustomGrid::DrawTreeCell(QPainter& canvas, const QRect& rect, int dataCol, TTavrDBColumn* column,
                                     int dataRow, bool highlighted, const QString& value)
{
    TColor back = ColorToRGB(column->Color());
    TColor text = ColorToRGB(column->FontColor);
    if (highlighted) {
        text = clBlack;
        back = 0xC0C0C0;
    }
    bool isLeaf = true;
    int level = 0;
    if (OnCheckNodeType)
        OnCheckNodeType(this, column, dataCol, dataRow, isLeaf, level);
    QImage icon = isLeaf ? column->TreeIconLeaf : column->TreeIconNode;
    if (icon.isNull() && ImageSource && ImageSource->GlifeImg())
        if (const QImage* glyph = ImageSource->GlifeImg()->GlifeGetImage(isLeaf ? 1 : 0))
            icon = *glyph;
    bool painted = false;
    if (OnDrawTreeIcon)
        OnDrawTreeIcon(this, d->FTmpTreeIcon, column, dataCol, dataRow, isLeaf, level, painted);
    if (!painted && !icon.isNull()) {
        // The picture's colour at its transparency point lets the cell show through.
        d->FTmpTreeIcon = icon.convertToFormat(QImage::Format_ARGB32);
        const QPoint key = isLeaf ? column->TreeIconLeafTransp : column->TreeIconNodeTransp;
        if (d->FTmpTreeIcon.rect().contains(key)) {
            const QRgb transparent = d->FTmpTreeIcon.pixel(key);
            for (int y = 0; y < d->FTmpTreeIcon.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(d->FTmpTreeIcon.scanLine(y));
                for (int x = 0; x < d->FTmpTreeIcon.width(); ++x)
                    if (line[x] == transparent)
                        line[x] = 0;
            }
        }
    } else if (!painted)
        d->FTmpTreeIcon = QImage();
    canvas.fillRect(rect, ToQColor(back));
    int textLeft = rect.left() + 2;
    if (!d->FTmpTreeIcon.isNull()) {
        const int x = rect.left() + level * d->FTmpTreeIcon.width() + 2;
        canvas.drawImage(x, rect.top() + (rect.height() - d->FTmpTreeIcon.height()) / 2, d->FTmpTreeIcon);
        textLeft = x + d->FTmpTreeIcon.width() + 2;
    }
    canvas.setPen(ToQColor(text));
    canvas.setBrush(ToQColor(back));
    DrawCellText(canvas, QRect(textLeft, rect.top(), std::max(rect.right() - textLeft + 1, 0), rect.height()), 0, 2,
                 value, column->Alignment(), column->Hidden());
}

void TTavrDBCustomGrid::DrawDataCell(QPainter& canvas, const QRect& rect, int dataCol, TTavrDBColumn* column,
                                     TGridDrawState state, int dataRow, bool marked)
{
    const bool sameColor = ForceSameColor || column->FontColor == column->Color();
    const bool highlighted = (state & gdSelected) && (hasFocus() || (Options() & dgAlwaysShowSelection) ||
                                                      (Options() & dgRowSelect));
    const bool currentRow = dataRow == DataLink()->ActiveRecord();
    const bool found = (state & gdSelected) && d->FFindedColumn >= 0 && dataCol == d->FFindedColumn;
    const bool odd = (dataRow + TopRow()) % 2 != 0;
    const bool dark = ThemeMode() == TTavrThemeMode::Dark;
    QString value = column->CellText();
    // The dataset closed (or opened anew) while the value was read: the row
    // is no longer there to paint.
    if (d->FLayoutWaits) {
        canvas.fillRect(rect, ToQColor(Color()));
        return;
    }
    if (column->IsAutonumbering || column->FieldName().compare(QLatin1String("AUTONUMBERING"), Qt::CaseInsensitive) == 0)
        value = QString::number(DataLink()->FirstRecord() + dataRow + 1);
    canvas.setFont(column->Font);
    if (column->TreeColumn) {
        DrawTreeCell(canvas, rect, dataCol, column, dataRow, highlighted, value);
        return;
    }
    TColor back = ColorToRGB(column->Color());
    TColor text = ColorToRGB(column->FontColor);
    if (!isEnabled())
        text = ColorToRGB(clGrayText);
    bool painted = false;
    if (OnDrawACell) {
        QPainter& c = canvas;
        c.setPen(ToQColor(text));
        c.setBrush(ToQColor(back));
        OnDrawACell(this, c, rect, dataCol, column, state, painted);
        back = FromQColor(c.brush().color());
    }
    if (!painted && column->UseZebraColor && odd) {
        // A handler's colour is the row's own: its odd rows are darkened
        // row by row. The cached zebra colour holds only for the column's
        // own colour, or every odd row would take the first one's.
        if (OnDrawACell) {
            back = DarkenColor(back, 15);
        } else {
            if (column->FZebraColor == 0)
                column->FZebraColor = DarkenColor(back, 15);
            back = column->FZebraColor;
        }
    }
    if (!painted)
        text = sameColor ? back : ContrastTextColor(back);
    if (!painted && !sameColor && d->FColorRules->Count() > 0)
        if (const TTavrColorareRegula* rule = d->FColorRules->Cauta(DataLink()->DataSet(), column->FieldName())) {
            back = rule->Culoare;
            if (column->UseZebraColor && odd)
                back = DarkenColor(back, 8);
            text = rule->CuloareText == clNone ? ContrastTextColor(back) : rule->CuloareText;
            if (rule->Bold) {
                QFont bold = canvas.font();
                bold.setBold(true);
                canvas.setFont(bold);
            }
        }
    if (found) {
        back = FoundCellColor;
        text = ThemeReadable(text, back, 0);
    }
    const bool frozen = dataCol < d->FFixedCols;
    if (frozen) {
        back = ColorToRGB(FixedColor());
        text = ThemeReadable(text, back, 0);
    } else if (!marked && !highlighted) {
        if (currentRow && !sameColor && column->UseZebraColor)
            back = LightenColor(back, 10);
    } else if (sameColor)
        text = back;
    else if (!BarSelect) {
        back = SelColor;
        text = clBlack;
    } else if (marked && !dark && !painted) {
        back = BlendColors(back, SelColor, 55);
        text = ThemeReadable(text, back, 0);
    }
    TColor rowColor = clNone;
    if (dark && !painted && BarSelect && !frozen && !found && (marked || currentRow)) {
        back = ThemeHoverColor(back, highlighted && currentRow && !(Options() & dgRowSelect));
        rowColor = back;
        text = sameColor ? back : BarTextColor(text, back);
    }
    if (!painted) {
        canvas.setPen(ToQColor(text));
        canvas.setBrush(ToQColor(back));
        DrawCellText(canvas, rect, 2, 2, value, column->Alignment(), column->Hidden());
    }
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, canvas, rect, dataCol, column, state);
    // The bar of the current row: grey lines along its top and bottom.
    if (currentRow && BarSelect) {
        const QColor bar = ToQColor(rowColor == clNone ? clGray : ThemeDimColor(rowColor));
        canvas.fillRect(rect.left(), rect.top(), rect.width(), 1, bar);
        canvas.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bar);
    }
}

// Ascending points down (the values grow downwards), descending up; a
// column that can be sorted shows both, smaller and paler. The shade reads
// on the title as a graphic must (3:1).
void TTavrDBCustomGrid::DrawSortMark(QPainter& canvas, const QRect& rect, TTavrDBColumn* column, TColor back)
{
    if (!column->Sortable)
        return;
    const int way = column == d->FSortedColumn ? column->SortedWay() : 0;
    const QSize box = SortMarkBox(column->Title()->Font);
    if (box.height() > rect.height() - 2)
        return;
    const TColor ink = EnsureContrast(MdMix(back, MdTextOn(back), way != 0 ? 90 : 62), back, 3.0);
    const double x = rect.left() + 2, top = rect.top() + (rect.height() - box.height()) / 2, w = box.width(),
                 h = box.height();
    QPolygonF shape;
    if (way == 1)
        shape << QPointF(x, top) << QPointF(x + w, top) << QPointF(x + w / 2, top + h);
    else if (way == 2)
        shape << QPointF(x, top + h) << QPointF(x + w, top + h) << QPointF(x + w / 2, top);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(ToQColor(ink));
    if (way != 0) {
        canvas.drawPolygon(shape);
    } else {
        // Two halves with a pixel between them, narrower than a single mark.
        const double half = (h - 1) / 2, left = x + 1, right = x + w - 1, mid = x + w / 2;
        canvas.drawPolygon(QPolygonF({QPointF(left, top + half), QPointF(right, top + half), QPointF(mid, top)}));
        canvas.drawPolygon(
            QPolygonF({QPointF(left, top + h - half), QPointF(right, top + h - half), QPointF(mid, top + h)}));
    }
    canvas.restore();
}

int TTavrDBCustomGrid::TitleIndent(const TColumn* base) const
{
    const auto* column = static_cast<const TTavrDBColumn*>(base);
    return column->Sortable ? 4 + SortMarkBox(column->Title()->Font).width() : 2;
}

void TTavrDBCustomGrid::DrawTitleCell(QPainter& canvas, const QRect& rect, int, TColumn* base, TGridDrawState)
{
    auto* column = static_cast<TTavrDBColumn*>(base);
    TitleHeight = rect.height();
    TColor back = ColorToRGB(column->Title()->Color);
    TColor text = ColorToRGB(column->Title()->FontColor);
    if (column->UserTitleColor)
        text = ContrastTextColor(back);
    else if (column->Sortable && column == d->FSortedColumn && column->SortedWay() != 0) {
        back = ThemeColor(ColorToRGB(TextToColor(QStringLiteral("clEdit"))), false);
        text = ThemeReadable(text, back, 0);
    }
    canvas.fillRect(rect, ToQColor(back));
    canvas.setFont(column->Title()->Font);
    QRect textRect = rect.adjusted(TitleIndent(column), 0, -2, 0);
    QString caption = column->Title()->PatchCaption();
    int flags = int(QtAlign(column->Title()->Alignment) | Qt::AlignVCenter) | Qt::TextSingleLine;
    // The type-ahead's own text; a search grid paints its search over the title.
    if (TTavrDBCustomGrid::TitleTyped(column)) {
        const TField* field = column->Field();
        const bool matches = field && field->AsString().compare(d->FSearchText, Qt::CaseInsensitive) == 0;
        canvas.fillRect(textRect, ToQColor(matches ? clBlue : clRed));
        text = clWhite;
        caption = d->FSearchText;
    } else {
        // Only a caption marks its shortcut with "&": in a typed text the
        // "&" was dropped and the letter after it underlined.
        flags |= Qt::TextShowMnemonic;
    }
    canvas.setPen(ToQColor(text));
    canvas.drawText(textRect, flags, caption);
    DrawSortMark(canvas, rect, column, back);
    // The control follows the props as they change; painting only places it.
    if (column->Title()->ButtonProps()->Active())
        column->Title()->DrawCtrl(rect);
    // The control is a widget over the title: while a text is typed it steps
    // aside, as the caption does. Left in place, a control filling the title
    // hid the typed text whole, and one on the text's side covered its end.
    if (TTavrDBColumnTitleCtrl* ctrl = column->Title()->Ctrl())
        ctrl->SetCovered(TitleTyped(column));
    if (!column->Observatii().isEmpty()) {
        canvas.save();
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(Qt::white);
        const int r = rect.right() + 1, b = rect.bottom() + 1;
        canvas.drawPolygon(QPolygon({QPoint(r - 8, b - 2), QPoint(r - 2, b - 2), QPoint(r - 2, b - 8)}));
        canvas.restore();
    }
}

// --- sorting and type-ahead ---------------------------------------------------------------

bool TTavrDBCustomGrid::TitleTyped(const TTavrDBColumn* column) const
{
    return d->FSearchMode && column->Index() == d->FSearchColumn && !d->FSearchText.isEmpty();
}

void TTavrDBCustomGrid::SetSortedColumn(TTavrDBColumn* value)
{
    if (!value || !value->Sortable)
        return;
    if (value != d->FSortedColumn) {
        if (d->FSortedColumn)
            d->FSortedColumn->SetSortedWay(0);
        d->FSortedColumn = value;
        value->SetSortedWay(SkipSortedWay ? 0 : 1);
    } else if (!SkipSortedWay)
        value->SetSortedWay((value->SortedWay() + 1) % 3);
    InvalidateTitles();
    if (OnSortedOrderChanged)
        OnSortedOrderChanged(this);
}

void TTavrDBCustomGrid::SetSearchColumn(int value)
{
    if (value == d->FSearchColumn)
        return;
    d->FSearchColumn = value;
    d->FSearchText.clear();
    SetFindedColumn(-1);
}

void TTavrDBCustomGrid::SetFindedColumn(int value)
{
    if (value == d->FFindedColumn)
        return;
    d->FFindedColumn = value;
    InvalidateRow(Row());
}

void TTavrDBCustomGrid::CancelSearch()
{
    d->FSearchText.clear();
    SetSearchMode(false);
    SetFindedColumn(-1);
    InvalidateTitles();
}

void TTavrDBCustomGrid::SetSearchMode(bool value)
{
    if (value == d->FSearchMode)
        return;
    d->FSearchMode = value;
    if (value && (GridOptions() & goEditing)) {
        HideEditor();
        SetGridOptions(GridOptions() & ~goEditing);
        d->FgoEditingExcluded = true;
    } else if (!value && d->FgoEditingExcluded) {
        SetGridOptions(GridOptions() | goEditing);
        d->FgoEditingExcluded = false;
    }
}

bool TTavrDBCustomGrid::TypeAhead(const QString& key)
{
    const int index = SelectedIndex();
    if (index < 0 || index >= Columns().Count())
        return false;
    TTavrDBColumn* column = Column(index);
    const TField* field = column->Field();
    if (!EditorMode() && column->Sortable && d->FSortedColumn != column) {
        SetSortedColumn(column);
        const bool date = IsDateField(field);
        // The column first: the layout's check of the search (LayoutChanged)
        // finds the mode on with its column in place.
        if (!date) {
            d->FSearchColumn = index;
            SetSearchMode(true);
        }
    } else if (!d->FSearchMode && d->FSortedColumn == column && !EditorMode()) {
        d->FSearchColumn = index;
        SetSearchMode(true);
    }
    if (!d->FSearchMode || d->FSearchColumn != index || !field)
        return false;
    const QString before = d->FSearchText;
    if (key == QString(QChar(8))) {
        if (!d->FSearchText.isEmpty())
            d->FSearchText.chop(LastCharacterSize(d->FSearchText));
    } else if (IsSearchCharacter(key) &&
               std::all_of(key.begin(), key.end(), [&](QChar unit) { return field->IsValidChar(unit); })) {
        // Every printable character the field takes: a limit of 255 dropped
        // ș ț ă from the search. A pair beyond the first 65,536 goes in
        // whole, or not at all.
        d->FSearchText += d->FSearchText.isEmpty() && ChangeCase && key.size() == 1 && key[0] >= QLatin1Char('a') &&
                                  key[0] <= QLatin1Char('z')
                              ? QString(QChar(key[0].unicode() - 32))
                              : key;
    }
    if (d->FSearchText != before) {
        FindNearestValue(DataLink()->DataSet(), d->FSearchText);
        InvalidateTitles();
    }
    return true;
}

int TTavrDBCustomGrid::MatchSearchText(const QString& text) const
{
    // Folded as the search folds (FindNearestValue): upper case made "ß" two
    // letters, so a position in it was none in the value.
    return int(text.indexOf(d->FSearchText, 0, Qt::CaseInsensitive)) + 1;
}

void TTavrDBCustomGrid::SearchTextByWord(bool forward)
{
    if (d->FSearchColumn < 0 || d->FSearchColumn >= Columns().Count() || !Column(d->FSearchColumn)->Field())
        return;
    const TField* field = Column(d->FSearchColumn)->Field();
    if (forward && d->FSearchText.isEmpty()) {
        // The first letter of the current value starts the search.
        const QString shown = field->DisplayText();
        if (!shown.isEmpty())
            TypeAhead(shown.left(shown[0].isHighSurrogate() ? 2 : 1));
        return;
    }
    const QString value = field->AsString();
    if (forward) {
        // The value's next word, and the blank after it when more follows.
        if (MatchSearchText(value) != 1)
            return;
        qsizetype end = d->FSearchText.size();
        while (end < value.size() && value.at(end) != QLatin1Char(' '))
            ++end;
        if (end < value.size())
            ++end;
        d->FSearchText = value.left(end);
    } else {
        QString left = d->FSearchText;
        if (left.endsWith(QLatin1Char(' ')))
            left.chop(1);
        while (!left.isEmpty() && !left.endsWith(QLatin1Char(' ')))
            left.chop(1);
        if (value.startsWith(left) || left.isEmpty()) {
            d->FSearchText = left;
        } else {
            // The last letter typed again positions the rows on what is left.
            const qsizetype last = LastCharacterSize(left);
            d->FSearchText = left.left(left.size() - last);
            TypeAhead(left.right(last));
        }
    }
    InvalidateTitles();
    InvalidateCell(1, Row());
}

void TTavrDBCustomGrid::TitleClick(TColumn* base)
{
    auto* column = static_cast<TTavrDBColumn*>(base);
    // The selector's title is its group switch.
    if (column->IsSelector && column->Index() == FGroups.SeparatorColumn() && column->OnTitleButtonClick) {
        column->OnTitleButtonClick(column);
        return;
    }
    if (column == d->FLastMouseDownColumn) {
        FMessages.Hide(0, 0);
        if (d->FLastMouseDownColumnIsObs && !column->Observatii().isEmpty())
            FMessages.ShowCellHint(true, d->FLastMouseDownX, DataToRawColumn(column->Index()), 0);
        else
            SetSortedColumn(column);
    }
    d->FLastMouseDownColumnIsObs = false;
    TCustomDBGrid::TitleClick(column);
    if (GridWorkingMods & gwmFocusOnTitleClick)
        SetSelectedIndex(column->Index());
}

bool TTavrDBCustomGrid::SelectCell(int col, int row)
{
    const int dataCol = RawToDataColumn(col);
    if (dataCol < 0 || dataCol >= Columns().Count())
        return false;
    bool can = Column(dataCol)->CanSelect();
    if (OnSelectCell)
        OnSelectCell(this, dataCol, row, can);
    if (!can)
        return false;
    if (d->FSearchMode && dataCol != d->FSearchColumn)
        CancelSearch();
    return TCustomDBGrid::SelectCell(col, row);
}

// --- mouse ------------------------------------------------------------------------------------

void TTavrDBCustomGrid::mousePressEvent(QMouseEvent* event)
{
    // A menu left out is only the one of the press that opened an object.
    d->FSkipContextMenu = false;
    // In collect mode a right press opens the grid's translation instead.
    if (CollectedOnRightClick(this, event))
        return;
    TDataSet* ds = DataLink()->DataSet();
    if (ds && ds->ControlsDisabled())
        return;
    const QPoint p = event->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    const int oldRecNo = ds && DataLink()->Active() ? ds->RecNo() : 0;
    if (event->button() == Qt::LeftButton && cell.X == 0 && cell.Y == 0 && d->FHasRefreshButton && IndicatorOffset()) {
        d->FRefreshButtonState = rbsDown;
        InvalidateCell(0, 0);
        return;
    }
    const int dataCol = RawToDataColumn(cell.X);
    if (event->button() == Qt::LeftButton && cell.Y >= 0 && cell.Y < TitleOffset() && dataCol >= 0 &&
        dataCol < Columns().Count()) {
        // The title click comes at the release, where the note zone is known.
        d->FLastMouseDownColumn = Column(dataCol);
        TCustomGrid::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton && cell.Y >= TitleOffset()) {
        CancelSearch();
        if (Options() & dgRowSelect)
            StartAutoScroll(p);
    }
    // Another button on a code column opens the record behind the code; on
    // an object column the press ends there, without the pop-up menu.
    if (event->button() != Qt::LeftButton && cell.Y >= TitleOffset() && ShowLookupRecord(dataCol, DataRowOf(cell.Y))) {
        d->FSkipContextMenu = true;
        return;
    }
    TCustomDBGrid::mousePressEvent(event);
    MarkOnPress(event, cell, oldRecNo);
    FMessages.ShowCellHint(false, p.x(), cell.X, cell.Y);
}

void TTavrDBCustomGrid::MarkOnPress(QMouseEvent* event, TGridCoord cell, int oldRecNo)
{
    TDataSet* ds = DataLink()->DataSet();
    // Marking with the modifiers.
    if (MultiSelectField() < 0 || !DataLink()->Active() || cell.Y < TitleOffset())
        return;
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (event->button() == Qt::RightButton && mods == Qt::NoModifier) {
        ClearSelection();
    } else if (event->button() == Qt::LeftButton && mods == Qt::ControlModifier) {
        InvertRowSelected(DataSource());
    } else if (event->button() == Qt::LeftButton && mods == Qt::ShiftModifier) {
        // Every row from the clicked one back to the one before, both included.
        const int newRecNo = ds->RecNo();
        const int step = oldRecNo < newRecNo ? -1 : 1;
        ds->DisableControls();
        try {
            for (int n = newRecNo;; n += step) {
                InvertRowSelected(DataSource());
                if (n == oldRecNo || ds->MoveBy(step) == 0)
                    break;
            }
            ds->SetRecNo(newRecNo);
        } catch (...) {
            ds->EnableControls();
            throw;
        }
        ds->EnableControls();
    } else
        return;
    InvalidateGrid();
}

void TTavrDBCustomGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StopAutoScroll();
    const QPoint p = event->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    if (event->button() == Qt::LeftButton && d->FRefreshButtonState == rbsDown) {
        d->FRefreshButtonState = rbsUp;
        InvalidateCell(0, 0);
        if (cell.X == 0 && cell.Y == 0)
            DoRefreshButtonClick();
        return;
    }
    // The top-left cell offers the grid's colour to the guarded picker; in
    // collect mode the right button is the translation's alone.
    if (event->button() == Qt::RightButton && cell.X == 0 && cell.Y == 0 && !RightClickCollected(event)) {
        const TColor chosen = SelectColorGuarded(Color());
        if (chosen != Color())
            SetColor(chosen);
    }
    const bool sizing = FSizingCol >= 0;
    TCustomGrid::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !d->FLastMouseDownColumn)
        return;
    TTavrDBColumn* pressed = d->FLastMouseDownColumn;
    d->FLastMouseDownColumn = nullptr;
    const int dataCol = RawToDataColumn(cell.X);
    if (sizing || cell.Y < 0 || cell.Y >= TitleOffset() || dataCol < 0 || dataCol >= Columns().Count() ||
        Column(dataCol) != pressed)
        return;
    d->FLastMouseDownColumnIsObs = p.x() > CellRect(cell.X, cell.Y).right() - NoteZone;
    d->FLastMouseDownX = p.x();
    d->FLastMouseDownColumn = pressed;
    if (Options() & dgTitleClick)
        TitleClick(pressed);
    d->FLastMouseDownColumn = nullptr;
    d->FLastMouseDownColumnIsObs = false;
}

void TTavrDBCustomGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    if (event->button() != Qt::LeftButton)
        return;
    if (cell.Y >= TitleOffset())
        DataDblClick(cell.X - IndicatorOffset(), DataRowOf(cell.Y));
    else if (cell.Y < 0)
        DataDblClick(-1, -1);
    const int dataCol = RawToDataColumn(cell.X);
    if (cell.Y >= 0 && cell.Y < TitleOffset() && dataCol >= 0 && dataCol < Columns().Count())
        DoTitleDblClick(Column(dataCol));
    else if (cell.Y >= TitleOffset() && SelectedIndex() >= 0 && SelectedIndex() < Columns().Count())
        DoCellDblClick(Column(SelectedIndex()));
    if (OnDblClickInPoint)
        OnDblClickInPoint(this, p);
}

void TTavrDBCustomGrid::DoTitleDblClick(TTavrDBColumn*) {}

void TTavrDBCustomGrid::DoCellDblClick(TTavrDBColumn*) {}

// --- drag auto-scroll ---------------------------------------------------------------------------

void TTavrDBCustomGrid::StartAutoScroll(QPoint at)
{
    d->FDragPos = at;
    if (d->FStartScrolling)
        return;
    d->FStartScrolling = true;
    d->FScrollTimer = TimerClock().Start(50, [this] { AutoScrollTick(); });
}

void TTavrDBCustomGrid::StopAutoScroll()
{
    if (!d->FStartScrolling)
        return;
    d->FStartScrolling = false;
    TimerClock().Stop(d->FScrollTimer);
    d->FScrollTimer = 0;
}

void TTavrDBCustomGrid::StepColumn(int step)
{
    int col = Col() + step;
    while (col >= IndicatorOffset() && col < ColCount() && ColWidths(col) <= 0)
        col += step;
    if (col >= IndicatorOffset() && col < ColCount())
        SetCol(col);
}

void TTavrDBCustomGrid::AutoScrollTick()
{
    TDataSet* ds = DataLink()->DataSet();
    // The release comes to the grid, which holds the mouse while a button is
    // down; it stops the timer.
    if (!d->FStartScrolling)
        return;
    const QRect view = viewport()->rect();
    // The box of the scrolled data cells.
    const QRect first = CellRect(LeftCol(), TopRow());
    const int top = first.top(), left = first.left(), bottom = view.bottom();
    const bool outside = d->FDragPos.y() < 0 || d->FDragPos.y() > view.bottom();
    const int step = outside ? qMax(1, VisibleRowCount()) : 1;
    if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && ds && DataLink()->Active()) {
        if (d->FDragPos.y() < top)
            ds->MoveBy(-step);
        else if (d->FDragPos.y() > bottom)
            ds->MoveBy(step);
    }
    if (d->FDragPos.x() < left && Col() > d->FFixedCols)
        StepColumn(-1);
    else if (d->FDragPos.x() > view.right())
        StepColumn(1);
}

void TTavrDBCustomGrid::DoRefreshButtonClick()
{
    if (OnRefreshButtonClick)
        OnRefreshButtonClick(this);
}

// --- keys ---------------------------------------------------------------------------------------

void TTavrDBCustomGrid::InvertRange(bool forward)
{
    TDataSet* ds = DataLink()->DataSet();
    TDataSource* source = DataSource();
    // Detached, so that the walk does not repaint each row.
    SetDataSource(nullptr);
    try {
        while (true) {
            InvertRowSelected(source);
            if (ds->MoveBy(forward ? 1 : -1) == 0)
                break;
        }
    } catch (...) {
        SetDataSource(source);
        throw;
    }
    SetDataSource(source);
}

namespace {
// Which modifiers a row of a key table takes (of Shift, Ctrl and Alt).
enum class TKeyMods { Any, None, Ctrl, Shift, ShiftOrCtrl, NoCtrl };

bool ModsMatch(TKeyMods Want, Qt::KeyboardModifiers Mods)
{
    switch (Want) {
    case TKeyMods::Any:
        return true;
    case TKeyMods::None:
        return Mods == Qt::NoModifier;
    case TKeyMods::Ctrl:
        return Mods == Qt::ControlModifier;
    case TKeyMods::Shift:
        return Mods == Qt::ShiftModifier;
    case TKeyMods::ShiftOrCtrl:
        return Mods == Qt::ShiftModifier || Mods == Qt::ControlModifier;
    case TKeyMods::NoCtrl:
        return !(Mods & Qt::ControlModifier);
    }
    return false;
}

// A key the grid handles itself: its keys, the modifiers, and what it does
// with the key pressed; true when that ends the key's handling.
struct TGridKey {
    std::vector<int> Keys;
    TKeyMods Mods;
    std::function<bool(int Key)> Do;
};

// The rows, in order, for the key: true when one ended its handling.
bool RunKeyTable(const std::vector<TGridKey>& Rows, int Key, Qt::KeyboardModifiers Mods)
{
    for (const TGridKey& row : Rows)
        if (ModsMatch(row.Mods, Mods) && std::find(row.Keys.begin(), row.Keys.end(), Key) != row.Keys.end() &&
            row.Do(Key))
            return true;
    return false;
}
} // namespace

bool TTavrDBCustomGrid::LeaveOrSearchKey(int key, Qt::KeyboardModifiers mods)
{
    // Up from the first record goes on to the filter row above.
    const std::vector<TGridKey> leaving = {
        {{Qt::Key_Up}, TKeyMods::None, [this](int) {
             if (DataLink()->DataSet()->RecNo() > 1)
                 return false;
             if (d->FSearchMode)
                 CancelSearch();
             QWidget* filter = FFilter.FilterGrid();
             if (!filter || !filter->isVisible() || !filter->isEnabled())
                 return false;
             filter->setFocus();
             return true;
         }},
    };
    // While a type-ahead search runs: Ctrl with a side arrow moves by word;
    // a moving key (Enter records the search) ends the search and moves.
    const std::vector<TGridKey> searching = {
        {{Qt::Key_Left, Qt::Key_Right}, TKeyMods::Ctrl, [this](int Key) {
             SearchTextByWord(Key == Qt::Key_Right);
             return true;
         }},
        {{Qt::Key_Return, Qt::Key_Enter, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Up,
          Qt::Key_Down, Qt::Key_Left, Qt::Key_Right},
         TKeyMods::Any, [this](int Key) {
             CancelSearch();
             if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
                 AddWiz();
             return false;
         }},
    };
    return RunKeyTable(leaving, key, mods) || (d->FSearchMode && RunKeyTable(searching, key, mods));
}

bool TTavrDBCustomGrid::CommandKey(int key, Qt::KeyboardModifiers mods)
{
    TDataSet* ds = DataLink()->DataSet();
    const std::vector<TGridKey> commands = {
        // Down from the last record appends one where the grid may.
        {{Qt::Key_Down}, TKeyMods::NoCtrl, [this, ds](int) {
             if (ds->RecNo() != ds->RecordCount())
                 return false;
             if (!AutoAppendOnMove || ReadOnly() || !(Options() & dgEditing) || !ds->CanModify() ||
                 !(AllowedOps & aoInsert))
                 return true;
             if (ds->State() == dsInsert)
                 return false;
             ds->Append();
             return true;
         }},
        // Ctrl+Insert and Ctrl+C copy the current cell. A host that tags the
        // grid -10000 counts its columns without the indicator for the next
        // copy: the raw current column is copied and the tag is spent.
        // Otherwise the current data column is copied, whether the indicator
        // shows or not: a plain Col - 1 would copy, on a grid without it, the
        // column left of the current one (or nothing from the first). Only
        // the -10000 tag is spent, not any Tag: any other is the owner's mark
        // on the grid (the search forms find their grid by Tag 101, a design
        // stores it), which a copy must not wipe.
        {{Qt::Key_Insert, Qt::Key_C}, TKeyMods::Ctrl, [this](int) {
             if (Tag == -10000) {
                 CopyColumnText(Col());
                 Tag = 0;
             } else
                 CopyColumnText(SelectedIndex());
             return true;
         }},
        {{Qt::Key_Insert}, TKeyMods::Shift, [](int) { return true; }},
        {{Qt::Key_Insert}, TKeyMods::Any, [this](int) { return !(AllowedOps & aoInsert); }},
        {{Qt::Key_F3}, TKeyMods::Any, [this](int) {
             if (FGroups.SeparatorMode == smsNone)
                 return false;
             AddWiz();
             FGroups.ShowHideSecundaryColls();
             return true;
         }},
        {{Qt::Key_F4}, TKeyMods::Any, [this](int) {
             FindText();
             return true;
         }},
        {{Qt::Key_F5}, TKeyMods::Any, [this](int) {
             FindNext();
             return true;
         }},
        {{Qt::Key_Delete}, TKeyMods::Ctrl, [this, ds](int) {
             if ((AllowedOps & aoDelete) && !ReadOnly() && ds->CanModify())
                 TryDeleteSelected();
             return true;
         }},
    };
    return RunKeyTable(commands, key, mods);
}

// With marked rows: Shift or Ctrl with Enter marks or unmarks the row, Shift
// with End or Home the rows to the end or the start, Shift with Up or Down
// unmarks or marks the row it leaves, Ctrl with an arrow clears the marks.
bool TTavrDBCustomGrid::MarkingKey(int key, Qt::KeyboardModifiers mods)
{
    const auto moveAndRepaint = [this](int Key) {
        InvalidateGrid();
        QKeyEvent plain(QEvent::KeyPress, Key, Qt::NoModifier);
        TCustomDBGrid::keyPressEvent(&plain);
        return true;
    };
    const std::vector<TGridKey> marking = {
        {{Qt::Key_Return, Qt::Key_Enter}, TKeyMods::ShiftOrCtrl, [this](int) {
             InvertRowSelected(DataSource());
             InvalidateGrid();
             return true;
         }},
        {{Qt::Key_End, Qt::Key_Home}, TKeyMods::Shift, [this](int Key) {
             InvertRange(Key == Qt::Key_End);
             InvalidateGrid();
             return true;
         }},
        {{Qt::Key_Up}, TKeyMods::Shift, [this, moveAndRepaint](int Key) {
             DelRowSelected();
             return moveAndRepaint(Key);
         }},
        {{Qt::Key_Down}, TKeyMods::Shift, [this, moveAndRepaint](int Key) {
             AddRowSelected();
             return moveAndRepaint(Key);
         }},
        {{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}, TKeyMods::Ctrl, [this](int) {
             ClearSelection();
             InvalidateGrid();
             return true;
         }},
    };
    return MultiSelectField() >= 0 && RunKeyTable(marking, key, mods);
}

void TTavrDBCustomGrid::keyPressEvent(QKeyEvent* event)
{
    TDataSet* ds = DataLink()->DataSet();
    if (!DataLink()->Active() || ds->ControlsDisabled())
        return;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QString typed = event->text();
    WizKeyText(key, mods, KeysBuffer);
    if (typed.size() == 1 && typed[0].isPrint())
        WizCharText(typed[0], Qt::NoModifier, KeysBuffer);
    if (!(mods & Qt::ControlModifier) && key != Qt::Key_Return && key != Qt::Key_Enter && !EditorMode() &&
        (IsSearchCharacter(typed) || key == Qt::Key_Backspace) &&
        TypeAhead(key == Qt::Key_Backspace ? QString(QChar(8)) : typed))
        return;
    if (LeaveOrSearchKey(key, mods) || CommandKey(key, mods) || MarkingKey(key, mods))
        return;
    const bool editing = EditorMode();
    TCustomDBGrid::keyPressEvent(event);
    // A character that opened the editor is the editor's first typed key.
    if (!editing && EditorMode() && !typed.isEmpty() && typed[0].isPrint())
        static_cast<TTavrDBGridInplaceEdit*>(InplaceEditor())->CompleteMonthYear();
}

// --- marked rows --------------------------------------------------------------------------------

int TTavrDBCustomGrid::MultiSelectField()
{
    if (d->FMultiSelectField < 0 && !d->FMultiSelectFieldTested && DataLink()->Active()) {
        d->FMultiSelectFieldTested = true;
        const TDataSet* ds = DataLink()->DataSet();
        if (ds->Fields().Count() > 0 && ds->Fields()[0]->DataType() == ftFMTBcd) {
            SetMultiSelectField(0);
            return 0;
        }
    }
    return d->FMultiSelectField;
}

void TTavrDBCustomGrid::SetMultiSelectField(int value)
{
    if (value < 0) {
        d->FMultiSelectField = -1;
        d->FMultiSelectColl.reset();
        return;
    }
    d->FMultiSelectColl = std::make_unique<QList<qint64>>();
    d->FMultiSelectField = value;
}

qint64 TTavrDBCustomGrid::CurrentKey(TDataSet* dataSet) const
{
    const TField* field = dataSet->Fields()[d->FMultiSelectField];
    return field->IsNull() ? 0 : field->AsLargeInt();
}

void TTavrDBCustomGrid::AddRowSelected()
{
    if (!d->FMultiSelectColl || !DataLink()->Active())
        return;
    const qint64 key = CurrentKey(DataLink()->DataSet());
    if (!d->FMultiSelectColl->contains(key))
        d->FMultiSelectColl->append(key);
}

void TTavrDBCustomGrid::DelRowSelected()
{
    if (d->FMultiSelectColl && !d->FMultiSelectColl->isEmpty() && DataLink()->Active())
        d->FMultiSelectColl->removeOne(CurrentKey(DataLink()->DataSet()));
}

void TTavrDBCustomGrid::InvertRowSelected(TDataSource* source)
{
    if (!d->FMultiSelectColl || !source || !source->DataSet() || !source->DataSet()->Active())
        return;
    const qint64 key = CurrentKey(source->DataSet());
    if (!d->FMultiSelectColl->removeOne(key))
        d->FMultiSelectColl->append(key);
}

bool TTavrDBCustomGrid::FindRowSelected() const
{
    if (!d->FMultiSelectColl || d->FMultiSelectColl->isEmpty() || !DataLink()->Active())
        return false;
    return d->FMultiSelectColl->contains(CurrentKey(DataLink()->DataSet()));
}

bool TTavrDBCustomGrid::SelectieValida() const
{
    return d->FMultiSelectField < 0 || !d->FMultiSelectColl || d->FMultiSelectColl->isEmpty() ||
           (DataLink()->Active() && FindRowSelected());
}

void TTavrDBCustomGrid::ClearSelection()
{
    if (d->FMultiSelectColl)
        d->FMultiSelectColl->clear();
}

void TTavrDBCustomGrid::SaveSelectedToDataset()
{
    if (d->FMultiSelectField < 0 || MultiSelectCount() == 0 || !DataLink()->Active())
        return;
    TDataSet* ds = DataLink()->DataSet();
    TMemTable copy;
    copy.FieldDefs() = ds->FieldDefs();
    copy.CreateDataSet();
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (!SelectieValida())
                continue;
            copy.Append();
            for (int i = 0; i < ds->Fields().Count() && i < copy.Fields().Count(); ++i)
                copy.Fields()[i]->SetValue(ds->Fields()[i]->Value());
            copy.Post();
        }
        copy.SaveToFile(ConfigFolderPrefix + QStringLiteral("Clona.dat"));
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void TTavrDBCustomGrid::LoadSelectedFromDataset()
{
    const QString file = ConfigFolderPrefix + QStringLiteral("Clona.dat");
    if (!QFile::exists(file) || !DataLink()->Active())
        return;
    TDataSet* ds = DataLink()->DataSet();
    if (IsEditingState(ds->State()))
        ds->Cancel();
    TMemTable copy;
    copy.LoadFromFile(file);
    bool shared = false;
    for (const TField* f : copy.Fields())
        shared = shared || ds->FindField(f->FieldName());
    if (!shared)
        return;
    for (copy.First(); !copy.Eof(); copy.Next()) {
        ds->Append();
        for (const TField* f : copy.Fields())
            if (TField* target = ds->FindField(f->FieldName()))
                target->SetValue(f->Value());
        if (IsEditingState(ds->State()))
            ds->Post();
    }
}

// --- record operations --------------------------------------------------------------------------

void TTavrDBCustomGrid::TryDeleteSelected()
{
    if (OnDeleteSelected)
        OnDeleteSelected();
    else if (DataLink()->Active())
        DataLink()->DataSet()->Delete();
}

void TTavrDBCustomGrid::DeleteSelectedRecords()
{
    if (StateDataSource() && StateDataSource()->DataSet() && !IsEditingState(StateDataSource()->DataSet()->State()))
        return;
    if (!DataLink()->Active())
        return;
    TDataSet* ds = DataLink()->DataSet();
    if (IsEditingState(ds->State()))
        ds->Post();
    if (MultiSelectField() < 0) {
        TryDeleteSelected();
        return;
    }
    if (MultiSelectCount() == 0)
        TryDeleteSelected();
    else {
        const QString keyField = ds->Fields()[d->FMultiSelectField]->FieldName();
        // Each marked key deletes the record that has exactly that key.
        for (const qint64 key : QList<qint64>(*d->FMultiSelectColl))
            if (ds->Locate(keyField, key))
                TryDeleteSelected();
    }
    ClearSelection();
}

TTavrDBColumn* TTavrDBCustomGrid::GetColumnByFieldName(const QString& fieldName) const
{
    for (int i = 0; i < Columns().Count(); ++i)
        if (Column(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return Column(i);
    return nullptr;
}

void TTavrDBCustomGrid::CopyColumnText(int index)
{
    if (index < 0 || index >= Columns().Count() || !DataLink()->Active() || DataLink()->DataSet()->IsEmpty())
        return;
    TTavrDBColumn* column = Column(index);
    const TField* field = column->Field();
    if (!field)
        return;
    QString text = field->DisplayText();
    if (column->TranslateValue)
        GetFieldItemText(field, text, &column->PickList);
    QApplication::clipboard()->setText(text);
}

// --- the in-place editor and the commit of typed text ---------------------------------------------

bool TTavrDBCustomGrid::CanEditShow() const
{
    if (Columns().Count() == 0 || d->FBlockShowEditor || d->FSearchMode || !TCustomDBGrid::CanEditShow())
        return false;
    TTavrDBColumn* column = Column(SelectedIndex());
    if (column->ReadOnly())
        return false;
    if (column->Hidden() && column->ButtonStyle() != cbsLookupOnly)
        return false;
    return !column->IsLocked(Col(), Row());
}

bool TTavrDBCustomGrid::CanEditModify()
{
    // A document's lines change only while the document itself is edited:
    // a detail's master that only browses would refuse the edit.
    const auto* detail = qobject_cast<const TTavrDBDetailTable*>(DataLink()->DataSet());
    if (detail && detail->MasterTable() && !detail->MasterTable()->Editing())
        return false;
    // Asked as the editor is shown, not as a key changes its text: the data
    // link is marked modified when the text changes (EditChanged), or every
    // cell merely visited would be written back.
    return TCustomDBGrid::CanEditModify();
}

QString TTavrDBCustomGrid::GetEditText(int col, int row)
{
    QString text = TCustomDBGrid::GetEditText(col, row);
    const int dataCol = RawToDataColumn(col);
    if (dataCol >= 0 && dataCol < Columns().Count() && Column(dataCol)->TranslateValue)
        GetFieldItemText(Column(dataCol)->Field(), text, &Column(dataCol)->PickList);
    d->FEditText_ = text;
    return text;
}

void TTavrDBCustomGrid::SetEditText(int col, int row, const QString& value)
{
    TCustomDBGrid::SetEditText(col, row, value);
    d->FEditText_ = value;
}

TEditStyle TTavrDBCustomGrid::GetEditStyle(int, int)
{
    const int i = SelectedIndex();
    if (i < 0 || i >= Columns().Count())
        return esSimple;
    const TTavrDBColumn* column = Column(i);
    switch (column->ButtonStyle()) {
    case cbsLookupOnly:
    case cbsLookupEdit:
        return esEllipsis;
    case cbsComboOnly:
    case cbsComboEdit:
        return column->Field() && !column->PickList.isEmpty() && !column->ReadOnly() ? esPickList : esSimple;
    default:
        return esSimple;
    }
}

void TTavrDBCustomGrid::SetNewFixedCols(int value)
{
    int v = std::max(value, 0) + IndicatorOffset();
    if (DataLink()->Active() && ColCount() > IndicatorOffset() + 1) {
        v = std::min(v, ColCount() - 1);
        SetFixedCols(v);
    }
    d->FFixedCols = v - IndicatorOffset();
    InvalidateGrid();
}

void TTavrDBCustomGrid::LayoutChanged()
{
    if (d->FDrawingCell) {
        d->FLayoutWaits = true;
        return;
    }
    TCustomDBGrid::LayoutChanged();
    // The type-ahead runs on the sorted column, known here by its place: a
    // column moved onto that place took over the typed text (its title
    // showed it and its control stepped aside) and the next key searched
    // it. The search ends, as the search grid's does when another column
    // takes its search place.
    if (d->FSearchMode && (!d->FSortedColumn || d->FSortedColumn->Index() != d->FSearchColumn))
        CancelSearch();
    // The platform's layout knows only the indicator as fixed.
    if (d->FFixedCols > 0)
        SetNewFixedCols(d->FFixedCols);
    // The filter cells stay over their columns as these are sized.
    FFilter.ResizeFilterColumns();
}

TInplaceEdit* TTavrDBCustomGrid::CreateEditor()
{
    auto* editor = new TTavrDBGridInplaceEdit(this);
    editor->setObjectName(QStringLiteral("Inplace_") + objectName());
    editor->OnPaintInplaceEdit = d->FOnPaintInplaceEdit;
    return editor;
}

void TTavrDBCustomGrid::UpdateData()
{
    if (TField* field = SelectedField())
        field->SetText(d->FEditText_);
}

void TTavrDBCustomGrid::DoBeforeUpdateData()
{
    TField* field = SelectedField();
    if (!field || Row() < TitleOffset())
        return;
    AddWiz();
    const int index = SelectedIndex();
    // A day typed alone takes the working month and year.
    if (IsDateField(field) && index >= 0 && index < Columns().Count() && Column(index)->DefaultMonthYear)
        CompleteDateText(d->FEditText_, ControlsState.WorkingYear, ControlsState.WorkingMonth);
    // Arithmetic left in a number cell is worked out; a text that does not
    // evaluate goes on as typed, for the field to refuse.
    static const QRegularExpression operators(QStringLiteral("[-+*/]"));
    QString calculated;
    if (IsCalcField(field) && d->FEditText_.contains(operators) && CalcFieldText(d->FEditText_, calculated))
        d->FEditText_ = calculated;
    if (OnBeforeUpdateData)
        OnBeforeUpdateData(this, d->FEditText_);
    PrepareFieldText(field, d->FEditText_);
}

void TTavrDBCustomGrid::DoAfterUpdateData()
{
    if (OnAfterUpdateData)
        OnAfterUpdateData(this, d->FEditText_);
}

void TTavrDBCustomGrid::DoErrorUpdateData()
{
    if (OnErrorUpdateData)
        OnErrorUpdateData(this, d->FEditText_);
    if (const TField* field = SelectedField()) {
        // A date and an exact decimal say what was wrong; every rejected
        // text gives way to the stored value.
        const bool date = IsDateField(field);
        if (date)
            TavrMessageDlg(DataEsteEronata, QString(), mtError, 0, {mbOK}, mbOK, 0);
        else if (field->DataType() == ftFMTBcd || field->DataType() == ftBCD)
            TavrMessageDlg(ValoareaDepasestePrecizia, QString(), mtError, 0, {mbOK}, mbOK, 0);
        SetEditText(Col(), Row(), field->Text());
        if (InplaceEditor() && EditorMode()) {
            InplaceEditor()->setText(GetEditText(Col(), Row()));
            if (date)
                InplaceEditor()->selectAll();
        }
    }
    Abort();
}

// --- layout ----------------------------------------------------------------------------------------

void TTavrDBCustomGrid::WriteObj(ITavrWriter* Writer) { FConfig.WriteObj(Writer); }
void TTavrDBCustomGrid::ReadObj(ITavrReader* Reader) { FConfig.ReadObj(Reader); }

void TTavrDBCustomGrid::WriteChildObj(const QString& ParentKey, ITavrWriter* Writer)
{
    FConfig.WriteChildObj(ParentKey, Writer);
}

void TTavrDBCustomGrid::ReadChildObj(const QString& ParentKey, ITavrReader* Reader)
{
    FConfig.ReadChildObj(ParentKey, Reader);
}

// --- translation ---

QString TTavrDBCustomGrid::ColumnFieldName(int Index) const { return Column(Index)->FieldName(); }
QString TTavrDBCustomGrid::ColumnTitle(int Index) const { return Column(Index)->Title()->Caption(); }
void TTavrDBCustomGrid::SetColumnTitle(int Index, const QString& Text) { Column(Index)->Title()->SetCaption(Text); }

bool TTavrDBCustomGrid::TitleControlActive(int Index) const { return Column(Index)->Title()->ButtonProps()->Active(); }

QString TTavrDBCustomGrid::TitleControlCaption(int Index) const
{
    return Column(Index)->Title()->ButtonProps()->Caption();
}

void TTavrDBCustomGrid::SetTitleControlCaption(int Index, const QString& Text)
{
    Column(Index)->Title()->ButtonProps()->SetCaption(Text);
}

QString TTavrDBCustomGrid::TitleControlHint(int Index) const { return Column(Index)->Title()->ButtonProps()->Hint(); }

void TTavrDBCustomGrid::SetTitleControlHint(int Index, const QString& Text)
{
    Column(Index)->Title()->ButtonProps()->SetHint(Text);
}

QString TTavrDBCustomGrid::ColumnPickList(int Index) const { return Column(Index)->PickList.join(QLatin1Char('\n')); }

void TTavrDBCustomGrid::SetColumnPickList(int Index, const QString& Text)
{
    Column(Index)->PickList = Text.split(QLatin1Char('\n'));
}

void TTavrDBCustomGrid::mouseMoveEvent(QMouseEvent* event)
{
    TCustomDBGrid::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    if (cell.X != Col() || cell.Y != Row())
        FMessages.Hide(cell.X, cell.Y);
    if (!d->FStartScrolling)
        return;
    // The dragged pointer takes the current cell along.
    d->FDragPos = p;
    TDataSet* ds = DataLink()->DataSet();
    if (cell.X >= qMax(d->FFixedCols, IndicatorOffset()) && cell.X != Col())
        SetCol(cell.X);
    if (cell.Y >= TitleOffset() && cell.Y != Row() && !(event->modifiers() & Qt::ShiftModifier) && ds &&
        DataLink()->Active())
        ds->MoveBy(cell.Y - Row());
}

void TTavrDBCustomGrid::hideEvent(QHideEvent* event)
{
    StopAutoScroll();
    TCustomDBGrid::hideEvent(event);
}

void TTavrDBCustomGrid::focusOutEvent(QFocusEvent* event)
{
    StopAutoScroll();
    // The focus leaving for the grid's own editor stays within the grid.
    const QWidget* next = QApplication::focusWidget();
    if (!next || !isAncestorOf(next)) {
        if (d->FSearchMode)
            CancelSearch();
        AddWiz();
    }
    if (!FMessages.SkipHideText)
        FMessages.Hide(0, 0);
    TCustomDBGrid::focusOutEvent(event);
}

void TTavrDBCustomGrid::moveEvent(QMoveEvent* event)
{
    TCustomDBGrid::moveEvent(event);
    FConfig.PlaceConfigButton();
    FFilter.PostFilterSync();
    Design.Moved(this);
}

void TTavrDBCustomGrid::resizeEvent(QResizeEvent* event)
{
    TCustomDBGrid::resizeEvent(event);
    Design.Moved(this);
}

void TTavrDBCustomGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The press opened an object's record, or the grid's translation, instead.
    // Only a mouse menu is left out: a menu asked for from the keyboard is the
    // person's next request, even where no menu event followed that press (a
    // middle press never has one).
    if ((std::exchange(d->FSkipContextMenu, false) && event->reason() == QContextMenuEvent::Mouse) ||
        RightClickCollected(event))
        return;
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
}

// --- the theme ---

void TTavrDBCustomGrid::SetGridTitleFontColor(TColor color)
{
    TitleFontColor = color;
    viewport()->update();
}

QString TTavrDBCustomGrid::ThemeColumnField(int index) const { return Columns()[index]->FieldName(); }

TColor TTavrDBCustomGrid::ThemeColumnColor(int index, TThemeKind kind) const
{
    const TColumn* c = Columns()[index];
    switch (kind) {
    case tkColColor: return c->Color();
    case tkColFont: return c->FontColor;
    case tkColTitleColor: return c->Title()->Color;
    case tkColTitleFont: return c->Title()->FontColor;
    default: return clNone;
    }
}

void TTavrDBCustomGrid::SetThemeColumnColor(int index, TThemeKind kind, TColor color)
{
    TColumn* c = Columns()[index];
    switch (kind) {
    case tkColColor: c->SetColor(color); break;
    case tkColFont: c->FontColor = color; break;
    case tkColTitleColor: c->Title()->Color = color; break;
    case tkColTitleFont: c->Title()->FontColor = color; break;
    default: return;
    }
    viewport()->update();
}
