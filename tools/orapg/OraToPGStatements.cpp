// The statement walker and the compound PL/SQL statements: IF, CASE, the
// loops, EXIT, RETURN, RAISE, blocks with exception handlers and FORALL.
//
// A PL/SQL exception undoes only the statement that raised it; a PL/pgSQL
// block with handlers undoes everything it did. So the body of a block with
// handlers becomes a "try" region: each statement in it runs in a block of
// its own that, on an error, keeps the error and leaves the region, and the
// handlers run on the kept error after it, outside the region.
#include "tools/orapg/OraToPGTools.h"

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
QString KeptError(int Region, TOracleToPostGre::TRaiser By)
{
    const QString id = QString::number(Region);
    const QString code = By == TOracleToPostGre::TRaiser::Sql ? u"SQLSTATE"_s
                         : By == TOracleToPostGre::TRaiser::SqlInto
                             ? u"CASE WHEN SQLSTATE IN ('22003', '22001') THEN 'ZV502' ELSE SQLSTATE END"_s
                             : u"CASE WHEN SQLSTATE IN ('22P02', '22003', '22001') THEN 'ZV502' "
                               "ELSE SQLSTATE END"_s;
    return KeepError(u"zqe_err_"_s + id, code) + u" EXIT zqe_try_"_s + id + u";"_s;
}

} // namespace

void TOracleToPostGre::ParcurgeStatements(const TNode& aNode)
{
    for (TNode s = Child(aNode, u"statement"); !s.isNull(); s = s.nextSiblingElement())
        PerformStmt(s, true);
}

// The lines from FromPG on run in a block of the current try region. A
// SELECT ... INTO that fails leaves the implicit cursor's count as Oracle
// does: 1 for too many rows, 0 for none.
void TOracleToPostGre::Guard(qsizetype FromPG, TRaiser By)
{
    if (W.FTries.isEmpty() || FromPG >= FPGOutput.size())
        return;
    const bool counted = By != TRaiser::Procedural && FPGOutput.indexOf(ImplicitCursorCountLine(), FromPG) >= 0;
    FPGOutput.insert(FromPG, u"BEGIN"_s);
    FPGOutput << u"EXCEPTION WHEN OTHERS THEN"_s;
    if (counted)
        FPGOutput << ImplicitCursorFailedLine();
    FPGOutput << KeptError(W.FTries.last(), By) << u"END;"_s;
}


void TOracleToPostGre::Declare(const QString& Line)
{
    if (!W.FExtraDeclarations.contains(Line))
        W.FExtraDeclarations.append(Line);
}

// The condition as the statement tests it: in a try region one that may
// raise is worked out first, in a block of the region.
TStringResult TOracleToPostGre::TestedCondition(TStringResult Condition)
{
    if (W.FTries.isEmpty() || !MayRaise(Condition.PG))
        return Condition;
    Declare(u"zqe_c boolean;"_s);
    FPGOutput << u"BEGIN zqe_c := "_s + Condition.PG + u";"_s << u"EXCEPTION WHEN OTHERS THEN"_s
              << KeptError(W.FTries.last(), TRaiser::Procedural) << u"END;"_s;
    Condition.PG = u"zqe_c"_s;
    return Condition;
}

// Every ELSIF branch is written, in order; in a try region a branch whose
// condition may raise tests it after the branches before it failed.
void TOracleToPostGre::PerformIfStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"if_statement");
    if (statement.isNull()) {
        Untranslatable(u"IF incomplet"_s);
        return;
    }
    const TStringResult condition = TestedCondition(Operand(Child(statement, u"condition")));
    AddLine(u"IF "_s + condition);
    AddLine(TStringResult::Both(u"THEN  "_s));
    if (const TNode then = Child(statement, u"then_statement_list"); !then.isNull())
        ParcurgeStatements(then);
    int nested = 0;
    for (TNode elsif = ChildPath(statement, {u"elsif_clause_list", u"elsif_clause"}); !elsif.isNull();
         elsif = elsif.nextSiblingElement(u"elsif_clause")) {
        const TNode conditionNode = Child(elsif, u"condition");
        const TNode statements = Child(elsif, u"statement_list");
        if (conditionNode.isNull() || statements.isNull()) {
            Untranslatable(u"ELSIF incomplet"_s);
            continue;
        }
        const TStringResult c = Operand(conditionNode);
        if (!W.FTries.isEmpty() && MayRaise(c.PG)) {
            AddLine(TStringResult(u"ELSIF  "_s, u"ELSE"_s));
            const TStringResult tested = TestedCondition(c);
            FOraOutput.append(c.Ora);
            FPGOutput.append(u"IF "_s + tested.PG);
            ++nested;
        } else {
            AddLine(TStringResult::Both(u"ELSIF  "_s));
            AddLine(c);
        }
        AddLine(TStringResult::Both(u"THEN "_s));
        ParcurgeStatements(statements);
    }
    if (const TNode otherwise = Child(statement, u"else_statement_list"); !otherwise.isNull()) {
        AddLine(TStringResult::Both(u"ELSE  "_s));
        ParcurgeStatements(otherwise);
    }
    for (int i = 0; i < nested; ++i)
        FPGOutput.append(u"END IF;"_s);
    AddLine(TStringResult::Both(u"END IF;"_s));
}

// A CASE with a selector keeps it: its branches hold values, not conditions.
// A CASE without ELSE raises CASE_NOT_FOUND when no branch is taken: in a
// try region, into the region.
void TOracleToPostGre::PerformCaseStmt(const TNode& aNode)
{
    const TNode expression = Child(aNode, u"case_expr");
    if (expression.isNull()) {
        Untranslatable(u"CASE incomplet"_s);
        return;
    }
    const TStringResult selector = GetExpression(Child(expression, u"input_expression"), false);
    if (!W.FTries.isEmpty() && MayRaise(selector.PG))
        Untranslatable(u"CASE cu selector care poate da eroare, in bloc cu EXCEPTION"_s);
    AddLine(u"CASE "_s + selector);
    bool otherwise = false;
    for (TNode c = expression.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == u"when_then_clause"_s) {
            AddLine(TStringResult::Both(u"WHEN "_s));
            const TStringResult search = Operand(Child(c, u"search_expression"));
            if (!W.FTries.isEmpty() && MayRaise(search.PG))
                Untranslatable(u"CASE cu conditie care poate da eroare, in bloc cu EXCEPTION"_s);
            AddLine(search);
            AddLine(TStringResult::Both(u"THEN "_s));
            if (const TNode statements = Child(c, u"else_statement_list"); !statements.isNull())
                ParcurgeStatements(statements);
        } else if (c.tagName() == u"statement_list"_s) {
            AddLine(TStringResult::Both(u"ELSE "_s));
            ParcurgeStatements(c);
            otherwise = true;
        } else if (c.tagName() != u"input_expression"_s) {
            Untranslatable(u"case_expr/"_s + c.tagName());
        }
    }
    if (!otherwise && !W.FTries.isEmpty()) {
        FPGOutput << u"ELSE"_s
                  << u"zqe_err_"_s + QString::number(W.FTries.last()) +
                         u" := ARRAY['20000', 'case not found']; EXIT zqe_try_"_s + QString::number(W.FTries.last()) +
                         u";"_s;
    }
    AddLine(TStringResult::Both(u"END CASE; "_s));
}

// A loop over a declared cursor names the cursor (element cursor_name), with
// its arguments when it has parameters. In a try region the rows are read
// one FETCH at a time, each in a block of the region: an error of the
// query reaches the handlers and leaves the rows done before.
void TOracleToPostGre::PerformLoopStmt(const TNode& aNode)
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
        if (!W.FCursoareLoop.contains(record.toUpper()))
            W.FCursoareLoop.append(record.toUpper());
        const TNode query = Child(cursorLoop, u"select_statement");
        const TNode cursor = ChildPath(cursorLoop, {u"cursor_name", u"full_name"});
        if (query.isNull() == cursor.isNull())
            Untranslatable(u"FOR fara cursor"_s);
        // The record's fields are the query's columns.
        if (!cursor.isNull())
            FNames.AddLocal(record, {}, FNames.CursorRow(NodeText(cursor)), true, true);
        // The loop's query comes as the query itself or in a query_expression.
        const auto loopQuery = [this, &query, &record] {
            const TStringResult q =
                Child(query, u"query_expression").isNull() ? GetQueryExpression(query) : AnalizaSelect(query);
            FNames.AddLocal(record, {}, FNames.LastRow, true, true);
            return q;
        };
        TStringResult source;
        if (!query.isNull() && !W.FTries.isEmpty()) {
            source = u"("_s + loopQuery() + u")"_s;
        } else if (query.isNull()) {
            source = TStringResult::Both(NodeText(cursor));
            if (const TNode args = Child(cursorLoop, u"expression_list"); !args.isNull())
                source += u"("_s + ExpressionList(args) + u")"_s;
        }
        if (W.FTries.isEmpty() && query.isNull()) {
            AddLine(u"FOR "_s + record + u" IN "_s + source);
            AddLine(TStringResult::Both(u"LOOP"_s));
        } else if (W.FTries.isEmpty()) {
            AddLine(TStringResult::Both(u"FOR "_s + record + u" IN "_s));
            AddLine(TStringResult::Both(u"("_s));
            AddLine(loopQuery());
            AddLine(TStringResult::Both(u")"_s));
            AddLine(TStringResult::Both(u"LOOP"_s));
        } else {
            const QString fetched = query.isNull() ? NodeText(cursor) : ForLoopCursor();
            FOraOutput << u"FOR "_s + record + u" IN "_s << source.Ora << u"LOOP"_s;
            if (query.isNull())
                FPGOutput << u"BEGIN CLOSE "_s + fetched + u"; EXCEPTION WHEN OTHERS THEN NULL; END;"_s
                          << u"BEGIN OPEN "_s + source.PG + u";"_s;
            else
                FPGOutput << fetched + u" := NULL;"_s << u"BEGIN OPEN "_s + fetched + u" FOR "_s + source.PG + u";"_s;
            FPGOutput << u"EXCEPTION WHEN OTHERS THEN"_s << KeptError(W.FTries.last(), TRaiser::Sql) << u"END;"_s
                      << u"LOOP"_s << u"BEGIN FETCH "_s + fetched + u" INTO "_s + record + u";"_s
                      << u"EXCEPTION WHEN OTHERS THEN"_s << KeptError(W.FTries.last(), TRaiser::Sql) << u"END;"_s
                      << u"EXIT WHEN NOT FOUND;"_s;
            close = u"CLOSE "_s + fetched + u";"_s;
        }
    } else if (!plainLoop.isNull()) {
        loop = plainLoop;
        AddLine(TStringResult::Both(u"LOOP"_s));
    } else if (!whileLoop.isNull()) {
        loop = whileLoop;
        const TStringResult condition = Operand(Child(whileLoop, u"condition"));
        if (W.FTries.isEmpty() || !MayRaise(condition.PG)) {
            AddLine(u"WHILE "_s + condition + u" LOOP "_s);
        } else {
            FOraOutput.append(u"WHILE "_s + condition.Ora + u" LOOP "_s);
            FPGOutput.append(u"LOOP"_s);
            const TStringResult tested = TestedCondition(condition);
            FPGOutput.append(u"EXIT WHEN NOT coalesce("_s + tested.PG + u", false);"_s);
        }
    } else if (!forLoop.isNull()) {
        loop = forLoop;
        // PostgreSQL wants the bounds of a REVERSE loop from the upper one.
        const QString index = NodeText(ChildPath(forLoop, {u"index_name", u"full_name"}));
        const TNode bounds = Child(forLoop, u"bounds_clause");
        const TStringResult lower = Operand(Child(bounds, u"lower_bound"));
        const TStringResult upper = Operand(Child(bounds, u"upper_bound"));
        const bool reverse = NodeAttribute(forLoop, u"reverse").toUpper() == u"TRUE"_s;
        if (index.isEmpty())
            Untranslatable(u"FOR fara index"_s);
        FNames.AddLocal(index, {TOraType::Number, 0}, {}, true);
        FOraOutput.append(u"FOR "_s + index + u" IN "_s + (reverse ? u"REVERSE "_s : QString()) + lower.Ora + u".."_s +
                          upper.Ora + u" LOOP"_s);
        FPGOutput.append(u"FOR "_s + index + u" IN "_s +
                         (reverse ? u"REVERSE "_s + upper.PG + u".."_s + lower.PG : lower.PG + u".."_s + upper.PG) +
                         u" LOOP"_s);
    } else {
        Untranslatable(u"bucla necunoscuta"_s);
        return;
    }
    if (const TNode body = Child(loop, u"loop"); !body.isNull())
        ParcurgeStatements(body);
    AddLine(TStringResult::Both(u"END LOOP;"_s));
    if (!close.isEmpty())
        FPGOutput.append(close);
}

// The cursor a FOR loop over a query reads in a try region.
QString TOracleToPostGre::ForLoopCursor()
{
    const QString name = u"zqe_cur_"_s + QString::number(++W.FBoundCount);
    Declare(name + u" refcursor;"_s);
    return name;
}

void TOracleToPostGre::PerformExitStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"exit_statement");
    if (statement.isNull()) {
        Untranslatable(u"EXIT incomplet"_s);
        return;
    }
    TStringResult suffix;
    if (const TNode condition = Child(statement, u"condition"); !condition.isNull())
        suffix = u" WHEN "_s + TestedCondition(Operand(condition));
    AddLine(u"EXIT "_s + suffix + u";"_s);
}

// A RETURN without a value (a procedure's) ends the routine as well. The
// value becomes of the kind the function returns.
void TOracleToPostGre::PerformReturnStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"return_statement");
    if (statement.isNull()) {
        Untranslatable(u"RETURN incomplet"_s);
        return;
    }
    const TNode expression = Child(statement, u"expression");
    if (expression.isNull()) {
        AddLine(TStringResult::Both(u"RETURN;"_s));
        return;
    }
    const TStringResult value = Operand(expression);
    FOraOutput.append(u"RETURN "_s + value.Ora + u";"_s);
    FPGOutput << u"ZQE_Result :=  "_s + Stored(value, W.FReturnKind) + u";"_s << u"RETURN;"_s;
}

// RAISE; in a handler raises again the error the handler caught: the
// error kept by its block (the handlers run outside PL/pgSQL's own, where
// a bare "raise;" is refused).
void TOracleToPostGre::PerformRaise(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"raise_statement");
    if (statement.isNull() || !statement.firstChildElement().isNull() || W.FHandlers.isEmpty()) {
        Untranslatable(u"RAISE cu exceptie proprie"_s);
        return;
    }
    FOraOutput.append(u"raise;"_s);
    FPGOutput.append(RaiseKeptError(u"zqe_err_"_s + QString::number(W.FHandlers.last())));
}

void TOracleToPostGre::PerformNullStmt(const TNode& aNode)
{
    aNode.MarkRead();
    AddLine(TStringResult::Both(u"NULL;"_s));
}

// Every handler is written, each with all its exception names. An error of
// the block's declarations is not the block's own handlers' to catch but
// the enclosing block's: in a try region the whole block runs in a block of
// the region.
void TOracleToPostGre::PerformBlockWithLabelStmt(const TNode& aNode)
{
    const TNode block = Child(aNode, u"plsql_block_statement");
    if (block.isNull()) {
        Untranslatable(u"bloc incomplet"_s);
        return;
    }
    const qsizetype fromPG = FPGOutput.size();
    const TNode declarations = Child(block, u"declaration_section");
    if (!declarations.isNull()) {
        AddLine(TStringResult::Both(u"DECLARE"_s));
        const TDepthScope inDeclarations(W.FInDeclarations);
        ParcurgeStatements(declarations);
    }
    AddLine(TStringResult::Both(u"BEGIN "_s));
    WriteDeclarationStops();
    WriteBodyWithHandlers(Child(block, u"body_statement_list"), Child(block, u"exception_clause"));
    AddLine(TStringResult::Both(u"END; "_s));
    if (!declarations.isNull())
        Guard(fromPG, TRaiser::Procedural);
}

// A body and its handlers (none when Handlers is null). The handlers' own
// statements belong to the region around the block. NoDataAsNull: the body
// of a function that reads rows into variables, which gives NULL for an
// unhandled NO_DATA_FOUND when called from SQL (zqe_sql).
void TOracleToPostGre::WriteBodyWithHandlers(const TNode& Body, const TNode& Handlers, bool NoDataAsNull)
{
    if (Handlers.isNull() && !NoDataAsNull) {
        if (!Body.isNull())
            ParcurgeStatements(Body);
        return;
    }
    const int id = ++W.FTryCount;
    const QString error = u"zqe_err_"_s + QString::number(id);
    Declare(error + u" text[];"_s);
    for (const QString& v : KeptErrorVariables())
        Declare(v + u" text;"_s);
    FPGOutput << error + u" := NULL;"_s << u"<<zqe_try_"_s + QString::number(id) + u">>"_s << u"BEGIN"_s;
    W.FTries.append(id);
    if (!Body.isNull())
        ParcurgeStatements(Body);
    W.FTries.removeLast();
    FPGOutput << u"END zqe_try_"_s + QString::number(id) + u";"_s;

    const QString raise = RaiseKeptError(error);
    const qsizetype dispatch = FPGOutput.size();
    FPGOutput << u"IF "_s + error + u" IS NOT NULL THEN"_s;
    if (Handlers.isNull()) {
        FPGOutput << u"IF zqe_sql IS NOT FALSE AND "_s + error +
                         u"[1] = 'P0002' THEN ZQE_Result := NULL; RETURN; END IF;"_s
                  << raise << u"END IF;"_s;
        return;
    }
    if (NoDataAsNull)
        FPGOutput << u"BEGIN"_s;
    FPGOutput << u"BEGIN"_s << raise;
    QString keyword = u"EXCEPTION WHEN "_s;
    W.FHandlers.append(id);
    for (TNode handler = Child(Handlers, u"exception_handler"); !handler.isNull();
         handler = handler.nextSiblingElement(u"exception_handler")) {
        QStringList names, conditions;
        for (TNode o = ChildPath(handler, {u"exception_name_list", u"objectName"}); !o.isNull();
             o = o.nextSiblingElement(u"objectName")) {
            const QString name = NodeText(Child(o, u"full_name"));
            const QString condition = PgCondition(name);
            if (condition.isEmpty())
                Untranslatable(u"exceptia "_s + name);
            names.append(name);
            conditions.append(condition.isEmpty() ? name : condition);
        }
        if (names.isEmpty()) {
            Untranslatable(u"handler fara exceptie"_s);
            continue;
        }
        FOraOutput.append(keyword + names.join(u" OR "_s) + u" THEN"_s);
        FPGOutput.append(keyword + conditions.join(u" OR "_s) + u" THEN"_s);
        keyword = u"WHEN "_s;
        if (const TNode statements = Child(handler, u"statement_list"); !statements.isNull())
            ParcurgeStatements(statements);
    }
    W.FHandlers.removeLast();
    FPGOutput << u"END;"_s;
    if (NoDataAsNull)
        FPGOutput << u"EXCEPTION WHEN no_data_found THEN"_s
                  << u"IF zqe_sql IS NOT FALSE THEN ZQE_Result := NULL; RETURN; END IF;"_s << u"RAISE;"_s << u"END;"_s;
    FPGOutput << u"END IF;"_s;
    // An error the handlers let through, or one of theirs, belongs to the
    // region around, as the statement that raised it kept it.
    Guard(dispatch, TRaiser::Sql);
}

// PostgreSQL has no FORALL: the statement runs in a FOR loop over the bounds.
void TOracleToPostGre::PerformForAllStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"forall_statement");
    if (statement.isNull()) {
        Untranslatable(u"FORALL incomplet"_s);
        return;
    }
    const QString index = NodeText(ChildPath(statement, {u"index_name", u"full_name"}));
    const TStringResult bounds = GetInfoDinBoundClause(Child(statement, u"bounds_clause"));
    FNames.AddLocal(index, {TOraType::Number, 0}, {}, true);
    FOraOutput.append(u"FORALL "_s + index + u" IN "_s + bounds.Ora);
    // The implicit cursor counts the rows of every round.
    FPGOutput.append(u"zqe_rowcount_all := 0;"_s);
    FPGOutput.append(u"FOR "_s + index + u" IN "_s + bounds.PG + u" LOOP"_s);
    if (const TNode inner = Child(statement, u"statement"); !inner.isNull())
        PerformStmt(inner, false);
    else
        Untranslatable(u"FORALL fara instructiune"_s);
    FPGOutput.append(u"zqe_rowcount_all := zqe_rowcount_all + zqe_rowcount;"_s);
    FPGOutput.append(u"END LOOP;"_s);
    FPGOutput.append(u"zqe_rowcount := zqe_rowcount_all;"_s);
}
