// The statements that stay single statements: SELECT, INSERT, UPDATE,
// DELETE and MERGE inside PL/SQL, the explicit cursors and EXECUTE IMMEDIATE.
#include "tools/orapg/OraToPGTools.h"

#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString CursorName(const QDomElement& statement)
{
    return NodeText(ChildPath(statement, {u"cursor_name"_s, u"full_name"_s}));
}
} // namespace

void TOracleToPostGre::PerformSelectStmt(const QDomElement& aNode)
{
    if (const QDomElement statement = Child(aNode, u"select_statement"_s); !statement.isNull())
        AddLine(AnalizaSelect(statement) + u";"_s);
}

void TOracleToPostGre::PerformInsertStmt(const QDomElement& aNode)
{
    if (const QDomElement statement = Child(aNode, u"insert_statement"_s); !statement.isNull())
        AddLine(GetInsertExpression(statement) + u";"_s);
}

void TOracleToPostGre::PerformUpdateStmt(const QDomElement& aNode)
{
    if (const QDomElement statement = Child(aNode, u"update_statement"_s); !statement.isNull())
        AddLine(GetUpdateExpression(statement) + u";"_s);
}

void TOracleToPostGre::PerformDeleteStmt(const QDomElement& aNode)
{
    if (const QDomElement statement = Child(aNode, u"delete_statement"_s); !statement.isNull())
        AddLine(GetDeleteExpression(statement) + u";"_s);
}

void TOracleToPostGre::PerformMergeStmt(const QDomElement& aNode)
{
    if (const QDomElement statement = Child(aNode, u"merge_statement"_s); !statement.isNull())
        FOraOutput.append(AnalizaMerge(statement).Ora + u";"_s);
}

void TOracleToPostGre::PerformCursorDeclaration(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"cursor_declaration_statement"_s);
    if (statement.isNull())
        return;
    const QString cursor = CursorName(statement);
    FOraOutput.append(u" cursor "_s + cursor + u" is "_s);
    FPGOutput.append(cursor + u" CURSOR FOR "_s);
    if (const QDomElement query = Child(statement, u"select_statement"_s); !query.isNull())
        AddLine(AnalizaSelect(query) + u";"_s);
}

void TOracleToPostGre::PerformOpenCursorDeclaration(const QDomElement& aNode)
{
    const QDomElement name = ChildPath(aNode, {u"open_statement"_s, u"cursor_name"_s, u"full_name"_s});
    if (!name.isNull())
        AddLine(TStringResult::Both(u"OPEN "_s + NodeText(name) + u";"_s));
}

// A query held in a text is opened with EXECUTE in PostgreSQL.
void TOracleToPostGre::PerformOpenForStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"open_for_statement"_s);
    if (statement.isNull())
        return;
    const QString variable = NodeText(ChildPath(statement, {u"variable_name"_s, u"full_name"_s}));
    TStringResult query;
    if (const QDomElement select = Child(statement, u"select_statement"_s); !select.isNull()) {
        query = AnalizaSelect(select);
    } else if (const QDomElement text = Child(statement, u"dynamic_string"_s); !text.isNull()) {
        query = TStringResult(NodeText(text), u"EXECUTE "_s + NodeText(text));
    }
    AddLine(TStringResult::Both(u"OPEN "_s + variable + u" FOR "_s));
    AddLine(query + u";"_s);
}

// Every INTO target is kept.
void TOracleToPostGre::PerformFetchStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"fetch_statement"_s);
    if (statement.isNull())
        return;
    const TStringResult targets = JoinChildren(Child(statement, u"into_list"_s), u"expression"_s,
                                               [this](const QDomElement& e) { return IntoTarget(e); });
    AddLine(u"FETCH "_s + CursorName(statement) + u" INTO "_s + targets + u";"_s);
}

void TOracleToPostGre::PerformCloseStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"close_statement"_s);
    if (!statement.isNull())
        AddLine(TStringResult::Both(u"CLOSE "_s + CursorName(statement) + u";"_s));
}

void TOracleToPostGre::PerformExecuteImmediateStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"execute_immediate_statement"_s);
    const QDomElement text = ChildPath(statement, {u"dynamic_string"_s, u"expression"_s});
    if (text.isNull())
        return;
    const TStringResult dynamic = GetExpression(text, false);
    TStringResult into;
    if (const QDomElement list = ChildPath(statement, {u"into_list"_s, u"expression_list"_s}); !list.isNull()) {
        const TStringResult targets = IntoTargets(list);
        if (!targets.Ora.isEmpty())
            into = u" INTO "_s + targets;
    }
    FOraOutput.append(u"EXECUTE IMMEDIATE "_s + dynamic.Ora + into.Ora + u";"_s);
    FPGOutput.append(u"EXECUTE "_s + dynamic.PG + into.PG + u";"_s);
}
