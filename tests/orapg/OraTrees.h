/*
 * Builds XML text bottom-up: small functions return one element each as a string, and the calls
 * nest, so a test writes a whole script as one C++ expression. Expressions come out under a
 * neutral element name, and the function that takes one in renames its outermost tag for the place
 * it fills. Statements are joined by plain concatenation to make bodies, which go into loops,
 * blocks, routines and packages, and the finished text is put under one root and encoded. No state
 * is kept between calls, and optional parts passed as empty strings leave no element behind.
 * Names, types and ready-made fragments mostly go in as given, so they must already be valid XML.
 */
#pragma once
// Parse trees written in place, in the parser's form (the same elements and
// attributes as the fixtures' trees): an expression is an element named
// "expression" that Retag puts under the name its place wants, a statement
// is a "statement" element.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace OraTrees {

// The element under another name: <expression ...>...</expression> as
// <tag ...>...</tag>.
inline QString Retag(QString e, const QString& tag)
{
    // Needs one element with a start tag and a separate closing tag; an empty string or a
    // self-closing element has nothing to rename at the end. Callers with an optional part
    // therefore test it for empty before they come here.
    const qsizetype end = e.indexOf(QLatin1Char('>'));
    // A space counts only when it stands before the first '>', that is, inside the start tag. A
    // later one belongs to the content, as in <left>a b</left>.
    const qsizetype space = e.indexOf(QLatin1Char(' '));
    // Cuts up to the space when there are attributes, so these survive: <expression
    // expr_type="null_t"> with the tag left becomes <left expr_type="null_t">. Without attributes
    // the cut runs up to the '>', which stays.
    e.replace(0, space >= 0 && space < end ? space : end, QLatin1Char('<') + tag);
    // The outermost element closes last, so the last "</" is its closing tag, and inner elements
    // keep their names. The search runs after the first replacement, because that one may have
    // moved the position.
    return e.replace(e.lastIndexOf(QStringLiteral("</")), e.size(), QStringLiteral("</") + tag + QLatin1Char('>'));
}

// Escapes <, >, & and the double quote, so operators such as <= can stand in an attribute and in
// element text. Single quotes pass unchanged, which keeps the quotes of a string constant readable
// in the tree.
inline QString Text(const QString& s) { return s.toHtmlEscaped(); }

// The kind goes into object_type and tells the reader of the tree what the name refers to. It is
// "unknown" unless the caller says otherwise, as Col does with "column".
inline QString Name(const QString& name, const char* kind = "unknown")
{
    return QStringLiteral(
               "<expression expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName "
               "object_type=\"%1\"><full_name>%2</full_name></objectName></column_referenced_expr></expression>")
        .arg(QLatin1String(kind), Text(name));
}
inline QString Col(const QString& name) { return Name(name, "column"); }
// The value is the constant as Oracle source spells it, so a number is passed as 5, while a string
// needs its quotes and is better built with Str.
inline QString Lit(const QString& value)
{
    return QStringLiteral(
               "<expression expr_type=\"simple_constant_t\"><constant_expr><literal><value>%1</value></literal>"
               "</constant_expr></expression>")
        .arg(Text(value));
}
// A string constant: the text in quotes.
inline QString Str(const QString& text)
{
    // Inner quotes are doubled as SQL wants them: d'or becomes 'd''or'. The copy is needed because
    // replace changes the string it is called on, and text is const.
    return Lit(QLatin1Char('\'') + QString(text).replace(QStringLiteral("'"), QStringLiteral("''")) +
               QLatin1Char('\''));
}

// A call; Attributes go on functionCall (aggregateType="distinct"), Extra
// after generic_function (an analytic_function, a keep_dense_rank).
inline QString Call(const QString& function, const QStringList& args, const QString& attributes = {},
                    const QString& extra = {})
{
    // The arguments keep the element name "expression" and are told apart by their order alone, so
    // they are joined without a separator.
    QString list;
    for (const QString& a : args)
        list += a;
    // Function name, attributes and extra are put in unescaped. The extra part lands after
    // generic_function but still inside functionCall.
    return QStringLiteral("<expression expr_type=\"function_t\"><functionCall_expr><functionCall type=\"unknown_t\"%1>"
                          "<functionName><full_name>%2</full_name></functionName><generic_function><functionArgs>%3"
                          "</functionArgs></generic_function>%4</functionCall></functionCall_expr></expression>")
        .arg(attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes, function, list, extra);
}

// Common base of the two-operand expressions. The wrapper is the element inside the expression;
// Update passes assignment_expr to get a column = value pair in the same shape.
inline QString Binary(const char* exprType, const char* op, const QString& a, const QString& b,
                      const char* wrapper = "binary_expr")
{
    // All values go in through a single arg call, which fills the markers in one pass. Chained
    // calls would search the operands already inserted, and a LIKE pattern holding %1 would be
    // taken for a marker. The second %2 closes the wrapper with the same name.
    return QStringLiteral("<expression expr_type=\"%1\"><%2 operator=\"%3\">%4%5</%2></expression>")
        .arg(QLatin1String(exprType), QLatin1String(wrapper), Text(QString::fromLatin1(op)),
             Retag(a, QStringLiteral("first_expr")), Retag(b, QStringLiteral("second_expr")));
}
// a || b || ... as the parser nests it, from the left.
inline QString Cat(std::initializer_list<QString> parts)
{
    // Cat({a, b, c}) first makes a || b, then puts that whole expression in as first_expr with c
    // as second_expr. A single part comes back as it is, without a concatenation around it, and an
    // empty list gives an empty string.
    QString e;
    for (const QString& p : parts)
        e = e.isEmpty() ? p : Binary("concatenate_t", "||", e, p);
    return e;
}
// The operators below add no parentheses. Times(Plus(a, b), c) is a product whose first operand is
// a sum, with no parenthesis node in the tree; wrap the sum in Paren where the source text would
// have them.
inline QString Plus(const QString& a, const QString& b) { return Binary("arithmetic_plus_t", "+", a, b); }
inline QString Minus(const QString& a, const QString& b) { return Binary("arithmetic_minus_t", "-", a, b); }
inline QString Times(const QString& a, const QString& b) { return Binary("arithmetic_times_t", "*", a, b); }
inline QString Div(const QString& a, const QString& b) { return Binary("arithmetic_divide_t", "/", a, b); }
inline QString And(const QString& a, const QString& b) { return Binary("logical_and_t", "AND", a, b); }
inline QString Or(const QString& a, const QString& b) { return Binary("logical_or_t", "OR", a, b); }
inline QString Not(const QString& a)
{
    return QStringLiteral("<expression expr_type=\"logical_not_t\"><not_expr>%1</not_expr></expression>")
        .arg(Retag(a, QStringLiteral("first_expr")));
}
// The operator is carried in the type attribute of comparison_expr, unlike Binary, which uses an
// operator attribute. It is escaped, so "<" is stored as &lt;.
inline QString Cmp(const char* op, const QString& a, const QString& b)
{
    return QStringLiteral(
               "<expression expr_type=\"simple_comparison_t\"><comparison_expr type=\"%1\">%2%3</comparison_expr>"
               "</expression>")
        .arg(Text(QString::fromLatin1(op)), Retag(a, QStringLiteral("first_expr")),
             Retag(b, QStringLiteral("second_expr")));
}
// IS NOT NULL is the same element with not="true"; the attribute is left out altogether for the
// plain form. Like marks NOT LIKE in the same way.
inline QString IsNull(const QString& a, bool negated = false)
{
    return QStringLiteral("<expression expr_type=\"null_t\"><null_expr%1>%2</null_expr></expression>")
        .arg(negated ? QStringLiteral(" not=\"true\"") : QString(), Retag(a, QStringLiteral("first_expr")));
}
// Parentheses are a node of their own with a single operand, not a property of the expression
// inside.
inline QString Paren(const QString& a)
{
    return QStringLiteral(
               "<expression expr_type=\"parenthesis_t\"><parenthesis_expr>%1</parenthesis_expr></expression>")
        .arg(Retag(a, QStringLiteral("first_expr")));
}
inline QString Like(const QString& a, const QString& pattern, bool negated = false)
{
    return QStringLiteral("<expression expr_type=\"pattern_matching_t\"><like_expr%1>%2%3</like_expr></expression>")
        .arg(negated ? QStringLiteral(" not=\"true\"") : QString(), Retag(a, QStringLiteral("first_expr")),
             Retag(pattern, QStringLiteral("second_expr")));
}
// CASE WHEN c1 THEN r1 ... [ELSE e] END, searched.
inline QString Case(const QStringList& whenThen, const QString& otherwise = {})
{
    // The list is read in pairs, condition then result: four entries make two WHEN clauses. A last
    // entry without a partner is skipped, so the ELSE value must come through otherwise and not as
    // a fifth entry.
    QString e;
    for (qsizetype i = 0; i + 1 < whenThen.size(); i += 2)
        e += QStringLiteral("<when_then_clause>%1%2</when_then_clause>")
                 .arg(Retag(whenThen[i], QStringLiteral("search_expression")),
                      Retag(whenThen[i + 1], QStringLiteral("result_expression")));
    if (!otherwise.isEmpty())
        e += Retag(otherwise, QStringLiteral("else_expression"));
    return QStringLiteral("<expression expr_type=\"case_t\"><case_expr>%1</case_expr></expression>").arg(e);
}
// Takes the complete select_statement as Query returns it. It is not renamed, so the result can
// stand wherever an expression is wanted.
inline QString Subquery(const QString& select)
{
    return QStringLiteral("<expression expr_type=\"subquery_t\"><subquery_expr>%1</subquery_expr></expression>")
        .arg(select);
}

// --- queries ---
struct TItem {
    // Kept under the name "expression" inside result_column, so whatever the expression functions
    // return can be used directly.
    QString Expression;
    // The empty default lets an item be written as {Col("cod")}; Query then writes no alias_clause
    // for it.
    QString Alias = {};
};
// One entry of the from list of Query. The alias is escaped and gets its own clause, which is
// missing when the alias is empty; the table name goes in as written.
inline QString Table(const QString& name, const QString& alias = {})
{
    return QStringLiteral(
               "<table_reference type=\"objectname\"><named_table_reference><table_name><full_name>%1</full_name>"
               "</table_name>%2</named_table_reference></table_reference>")
        .arg(name,
             alias.isEmpty()
                 ? QString()
                 : QStringLiteral("<alias_clause><object_name><full_name>%1</full_name></object_name></alias_clause>")
                       .arg(Text(alias)));
}
// The query block: select list, INTO targets, FROM items, WHERE,
// and further clauses as written (group_by_clause, order_by_clause).
inline QString Query(const QList<TItem>& items, const QStringList& from, const QString& where = {},
                     const QStringList& into = {}, const QString& more = {}, bool distinct = false)
{
    // The parameters do not follow the order of the tree: distinct comes last in the call but
    // first in the query block, and the INTO targets stand between the select list and FROM.
    QString list;
    for (const TItem& i : items)
        list += QStringLiteral("<result_column>%1%2</result_column>")
                    .arg(i.Expression, i.Alias.isEmpty()
                                           ? QString()
                                           : QStringLiteral("<alias_clause><object_name><full_name>%1</full_name>"
                                                            "</object_name></alias_clause>")
                                                 .arg(Text(i.Alias)));
    // The targets are ready expressions, for example from Name, while Fetch takes bare names and
    // wraps them itself.
    QString targets;
    for (const QString& t : into)
        targets += t;
    // The where text is a bare condition that is renamed here, so it must not come from Where. The
    // further clauses follow WHERE in the order given, so GroupBy(...) + OrderBy(...) keeps the
    // order of SQL.
    return QStringLiteral(
               "<select_statement><query_expression><query_specification>%1<select_list>%2</select_list>%3"
               "<from_clause>%4</from_clause>%5%6</query_specification></query_expression></select_statement>")
        .arg(distinct ? QStringLiteral("<distinct_clause/>") : QString(), list,
             into.isEmpty() ? QString() : QStringLiteral("<into_list>%1</into_list>").arg(targets),
             from.join(QString()),
             where.isEmpty()
                 ? QString()
                 : QStringLiteral("<where_clause>%1</where_clause>").arg(Retag(where, QStringLiteral("condition"))),
             more);
}
inline QString GroupBy(const QStringList& keys)
{
    // Each key gets a grouping_element of its own. An empty list still yields an empty clause, so
    // pass nothing to Query when no grouping is wanted.
    QString e;
    for (const QString& k : keys)
        e += QStringLiteral("<grouping_element>%1</grouping_element>")
                 .arg(Retag(k, QStringLiteral("grouping_expression")));
    return QStringLiteral("<group_by_clause>%1</group_by_clause>").arg(e);
}
// The one sort order is written on all the keys alike; a list with mixed directions cannot be
// expressed by this function.
inline QString OrderBy(const QStringList& keys, const char* order = "none")
{
    QString e;
    for (const QString& k : keys)
        e += QStringLiteral("<order_by_item sort_order=\"%1\">%2</order_by_item>")
                 .arg(QLatin1String(order), Retag(k, QStringLiteral("sort_key")));
    return QStringLiteral("<order_by_clause>%1</order_by_clause>").arg(e);
}

// --- statements ---
inline QString Statement(const char* type, const QString& body)
{
    return QStringLiteral("<statement type=\"%1\">%2</statement>").arg(QLatin1String(type), body);
}
// The target is a plain name that is wrapped here, whereas the value is a finished expression.
// They are told apart by the names left and right.
inline QString Assign(const QString& target, const QString& value)
{
    return Statement("sst_assignstmt",
                     QStringLiteral("<assignment_statement>%1%2</assignment_statement>")
                         .arg(Retag(Name(target), QStringLiteral("left")), Retag(value, QStringLiteral("right"))));
}
// The returned value keeps the element name "expression", unlike the two sides of an assignment.
inline QString Return(const QString& value)
{
    return Statement("sst_returnstmt", QStringLiteral("<return_statement>%1</return_statement>").arg(value));
}
// A query standing as a statement of its own, such as SELECT ... INTO in a body. Query alone
// returns just the select_statement without this wrapper.
inline QString Select(const QString& selectStatement) { return Statement("sstselect", selectStatement); }
// Call returns an expression; this makes it a statement, which is how a procedure call appears in
// a body.
inline QString CallStmt(const QString& call)
{
    return Statement("sstplsql_procbasicstmt",
                     QStringLiteral("<plsql_basic_statement>%1</plsql_basic_statement>").arg(call));
}
// RAISE without a name, which in PL/SQL passes on the exception being handled, so its place is
// inside a handler.
inline QString Raise() { return Statement("sstl_raisestmt", QStringLiteral("<raise_statement/>")); }
inline QString If(const QString& condition, const QString& then, const QString& otherwise = {},
                  const QStringList& elsifs = {})
{
    // The elsifs are read in pairs, condition then statements, and an unpaired last entry is
    // skipped. They come last in the call but stand before ELSE in the tree: If(c1, s1, s3, {c2,
    // s2}) is IF c1 s1 ELSIF c2 s2 ELSE s3.
    QString clauses;
    for (qsizetype i = 0; i + 1 < elsifs.size(); i += 2)
        clauses += QStringLiteral("<elsif_clause>%1<statement_list>%2</statement_list></elsif_clause>")
                       .arg(Retag(elsifs[i], QStringLiteral("condition")), elsifs[i + 1]);
    return Statement(
        "sst_ifstmt",
        QStringLiteral("<if_statement>%1<then_statement_list>%2</then_statement_list>%3%4</if_statement>")
            .arg(Retag(condition, QStringLiteral("condition")), then,
                 clauses.isEmpty() ? QString()
                                   : QStringLiteral("<elsif_clause_list>%1</elsif_clause_list>").arg(clauses),
                 otherwise.isEmpty() ? QString()
                                     : QStringLiteral("<else_statement_list>%1</else_statement_list>").arg(otherwise)));
}
// The four loop forms share the type sst_loopstmt and differ by the element inside. This one has
// no condition, so the body must bring its own way out, such as ExitWhen.
inline QString Loop(const QString& body)
{
    return Statement("sst_loopstmt", QStringLiteral("<loop_statement><loop>%1</loop></loop_statement>").arg(body));
}
inline QString While(const QString& condition, const QString& body)
{
    return Statement("sst_loopstmt", QStringLiteral("<while_statement>%1<loop>%2</loop></while_statement>")
                                         .arg(Retag(condition, QStringLiteral("condition")), body));
}
// FOR i IN [REVERSE] lower..upper LOOP body END LOOP;
inline QString ForRange(const QString& index, const QString& lower, const QString& upper, const QString& body,
                        bool reverse = false)
{
    // The bounds stay in the order lower, upper for a reverse loop too; REVERSE is just an
    // attribute, as PL/SQL also writes the smaller bound first.
    return Statement("sst_loopstmt",
                     QStringLiteral("<for_loop_statement%1><index_name><full_name>%2</full_name></index_name>"
                                    "<bounds_clause>%3%4</bounds_clause><loop>%5</loop></for_loop_statement>")
                         .arg(reverse ? QStringLiteral(" reverse=\"true\"") : QString(), index,
                              Retag(lower, QStringLiteral("lower_bound")), Retag(upper, QStringLiteral("upper_bound")),
                              body));
}
// FOR record IN (query) or IN cursor[(args)].
inline QString ForRows(const QString& record, const QString& queryOrCursor, const QString& body,
                       const QStringList& args = {})
{
    // A query is XML and starts with '<', a cursor name does not, and that first character
    // decides. Leading white space before a query would make it count as a cursor name.
    const bool cursor = !queryOrCursor.startsWith(QLatin1Char('<'));
    QString list;
    for (const QString& a : args)
        list += a;
    // The arguments are for a cursor with parameters and follow its name in an expression_list;
    // without any, the list element is left out.
    return Statement(
        "sst_loopstmt",
        QStringLiteral("<cursor_for_loop_statement><record><full_name>%1</full_name></record>%2%3<loop>%4</loop>"
                       "</cursor_for_loop_statement>")
            .arg(record,
                 cursor ? QStringLiteral("<cursor_name><full_name>%1</full_name></cursor_name>").arg(queryOrCursor)
                        : queryOrCursor,
                 list.isEmpty() ? QString() : QStringLiteral("<expression_list>%1</expression_list>").arg(list), body));
}
inline QString ExitWhen(const QString& condition)
{
    return Statement(
        "sst_exitstmt",
        QStringLiteral("<exit_statement>%1</exit_statement>").arg(Retag(condition, QStringLiteral("condition"))));
}
// Handlers: the names of each handler (joined by OR), then its statements.
inline QString Handlers(const QList<std::pair<QStringList, QString>>& handlers)
{
    // One entry gives one exception_handler: {{"NO_DATA_FOUND", "TOO_MANY_ROWS"}, s} becomes a
    // single handler with two names and the statements s. The handlers keep the order of the list.
    QString e;
    for (const auto& [names, statements] : handlers) {
        QString list;
        for (const QString& n : names)
            list += QStringLiteral("<objectName><full_name>%1</full_name></objectName>").arg(n);
        e += QStringLiteral(
                 "<exception_handler><exception_name_list>%1</exception_name_list><statement_list>%2</statement_list>"
                 "</exception_handler>")
                 .arg(list, statements);
    }
    // Written even for an empty list. For a body without handlers leave out the handlers argument
    // of Block, Function or Procedure instead of passing Handlers({}).
    return QStringLiteral("<exception_clause>%1</exception_clause>").arg(e);
}
// Mind the order of the arguments: the declarations come last here, while Function and Procedure
// take them before the body. A block with declarations and no handlers needs {} in between.
inline QString Block(const QString& body, const QString& handlers = {}, const QString& declarations = {})
{
    return Statement(
        "sst_block_with_label",
        QStringLiteral(
            "<plsql_block_statement>%1<body_statement_list>%2</body_statement_list>%3</plsql_block_statement>")
            .arg(declarations.isEmpty()
                     ? QString()
                     : QStringLiteral("<declaration_section>%1</declaration_section>").arg(declarations),
                 body, handlers));
}
inline QString Insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    // Columns are bare names and values are expressions, matched by position. The counts are not
    // compared, so the caller has to keep both lists the same length.
    QString c, v;
    for (const QString& x : columns)
        c += QStringLiteral("<objectName><full_name>%1</full_name></objectName>").arg(x);
    for (const QString& x : values)
        v += x;
    return Statement("sstinsert",
                     QStringLiteral("<insert_statement><target_table><named_table_reference><table_name><full_name>%1"
                                    "</full_name></table_name></named_table_reference></target_table><column_list>%2"
                                    "</column_list><insert_values><row_values>%3</row_values></insert_values>"
                                    "</insert_statement>")
                         .arg(table, c, v));
}
// The empty case has to be caught before Retag, which needs a start tag to work on. Update and
// Delete rely on it to leave out the clause.
inline QString Where(const QString& condition)
{
    return condition.isEmpty()
               ? QString()
               : QStringLiteral("<where_clause>%1</where_clause>").arg(Retag(condition, QStringLiteral("condition")));
}
inline QString TargetTable(const QString& table)
{
    return QStringLiteral("<target_table><named_table_reference><table_name><full_name>%1</full_name></table_name>"
                          "</named_table_reference></target_table>")
        .arg(table);
}
// UPDATE table SET column = value, ... [WHERE condition]
inline QString Update(const QString& table, const QList<std::pair<QString, QString>>& sets, const QString& where = {})
{
    QString e;
    // Each pair becomes an assignment expression whose outer tag is then renamed: <set_clause
    // expr_type="assignment_t"> holding an assignment_expr, with the column as first_expr and the
    // value as second_expr.
    for (const auto& [column, value] : sets)
        e += Retag(Binary("assignment_t", "=", Col(column), value, "assignment_expr"), QStringLiteral("set_clause"));
    return Statement(
        "sstupdate",
        QStringLiteral("<update_statement>%1%2%3</update_statement>").arg(TargetTable(table), e, Where(where)));
}
inline QString Delete(const QString& table, const QString& where = {})
{
    return Statement("sstdelete",
                     QStringLiteral("<delete_statement>%1%2</delete_statement>").arg(TargetTable(table), Where(where)));
}
// INSERT INTO table (columns) query, the query as Query writes it.
inline QString InsertSelect(const QString& table, const QStringList& columns, const QString& select)
{
    // Works on a copy, since the wrappers of the query are cut out of it below.
    QString c, q = select;
    for (const QString& x : columns)
        c += QStringLiteral("<objectName><full_name>%1</full_name></objectName>").arg(x);
    // Under insert_query the query block stands without the select_statement and query_expression
    // around it. The cut matches the exact tags that Query writes, so a change to that text has to
    // be repeated here.
    q.remove(QStringLiteral("<select_statement><query_expression>"))
        .remove(QStringLiteral("</query_expression></select_statement>"));
    return Statement("sstinsert", QStringLiteral("<insert_statement>%1<column_list>%2</column_list><insert_query>%3"
                                                 "</insert_query></insert_statement>")
                                      .arg(TargetTable(table), c, q));
}
// The type is one text, length included, such as VARCHAR2(40). The result is a statement, so
// several are joined to form the declarations of a block, routine or package.
inline QString VarDecl(const QString& name, const QString& type, const QString& initial = {})
{
    return Statement(
        "sstplsql_vardecl",
        QStringLiteral("<variable_declaration_statement><variable_name><full_name>%1</full_name></variable_name>"
                       "<datatype><value>%2</value></datatype>%3</variable_declaration_statement>")
            .arg(name, type, initial.isEmpty() ? QString() : Retag(initial, QStringLiteral("default_value"))));
}
// A parameter; Default is an expression (its value when the call leaves
// the parameter out).
struct TParam {
    // Filled by position, so a default without a mode is written {"p", "NUMBER", {}, Lit("1")}.
    // Mode is text such as IN OUT, and an empty one leaves the mode element out.
    QString Name, Type, Mode = {}, Default = {};
};
inline QString Params(const QList<TParam>& params)
{
    QString e;
    for (const TParam& p : params)
        e += QStringLiteral(
                 "<parameter_declaration><name><full_name>%1</full_name></name>%2<datatype><value>%3</value></datatype>"
                 "%4</parameter_declaration>")
                 .arg(p.Name, p.Mode.isEmpty() ? QString() : QStringLiteral("<mode>%1</mode>").arg(p.Mode), p.Type,
                      p.Default.isEmpty() ? QString() : Retag(p.Default, QStringLiteral("default_value")));
    // Without parameters there is no list element at all, rather than an empty one. Function,
    // Procedure and CursorDecl insert the result as it comes and depend on this.
    return params.isEmpty() ? QString()
                            : QStringLiteral("<parameter_declaration_list>%1</parameter_declaration_list>").arg(e);
}
// The parameters come last in the call because they are optional, but they precede the query in
// the tree. The query keeps its select_statement wrapper.
inline QString CursorDecl(const QString& name, const QString& select, const QList<TParam>& params = {})
{
    return Statement("sst_cursordecl",
                     QStringLiteral("<cursor_declaration_statement><cursor_name><full_name>%1</full_name>"
                                    "</cursor_name>%2%3</cursor_declaration_statement>")
                         .arg(name, Params(params), select));
}
inline QString Open(const QString& cursor, const QStringList& args = {})
{
    // Argument values for a cursor declared with parameters, in the order of its declaration.
    QString list;
    for (const QString& a : args)
        list += a;
    return Statement(
        "sst_openstmt",
        QStringLiteral("<open_statement><cursor_name><full_name>%1</full_name></cursor_name>%2</open_statement>")
            .arg(cursor,
                 list.isEmpty() ? QString() : QStringLiteral("<expression_list>%1</expression_list>").arg(list)));
}
inline QString Fetch(const QString& cursor, const QStringList& into)
{
    // The targets are bare variable names, each wrapped by Name with the kind "unknown".
    QString list;
    for (const QString& t : into)
        list += Name(t);
    return Statement("sst_fetchstmt",
                     QStringLiteral("<fetch_statement><cursor_name><full_name>%1</full_name></cursor_name>"
                                    "<into_list>%2</into_list></fetch_statement>")
                         .arg(cursor, list));
}
inline QString Close(const QString& cursor)
{
    return Statement(
        "sst_closestmt",
        QStringLiteral("<close_statement><cursor_name><full_name>%1</full_name></cursor_name></close_statement>")
            .arg(cursor));
}
// CREATE FUNCTION name(params) RETURN type IS declarations BEGIN body
// [EXCEPTION handlers] END;
inline QString Function(const QString& name, const QList<TParam>& params, const QString& returns,
                        const QString& declarations, const QString& body, const QString& handlers = {})
{
    // The parts sit in a function_specification_statement inside the create statement, in source
    // order: name, parameters, return type, declarations, body, handlers. Body and handlers are
    // siblings, so the handlers guard the whole body.
    return Statement(
        "sstplsql_createfunction",
        QStringLiteral("<create_function_statement><function_specification_statement><function_name><full_name>%1"
                       "</full_name></function_name>%2<return_datatype><value>%3</value></return_datatype>%4"
                       "<body_statement_list>%5</body_statement_list>%6</function_specification_statement>"
                       "</create_function_statement>")
            .arg(name, Params(params), returns,
                 declarations.isEmpty()
                     ? QString()
                     : QStringLiteral("<declaration_section>%1</declaration_section>").arg(declarations),
                 body, handlers));
}
// Same layout as Function without the return type, under element names of its own; a change to the
// structure of one usually concerns both.
inline QString Procedure(const QString& name, const QList<TParam>& params, const QString& declarations,
                         const QString& body, const QString& handlers = {})
{
    return Statement(
        "sstplsql_createprocedure",
        QStringLiteral("<create_procedure_statement><procedure_specification_statement><procedure_name><full_name>%1"
                       "</full_name></procedure_name>%2%3<body_statement_list>%4</body_statement_list>%5"
                       "</procedure_specification_statement></create_procedure_statement>")
            .arg(name, Params(params),
                 declarations.isEmpty()
                     ? QString()
                     : QStringLiteral("<declaration_section>%1</declaration_section>").arg(declarations),
                 body, handlers));
}
// The query goes in complete with its select_statement wrapper, unlike in InsertSelect, where the
// wrapper is cut off.
inline QString View(const QString& name, const QString& select)
{
    return Statement("sstcreateview",
                     QStringLiteral("<create_view_statement><view_name><full_name>%1</full_name></view_name>%2"
                                    "</create_view_statement>")
                         .arg(name, select));
}
// CREATE PACKAGE name IS declarations END;
inline QString PackageHeader(const QString& name, const QString& declarations)
{
    // Header and body have the same statement type, so the element inside,
    // create_package_statement or create_package_body_statement, is what distinguishes them.
    return Statement("sstplsql_createpackage",
                     QStringLiteral("<create_package_statement><package_name><full_name>%1</full_name></package_name>"
                                    "<declare_section>%2</declare_section></create_package_statement>")
                         .arg(name, declarations));
}
// CREATE PACKAGE BODY name IS declarations END;
inline QString PackageBody(const QString& name, const QString& declarations)
{
    return Statement("sstplsql_createpackage",
                     QStringLiteral("<create_package_body_statement><package_name><full_name>%1</full_name>"
                                    "</package_name><declare_section>%2</declare_section>"
                                    "</create_package_body_statement>")
                         .arg(name, declarations));
}
// The last step: joined statements need a single root to be well-formed XML. The bytes are UTF-8,
// which XML assumes when there is no declaration, and have the same type as what ReadFixture
// returns.
inline QByteArray Script(const QString& statements)
{
    return (QStringLiteral("<sqlscript>") + statements + QStringLiteral("</sqlscript>")).toUtf8();
}

} // namespace OraTrees
