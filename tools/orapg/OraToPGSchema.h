#pragma once
// What the translator knows of the database the translated code runs on:
// the columns of its tables (given by the caller, or read from the
// PostgreSQL server's catalogue when a connection is given), and the
// parameters of the routines (declared in the source it walked, or given).
// The kind of a column decides how a value is converted and made text, the
// modes of a routine's parameters which arguments a call writes back.
#include "tools/orapg/OraToPGSemantics.h"
#include "tools/orapg/OraToPGSupport.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <unordered_map>

class TDBConnection;

// The fields of a row (a table's columns, a query's result columns), in
// their order, by upper-cased name.
struct TOraRow {
    QStringList Names;
    QList<TOraValueType> Types;

    void Add(const QString& Name, TOraValueType Type);
    // Null when the row has no such field.
    const TOraValueType* Field(const QString& UpperName) const;
    bool IsEmpty() const { return Names.isEmpty(); }
};

struct TOraParameter {
    QString Name;
    QString Mode; // IN, OUT or IN OUT as written; empty for IN
    QString Type; // the Oracle type as written
    bool HasDefault = false;
    // A parameter the routine writes back to its argument.
    bool Writes() const;
    // An OUT parameter that is not IN OUT: the routine starts it at NULL.
    bool OutOnly() const;
};

struct TOraRoutine {
    bool IsFunction = false;
    QString ReturnType; // a function's, as written
    QList<TOraParameter> Parameters;
    bool WritesArguments() const;
    // The parameters of the PostgreSQL function it becomes: a function's
    // result comes first, and a lone OUT parameter gets a second one.
    int PgParams() const;
    // Whether the PostgreSQL function has the dummy parameter FakeParam: a
    // function without parameters, a procedure whose one parameter is OUT.
    bool HasFakeParam() const;
};

class TOraSchema {
public:
    TOraSchema() = default;
    TOraSchema(const TOraSchema&) = delete;
    TOraSchema& operator=(const TOraSchema&) = delete;

    // A column of a table, with its Oracle type (NUMBER(10,2), VARCHAR2(40),
    // DATE, CHAR(3)); the table is known from its first column on.
    void AddColumn(const QString& Table, const QString& Column, const QString& OracleType);
    // The PostgreSQL server whose catalogue describes the tables and the
    // translated routines, asked on first need; null for none. The
    // connection stays the caller's.
    void SetConnection(TDBConnection* Connection);
    // The columns of a table (a name as written, schema and quotes
    // included); null when it is not known.
    const TOraRow* Table(const QString& Name);

    // A routine's parameters, under its package (empty outside one) and name.
    void AddRoutine(const QString& Package, const QString& Name, const TOraRoutine& Routine);
    // Null when the routine's parameters are not known.
    const TOraRoutine* Routine(const QString& Package, const QString& Name) const;
    // The columns of the result of a function on the server (its INOUT and
    // OUT parameters, lower case), empty for one that returns nothing. False
    // when the server does not know the function (or there is no server).
    bool ServerResultColumns(const QString& PgName, QStringList& Columns);
    // Whether the server has a function of that name (schema.name, or a name
    // on the search path); false without a server.
    bool ServerHasFunction(const QString& PgName);
    // Whether the server's one function of that name is a translation's,
    // with a parameter its callers fill beside the Oracle arguments (a
    // function's result first, the dummy parameter FakeParam).
    bool ServerHasHiddenParameters(const QString& PgName);
    // The arguments a call of the one visible function of that name must
    // give (those without a default). False when the server does not know
    // one such function (or there is no server).
    bool ServerRequiredArguments(const QString& PgName, int& Required);

private:
    QHash<QString, TOraRow> FTables;
    std::unordered_map<QString, TOraRoutine, TNameHash> FRoutines;
    // Names the server was asked for and does not know.
    QSet<QString> FMissingTables;
    QHash<QString, QStringList> FServerFunctions;
    QSet<QString> FMissingFunctions;
    QHash<QString, bool> FServerNames;
    QHash<QString, int> FServerRequired;
    TDBConnection* FConnection = nullptr;
};
