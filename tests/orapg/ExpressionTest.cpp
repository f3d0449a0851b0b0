// Expressions and queries in one statement each, written as small trees in
// place: the built-in functions PostgreSQL writes otherwise, the calls of
// package functions, and the repairs of text the server would refuse.
#include "OraPGTestSupport.h"

#include "platform/dataset/MemTable.h"

#include <QRegularExpression>

namespace {

QString Name(const QString& name, const QString& tag = QStringLiteral("expression"))
{
    return QStringLiteral("<%1 expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                          "<full_name>%2</full_name></objectName></column_referenced_expr></%1>")
        .arg(tag, name);
}

QString Const(const QString& value, const QString& tag = QStringLiteral("expression"))
{
    return QStringLiteral("<%1 expr_type=\"simple_constant_t\"><constant_expr><literal><value>%2</value></literal>"
                          "</constant_expr></%1>")
        .arg(tag, value);
}

QString Call(const QString& function, const QStringList& args, const QString& tag = QStringLiteral("expression"))
{
    return QStringLiteral("<%1 expr_type=\"function_t\"><functionCall_expr><functionCall type=\"unknown_t\">"
                          "<functionName><full_name>%2</full_name></functionName><generic_function><functionArgs>%3"
                          "</functionArgs></generic_function></functionCall></functionCall_expr></%1>")
        .arg(tag, function, args.join(QString()));
}

// The expression under another element name.
QString Retag(QString e, const QString& tag)
{
    return e.replace(0, e.indexOf(QLatin1Char(' ')), QLatin1Char('<') + tag)
        .replace(e.lastIndexOf(QStringLiteral("</")), e.size(), QStringLiteral("</") + tag + QLatin1Char('>'));
}

QString Concat(const QString& left, const QString& right)
{
    return QStringLiteral(
               "<expression expr_type=\"concatenate_t\"><binary_expr operator=\"||\">%1%2</binary_expr></expression>")
        .arg(Retag(left, QStringLiteral("first_expr")), Retag(right, QStringLiteral("second_expr")));
}

// The PostgreSQL text of "v := expression" in a procedure whose parameters
// are declared as Parameters ("a NUMBER, s VARCHAR2"): the first line of
// its body after those that make an empty text parameter NULL.
QString AssignedIn(TOracleToPostGre& t, const QString& expression, const QString& parameters)
{
    QString right = expression;
    right.replace(0, right.indexOf(QLatin1Char(' ')), QStringLiteral("<right"));
    right.replace(right.lastIndexOf(QStringLiteral("</")), right.size(), QStringLiteral("</right>"));
    QString list;
    for (const QString& p : parameters.split(QStringLiteral(", ")))
        list += QStringLiteral("<parameter_declaration><name><full_name>%1</full_name></name><datatype><value>%2"
                               "</value></datatype></parameter_declaration>")
                    .arg(p.section(QLatin1Char(' '), 0, 0), p.section(QLatin1Char(' '), 1));
    const QString xml =
        QStringLiteral("<sqlscript><statement type=\"sstplsql_createprocedure\"><procedure_specification_statement>"
                       "<procedure_name><full_name>P</full_name></procedure_name><parameter_declaration_list>%1"
                       "</parameter_declaration_list><body_statement_list><statement type=\"sst_assignstmt\">"
                       "<assignment_statement>%2%3</assignment_statement></statement></body_statement_list>"
                       "</procedure_specification_statement></statement></sqlscript>")
            .arg(list, Name(QStringLiteral("v"), QStringLiteral("left")), right);
    EXPECT_TRUE(t.LoadXml(xml.toUtf8())) << t.ErrMessage().toStdString();
    t.XmlToPostgres();
    static const QRegularExpression emptyIsNull(QStringLiteral("^(\\w+) := nullif\\(\\1, ''\\);$"));
    qsizetype i = t.PGOutput().indexOf(QStringLiteral("begin")) + 1;
    while (i < t.PGOutput().size() && t.PGOutput()[i].contains(emptyIsNull))
        ++i;
    return t.PGOutput().value(i);
}

// The kinds the built-in cases use: a, b, n numbers, s a text, d_data a date.
const QString Kinds = QStringLiteral("a NUMBER, b NUMBER, n NUMBER, s VARCHAR2, d_data DATE");

// A package variable of a package's header: name, type and initial value.
QString Variable(const char* name, const char* type, const char* initial = "")
{
    return QStringLiteral("<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name>"
                          "<full_name>%1</full_name></variable_name><datatype><value>%2</value></datatype>%3"
                          "</variable_declaration_statement></statement>")
        .arg(QLatin1String(name), QLatin1String(type),
             *initial ? Const(QString::fromLatin1(initial), QStringLiteral("default_value")) : QString());
}

// The PostgreSQL text of "v := expression" in the package Package whose
// header declares Variables, the package translated by its driver: the
// last line.
QString AssignedInPackage(TOracleToPostGre& t, const QString& package, const QString& variables,
                          const QString& expression)
{
    QString right = expression;
    right.replace(0, right.indexOf(QLatin1Char(' ')), QStringLiteral("<right"));
    right.replace(right.lastIndexOf(QStringLiteral("</")), right.size(), QStringLiteral("</right>"));
    const QString header =
        QStringLiteral("<sqlscript><statement type=\"sstplsql_createpackage\"><create_package_statement><package_name>"
                       "<full_name>%1</full_name></package_name><declare_section>%2</declare_section>"
                       "</create_package_statement></statement></sqlscript>")
            .arg(package, variables);
    const QString body = QStringLiteral("<sqlscript><statement type=\"sst_assignstmt\"><assignment_statement>%1%2"
                                        "</assignment_statement></statement></sqlscript>")
                             .arg(Name(QStringLiteral("v"), QStringLiteral("left")), right);
    EXPECT_TRUE(t.OraPackageToPGFunctions(package, QStringLiteral("VOZIVE"), header.toUtf8(), body.toUtf8()))
        << t.ErrMessage().toStdString();
    return t.PGOutput().value(t.PGOutput().size() - 1);
}

// The built-in functions PostgreSQL writes otherwise, on variables whose
// kinds the routine declares (a, b, n numbers, s a text, d_data a date):
// what the kind of a value decides is worked out from the kind, never from
// a name. Their meaning on the server is in SemanticsTest.
TEST(ExpressionTest, BuiltinFunctions)
{
    struct TCase {
        QString Expression;
        QString PG;
    };
    const QString a = Name(QStringLiteral("a")), b = Name(QStringLiteral("b")), d = Name(QStringLiteral("d_data"));
    const QString s = Name(QStringLiteral("s")), n = Name(QStringLiteral("n"));
    const QString number = QStringLiteral("regexp_replace(trim_scale(%1)::text, '^(-?)0\\.', '\\1.')");
    const TCase cases[] = {
        // Numbers are joined as Oracle writes them; LISTAGG without a
        // separator joins without one.
        {Call(QStringLiteral("STRAGG3200"), {s}), QStringLiteral("v := STRING_AGG(s, ',');")},
        {Call(QStringLiteral("LISTAGG"), {s, Const(QStringLiteral("';'"))}),
         QStringLiteral("v := STRING_AGG(s, ';');")},
        {Call(QStringLiteral("LISTAGG"), {a}),
         QStringLiteral("v := STRING_AGG(%1, '');").arg(number.arg(QStringLiteral("a")))},
        {Call(QStringLiteral("STRING_AGG"), {s}), QStringLiteral("v := STRING_AGG(s, ',');")},
        // TRUNC by the kind of its argument, with Oracle's formats.
        {Call(QStringLiteral("TRUNC"), {d}), QStringLiteral("v := date_trunc('day', d_data)::timestamp(0);")},
        {Call(QStringLiteral("TRUNC"), {d, Const(QStringLiteral("'MM'"))}),
         QStringLiteral("v := date_trunc('month', d_data)::timestamp(0);")},
        {Call(QStringLiteral("TRUNC"), {a, Const(QStringLiteral("2"))}), QStringLiteral("v := trunc(a, 2);")},
        {Call(QStringLiteral("TO_NUMBER"), {s}), QStringLiteral("v := s::numeric;")},
        // A compound argument keeps its parentheses: the cast binds tighter.
        {Call(QStringLiteral("TO_NUMBER"), {Concat(s, s)}),
         QStringLiteral("v := (nullif(coalesce(s, '') || coalesce(s, ''), ''))::numeric;")},
        {Call(QStringLiteral("TO_CHAR"), {a}), QStringLiteral("v := %1;").arg(number.arg(QStringLiteral("a")))},
        {Call(QStringLiteral("TO_CHAR"), {d}), QStringLiteral("v := to_char(d_data, 'DD.MM.YYYY');")},
        {Call(QStringLiteral("TO_CHAR"), {d, Const(QStringLiteral("'dd.mm.yyyy'"))}),
         QStringLiteral("v := to_char(d_data, 'DD.MM.YYYY');")},
        // Oracle cuts the number of decimals to a whole number.
        {Call(QStringLiteral("ROUND"), {a, n}), QStringLiteral("v := ROUND((a)::numeric, trunc(n)::int);")},
        {Call(QStringLiteral("BITAND"), {a, b}), QStringLiteral("v := (CAST(a AS INTEGER) & b);")},
        {Call(QStringLiteral("Nvl"), {a, b}), QStringLiteral("v := COALESCE(a, b);")},
        // The kind of the first argument: a number given for a text is
        // Oracle's text of it.
        {Call(QStringLiteral("NVL"), {s, a}),
         QStringLiteral("v := COALESCE(s, %1);").arg(number.arg(QStringLiteral("a")))},
        {Call(QStringLiteral("NVL2"), {s, a, b}), QStringLiteral("v := CASE WHEN s IS NOT NULL THEN a ELSE b END;")},
        {Call(QStringLiteral("DECODE"), {a, Const(QStringLiteral("1")), s, Const(QStringLiteral("'x'"))}),
         QStringLiteral("v := CASE a WHEN 1 THEN s ELSE 'x' END;")},
        {Call(QStringLiteral("DECODE"), {a, b, s}),
         QStringLiteral("v := CASE WHEN a IS NOT DISTINCT FROM b THEN s END;")},
        {Call(QStringLiteral("GREATEST"), {a, b}),
         QStringLiteral("v := CASE WHEN num_nulls(a, b) > 0 THEN NULL ELSE GREATEST(a, b) END;")},
        {Call(QStringLiteral("SUBSTR"), {s, Const(QStringLiteral("-3")), Const(QStringLiteral("2"))}),
         QStringLiteral("v := nullif(CASE WHEN length(s) >= 3 THEN substr(s, length(s) - 2, 2) END, '');")},
        {Call(QStringLiteral("SUBSTR"), {s, Const(QStringLiteral("2"))}),
         QStringLiteral("v := nullif(substr(s, 2), '');")},
        {Call(QStringLiteral("REPLACE"), {s, Const(QStringLiteral("'a'"))}),
         QStringLiteral("v := nullif(replace(s, coalesce('a', ''), coalesce(NULL, '')), '');")},
        {Name(QStringLiteral("sysdate")), QStringLiteral("v := LOCALTIMESTAMP(0);")},
        {Concat(Const(QStringLiteral("'x'")), s), QStringLiteral("v := ('x' || coalesce(s, ''));")},
        {Concat(s, d),
         QStringLiteral("v := nullif(coalesce(s, '') || coalesce(to_char(d_data, 'DD.MM.YYYY'), ''), '');")},
        {Concat(Concat(s, Const(QStringLiteral("''"))), Const(QStringLiteral("0.50"))),
         QStringLiteral("v := (coalesce(s, '') || '.5');")},
        // Whole numbers divide as Oracle divides them, to Oracle's precision;
        // a date and a number of days give a date.
        {QStringLiteral(
             "<expression expr_type=\"arithmetic_divide_t\"><binary_expr operator=\"/\">%1%2</binary_expr></expression>")
             .arg(Retag(a, QStringLiteral("first_expr")), Retag(b, QStringLiteral("second_expr"))),
         QStringLiteral("v := round(round((a)::numeric, 80) / b, coalesce(38 - 2 * floor(log(nullif(abs(round((a)::"
                        "numeric, 80) / b), 0)::float8) / 2)::int, 0));")},
        {QStringLiteral(
             "<expression expr_type=\"arithmetic_plus_t\"><binary_expr operator=\"+\">%1%2</binary_expr></expression>")
             .arg(Retag(d, QStringLiteral("first_expr")), Retag(a, QStringLiteral("second_expr"))),
         QStringLiteral("v := (d_data + (a) * interval '1 day')::timestamp(0);")},
        {QStringLiteral(
             "<expression expr_type=\"arithmetic_minus_t\"><binary_expr operator=\"-\">%1%2</binary_expr></expression>")
             .arg(Retag(d, QStringLiteral("first_expr")), Retag(d, QStringLiteral("second_expr"))),
         QStringLiteral("v := (extract(epoch from (d_data - (d_data)::timestamp)) / 86400);")},
    };
    for (const TCase& c : cases) {
        TOracleToPostGre t;
        EXPECT_EQ(AssignedIn(t, c.Expression, Kinds), c.PG);
        EXPECT_EQ(t.Netraduse(), QStringList()) << c.PG.toStdString();
    }
}

// What PostgreSQL has no counterpart for, or what cannot be decided without
// knowing a value, is left to translate by hand.
TEST(ExpressionTest, FunctionsLeftToTranslateByHand)
{
    const QString a = Name(QStringLiteral("a")), s = Name(QStringLiteral("s")), d = Name(QStringLiteral("d_data"));
    const QString cases[] = {
        Call(QStringLiteral("DECODE"), {a, a}),
        Call(QStringLiteral("MONTHS_BETWEEN"), {a, a}),
        Call(QStringLiteral("TO_DATE"), {s, s}),
        Call(QStringLiteral("TO_DATE"), {s, Const(QStringLiteral("'DD.MM.YYYY TZH'"))}),
        Call(QStringLiteral("TRUNC"), {s, Const(QStringLiteral("'WW'"))}),
        Call(QStringLiteral("INSTR"), {s, s, Const(QStringLiteral("2"))}),
        Call(QStringLiteral("TO_NUMBER"), {s, Const(QStringLiteral("'$999'"))}),
        Call(QStringLiteral("TO_CHAR"), {d, s}),
        Call(QStringLiteral("TRUNC"), {Name(QStringLiteral("x"))}),
        QStringLiteral("<expression expr_type=\"model_t\"><x/></expression>"),
        // A function nothing knows (no built-in, no routine of the source
        // or of the functions table, none on a server), and one PostgreSQL
        // has no counterpart for.
        Call(QStringLiteral("NEPREVAZUT"), {}),
        Call(QStringLiteral("REMAINDER"), {a, Const(QStringLiteral("3"))}),
    };
    for (const QString& c : cases) {
        TOracleToPostGre t;
        EXPECT_TRUE(AssignedIn(t, c, Kinds).startsWith(TOracleToPostGre::UntranslatedMarker)) << c.toStdString();
        EXPECT_EQ(t.Netraduse().size(), 1) << c.toStdString();
    }
}

// A function of the package called from PL/SQL says so (zqe_sql): called
// from SQL, it would give NULL for a row not found.
TEST(ExpressionTest, PackageFunctionsAndVariables)
{
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "F", "F", 4, 4, "FUNCTION", 1, "", ""});
    t.FFunctii()->AppendRecord({"VOZIVE", "PKG_P", "NUMAR", "NUMAR", 2, 2, "FUNCTION", 1, "", ""});
    t.FFunctii()->AppendRecord({"RAVUVIVIV", "PKG_G", "CURS", "CURS", 3, 3, "FUNCTION", 1, "", ""});
    const QString variables = Variable("g_x", "NUMBER(15,2)", "0") + Variable("g_s", "VARCHAR2(10)");
    const QString package = QStringLiteral("PKG_P");
    const QString a = Name(QStringLiteral("a")), b = Name(QStringLiteral("b"));
    EXPECT_EQ(AssignedInPackage(t, package, variables, Call(QStringLiteral("F"), {a, b})),
              QStringLiteral("v := (SELECT PKG_P_F.ZQE_RESULT FROM PKG_P_F(NULL,a, b,NULL, zqe_sql => false));"));
    EXPECT_EQ(AssignedInPackage(t, package, variables, Name(QStringLiteral("numar"))),
              QStringLiteral("v := (SELECT PKG_P_numar.ZQE_RESULT FROM PKG_P_numar(NULL,NULL, zqe_sql => false));"));
    // The administration schema's packages, written in any case.
    EXPECT_EQ(AssignedInPackage(t, package, variables, Call(QStringLiteral("ravuviviv.pkg_g.curs"), {a})),
              QStringLiteral("v := (SELECT pkg_g_curs.ZQE_RESULT FROM pkg_g_curs(NULL,a,NULL, zqe_sql => false));"));
    // Package variables: the default when never set, NULL when set to NULL.
    EXPECT_EQ(AssignedInPackage(t, package, variables, Name(QStringLiteral("g_x"))),
              QStringLiteral("v := nullif(coalesce(current_setting('PKG_P.g_x', true), 0::varchar), '')::numeric;"));
    EXPECT_EQ(AssignedInPackage(t, package, variables, Name(QStringLiteral("PKG_P.G_S"))),
              QStringLiteral("v := nullif(current_setting('PKG_P.G_S', true), '');"));
}

// A getter read inside an expression: one of the package being translated
// reads its setting as the getter does, its default included; one of
// another package is called, since only it knows its package's default.
// A getter the table does not list as generated stays a call.
TEST(ExpressionTest, GettersReadTheirSettings)
{
    struct TCase {
        const char* Package;
        const char* Getter;
        const char* PG;
    };
    const TCase cases[] = {
        {"PKG_X", "PKG_X.GET_SOLD_CURENT",
         "v := nullif(coalesce(current_setting('PKG_X.SOLD_CURENT', true), 0::varchar), '')::numeric;"},
        {"PKG_X", "PKG_X.GETSOLD_CURENT", "v := nullif(current_setting('PKG_X.SOLDCURENT', true), '');"},
        {"PKG_Y", "PKG_X.GET_SOLD_CURENT",
         "v := (SELECT PKG_X_GET_SOLD_CURENT.ZQE_RESULT FROM PKG_X_GET_SOLD_CURENT(NULL,NULL));"},
        {"PKG_X", "PKG_X.GETNEGENERAT",
         "v := (SELECT PKG_X_GETNEGENERAT.ZQE_RESULT FROM PKG_X_GETNEGENERAT(NULL,NULL, zqe_sql => false));"},
        {"PKG_X", "PKG_GLOBALS.GETANLUCRU",
         "v := (SELECT PKG_GLOBALS_GETANLUCRU.ZQE_RESULT FROM PKG_GLOBALS_GETANLUCRU(NULL,NULL, zqe_sql => false));"},
    };
    for (const TCase& c : cases) {
        TOracleToPostGre t;
        t.SkemaOraVozive = QStringLiteral("VOZIVE");
        const QString package = QString::fromLatin1(c.Package);
        const QString variables = package == QLatin1String("PKG_X") ? Variable("SOLD_CURENT", "NUMBER(15,2)", "0") +
                                                                          Variable("SOLDCURENT", "VARCHAR2(20)")
                                                                    : QString();
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_X", "GET_SOLD_CURENT", "GET_SOLD_CURENT", 2, 2, "FUNCTION", 0,
                                    "SOLD_CURENT", "NUMBER(15,2)"});
        t.FFunctii()->AppendRecord(
            {"VOZIVE", "PKG_X", "GETSOLD_CURENT", "GETSOLD_CURENT", 2, 2, "FUNCTION", 0, "SOLDCURENT", "VARCHAR2(20)"});
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_X", "GETNEGENERAT", "GETNEGENERAT", 2, 2, "FUNCTION", 1, "", ""});
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_GLOBALS", "GETANLUCRU", "GETANLUCRU", 2, 2, "FUNCTION", 1, "", ""});
        EXPECT_EQ(AssignedInPackage(t, package, variables, Name(QString::fromLatin1(c.Getter))),
                  QString::fromLatin1(c.PG))
            << c.Getter;
    }
}

// The implicit cursor's attributes read its own count; an explicit cursor's
// row count has no counterpart and is left to translate by hand.
TEST(ExpressionTest, ImplicitCursorAttributes)
{
    struct TCase {
        const char* Name;
        const char* PG;
    };
    const TCase cases[] = {
        {"SQL%FOUND", "v := (zqe_rowcount > 0);"},  {"sql%notfound", "v := (zqe_rowcount = 0);"},
        {"SQL%ROWCOUNT", "v := zqe_rowcount;"},     {"SQL%ISOPEN", "v := false;"},
        {"c%ROWCOUNT", "-- NETRADUS, de tradus manual: %ROWCOUNT"},
    };
    for (const TCase& c : cases) {
        TOracleToPostGre t;
        EXPECT_EQ(AssignedIn(t, Name(QString::fromLatin1(c.Name)), QStringLiteral("a NUMBER")), QString::fromLatin1(c.PG))
            << c.Name;
        EXPECT_EQ(t.Netraduse().isEmpty(), !QByteArray(c.PG).startsWith("--")) << c.Name;
    }
}

// A variable that takes a text constant of the constants package is
// declared as text in its own block; one that does not keeps its number
// type, and so does the same name in an earlier function.
TEST(ExpressionTest, ATextConstantRetypesItsTarget)
{
    const QString function = QStringLiteral(
        "<statement type=\"sstplsql_createfunction\"><function_specification_statement>"
        "<function_name><full_name>%1</full_name></function_name><return_datatype><value>NUMBER</value></return_datatype>"
        "<declaration_section>"
        "<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>v_tip</full_name>"
        "</variable_name><datatype><value>NUMBER</value></datatype></variable_declaration_statement></statement>"
        "<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>v_alt</full_name>"
        "</variable_name><datatype><value>NUMBER</value></datatype></variable_declaration_statement></statement>"
        "</declaration_section><body_statement_list>"
        "<statement type=\"sst_assignstmt\"><assignment_statement>%2%3</assignment_statement></statement>"
        "</body_statement_list></function_specification_statement></statement>");
    const QString constant = Call(QStringLiteral("PKG_CATEGCONST.GETVALCONSTANTA"), {Const(QStringLiteral("'TIP'"))},
                                  QStringLiteral("right"));
    const QString xml = QStringLiteral("<sqlscript>%1%2</sqlscript>")
                            .arg(function.arg(QStringLiteral("F_NR"), Name(QStringLiteral("v_tip"), QStringLiteral("left")),
                                              Const(QStringLiteral("1"), QStringLiteral("right"))),
                                 function.arg(QStringLiteral("F_TEXT"), Name(QStringLiteral("v_tip"), QStringLiteral("left")),
                                              constant));
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    t.FFunctii()->AppendRecord(
        {"VOZIVE", "PKG_CATEGCONST", "GETVALCONSTANTA", "GETVALCONSTANTA", 3, 3, "FUNCTION", 1, "", ""});
    ASSERT_TRUE(t.LoadXml(xml.toUtf8())) << t.ErrMessage().toStdString();
    t.XmlToPostgres();
    const QString text = Rendered(t.PGOutput());
    const qsizetype second = text.indexOf(QStringLiteral("F_TEXT"));
    ASSERT_GT(second, 0) << text.toStdString();
    EXPECT_EQ(text.left(second).count(QStringLiteral("v_tip numeric;")), 1) << text.toStdString();
    EXPECT_TRUE(text.mid(second).contains(QStringLiteral("DECLARE\nv_tip character varying;\nv_alt numeric;\nbegin\n")))
        << text.toStdString();
}

// Whole statements keep their shapes; a loop over a declared cursor names
// it. A statement missing a part it needs is left to translate by hand,
// never written half.
TEST(ExpressionTest, StatementShapes)
{
    struct TCase {
        const char* Statement;
        QStringList Ora, PG;
    };
    const TCase cases[] = {
        {"<statement type=\"sst_loopstmt\"><cursor_for_loop_statement><record><full_name>r</full_name></record>"
         "<cursor_name><full_name>c1</full_name></cursor_name></cursor_for_loop_statement></statement>",
         {"FOR r IN c1", "LOOP", "END LOOP;"},
         {"DECLARE", "R RECORD;", "FOR r IN c1", "LOOP", "END LOOP;"}},
        {"<statement type=\"sst_exitstmt\"><exit_statement/></statement>", {"EXIT ;"}, {"EXIT ;"}},
        {"<statement type=\"sst_returnstmt\"><return_statement/></statement>", {"RETURN;"}, {"RETURN;"}},
        {"<statement type=\"sstplsql_execimmestmt\"><execute_immediate_statement><dynamic_string>"
         "<expression expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
         "<full_name>l_sql</full_name></objectName></column_referenced_expr></expression></dynamic_string>"
         "</execute_immediate_statement></statement>",
         {"EXECUTE IMMEDIATE l_sql;"},
         {"EXECUTE l_sql;"}},
        {"<statement type=\"sstplsql_createpackage\"><create_package_body_statement><package_name><full_name>P"
         "</full_name></package_name></create_package_body_statement></statement>",
         {"CREATE OR REPLACE PACKAGE  BODY P IS ", "END P ;"},
         {}},
    };
    for (const TCase& c : cases) {
        TOracleToPostGre t;
        ASSERT_TRUE(t.LoadXml("<sqlscript>" + QByteArray(c.Statement) + "</sqlscript>"));
        t.XmlToPostgres();
        EXPECT_EQ(t.OraOutput(), c.Ora) << c.Statement;
        if (QByteArray(c.Statement).contains("cursor_for_loop")) {
            // Outside a routine the record is not declared.
            EXPECT_EQ(t.PGOutput(), c.PG.mid(2)) << c.Statement;
        } else {
            EXPECT_EQ(t.PGOutput(), c.PG) << c.Statement;
        }
        EXPECT_EQ(t.Netraduse(), QStringList()) << c.Statement;
    }
    const char* incomplete[] = {
        "<statement type=\"sst_loopstmt\"><cursor_for_loop_statement><record><full_name>r</full_name></record>"
        "</cursor_for_loop_statement></statement>",
        "<statement type=\"sstplsql_forallstmt\"><forall_statement><index_name><full_name>i</full_name></index_name>"
        "</forall_statement></statement>",
        "<statement type=\"sst_fetchstmt\"><fetch_statement/></statement>",
        "<statement type=\"sst_cursordecl\"><cursor_declaration_statement><cursor_name><full_name>c</full_name>"
        "</cursor_name></cursor_declaration_statement></statement>",
        "<statement type=\"sst_openstmt\"><open_statement/></statement>",
        "<statement type=\"sstl_raisestmt\"/>",
        "<statement type=\"sst_assignstmt\"><assignment_statement><left expr_type=\"simple_object_name_t\">"
        "<column_referenced_expr><objectName object_type=\"unknown\"><full_name>v</full_name></objectName>"
        "</column_referenced_expr></left></assignment_statement></statement>",
        "<statement type=\"sst_ifstmt\"/>",
        "<statement type=\"sst_loopstmt\"><repeat_statement/></statement>",
    };
    for (const char* statement : incomplete) {
        TOracleToPostGre t;
        ASSERT_TRUE(t.LoadXml("<sqlscript>" + QByteArray(statement) + "</sqlscript>"));
        t.XmlToPostgres();
        EXPECT_TRUE(t.PGOutput().value(0).startsWith(TOracleToPostGre::UntranslatedMarker)) << statement;
        EXPECT_EQ(t.Netraduse().size(), 1) << statement;
    }
}

// Twenty-seven sub-queries without alias in one FROM, and the joins
// PostgreSQL names otherwise.
TEST(ExpressionTest, QueryRepairs)
{
    const QString sub = QStringLiteral(
        "<table_reference type=\"subquery\"><query_table_reference><query_expression is_parenthesis=\"true\">"
        "<query_specification><select_list><result_column>%1</result_column></select_list></query_specification>"
        "</query_expression></query_table_reference></table_reference>").arg(Const(QStringLiteral("1")));
    QString from;
    for (int i = 0; i < 27; ++i)
        from += sub;
    const auto side = [](const char* tag, const char* table) {
        return QStringLiteral("<%1 type=\"objectname\"><named_table_reference><table_name><full_name>%2</full_name>"
                              "</table_name></named_table_reference></%1>")
            .arg(QLatin1String(tag), QLatin1String(table));
    };
    for (const char* kind : {"RIGHTOUTER", "FULLOUTER", "INNER"})
        from += QStringLiteral("<table_reference type=\"join\"><joined_table type=\"%1\">%2%3</joined_table></table_reference>")
                    .arg(QLatin1String(kind), side("first_table_reference", "a"), side("second_table_reference", "b"));
    const QString xml = QStringLiteral("<sqlscript><statement type=\"sstselect\"><select_statement><query_expression>"
                                       "<query_specification><select_list><result_column>%1</result_column></select_list>"
                                       "<from_clause>%2</from_clause></query_specification></query_expression>"
                                       "</select_statement></statement></sqlscript>")
                            .arg(Const(QStringLiteral("1")), from);
    TOracleToPostGre t;
    ASSERT_TRUE(t.LoadXml(xml.toUtf8()));
    t.XmlToPostgres();
    const QString pg = t.PGOutput().value(0);
    EXPECT_TRUE(pg.contains(QStringLiteral(") Z_PG, (")));
    EXPECT_TRUE(pg.contains(QStringLiteral(") AA_PG, a\r\nRIGHT JOIN b, a\r\nFULL JOIN b, a\r\nINNER JOIN b;")))
        << pg.toStdString();
}

} // namespace
