// The statement walker and the compound PL/SQL statements: IF, CASE, the
// loops, EXIT, RETURN, RAISE, blocks with exception handlers and FORALL.
//
// A PL/SQL exception undoes only the statement that raised it; a PL/pgSQL
// block with handlers undoes everything it did. So the body of a block with
// handlers becomes a "try" region: each statement in it runs in a block of
// its own that, on an error, keeps the error and leaves the region, and the
// handlers run on the kept error after it, outside the region.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/StrUtils.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// A condition that may raise (a call, a division, a conversion) is worked
// out inside the region; one that cannot is tested where it stands.
bool MayRaise(const QString& pg)
{
    return pg.contains(QLatin1Char('(')) || pg.contains(QLatin1Char('/')) || pg.contains(u"::"_s);
}

// The PostgreSQL conditions of Oracle's predefined exceptions. A value that
// fails to convert, is too long or too large is VALUE_ERROR in a procedural
// statement, which keeps it as ZV502 (KeepError); a text that is no number
// in a SQL statement is INVALID_NUMBER (and a value too long or too large
// there is neither).
QString PgCondition(const QString& oracle)
{
    static const QHash<QString, QString> conditions = {
        {u"NO_DATA_FOUND"_s, u"no_data_found"_s},
        {u"TOO_MANY_ROWS"_s, u"too_many_rows"_s},
        {u"ZERO_DIVIDE"_s, u"division_by_zero"_s},
        {u"DUP_VAL_ON_INDEX"_s, u"unique_violation"_s},
        {u"VALUE_ERROR"_s, u"SQLSTATE 'ZV502'"_s},
        {u"INVALID_NUMBER"_s, u"invalid_text_representation"_s},
        {u"CASE_NOT_FOUND"_s, u"case_not_found"_s},
        {u"OTHERS"_s, u"OTHERS"_s},
    };
    return conditions.value(Trim(oracle).toUpper());
}

// Keeps the error in the region's variable, with the names the server gave
// with it, and leaves the region. A value a procedural statement cannot
// convert or keep is Oracle's VALUE_ERROR, kept as ZV502; so is a value
// too long or too large for a variable a SQL statement reads INTO. A SQL
// statement's other errors (or one kept before) keep their code.
QString KeptError(int Region, TRaiser By)
{
    static const QString sql = u"SQLSTATE"_s;
    static const QString sqlInto = u"CASE WHEN SQLSTATE IN ('22003', '22001') THEN 'ZV502' ELSE SQLSTATE END"_s;
    static const QString procedural =
        u"CASE WHEN SQLSTATE IN ('22P02', '22003', '22001') THEN 'ZV502' ELSE SQLSTATE END"_s;
    const QString id = QString::number(Region);
    QString kept = KeepError(u"zqe_err_"_s + id, By == TRaiser::Sql       ? sql
                                                 : By == TRaiser::SqlInto ? sqlInto
                                                                          : procedural);
    kept.append(QLatin1String(" EXIT zqe_try_")).append(id).append(QLatin1Char(';'));
    return kept;
}

} // namespace

// The lines from FromPG on run in a block of the current try region. A
// SELECT ... INTO that fails leaves the implicit cursor's count as Oracle
// does: 1 for too many rows, 0 for none.
void TOraStatements::Guard(qsizetype FromPG, TRaiser By)
{
    if (T.W.FTries.isEmpty() || FromPG >= T.FPGOutput.size())
        return;
    const bool counted = By != TRaiser::Procedural && T.FPGOutput.indexOf(ImplicitCursorCountLine(), FromPG) >= 0;
    T.FPGOutput.insert(FromPG, u"BEGIN"_s);
    T.FPGOutput << u"EXCEPTION WHEN OTHERS THEN"_s;
    if (counted)
        T.FPGOutput << ImplicitCursorFailedLine();
    T.FPGOutput << KeptError(T.W.FTries.last(), By) << u"END;"_s;
}

// The condition as the statement tests it: in a try region one that may
// raise is worked out first, in a block of the region.
TStringResult TOraStatements::TestedCondition(TStringResult Condition)
{
    if (T.W.FTries.isEmpty() || !MayRaise(Condition.PG))
        return Condition;
    T.Declare(u"zqe_c boolean;"_s);
    T.FPGOutput << u"BEGIN zqe_c := "_s + Condition.PG + u";"_s << u"EXCEPTION WHEN OTHERS THEN"_s
                << KeptError(T.W.FTries.last(), TRaiser::Procedural) << u"END;"_s;
    Condition.PG = u"zqe_c"_s;
    return Condition;
}

// Every ELSIF branch is written, in order; in a try region a branch whose
// condition may raise tests it after the branches before it failed.
void TOraStatements::PerformIfStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"if_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"IF incomplet"_s);
        return;
    }
    const TStringResult condition = TestedCondition(T.Operand(Child(statement, u"condition")));
    T.AddLine(u"IF "_s + condition);
    T.AddLine(TStringResult::Both(u"THEN  "_s));
    if (const TNode then = Child(statement, u"then_statement_list"); !then.isNull())
        T.ParcurgeStatements(then);
    int nested = 0;
    for (TNode elsif = ChildPath(statement, {u"elsif_clause_list", u"elsif_clause"}); !elsif.isNull();
         elsif = elsif.nextSiblingElement(u"elsif_clause")) {
        const TNode conditionNode = Child(elsif, u"condition");
        const TNode statements = Child(elsif, u"statement_list");
        if (conditionNode.isNull() || statements.isNull()) {
            T.Untranslatable(u"ELSIF incomplet"_s);
            continue;
        }
        const TStringResult c = T.Operand(conditionNode);
        if (!T.W.FTries.isEmpty() && MayRaise(c.PG)) {
            T.AddLine(TStringResult(u"ELSIF  "_s, u"ELSE"_s));
            const TStringResult tested = TestedCondition(c);
            T.FOraOutput.append(c.Ora);
            T.FPGOutput.append(u"IF "_s + tested.PG);
            ++nested;
        } else {
            T.AddLine(TStringResult::Both(u"ELSIF  "_s));
            T.AddLine(c);
        }
        T.AddLine(TStringResult::Both(u"THEN "_s));
        T.ParcurgeStatements(statements);
    }
    if (const TNode otherwise = Child(statement, u"else_statement_list"); !otherwise.isNull()) {
        T.AddLine(TStringResult::Both(u"ELSE  "_s));
        T.ParcurgeStatements(otherwise);
    }
    for (int i = 0; i < nested; ++i)
        T.FPGOutput.append(u"END IF;"_s);
    T.AddLine(TStringResult::Both(u"END IF;"_s));
}

// A CASE with a selector keeps it (its branches hold values, not
// conditions) unless a comparison with it takes another form. A CASE without
// ELSE raises CASE_NOT_FOUND when no branch is taken: in a
// try region, into the region.
void TOraStatements::PerformCaseStmt(const TNode& aNode)
{
    const TNode expression = Child(aNode, u"case_expr");
    if (expression.isNull()) {
        T.Untranslatable(u"CASE incomplet"_s);
        return;
    }
    const TStringResult selector = T.GetExpression(Child(expression, u"input_expression"), false);
    if (!T.W.FTries.isEmpty() && MayRaise(selector.PG))
        T.Untranslatable(u"CASE cu selector care poate da eroare, in bloc cu EXCEPTION"_s);
    // The selector compares with each value as Oracle compares two values:
    // where either takes another form for it, every branch is written as
    // its comparison (a CASE without selector).
    QList<TStringResult> searches;
    QStringList comparisons;
    bool searched = false;
    for (TNode c = Child(expression, u"when_then_clause"); !c.isNull(); c = c.nextSiblingElement(u"when_then_clause")) {
        const TStringResult search = T.Operand(Child(c, u"search_expression"));
        if (!T.W.FTries.isEmpty() && MayRaise(search.PG))
            T.Untranslatable(u"CASE cu conditie care poate da eroare, in bloc cu EXCEPTION"_s);
        TStringResult left = selector, right = search;
        if (!selector.Ora.isEmpty()) {
            TOraExpressions(T).CompareAsOracle(left, right);
            searched = searched || left.PG != selector.PG || right.PG != search.PG;
        }
        searches.append(search);
        comparisons.append(left.PG + u" = "_s + right.PG);
    }
    TStringResult head = u"CASE "_s + selector;
    if (searched)
        head.PG = u"CASE "_s;
    T.AddLine(head);
    bool otherwise = false;
    qsizetype branch = 0;
    for (TNode c = expression.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == u"when_then_clause"_s) {
            T.AddLine(TStringResult::Both(u"WHEN "_s));
            TStringResult search = searches.value(branch);
            if (searched)
                search.PG = comparisons.value(branch);
            ++branch;
            T.AddLine(search);
            T.AddLine(TStringResult::Both(u"THEN "_s));
            if (const TNode statements = Child(c, u"else_statement_list"); !statements.isNull())
                T.ParcurgeStatements(statements);
        } else if (c.tagName() == u"statement_list"_s) {
            T.AddLine(TStringResult::Both(u"ELSE "_s));
            T.ParcurgeStatements(c);
            otherwise = true;
        } else if (c.tagName() != u"input_expression"_s) {
            T.Untranslatable(u"case_expr/"_s + c.tagName());
        }
    }
    if (!otherwise && !T.W.FTries.isEmpty()) {
        T.FPGOutput << u"ELSE"_s
                    << u"zqe_err_"_s + QString::number(T.W.FTries.last()) +
                           u" := ARRAY['20000', 'case not found']; EXIT zqe_try_"_s +
                           QString::number(T.W.FTries.last()) + u";"_s;
    }
    T.AddLine(TStringResult::Both(u"END CASE; "_s));
}

// A loop over a declared cursor names the cursor (element cursor_name), with
// its arguments when it has parameters. In a try region the rows are read
// one FETCH at a time, each in a block of the region: an error of the
// query reaches the handlers and leaves the rows done before.
void TOraStatements::PerformLoopStmt(const TNode& aNode)
{
    const TNode cursorLoop = Child(aNode, u"cursor_for_loop_statement");
    const TNode plainLoop = Child(aNode, u"loop_statement");
    const TNode whileLoop = Child(aNode, u"while_statement");
    const TNode forLoop = Child(aNode, u"for_loop_statement");
    TNode loop;
    QString close;
    if (!cursorLoop.isNull()) {
        loop = cursorLoop;
        const QString record = NodeText(ChildPath(cursorLoop, {u"record", u"full_name"}));
        if (!T.W.FCursoareLoop.contains(record.toUpper()))
            T.W.FCursoareLoop.append(record.toUpper());
        const TNode query = Child(cursorLoop, u"select_statement");
        const TNode cursor = ChildPath(cursorLoop, {u"cursor_name", u"full_name"});
        if (query.isNull() == cursor.isNull())
            T.Untranslatable(u"FOR fara cursor"_s);
        // The record's fields are the query's columns.
        if (!cursor.isNull())
            T.FNames.AddLocal(record, {}, T.FNames.CursorRow(NodeText(cursor)), true, true);
        // The loop's query comes as the query itself or in a query_expression.
        const auto loopQuery = [this, &query, &record] {
            const TStringResult q = Child(query, u"query_expression").isNull()
                                        ? TOraQueries(T).GetQueryExpression(query)
                                        : TOraQueries(T).AnalizaSelect(query);
            T.FNames.AddLocal(record, {}, T.FNames.LastRow, true, true);
            return q;
        };
        TStringResult source;
        if (!query.isNull() && !T.W.FTries.isEmpty()) {
            source = u"("_s + loopQuery() + u")"_s;
        } else if (query.isNull()) {
            source = TStringResult::Both(NodeText(cursor));
            if (const TNode args = Child(cursorLoop, u"expression_list"); !args.isNull())
                source += u"("_s + TOraExpressions(T).ExpressionList(args) + u")"_s;
        }
        if (T.W.FTries.isEmpty() && query.isNull()) {
            T.AddLine(u"FOR "_s + record + u" IN "_s + source);
            T.AddLine(TStringResult::Both(u"LOOP"_s));
        } else if (T.W.FTries.isEmpty()) {
            T.AddLine(TStringResult::Both(u"FOR "_s + record + u" IN "_s));
            T.AddLine(TStringResult::Both(u"("_s));
            T.AddLine(loopQuery());
            T.AddLine(TStringResult::Both(u")"_s));
            T.AddLine(TStringResult::Both(u"LOOP"_s));
        } else {
            const QString fetched = query.isNull() ? NodeText(cursor) : ForLoopCursor();
            T.FOraOutput << u"FOR "_s + record + u" IN "_s << source.Ora << u"LOOP"_s;
            if (query.isNull())
                T.FPGOutput << u"BEGIN CLOSE "_s + fetched + u"; EXCEPTION WHEN OTHERS THEN NULL; END;"_s
                            << u"BEGIN OPEN "_s + source.PG + u";"_s;
            else
                T.FPGOutput << fetched + u" := NULL;"_s << u"BEGIN OPEN "_s + fetched + u" FOR "_s + source.PG + u";"_s;
            T.FPGOutput << u"EXCEPTION WHEN OTHERS THEN"_s << KeptError(T.W.FTries.last(), TRaiser::Sql) << u"END;"_s
                        << u"LOOP"_s << u"BEGIN FETCH "_s + fetched + u" INTO "_s + record + u";"_s
                        << u"EXCEPTION WHEN OTHERS THEN"_s << KeptError(T.W.FTries.last(), TRaiser::Sql) << u"END;"_s
                        << u"EXIT WHEN NOT FOUND;"_s;
            close = u"CLOSE "_s + fetched + u";"_s;
        }
    } else if (!plainLoop.isNull()) {
        loop = plainLoop;
        T.AddLine(TStringResult::Both(u"LOOP"_s));
    } else if (!whileLoop.isNull()) {
        loop = whileLoop;
        const TStringResult condition = T.Operand(Child(whileLoop, u"condition"));
        if (T.W.FTries.isEmpty() || !MayRaise(condition.PG)) {
            T.AddLine(u"WHILE "_s + condition + u" LOOP "_s);
        } else {
            T.FOraOutput.append(u"WHILE "_s + condition.Ora + u" LOOP "_s);
            T.FPGOutput.append(u"LOOP"_s);
            const TStringResult tested = TestedCondition(condition);
            T.FPGOutput.append(u"EXIT WHEN NOT coalesce("_s + tested.PG + u", false);"_s);
        }
    } else if (!forLoop.isNull()) {
        loop = forLoop;
        // PostgreSQL wants the bounds of a REVERSE loop from the upper one.
        const QString index = NodeText(ChildPath(forLoop, {u"index_name", u"full_name"}));
        const TNode bounds = Child(forLoop, u"bounds_clause");
        const TStringResult lower = T.Operand(Child(bounds, u"lower_bound"));
        const TStringResult upper = T.Operand(Child(bounds, u"upper_bound"));
        const bool reverse = NodeAttribute(forLoop, u"reverse").toUpper() == u"TRUE"_s;
        if (index.isEmpty())
            T.Untranslatable(u"FOR fara index"_s);
        T.FNames.AddLocal(index, {TOraType::Number, 0}, {}, true);
        T.FOraOutput.append(u"FOR "_s + index + u" IN "_s + (reverse ? u"REVERSE "_s : QString()) + lower.Ora +
                            u".."_s + upper.Ora + u" LOOP"_s);
        T.FPGOutput.append(u"FOR "_s + index + u" IN "_s +
                           (reverse ? u"REVERSE "_s + upper.PG + u".."_s + lower.PG : lower.PG + u".."_s + upper.PG) +
                           u" LOOP"_s);
    } else {
        T.Untranslatable(u"bucla necunoscuta"_s);
        return;
    }
    if (const TNode body = Child(loop, u"loop"); !body.isNull())
        T.ParcurgeStatements(body);
    T.AddLine(TStringResult::Both(u"END LOOP;"_s));
    if (!close.isEmpty())
        T.FPGOutput.append(close);
}

// The cursor a FOR loop over a query reads in a try region.
QString TOraStatements::ForLoopCursor()
{
    const QString name = u"zqe_cur_"_s + QString::number(++T.W.FBoundCount);
    T.Declare(name + u" refcursor;"_s);
    return name;
}

void TOraStatements::PerformExitStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"exit_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"EXIT incomplet"_s);
        return;
    }
    TStringResult suffix;
    if (const TNode condition = Child(statement, u"condition"); !condition.isNull())
        suffix = u" WHEN "_s + TestedCondition(T.Operand(condition));
    T.AddLine(u"EXIT "_s + suffix + u";"_s);
}

// A RETURN without a value (a procedure's) ends the routine as well. The
// value becomes of the kind the function returns.
void TOraStatements::PerformReturnStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"return_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"RETURN incomplet"_s);
        return;
    }
    const TNode expression = Child(statement, u"expression");
    if (expression.isNull()) {
        T.AddLine(TStringResult::Both(u"RETURN;"_s));
        return;
    }
    const TStringResult value = T.Operand(expression);
    T.FOraOutput.append(u"RETURN "_s + value.Ora + u";"_s);
    T.FPGOutput << u"ZQE_Result :=  "_s + TOraExpressions(T).Stored(value, T.W.FReturnKind) + u";"_s << u"RETURN;"_s;
}

// RAISE; in a handler raises again the error the handler caught: the
// error kept by its block (the handlers run outside PL/pgSQL's own, where
// a bare "raise;" is refused).
void TOraStatements::PerformRaise(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"raise_statement");
    if (statement.isNull() || !statement.firstChildElement().isNull() || T.W.FHandlers.isEmpty()) {
        T.Untranslatable(u"RAISE cu exceptie proprie"_s);
        return;
    }
    T.FOraOutput.append(u"raise;"_s);
    T.FPGOutput.append(RaiseKeptError(u"zqe_err_"_s + QString::number(T.W.FHandlers.last())));
}

void TOraStatements::PerformNullStmt(const TNode& aNode)
{
    aNode.MarkRead();
    T.AddLine(TStringResult::Both(u"NULL;"_s));
}

// Every handler is written, each with all its exception names. An error of
// the block's declarations is not the block's own handlers' to catch but
// the enclosing block's: in a try region the whole block runs in a block of
// the region.
void TOraStatements::PerformBlockWithLabelStmt(const TNode& aNode)
{
    const TNode block = Child(aNode, u"plsql_block_statement");
    if (block.isNull()) {
        T.Untranslatable(u"bloc incomplet"_s);
        return;
    }
    const qsizetype fromPG = T.FPGOutput.size();
    const TNode declarations = Child(block, u"declaration_section");
    if (!declarations.isNull()) {
        T.AddLine(TStringResult::Both(u"DECLARE"_s));
        const TDepthScope inDeclarations(T.W.FInDeclarations);
        T.ParcurgeStatements(declarations);
    }
    T.AddLine(TStringResult::Both(u"BEGIN "_s));
    T.WriteDeclarationStops();
    WriteBodyWithHandlers(Child(block, u"body_statement_list"), Child(block, u"exception_clause"));
    T.AddLine(TStringResult::Both(u"END; "_s));
    if (!declarations.isNull())
        Guard(fromPG, TRaiser::Procedural);
}

// A body and its handlers (none when Handlers is null). The handlers' own
// statements belong to the region around the block. NoDataAsNull: the body
// of a function that reads rows into variables, which gives NULL for an
// unhandled NO_DATA_FOUND when called from SQL (zqe_sql).
void TOraStatements::WriteBodyWithHandlers(const TNode& Body, const TNode& Handlers, bool NoDataAsNull)
{
    if (Handlers.isNull() && !NoDataAsNull) {
        if (!Body.isNull())
            T.ParcurgeStatements(Body);
        return;
    }
    const int id = ++T.W.FTryCount;
    const QString error = u"zqe_err_"_s + QString::number(id);
    T.Declare(error + u" text[];"_s);
    for (const QString& v : KeptErrorVariables())
        T.Declare(v + u" text;"_s);
    T.FPGOutput << error + u" := NULL;"_s << u"<<zqe_try_"_s + QString::number(id) + u">>"_s << u"BEGIN"_s;
    T.W.FTries.append(id);
    if (!Body.isNull())
        T.ParcurgeStatements(Body);
    T.W.FTries.removeLast();
    T.FPGOutput << u"END zqe_try_"_s + QString::number(id) + u";"_s;

    const QString raise = RaiseKeptError(error);
    const qsizetype dispatch = T.FPGOutput.size();
    T.FPGOutput << u"IF "_s + error + u" IS NOT NULL THEN"_s;
    if (Handlers.isNull()) {
        T.FPGOutput << u"IF zqe_sql IS NOT FALSE AND "_s + error +
                           u"[1] = 'P0002' THEN ZQE_Result := NULL; RETURN; END IF;"_s
                    << raise << u"END IF;"_s;
        return;
    }
    if (NoDataAsNull)
        T.FPGOutput << u"BEGIN"_s;
    T.FPGOutput << u"BEGIN"_s << raise;
    QString keyword = u"EXCEPTION WHEN "_s;
    T.W.FHandlers.append(id);
    for (TNode handler = Child(Handlers, u"exception_handler"); !handler.isNull();
         handler = handler.nextSiblingElement(u"exception_handler")) {
        QStringList names, conditions;
        for (TNode o = ChildPath(handler, {u"exception_name_list", u"objectName"}); !o.isNull();
             o = o.nextSiblingElement(u"objectName")) {
            const QString name = NodeText(Child(o, u"full_name"));
            const QString condition = PgCondition(name);
            if (condition.isEmpty())
                T.Untranslatable(u"exceptia "_s + name);
            names.append(name);
            conditions.append(condition.isEmpty() ? name : condition);
        }
        if (names.isEmpty()) {
            T.Untranslatable(u"handler fara exceptie"_s);
            continue;
        }
        T.FOraOutput.append(keyword + names.join(u" OR "_s) + u" THEN"_s);
        T.FPGOutput.append(keyword + conditions.join(u" OR "_s) + u" THEN"_s);
        keyword = u"WHEN "_s;
        if (const TNode statements = Child(handler, u"statement_list"); !statements.isNull())
            T.ParcurgeStatements(statements);
    }
    T.W.FHandlers.removeLast();
    T.FPGOutput << u"END;"_s;
    if (NoDataAsNull)
        T.FPGOutput << u"EXCEPTION WHEN no_data_found THEN"_s
                    << u"IF zqe_sql IS NOT FALSE THEN ZQE_Result := NULL; RETURN; END IF;"_s << u"RAISE;"_s
                    << u"END;"_s;
    T.FPGOutput << u"END IF;"_s;
    // An error the handlers let through, or one of theirs, belongs to the
    // region around, as the statement that raised it kept it.
    Guard(dispatch, TRaiser::Sql);
}

// PostgreSQL has no FORALL: the statement runs in a FOR loop over the bounds.
void TOraStatements::PerformForAllStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"forall_statement");
    if (statement.isNull()) {
        T.Untranslatable(u"FORALL incomplet"_s);
        return;
    }
    const QString index = NodeText(ChildPath(statement, {u"index_name", u"full_name"}));
    const TStringResult bounds = TOraExpressions(T).GetInfoDinBoundClause(Child(statement, u"bounds_clause"));
    T.FNames.AddLocal(index, {TOraType::Number, 0}, {}, true);
    T.FOraOutput.append(u"FORALL "_s + index + u" IN "_s + bounds.Ora);
    // The implicit cursor counts the rows of every round.
    T.FPGOutput.append(u"zqe_rowcount_all := 0;"_s);
    T.FPGOutput.append(u"FOR "_s + index + u" IN "_s + bounds.PG + u" LOOP"_s);
    if (const TNode inner = Child(statement, u"statement"); !inner.isNull())
        T.PerformStmt(inner, false);
    else
        T.Untranslatable(u"FORALL fara instructiune"_s);
    T.FPGOutput.append(u"zqe_rowcount_all := zqe_rowcount_all + zqe_rowcount;"_s);
    T.FPGOutput.append(u"END LOOP;"_s);
    T.FPGOutput.append(u"zqe_rowcount := zqe_rowcount_all;"_s);
}
