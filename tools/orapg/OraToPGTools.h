#pragma once
// TOracleToPostGre: turns Oracle SQL and PL/SQL (package headers and
// bodies, functions, procedures, views, single statements) into PostgreSQL
// text. It does not parse SQL: the outside parser program gives an XML parse
// tree (ParserExchange.h), and the translator walks it, writing every line
// twice, in Oracle form (FOraOutput) and in PostgreSQL form (FPGOutput).
//
// Calling order: set SkemaOraVozive; OracleToXmlByClipBoard (or LoadXml with
// a tree at hand); XmlToPostgres; read FPGOutput. A whole package goes
// through OraPackageToPGFunctions.
//
// A missing element of the tree never raises: the fragment it would give
// stays empty.
#include "tools/orapg/OraToPGNames.h"
#include "tools/orapg/OraToPGSchema.h"
#include "tools/orapg/OraToPGSemantics.h"
#include "tools/orapg/ParseTree.h"
#include "tools/orapg/ParserExchange.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProgressBar;
class TDBConnection;
class TDBQuery;
class TMemTable;

// A translated fragment: Ora is the fragment written back in Oracle syntax,
// PG its PostgreSQL translation, Type the kind of value an expression gives
// (kept by the expression translators; text added to a fragment keeps the
// kind of its left side). Adding a plain text adds it to both.
struct TStringResult {
    QString Ora;
    QString PG;
    TOraType Type = TOraType::Unknown;
    // A CHAR(n) value, which Oracle keeps padded with blanks to n; a
    // VARCHAR2(n) one, at most n long.
    int CharLength = 0;
    int TextLength = 0;

    TStringResult() = default;
    TStringResult(QString ora, QString pg, TOraType type = TOraType::Unknown)
        : Ora(std::move(ora)), PG(std::move(pg)), Type(type)
    {
    }
    // The same text in both halves.
    static TStringResult Both(const QString& text) { return {text, text}; }
    TStringResult& operator+=(const TStringResult& other)
    {
        Ora += other.Ora;
        PG += other.PG;
        return *this;
    }
    TStringResult& operator+=(const QString& text)
    {
        Ora += text;
        PG += text;
        return *this;
    }
};
inline TStringResult operator+(TStringResult a, const TStringResult& b) { return a += b; }
inline TStringResult operator+(TStringResult a, const QString& b) { return a += b; }
inline TStringResult operator+(const QString& a, const TStringResult& b) { return TStringResult::Both(a) += b; }

// Appends the pieces before every occurrence of Ch (empty ones included),
// then the rest after the last one when it is not empty.
void SplitByChar(const QString& Text, QChar Ch, QStringList& List);
// Text without its last character when that is Ch.
QString RemoveTrailingChar(const QString& Text, QChar Ch);
// The entries of a list, each followed by CR LF (LinesToText), without the
// final line break.
QString JoinLines(const QStringList& List);

// The table name and alias of a table reference, and the alias on its own
// (without leading and trailing blanks).
TStringResult GetTableReference(const TNode& Node, QString& Alias);
// " AS " + alias or " " + alias.
TStringResult GetAliasClause(const TNode& Node);

class TOracleToPostGre {
public:
    TOracleToPostGre();
    ~TOracleToPostGre();
    TOracleToPostGre(const TOracleToPostGre&) = delete;
    TOracleToPostGre& operator=(const TOracleToPostGre&) = delete;

    // --- the tree and the exchange ---
    // Hands the source to the parser program and loads its answer. The
    // message "Server TO_XML inactiv" (and a folder that is not private) is
    // shown; a late, empty or malformed answer only gives false. The reason
    // is left in ErrMessage either way.
    bool OracleToXmlByClipBoard(const QStringList& OraSql, bool isPGSyntax);
    // Loads a parse tree given as XML text, as if the parser had answered it.
    bool LoadXml(const QByteArray& Xml);
    // Walks the statements of the loaded tree.
    bool XmlToPostgres();
    void PerformStmt(const TNode& aNode, bool inCreatePackageBody);
    // Index of the last FPGOutput entry equal to Cuvant (ignoring case), or -1.
    int GetIndexOf(const QString& Cuvant) const;

    // --- DML ---
    TStringResult GetUpdateExpression(const TNode& aNode);
    TStringResult GetDeleteExpression(const TNode& aNode);
    TStringResult GetInsertExpression(const TNode& aNode);
    static QString AddAliasAs(const QString& Table, const QString& Alias);
    static QString StripAliasInSet(const QString& Item, const QString& Alias);

    // --- expressions and function calls ---
    TStringResult GetExpression(const TNode& aNode, bool isUpdateSet);
    TStringResult GetCondition(const TNode& aNode);
    // A required operand: a missing one is no translation.
    TStringResult Operand(const TNode& Node);
    TStringResult GetFunctionCall(const TNode& aNode, QString& callType, QString& builtIn, QString& aggregateType,
                                  bool asStatement);
    // In: Name.Ora; out: Name.PG, the parameter count and the object kind.
    bool FindPackageFunction(TStringResult& Name, int& Count, QString& Kind);
    static QString MapBuiltinName(const QString& Name);
    static QString PadCallArguments(const QString& Call, int Count, const QString& Kind);

    // --- declarations, assignments and packages ---
    void PerformAsignment(const TNode& aNode);
    void PerformVarDecl(const TNode& aNode, bool inCreatePackageBody);
    void PerformTableTypeDecl(const TNode& aNode);
    void PerformCreatePackage(const TNode& aNode);
    void PerformBasicStmt(const TNode& aNode);
    static QString MapDataType(const QString& Type);
    static bool IsNumericType(const QString& Type, bool& HasScale);
    bool FindGlobalVariable(const QString& Name, QString& Type, QString& Prefix);

    // --- the package driver ---
    // Takes over both lists: each is freed after its exchange.
    bool OraPackageToPGFunctions(const QString& PackageName, const QString& SkemaVoziveOracle,
                                 std::unique_ptr<QStringList>& PackageBlock,
                                 std::unique_ptr<QStringList>& PackageBody);

    // --- functions, procedures and views ---
    void PerformCreateFunction(const TNode& aNode);
    void PerformCreateProcedure(const TNode& aNode);
    void PerformCreateView(const TNode& aNode);

    // --- comparisons and parentheses ---
    TStringResult GetComparareSimpla(const TNode& aNode);
    TStringResult GetExpresieIntreparanteze(const TNode& aNode, bool isUpdateSet);

    // --- queries ---
    TStringResult AnalizaSelect(const TNode& aNode);
    TStringResult GetQueryExpression(const TNode& QueryExpr);
    TStringResult GetWithExpression(const TNode& aNode);

    // --- MERGE ---
    TStringResult AnalizaMerge(const TNode& aNode);

    // --- PL/SQL statements ---
    void ParcurgeStatements(const TNode& aNode);
    void PerformIfStmt(const TNode& aNode);
    void PerformCaseStmt(const TNode& aNode);
    void PerformLoopStmt(const TNode& aNode);
    void PerformExitStmt(const TNode& aNode);
    void PerformReturnStmt(const TNode& aNode);
    void PerformRaise(const TNode& aNode);
    void PerformNullStmt(const TNode& aNode);
    void PerformBlockWithLabelStmt(const TNode& aNode);
    void PerformForAllStmt(const TNode& aNode);

    // --- expression analysers ---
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

    // --- analysis tables and package sources ---
    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    void FreeTabeleAnaliza();
    // Reads every package, function and procedure of an Oracle schema
    // (DataBaseOra) through the translator, so that FFunctii describes it.
    bool GetInfoFunctiiZQE(const QString& SkemaVozive, const QString& ParolaVozive);
    // The same over a connection to the schema (opened here when it is not).
    bool GetInfoFunctiiZQE(TDBConnection& Connection, const QString& SkemaVozive);

    // --- cursor, DML and dynamic SQL statements ---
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

    // --- what the translation is given and gives ---
    // The modes of the translation: reading a schema's sources, and the
    // analysis pass over a package (declarations go to FVarGlobale,
    // assignments write no PostgreSQL line).
    bool inGetInfoFunctiiZQE = false;
    bool inGetInfoVarGlobale = false;
    QStringList FPGOutput_Analiza;
    QString FPackageName;
    std::unique_ptr<TMemTable> FFunctiiSet;
    std::unique_ptr<TMemTable> FVarGlobale;
    QStringList ListaFunctii;
    QStringList FOraOutput;
    QStringList FPGOutput;
    std::unique_ptr<TMemTable> FFunctii;
    // The tables' columns and the routines' parameters the translation
    // knows: given, read from a server, or learnt from the source walked.
    TOraSchema Schema;
    // Advanced while package sources are read; may be null.
    QProgressBar* aGauge = nullptr;
    std::unique_ptr<TParseTree> FXmlDoc;
    QString SkemaOra;
    QString SkemaOraVozive;
    QString DataBaseOra;
    // The exchange with the parser program.
    TParserExchange Exchange;
    // Why the last failed exchange, load or schema reading failed (kept
    // until the next failure).
    QString ErrMessage;
    // The statements that PostgreSQL cannot run as Oracle meant them (a
    // hierarchical query, a ROWNUM the walk cannot turn into a limit, a
    // statement kind the translator does not know): each is "what: Oracle
    // text". Their PostgreSQL lines are the Oracle text as a comment under
    // UntranslatedMarker, to be translated by hand.
    QStringList FNetraduse;
    static const QString UntranslatedMarker;

    // The kinds of statement that raise an error: a procedural one, a SQL
    // one (whose failed conversions Oracle reports as INVALID_NUMBER, not
    // VALUE_ERROR; also an error kept before), and a SQL one that reads
    // INTO variables (a value too long or too large for one is
    // VALUE_ERROR).
    enum class TRaiser { Procedural, Sql, SqlInto };

private:
    friend struct TBuiltinCall;

    // The working state of one walk over a tree: what the statement, the
    // routine and the queries being translated have said so far.
    struct TWalk {
        // Set while the target of an assignment (or of an "=" whose left side
        // is a simple name) is translated.
        bool inAnalizaElementLeft = false;
        bool FisPackageBody = false;
        // The last generated alias of a sub-query of the routine.
        int FLastAlias = 0;
        // The package variables SELECT ... INTO writes, as "glb_name|type",
        // and the write-backs of the statement being translated.
        QStringList FIntoVarGlobale;
        QStringList FIntoWritten;
        // The upper-cased records of the routine's cursor FOR loops.
        QStringList FCursoareLoop;
        QString FCurrentFunctionName;
        // What the function being translated returns.
        TOraValueType FReturnKind;
        // The types of the INTO targets of the query being translated, and
        // of the columns an INSERT ... SELECT writes.
        QList<TOraValueType> FIntoKinds;
        QList<TOraValueType> FResultKinds;
        // What the statement being walked holds that cannot be translated.
        QStringList FUntranslatable;
        // Set while a ROWNUM test that becomes a LIMIT is translated.
        bool FTestRewritten = false;
        int FBoundCount = 0;
        // Declarations the translation adds to the routine, each once.
        QStringList FExtraDeclarations;
        // The stops of declarations left out, written where the body starts.
        QStringList FDeclarationStops;
        // The try regions the statement is in, innermost last; the blocks
        // whose handlers are being translated.
        QList<int> FTries;
        QList<int> FHandlers;
        int FTryCount = 0;
        // How many SQL statements the expression being translated is in: a
        // function called from one gives NULL for NO_DATA_FOUND, as in Oracle.
        int FInSql = 0;
        // How many statement lists of routine bodies, and how many
        // declaration sections, the walk is in.
        int FBodyDepth = 0;
        int FInDeclarations = 0;
        // Whether the routine reads the implicit cursor (SQL%FOUND ...).
        bool FRowCountRead = false;
        // The target of the assignment being translated, and the statement
        // a call writing arguments back makes of it.
        QString FAssignTarget;
        QString FAssignStatement;
    };
    TWalk W;
    // The types of the names the routine reads.
    TOraNames FNames{Schema};

    // A table's rows by key (the values of the fields it is searched by,
    // joined), made again when its record count changes: a routine's names
    // are looked up again and again.
    struct TKeyIndex {
        QHash<QString, int> Rows;
        int Count = -1;
    };
    TKeyIndex FFunctiiIndex, FFunctiiSetIndex, FVarGlobaleIndex;
    // The source lines of the last exchange, for the Oracle text of a
    // statement the translation cannot read; empty for a tree given as XML.
    QStringList FSource;
    // Whether Table has a row whose Fields hold Key; found, the row is current.
    static bool FindKnownKey(TMemTable& Table, TKeyIndex& Index, const QStringList& Fields, const QStringList& Key);
    // The routine the last FindPackageFunction found: the package and name
    // its parameters are known under, its kind, whether the Oracle source
    // has it (a generated accessor has not), and its parameter counts.
    struct TFound {
        QString Package, Name, Kind;
        bool InOracle = false;
        int OraParams = -1, PgParams = -1;
    };
    TFound FFound;

    // Each child named Name turned into a fragment by Item, with ", "
    // between them.
    static TStringResult JoinChildren(const TNode& Node, const QString& Name,
                                      const std::function<TStringResult(const TNode&)>& Item);

    // untranslatable parts
    void Untranslatable(const QString& What);
    // The lines a statement wrote from FromOra and FromPG on, when it holds
    // something untranslatable: its Oracle text as a marked comment.
    void CommentUntranslated(qsizetype FromOra, qsizetype FromPG, const QStringList& What);
    // A statement of a kind the translation does not know: its text as the
    // parser read it, under the marker.
    void CommentUnknownStatement(const TNode& Statement, const QString& Kind);
    // What stops the routine where a statement was left out: in a body, the
    // line itself; in declarations, a line written where the body starts.
    void StopUntranslated(const QString& What);
    void WriteDeclarationStops();

    void AddLine(const TStringResult& Line);
    static bool IsSqlStatement(const QString& Type);
    static bool RaisesAlone(const QString& Type);
    void ShowMessage(const QString& Text);
    bool RunExchange(const QStringList& Source, bool isPGSyntax);
    // The routines' parameters of the loaded tree, before it is walked: a
    // call may come before the routine it calls.
    void LearnRoutines(const TNode& Statements);

    // DML and MERGE
    void PerformDmlStmt(const TNode& aNode, const QString& Kind,
                        TStringResult (TOracleToPostGre::*Translate)(const TNode&));
    TStringResult ColumnList(const TNode& First, const QString& TargetAlias);
    TStringResult ValueList(const TNode& First, const QList<TOraValueType>& Kinds = {});
    // The names of a column list, from First on.
    static QStringList ColumnNames(const TNode& First);

    // function calls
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
    QString CallWritingArguments(const TFound& Callee, const TNode& List, const QString& PgName,
                                 const QString& PgCall, const QString& Assigned);
    // The parameters of the callee a call fills, its own or NULL.
    int CallCount(const TFound& Callee, const QString& PgName);
    void SetReturnType(const TFound& Callee, TStringResult& Call) const;
    // Whether an argument is a variable a call can write.
    bool IsAssignable(const TNode& Argument) const;
    // Both sides of a comparison as Oracle compares them.
    void CompareAsOracle(TStringResult& Left, TStringResult& Right);
    // A comparison whose meaning a value of unknown kind decides is left to
    // translate by hand.
    void FlagUnknownComparison(const TStringResult& A, const TStringResult& B);
    // A value as Oracle converts it to another kind.
    QString Converted(const TStringResult& e, TOraType To);
    QString Stored(const TStringResult& e, TOraValueType To);

    // declarations
    void DeclareVariable(const TNode& V, const QString& NameElement, bool isConstant);
    QString PgDeclaredType(const QString& Type) const;

    // A row of the functions table for the current schema and package.
    void AddFunctionRow(const QString& Name, int OraParams, int PGParams, const QString& Kind, int InOracle,
                        const QString& Variable = QString(), const QString& Type = QString());

    // package driver
    bool AnalysePackage(const QString& PackageName, std::unique_ptr<QStringList>& PackageBlock,
                        std::unique_ptr<QStringList>& PackageBody);
    bool AccessorDefinedInOracle(const QString& FunctionName, bool& Found);

    void GenerateSetters();
    void GenerateGetters();

    // functions and procedures
    struct TRoutine;
    void StartRoutine();
    void AddParameter(const TNode& P, const QString& PgMode, TRoutine& R);
    QString ParameterType(const QString& Type);
    static bool IsRecordType(const QString& Type);
    void FunctionParameters(const TNode& F, const QString& ReturnType, TRoutine& R);
    void ProcedureParameters(const TNode& P, TRoutine& R);
    void WriteHeaderAndBody(const TNode& Node, TRoutine& R, const QString& Kind, const QString& OraHeader,
                            const QStringList& PGHeader);
    void WriteEpilogue(TRoutine& R);
    void EnsureDeclare(TRoutine& R);

    // queries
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
    // An INTO target expression, and the targets of an expression list.
    TStringResult IntoTarget(const TNode& Target);
    TStringResult IntoTargets(const TNode& List);
    bool RownumLimit(const TNode& Condition, QString& Limit, TStringResult& Where);
    // The FROM items add their tables to the innermost scope (the one the
    // query being translated pushed), with the columns known of each.
    TStringResult QueryFromClause(const TNode& FromClause);
    void QueryTableReference(const TNode& Ref, TStringResult& From);
    void QuerySubquery(const TNode& Query, TStringResult& From);
    void QueryJoinSide(const TNode& Side, const QString& Keyword, TStringResult& From);
    void QueryJoinedTable(const TNode& Join, TStringResult& From);
    // A named table reference as the scope keeps it.
    TOraNames::TScopeTable NamedTable(const TNode& Named);
    TStringResult QueryHierarchy(const TNode& Hierarchy);
    TStringResult QueryOrderBy(const TNode& OrderBy);
    TStringResult QueryGroupBy(const TNode& GroupBy);
    TStringResult ExpressionList(const TNode& List);

    // MERGE
    TStringResult MergeInsertAction(const TNode& Action, const QString& TargetAlias,
                                    const TOraNames::TScopeTable& Target);
    TStringResult MergeUpdateAction(const TNode& Action, const QString& TargetAlias);

    // names and expression analysers
    bool StandsAlone(const TNode& aNode) const;
    // Body with the values, each read once: the simple ones (names,
    // constants) as they are, the others through a sub-select's columns.
    QString Bound(const QStringList& Values, const std::function<QString(const QStringList&)>& Body);
    // An operand as the text Oracle makes of it.
    QString TextOperand(const TStringResult& e);
    TStringResult Arithmetic(const TStringResult& a, const QString& op, const TStringResult& b);
    QString Quotient(const QString& A, const QString& B);
    // The implicit cursor's attribute (FOUND, NOTFOUND, ROWCOUNT, ISOPEN).
    TStringResult ImplicitCursor(const QString& Attribute);
    // The implicit cursor's count after a SQL statement of the routine.
    void CountRows();
    // The flag that keeps whether the cursor's last FETCH found a row,
    // declared by the routine.
    QString CursorFoundFlag(const QString& Cursor);
    // Declarations the translation needs in the routine (its flags, cursors,
    // kept errors), each once.
    void Declare(const QString& Line);

    // try regions (the bodies of blocks with exception handlers)
    void WriteBodyWithHandlers(const TNode& Body, const TNode& Handlers, bool NoDataAsNull = false);
    // The lines from FromPG on run in a block of the current try region,
    // which keeps their error as the kind of statement By raises it.
    void Guard(qsizetype FromPG, TRaiser By);
    TStringResult TestedCondition(TStringResult Condition);
    QString ForLoopCursor();
    // A call of a function of the Oracle source from PL/SQL: it raises
    // NO_DATA_FOUND, called from SQL it gives NULL.
    QString FromPlSql(const QString& Call, const TFound& Callee) const;
    QString GetterRewrite(const QString& Function);
    QString PackageVariableRead(const QString& Name, const QString& Type, const QString& Prefix);

    // schema sources
    void OpenObjectList(TDBQuery& Query, TDBConnection& Connection, const QString& Sql);
    void ReadPackages(TDBConnection& Connection, const QString& SkemaVozive);
    void ReadFunctions(TDBConnection& Connection);
    void StepGauge();
};

// The texts of the Oracle dictionary queries that read a schema's sources.
// The object name is the parameter ":NUME".
QString SqlPackageBodies();
QString SqlPackageSource(const QString& Type);
QString SqlFunctionsAndProcedures();
QString SqlFunctionSource();
