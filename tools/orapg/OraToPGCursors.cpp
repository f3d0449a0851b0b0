// The statements that stay single statements: SELECT, INSERT, UPDATE,
// DELETE and MERGE inside PL/SQL, the explicit cursors and EXECUTE IMMEDIATE.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QHash>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
QString CursorName(const TNode& statement)
{
    return NodeText(ChildPath(statement, {u"cursor_name"_s, u"full_name"_s}));
}
} // namespace

// One DML statement of a kind ("select", ...) translated by Translate; the
// implicit cursor counts its rows.
void TOraCursorStatements::PerformDmlStmt(const TNode& aNode, const QString& Kind,
                                          const std::function<TStringResult(const TNode&)>& Translate)
{
    const TNode statement = Child(aNode, Kind + u"_statement"_s);
    if (statement.isNull()) {
        T.Untranslatable(Kind.toUpper() + u" incomplet"_s);
        return;
    }
    T.AddLine(Translate(statement) + u";"_s);
    CountRows();
}

// SQL%FOUND and the others belong to the last SELECT INTO, INSERT, UPDATE,
// DELETE, MERGE or EXECUTE IMMEDIATE, not to a FETCH or a loop after it:
// the count is kept in a variable of its own after each, NULL before the
// first. So SQL%ROWCOUNT = 0 stays a comparison of that count: rewritten
// as NOT FOUND it would read PL/pgSQL's FOUND, which the last FETCH,
// PERFORM or loop sets as well, and which is false, not NULL, before any
// statement.
TStringResult TOraCursorStatements::ImplicitCursor(const QString& Attribute)
{
    static const QHash<QString, std::pair<QString, TOraType>> attributes = {
        {u"FOUND"_s, {u"(zqe_rowcount > 0)"_s, TOraType::Boolean}},
        {u"NOTFOUND"_s, {u"(zqe_rowcount = 0)"_s, TOraType::Boolean}},
        {u"ROWCOUNT"_s, {u"zqe_rowcount"_s, TOraType::Number}},
        {u"ISOPEN"_s, {u"false"_s, TOraType::Boolean}},
    };
    const auto a = attributes.constFind(Trim(Attribute));
    if (a == attributes.cend())
        return {};
    T.W.FRowCountRead = true;
    T.Declare(u"zqe_rowcount integer;"_s);
    T.Declare(u"zqe_rowcount_all integer;"_s);
    return TStringResult(QString(), a->first, a->second);
}

void TOraCursorStatements::CountRows()
{
    if (!T.W.FCurrentFunctionName.isEmpty())
        T.FPGOutput.append(ImplicitCursorCountLine());
}

void TOraCursorStatements::PerformSelectStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"select"_s, [this](const TNode& n) { return TOraQueries(T).AnalizaSelect(n); });
}

void TOraCursorStatements::PerformInsertStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"insert"_s, [this](const TNode& n) { return TOraDml(T).GetInsertExpression(n); });
}

void TOraCursorStatements::PerformUpdateStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"update"_s, [this](const TNode& n) { return TOraDml(T).GetUpdateExpression(n); });
}

void TOraCursorStatements::PerformDeleteStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"delete"_s, [this](const TNode& n) { return TOraDml(T).GetDeleteExpression(n); });
}

void TOraCursorStatements::PerformMergeStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"merge"_s, [this](const TNode& n) { return TOraDml(T).AnalizaMerge(n); });
}

// A cursor keeps its parameters, which its query reads by name.
void TOraCursorStatements::PerformCursorDeclaration(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"cursor_declaration_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"CURSOR incomplet"_s);
        return;
    }
    const QString cursor = CursorName(statement);
    T.FNames.AddCursor(cursor, {});
    TStringResult parameters;
    if (const TNode list = Child(statement, u"parameter_declaration_list"); !list.isNull()) {
        parameters = JoinChildren(list, u"parameter_declaration"_s, [this](const TNode& p) {
            const QString name = NodeText(ChildPath(p, {u"name", u"full_name"}));
            const QString type = NodeText(ChildPath(p, {u"datatype", u"value"}));
            if (!Child(p, u"default_value").isNull() || !Child(p, u"mode").isNull())
                T.Untranslatable(u"parametru de cursor cu mod sau valoare implicita"_s);
            T.FNames.AddLocal(name, OraValueTypeOfName(type));
            return TStringResult(name + u" "_s + type, name + u" "_s + MapDataType(type));
        });
        parameters = u" ("_s + parameters + u")"_s;
    }
    T.FOraOutput.append(u" cursor "_s + cursor + parameters.Ora + u" is "_s);
    T.FPGOutput.append(cursor + u" CURSOR"_s + parameters.PG + u" FOR "_s);
    // A declaration without its query would be the name line alone, which
    // PostgreSQL refuses.
    if (const TNode query = Child(statement, u"select_statement"); !query.isNull()) {
        T.AddLine(TOraQueries(T).AnalizaSelect(query) + u";"_s);
        T.FNames.AddCursor(cursor, T.FNames.LastRow);
    } else {
        T.Untranslatable(u"CURSOR fara interogare"_s);
    }
}

// Opening a cursor forgets what its last FETCH found.
void TOraCursorStatements::PerformOpenCursorDeclaration(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"open_statement");
    const TNode name = ChildPath(statement, {u"cursor_name", u"full_name"});
    if (name.isNull()) {
        T.Untranslatable(u"OPEN incomplet"_s);
        return;
    }
    TStringResult arguments;
    if (const TNode list = Child(statement, u"expression_list"); !list.isNull())
        arguments = u"("_s + TOraExpressions(T).ExpressionList(list) + u")"_s;
    T.AddLine(u"OPEN "_s + TStringResult::Both(NodeText(name)) + arguments + u";"_s);
    T.FPGOutput.append(CursorFoundFlag(NodeText(name)) + u" := NULL;"_s);
}

// A query held in a text is opened with EXECUTE in PostgreSQL.
void TOraCursorStatements::PerformOpenForStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"open_for_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"OPEN FOR incomplet"_s);
        return;
    }
    const QString variable = NodeText(ChildPath(statement, {u"variable_name", u"full_name"}));
    TStringResult query;
    if (const TNode select = Child(statement, u"select_statement"); !select.isNull()) {
        query = TOraQueries(T).AnalizaSelect(select);
    } else if (const TNode text = Child(statement, u"dynamic_string"); !text.isNull()) {
        const TNode expression = Child(text, u"expression");
        query = expression.isNull() ? TStringResult::Both(NodeText(text)) : T.Operand(expression);
        query.PG.prepend(u"EXECUTE "_s);
    } else {
        T.Untranslatable(u"OPEN FOR fara interogare"_s);
    }
    T.AddLine(TStringResult::Both(u"OPEN "_s + variable + u" FOR "_s));
    T.AddLine(query + u";"_s);
    T.FPGOutput.append(CursorFoundFlag(variable) + u" := NULL;"_s);
}

// Every INTO target is read, and a FETCH without one is refused: reading
// the first target only, or writing a FETCH with no cursor or no target,
// would leave the other variables unread or give PostgreSQL a statement it
// cannot run. The cursor's flag keeps what the FETCH found. A FETCH that
// finds no row leaves Oracle's targets as they were, where PL/pgSQL's
// empties them: their values are kept before and put back (a record takes
// the row only when there is one), and the package variables read into
// are written back only when a row came.
void TOraCursorStatements::PerformFetchStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"fetch_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"FETCH incomplet"_s);
        return;
    }
    QStringList targets;
    const TStringResult into = JoinChildren(Child(statement, u"into_list"), u"expression"_s, [&](const TNode& e) {
        const TStringResult t = TOraQueries(T).IntoTarget(e);
        targets.append(t.PG);
        return t;
    });
    const QString cursor = CursorName(statement);
    if (into.Ora.isEmpty() || Trim(cursor).isEmpty())
        T.Untranslatable(u"FETCH fara cursor sau fara INTO"_s);
    const QStringList written = std::exchange(T.W.FIntoWritten, {});
    const QString found = CursorFoundFlag(cursor);
    T.FOraOutput.append(u"FETCH "_s + cursor + u" INTO "_s + into.Ora + u";"_s);
    const TOraNames::TLocal* local = targets.size() == 1 ? T.FNames.Local(Trim(targets[0]).toUpper()) : nullptr;
    if (local && local->Record) {
        T.Declare(u"zqe_fetched record;"_s);
        T.FPGOutput << u"FETCH "_s + cursor + u" INTO zqe_fetched;"_s << found + u" := FOUND;"_s
                    << u"IF "_s + found + u" THEN "_s + targets[0] + u" := zqe_fetched; END IF;"_s;
    } else {
        T.Declare(u"zqe_kept text[];"_s);
        QStringList kept, restored;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            kept.append(targets[i] + u"::text"_s);
            restored.append(targets[i] + u" := zqe_kept["_s + QString::number(i + 1) + u"];"_s);
        }
        T.FPGOutput << u"zqe_kept := ARRAY["_s + kept.join(u", "_s) + u"];"_s
                    << u"FETCH "_s + cursor + u" INTO "_s + into.PG + u";"_s << found + u" := FOUND;"_s
                    << u"IF NOT "_s + found + u" THEN "_s + restored.join(u" "_s) + u" END IF;"_s;
    }
    if (!written.isEmpty())
        T.FPGOutput << u"IF "_s + found + u" THEN"_s << written << u"END IF;"_s;
}

void TOraCursorStatements::PerformCloseStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"close_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"CLOSE incomplet"_s);
        return;
    }
    T.AddLine(TStringResult::Both(u"CLOSE "_s + CursorName(statement) + u";"_s));
}

void TOraCursorStatements::PerformExecuteImmediateStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"execute_immediate_statement"_s);
    const TNode text = ChildPath(statement, {u"dynamic_string"_s, u"expression"_s});
    if (text.isNull()) {
        T.Untranslatable(u"EXECUTE IMMEDIATE incomplet"_s);
        return;
    }
    const TStringResult dynamic = T.GetExpression(text, false);
    TStringResult into;
    // STRICT: a query that gives no row or more than one raises
    // NO_DATA_FOUND or TOO_MANY_ROWS, as Oracle's does.
    if (const TNode list = ChildPath(statement, {u"into_list"_s, u"expression_list"_s}); !list.isNull()) {
        const TStringResult targets = TOraQueries(T).IntoTargets(list);
        if (!targets.Ora.isEmpty())
            into = TStringResult(u" INTO "_s, u" INTO STRICT "_s) + targets;
    }
    T.FOraOutput.append(u"EXECUTE IMMEDIATE "_s + dynamic.Ora + into.Ora + u";"_s);
    T.FPGOutput.append(u"EXECUTE "_s + dynamic.PG + into.PG + u";"_s);
    CountRows();
}
