// The statements that stay single statements: SELECT, INSERT, UPDATE,
// DELETE and MERGE inside PL/SQL, the explicit cursors and EXECUTE IMMEDIATE.
#include "tools/orapg/OraToPGTools.h"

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
void TOracleToPostGre::PerformDmlStmt(const TNode& aNode, const QString& Kind,
                                      TStringResult (TOracleToPostGre::*Translate)(const TNode&))
{
    const TNode statement = Child(aNode, Kind + u"_statement"_s);
    if (statement.isNull()) {
        Untranslatable(Kind.toUpper() + u" incomplet"_s);
        return;
    }
    AddLine((this->*Translate)(statement) + u";"_s);
    CountRows();
}

// SQL%FOUND and the others belong to the last SELECT INTO, INSERT, UPDATE,
// DELETE, MERGE or EXECUTE IMMEDIATE, not to a FETCH or a loop after it:
// the count is kept in a variable of its own after each, NULL before the
// first. So SQL%ROWCOUNT = 0 stays a comparison of that count: rewritten
// as NOT FOUND it would read PL/pgSQL's FOUND, which the last FETCH,
// PERFORM or loop sets as well, and which is false, not NULL, before any
// statement.
TStringResult TOracleToPostGre::ImplicitCursor(const QString& Attribute)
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
    W.FRowCountRead = true;
    Declare(u"zqe_rowcount integer;"_s);
    Declare(u"zqe_rowcount_all integer;"_s);
    return TStringResult(QString(), a->first, a->second);
}

void TOracleToPostGre::CountRows()
{
    if (!W.FCurrentFunctionName.isEmpty())
        FPGOutput.append(ImplicitCursorCountLine());
}

void TOracleToPostGre::PerformSelectStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"select"_s, &TOracleToPostGre::AnalizaSelect);
}

void TOracleToPostGre::PerformInsertStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"insert"_s, &TOracleToPostGre::GetInsertExpression);
}

void TOracleToPostGre::PerformUpdateStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"update"_s, &TOracleToPostGre::GetUpdateExpression);
}

void TOracleToPostGre::PerformDeleteStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"delete"_s, &TOracleToPostGre::GetDeleteExpression);
}

void TOracleToPostGre::PerformMergeStmt(const TNode& aNode)
{
    PerformDmlStmt(aNode, u"merge"_s, &TOracleToPostGre::AnalizaMerge);
}

// A cursor keeps its parameters, which its query reads by name.
void TOracleToPostGre::PerformCursorDeclaration(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"cursor_declaration_statement");
    if (statement.isNull()) {
        Untranslatable(u"CURSOR incomplet"_s);
        return;
    }
    const QString cursor = CursorName(statement);
    FNames.AddCursor(cursor, {});
    TStringResult parameters;
    if (const TNode list = Child(statement, u"parameter_declaration_list"); !list.isNull()) {
        parameters = JoinChildren(list, u"parameter_declaration"_s, [this](const TNode& p) {
            const QString name = NodeText(ChildPath(p, {u"name", u"full_name"}));
            const QString type = NodeText(ChildPath(p, {u"datatype", u"value"}));
            if (!Child(p, u"default_value").isNull() || !Child(p, u"mode").isNull())
                Untranslatable(u"parametru de cursor cu mod sau valoare implicita"_s);
            FNames.AddLocal(name, OraValueTypeOfName(type));
            return TStringResult(name + u" "_s + type, name + u" "_s + MapDataType(type));
        });
        parameters = u" ("_s + parameters + u")"_s;
    }
    FOraOutput.append(u" cursor "_s + cursor + parameters.Ora + u" is "_s);
    FPGOutput.append(cursor + u" CURSOR"_s + parameters.PG + u" FOR "_s);
    // A declaration without its query would be the name line alone, which
    // PostgreSQL refuses.
    if (const TNode query = Child(statement, u"select_statement"); !query.isNull()) {
        AddLine(AnalizaSelect(query) + u";"_s);
        FNames.AddCursor(cursor, FNames.LastRow);
    } else {
        Untranslatable(u"CURSOR fara interogare"_s);
    }
}

// Opening a cursor forgets what its last FETCH found.
void TOracleToPostGre::PerformOpenCursorDeclaration(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"open_statement");
    const TNode name = ChildPath(statement, {u"cursor_name", u"full_name"});
    if (name.isNull()) {
        Untranslatable(u"OPEN incomplet"_s);
        return;
    }
    TStringResult arguments;
    if (const TNode list = Child(statement, u"expression_list"); !list.isNull())
        arguments = u"("_s + ExpressionList(list) + u")"_s;
    AddLine(u"OPEN "_s + TStringResult::Both(NodeText(name)) + arguments + u";"_s);
    FPGOutput.append(CursorFoundFlag(NodeText(name)) + u" := NULL;"_s);
}

// A query held in a text is opened with EXECUTE in PostgreSQL.
void TOracleToPostGre::PerformOpenForStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"open_for_statement");
    if (statement.isNull()) {
        Untranslatable(u"OPEN FOR incomplet"_s);
        return;
    }
    const QString variable = NodeText(ChildPath(statement, {u"variable_name", u"full_name"}));
    TStringResult query;
    if (const TNode select = Child(statement, u"select_statement"); !select.isNull()) {
        query = AnalizaSelect(select);
    } else if (const TNode text = Child(statement, u"dynamic_string"); !text.isNull()) {
        const TNode expression = Child(text, u"expression");
        query = expression.isNull() ? TStringResult::Both(NodeText(text)) : Operand(expression);
        query.PG.prepend(u"EXECUTE "_s);
    } else {
        Untranslatable(u"OPEN FOR fara interogare"_s);
    }
    AddLine(TStringResult::Both(u"OPEN "_s + variable + u" FOR "_s));
    AddLine(query + u";"_s);
    FPGOutput.append(CursorFoundFlag(variable) + u" := NULL;"_s);
}

// Every INTO target is read, and a FETCH without one is refused: reading
// the first target only, or writing a FETCH with no cursor or no target,
// would leave the other variables unread or give PostgreSQL a statement it
// cannot run. The cursor's flag keeps what the FETCH found. A FETCH that
// finds no row leaves Oracle's targets as they were, where PL/pgSQL's
// empties them: their values are kept before and put back (a record takes
// the row only when there is one), and the package variables read into
// are written back only when a row came.
void TOracleToPostGre::PerformFetchStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"fetch_statement");
    if (statement.isNull()) {
        Untranslatable(u"FETCH incomplet"_s);
        return;
    }
    QStringList targets;
    const TStringResult into = JoinChildren(Child(statement, u"into_list"), u"expression"_s, [&](const TNode& e) {
        const TStringResult t = IntoTarget(e);
        targets.append(t.PG);
        return t;
    });
    const QString cursor = CursorName(statement);
    if (into.Ora.isEmpty() || Trim(cursor).isEmpty())
        Untranslatable(u"FETCH fara cursor sau fara INTO"_s);
    const QStringList written = std::exchange(W.FIntoWritten, {});
    const QString found = CursorFoundFlag(cursor);
    FOraOutput.append(u"FETCH "_s + cursor + u" INTO "_s + into.Ora + u";"_s);
    const TOraNames::TLocal* local = targets.size() == 1 ? FNames.Local(Trim(targets[0]).toUpper()) : nullptr;
    if (local && local->Record) {
        Declare(u"zqe_fetched record;"_s);
        FPGOutput << u"FETCH "_s + cursor + u" INTO zqe_fetched;"_s << found + u" := FOUND;"_s
                  << u"IF "_s + found + u" THEN "_s + targets[0] + u" := zqe_fetched; END IF;"_s;
    } else {
        Declare(u"zqe_kept text[];"_s);
        QStringList kept, restored;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            kept.append(targets[i] + u"::text"_s);
            restored.append(targets[i] + u" := zqe_kept["_s + QString::number(i + 1) + u"];"_s);
        }
        FPGOutput << u"zqe_kept := ARRAY["_s + kept.join(u", "_s) + u"];"_s
                  << u"FETCH "_s + cursor + u" INTO "_s + into.PG + u";"_s << found + u" := FOUND;"_s
                  << u"IF NOT "_s + found + u" THEN "_s + restored.join(u" "_s) + u" END IF;"_s;
    }
    if (!written.isEmpty())
        FPGOutput << u"IF "_s + found + u" THEN"_s << written << u"END IF;"_s;
}

void TOracleToPostGre::PerformCloseStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"close_statement");
    if (statement.isNull()) {
        Untranslatable(u"CLOSE incomplet"_s);
        return;
    }
    AddLine(TStringResult::Both(u"CLOSE "_s + CursorName(statement) + u";"_s));
}

void TOracleToPostGre::PerformExecuteImmediateStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"execute_immediate_statement"_s);
    const TNode text = ChildPath(statement, {u"dynamic_string"_s, u"expression"_s});
    if (text.isNull()) {
        Untranslatable(u"EXECUTE IMMEDIATE incomplet"_s);
        return;
    }
    const TStringResult dynamic = GetExpression(text, false);
    TStringResult into;
    // STRICT: a query that gives no row or more than one raises
    // NO_DATA_FOUND or TOO_MANY_ROWS, as Oracle's does.
    if (const TNode list = ChildPath(statement, {u"into_list"_s, u"expression_list"_s}); !list.isNull()) {
        const TStringResult targets = IntoTargets(list);
        if (!targets.Ora.isEmpty())
            into = TStringResult(u" INTO "_s, u" INTO STRICT "_s) + targets;
    }
    FOraOutput.append(u"EXECUTE IMMEDIATE "_s + dynamic.Ora + into.Ora + u";"_s);
    FPGOutput.append(u"EXECUTE "_s + dynamic.PG + into.PG + u";"_s);
    CountRows();
}
