// The statement walker and the compound PL/SQL statements: IF, CASE, the
// loops, EXIT, RETURN, RAISE, blocks with exception handlers and FORALL.
#include "tools/orapg/OraToPGTools.h"

#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

void TOracleToPostGre::ParcurgeStatements(const QDomElement& aNode)
{
    for (QDomElement s = Child(aNode, u"statement"_s); !s.isNull(); s = s.nextSiblingElement())
        PerformStmt(s, true);
}

// Every ELSIF branch is written, in order.
void TOracleToPostGre::PerformIfStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"if_statement"_s);
    if (statement.isNull())
        return;
    AddLine(u"IF "_s + GetCondition(Child(statement, u"condition"_s)));
    AddLine(TStringResult::Both(u"THEN  "_s));
    if (const QDomElement then = Child(statement, u"then_statement_list"_s); !then.isNull())
        ParcurgeStatements(then);
    for (QDomElement elsif = ChildPath(statement, {u"elsif_clause_list"_s, u"elsif_clause"_s}); !elsif.isNull();
         elsif = elsif.nextSiblingElement(u"elsif_clause"_s)) {
        const QDomElement condition = Child(elsif, u"condition"_s);
        const QDomElement statements = Child(elsif, u"statement_list"_s);
        if (condition.isNull() || statements.isNull())
            continue;
        AddLine(TStringResult::Both(u"ELSIF  "_s));
        AddLine(GetCondition(condition));
        AddLine(TStringResult::Both(u"THEN "_s));
        ParcurgeStatements(statements);
    }
    if (const QDomElement otherwise = Child(statement, u"else_statement_list"_s); !otherwise.isNull()) {
        AddLine(TStringResult::Both(u"ELSE  "_s));
        ParcurgeStatements(otherwise);
    }
    AddLine(TStringResult::Both(u"END IF;"_s));
}

// A CASE with a selector keeps it: its branches hold values, not conditions.
void TOracleToPostGre::PerformCaseStmt(const QDomElement& aNode)
{
    const QDomElement expression = Child(aNode, u"case_expr"_s);
    if (expression.isNull())
        return;
    AddLine(u"CASE "_s + GetExpression(Child(expression, u"input_expression"_s), false));
    for (QDomElement c = expression.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == u"when_then_clause"_s) {
            AddLine(TStringResult::Both(u"WHEN "_s));
            if (const QDomElement search = Child(c, u"search_expression"_s); !search.isNull())
                AddLine(GetCondition(search));
            if (const QDomElement statements = Child(c, u"else_statement_list"_s); !statements.isNull()) {
                AddLine(TStringResult::Both(u"THEN "_s));
                ParcurgeStatements(statements);
            }
        } else if (c.tagName() == u"statement_list"_s) {
            AddLine(TStringResult::Both(u"ELSE "_s));
            ParcurgeStatements(c);
        }
    }
    AddLine(TStringResult::Both(u"END CASE; "_s));
}

// A loop over a declared cursor names the cursor (element cursor_name).
void TOracleToPostGre::PerformLoopStmt(const QDomElement& aNode)
{
    const QDomElement cursorLoop = Child(aNode, u"cursor_for_loop_statement"_s);
    const QDomElement plainLoop = Child(aNode, u"loop_statement"_s);
    const QDomElement whileLoop = Child(aNode, u"while_statement"_s);
    QDomElement loop;
    if (!cursorLoop.isNull()) {
        loop = cursorLoop;
        const QString record = NodeText(ChildPath(cursorLoop, {u"record"_s, u"full_name"_s}));
        if (!FCursoareLoop.contains(record.toUpper()))
            FCursoareLoop.append(record.toUpper());
        const QDomElement query = Child(cursorLoop, u"select_statement"_s);
        const QDomElement cursor = ChildPath(cursorLoop, {u"cursor_name"_s, u"full_name"_s});
        if (query.isNull() && !cursor.isNull()) {
            AddLine(TStringResult::Both(u"FOR "_s + record + u" IN "_s + NodeText(cursor)));
        } else {
            AddLine(TStringResult::Both(u"FOR "_s + record + u" IN "_s));
            AddLine(TStringResult::Both(u"("_s));
            AddLine(query.isNull() ? TStringResult() : GetQueryExpression(query));
            AddLine(TStringResult::Both(u")"_s));
        }
        AddLine(TStringResult::Both(u"LOOP"_s));
    } else if (!plainLoop.isNull()) {
        loop = plainLoop;
        AddLine(TStringResult::Both(u"LOOP"_s));
    } else if (!whileLoop.isNull()) {
        loop = whileLoop;
        AddLine(u"WHILE "_s + GetCondition(Child(whileLoop, u"condition"_s)) + u" LOOP "_s);
    } else {
        return;
    }
    if (const QDomElement body = Child(loop, u"loop"_s); !body.isNull())
        ParcurgeStatements(body);
    AddLine(TStringResult::Both(u"END LOOP;"_s));
}

void TOracleToPostGre::PerformExitStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"exit_statement"_s);
    if (statement.isNull())
        return;
    TStringResult suffix;
    if (const QDomElement condition = Child(statement, u"condition"_s); !condition.isNull())
        suffix = u" WHEN "_s + GetCondition(condition);
    AddLine(u"EXIT "_s + suffix + u";"_s);
}

// A RETURN without a value (a procedure's) ends the routine as well.
void TOracleToPostGre::PerformReturnStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"return_statement"_s);
    if (statement.isNull())
        return;
    const QDomElement expression = Child(statement, u"expression"_s);
    if (expression.isNull()) {
        AddLine(TStringResult::Both(u"RETURN;"_s));
        return;
    }
    const TStringResult value = GetExpression(expression, false);
    FOraOutput.append(u"RETURN "_s + value.Ora + u";"_s);
    FPGOutput << u"ZQE_Result :=  "_s + value.PG + u";"_s << u"RETURN;"_s;
}

void TOracleToPostGre::PerformRaise(const QDomElement& /*aNode*/) { AddLine(TStringResult::Both(u"raise;"_s)); }

// Every handler is written, each with all its exception names.
void TOracleToPostGre::PerformBlockWithLabelStmt(const QDomElement& aNode)
{
    const QDomElement block = Child(aNode, u"plsql_block_statement"_s);
    if (block.isNull())
        return;
    AddLine(TStringResult::Both(u"BEGIN "_s));
    if (const QDomElement body = Child(block, u"body_statement_list"_s); !body.isNull())
        ParcurgeStatements(body);
    QString keyword = u"EXCEPTION WHEN "_s;
    for (QDomElement handler = ChildPath(block, {u"exception_clause"_s, u"exception_handler"_s}); !handler.isNull();
         handler = handler.nextSiblingElement(u"exception_handler"_s)) {
        QStringList names;
        for (QDomElement o = ChildPath(handler, {u"exception_name_list"_s, u"objectName"_s}); !o.isNull();
             o = o.nextSiblingElement(u"objectName"_s))
            if (const QDomElement name = Child(o, u"full_name"_s); !name.isNull())
                names.append(NodeText(name));
        if (names.isEmpty())
            continue;
        AddLine(TStringResult::Both(keyword + names.join(u" OR "_s) + u" THEN"_s));
        keyword = u"WHEN "_s;
        if (const QDomElement statements = Child(handler, u"statement_list"_s); !statements.isNull())
            ParcurgeStatements(statements);
    }
    AddLine(TStringResult::Both(u"END; "_s));
}

// PostgreSQL has no FORALL: the statement runs in a FOR loop over the bounds.
void TOracleToPostGre::PerformForAllStmt(const QDomElement& aNode)
{
    const QDomElement statement = Child(aNode, u"forall_statement"_s);
    if (statement.isNull())
        return;
    const QString index = NodeText(ChildPath(statement, {u"index_name"_s, u"full_name"_s}));
    const QDomElement boundsNode = Child(statement, u"bounds_clause"_s);
    const TStringResult bounds = boundsNode.isNull() ? TStringResult() : GetInfoDinBoundClause(boundsNode);
    FOraOutput.append(u"FORALL "_s + index + u" IN "_s + bounds.Ora);
    FPGOutput.append(u"FOR "_s + index + u" IN "_s + bounds.PG + u" LOOP"_s);
    if (const QDomElement inner = Child(statement, u"statement"_s); !inner.isNull())
        PerformStmt(inner, false);
    else
        AddLine(TStringResult::Both(u";"_s));
    FPGOutput.append(u"END LOOP;"_s);
}
