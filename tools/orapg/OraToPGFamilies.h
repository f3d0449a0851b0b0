#pragma once
// The families the translator's walk hands the tree's nodes to, each a unit
// of its own: expressions, function calls, queries, DML texts (with MERGE),
// the statements of SQL and of cursors, the compound PL/SQL statements,
// declarations, routines, the package driver and the reading of a schema's
// sources. A family holds nothing but the translator it works for, whose
// walk state and hub (the dispatcher, GetExpression, the lines written) it
// reaches as the built-ins' table does; one is made where it is needed:
// TOraQueries(T).AnalizaSelect(node).
#include "tools/orapg/OraToPGTools.h"

#include <functional>

class TDBQuery;

// The kinds of statement that raise an error: a procedural one, a SQL one
// (whose failed conversions Oracle reports as INVALID_NUMBER, not
// VALUE_ERROR; also an error kept before), and a SQL one that reads INTO
// variables (a value too long or too large for one is VALUE_ERROR).
enum class TRaiser { Procedural, Sql, SqlInto };

// Each child named Name turned into a fragment by Item, with ", " between
// them.
TStringResult JoinChildren(const TNode& Node, const QString& Name,
                           const std::function<TStringResult(const TNode&)>& Item);
// A type of a record: of a table's or a cursor's rows, or RECORD.
bool IsRecordType(const QString& Type);

// The expression analysers: names, constants, operators and the small shapes
// around them; comparisons and parentheses; the values as Oracle converts
// and stores them.
class TOraExpressions {
public:
    explicit TOraExpressions(TOracleToPostGre& t) : T(t) {}

    TStringResult GetInfoColoanaSimpla(const TNode& aNode, QString& ObjType, bool isUpdateSet);
    TStringResult GetInfoDinExpresieBinara(const TNode& aNode, const QString& defaultOp, bool isUpdateSet);
    TStringResult GetInfoConstantaSimpla(const TNode& aNode);
    TStringResult GetInfoDinAssignment(const TNode& aNode, bool isUpdateSet);
    TStringResult GetInfoDinExpresieLogica(const TNode& aNode);
    TStringResult GetInfoDinExpresieConcatenare(const TNode& aNode);
    TStringResult GetInfoDinExpresie_IN(const TNode& aNode);
    TStringResult GetInfoDinExpresie_Lista(const TNode& aNode);
    TStringResult GetInfoDinBoundClause(const TNode& aNode);
    TStringResult GetInfoDinExpresieSimpleToken(const TNode& aNode);
    TStringResult GetInfoDinExpresieNull(const TNode& aNode);
    TStringResult GetInfoDinExpresieLike(const TNode& aNode);
    TStringResult GetInfoDinExpresieBetween(const TNode& aNode);
    TStringResult GetInfoDinExpresieExists(const TNode& aNode);
    TStringResult GetInfoDinExpresieRefArrow(const TNode& aNode);
    TStringResult GetInfoDinArithmeticOp(const TNode& aNode);
    TStringResult GetInfoDinUnaryExpr(const TNode& aNode, const QString& Expresie);
    TStringResult GetInfoDinFunctie(const TNode& aNode);
    TStringResult GetInfoDinCase(const TNode& aNode);
    TStringResult GetComparareSimpla(const TNode& aNode);
    TStringResult GetExpresieIntreparanteze(const TNode& aNode, bool isUpdateSet);
    // Every child of the list, ", " after each while fewer than the number
    // of its "expression" children have been written.
    TStringResult ExpressionList(const TNode& List);

    // Both sides of a comparison as Oracle compares them.
    void CompareAsOracle(TStringResult& Left, TStringResult& Right);
    // A comparison whose meaning a value of unknown kind decides is left to
    // translate by hand.
    void FlagUnknownComparison(const TStringResult& A, const TStringResult& B);
    // A value as Oracle converts it to another kind, and as a variable, a
    // column or a result of the type To stores it.
    QString Converted(const TStringResult& e, TOraType To);
    QString Stored(const TStringResult& e, TOraValueType To);
    // An operand as the text Oracle makes of it.
    QString TextOperand(const TStringResult& e);
    // Body with the values, each read once: the simple ones (names,
    // constants) as they are, the others through a sub-select's columns.
    QString Bound(const QStringList& Values, const std::function<QString(const QStringList&)>& Body);
    // A call of a function of the Oracle source from PL/SQL: it raises
    // NO_DATA_FOUND, called from SQL it gives NULL.
    QString FromPlSql(const QString& Call, const TOracleToPostGre::TFound& Callee) const;

private:
    bool StandsAlone(const TNode& aNode) const;
    TStringResult Arithmetic(const TStringResult& A, const QString& op, const TStringResult& B);
    QString Quotient(const QString& A, const QString& B);
    QString GetterRewrite(const QString& Function);
    QString PackageVariableRead(const QString& Name, const QString& Type, const QString& Prefix);

    TOracleToPostGre& T;
};

// Function calls: built-ins rebuilt for PostgreSQL, routines of the source,
// of the catalogue or of the server mapped to their translations, OUT and
// IN OUT arguments read back from the call.
class TOraCalls {
public:
    explicit TOraCalls(TOracleToPostGre& t) : T(t) {}

    TStringResult GetFunctionCall(const TNode& aNode, QString& callType, QString& builtIn, QString& aggregateType,
                                  bool asStatement);
    // In: Name.Ora; out: Name.PG, the parameter count and the object kind.
    bool FindPackageFunction(TStringResult& Name, int& Count, QString& Kind);
    // The parameters of the callee a call fills, its own or NULL.
    int CallCount(const TOracleToPostGre::TFound& Callee, const QString& PgName);
    void SetReturnType(const TOracleToPostGre::TFound& Callee, TStringResult& Call) const;
    // A routine the server alone knows that a translation made: called by
    // its Oracle arguments alone it would not be found, and what its
    // parameters are in Oracle is not known. Left to translate by hand.
    void FlagHiddenParameters(const QString& PgName);

private:
    QList<TStringResult> CallArguments(const TNode& List);
    TStringResult AnalyticClause(const TNode& Analytic);
    TStringResult CastCall(const TNode& Cast);
    TStringResult KeepDenseRank(const TNode& Keep, const TNode& Call, const TStringResult& Text,
                                const QStringList& Args);
    // A built-in function PostgreSQL names, shapes or means otherwise (the
    // table of OraToPGBuiltins.cpp); Handled false for any other function.
    TStringResult CallBuiltin(const QString& Upper, const QString& Written, const QList<TStringResult>& Args,
                              bool Distinct, bool asStatement, bool& Handled);
    // A call of a routine that writes arguments back (OUT, IN OUT) as the
    // SELECT that reads them back into their variables (and, for a
    // function, its value into Assigned). Empty when the call writes
    // nothing; flagged when it may and which arguments is not known.
    QString CallWritingArguments(const TOracleToPostGre::TFound& Callee, const TNode& List, const QString& PgName,
                                 const QString& PgCall, const QString& Assigned);
    // Whether an argument is a variable a call can write.
    bool IsAssignable(const TNode& Argument) const;

    TOracleToPostGre& T;
};

// Queries: clauses, ROWNUM limits, dictionary views, set operations, WITH
// lists, and the INTO targets of a SELECT.
class TOraQueries {
public:
    explicit TOraQueries(TOracleToPostGre& t) : T(t) {}

    TStringResult AnalizaSelect(const TNode& aNode);
    TStringResult GetQueryExpression(const TNode& QueryExpr);
    TStringResult GetWithExpression(const TNode& aNode);
    TStringResult QueryOrderBy(const TNode& OrderBy);
    // An INTO target expression, and the targets of an expression list.
    TStringResult IntoTarget(const TNode& Target);
    TStringResult IntoTargets(const TNode& List);
    // A named table reference as the scope keeps it.
    TOraNames::TScopeTable NamedTable(const TNode& Named);

private:
    void QuerySetOperation(const TNode& Binary, bool Parenthesised, QStringList& Ora, QStringList& PG);
    void QuerySpecification(const TNode& Spec, bool Parenthesised, QStringList& Ora, QStringList& PG);
    // Kinds: those of the INTO targets, which the values take. Row gets the
    // result columns.
    TStringResult QuerySelectList(const TNode& SelectList, const QList<TOraValueType>& Kinds, TOraRow& Row);
    TStringResult QueryIntoList(const TNode& IntoList);
    TStringResult QueryIntoClause(const TNode& IntoClause);
    // A package variable read into becomes a local copy, declared by the
    // routine and written back right after the statement (FIntoWritten):
    // true with the copy's name, false for any other target.
    bool PackageVariableTarget(const QString& Name, QString& Copy);
    bool RownumLimit(const TNode& Condition, QString& Limit, TStringResult& Where);
    // The FROM items add their tables to the innermost scope (the one the
    // query being translated pushed), with the columns known of each.
    TStringResult QueryFromClause(const TNode& FromClause);
    void QueryTableReference(const TNode& Ref, TStringResult& From);
    void QuerySubquery(const TNode& Query, TStringResult& From);
    void QueryJoinSide(const TNode& Side, const QString& Keyword, TStringResult& From);
    void QueryJoinedTable(const TNode& Join, TStringResult& From);
    TStringResult QueryHierarchy(const TNode& Hierarchy);
    TStringResult QueryGroupBy(const TNode& GroupBy);

    TOracleToPostGre& T;
};

// UPDATE, DELETE, INSERT and MERGE texts, the values of the types of their
// columns.
class TOraDml {
public:
    explicit TOraDml(TOracleToPostGre& t) : T(t) {}

    TStringResult GetUpdateExpression(const TNode& aNode);
    TStringResult GetDeleteExpression(const TNode& aNode);
    TStringResult GetInsertExpression(const TNode& aNode);
    TStringResult AnalizaMerge(const TNode& aNode);

private:
    TStringResult ColumnList(const TNode& First, const QString& TargetAlias);
    TStringResult ValueList(const TNode& First, const QList<TOraValueType>& Kinds = {});
    // The names of a column list, from First on.
    static QStringList ColumnNames(const TNode& First);
    TStringResult WhereCondition(const TNode& Statement);
    TStringResult BranchCondition(const TNode& Action, TStringResult& OracleWhere);
    TStringResult MergeInsertAction(const TNode& Action, const QString& TargetAlias,
                                    const TOraNames::TScopeTable& Target);
    TStringResult MergeUpdateAction(const TNode& Action, const QString& TargetAlias);

    TOracleToPostGre& T;
};

// The statements that stay single statements: SELECT, INSERT, UPDATE,
// DELETE and MERGE inside PL/SQL, the explicit cursors, EXECUTE IMMEDIATE;
// the implicit and the explicit cursors' attributes.
class TOraCursorStatements {
public:
    explicit TOraCursorStatements(TOracleToPostGre& t) : T(t) {}

    void PerformSelectStmt(const TNode& aNode);
    void PerformInsertStmt(const TNode& aNode);
    void PerformUpdateStmt(const TNode& aNode);
    void PerformDeleteStmt(const TNode& aNode);
    void PerformMergeStmt(const TNode& aNode);
    void PerformCursorDeclaration(const TNode& aNode);
    void PerformOpenCursorDeclaration(const TNode& aNode);
    void PerformOpenForStmt(const TNode& aNode);
    void PerformFetchStmt(const TNode& aNode);
    void PerformCloseStmt(const TNode& aNode);
    void PerformExecuteImmediateStmt(const TNode& aNode);
    // The implicit cursor's attribute (FOUND, NOTFOUND, ROWCOUNT, ISOPEN).
    TStringResult ImplicitCursor(const QString& Attribute);
    // The flag that keeps whether the cursor's last FETCH found a row,
    // declared by the routine.
    QString CursorFoundFlag(const QString& Cursor);

private:
    // One statement of a kind ("select", ...) translated by Translate; the
    // implicit cursor counts its rows.
    void PerformDmlStmt(const TNode& aNode, const QString& Kind,
                        const std::function<TStringResult(const TNode&)>& Translate);
    // The implicit cursor's count after a SQL statement of the routine.
    void CountRows();

    TOracleToPostGre& T;
};

// The compound PL/SQL statements: IF, CASE, the loops, EXIT, RETURN, RAISE,
// blocks with exception handlers (their try regions) and FORALL.
class TOraStatements {
public:
    explicit TOraStatements(TOracleToPostGre& t) : T(t) {}

    void PerformIfStmt(const TNode& aNode);
    void PerformCaseStmt(const TNode& aNode);
    void PerformLoopStmt(const TNode& aNode);
    void PerformExitStmt(const TNode& aNode);
    void PerformReturnStmt(const TNode& aNode);
    void PerformRaise(const TNode& aNode);
    void PerformNullStmt(const TNode& aNode);
    void PerformBlockWithLabelStmt(const TNode& aNode);
    void PerformForAllStmt(const TNode& aNode);
    // A body and its handlers (none when Handlers is null), the body a try
    // region when there are handlers.
    void WriteBodyWithHandlers(const TNode& Body, const TNode& Handlers, bool NoDataAsNull = false);
    // The lines from FromPG on run in a block of the current try region,
    // which keeps their error as the kind of statement By raises it.
    void Guard(qsizetype FromPG, TRaiser By);

private:
    TStringResult TestedCondition(TStringResult Condition);
    QString ForLoopCursor();

    TOracleToPostGre& T;
};

// Declarations, assignments (package variables become session settings),
// expression statements and the CREATE PACKAGE frame.
class TOraDeclarations {
public:
    explicit TOraDeclarations(TOracleToPostGre& t) : T(t) {}

    void PerformAsignment(const TNode& aNode);
    void PerformVarDecl(const TNode& aNode, bool inCreatePackageBody);
    void PerformTableTypeDecl(const TNode& aNode);
    void PerformCreatePackage(const TNode& aNode);
    void PerformBasicStmt(const TNode& aNode);

private:
    void DeclareVariable(const TNode& V, const QString& NameElement, bool isConstant);
    QString PgDeclaredType(const QString& Type) const;

    TOracleToPostGre& T;
};

// Functions and procedures as PL/pgSQL functions, views as views; the
// routines' parameters learnt before the walk.
class TOraRoutines {
public:
    explicit TOraRoutines(TOracleToPostGre& t) : T(t) {}

    void PerformCreateFunction(const TNode& aNode);
    void PerformCreateProcedure(const TNode& aNode);
    void PerformCreateView(const TNode& aNode);
    // The routines' parameters of the loaded tree, before it is walked: a
    // call may come before the routine it calls.
    void LearnRoutines(const TNode& Statements);

private:
    struct TRoutine;
    // A routine declared in the one being translated: left to translate by
    // hand (true), not walked.
    bool InsideRoutine(const TNode& aNode);
    void StartRoutine();
    void AddParameter(const TNode& P, const QString& PgMode, TRoutine& R);
    QString ParameterType(const QString& Type);
    void FunctionParameters(const TNode& F, const QString& ReturnType, TRoutine& R);
    void ProcedureParameters(const TNode& P, TRoutine& R);
    void WriteHeaderAndBody(const TNode& Node, TRoutine& R, const QString& Kind, const QString& OraHeader,
                            const QStringList& PGHeader);
    void WriteEpilogue(TRoutine& R);
    void EnsureDeclare(TRoutine& R);

    TOracleToPostGre& T;
};

// The package driver: the analysis pass, the accessors of the package's
// variables, the final pass.
class TOraPackageDriver {
public:
    explicit TOraPackageDriver(TOracleToPostGre& t) : T(t) {}

    // The package whose header's and body's trees Load loads (Body false,
    // then true), false when one cannot be got.
    bool Translate(const QString& PackageName, const QString& SkemaVoziveOracle,
                   const std::function<bool(bool Body)>& Load);

private:
    bool AnalysePackage(const QString& PackageName, const std::function<bool(bool Body)>& Load);
    bool AccessorDefinedInOracle(const QString& FunctionName, bool& Found);
    void GenerateSetters();
    void GenerateGetters();

    TOracleToPostGre& T;
};

// The reading of an Oracle schema's package, function and procedure sources
// through the translator.
class TOraSchemaReader {
public:
    explicit TOraSchemaReader(TOracleToPostGre& t) : T(t) {}

    bool Read(TDBConnection& Connection, const QString& SkemaVozive);

private:
    // The objects to read, every row fetched; the gauge counts them.
    void OpenObjectList(TDBQuery& Query, TDBConnection& Connection, const QString& Sql);
    void ReadPackages(TDBConnection& Connection, const QString& SkemaVozive);
    void ReadFunctions(TDBConnection& Connection);
    void StepGauge();

    TOracleToPostGre& T;
};
