// The expression analysers: names (columns, variables, package variables,
// functions without arguments, sequences), constants, the operators and the
// small shapes around them. A chain of one operator (a || b || c, a + b - c,
// a AND b AND c) is walked as a list, however long.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// A quoted part of a name keeps its quotes unless it is what Oracle makes of
// an unquoted name (upper case letters, digits, _ $ #): "Cod Partener"
// stays as written, "COD" is the column cod.
QString PgName(const QString& name)
{
    if (!name.contains(QLatin1Char('"')))
        return name;
    static const QRegularExpression quoted(u"\"([^\"]*)\""_s);
    static const QRegularExpression plain(u"^[A-Z][A-Z0-9_$#]*$"_s);
    QString s = name;
    qsizetype from = 0;
    for (QRegularExpressionMatch m = quoted.match(s, from); m.hasMatch(); m = quoted.match(s, from)) {
        if (plain.match(m.captured(1)).hasMatch()) {
            s.replace(m.capturedStart(), m.capturedLength(), m.captured(1));
            from = m.capturedStart() + m.capturedLength(1);
        } else {
            from = m.capturedEnd();
        }
    }
    return s;
}

// The operands of a left-deep chain of one family, leftmost first, with the
// operator before each (none before the first).
struct TChainLink {
    QString Op;
    TNode Operand;
};

int Family(const QString& exprType)
{
    if (exprType == u"arithmetic_plus_t"_s || exprType == u"arithmetic_minus_t"_s)
        return 1;
    if (exprType == u"arithmetic_times_t"_s || exprType == u"arithmetic_divide_t"_s)
        return 2;
    return exprType == u"concatenate_t"_s   ? 3
           : exprType == u"logical_and_t"_s ? 4
           : exprType == u"logical_or_t"_s  ? 5
                                            : 0;
}

QList<TChainLink> Chain(const TNode& node)
{
    QList<TChainLink> links;
    const int family = Family(NodeAttribute(node, u"expr_type"));
    TNode first = node;
    do {
        const TNode binary = Child(first, u"binary_expr");
        links.prepend({NodeAttribute(binary, u"operator"), Child(binary, u"second_expr")});
        first = Child(binary, u"first_expr");
    } while (!first.isNull() && Family(NodeAttribute(first, u"expr_type")) == family);
    links.prepend({QString(), first});
    return links;
}

} // namespace

bool TOraExpressions::StandsAlone(const TNode& aNode) const
{
    return aNode.parent().tagName() == u"plsql_basic_statement"_s;
}

// An aggregate or window function read in a sub-select would count the
// sub-select's one row (COUNT(*)): it stays where it is, read again.
QString TOraExpressions::Bound(const QStringList& Values, const std::function<QString(const QStringList&)>& Body)
{
    // Every match ends in "(": a value without one is not searched.
    static const QRegularExpression aggregate(
        u"\\b(COUNT|SUM|AVG|MIN|MAX|STRING_AGG|ARRAY_AGG|STDDEV|VARIANCE|ROW_NUMBER|RANK|DENSE_RANK|LAG|LEAD|"
        "FIRST_VALUE|LAST_VALUE|NTILE)\\s*\\(|\\bOVER\\s*\\("_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList names, columns;
    for (const QString& v : Values) {
        const bool literal =
            v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.indexOf(QLatin1Char('\''), 1) == v.size() - 1;
        if (literal || IsSimpleOperand(v) || IsNumberLiteral(v) || v.compare(u"NULL"_s, Qt::CaseInsensitive) == 0 ||
            (v.contains(QLatin1Char('(')) && v.contains(aggregate))) {
            names.append(v);
            continue;
        }
        const QString name = u"zqe_"_s + QString::number(++T.W.FBoundCount);
        names.append(name);
        columns.append(v + u" AS "_s + name);
    }
    if (columns.isEmpty())
        return Body(names);
    return u"(SELECT "_s + Body(names) + u" FROM (SELECT "_s + columns.join(u", "_s) + u") zqe_b)"_s;
}

// A getter of a package variable called inside an expression: a variable
// of the package being translated is read as its getter reads it (its
// default included); any other getter is called, since only it knows the
// default of its package. Empty when the function is no generated getter.
QString TOraExpressions::GetterRewrite(const QString& Function)
{
    const QString u = Function.toUpper();
    QStringList p;
    SplitByChar(u, QLatin1Char('_'), p);
    if (p.size() < 3 || p[0] != u"PKG"_s || !p[2].startsWith(u"GET"_s))
        return {};
    QString variable = p[2];
    for (qsizetype i = 3; i < p.size(); ++i)
        variable += (i >= 4 ? u"_"_s : QString()) + p[i];
    variable = RemoveFirstCI(variable, u"GET"_s);
    const QString package = p[0] + u"_"_s + p[1];
    if (package.compare(T.FPackageName, Qt::CaseInsensitive) != 0 || !T.FCatalogue.FVarGlobale().FindKey({variable}) ||
        !T.FCatalogue.FFunctii().Locate(u"NumeSkema;NumePacket;NumeVarGlobala"_s,
                                        QVariantList{T.SkemaOraVozive.toUpper(), package, variable}) ||
        T.FCatalogue.FFunctii().FieldByName(u"PGParams"_s)->AsInteger() != 2)
        return {};
    return PackageVariableRead(T.FCatalogue.FVarGlobale().FieldByName(u"NumeOriginal"_s)->AsString(),
                               T.FCatalogue.FVarGlobale().FieldByName(u"TipData"_s)->AsString(), T.FPackageName);
}

// A variable never set in the session reads as its declared default (its
// Oracle text, as the getters use it), as the package would have
// initialised it; one set to NULL is stored empty and reads as NULL.
QString TOraExpressions::PackageVariableRead(const QString& Name, const QString& Type, const QString& Prefix)
{
    bool hasScale = false;
    const QString bare = RemoveFirstCI(Name, Prefix + u"."_s);
    QString setting = u"current_setting('"_s + Prefix + u"."_s + bare + u"', true)"_s;
    const QString initial =
        Prefix.compare(T.FPackageName, Qt::CaseInsensitive) == 0 && T.FCatalogue.FVarGlobale().FindKey({bare.toUpper()})
            ? T.FCatalogue.FVarGlobale().FieldByName(u"ValIni"_s)->AsString()
            : QString();
    if (!initial.isEmpty())
        setting = u"coalesce("_s + setting + u", "_s + AsVarchar(initial) + u")"_s;
    QString read = u"nullif("_s + setting + u", '')"_s;
    if (IsNumericType(Type, hasScale))
        read += u"::numeric"_s;
    else if (MapDataType(Type) != u"varchar"_s && MapDataType(Type) != Type &&
             !MapDataType(Type).startsWith(u"varchar("_s))
        read += u"::"_s + MapDataType(Type);
    return read;
}

TStringResult TOraExpressions::GetInfoColoanaSimpla(const TNode& aNode, QString& ObjType, bool isUpdateSet)
{
    const bool alone = StandsAlone(aNode);
    const TNode object = ChildPath(aNode, {u"column_referenced_expr", u"objectName"});
    const TNode full = Child(object, u"full_name");
    if (full.isNull())
        return {};
    ObjType = NodeAttribute(object, u"object_type");
    const QString name = NodeText(full);
    const TNode part = Child(object, u"part_name");
    TStringResult r = TStringResult::Both(name);
    const QString upperName = Trim(name).toUpper();
    // A local variable or parameter hides what the package or the dictionary
    // call by its name (a name the parser calls a column may be the query's),
    // and a column of the query hides the variable.
    const TOraNames::TLocal* variable = T.FNames.Local(upperName);
    const bool local = variable != nullptr;
    const bool isLocal = local && ObjType != u"column"_s;
    const bool field = !local && T.FNames.IsRecordField(upperName);
    TOraValueType type = isLocal ? variable->Type
                         : field ? T.FNames.VariableType(upperName)
                                 : T.FNames.ColumnType(upperName);
    if (local && !isLocal && type.Kind == TOraType::Unknown)
        type = variable->Type;
    r.Type = type.Kind;
    r.CharLength = type.CharLength;
    r.TextLength = type.TextLength;
    if (!isLocal && !field && (ObjType == u"unknown"_s || ObjType == u"column"_s))
        r.PG = MapBuiltinName(name);
    // Oracle's own outer-join marker.
    if (name.contains(u"(+)"_s))
        T.Untranslatable(u"(+)"_s);
    if (upperName == u"SYSDATE"_s) {
        // An Oracle DATE: whole seconds, no time zone.
        r.PG = u"LOCALTIMESTAMP(0)"_s;
        r.Type = TOraType::Date;
    } else if (upperName == u"SYSTIMESTAMP"_s) {
        r.Type = TOraType::Date;
    } else if (upperName == u"USER"_s) {
        // Oracle's user names are upper case.
        r.PG = u"upper(current_user)"_s;
        r.Type = TOraType::Text;
    } else if (upperName == u"SQLCODE"_s && !T.W.inAnalizaElementLeft) {
        r.PG = OracleErrorCode(!T.W.FHandlers.isEmpty());
        r.Type = TOraType::Number;
        return r;
    } else if (upperName == u"SQLERRM"_s && !T.W.inAnalizaElementLeft) {
        r.PG = T.W.FHandlers.isEmpty() ? OracleErrorText(false)
                                       : OracleErrorText(true, u"zqe_err_"_s + QString::number(T.W.FHandlers.last()));
        r.Type = TOraType::Text;
        return r;
    } else if (upperName.startsWith(u"SQL%"_s) && !T.W.inAnalizaElementLeft) {
        const TStringResult attribute = TOraCursorStatements(T).ImplicitCursor(upperName.mid(4));
        if (!attribute.PG.isEmpty())
            return TStringResult(name, attribute.PG, attribute.Type);
    }
    if (ObjType == u"column"_s && isUpdateSet && !part.isNull())
        r.PG = NodeText(part);
    r.PG = PgName(r.PG);
    if (T.W.inAnalizaElementLeft)
        return r;
    // Pseudo-columns PostgreSQL has no counterpart of, outside the tests the
    // query turns into a LIMIT.
    if (!T.W.FTestRewritten && (upperName == u"ROWNUM"_s || upperName.endsWith(u"%ROWCOUNT"_s) ||
                                upperName.endsWith(u"%ISOPEN"_s) || upperName == u"LEVEL"_s))
        T.Untranslatable(upperName.contains(QLatin1Char('%')) ? upperName.section(QLatin1Char('%'), -1).prepend(u"%"_s)
                                                              : upperName);
    // The state of a cursor's last fetch is that cursor's own: it is kept in
    // a flag the FETCH sets.
    for (const auto& [suffix, negated] : {std::pair{u"%NOTFOUND"_s, true}, std::pair{u"%FOUND"_s, false}}) {
        if (!upperName.endsWith(suffix))
            continue;
        const QString cursor = Trim(name).left(Trim(name).size() - suffix.size());
        r.Type = TOraType::Boolean;
        r.PG = (negated ? u"NOT "_s : QString()) + TOraCursorStatements(T).CursorFoundFlag(cursor);
        return r;
    }

    if (isLocal || field)
        return r;
    QString globalType, prefix;
    if (T.FindGlobalVariable(name, globalType, prefix) && !T.inGetInfoVarGlobale) {
        r.PG = PackageVariableRead(name, globalType, prefix);
        r.Type = OraTypeOfName(globalType);
        return r;
    }
    TStringResult function;
    function.Ora = name;
    int count = 0;
    QString kind;
    if (TOraCalls(T).FindPackageFunction(function, count, kind)) {
        const QString call = PadCallArguments(function.PG, TOraCalls(T).CallCount(T.W.FFound, function.PG), kind);
        TOraCalls(T).SetReturnType(T.W.FFound, r);
        const QString getter = alone ? QString() : GetterRewrite(function.PG);
        if (alone)
            r.PG = u"PERFORM "_s + call;
        else if (!getter.isEmpty())
            r.PG = getter;
        else
            r.PG = u"(SELECT "_s + function.PG + u".ZQE_RESULT FROM "_s + FromPlSql(call, T.W.FFound) + u")"_s;
    } else if (alone) {
        r.PG = u"PERFORM "_s + r.PG + u"()"_s;
        if (!T.Schema.ServerHasFunction(name))
            T.Untranslatable(u"functie necunoscuta "_s + Trim(name));
    }
    const QString upper = name.toUpper();
    if (upper.contains(u"SEQ_"_s) && upper.contains(u"NEXTVAL"_s)) {
        r.PG = u"NEXTVAL('"_s + QString(upper).remove(u".NEXTVAL"_s) + u"')"_s;
        r.Type = TOraType::Number;
    }
    return r;
}

// IN, LIKE, IS NULL, the "=" of a SET item, "=>" of a named argument, and
// the operand of a unary operator or NOT.
TStringResult TOraExpressions::GetInfoDinExpresieBinara(const TNode& aNode, const QString& defaultOp, bool isUpdateSet)
{
    TStringResult r;
    QString op = NodeAttribute(aNode, u"operator");
    if (!defaultOp.isEmpty())
        op = defaultOp;
    const bool negated = NodeAttribute(aNode, u"not").toUpper() == u"TRUE"_s;
    if (negated && (op == u"IN"_s || op == u"LIKE"_s))
        op = u"NOT "_s + op;
    const bool like = op.endsWith(u"LIKE"_s);
    TStringResult left;
    if (const TNode first = Child(aNode, u"first_expr"); !first.isNull()) {
        const QString type = NodeAttribute(first, u"expr_type");
        TFlagScope target(T.W.inAnalizaElementLeft,
                          type == u"simple_object_name_t"_s && (op == u"="_s || op == u"=>"_s));
        left = T.GetExpression(first, isUpdateSet);
        r.Ora += left.Ora;
        // LIKE reads text: a number or a date is matched as Oracle writes
        // it, a value of unknown kind as the text its kind gives.
        r.PG += like && left.Type != TOraType::Text && left.Type != TOraType::Null ? TextOperand(left) : left.PG;
    }
    r.Type = left.Type;
    if (const TNode second = Child(aNode, u"second_expr"); !second.isNull()) {
        const TStringResult e = T.GetExpression(second, false);
        r.Ora += u" "_s + op + u" "_s + e.Ora;
        // A SET item stores the value in its column, of the column's type.
        QString value = e.PG;
        if (isUpdateSet && op == u"="_s) {
            const TOraValueType column = T.FNames.ColumnType(left.Ora);
            value = Stored(e, column.Kind != TOraType::Unknown ? column : TOraValueType{left.Type, left.CharLength});
        }
        r.PG += u" "_s + op + u" "_s + value;
        // PostgreSQL reads a backslash in a pattern as an escape, Oracle
        // only the character ESCAPE names.
        const bool plainLiteral = e.PG.startsWith(QLatin1Char('\'')) && !e.PG.contains(QLatin1Char('\\'));
        if (like && !plainLiteral)
            r.PG += u" ESCAPE ''"_s;
        r.Type = op == u"=>"_s ? e.Type : TOraType::Boolean;
    }
    return r;
}

TStringResult TOraExpressions::GetInfoConstantaSimpla(const TNode& aNode)
{
    const TNode value = ChildPath(aNode, {u"constant_expr", u"literal", u"value"});
    if (value.isNull())
        return {};
    TStringResult r = TStringResult::Both(NodeText(value));
    const QString text = Trim(r.Ora);
    const QString upper = text.toUpper();
    if (text == u"''"_s || upper == u"NULL"_s) {
        // The empty text is NULL in Oracle.
        r.PG = u"NULL"_s;
        r.Type = TOraType::Null;
    } else if (upper.startsWith(u"Q'"_s) && text.size() >= 5 && text.endsWith(QLatin1Char('\''))) {
        // q'[...]': the text between the delimiters, as written.
        r.PG = QuotedText(text.mid(3, text.size() - 5));
        r.Type = TOraType::Text;
    } else if (text.startsWith(QLatin1Char('\'')) || upper.startsWith(u"N'"_s)) {
        r.Type = TOraType::Text;
    } else if (IsNumberLiteral(text)) {
        r.Type = TOraType::Number;
    } else if (upper == u"TRUE"_s || upper == u"FALSE"_s) {
        r.Type = TOraType::Boolean;
    } else if (upper.startsWith(u"DATE"_s) && text.endsWith(QLatin1Char('\''))) {
        r.PG = u"("_s + text + u")::timestamp(0)"_s;
        r.Type = TOraType::Date;
    } else if (upper.contains(u"NUMBER("_s)) {
        r.PG.replace(u"NUMBER("_s, u"NUMERIC("_s, Qt::CaseInsensitive);
    } else if (upper.contains(u"VARCHAR2"_s)) {
        r.PG.replace(u"VARCHAR2"_s, u"VARCHAR"_s, Qt::CaseInsensitive);
    }
    return r;
}

TStringResult TOraExpressions::GetInfoDinAssignment(const TNode& aNode, bool isUpdateSet)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"assignment_expr"), u"="_s, isUpdateSet);
}

TStringResult TOraExpressions::GetInfoDinExpresieLogica(const TNode& aNode)
{
    if (NodeAttribute(aNode, u"expr_type") == u"logical_not_t"_s) {
        TStringResult r = u" NOT "_s + GetInfoDinExpresieBinara(Child(aNode, u"not_expr"), QString(), false);
        r.Type = TOraType::Boolean;
        return r;
    }
    const QString type = NodeAttribute(aNode, u"expr_type");
    if (type != u"logical_and_t"_s && type != u"logical_or_t"_s) {
        T.Untranslatable(u"expr_type "_s + type);
        return {};
    }
    TStringResult r;
    for (const TChainLink& link : Chain(aNode)) {
        if (!link.Op.isEmpty())
            r += u" "_s + link.Op + u" "_s;
        r += T.Operand(link.Operand);
    }
    r.Type = TOraType::Boolean;
    return r;
}

// Oracle joins texts with NULL read as the empty text, numbers and dates as
// Oracle writes them, and an empty result is NULL.
TStringResult TOraExpressions::GetInfoDinExpresieConcatenare(const TNode& aNode)
{
    TStringResult r;
    QStringList parts;
    bool neverEmpty = false;
    for (const TChainLink& link : Chain(aNode)) {
        if (!link.Op.isEmpty()) {
            r.Ora += u" "_s + link.Op + u" "_s;
            if (link.Op != u"||"_s)
                T.Untranslatable(u"operator "_s + link.Op);
        }
        const TStringResult e = T.Operand(link.Operand);
        r.Ora += e.Ora;
        if (e.Type == TOraType::Null)
            continue;
        if (e.Type == TOraType::Text && e.PG.startsWith(QLatin1Char('\'')) && e.PG.endsWith(QLatin1Char('\''))) {
            parts.append(e.PG);
            neverEmpty = true;
        } else if (e.Type == TOraType::Number && IsNumberLiteral(e.PG)) {
            parts.append(QuotedText(OracleNumberText(e.PG)));
            neverEmpty = true;
        } else {
            parts.append(u"coalesce("_s + TextOperand(e) + u", '')"_s);
        }
    }
    r.Type = TOraType::Text;
    if (parts.isEmpty())
        r.PG = u"NULL"_s;
    else if (neverEmpty)
        r.PG = u"("_s + parts.join(u" || "_s) + u")"_s;
    else
        r.PG = u"nullif("_s + parts.join(u" || "_s) + u", '')"_s;
    return r;
}

// An operand as Oracle reads it as text; an operand of unknown kind is read
// once. Its kind decides how, never its name: a column named like a date or
// a code (DATA_DOC, COD_ART) may hold any kind, and cast by its name a text
// would come out as a date's text, or a number without Oracle's form.
QString TOraExpressions::TextOperand(const TStringResult& e)
{
    if (e.Type == TOraType::Boolean)
        T.Untranslatable(u"BOOLEAN ca text"_s);
    // PostgreSQL drops a CHAR's blanks when it becomes text.
    if (e.CharLength > 0)
        return u"rpad("_s + e.PG + u", "_s + QString::number(e.CharLength) + u")"_s;
    if (e.Type == TOraType::Number && IsNumberLiteral(e.PG))
        return QuotedText(OracleNumberText(e.PG));
    if (e.Type != TOraType::Unknown)
        return OracleTextOf(e.PG, e.Type);
    return Bound({e.PG}, [](const QStringList& n) { return OracleTextOf(n[0], TOraType::Unknown); });
}

// A value IN a list compares with each item as Oracle compares two values.
TStringResult TOraExpressions::GetInfoDinExpresie_IN(const TNode& aNode)
{
    const TNode in = Child(aNode, u"in_expr");
    const TNode first = Child(in, u"first_expr"), second = Child(in, u"second_expr");
    const TNode list = ChildPath(second, {u"list_expr", u"expression_list"});
    if (NodeAttribute(second, u"expr_type") != u"list_t"_s || list.isNull() ||
        NodeAttribute(first, u"expr_type") == u"list_t"_s) {
        TStringResult r = GetInfoDinExpresieBinara(in, u"IN"_s, false);
        r.Type = TOraType::Boolean;
        return r;
    }
    const bool negated = NodeAttribute(in, u"not").toUpper() == u"TRUE"_s;
    const TStringResult value = T.Operand(first);
    TStringResult r = value;
    TStringResult items;
    // Each comparison as Oracle makes it: the value may take another form
    // with each item (a CHAR without its blanks beside a constant, with
    // them beside a VARCHAR2), and then the list is a chain of them.
    QStringList compares;
    QSet<QString> forms;
    int written = 0;
    const int n = CountChildNodes(list, u"expression");
    for (TNode e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        TStringResult compared = value, item = T.Operand(e);
        CompareAsOracle(compared, item);
        r.PG = compared.PG;
        forms.insert(compared.PG);
        compares.append(compared.PG + u" = "_s + item.PG);
        items += item;
        if (++written < n)
            items += u", "_s;
    }
    r += (negated ? u" NOT IN ("_s : u" IN ("_s) + items + u")"_s;
    if (forms.size() > 1)
        r.PG = (negated ? u" NOT ("_s : u" ("_s) + compares.join(u" OR "_s) + u")"_s;
    r.Type = TOraType::Boolean;
    return r;
}

// Every child of the list, ", " after each while fewer than the number of
// its "expression" children have been written.
TStringResult TOraExpressions::ExpressionList(const TNode& List)
{
    TStringResult r;
    const int n = CountChildNodes(List, u"expression");
    int written = 0;
    for (TNode e = List.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        r += T.Operand(e);
        if (++written < n)
            r += u", "_s;
    }
    return r;
}

TStringResult TOraExpressions::GetInfoDinExpresie_Lista(const TNode& aNode)
{
    const TNode list = ChildPath(aNode, {u"list_expr", u"expression_list"});
    return u"("_s + ExpressionList(list) + u")"_s;
}

TStringResult TOraExpressions::GetInfoDinBoundClause(const TNode& aNode)
{
    const TNode lower = Child(aNode, u"lower_bound");
    const TNode upper = Child(aNode, u"upper_bound");
    if (lower.isNull() || upper.isNull()) {
        T.Untranslatable(u"FORALL fara limite"_s);
        return {};
    }
    return T.Operand(lower) + u".."_s + T.Operand(upper);
}

TStringResult TOraExpressions::GetInfoDinExpresieSimpleToken(const TNode& aNode)
{
    return TStringResult::Both(NodeText(Child(aNode, u"unknown_expr")));
}

TStringResult TOraExpressions::GetInfoDinExpresieNull(const TNode& aNode)
{
    const TNode null = Child(aNode, u"null_expr");
    if (null.isNull())
        return {};
    const bool negated = NodeAttribute(null, u"not").toUpper() == u"TRUE"_s;
    TStringResult r =
        GetInfoDinExpresieBinara(null, QString(), false) + (negated ? u" IS NOT NULL "_s : u" IS NULL "_s);
    r.Type = TOraType::Boolean;
    return r;
}

TStringResult TOraExpressions::GetInfoDinExpresieLike(const TNode& aNode)
{
    const TNode like = Child(aNode, u"like_expr");
    TStringResult r = GetInfoDinExpresieBinara(like, u"LIKE"_s, false);
    if (const TNode escape = Child(like, u"escape_expr"); !escape.isNull()) {
        const TStringResult e = T.Operand(escape);
        r.Ora += u" ESCAPE "_s + e.Ora;
        r.PG = RemoveFirstCI(r.PG, u" ESCAPE ''"_s) + u" ESCAPE "_s + e.PG;
    }
    r.Type = TOraType::Boolean;
    return r;
}

TStringResult TOraExpressions::GetInfoDinExpresieBetween(const TNode& aNode)
{
    const TNode between = Child(aNode, u"between_expr");
    const TNode first = Child(between, u"first_expr");
    const TNode second = Child(between, u"second_expr");
    const TNode third = Child(between, u"third_expr");
    if (first.isNull() || second.isNull() || third.isNull()) {
        T.Untranslatable(u"BETWEEN incomplet"_s);
        return {};
    }
    const bool negated = NodeAttribute(between, u"not").toUpper() == u"TRUE"_s;
    // The value compares with each bound as Oracle compares two values.
    TStringResult value = T.Operand(first);
    TStringResult low = T.Operand(second), high = T.Operand(third);
    TStringResult withHigh = value;
    CompareAsOracle(value, low);
    CompareAsOracle(withHigh, high);
    TStringResult r = value + (negated ? u" NOT BETWEEN "_s : u" BETWEEN "_s) + low + u" AND "_s + high;
    r.Type = TOraType::Boolean;
    return r;
}

TStringResult TOraExpressions::GetInfoDinExpresieExists(const TNode& aNode)
{
    const TNode exists = Child(aNode, u"exists_expr");
    if (exists.isNull())
        return {};
    TStringResult r = u" EXISTS "_s + TOraQueries(T).AnalizaSelect(exists);
    r.Type = TOraType::Boolean;
    return r;
}

TStringResult TOraExpressions::GetInfoDinExpresieRefArrow(const TNode& aNode)
{
    return GetInfoDinExpresieBinara(Child(aNode, u"binary_expr"), QString(), false);
}

// Numbers as Oracle counts: a quotient is never cut to a whole number, a
// date and a number of days give a date, two dates the days between them.
TStringResult TOraExpressions::GetInfoDinArithmeticOp(const TNode& aNode)
{
    const QList<TChainLink> links = Chain(aNode);
    TStringResult r = T.Operand(links[0].Operand);
    for (qsizetype i = 1; i < links.size(); ++i)
        r = Arithmetic(r, links[i].Op, T.Operand(links[i].Operand));
    return r;
}

// A text is read as a number. A value of unknown kind in a sum or a
// difference may be a date or a number, which Oracle counts apart: the
// sum is left to translate by hand (a number less it excepted, which a
// date would make an error in Oracle too).
TStringResult TOraExpressions::Arithmetic(const TStringResult& A, const QString& op, const TStringResult& B)
{
    TStringResult a = A, b = B;
    for (TStringResult* x : {&a, &b})
        if (x->Type == TOraType::Text) {
            x->PG = Converted(*x, TOraType::Number);
            x->Type = TOraType::Number;
        }
    TStringResult r(a.Ora + u" "_s + op + u" "_s + b.Ora, QString(), TOraType::Number);
    if ((op == u"+"_s || op == u"-"_s) && (a.Type == TOraType::Unknown || b.Type == TOraType::Unknown) &&
        !(op == u"-"_s && a.Type == TOraType::Number))
        T.Untranslatable(u"aritmetica cu o valoare de tip necunoscut"_s);
    const QString days = u" * interval '1 day')::timestamp(0)"_s;
    const bool aDate = a.Type == TOraType::Date, bDate = b.Type == TOraType::Date;
    if (op == u"+"_s && (aDate || bDate) && (a.Type == TOraType::Number || b.Type == TOraType::Number)) {
        r.PG =
            aDate ? u"("_s + a.PG + u" + ("_s + b.PG + u")"_s + days : u"("_s + b.PG + u" + ("_s + a.PG + u")"_s + days;
        r.Type = TOraType::Date;
    } else if (op == u"-"_s && aDate && b.Type == TOraType::Number) {
        r.PG = u"("_s + a.PG + u" - ("_s + b.PG + u")"_s + days;
        r.Type = TOraType::Date;
    } else if (op == u"-"_s && aDate && bDate) {
        r.PG = u"(extract(epoch from ("_s + a.PG + u" - ("_s + b.PG + u")::timestamp)) / 86400)"_s;
    } else if (op == u"/"_s) {
        r.PG = Quotient(a.PG, b.PG);
    } else {
        r.PG = a.PG + u" "_s + op + u" "_s + b.PG;
    }
    if (aDate && bDate && op != u"-"_s)
        T.Untranslatable(u"DATE "_s + op + u" DATE"_s);
    return r;
}

// Oracle keeps a quotient to 20 digits of base 100 (38 to 40 decimal
// digits), PostgreSQL to 20 decimal ones: the quotient is worked out to
// more places and rounded where Oracle's precision ends.
QString TOraExpressions::Quotient(const QString& A, const QString& B)
{
    return Bound({A, B}, [](const QStringList& v) {
        const QString q = u"round(("_s + v[0] + u")::numeric, 80) / "_s + v[1];
        return u"round("_s + q + u", coalesce(38 - 2 * floor(log(nullif(abs("_s + q +
               u"), 0)::float8) / 2)::int, 0))"_s;
    });
}

// PRIOR is a word of its own: the Oracle text keeps it apart from its operand.
TStringResult TOraExpressions::GetInfoDinUnaryExpr(const TNode& aNode, const QString& Expresie)
{
    const TStringResult e = GetInfoDinExpresieBinara(Child(aNode, u"unary_expr"), QString(), false);
    if (Expresie != u"prior"_s) {
        TStringResult r = Expresie + e;
        r.Type = e.Type;
        return r;
    }
    T.Untranslatable(u"PRIOR"_s);
    TStringResult r = u"PRIOR "_s + e;
    r.Type = e.Type;
    return r;
}

TStringResult TOraExpressions::GetInfoDinFunctie(const TNode& aNode)
{
    const TNode call = Child(aNode, u"functionCall_expr");
    if (call.isNull())
        return {};
    QString callType, builtIn, aggregateType;
    return TOraCalls(T).GetFunctionCall(call, callType, builtIn, aggregateType, StandsAlone(aNode));
}

TStringResult TOraExpressions::GetInfoDinCase(const TNode& aNode)
{
    const TNode expression = Child(aNode, u"case_expr");
    if (expression.isNull())
        return {};
    const TStringResult selector = T.GetExpression(Child(expression, u"input_expression"), false);
    TStringResult branches, otherwise;
    // A selector compares with each value as Oracle compares two values:
    // where either takes another form for it, each branch is written as
    // its comparison (searched), the branches' PostgreSQL text apart.
    bool searched = false;
    QString searchedBranches;
    TOraType type = TOraType::Unknown;
    auto note = [&type](TOraType t) {
        if (type == TOraType::Unknown || type == TOraType::Null)
            type = t;
    };
    for (TNode c = expression.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == u"when_then_clause"_s) {
            const TStringResult w = T.GetCondition(Child(c, u"search_expression"));
            const TStringResult t = T.Operand(Child(c, u"result_expression"));
            note(t.Type);
            if (!selector.Ora.isEmpty()) {
                TStringResult s = selector, v = w;
                CompareAsOracle(s, v);
                searched = searched || s.PG != selector.PG || v.PG != w.PG;
                searchedBranches += u" WHEN "_s + s.PG + u" = "_s + v.PG + u" THEN "_s + t.PG + u"\r\n"_s;
            }
            if (!w.Ora.isEmpty() || !t.Ora.isEmpty())
                branches += u" WHEN "_s + w + u" THEN "_s + t + u"\r\n"_s;
        } else if (c.tagName() == u"else_expression"_s) {
            otherwise = T.Operand(c);
            note(otherwise.Type);
        } else if (c.tagName() != u"input_expression"_s) {
            T.Untranslatable(u"case_expr/"_s + c.tagName());
        }
    }
    TStringResult r = u"CASE "_s + selector + u"\r\n"_s + branches;
    if (searched)
        r.PG = u"CASE \r\n"_s + searchedBranches;
    if (!otherwise.Ora.isEmpty())
        r += u" ELSE "_s + otherwise;
    r += u"\r\n END "_s;
    r.Type = type;
    return r;
}

TStringResult TOracleToPostGre::Operand(const TNode& Node)
{
    if (Node.isNull()) {
        Untranslatable(u"operand lipsa"_s);
        return {};
    }
    return GetExpression(Node, false);
}

QString TOraCursorStatements::CursorFoundFlag(const QString& Cursor)
{
    const QString flag = u"zqe_found_"_s + Trim(Cursor).toLower().replace(QLatin1Char('.'), QLatin1Char('_'));
    T.Declare(flag + u" boolean;"_s);
    return flag;
}

QString TOraExpressions::FromPlSql(const QString& Call, const TOracleToPostGre::TFound& Callee) const
{
    if (T.W.FInSql > 0 || !Call.endsWith(QLatin1Char(')')) || Callee.Kind != u"FUNCTION"_s || !Callee.InOracle)
        return Call;
    return Call.left(Call.size() - 1) + u", zqe_sql => false)"_s;
}
