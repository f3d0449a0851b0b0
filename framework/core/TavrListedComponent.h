#pragma once
// What the trace window's list of live components shows of the data
// layer's tables, procedures and modules, whose classes live above the core.
#include <QString>

class ITavrListedComponent {
public:
    enum class TListedKind { Table, StoredProc, Module };
    virtual TListedKind ListedKind() const = 0;
    // The table's SQL text, the procedure's name, the module's use count.
    virtual QString ListedText() const = 0;

protected:
    ~ITavrListedComponent() = default;
};
