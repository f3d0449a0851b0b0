#pragma once
// TOracleToPostGre: turns Oracle SQL and PL/SQL (package headers and
// bodies, functions, procedures, views, single statements) into PostgreSQL
// text. It does not parse SQL: the outside parser program gives an XML parse
// tree (ParserExchange.h), and the translator walks it, writing every line
// twice, in Oracle form (FOraOutput) and in PostgreSQL form (FPGOutput).
//
// Calling order: set SkemaOraVozive (and what the translation is to know:
// Schema, the functions catalogue); OracleToXmlByClipBoard (or LoadXml with
// a tree at hand); XmlToPostgres; read PGOutput. A whole package goes
// through OraPackageToPGFunctions.
//
// The walk's steps are private: the families of statements and expressions
// it hands the tree's nodes to live in units of their own
// (OraToPGFamilies.h), each given access as the built-ins' table is.
//
// A missing element of the tree never raises: the fragment it would give
// stays empty.
#include "tools/orapg/OraToPGCatalogue.h"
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

// An Oracle type as PostgreSQL declares it, and whether it is a number (and
// has a scale).
QString MapDataType(const QString& Type);
bool IsNumericType(const QString& Type, bool& HasScale);
// A built-in function's or a dictionary column's PostgreSQL name.
QString MapBuiltinName(const QString& Name);
// A call with its arguments: NULL for a function's result first, then NULL
// for each parameter up to Count.
QString PadCallArguments(const QString& Call, int Count, const QString& Kind);
// A table with its alias as an INSERT target names it (T AS A), and a SET
// item without the target's alias.
QString AddAliasAs(const QString& Table, const QString& Alias);
QString StripAliasInSet(const QString& Item, const QString& Alias);

class TOracleToPostGre {
public:
    TOracleToPostGre();
    ~TOracleToPostGre();
    TOracleToPostGre(const TOracleToPostGre&) = delete;
    TOracleToPostGre& operator=(const TOracleToPostGre&) = delete;

    // --- the translation ---
    // Hands the source to the parser program and loads its answer. The
    // message "Server TO_XML inactiv" (and a folder that is not private) is
    // shown; a late, empty or malformed answer only gives false. The reason
    // is left in ErrMessage either way.
    bool OracleToXmlByClipBoard(const QStringList& OraSql, bool isPGSyntax);
    // Loads a parse tree given as XML text, as if the parser had answered it.
    bool LoadXml(const QByteArray& Xml);
    // Walks the statements of the loaded tree.
    bool XmlToPostgres();
    // A whole package: an analysis pass over its header and body, the
    // accessors of its variables, the final pass over the body. Takes over
    // both lists: each is freed after its exchange.
    bool OraPackageToPGFunctions(const QString& PackageName, const QString& SkemaVoziveOracle,
                                 std::unique_ptr<QStringList>& PackageBlock,
                                 std::unique_ptr<QStringList>& PackageBody);
    // The same with the parse trees of the header and the body at hand, as
    // LoadXml is for one text.
    bool OraPackageToPGFunctions(const QString& PackageName, const QString& SkemaVoziveOracle,
                                 const QByteArray& HeaderXml, const QByteArray& BodyXml);
    // Reads every package, function and procedure of an Oracle schema
    // (DataBaseOra) through the translator, so that the functions catalogue
    // describes it.
    bool GetInfoFunctiiZQE(const QString& SkemaVozive, const QString& ParolaVozive);
    // The same over a connection to the schema (opened here when it is not).
    bool GetInfoFunctiiZQE(TDBConnection& Connection, const QString& SkemaVozive);
    // Frees the functions catalogue and the package variables (harmless when
    // done before).
    void FreeTabeleAnaliza();

    // --- what the translation is given ---
    QString SkemaOraVozive;
    // The Oracle database GetInfoFunctiiZQE reads, and its progress gauge
    // (may be null).
    QString DataBaseOra;
    QProgressBar* aGauge = nullptr;
    // The tables' columns and the routines' parameters the translation
    // knows: given, read from a server, or learnt from the source walked.
    TOraSchema Schema;
    // The exchange with the parser program.
    TParserExchange Exchange;
    // The functions catalogue: by function and by package variable, loaded
    // from the file beside the program, filled by reading a schema and by
    // the accessors the package driver makes; a host may add what it knows.
    // Made when first used; null once freed.
    TMemTable* FFunctii();
    TMemTable* FFunctiiSet();

    // --- what it gives ---
    // The lines in PostgreSQL form (the translation) and in Oracle form.
    const QStringList& PGOutput() const { return FPGOutput; }
    const QStringList& OraOutput() const { return FOraOutput; }
    // The statements that PostgreSQL cannot run as Oracle meant them (a
    // hierarchical query, a ROWNUM the walk cannot turn into a limit, a
    // statement kind the translator does not know): each is "what: Oracle
    // text". Their PostgreSQL lines are the Oracle text as a comment under
    // UntranslatedMarker, to be translated by hand.
    const QStringList& Netraduse() const { return FNetraduse; }
    static const QString UntranslatedMarker;
    // Why the last failed exchange, load or schema reading failed (kept
    // until the next failure).
    const QString& ErrMessage() const { return FErrMessage; }
    // The functions generated for the last package, and the accessors
    // generated for every package so far.
    const QStringList& ListaFunctii() const { return FListaFunctii; }
    const QStringList& PGOutputAnaliza() const { return FPGOutput_Analiza; }
    // The schema GetInfoFunctiiZQE read.
    const QString& SkemaOra() const { return FSkemaOra; }
    // The tree of the last exchange or load.
    const TParseTree& XmlDoc() const { return *FXmlDoc; }
    // Index of the last PGOutput entry equal to Cuvant (ignoring case), or -1.
    int GetIndexOf(const QString& Cuvant) const;

private:
    // The families of the walk (OraToPGFamilies.h) and the built-ins' table.
    friend class TOraExpressions;
    friend class TOraCalls;
    friend class TOraQueries;
    friend class TOraDml;
    friend class TOraCursorStatements;
    friend class TOraStatements;
    friend class TOraDeclarations;
    friend class TOraRoutines;
    friend class TOraPackageDriver;
    friend class TOraSchemaReader;
    friend struct TBuiltinCall;

    // The routine a function lookup found: the package and name its
    // parameters are known under, its kind, whether the Oracle source has it
    // (a generated accessor has not), and its parameter counts.
    struct TFound {
        QString Package, Name, Kind;
        bool InOracle = false;
        int OraParams = -1, PgParams = -1;
    };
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
        // What the last function lookup found.
        TFound FFound;
    };

    // --- the walk's hub: the dispatcher and what every family uses ---
    void PerformStmt(const TNode& aNode, bool inCreatePackageBody);
    void ParcurgeStatements(const TNode& aNode);
    TStringResult GetExpression(const TNode& aNode, bool isUpdateSet);
    TStringResult GetCondition(const TNode& aNode);
    // A required operand: a missing one is no translation.
    TStringResult Operand(const TNode& Node);
    void AddLine(const TStringResult& Line);
    // Declarations the translation needs in the routine (its flags, cursors,
    // kept errors), each once.
    void Declare(const QString& Line);
    // Whether a name is a package variable (of the current package, or of
    // another the catalogue knows): its Oracle type and package.
    bool FindGlobalVariable(const QString& Name, QString& Type, QString& Prefix);
    // A row of the functions table for the current schema and package.
    void AddFunctionRow(const QString& Name, int OraParams, int PGParams, const QString& Kind, int InOracle,
                        const QString& Variable = QString(), const QString& Type = QString());

    // --- what cannot be translated ---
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

    // --- the exchange ---
    void ShowMessage(const QString& Text);
    bool RunExchange(const QStringList& Source, bool isPGSyntax);

    // --- state ---
    // The modes of a walk, each set for the length of the step that needs
    // it: reading a schema's sources (functions get their catalogue rows),
    // and the analysis pass over a package (declarations go to the package
    // variables, assignments write no PostgreSQL line).
    bool inGetInfoFunctiiZQE = false;
    bool inGetInfoVarGlobale = false;
    TWalk W;
    // The types of the names the routine reads.
    TOraNames FNames{Schema};
    // The functions catalogue and the current package's variables.
    TOraCatalogue FCatalogue;
    QString FPackageName;
    // The source lines of the last exchange, for the Oracle text of a
    // statement the translation cannot read; empty for a tree given as XML.
    QStringList FSource;
    std::unique_ptr<TParseTree> FXmlDoc;
    QStringList FPGOutput_Analiza;
    QStringList FListaFunctii;
    QStringList FOraOutput;
    QStringList FPGOutput;
    QStringList FNetraduse;
    QString FErrMessage;
    QString FSkemaOra;
};

// The texts of the Oracle dictionary queries that read a schema's sources.
// The object name is the parameter ":NUME".
QString SqlPackageBodies();
QString SqlPackageSource(const QString& Type);
QString SqlFunctionsAndProcedures();
QString SqlFunctionSource();
