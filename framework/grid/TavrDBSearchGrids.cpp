#include "framework/grid/TavrDBSearchGrids.h"

#include "framework/data/TavrDBUtils.h"
#include "framework/grid/TavrDBColumn.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace {

const TColor ExactMatchColor = 8551528;

// The text without its last word: one trailing blank, then up to the blank before.
QString WithoutLastWord(QString s)
{
    if (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    while (!s.isEmpty() && !s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

TTavrDBSearchGrid::TTavrDBSearchGrid(QWidget* parent) : TTavrDBGrid(parent)
{
    SetOptions(Options() | dgRowSelect | dgAlwaysShowSelection);
    SetReadOnly(true);
    FSearchColumn = IndicatorOffset();
}

void TTavrDBSearchGrid::SetSearchText(const QString& value)
{
    // The title shows the text: one set from outside (a form clears it
    // before an edit form opens over the list) is painted as a typed one,
    // else the old text, and the title's control stepped aside for it,
    // stayed until something else repainted the titles.
    if (value != FSearch)
        InvalidateTitles();
    FSearch = value;
    if (value.isEmpty())
        FExactMatch = false;
}

int TTavrDBSearchGrid::MatchSearchText(const QString& s) const
{
    // Case folded as the data set's searches fold it (Qt's folding of every
    // letter): folding only a..z missed "În" for "în".
    if (FCaseInsensitive)
        return int(s.indexOf(FSearch, 0, Qt::CaseInsensitive)) + 1;
    return int(s.indexOf(FSearch)) + 1;
}

int TTavrDBSearchGrid::SearchColumn() const
{
    const TColumn* column = TypedColumn();
    return column ? column->Index() : -1;
}

TColumn* TTavrDBSearchGrid::TypedColumn() const
{
    const int dataCol = RawToDataColumn(FSearchColumn);
    if (dataCol < 0 || dataCol >= Columns().Count() || !Columns()[dataCol]->Visible())
        return nullptr;
    return Columns()[dataCol];
}

TField* TTavrDBSearchGrid::SearchField() const
{
    const TColumn* column = DataLink()->Active() ? TypedColumn() : nullptr;
    return column ? column->Field() : nullptr;
}

int TTavrDBSearchGrid::FirstVisibleSearchColumn() const
{
    const int first = NewFixedCols() + IndicatorOffset();
    for (int col = first; col < IndicatorOffset() + Columns().Count(); ++col)
        if (Columns()[RawToDataColumn(col)]->Visible())
            return col;
    return first;
}

void TTavrDBSearchGrid::LinkActive(bool value)
{
    // The columns built for the dataset opened are sorted by once, here,
    // not also by the layout's change that built them. The flag is put
    // back however this ends: left set by an error, no later open sorted.
    const bool nested = std::exchange(FInLinkActive, true);
    const auto restore = qScopeGuard([this, nested] { FInLinkActive = nested; });
    TTavrDBGrid::LinkActive(value);
    if (nested)
        return;
    if (!value)
        SetSearchText(QString());
    else if (!KeepSourceOrder)
        SortBySearchColumn();
}

void TTavrDBSearchGrid::SortBySearchColumn()
{
    if (const TField* field = SearchField())
        SortByField(DataLink()->DataSet(), field->FieldName(), false);
}

void TTavrDBSearchGrid::FindSearchColumn()
{
    // The column, not its place, says whether the search column changed: a
    // hidden column moved before it, or the indicator taken away, moves its
    // place and leaves the text its own; a column moved onto its place
    // leaves the place and takes the column.
    FSearchColumn = FirstVisibleSearchColumn();
    TColumn* const column = TypedColumn();
    if (column == FTypedColumn)
        return;
    FTypedColumn = column;
    // A text typed into another column is not this one's: the search ends.
    SetSearchText(QString());
}

void TTavrDBSearchGrid::SetNewFixedCols(int value)
{
    TTavrDBGrid::SetNewFixedCols(value);
    FindSearchColumn();
}

void TTavrDBSearchGrid::LayoutChanged()
{
    // Taken before: a column moved has its new place already, and the
    // layout's own setting of the frozen columns may find the column first.
    const QPointer<TColumn> before = FTypedColumn;
    TTavrDBGrid::LayoutChanged();
    FindSearchColumn();
    // Another column hidden, shown or moved in the search place: the rows
    // follow the new column as they would have from the start.
    if (FTypedColumn != before && !KeepSourceOrder && !FInLinkActive && DataLink()->Active())
        SortBySearchColumn();
}

void TTavrDBSearchGrid::InvalidateIndicator()
{
    TTavrDBGrid::InvalidateIndicator();
    const TDataSet* ds = DataLink()->Active() ? DataLink()->DataSet() : nullptr;
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert) && !FSearch.isEmpty()) {
        SetSearchText(QString());
        InvalidateTitles();
    }
}

void TTavrDBSearchGrid::RepaintSearch()
{
    InvalidateTitles();
    InvalidateRow(Row());
}

bool TTavrDBSearchGrid::InSearchOrder() const
{
    const TField* field = SearchField();
    const auto* table = qobject_cast<const TMemTable*>(DataLink()->DataSet());
    if (!field || !table)
        return true;
    const QList<TField*> fields = table->IndexFields();
    return !fields.isEmpty() && fields[0]->FieldName().compare(field->FieldName(), Qt::CaseInsensitive) == 0;
}

void TTavrDBSearchGrid::SearchChanged()
{
    TField* field = SearchField();
    // The nearest row is looked for in the order of the search column only:
    // in another column's order (the first column frozen, which keeps the
    // order, or another title clicked) the text was looked for among that
    // column's values: the cursor went to a row of no use, and a letter
    // typed for a text column was read as a number of a code column, with a
    // conversion warning traced at each key. A search in the grid's own
    // order sorts by its column first, as opening the list does (freezing
    // itself does not sort); in the source's order or a title's, the first
    // row in that order that starts with the text is taken.
    if (!KeepSourceOrder && !SortedColumn() && !InSearchOrder())
        SortBySearchColumn();
    if (!InSearchOrder()) {
        if (field && !FSearch.isEmpty())
            DataLink()->DataSet()->Locate(field->FieldName(), FSearch, TLocateOptions(loCaseInsensitive | loPartialKey));
    } else
        FindNearestValue(DataLink()->DataSet(), FSearch);
    // The search went to a row that starts with the text in any case, folded
    // as the data set folds: the title says so (a check folding only a..z
    // painted "în" red on "În curs" it had found).
    FExactMatch = field && field->AsString().startsWith(FSearch, Qt::CaseInsensitive);
    if (!FExactMatch)
        FOkToChoose = false;
    RepaintSearch();
}

void TTavrDBSearchGrid::TypeKey(const QString& key)
{
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, key);
    keyPressEvent(&e);
}

void TTavrDBSearchGrid::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool back = key == Qt::Key_Backspace || (text == QString(QChar(8)) && !enter && !ctrl);
    if (back || (IsSearchCharacter(text) && !enter && !ctrl)) {
        TypeCharacter(back ? QString(QChar(8)) : text);
        return;
    }
    if (enter) {
        if (FSearch.isEmpty())
            FOkToChoose = true;
        TTavrDBGrid::keyPressEvent(event);
        return;
    }
    // The arrows work on the search text, never on the columns: the search
    // column stays the current one. A row without a step does nothing.
    struct TSearchKey {
        int Key;
        bool Ctrl;
        void (TTavrDBSearchGrid::*Step)();
    };
    static constexpr TSearchKey withoutText[] = {
        {Qt::Key_Right, true, &TTavrDBSearchGrid::TypeFirstShownLetter},
        {Qt::Key_Right, false, nullptr},
        {Qt::Key_Left, true, nullptr},
        {Qt::Key_Left, false, nullptr},
    };
    static constexpr TSearchKey withText[] = {
        {Qt::Key_Right, true, &TTavrDBSearchGrid::TakeNextWord},
        {Qt::Key_Right, false, &TTavrDBSearchGrid::TakeNextLetter},
        {Qt::Key_Left, true, &TTavrDBSearchGrid::DropLastWord},
        {Qt::Key_Left, false, &TTavrDBSearchGrid::DropLastLetter},
    };
    const bool typed = !FSearch.isEmpty();
    for (const TSearchKey& row : typed ? withText : withoutText)
        if (row.Key == key && row.Ctrl == ctrl) {
            if (row.Step)
                (this->*row.Step)();
            return;
        }
    TTavrDBGrid::keyPressEvent(event);
    // A move to another row ends the search, or (SearchAlways) takes that
    // row's value as the search text.
    switch (key) {
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Up:
    case Qt::Key_Down:
        if (!typed)
            break;
        if (SearchAlways && SearchField()) {
            FSearch = SearchField()->DisplayText();
            FExactMatch = true;
        } else
            SetSearchText(QString());
        RepaintSearch();
        break;
    default:
        break;
    }
}

void TTavrDBSearchGrid::TypeCharacter(const QString& c)
{
    // Typing: the row's value in the search column is looked for.
    FOkToChoose = true;
    TField* field = DataLink()->Active() ? SearchField() : nullptr;
    if (!field) {
        SetSearchText(QString());
        return;
    }
    if (field->DataType() == ftDateTime || field->DataType() == ftTimeStamp)
        return;
    const QString before = FSearch;
    if (c == QString(QChar(8))) {
        if (!FSearch.isEmpty())
            FSearch.chop(LastCharacterSize(FSearch));
    } else if (std::all_of(c.begin(), c.end(), [&](QChar unit) { return field->IsValidChar(unit); })) {
        // Every printable character the field takes: a limit of 255 dropped
        // ș ț ă, so "ța" searched "A". A pair beyond the first 65,536 goes
        // in whole, or not at all.
        FSearch += FSearch.isEmpty() && ChangeCase && c.size() == 1 && c[0] >= QLatin1Char('a') &&
                           c[0] <= QLatin1Char('z')
                       ? QString(QChar(c[0].unicode() - 32))
                       : c;
    }
    if (FSearch != before)
        SearchChanged();
}

QString TTavrDBSearchGrid::SearchValue() const
{
    const TField* field = SearchField();
    return field ? field->AsString() : QString();
}

void TTavrDBSearchGrid::TypeFirstShownLetter()
{
    const TField* field = SearchField();
    const QString shown = field ? field->DisplayText() : QString();
    if (!shown.isEmpty())
        TypeKey(shown.left(shown[0].isHighSurrogate() ? 2 : 1));
}

void TTavrDBSearchGrid::DropLastWord()
{
    const QString left = WithoutLastWord(FSearch);
    if (SearchValue().startsWith(left))
        FSearch = left;
    else if (!left.isEmpty()) {
        const qsizetype last = LastCharacterSize(left);
        FSearch = left.left(left.size() - last);
        TypeKey(left.right(last));
    } else
        FSearch.clear();
    RepaintSearch();
}

void TTavrDBSearchGrid::DropLastLetter() { TypeKey(QString(QChar(8))); }

void TTavrDBSearchGrid::TakeNextWord()
{
    const QString value = SearchValue();
    if (MatchSearchText(value) != 1)
        return;
    int i = int(FSearch.size());
    while (i < value.size() && value[i] != QLatin1Char(' '))
        FSearch += value[i++];
    if (i < value.size())
        FSearch += QLatin1Char(' ');
    RepaintSearch();
}

void TTavrDBSearchGrid::TakeNextLetter()
{
    const QString value = SearchValue();
    if (FExactMatch && value.size() > FSearch.size()) {
        // A pair whole: half of one would match no value.
        const qsizetype at = FSearch.size();
        FSearch += value.mid(at, value[at].isHighSurrogate() && at + 1 < value.size() ? 2 : 1);
        RepaintSearch();
    }
}

void TTavrDBSearchGrid::mousePressEvent(QMouseEvent* event)
{
    TTavrDBGrid::mousePressEvent(event);
    if (!FSearch.isEmpty()) {
        SetSearchText(QString());
        RepaintSearch();
    }
}

void TTavrDBSearchGrid::wheelEvent(QWheelEvent* event)
{
    TTavrDBGrid::wheelEvent(event);
    if (!FSearch.isEmpty()) {
        SetSearchText(QString());
        RepaintSearch();
    }
}

void TTavrDBSearchGrid::DrawTitleCell(QPainter& canvas, const QRect& rect, int dataCol, TColumn* column,
                                      TGridDrawState state)
{
    // The title is painted whole, under the typed text too, with or without
    // grid lines: the pixel's edge around the text is the title's own (the
    // view paints opaquely, so an edge left unpainted kept another column's
    // pixels after a resize or scroll), and painting the title places its
    // control, which otherwise stayed where the column was before a width
    // change; it also puts the control aside while a text is typed
    // (TitleTyped).
    TTavrDBGrid::DrawTitleCell(canvas, rect, dataCol, column, state);
    if (!TitleTyped(static_cast<TTavrDBColumn*>(column)))
        return;
    const bool lines = (Options() & dgColLines) && (Options() & dgRowLines);
    const QRect r = lines ? rect.adjusted(1, 1, -1, -1) : rect;
    canvas.setFont(column->Title()->Font);
    canvas.setPen(ToQColor(FExactMatch ? clHighlightText : clWhite));
    canvas.setBrush(ToQColor(FExactMatch ? ExactMatchColor : clRed));
    DrawCellText(canvas, r, lines ? 1 : 2, lines ? 1 : 2, FSearch, column->Alignment(), false);
}

bool TTavrDBSearchGrid::TitleTyped(const TTavrDBColumn* column) const
{
    return DataToRawColumn(column->Index()) == FSearchColumn && !FSearch.isEmpty();
}

void TTavrDBSearchGrid::RefreshRecords()
{
    if (HasRefreshButton())
        DoRefreshButtonClick();
}

void TTavrDBSearchGrid::DoRefreshButtonClick()
{
    if (TDataSet* ds = DataLink()->DataSet()) {
        if (BeforeRefreshView)
            BeforeRefreshView(ds);
        // Read again, back on the same record number.
        const int recNo = ds->RecNo();
        ds->Refresh();
        if (recNo > 0 && ds->RecordCount() > 0)
            ds->SetRecNo(qMin(recNo, ds->RecordCount()));
        // What the filter row selects is selected again from the new rows.
        if (FilterRow().FilterGrid())
            FilterRow().DoFiltrate();
    }
    TTavrDBGrid::DoRefreshButtonClick();
}
