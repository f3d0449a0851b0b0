#pragma once
// What the trace window's list of live components shows of the data
// layer's tables, procedures and modules, whose classes live above the core.
#include <QList>
#include <QString>

class QObject;

class ITavrListedComponent {
public:
    enum class TListedKind { Table, StoredProc, Module };
    virtual TListedKind ListedKind() const = 0;
    // The table's SQL text, the procedure's name, the module's use count.
    virtual QString ListedText() const = 0;

protected:
    ~ITavrListedComponent() = default;
};

// The application as owner means no owner for a table or a procedure (it
// frees itself), yet it is one of the application's components: listed
// here, it shows in the component list while it lives.
void ListAsApplicationComponent(QObject* component);
// The application's components so listed that still live, oldest first.
QList<QObject*> ApplicationComponents();
