#pragma once
// The framework's one connection class: knows the ERP's schema layout,
// prepares every new session for the ERP (search path, temporary tables,
// session keys, company header, Romanian language and number settings) and
// runs ad-hoc commands through ExecuteDirect.
#include "framework/data/DataState.h"
#include "framework/data/TavrSessionVars.h"
#include "platform/db/DbConnection.h"

#include <QStringList>

// INI file of the Oracle trace settings (a bare name lies beside the executable).
inline QString& DBParamsIni = DataState.DBParamsIni;
// "CharacterSet" of every new connection.
inline QString& DBCharacterSet = DataState.DBCharacterSet;
// Oracle roles security: -1 not read yet, 0 off.
inline int& RolesSecurity = DataState.RolesSecurity;
// Key given to the session-value call; empty: the call is skipped.
inline QString& SessionValueKey = DataState.SessionValueKey;

class TTavrSQLConnection : public TDBConnection {
    Q_OBJECT
    Q_PROPERTY(QString Admin READ Admin WRITE SetAdmin)
    Q_PROPERTY(bool Assigned MEMBER FAssigned)
    Q_PROPERTY(bool IsInPool MEMBER FIsInPool)
public:
    explicit TTavrSQLConnection(QObject* owner = nullptr);

    // The schema the session works in; replaces "<owner>" in commands.
    QString Admin() const { return FAdmin; }
    void SetAdmin(const QString& value) { FAdmin = value; }
    bool Assigned() const { return FAssigned; }
    bool IsInPool() const { return FIsInPool; }

    int AllocCount = 0;
    int ZQ_ConnectionIndex = 0;
    int ZQ_DocNestIndex = 0;
    bool SkipCreateTemps = false;
    bool SkipGetDateSkema = false;
    bool _Ora_Syntax = false;
    TVariabileSesiune VS;
    // Free context parameters, emptied on every connect.
    QStringList ZQ_Params;

    void SetConnected(bool value) override;

    // Session set-up and its steps (public so hosts can repeat them).
    void InitVariabileSesiune();
    void SetSessionSetings();
    // Sends the message-language command of the set-up, which may be refused.
    void SetMessageLanguage(const QString& command);
    void SetRolFirma(const QString& aSkema, bool aForce);
    void SetSesiuneVal();
    void SetSesiuneDoc();
    void CreateTemps();
    // PostgreSQL planner switches; nothing on Oracle or before a user is set.
    void SetPlanCacheMode();
    void SetCursor_Tuple_Fraction();
    void SetEnable_MergeJoin(bool flag);
    void SetNestedLoop(bool flag);
    bool GetNestedLoop();
    void SetConnectionMode() {}

    void CloneProperties(const TTavrSQLConnection& source);
    // Company header of the Admin schema and a sub-unit's header.
    void GetDateSkema();
    void GetDateSubunitH(qint64 aSubunit, bool holding, bool mesajCF);

    // Runs one command after the macro and dialect rules, as one statement;
    // answers 0 and raises server errors (tracing them first).
    int ExecuteDirect(const QString& command, bool skipTranslation = false);

    // The commands SetSessionSetings sends, in order.
    QStringList SessionSettingsCommands() const;

    // Hook for tests and hosts: every command ExecuteDirect sends.
    std::function<void(const QString&)> OnDirectCommand;

protected:
    void DoConnect() override;

private:
    void PlannerSwitch(const QString& command);

    QString FAdmin;
    QString FRolFirma;
    bool FAssigned = false;
    bool FIsInPool = false;
};

// Company of a connection, or of the current one when conn is null.
qint64 GetFirmaCurenta(const TTavrSQLConnection* conn = nullptr);
QString GetDenFirmaPresc(const TTavrSQLConnection* conn = nullptr);

// The ERP address function over a list of arguments, in the given schema.
QString SQLGetAdresaCall(const QString& args, const QString& schema);
QString SQLVarcharCast();
