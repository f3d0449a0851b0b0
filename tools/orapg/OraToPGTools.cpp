// The translator object: construction, the parser exchange, loading the
// tree and the statement dispatcher.
#include "tools/orapg/OraToPGFamilies.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TextLines.h"
#include "platform/StrUtils.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

void SplitByChar(const QString& Text, QChar Ch, QStringList& List)
{
    qsizetype start = 0;
    for (qsizetype p = Text.indexOf(Ch); p >= 0; p = Text.indexOf(Ch, start)) {
        List.append(Text.mid(start, p - start));
        start = p + 1;
    }
    if (start < Text.size())
        List.append(Text.mid(start));
}

QString RemoveTrailingChar(const QString& Text, QChar Ch)
{
    return Text.endsWith(Ch) ? Text.left(Text.size() - 1) : Text;
}

QString JoinLines(const QStringList& List)
{
    return RemoveTrailingChar(RemoveTrailingChar(LinesToText(List), QLatin1Char('\n')), QLatin1Char('\r'));
}

TOracleToPostGre::TOracleToPostGre() : FXmlDoc(std::make_unique<TParseTree>()) {}

TOracleToPostGre::~TOracleToPostGre() = default;

void TOracleToPostGre::AddLine(const TStringResult& Line)
{
    FOraOutput.append(Line.Ora);
    FPGOutput.append(Line.PG);
}

void TOracleToPostGre::ShowMessage(const QString& Text)
{
    FErrMessage = Text;
    // A plain box: no "do not show again", the next failure must be seen.
    TavrMessageDlg(Text, QString(), mtError, 0, {mbOK}, mbOK, -1);
}

bool TOracleToPostGre::RunExchange(const QStringList& Source, bool isPGSyntax)
{
    QByteArray answer;
    const TExchangeStatus status = Exchange.Exchange(Source, isPGSyntax, answer);
    if (status == exNoAgent || status == exRefused)
        ShowMessage(Exchange.ErrMessage);
    else if (status == exNoAnswer)
        FErrMessage = Exchange.ErrMessage;
    return status == exOk && LoadXml(answer);
}

bool TOracleToPostGre::OracleToXmlByClipBoard(const QStringList& OraSql, bool isPGSyntax)
{
    if (!RunExchange(OraSql, isPGSyntax))
        return false;
    FSource = OraSql;
    return true;
}

// A failed load keeps the tree of the last good one: the parser's error
// text is no tree to walk. The answer is judged by loading it, not by its
// first line: an empty answer is no tree (taken for one, it would
// translate to nothing, reported as a success), and a tree whose first
// line holds the word ERROR is a tree all the same.
bool TOracleToPostGre::LoadXml(const QByteArray& Xml)
{
    auto doc = std::make_unique<TParseTree>();
    QString error;
    if (!doc->Load(Xml, error)) {
        FErrMessage = error;
        return false;
    }
    FXmlDoc = std::move(doc);
    FSource.clear();
    return true;
}

// Every walk starts from nothing said: what one text declared is no other
// text's.
bool TOracleToPostGre::XmlToPostgres()
{
    W = TWalk{};
    // The functions tables are the caller's between walks, who may change a
    // row and keep the record count (a key edited, a row deleted and another
    // appended): a key index kept from an earlier walk would find the row
    // that was at its place, or miss the changed one.
    FCatalogue.FFunctiiIndex = {};
    FCatalogue.FFunctiiSetIndex = {};
    FNames.StartRoutine();
    FNames.Scopes.clear();
    const TNode root = FXmlDoc->Root();
    if (!root.isNull()) {
        TOraRoutines(*this).LearnRoutines(root);
        ParcurgeStatements(root);
    }
    return true;
}

namespace {

// The statements Oracle runs as SQL: a failed conversion in one is
// INVALID_NUMBER, in any other VALUE_ERROR.
bool IsSqlStatement(QStringView Type)
{
    struct TKind {
        QStringView Name;
    };
    static const TKind kinds[] = {
        {u"sstselect"},     {u"sstinsert"},    {u"sstupdate"},       {u"sstdelete"},     {u"sstmerge"},
        {u"sst_fetchstmt"}, {u"sst_openstmt"}, {u"sst_openforstmt"}, {u"sst_closestmt"}, {u"sstplsql_execimmestmt"}};
    return FindKind(kinds, Type) != nullptr;
}

// The statements that raise as one: in a try region each runs in a block
// of its own.
bool RaisesAlone(QStringView Type)
{
    struct TKind {
        QStringView Name;
    };
    static const TKind kinds[] = {
        {u"sst_assignstmt"}, {u"sstplsql_procbasicstmt"}, {u"sstl_raisestmt"}, {u"sst_returnstmt"}};
    return FindKind(kinds, Type) != nullptr || IsSqlStatement(Type);
}

using THandler = void (*)(TOracleToPostGre& T, const TNode& Statement);

// The family that translates each kind of statement.
template <class TFamily, void (TFamily::*Perform)(const TNode&)>
void Handle(TOracleToPostGre& T, const TNode& Statement)
{
    (TFamily(T).*Perform)(Statement);
}

} // namespace

void TOracleToPostGre::PerformStmt(const TNode& aNode, bool inCreatePackageBody)
{
    using S = TOraStatements;
    using C = TOraCursorStatements;
    using D = TOraDeclarations;
    using R = TOraRoutines;
    struct TKind {
        QStringView Name;
        THandler Handle;
    };
    static const TKind kinds[] = {
        {u"sstplsql_forallstmt", &Handle<S, &S::PerformForAllStmt>},
        {u"sst_closestmt", &Handle<C, &C::PerformCloseStmt>},
        {u"sst_exitstmt", &Handle<S, &S::PerformExitStmt>},
        {u"sstmerge", &Handle<C, &C::PerformMergeStmt>},
        {u"sst_block_with_label", &Handle<S, &S::PerformBlockWithLabelStmt>},
        {u"sst_openforstmt", &Handle<C, &C::PerformOpenForStmt>},
        {u"sstplsql_execimmestmt", &Handle<C, &C::PerformExecuteImmediateStmt>},
        {u"sst_returnstmt", &Handle<S, &S::PerformReturnStmt>},
        {u"sst_ifstmt", &Handle<S, &S::PerformIfStmt>},
        {u"sst_loopstmt", &Handle<S, &S::PerformLoopStmt>},
        {u"sst_assignstmt", &Handle<D, &D::PerformAsignment>},
        {u"sstplsql_createpackage", &Handle<D, &D::PerformCreatePackage>},
        {u"sstplsql_tabletypedef", &Handle<D, &D::PerformTableTypeDecl>},
        {u"sstplsql_createfunction", &Handle<R, &R::PerformCreateFunction>},
        {u"sstplsql_createprocedure", &Handle<R, &R::PerformCreateProcedure>},
        {u"sstcreateview", &Handle<R, &R::PerformCreateView>},
        {u"sstplsql_procbasicstmt", &Handle<D, &D::PerformBasicStmt>},
        {u"sstselect", &Handle<C, &C::PerformSelectStmt>},
        {u"sstinsert", &Handle<C, &C::PerformInsertStmt>},
        {u"sstupdate", &Handle<C, &C::PerformUpdateStmt>},
        {u"sstdelete", &Handle<C, &C::PerformDeleteStmt>},
        {u"sst_fetchstmt", &Handle<C, &C::PerformFetchStmt>},
        {u"sst_cursordecl", &Handle<C, &C::PerformCursorDeclaration>},
        {u"sst_openstmt", &Handle<C, &C::PerformOpenCursorDeclaration>},
        {u"sst_casestmt", &Handle<S, &S::PerformCaseStmt>},
        {u"sstl_raisestmt", &Handle<S, &S::PerformRaise>},
        {u"sstplsql_nullstmt", &Handle<S, &S::PerformNullStmt>},
    };
    const QString type = aNode.attribute(u"type");
    const TKind* kind = FindKind(kinds, type);
    const THandler h = kind ? kind->Handle : nullptr;
    if (!h && type != u"sstplsql_vardecl"_s) {
        TParseTree::SetChecked(aNode);
        CommentUnknownStatement(aNode, type);
        return;
    }
    // A nested statement deals with its own untranslatable parts; what is
    // left when this one ends is its own.
    const qsizetype pending = W.FUntranslatable.size();
    const qsizetype fromOra = FOraOutput.size(), fromPG = FPGOutput.size();
    if (h)
        h(*this, aNode);
    else
        TOraDeclarations(*this).PerformVarDecl(aNode, inCreatePackageBody);
    // Package variables read into local copies go back to their settings at
    // once, so that what follows (and a RETURN) sees them.
    FPGOutput << W.FIntoWritten;
    W.FIntoWritten.clear();
    // What the statement holds that the translation never looked at would
    // be lost: the statement is left to translate by hand.
    for (const QString& part : TParseTree::Unread(aNode))
        Untranslatable(part);
    TParseTree::SetChecked(aNode);
    if (W.FUntranslatable.size() == pending) {
        if (RaisesAlone(type))
            TOraStatements(*this).Guard(fromPG, !IsSqlStatement(type) ? TRaiser::Procedural
                                                : TParseTree::Contains(aNode, u"into_list") ||
                                                        TParseTree::Contains(aNode, u"into_clause")
                                                    ? TRaiser::SqlInto
                                                    : TRaiser::Sql);
        return;
    }
    const QStringList what = W.FUntranslatable.mid(pending);
    W.FUntranslatable.resize(pending);
    CommentUntranslated(fromOra, fromPG, what);
}

void TOracleToPostGre::ParcurgeStatements(const TNode& aNode)
{
    for (TNode s = Child(aNode, u"statement"); !s.isNull(); s = s.nextSiblingElement())
        PerformStmt(s, true);
}

void TOracleToPostGre::Declare(const QString& Line)
{
    if (!W.FExtraDeclarations.contains(Line))
        W.FExtraDeclarations.append(Line);
}

const QString TOracleToPostGre::UntranslatedMarker = u"-- NETRADUS, de tradus manual:"_s;

void TOracleToPostGre::Untranslatable(const QString& What)
{
    if (!W.FUntranslatable.contains(What))
        W.FUntranslatable.append(What);
}

// In a routine's body the statement left out stops the routine, which would
// otherwise go on without it; a declaration left out stops it where its
// body (or the block's) starts.
void TOracleToPostGre::StopUntranslated(const QString& What)
{
    const QString stop = u"RAISE EXCEPTION 'De tradus manual: %', "_s + QuotedText(What) + u";"_s;
    if (W.FInDeclarations > 0)
        W.FDeclarationStops.append(stop);
    else if (W.FBodyDepth > 0)
        FPGOutput.append(stop);
}

void TOracleToPostGre::WriteDeclarationStops()
{
    FPGOutput << W.FDeclarationStops;
    W.FDeclarationStops.clear();
}

void TOracleToPostGre::CommentUntranslated(qsizetype FromOra, qsizetype FromPG, const QStringList& What)
{
    QStringList what = What;
    what.removeDuplicates();
    QStringList oracle;
    for (qsizetype i = FromOra; i < FOraOutput.size(); ++i)
        oracle << TextToLines(FOraOutput[i]);
    FPGOutput.resize(FromPG);
    FPGOutput.append(UntranslatedMarker + u" "_s + what.join(u", "_s));
    for (const QString& line : oracle)
        FPGOutput.append(u"-- "_s + line);
    StopUntranslated(what.join(u", "_s));
    if (!inGetInfoVarGlobale)
        FNetraduse.append(what.join(u", "_s) + u": "_s + Trim(oracle.join(u"\n"_s)));
}

// The Oracle text of a statement the translation does not know: the source
// when the statement is all of it, else the words the parser kept of it.
// The comment line "--<kind>" alone would let the routine run on without
// the statement: the routine stops there instead, and the caller hears.
void TOracleToPostGre::CommentUnknownStatement(const TNode& Statement, const QString& Kind)
{
    const QString what = u"<"_s + Kind + u">"_s;
    const TNode root = FXmlDoc->Root();
    const bool whole = !FSource.isEmpty() && Statement.parent() == root && CountChildNodes(root, u"statement") == 1;
    const QStringList oracle = whole ? FSource : TextToLines(TParseTree::Words(Statement));
    FOraOutput.append(u"--"_s + what);
    FPGOutput.append(UntranslatedMarker + u" "_s + what);
    for (const QString& line : oracle)
        FPGOutput.append(u"-- "_s + line);
    StopUntranslated(what);
    if (!inGetInfoVarGlobale)
        FNetraduse.append(oracle.isEmpty() ? what : what + u": "_s + Trim(oracle.join(u"\n"_s)));
}

TStringResult JoinChildren(const TNode& Node, const QString& Name,
                           const std::function<TStringResult(const TNode&)>& Item)
{
    TStringResult r;
    bool first = true;
    for (TNode c = Node.firstChildElement(Name); !c.isNull(); c = c.nextSiblingElement(Name)) {
        if (!first)
            r += u", "_s;
        first = false;
        r += Item(c);
    }
    return r;
}

int TOracleToPostGre::GetIndexOf(const QString& Cuvant) const
{
    for (qsizetype i = FPGOutput.size() - 1; i >= 0; --i)
        if (FPGOutput[i].compare(Cuvant, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
