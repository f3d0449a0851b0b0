#pragma once
// Named elapsed-time counters of the data-access code, in wall-clock time.
// The process-wide counter object is nil unless a host program makes one, so
// the StartContor and StopContor calls spread through the data layer cost
// nothing here.
#include "framework/core/CoreSwitches.h"

#include <QDateTime>
#include <QHash>
#include <QString>

struct TProcAnaliza {
    int Apeluri = 0; // completed calls
    QDateTime Start; // last start
    double Timp = 0; // accumulated time, in days
};

class TProcTimeContor {
public:
    QHash<QString, TProcAnaliza> Items;
};

// Made and freed by a host program; nil in this program.
inline TProcTimeContor*& ProcContor = CoreSwitches.ProcContor;

// Starts the named counter, making it when new; nothing without a counter object.
void ProcTimeStart(TProcTimeContor* Contor, const QString& Name);
// Adds the time since the counter's start and counts the call; a name never
// started is ignored.
void ProcTimeStop(TProcTimeContor* Contor, const QString& Name);

// The same on the process-wide counter object, when there is one.
void StartContor(const QString& Name);
void StopContor(const QString& Name);

// Times a scope under a name on the process-wide counter, whichever way the
// scope is left.
class TContorScope {
public:
    explicit TContorScope(QString Name) : FName(std::move(Name)) { StartContor(FName); }
    ~TContorScope() { StopContor(FName); }
    TContorScope(const TContorScope&) = delete;
    TContorScope& operator=(const TContorScope&) = delete;

private:
    QString FName;
};
