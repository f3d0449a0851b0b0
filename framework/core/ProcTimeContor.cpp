/*
 * Adds up elapsed time and completed calls per name.
 */
#include "framework/core/ProcTimeContor.h"

void ProcTimeStart(TProcTimeContor* Contor, const QString& Name)
{
    if (Contor)
        Contor->Items[Name].Start = QDateTime::currentDateTime();
}

void ProcTimeStop(TProcTimeContor* Contor, const QString& Name)
{
    if (!Contor)
        return;
    const auto it = Contor->Items.find(Name);
    // Looked up with find, not operator[], so an unmatched stop creates no entry.
    if (it == Contor->Items.end())
        return;
    ++it->Apeluri;
    // Milliseconds to days: a call of 43200000 ms adds 0.5.
    it->Timp += double(it->Start.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}

void StartContor(const QString& Name) { ProcTimeStart(ProcContor, Name); }

void StopContor(const QString& Name) { ProcTimeStop(ProcContor, Name); }
