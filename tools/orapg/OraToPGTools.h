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
#include "tools/orapg/ParserExchange.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDomDocument;
class QDomElement;
class QProgressBar;
class TDBConnection;
class TDBQuery;
class TMemTable;

// A translated fragment: Ora is the fragment written back in Oracle syntax,
// PG its PostgreSQL translation. Adding a plain text adds it to both.
struct TStringResult {
    QString Ora;
    QString PG;

    TStringResult() = default;
    TStringResult(QString ora, QString pg) : Ora(std::move(ora)), PG(std::move(pg)) {}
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
TStringResult GetTableReference(const QDomElement& Node, QString& Alias);
// " AS " + alias or " " + alias.
TStringResult GetAliasClause(const QDomElement& Node);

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
    void PerformStmt(const QDomElement& aNode, bool inCreatePackageBody);
    // Index of the last FPGOutput entry equal to Cuvant (ignoring case), or -1.
    int GetIndexOf(const QString& Cuvant) const;

    // --- DML ---
    TStringResult GetUpdateExpression(const QDomElement& aNode);
    TStringResult GetDeleteExpression(const QDomElement& aNode);
    TStringResult GetInsertExpression(const QDomElement& aNode);
    static QString AddAliasAs(const QString& Table, const QString& Alias);
    static QString StripAliasInSet(const QString& Item, const QString& Alias);

    // --- expressions and function calls ---
    TStringResult GetExpression(const QDomElement& aNode, bool isUpdateSet);
    TStringResult GetCondition(const QDomElement& aNode);
    TStringResult GetFunctionCall(const QDomElement& aNode, QString& callType, QString& builtIn,
                                  QString& aggregateType, bool asStatement);
    // In: Name.Ora; out: Name.PG, the parameter count and the object kind.
    bool FindPackageFunction(TStringResult& Name, int& Count, QString& Kind);
    static QString MapBuiltinName(const QString& Name);
    static QString PadCallArguments(const QString& Call, int Count, const QString& Kind);

    // --- declarations, assignments and packages ---
    void PerformAsignment(const QDomElement& aNode);
    void PerformVarDecl(const QDomElement& aNode, bool inCreatePackageBody);
    void PerformTableTypeDecl(const QDomElement& aNode);
    void PerformCreatePackage(const QDomElement& aNode);
    void PerformBasicStmt(const QDomElement& aNode);
    static QString MapDataType(const QString& Type);
    static bool IsNumericType(const QString& Type, bool& HasScale);
    bool FindGlobalVariable(const QString& Name, QString& Type, QString& Prefix);

    // --- the package driver ---
    // Takes over both lists: each is freed after its exchange.
    bool OraPackageToPGFunctions(const QString& PackageName, const QString& SkemaVoziveOracle,
                                 std::unique_ptr<QStringList>& PackageBlock,
                                 std::unique_ptr<QStringList>& PackageBody);

    // --- functions, procedures and views ---
    void PerformCreateFunction(const QDomElement& aNode);
    void PerformCreateProcedure(const QDomElement& aNode);
    void PerformCreateView(const QDomElement& aNode);

    // --- comparisons and parentheses ---
    TStringResult GetComparareSimpla(const QDomElement& aNode);
    TStringResult GetExpresieIntreparanteze(const QDomElement& aNode, bool isUpdateSet);

    // --- queries ---
    TStringResult AnalizaSelect(const QDomElement& aNode);
    TStringResult GetQueryExpression(const QDomElement& QueryExpr);
    TStringResult GetWithExpression(const QDomElement& aNode);

    // --- MERGE ---
    // Writes both outputs itself; the result is empty.
    TStringResult AnalizaMerge(const QDomElement& aNode);

    // --- PL/SQL statements ---
    void ParcurgeStatements(const QDomElement& aNode);
    void PerformIfStmt(const QDomElement& aNode);
    void PerformCaseStmt(const QDomElement& aNode);
    void PerformLoopStmt(const QDomElement& aNode);
    void PerformExitStmt(const QDomElement& aNode);
    void PerformReturnStmt(const QDomElement& aNode);
    void PerformRaise(const QDomElement& aNode);
    void PerformBlockWithLabelStmt(const QDomElement& aNode);
    void PerformForAllStmt(const QDomElement& aNode);

    // --- expression analysers ---
    TStringResult GetInfoColoanaSimpla(const QDomElement& aNode, QString& ObjType, bool isUpdateSet);
    TStringResult GetInfoDinExpresieBinara(const QDomElement& aNode, const QString& defaultOp, bool isUpdateSet);
    TStringResult GetInfoConstantaSimpla(const QDomElement& aNode);
    TStringResult GetInfoDinAssignment(const QDomElement& aNode, bool isUpdateSet);
    TStringResult GetInfoDinExpresieLogica(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieConcatenare(const QDomElement& aNode);
    TStringResult GetInfoDinExpresie_IN(const QDomElement& aNode);
    TStringResult GetInfoDinExpresie_Lista(const QDomElement& aNode);
    TStringResult GetInfoDinBoundClause(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieSimpleToken(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieNull(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieLike(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieBetween(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieExists(const QDomElement& aNode);
    TStringResult GetInfoDinExpresieRefArrow(const QDomElement& aNode);
    TStringResult GetInfoDinArithmeticOp(const QDomElement& aNode);
    TStringResult GetInfoDinUnaryExpr(const QDomElement& aNode, const QString& Expresie);
    TStringResult GetInfoDinFunctie(const QDomElement& aNode);
    TStringResult GetInfoDinCase(const QDomElement& aNode);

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
    void PerformSelectStmt(const QDomElement& aNode);
    void PerformInsertStmt(const QDomElement& aNode);
    void PerformUpdateStmt(const QDomElement& aNode);
    void PerformDeleteStmt(const QDomElement& aNode);
    void PerformMergeStmt(const QDomElement& aNode);
    void PerformCursorDeclaration(const QDomElement& aNode);
    void PerformOpenCursorDeclaration(const QDomElement& aNode);
    void PerformOpenForStmt(const QDomElement& aNode);
    void PerformFetchStmt(const QDomElement& aNode);
    void PerformCloseStmt(const QDomElement& aNode);
    void PerformExecuteImmediateStmt(const QDomElement& aNode);

    // --- state ---
    bool inAnalizaElementLeft = false;
    bool inGetInfoFunctiiZQE = false;
    bool inGetInfoVarGlobale = false;
    bool FisPackageBody = false;
    int FLastAlias = 0;
    QStringList FIntoVarGlobale;
    QStringList FCursoareLoop;
    QStringList FPGOutput_Analiza;
    QString FPackageName;
    QString FCurrentFunctionName;
    std::unique_ptr<TMemTable> FFunctiiSet;
    std::unique_ptr<TMemTable> FVarGlobale;
    QStringList ListaFunctii;
    QStringList FOraOutput;
    QStringList FPGOutput;
    std::unique_ptr<TMemTable> FFunctii;
    // Advanced while package sources are read; may be null.
    QProgressBar* aGauge = nullptr;
    std::unique_ptr<QDomDocument> FXmlDoc;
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

private:
    // Each child named Name turned into a fragment by Item, with ", "
    // between them.
    static TStringResult JoinChildren(const QDomElement& Node, const QString& Name,
                                      const std::function<TStringResult(const QDomElement&)>& Item);

    // The write-backs of the package variables that the SELECT ... INTO
    // being translated reads into local copies.
    QStringList FIntoWritten;
    // What the statement being walked holds that cannot be translated.
    QStringList FUntranslatable;
    void Untranslatable(const QString& What);
    // The lines a statement wrote from FromOra and FromPG on, when it holds
    // something untranslatable: its Oracle text as a marked comment.
    void CommentUntranslated(qsizetype FromOra, qsizetype FromPG, const QStringList& What);

    void AddLine(const TStringResult& Line);
    void ShowMessage(const QString& Text);
    bool RunExchange(const QStringList& Source, bool isPGSyntax);

    // DML and MERGE
    TStringResult ColumnList(const QDomElement& First, const QString& TargetAlias);
    TStringResult ValueList(const QDomElement& First);

    // function calls
    TStringResult CallArgumentList(const QDomElement& Call, const QString& Mapped, QStringList& Args);
    QString CallArgument(const QDomElement& Arg, const QString& Mapped, int k, TStringResult& Result);
    TStringResult KeepDenseRank(const QDomElement& Keep, const QDomElement& Call, const TStringResult& Text,
                                const QStringList& Args);

    // declarations
    void DeclareVariable(const QDomElement& V, const QString& NameElement, bool isConstant);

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
    void FunctionParameters(const QDomElement& F, const QString& ReturnType, TRoutine& R);
    void ProcedureParameters(const QDomElement& P, TRoutine& R);
    void WriteHeaderAndBody(const QDomElement& Node, TRoutine& R, const QString& Kind, const QString& OraHeader,
                            const QStringList& PGHeader);
    void WriteEpilogue(TRoutine& R);
    void EnsureDeclare(TRoutine& R);

    // queries
    void QuerySetOperation(const QDomElement& Binary, bool Parenthesised, QStringList& Ora, QStringList& PG);
    void QuerySpecification(const QDomElement& Spec, bool Parenthesised, QStringList& Ora, QStringList& PG);
    TStringResult QuerySelectList(const QDomElement& SelectList);
    TStringResult QueryIntoList(const QDomElement& IntoList);
    TStringResult QueryIntoClause(const QDomElement& IntoClause);
    // A package variable read into becomes a local copy, declared by the
    // routine and written back right after the statement (FIntoWritten):
    // true with the copy's name, false for any other target.
    bool PackageVariableTarget(const QString& Name, QString& Copy);
    // An INTO target expression, and the targets of an expression list.
    TStringResult IntoTarget(const QDomElement& Target);
    TStringResult IntoTargets(const QDomElement& List);
    bool RownumLimit(const QDomElement& Condition, QString& Limit, TStringResult& Where);
    // Set while a ROWNUM or row-count test that becomes a LIMIT or FOUND is
    // translated: its pseudo-column is no fault then.
    bool FTestRewritten = false;
    TStringResult QueryFromClause(const QDomElement& FromClause);
    void QueryTableReference(const QDomElement& Ref, TStringResult& From);
    void QuerySubquery(const QDomElement& Query, TStringResult& From);
    void QueryJoinSide(const QDomElement& Side, const QString& Keyword, TStringResult& From);
    void QueryJoinedTable(const QDomElement& Join, TStringResult& From);
    TStringResult QueryHierarchy(const QDomElement& Hierarchy);
    TStringResult QueryOrderBy(const QDomElement& OrderBy);
    TStringResult QueryGroupBy(const QDomElement& GroupBy);
    TStringResult ExpressionList(const QDomElement& List);

    // MERGE
    TStringResult MergeInsertAction(const QDomElement& Action, const QString& TargetAlias);
    TStringResult MergeUpdateAction(const QDomElement& Action, const QString& TargetAlias);

    // expression analysers
    bool StandsAlone(const QDomElement& aNode) const;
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
