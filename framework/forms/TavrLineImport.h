#pragma once
// The import of lines into a document: every row of a source table becomes
// a line of the lines table (columns named like its fields, or like fields
// of its extension table), the last one left being inserted; the columns no line
// took fill the header from the source's first row, through the lookup
// bound to the header field when there is one.
#include <QList>
#include <functional>

class ITavrImportLookup;
class QString;
class TDataSet;

struct TLineImportTarget {
    TDataSet* Master = nullptr;
    TDataSet* MasterExt = nullptr;
    TDataSet* Lines = nullptr;
    TDataSet* LinesExt = nullptr;
    // The lookup bound to a header field (upper-case name), nullptr for none.
    std::function<ITavrImportLookup*(const QString& Field)> LookupFor;
    // After each appended line, while it is still being inserted.
    std::function<void()> AfterLine;
};

// Nothing unless Info is open with rows and the target has lines.
void ImportLines(TDataSet* Info, const TLineImportTarget& Target);
