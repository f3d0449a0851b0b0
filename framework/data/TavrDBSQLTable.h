#pragma once
// The framework's query and stored procedure. Every read of the ERP database
// outside the framework tables goes through them: they take the connection
// of their data module, resolve the schema macro per dialect, trace their
// SQL, keep each PostgreSQL open in a short transaction, fetch every row at
// open, and run a long procedure on a worker thread while the window keeps
// repainting.
#include "framework/core/TavrListedComponent.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbStoredProc.h"

#include <functional>
#include <memory>

class TTavrSQLConnection;

class TTavrDBSQLTable : public TDBQuery, public ITavrListedComponent {
    Q_OBJECT
public:
    explicit TTavrDBSQLTable(QObject* owner = nullptr);
    ~TTavrDBSQLTable() override;

    TListedKind ListedKind() const override { return TListedKind::Table; }
    QString ListedText() const override { return SQL(); }

    // Raised before every open and refresh so the owner can rewrite the SQL.
    std::function<void(TTavrDBSQLTable* sender)> OnCustomizeSqlText;
    // Parameter binding hook for hosts and descendants.
    std::function<void(TTavrDBSQLTable* sender, TDBParams& params)> OnBindParams;

    // PostgreSQL: open inside a transaction of its own.
    bool Tranzactional = false;
    // PostgreSQL process, but this query's connection is an Oracle one.
    bool ConectatLaOracle = false;
    // On PostgreSQL the text is sent as written.
    bool KeepOracleSyntax = false;

    // A cursor clone of the query, made at first use, until the query closes.
    TMemTable* Clone();

protected:
    // Commands take the module's connection and the schema macro, also when
    // run through the base class.
    void DoBeforeExecute() override;
    void DoBeforeOpen() override;
    void InternalClose() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void DoAfterClose() override;

private:
    void ApplyOwnerMacro();
    void TakeModuleConnection();
    // Whether the transaction open is one the open began, for it to end.
    bool OpenBeganTransaction() const;
    void UndoOpenTransaction();

    TMemTable* FClone = nullptr;
    int FLevelBeforeOpen = 0; // the connection's transaction level when the open began
    bool FOpening = false;    // an open on PostgreSQL under way, its transaction not ended yet
};

class TTavrDBStoredProc : public TDBStoredProc, public ITavrListedComponent {
    Q_OBJECT
public:
    explicit TTavrDBStoredProc(QObject* owner = nullptr);

    TListedKind ListedKind() const override { return TListedKind::StoredProc; }
    QString ListedText() const override { return StoredProcName(); }

    // The schema-qualified upper-case name, joined with "_" on PostgreSQL.
    QString ProcName() const { return FProcName; }
    void SetProcName(const QString& value);
    TTavrSQLConnection* SqlConnection() const { return FSqlConnection; }
    void SetSqlConnection(TTavrSQLConnection* value);

    bool RunOnThread = false;
    // Do not put the connection's schema in front of the name.
    bool ForceSkema = false;

    void ExecProc();
    // Runs the procedure on a worker thread; the user interface thread only
    // repaints (no user input) until it ends, then raises its error here.
    void ExecProcOnThread();

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;

private:
    QString ParamsTrace() const;

    QString FProcName;
    TTavrSQLConnection* FSqlConnection = nullptr;
};
