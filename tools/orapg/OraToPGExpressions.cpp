// Expressions by kind, and function calls: built-in functions rebuilt for
// PostgreSQL, package functions mapped to the generated functions.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The number of arguments in an argument text: commas inside parentheses
// and string constants belong to the argument that holds them.
int CountArguments(const QString& args)
{
    if (args.isEmpty())
        return 0;
    int n = 1, depth = 0;
    bool quoted = false;
    for (QChar c : args) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = qMax(0, depth - 1);
        else if (c == QLatin1Char(',') && depth == 0)
            ++n;
    }
    return n;
}

} // namespace

TStringResult TOracleToPostGre::GetExpression(const TNode& aNode, bool isUpdateSet)
{
    using T = TOracleToPostGre;
    // The kinds most expressions are come first.
    struct TKind {
        QStringView Name;
        TStringResult (*Handle)(T&, const TNode&, bool);
    };
    static const TKind kinds[] = {
        {u"simple_object_name_t",
         [](T& t, const TNode& n, bool u) {
             QString objType;
             return TOraExpressions(t).GetInfoColoanaSimpla(n, objType, u);
         }},
        {u"simple_constant_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoConstantaSimpla(n); }},
        {u"function_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinFunctie(n); }},
        {u"simple_comparison_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetComparareSimpla(n); }},
        {u"concatenate_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieConcatenare(n); }},
        {u"arithmetic_plus_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinArithmeticOp(n); }},
        {u"ref_arrow_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieRefArrow(n); }},
        {u"null_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieNull(n); }},
        {u"exists_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieExists(n); }},
        {u"between_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieBetween(n); }},
        {u"simple_source_token_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieSimpleToken(n); }},
        {u"pattern_matching_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresieLike(n); }},
        {u"list_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresie_Lista(n); }},
        {u"in_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinExpresie_IN(n); }},
        {u"assignment_t", [](T& t, const TNode& n, bool u) { return TOraExpressions(t).GetInfoDinAssignment(n, u); }},
        {u"case_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinCase(n); }},
        {u"arithmetic_minus_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_times_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_divide_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinArithmeticOp(n); }},
        {u"arithmetic_modulo_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinArithmeticOp(n); }},
        {u"unary_minus_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinUnaryExpr(n, u"-"_s); }},
        {u"unary_plus_t", [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinUnaryExpr(n, u"+"_s); }},
        {u"unary_prior_t",
         [](T& t, const TNode& n, bool) { return TOraExpressions(t).GetInfoDinUnaryExpr(n, u"prior"_s); }},
        {u"subquery_t",
         [](T& t, const TNode& n, bool) {
             const TNode q = Child(n, u"subquery_expr"_s);
             return q.isNull() ? TStringResult() : TOraQueries(t).AnalizaSelect(q);
         }},
        {u"parenthesis_t",
         [](T& t, const TNode& n, bool u) { return TOraExpressions(t).GetExpresieIntreparanteze(n, u); }},

    };
    if (aNode.isNull())
        return {};
    const QString& type = aNode.attribute(u"expr_type");
    if (type.startsWith(u"logical"_s))
        return TOraExpressions(*this).GetInfoDinExpresieLogica(aNode);
    const TKind* kind = FindKind(kinds, type);
    if (!kind) {
        // An expression left out would leave a statement that means less.
        Untranslatable(u"expr_type "_s + (type.isEmpty() ? u"lipsa"_s : type));
        aNode.MarkRead();
        return {};
    }
    return kind->Handle(*this, aNode, isUpdateSet);
}

TStringResult TOracleToPostGre::GetCondition(const TNode& aNode) { return GetExpression(aNode, false); }

QString MapBuiltinName(const QString& Name)
{
    const QString u = Name.toUpper();
    if (u == u"LISTAGG"_s)
        return u"STRING_AGG"_s;
    if (u == u"NVL"_s)
        return u"COALESCE"_s;
    if (u == u"SYSDATE"_s || u == u"SYSTIMESTAMP"_s)
        return u"CURRENT_TIMESTAMP"_s;
    static const std::pair<QString, QString> dictionary[] = {
        {u"COLUMN_ID"_s, u"ORDINAL_POSITION"_s},
        {u"DATA_PRECISION"_s, u"NUMERIC_PRECISION"_s},
        {u"DATA_SCALE"_s, u"NUMERIC_SCALE"_s},
        {u"DATA_LENGTH"_s, u"CHARACTER_MAXIMUM_LENGTH"_s},
    };
    // Oracle names are not case-sensitive: column_id is COLUMN_ID.
    for (const auto& [oracle, standard] : dictionary)
        if (ContainsCI(Name, oracle))
            return ReplaceFirstCI(Name, oracle, standard);
    return Name;
}

// The functions table first, then the routines the source declares (in the
// text walked, or in an earlier one of this translator).
bool TOraCalls::FindPackageFunction(TStringResult& Name, int& Count, QString& Kind)
{
    Name.PG = Name.Ora;
    Count = 0;
    const QString upper = Name.Ora.toUpper();
    if (upper == u"STRING_AGG"_s || upper == u"STRAGG3200"_s || upper == u"NR1"_s || upper == u"NR2"_s)
        return false;
    QStringList pieces;
    SplitByChar(Name.Ora, QLatin1Char('.'), pieces);
    const QString schema = T.SkemaOraVozive.toUpper();
    bool inTable = false;
    const TOraRoutine* routine = nullptr;
    // Under schema, package and name in the table, or package and name in
    // the source's routines.
    auto find = [&](const QString& s, const QString& p, const QString& f) {
        inTable = FindKnownKey(T.FCatalogue.FFunctii(), T.FCatalogue.FFunctiiIndex,
                               {u"NumeSkema", u"NumePacket", u"NumeFunctie"}, {s, p, f});
        routine = inTable || s != schema ? nullptr : T.Schema.Routine(p, f);
        if (inTable || routine)
            T.W.FFound = {p, f, {}, true, -1, -1};
        return inTable || routine;
    };
    bool found = false;
    if (pieces.size() == 1) {
        found = find(schema, T.FPackageName.toUpper(), pieces[0].toUpper());
        if (found) {
            if (!T.FPackageName.isEmpty())
                Name.PG = T.FPackageName.toUpper() + u"_"_s + Name.Ora;
        } else {
            found = find(schema, QString(), pieces[0].toUpper());
        }
    } else if (pieces.size() == 3 && pieces[0].toUpper() == u"RAVUVIVIV"_s) {
        found = find(u"RAVUVIVIV"_s, pieces[1].toUpper(), pieces[2].toUpper());
        if (found)
            Name.PG = pieces[1] + u"_"_s + pieces[2];
    } else if (pieces.size() == 2) {
        found = find(schema, Trim(pieces[0]).toUpper(), Trim(pieces[1]).toUpper());
        if (found)
            Name.PG = pieces[0] + u"_"_s + Trim(pieces[1]);
    }
    if (inTable) {
        Count = T.FCatalogue.FFunctii().FieldByName(u"PGParams"_s)->AsInteger();
        Kind = T.FCatalogue.FFunctii().FieldByName(u"TipObiect"_s)->AsString();
        T.W.FFound.InOracle = T.FCatalogue.FFunctii().FieldByName(u"ExistaInOracle"_s)->AsInteger() != 0;
        T.W.FFound.OraParams = T.FCatalogue.FFunctii().FieldByName(u"OraParams"_s)->AsInteger();
    } else if (routine) {
        Count = routine->PgParams();
        Kind = routine->IsFunction ? u"FUNCTION"_s : u"PROCEDURE"_s;
        T.W.FFound.OraParams = int(routine->Parameters.size());
    }
    T.W.FFound.Kind = Kind;
    T.W.FFound.PgParams = Count;
    return found;
}

QString PadCallArguments(const QString& Call, int Count, const QString& Kind)
{
    const qsizetype p = Call.indexOf(QLatin1Char('('));
    QString name = Call, args;
    if (p >= 0 && p != Call.size() - 1) {
        name = Call.left(p);
        args = Call.mid(p + 1, Call.size() - p - 2);
    }
    int n = CountArguments(args);
    if (Kind == u"FUNCTION"_s) {
        args = args.isEmpty() ? u"NULL"_s : u"NULL,"_s + args;
        ++n;
    }
    // After a named argument PostgreSQL takes no positional one: the
    // parameters not named keep their defaults.
    if (args.contains(u"=>"_s))
        return name + u"("_s + args + u")"_s;
    for (; n < Count; ++n)
        args += args.isEmpty() ? u"NULL"_s : u",NULL"_s;
    return name + u"("_s + args + u")"_s;
}

// The parameters a call fills (PadCallArguments' count): every one of a
// generated accessor, which has no defaults; of a routine of the source
// only its dummy parameter, when it has one. An argument the call leaves
// out has a default in Oracle (the call would not compile otherwise), and
// the translated function keeps it: a NULL put in its place would be
// taken instead of it. Of a routine known from the functions table alone,
// the server tells which parameters have defaults; without it, counts that
// are the translation's own tell the dummy parameter, and any others
// (a function made otherwise) are all filled.
int TOraCalls::CallCount(const TOracleToPostGre::TFound& Callee, const QString& PgName)
{
    if (!Callee.InOracle)
        return Callee.PgParams;
    if (const TOraRoutine* routine = T.Schema.Routine(Callee.Package, Callee.Name))
        return routine->HasFakeParam() ? Callee.PgParams : 0;
    if (int required = 0; T.Schema.ServerRequiredArguments(PgName, required))
        return required;
    const bool function = Callee.Kind == u"FUNCTION"_s;
    const int ora = Callee.OraParams, pg = Callee.PgParams;
    const bool fake = function ? ora == 0 && pg == 2 : ora == 1 && pg == 2;
    const bool ours = fake || (function ? pg == ora + 1 : pg == ora);
    return !ours || fake ? pg : 0;
}

void TOraCalls::FlagHiddenParameters(const QString& PgName)
{
    if (T.Schema.ServerHasHiddenParameters(PgName))
        T.Untranslatable(u"rutina tradusa necunoscuta catalogului "_s + Trim(PgName));
}

// What a function of the source returns, as far as it is known.
void TOraCalls::SetReturnType(const TOracleToPostGre::TFound& Callee, TStringResult& Call) const
{
    const TOraRoutine* routine = T.Schema.Routine(Callee.Package, Callee.Name);
    if (!routine || !routine->IsFunction)
        return;
    const TOraValueType type = T.FNames.DeclaredType(routine->ReturnType);
    Call.Type = type.Kind;
    Call.CharLength = type.CharLength;
}

bool TOraCalls::IsAssignable(const TNode& Argument) const
{
    if (NodeAttribute(Argument, u"expr_type"_s) != u"simple_object_name_t"_s)
        return false;
    const QString name =
        Trim(NodeText(ChildPath(Argument, {u"column_referenced_expr"_s, u"objectName"_s, u"full_name"_s}))).toUpper();
    if (const TOraNames::TLocal* local = T.FNames.Local(name))
        return !local->ReadOnly;
    QString type, prefix;
    return T.FNames.IsRecordField(name) || T.FindGlobalVariable(name, type, prefix);
}

// Oracle writes an OUT or IN OUT argument back when the call ends; the
// PostgreSQL function gives its INOUT parameters as its result's columns,
// read back here into the same variables (which parameter an argument is:
// by its place, or by the name it is given with =>). What the call writes
// is known from the routine's declaration, or from the server; a call of a
// routine neither knows that passes a variable may lose what it writes.
QString TOraCalls::CallWritingArguments(const TOracleToPostGre::TFound& Callee, const TNode& List,
                                        const QString& PgName, const QString& PgCall, const QString& Assigned)
{
    struct TArgument {
        TNode Value;
        QString Parameter; // named with =>, upper case; empty for one in its place
    };
    QList<TArgument> arguments;
    for (TNode a = Child(List, u"expression"_s); !a.isNull(); a = a.nextSiblingElement(u"expression"_s)) {
        const TNode named = Child(a, u"binary_expr"_s);
        if (NodeAttribute(a, u"expr_type"_s) == u"ref_arrow_t"_s && !named.isNull())
            arguments.append({Child(named, u"second_expr"_s),
                              Trim(NodeText(ChildPath(named, {u"first_expr"_s, u"column_referenced_expr"_s,
                                                              u"objectName"_s, u"full_name"_s})))
                                  .toUpper()});
        else
            arguments.append({a, {}});
    }
    QStringList columns;
    QList<TNode> targets;
    QList<TOraType> given; // the kind each target is given, as the routine declares it
    const TOraRoutine* routine = Callee.Name.isEmpty() ? nullptr : T.Schema.Routine(Callee.Package, Callee.Name);
    QStringList server;
    if (routine) {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const TArgument& a = arguments[i];
            const auto parameter =
                a.Parameter.isEmpty()
                    ? routine->Parameters.begin() + qMin(i, routine->Parameters.size())
                    : std::find_if(routine->Parameters.begin(), routine->Parameters.end(), [&](const TOraParameter& p) {
                          return p.Name.compare(a.Parameter, Qt::CaseInsensitive) == 0;
                      });
            if (parameter == routine->Parameters.end() || !parameter->Writes())
                continue;
            if (!IsAssignable(a.Value)) {
                T.Untranslatable(u"argument OUT care nu e variabila"_s);
                return {};
            }
            columns.append(parameter->Name);
            targets.append(a.Value);
            given.append(OraTypeOfName(parameter->Type));
        }
    } else if (Callee.Kind == u"PROCEDURE"_s && Callee.OraParams == 1 && Callee.PgParams == 2 &&
               arguments.size() == 1 && arguments[0].Parameter.isEmpty() && IsAssignable(arguments[0].Value)) {
        // A procedure of one parameter that gets a second one has it OUT:
        // its name is not known, its place is.
        const QList<TOraValueType> outer = std::exchange(T.W.FIntoKinds, {});
        const QString target = TOraQueries(T).IntoTarget(arguments[0].Value).PG;
        const QList<TOraValueType> kind = std::exchange(T.W.FIntoKinds, outer);
        const QString out = u"zqe_out"_s;
        return u"SELECT "_s +
               (kind.isEmpty() ? out : TOraExpressions(T).Stored(TStringResult(out, out, TOraType::Unknown), kind[0])) +
               u" INTO "_s + target + u" FROM "_s + PgCall + u" AS zqe_t(zqe_out, zqe_fake)"_s;
    } else if (T.Schema.ServerResultColumns(PgName, server)) {
        if (server.isEmpty())
            return {};
        // All the parameters of such a function are INOUT: an IN one gives
        // back what it was given.
        const qsizetype first = server.value(0).compare(u"zqe_result"_s, Qt::CaseInsensitive) == 0 ? 1 : 0;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const TArgument& a = arguments[i];
            const QString column = a.Parameter.isEmpty() ? server.value(first + i) : a.Parameter.toLower();
            if (IsAssignable(a.Value) && !column.isEmpty()) {
                columns.append(column);
                targets.append(a.Value);
                given.append(TOraType::Unknown);
            }
        }
    } else {
        if (Callee.Kind != u"FUNCTION"_s && std::any_of(arguments.begin(), arguments.end(),
                                                        [this](const TArgument& a) { return IsAssignable(a.Value); }))
            T.Untranslatable(u"apel cu parametri de mod necunoscut"_s);
        return {};
    }
    if (columns.isEmpty() && Assigned.isEmpty())
        return {};
    QStringList into;
    bool record = false;
    // Each target's declared kind (IntoTarget notes it), kept apart from a
    // statement's targets around the call.
    const QList<TOraValueType> outer = std::exchange(T.W.FIntoKinds, {});
    for (const TNode& t : targets) {
        into.append(TOraQueries(T).IntoTarget(t).PG);
        const TOraNames::TLocal* local = T.FNames.Local(Trim(into.last()).toUpper());
        record = record || (local && local->Record);
    }
    const QList<TOraValueType> kinds = std::exchange(T.W.FIntoKinds, outer);
    // What an OUT argument gets back is stored into its variable as an
    // assignment stores it: a text too long for a VARCHAR2(n) is
    // VALUE_ERROR, not cut at its blanks.
    auto stored = [&](qsizetype i, const QString& column) {
        if (i >= kinds.size() || i >= given.size())
            return column;
        return TOraExpressions(T).Stored(TStringResult(column, column, given[i]), kinds[i]);
    };
    // The columns by the call's alias: the caller's variables and
    // parameters may bear the same names.
    QStringList read;
    for (qsizetype i = 0; i < columns.size(); ++i)
        read.append(stored(i, u"zqe_t."_s + columns[i]));
    // So is a function's value into the variable it is assigned to.
    auto result = [&](const QString& column) {
        const TOraType kind =
            routine && routine->IsFunction ? T.FNames.DeclaredType(routine->ReturnType).Kind : TOraType::Unknown;
        return TOraExpressions(T).Stored(TStringResult(column, column, kind), T.FNames.VariableType(Assigned));
    };
    if (!Assigned.isEmpty()) {
        columns.prepend(u"ZQE_RESULT"_s);
        read.prepend(result(u"zqe_t.ZQE_RESULT"_s));
        into.prepend(Assigned);
    }
    if (!record)
        return u"SELECT "_s + read.join(u", "_s) + u" INTO "_s + into.join(u", "_s) + u" FROM "_s + PgCall +
               u" zqe_t"_s;
    // A record takes a whole row, never a place in a list of targets: the
    // call's row is read whole (its columns by their names), then each
    // target gets its column, stored as above.
    T.Declare(u"zqe_call record;"_s);
    QStringList assigned;
    const qsizetype first = Assigned.isEmpty() ? 0 : 1;
    for (qsizetype i = 0; i < into.size(); ++i)
        assigned.append(
            into[i] + u" := "_s +
            (i < first ? result(u"zqe_call."_s + columns[i]) : stored(i - first, u"zqe_call."_s + columns[i])));
    QStringList plain = columns;
    for (QString& c : plain)
        c.prepend(u"zqe_t."_s);
    return u"SELECT "_s + plain.join(u", "_s) + u" INTO zqe_call FROM "_s + PgCall + u" zqe_t; "_s +
           assigned.join(u"; "_s);
}

// MAX (or MIN) of x over the rows that rank first (or last) by the keys,
// per group: the first x when the rows are ordered by the keys (reversed
// for LAST, with Oracle's places for NULL), then by x itself.
TStringResult TOraCalls::KeepDenseRank(const TNode& Keep, const TNode& Call, const TStringResult& Text,
                                       const QStringList& Args)
{
    TStringResult r = Text;
    const bool last = NodeAttribute(Keep, u"last"_s).toUpper() == u"TRUE"_s;
    r.Ora += u"KEEP (Dense_Rank "_s;
    if (last)
        r.Ora += u" LAST "_s;
    else if (NodeAttribute(Keep, u"first"_s).toUpper() == u"FALSE"_s)
        r.Ora += u" FIRST "_s;
    const TNode order = Child(Keep, u"order_by_clause"_s);
    if (!order.isNull())
        r.Ora += u" ORDER BY "_s + TOraQueries(T).QueryOrderBy(order).Ora;
    r.Ora += u") "_s;

    const QString function = NodeText(ChildPath(Call, {u"functionName"_s, u"full_name"_s})).toUpper();
    if ((function != u"MAX"_s && function != u"MIN"_s) || Args.size() != 1 || order.isNull()) {
        T.Untranslatable(u"KEEP"_s);
        return r;
    }
    QStringList keys;
    for (TNode item = Child(order, u"order_by_item"_s); !item.isNull();
         item = item.nextSiblingElement(u"order_by_item"_s)) {
        const bool descending = NodeAttribute(item, u"sort_order"_s).toUpper() == u"DESC"_s;
        keys.append(T.GetExpression(Child(item, u"sort_key"_s), false).PG +
                    (descending != last ? u" DESC NULLS FIRST"_s : u" ASC NULLS LAST"_s));
    }
    keys.append(Args[0] + (function == u"MAX"_s ? u" DESC NULLS LAST"_s : u" ASC NULLS LAST"_s));
    r.PG = u"(array_agg("_s + Args[0] + u" ORDER BY "_s + keys.join(u", "_s) + u"))[1]"_s;
    return r;
}

// A call's arguments, each with the kind of its value.
QList<TStringResult> TOraCalls::CallArguments(const TNode& List)
{
    QList<TStringResult> args;
    for (TNode a = Child(List, u"expression"); !a.isNull(); a = a.nextSiblingElement(u"expression"))
        args.append(T.Operand(a));
    return args;
}

// OVER (PARTITION BY ... ORDER BY ...) of an analytic function.
TStringResult TOraCalls::AnalyticClause(const TNode& Analytic)
{
    TStringResult r = TStringResult::Both(u" OVER ("_s);
    if (const TNode partition = Child(Analytic, u"partition_by_clause"); !partition.isNull())
        r += u"PARTITION BY "_s +
             JoinChildren(partition, u"expression"_s, [this](const TNode& e) { return T.Operand(e); });
    if (const TNode order = Child(Analytic, u"order_by_clause"); !order.isNull())
        r += u" ORDER BY "_s + TOraQueries(T).QueryOrderBy(order);
    return r + u")"_s;
}

TStringResult TOraCalls::GetFunctionCall(const TNode& aNode, QString& callType, QString& builtIn,
                                         QString& aggregateType, bool asStatement)
{
    TStringResult r;
    const TNode call = Child(aNode, u"functionCall");
    if (call.isNull())
        return r;
    callType = NodeAttribute(call, u"type");
    builtIn = NodeAttribute(call, u"builtIn");
    aggregateType = NodeAttribute(call, u"aggregateType");
    const TNode full = ChildPath(call, {u"functionName", u"full_name"});
    if (full.isNull()) {
        T.Untranslatable(u"functie fara nume"_s);
        return r;
    }
    TStringResult name;
    int count = 0;
    QString kind;
    name.Ora = r.Ora = NodeText(full);
    const bool found = FindPackageFunction(name, count, kind);
    // The arguments may call other functions: what was found is kept.
    const TOracleToPostGre::TFound callee = T.W.FFound;
    const QString upper = Trim(name.Ora).toUpper();
    const QString distinct = aggregateType.toUpper();
    const bool isDistinct = distinct == u"DISTINCT"_s || distinct == u"UNIQUE"_s;
    if (!isDistinct && !distinct.isEmpty() && distinct != u"NONE"_s && distinct != u"ALL"_s)
        T.Untranslatable(u"aggregateType "_s + aggregateType);

    QList<TStringResult> args;
    r.PG = MapBuiltinName(name.Ora);
    const TNode list = ChildPath(call, {u"generic_function", u"functionArgs"});
    if (callType == u"unknown_t"_s || callType == u"chr_t"_s) {
        const bool hasList = !list.isNull();
        args = CallArguments(list);
        TStringResult joined;
        for (qsizetype i = 0; i < args.size(); ++i)
            joined += (i > 0 ? u", "_s : QString()) + args[i];
        const QString word = isDistinct ? u"DISTINCT "_s : QString();
        if (hasList)
            r.Ora += u"("_s + word + joined.Ora + u")"_s;
        if (found) {
            // The document number this function builds takes its number as text.
            if (name.PG.toUpper() == u"PKG_CARNETEDOC_SOLVENUMARDOC"_s && args.size() >= 2) {
                joined.PG.clear();
                for (qsizetype i = 0; i < args.size(); ++i)
                    joined.PG += (i > 0 ? u", "_s : QString()) +
                                 (i == 1 ? u"("_s + args[i].PG + u")::character varying"_s : args[i].PG);
            }
            const QString text = name.PG + (hasList ? u"("_s + joined.PG + u")"_s : QString());
            const QString padded = PadCallArguments(text, CallCount(callee, name.PG), kind);
            SetReturnType(callee, r);
            // An OUT argument is read back from the call's result.
            const bool assigned = aNode.parent().tagName() == u"right"_s && !T.W.FAssignTarget.isEmpty();
            const QString writes =
                asStatement || assigned
                    ? CallWritingArguments(callee, list, name.PG, TOraExpressions(T).FromPlSql(padded, callee),
                                           asStatement ? QString() : T.W.FAssignTarget)
                    : QString();
            if (asStatement) {
                r.PG = writes.isEmpty() ? u"PERFORM "_s + padded : writes;
            } else {
                if (!writes.isEmpty())
                    T.W.FAssignStatement = writes;
                else if (!assigned && callee.Kind == u"FUNCTION"_s)
                    if (const TOraRoutine* routine = T.Schema.Routine(callee.Package, callee.Name);
                        routine && routine->WritesArguments())
                        T.Untranslatable(u"functie cu parametri OUT intr-o expresie"_s);
                r.PG = u"(SELECT "_s + name.PG + u".ZQE_RESULT FROM "_s + TOraExpressions(T).FromPlSql(padded, callee) +
                       u")"_s;
            }
        } else {
            bool handled = false;
            const TStringResult b =
                hasList ? CallBuiltin(upper, MapBuiltinName(name.Ora), args, isDistinct, asStatement, handled)
                        : TStringResult();
            if (handled) {
                r.PG = b.PG;
                r.Type = b.Type;
                r.CharLength = b.CharLength;
            } else {
                r.PG = MapBuiltinName(name.Ora) + u"("_s + word + joined.PG + u")"_s;
                // A function neither the source, the functions table, the
                // built-ins nor the server know would fail on the server,
                // or mean something else there.
                if (!T.Schema.ServerHasFunction(MapBuiltinName(name.Ora)))
                    T.Untranslatable(u"functie necunoscuta "_s + Trim(name.Ora));
                else
                    FlagHiddenParameters(MapBuiltinName(name.Ora));
            }
            if (asStatement && upper != u"RAISE_APPLICATION_ERROR"_s) {
                // A routine only the server may know can write arguments back.
                const QString writes =
                    handled ? QString() : CallWritingArguments({}, list, MapBuiltinName(name.Ora), r.PG, QString());
                r.PG = writes.isEmpty() ? u"PERFORM "_s + r.PG : writes;
            }
        }
    } else if (callType == u"trim_t"_s) {
        const TNode trim = Child(call, u"trim_function");
        const TStringResult source = T.Operand(Child(trim, u"source_expr"));
        r.Ora += u"( "_s + source.Ora + u")"_s;
        r.PG = u"nullif(TRIM( "_s + TOraExpressions(T).TextOperand(source) + u"), '')"_s;
        r.Type = TOraType::Text;
    } else if (callType == u"extract_t"_s) {
        const TNode extract = Child(call, u"extract_function");
        const QString time = NodeText(Child(extract, u"time"));
        const TStringResult from = T.Operand(Child(extract, u"expression"));
        r += u"( "_s + time + u" FROM "_s + from + u")"_s;
        r.Type = TOraType::Number;
    } else if (callType == u"cast_t"_s) {
        const TStringResult cast = CastCall(Child(call, u"cast_function"));
        r += cast;
        r.Type = cast.Type;
    } else {
        T.Untranslatable(u"functionCall "_s + callType);
    }
    if (const TNode analytic = Child(call, u"analytic_function"); !analytic.isNull())
        r += AnalyticClause(analytic);
    if (const TNode keep = Child(call, u"keep_dense_rank"); !keep.isNull()) {
        QStringList pg;
        for (const TStringResult& a : args)
            pg.append(a.PG);
        r = KeepDenseRank(keep, call, r, pg);
    }
    return r;
}
