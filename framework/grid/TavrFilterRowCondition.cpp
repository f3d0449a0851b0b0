/*
 * Turns the typed cells of a filter row into a server condition with its caption, or into a test
 * of the current record. Add collects the entries and Join can write them out at once, while the
 * record tests and RecordsCaption count only entries that Compile has marked as read. An entry
 * whose column has been destroyed drops out of both uses.
 */
#include "framework/grid/TavrFilterRowCondition.h"

#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrDBColumn.h"
#include "platform/StrUtils.h"
#include "platform/dataset/Field.h"

namespace {

const QStringList* PickListOf(const TTavrDBColumn* column)
{
    return column->TranslateValue ? &column->PickList : nullptr;
}

} // namespace

QString TTavrFilterRowCondition::CellText(const QString& typed, bool& orJoined)
{
    QString text = UpperCaseByLetter(typed);
    // Only a ";" at the very start counts, and only one is taken: ";abc" gives "ABC" joined by
    // "or", while " ;abc" keeps both its blank and its ";".
    orJoined = text.startsWith(QLatin1Char(';'));
    if (orJoined)
        text.remove(0, 1);
    return text;
}

void TTavrFilterRowCondition::Add(TTavrDBColumn* column, const QString& typed)
{
    if (!column || !column->IsFiltered)
        return;
    TEntry entry;
    entry.Column = column;
    entry.Text = CellText(typed, entry.OrJoined);
    // Tested after CellText took the ";" off, so a cell holding only ";" adds no entry and its
    // "or" goes with it.
    if (!entry.Text.isEmpty())
        FEntries.push_back(std::move(entry));
}

QString TTavrFilterRowCondition::RecordsCaption() const
{
    QString caption;
    Join(true, caption, true);
    return caption;
}

QString TTavrFilterRowCondition::Join(bool fireDACSyntax, QString& caption, bool filteringOnly) const
{
    caption.clear();
    QString result;
    for (const TEntry& e : FEntries) {
        if (!e.Column || (filteringOnly && !FilteredField(e)))
            continue;
        QString fragment, part;
        ComposeColumnFilter(fragment, e.Column->Title()->PatchCaption(), e.Column->FieldName(), e.Text,
                            e.Column->DataType, part, PickListOf(e.Column), fireDACSyntax, e.Column->Field());
        if (fragment.isEmpty())
            continue;
        // A joiner is written only between two fragments, so an "or" on the first cell that yields
        // one is ignored.
        if (!result.isEmpty()) {
            result += e.OrJoined ? QStringLiteral("or") : QStringLiteral("and");
            caption += e.OrJoined ? QStringLiteral(" sau ") : QStringLiteral(" si ");
        }
        result += QLatin1Char('(') + fragment + QLatin1Char(')');
        caption += part;
    }
    if (!caption.isEmpty())
        caption.remove(0, 1);
    return result;
}

bool TTavrFilterRowCondition::Compile(const TDataSet* dataSet)
{
    ErrMessage.clear();
    ErrColumn = nullptr;
    for (TEntry& e : FEntries) {
        // A column without a field filters on the server only.
        const bool hasField = e.Column && e.Column->Field();
        e.Read =
            hasField && e.Cell.Compile(e.Text, e.Column->DataType, PickListOf(e.Column), dataSet, e.Column->Field());
        if (hasField && !e.Read && !ErrColumn) {
            ErrMessage = e.Cell.ErrMessage;
            ErrColumn = e.Column;
        }
    }
    return !ErrColumn;
}

const TField* TTavrFilterRowCondition::FilteredField(const TEntry& e)
{
    return e.Read && !e.Cell.IsEmpty() && e.Column ? e.Column->Field() : nullptr;
}

bool TTavrFilterRowCondition::FiltersRecords() const
{
    for (const TEntry& e : FEntries)
        if (FilteredField(e))
            return true;
    return false;
}

bool TTavrFilterRowCondition::Accepts() const
{
    // "and" first, then "or" between the runs a cell starting with ";" begins.
    bool run = true;
    bool first = true;
    for (const TEntry& e : FEntries) {
        // The column finds its field by name: once per record and cell.
        const TField* field = FilteredField(e);
        if (!field)
            continue;
        // For cells A, B, ;C, D with A true and B false, run is false on reaching C, goes back to
        // true and then takes in C and D: (A and B) or (C and D). Had A and B both held, the
        // answer would be settled here.
        if (!first && e.OrJoined) {
            if (run)
                return true;
            run = true;
        }
        first = false;
        if (run)
            run = e.Cell.Matches(field);
    }
    // Still true when no entry filters, so an empty or uncompiled row passes every record.
    return run;
}

bool TTavrFilterRowCondition::Filters(const QString& fieldName) const
{
    for (const TEntry& e : FEntries)
        if (const TField* field = FilteredField(e); field && field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
