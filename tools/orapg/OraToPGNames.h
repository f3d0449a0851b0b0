#pragma once
// What the walk knows of the names a routine's statements read: the
// routine's variables and parameters (and their records' fields), its
// cursors' rows, and the tables of the queries being translated, each with
// its type as far as it is known.
#include "tools/orapg/OraToPGSchema.h"
#include "tools/orapg/OraToPGSupport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <unordered_map>

class TOraNames {
public:
    // A variable or parameter: its type and, for a record, its fields.
    struct TLocal {
        TOraValueType Type;
        TOraRow Row;
        // A loop's index or a constant: never an argument a call writes.
        bool ReadOnly = false;
        // A record (of a table's rows, a cursor's, a loop's): a whole row,
        // which no list of variables takes.
        bool Record = false;
    };
    // A table or sub-query a query reads, under its alias.
    struct TScopeTable {
        QString Alias; // upper case; the table's name when it has none
        QString Name;  // upper case, as written
        TOraRow Row;
    };
    using TScope = QList<TScopeTable>;

    explicit TOraNames(TOraSchema& Schema) : FSchema(Schema) {}

    // A routine starts with no variables and no cursors.
    void StartRoutine();
    void AddLocal(const QString& Name, TOraValueType Type, const TOraRow& Row = {}, bool ReadOnly = false,
                  bool Record = false);
    // Null when the routine has no variable of that (upper-cased) name.
    const TLocal* Local(const QString& UpperName) const;
    void SetLocalType(const QString& UpperName, TOraValueType Type);
    // The type of a variable, or of a field of one of the routine's records
    // (r.field).
    TOraValueType VariableType(const QString& Name) const;
    bool IsRecordField(const QString& UpperName) const;

    void AddCursor(const QString& Name, const TOraRow& Row);
    bool IsCursor(const QString& UpperName) const { return FCursors.contains(UpperName); }
    TOraRow CursorRow(const QString& Name) const;

    // The type of a declared type text: anchored (%TYPE) to a variable or
    // to a known column where it says so.
    TOraValueType DeclaredType(const QString& Type) const;
    // The fields of a record of a table's rows or of a cursor's (%ROWTYPE).
    TOraRow DeclaredRow(const QString& Type) const;

    // The tables of the queries being translated, innermost last.
    QList<TScope> Scopes;
    // A table under its alias, with the columns known of it.
    TScopeTable Table(const QString& Name, const QString& Alias) const;
    // The type of a column of the innermost query's table that has it, the
    // name qualified by an alias or a table name or not; Unknown when it is
    // not known.
    TOraValueType ColumnType(const QString& Name) const;
    // The types of the columns a list names (names as written); all the
    // table's columns without a list.
    static QList<TOraValueType> ColumnTypes(const TScopeTable& Table, const QStringList& Columns);
    // The result columns of the last query translated.
    TOraRow LastRow;

private:
    TOraSchema& FSchema;
    std::unordered_map<QString, TLocal, TNameHash> FLocals;
    QHash<QString, TOraRow> FCursors;
};
