#pragma once
// TDBStoredProc: a PostgreSQL function or procedure called by name. Prepare
// reads its arguments from the catalogue (IN, OUT, INOUT, and "RESULT" first
// for a function's plain result); ExecProc calls it and reads the OUT values
// back into the parameters; Open shows the rows of a set-returning function.
#include "platform/db/DbQuery.h"

class TDBStoredProc : public TDBQuery {
    Q_OBJECT
public:
    explicit TDBStoredProc(QObject* owner = nullptr);

    // "NAME" (found along the search path) or "SCHEMA.NAME", any letter case.
    QString StoredProcName() const { return FStoredProcName; }
    void SetStoredProcName(const QString& name);

    // Reads the arguments; raises EDatabaseError when the routine is unknown.
    void Prepare();
    void Unprepare();
    bool Prepared() const { return FPrepared; }
    void ExecProc();

protected:
    void BuildStatement(QString& native, TDBBindValues& values) override;

private:
    QString FStoredProcName;
    bool FPrepared = false;
    QString FCallName; // schema and name, quoted as the catalogue has them
    bool FIsProcedure = false;
    bool FReturnsRows = false; // rows, a composite or OUT arguments: "SELECT * FROM"
};
