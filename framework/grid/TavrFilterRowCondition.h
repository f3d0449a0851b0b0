#pragma once
// A filter row read as one condition: the one reading of the data grids'
// filter rows and of the search forms', so that a cell means one thing in
// every grid, every search form and on the server. Each cell is read as
// typed, blanks included, upper-cased a letter at a time; a leading ";"
// joins its column by "or"; the column's DataType, its pick list (when it
// translates values) and IsFiltered decide how the cell is read. The row
// then gives the server's condition and its caption, or tests the records
// itself.
#include "framework/grid/TavrGridFilterMatch.h"

#include <QPointer>
#include <QString>
#include <vector>

class TDataSet;
class TField;
class TTavrDBColumn;

class TTavrFilterRowCondition {
public:
    // The text the language reads of a cell as typed, and whether a leading
    // ";" joined its column by "or".
    static QString CellText(const QString& typed, bool& orJoined);

    // A cell of the row, in the order of the columns. The cell of a column
    // that is not filtered, and a cell left empty, add nothing.
    void Add(TTavrDBColumn* column, const QString& typed);
    bool IsEmpty() const { return FEntries.empty(); }

    // The server's condition (fireDACSyntax goes to the translator as it
    // stands): the columns joined by "and", or by "or" for a cell that
    // began with ";"; caption says it in words.
    QString Sql(bool fireDACSyntax, QString& caption) const { return Join(fireDACSyntax, caption, false); }
    // The caption of the cells read for the records (after Compile).
    QString RecordsCaption() const;

    // Reads every cell for the records of dataSet; false when one does not
    // read, ErrMessage and ErrColumn then say which and why. Cells that read
    // filter even so.
    bool Compile(const TDataSet* dataSet);
    QString ErrMessage;
    TTavrDBColumn* ErrColumn = nullptr;
    // A cell read for the records sets a condition on a column with a field.
    bool FiltersRecords() const;
    // Whether the current record of the columns' dataset passes, joined as
    // the server's condition joins the columns ("and" binds first).
    bool Accepts() const;
    // A cell read for the records filters the field of that name.
    bool Filters(const QString& fieldName) const;

private:
    struct TEntry {
        QPointer<TTavrDBColumn> Column;
        QString Text;
        bool OrJoined = false;
        bool Read = false;
        TTavrFilterCell Cell;
    };
    // The field whose records the entry filters (read, with a condition and
    // a field), null where it filters none.
    static const TField* FilteredField(const TEntry& e);
    // The condition and caption of every cell, or of those that filter the records.
    QString Join(bool fireDACSyntax, QString& caption, bool filteringOnly) const;

    std::vector<TEntry> FEntries;
};
