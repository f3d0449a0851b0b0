// What the translation means on the server: for each kind of construct the
// translator met giving another meaning, Oracle routines and queries with
// data, the result Oracle's documented semantics give written beside each,
// the translation loaded and run. What cannot be said in PostgreSQL must be
// left to translate by hand and reported, never run as something else.
#include "ServerCheck.h"

using namespace OraTrees;

namespace {

// The tables the cases read: three articles (a quantity with two decimals),
// a journal the procedures write, intervals of dates.
const char* const Tables = R"(
CREATE TABLE stoc (cod numeric PRIMARY KEY, cant numeric(10,2), obs varchar(40), grupa numeric);
INSERT INTO stoc VALUES (1, 10.50, 'a', 1), (2, 20, 'b', 1), (3, 30, 'c', 2);
CREATE TABLE jurnal (id serial, text varchar(40));
CREATE TABLE intervale (d1 timestamp(0), d2 timestamp(0), z1 date, z2 date);
INSERT INTO intervale VALUES ('2024-03-01 00:00', '2024-03-03 12:00', '2024-03-01', '2024-03-11');
CREATE TABLE tinta (cod numeric, cant numeric);
CREATE TABLE sursa (cod numeric, cant numeric);
)";

// Runs translated Oracle routines and views on a PostgreSQL connection and compares what they
// return with the values written beside each case. A test builds the Oracle syntax tree from small
// XML helpers, the tree goes through TOracleToPostGre, the resulting SQL is loaded over Conn, and
// the queries of the case are run on the same connection. The tests share only the tables created
// in SetUp, so expected values rest on those rows and on what the case itself writes. The last
// test turns this round: there the translation must report a construct and the loaded routine must
// stop with an error.
class SemanticsTest : public TranslationOnServer {
protected:
    // GoogleTest calls this before each test, on a fixture object made for that test alone. The
    // CREATE TABLE statements have no IF NOT EXISTS, so they fail if tables of an earlier test can
    // still be seen on the connection.
    void SetUp() override
    {
        // Must come first, since the next line already uses Conn. The lambda set at the end
        // captures this and reads Conn.get() only when it is called, so it takes the connection
        // held at that moment and must not be called after the fixture is gone.
        TranslationOnServer::SetUp();
        Conn->ExecSQL(QString::fromUtf8(Tables));
        // The translator reads the tables' columns from the server.
        PrepareTranslator = [this](TOracleToPostGre& t) { t.Schema.SetConnection(Conn.get()); };
    }
};

// The literal NULL as an expression tree. It is kept apart from Empty below because the two reach
// the translator as different nodes, a bare literal and a text of no characters, though in Oracle
// they must come out with the same meaning.
const QString Null = Lit(QStringLiteral("NULL"));
const QString Empty = Str(QString());

// ---------------------------------------------------------------------------
// NULL and the empty text: '' is NULL; DECODE finds NULL equal to NULL;
// GREATEST and LEAST give NULL for a NULL argument; concatenation reads NULL
// as the empty text and gives NULL for an empty result; text functions give
// NULL rather than the empty text.
TEST_F(SemanticsTest, NullAndTheEmptyText)
{
    // Tree fragments for two parameters. They are plain references, so they mean something only in
    // a routine that declares p and q through one of the two lists below; the type in the list
    // decides whether DECODE, GREATEST or LEAST compares texts or numbers.
    const QString p = Name(QStringLiteral("p")), q = Name(QStringLiteral("q"));
    const QList<TParam> text = {{QStringLiteral("p"), QStringLiteral("VARCHAR2")},
                                {QStringLiteral("q"), QStringLiteral("VARCHAR2")}};
    // The same names as numbers. DECODE(p, q, ...) with these has to find NULL equal to NULL on
    // numeric operands, where putting an empty text in place of NULL would not even convert.
    const QList<TParam> numbers = {{QStringLiteral("p"), QStringLiteral("NUMBER")},
                                   {QStringLiteral("q"), QStringLiteral("NUMBER")}};
    // Shared ending for the cases that ask whether v is NULL: 'da' if it is, 'nu' if not. It names
    // v without declaring it, so a case that appends it must bring its own VarDecl of v.
    const QString isNull =
        If(IsNull(Name(QStringLiteral("v"))), Return(Str(QStringLiteral("da"))), Return(Str(QStringLiteral("nu"))));
    // A case is a label, the tree, and queries paired with the expected text, where <null> stands
    // for NULL. A routine's own parameters begin at the second argument of F. Plain PostgreSQL
    // differs in several places: its GREATEST skips NULL, so GREATEST(1, 2, NULL) would be 2, and
    // 'x' <> '' is true there, giving 'diferit'. The long text case reads piece by piece: SUBSTR
    // past the end, blanks trimmed away and 'abc' replaced by nothing each give 'gol', then
    // REPLACE with NULL gives 'abc', then LPAD to 0 and LENGTH('') give 'gol' twice more.
    const TCase cases[] = {
        {"RETURN DECODE(p, NULL, 'gol', 'plin')",
         Returns(Call(QStringLiteral("DECODE"), {p, Null, Str(QStringLiteral("gol")), Str(QStringLiteral("plin"))}),
                 "VARCHAR2", text),
         {{"SELECT zqe_result FROM F(NULL, NULL, NULL)", "gol"},
          {"SELECT zqe_result FROM F(NULL, 'x', NULL)", "plin"}}},
        {"RETURN DECODE(p, q, 'egal', 'diferit') -- p, q NUMBER",
         Returns(Call(QStringLiteral("DECODE"), {p, q, Str(QStringLiteral("egal")), Str(QStringLiteral("diferit"))}),
                 "VARCHAR2", numbers),
         {{"SELECT zqe_result FROM F(NULL, NULL, NULL)", "egal"},
          {"SELECT zqe_result FROM F(NULL, 1, NULL)", "diferit"},
          {"SELECT zqe_result FROM F(NULL, 1, 1)", "egal"}}},
        {"RETURN GREATEST(p, 2, q) -- NUMBER",
         Returns(Call(QStringLiteral("GREATEST"), {p, Lit(QStringLiteral("2")), q}), "NUMBER", numbers),
         {{"SELECT zqe_result FROM F(NULL, 1, NULL)", "<null>"}, {"SELECT zqe_result FROM F(NULL, 1, 5)", "5"}}},
        {"RETURN LEAST(p, q) -- VARCHAR2",
         Returns(Call(QStringLiteral("LEAST"), {p, q}), "VARCHAR2", text),
         {{"SELECT zqe_result FROM F(NULL, 'b', 'a')", "a"}, {"SELECT zqe_result FROM F(NULL, 'b', NULL)", "<null>"}}},
        {"RETURN 'abc' || NULL || p || 'def'",
         Returns(Cat({Str(QStringLiteral("abc")), Null, p, Str(QStringLiteral("def"))}), "VARCHAR2", text),
         {{"SELECT zqe_result FROM F(NULL, NULL, NULL)", "abcdef"},
          {"SELECT zqe_result FROM F(NULL, '-', NULL)", "abc-def"}}},
        {"v := p || q; IF v IS NULL THEN RETURN 'da'; ELSE RETURN 'nu'; END IF;",
         Function(QStringLiteral("F"), text, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(10)")),
                  Assign(QStringLiteral("v"), Cat({p, q})) + isNull),
         {{"SELECT zqe_result FROM F(NULL, NULL, NULL)", "da"}, {"SELECT zqe_result FROM F(NULL, NULL, 'x')", "nu"}}},
        {"v := ''; IF v IS NULL ...",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(10)")),
                  Assign(QStringLiteral("v"), Empty) + isNull),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "da"}}},
        {"v VARCHAR2(10) := ''; IF v IS NULL ...",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(10)"), Empty), isNull),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "da"}}},
        {"IF p <> '' THEN RETURN 'diferit'; ELSE RETURN 'necunoscut'; END IF; -- p = 'x'",
         Function(QStringLiteral("F"), text, QStringLiteral("VARCHAR2"), {},
                  If(Cmp("<>", p, Empty), Return(Str(QStringLiteral("diferit"))),
                     Return(Str(QStringLiteral("necunoscut"))))),
         {{"SELECT zqe_result FROM F(NULL, 'x', NULL)", "necunoscut"}}},
        {"RETURN NVL(SUBSTR('abc', 5), 'gol') || NVL(TRIM('   '), 'gol') || NVL(REPLACE('abc', 'abc'), 'gol') || "
         "REPLACE('a-b-c', '-', NULL) || NVL(LPAD('x', 0), 'gol') || NVL(TO_CHAR(LENGTH('')), 'gol')",
         Returns(Cat(
             {Call(QStringLiteral("NVL"),
                   {Call(QStringLiteral("SUBSTR"), {Str(QStringLiteral("abc")), Lit(QStringLiteral("5"))}),
                    Str(QStringLiteral("gol"))}),
              Call(QStringLiteral("NVL"),
                   {Call(QStringLiteral("LTRIM"), {Str(QStringLiteral("   "))}), Str(QStringLiteral("gol"))}),
              Call(QStringLiteral("NVL"),
                   {Call(QStringLiteral("REPLACE"), {Str(QStringLiteral("abc")), Str(QStringLiteral("abc"))}),
                    Str(QStringLiteral("gol"))}),
              Call(QStringLiteral("REPLACE"), {Str(QStringLiteral("a-b-c")), Str(QStringLiteral("-")), Null}),
              Call(QStringLiteral("NVL"),
                   {Call(QStringLiteral("LPAD"), {Str(QStringLiteral("x")), Lit(QStringLiteral("0"))}),
                    Str(QStringLiteral("gol"))}),
              Call(QStringLiteral("NVL"), {Call(QStringLiteral("TO_CHAR"), {Call(QStringLiteral("LENGTH"), {Empty})}),
                                           Str(QStringLiteral("gol"))})})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "golgolgolabcgolgol"}}},
        {"CREATE VIEW v_diferit AS SELECT COUNT(*) AS n FROM stoc WHERE obs <> ''",
         View(QStringLiteral("v_diferit"),
              Query({{Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))}), QStringLiteral("n")}},
                    {Table(QStringLiteral("stoc"))}, Cmp("<>", Col(QStringLiteral("obs")), Empty))),
         {{"SELECT n FROM v_diferit", "0"}}},
        {"PROCEDURE P IS BEGIN INSERT INTO stoc (cod, cant, obs) VALUES (9, 1, ''); END;",
         Procedure(QStringLiteral("P"), {}, {},
                   Insert(QStringLiteral("stoc"),
                          {QStringLiteral("cod"), QStringLiteral("cant"), QStringLiteral("obs")},
                          {Lit(QStringLiteral("9")), Lit(QStringLiteral("1")), Empty})),
         {{"SELECT P()", ""}, {"SELECT count(*) FROM stoc WHERE cod = 9 AND obs IS NULL", "1"}}},
    };
    // The cases run in the order written. Inside a case the queries are ordered too: in the last
    // one SELECT P() has to run before the count, which then finds the row with cod 9 and its ''
    // stored as NULL.
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// A number becomes text in Oracle's shortest form: no zeros after the last
// digit, none before the point.
TEST_F(SemanticsTest, NumbersAsText)
{
    // One reference serves many cases, each declaring v with its own type. That type decides where
    // the number turns into text: with NUMBER it happens in the concatenation or in TO_CHAR, with
    // VARCHAR2 already at the assignment, the SELECT INTO or the loop's assignment from r.cant.
    const QString v = Name(QStringLiteral("v"));
    const QList<TParam> text = {{QStringLiteral("p"), QStringLiteral("VARCHAR2")}};
    // PostgreSQL shows a numeric with its scale, so 0.50 would read '0.50' and cant of article 1
    // '10.50'; the expected forms are '.5' and '10.5', while 20.00 becomes '20' and keeps its zero
    // before the point. The divisions check a second thing at once: 25 / 2 and 10 / 4 on integers
    // would be 12 and 2 in PostgreSQL, and the expected text is 'r=12.5,2.5'. In the FOR case the
    // query is marked is_parenthesis, because it stands in brackets right in the loop and is not a
    // named cursor.
    const TCase cases[] = {
        {"RETURN 'x' || 0.50",
         Returns(Cat({Str(QStringLiteral("x")), Lit(QStringLiteral("0.50"))})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "x.5"}}},
        {"v NUMBER(10,2) := 0.5; RETURN 'v=' || v",
         Returns(Cat({Str(QStringLiteral("v=")), v}), "VARCHAR2", {},
                 VarDecl(QStringLiteral("v"), QStringLiteral("NUMBER(10,2)"), Lit(QStringLiteral("0.5")))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "v=.5"}}},
        {"RETURN TO_CHAR(12.50) || '|' || TO_CHAR(-0.25) || '|' || TO_CHAR(3.00) || '|' || TO_CHAR(1000000)",
         Returns(Cat({Call(QStringLiteral("TO_CHAR"), {Lit(QStringLiteral("12.50"))}), Str(QStringLiteral("|")),
                      Call(QStringLiteral("TO_CHAR"), {Lit(QStringLiteral("-0.25"))}), Str(QStringLiteral("|")),
                      Call(QStringLiteral("TO_CHAR"), {Lit(QStringLiteral("3.00"))}), Str(QStringLiteral("|")),
                      Call(QStringLiteral("TO_CHAR"), {Lit(QStringLiteral("1000000"))})})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "12.5|-.25|3|1000000"}}},
        {"v NUMBER; v := 25 / 2; RETURN 'r=' || v || ',' || TO_CHAR(10 / 4)",
         Returns(Cat({Str(QStringLiteral("r=")), v, Str(QStringLiteral(",")),
                      Call(QStringLiteral("TO_CHAR"), {Div(Lit(QStringLiteral("10")), Lit(QStringLiteral("4")))})}),
                 "VARCHAR2", {}, VarDecl(QStringLiteral("v"), QStringLiteral("NUMBER")),
                 Assign(QStringLiteral("v"), Div(Lit(QStringLiteral("25")), Lit(QStringLiteral("2"))))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "r=12.5,2.5"}}},
        {"v VARCHAR2(10); v := 0.5; RETURN v",
         Returns(v, "VARCHAR2", {}, VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(10)")),
                 Assign(QStringLiteral("v"), Lit(QStringLiteral("0.5")))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", ".5"}}},
        {"RETURN NVL(p, 0.5) -- p VARCHAR2",
         Returns(Call(QStringLiteral("NVL"), {Name(QStringLiteral("p")), Lit(QStringLiteral("0.5"))}), "VARCHAR2",
                 text),
         {{"SELECT zqe_result FROM F(NULL, NULL, NULL)", ".5"}, {"SELECT zqe_result FROM F(NULL, 'x', NULL)", "x"}}},
        {"RETURN DECODE(1, 1, 0.5, 'x') -- a number, returned as text",
         Returns(Call(QStringLiteral("DECODE"), {Lit(QStringLiteral("1")), Lit(QStringLiteral("1")),
                                                 Lit(QStringLiteral("0.5")), Str(QStringLiteral("2"))})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", ".5"}}},
        {"v VARCHAR2(20); SELECT cant INTO v FROM stoc WHERE cod = 1; RETURN v -- cant NUMBER(10,2)",
         Returns(v, "VARCHAR2", {}, VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(20)")),
                 Select(Query({{Col(QStringLiteral("cant"))}}, {Table(QStringLiteral("stoc"))},
                              Cmp("=", Col(QStringLiteral("cod")), Lit(QStringLiteral("1"))), {v}))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "10.5"}}},
        {"FOR r IN (SELECT cant FROM stoc WHERE cod = 1) LOOP v := r.cant; END LOOP; RETURN v -- v VARCHAR2",
         Returns(v, "VARCHAR2", {}, VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(20)")),
                 ForRows(QStringLiteral("r"),
                         QString(Query({{Col(QStringLiteral("cant"))}}, {Table(QStringLiteral("stoc"))},
                                       Cmp("=", Col(QStringLiteral("cod")), Lit(QStringLiteral("1")))))
                             .replace(QStringLiteral("<query_expression>"),
                                      QStringLiteral("<query_expression is_parenthesis=\"true\">")),
                         Assign(QStringLiteral("v"), Name(QStringLiteral("r.cant"))))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "10.5"}}},
        {"CREATE VIEW v_texte AS SELECT cod || ':' || cant AS t FROM stoc -- cant NUMBER(10,2)",
         View(QStringLiteral("v_texte"),
              Query({{Cat({Col(QStringLiteral("cod")), Str(QStringLiteral(":")), Col(QStringLiteral("cant"))}),
                      QStringLiteral("t")}},
                    {Table(QStringLiteral("stoc"))})),
         {{"SELECT string_agg(t, ',' ORDER BY t) FROM v_texte", "1:10.5,2:20,3:30"}}},
        {"CREATE VIEW v_medii AS SELECT TO_CHAR(SUM(cant) / COUNT(*)) AS m FROM stoc",
         View(
             QStringLiteral("v_medii"),
             Query({{Call(QStringLiteral("TO_CHAR"), {Div(Call(QStringLiteral("SUM"), {Col(QStringLiteral("cant"))}),
                                                          Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))}))}),
                     QStringLiteral("m")}},
                   {Table(QStringLiteral("stoc"))})),
         // 60.5 / 3 to 20 digits of base 100: "20" and 19 more pairs.
         {{"SELECT m FROM v_medii", "20.16666666666666666666666666666666666667"}}},
    };
    // The views read stoc as SetUp filled it. The average in v_medii is (10.50 + 20 + 30) / 3, so
    // a case that adds or changes articles must not be placed before it.
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// A DATE less a DATE is a number of days; a date and a number of days give a
// date; TRUNC of a date goes by its kind and takes Oracle's formats;
// TO_DATE takes the current year and month, the first day and midnight for
// what its format leaves out.
TEST_F(SemanticsTest, Dates)
{
    // Despite its name, v_data is declared NUMBER in the one case that uses it. It shows that
    // TRUNC is chosen by the declared type and not by the name: 2.7 must become 2, not be treated
    // as a date.
    const QString d = Name(QStringLiteral("d")), n = Name(QStringLiteral("v_data"));
    const QList<TParam> date = {{QStringLiteral("d"), QStringLiteral("DATE")}};
    // Two parameters for the difference of dates. From 2024-03-01 00:00 to 2024-03-03 12:00 the
    // result has to be the number 2.5, where PostgreSQL's subtraction of two timestamps gives an
    // interval.
    const QList<TParam> twoDates = {{QStringLiteral("d1"), QStringLiteral("DATE")},
                                    {QStringLiteral("d2"), QStringLiteral("DATE")}};
    // Builds the query for a function that returns a date. The text passed in is placed after the
    // leading NULL argument, so it holds the function's own arguments. The result goes through
    // to_char with a fixed format, so the time of day is always compared and the session's date
    // style has no influence.
    auto shown = [](const char* sql) {
        return QByteArray("SELECT to_char(zqe_result, 'YYYY-MM-DD HH24:MI:SS') FROM F(NULL, ") + sql + ")";
    };
    // The moment most cases start from, a Friday with hours, minutes and seconds all different
    // from zero, so that a part wrongly kept or lost shows up. TRUNC to 'HH24' must leave
    // 14:00:00, 'IW' must go back four days to Monday the 11th, and adding 1.5 days gives the 17th
    // at 02:30:20.
    const QByteArray at = shown("timestamp '2024-03-15 14:30:20', NULL");
    // Month ends for ADD_MONTHS and LAST_DAY. Oracle maps the last day of a month to the last day
    // of the target month: 29 February plus one month is 31 March, where PostgreSQL's interval of
    // one month would stop at the 29th. 31 January is cut to 29 February, the 15th stays the 15th,
    // and the time of day is kept. The name none is for functions without parameters, which get
    // just two NULLs.
    const QByteArray endOfFebruary = shown("timestamp '2024-02-29 10:00:00', NULL"),
                     endOfJanuary = shown("timestamp '2024-01-31 00:00:00', NULL"),
                     midJanuary = shown("timestamp '2024-01-15 00:00:00', NULL"),
                     february = shown("timestamp '2024-02-10 08:00:00', NULL"), none = shown("NULL");
    // The view v_zile subtracts both timestamp(0) and date columns, so the right form depends on
    // the column types read from the server. Where TO_DATE fills in the missing parts, the
    // expected value is computed by the query itself from localtimestamp, so these cases hold in
    // any month: '15' is the month's start plus 14 days. Texts compared with a date must be read
    // as DD.MM.YYYY first; compared as text, '2024-02-15' would be greater than '01.03.2024' and
    // give 'dupa' instead of 'inainte'.
    const TCase cases[] = {
        {"FUNCTION F(d1 DATE, d2 DATE) RETURN NUMBER: RETURN d2 - d1",
         Returns(Minus(Name(QStringLiteral("d2")), Name(QStringLiteral("d1"))), "NUMBER", twoDates),
         {{"SELECT zqe_result FROM F(NULL, '2024-03-01 00:00', '2024-03-03 12:00')", "2.5"}}},
        {"CREATE VIEW v_zile AS SELECT d2 - d1 AS zile, z2 - z1 AS zile2 FROM intervale",
         View(QStringLiteral("v_zile"),
              Query({{Minus(Col(QStringLiteral("d2")), Col(QStringLiteral("d1"))), QStringLiteral("zile")},
                     {Minus(Col(QStringLiteral("z2")), Col(QStringLiteral("z1"))), QStringLiteral("zile2")}},
                    {Table(QStringLiteral("intervale"))})),
         {{"SELECT zile FROM v_zile", "2.5"}, {"SELECT zile2 FROM v_zile", "10"}}},
        {"RETURN TRUNC(d) -- d DATE",
         Returns(Call(QStringLiteral("TRUNC"), {d}), "DATE", date),
         {{at, "2024-03-15 00:00:00"}}},
        {"RETURN TRUNC(d, 'MM')",
         Returns(Call(QStringLiteral("TRUNC"), {d, Str(QStringLiteral("MM"))}), "DATE", date),
         {{at, "2024-03-01 00:00:00"}}},
        {"RETURN TRUNC(d, 'yyyy')",
         Returns(Call(QStringLiteral("TRUNC"), {d, Str(QStringLiteral("yyyy"))}), "DATE", date),
         {{at, "2024-01-01 00:00:00"}}},
        {"RETURN TRUNC(d, 'Q')",
         Returns(Call(QStringLiteral("TRUNC"), {d, Str(QStringLiteral("Q"))}), "DATE", date),
         {{at, "2024-01-01 00:00:00"}}},
        {"RETURN TRUNC(d, 'HH24')",
         Returns(Call(QStringLiteral("TRUNC"), {d, Str(QStringLiteral("HH24"))}), "DATE", date),
         {{at, "2024-03-15 14:00:00"}}},
        {"RETURN TRUNC(d, 'IW') -- a Friday: its week's Monday",
         Returns(Call(QStringLiteral("TRUNC"), {d, Str(QStringLiteral("IW"))}), "DATE", date),
         {{at, "2024-03-11 00:00:00"}}},
        {"RETURN TRUNC(v_data) -- v_data NUMBER",
         Returns(Call(QStringLiteral("TRUNC"), {n}), "NUMBER", {{QStringLiteral("v_data"), QStringLiteral("NUMBER")}}),
         {{"SELECT zqe_result FROM F(NULL, 2.7)", "2"}}},
        {"RETURN d + 1.5", Returns(Plus(d, Lit(QStringLiteral("1.5"))), "DATE", date), {{at, "2024-03-17 02:30:20"}}},
        {"RETURN d - 7", Returns(Minus(d, Lit(QStringLiteral("7"))), "DATE", date), {{at, "2024-03-08 14:30:20"}}},
        {"RETURN 1 + d", Returns(Plus(Lit(QStringLiteral("1")), d), "DATE", date), {{at, "2024-03-16 14:30:20"}}},
        {"RETURN ADD_MONTHS(d, 1)",
         Returns(Call(QStringLiteral("ADD_MONTHS"), {d, Lit(QStringLiteral("1"))}), "DATE", date),
         {{endOfFebruary, "2024-03-31 10:00:00"},
          {endOfJanuary, "2024-02-29 00:00:00"},
          {midJanuary, "2024-02-15 00:00:00"}}},
        {"RETURN LAST_DAY(d)",
         Returns(Call(QStringLiteral("LAST_DAY"), {d}), "DATE", date),
         {{february, "2024-02-29 08:00:00"}}},
        {"RETURN TO_DATE('15.03.2024 14:30', 'DD.MM.YYYY HH24:MI')",
         Returns(Call(QStringLiteral("TO_DATE"),
                      {Str(QStringLiteral("15.03.2024 14:30")), Str(QStringLiteral("DD.MM.YYYY HH24:MI"))}),
                 "DATE"),
         {{none, "2024-03-15 14:30:00"}}},
        {"RETURN TO_DATE('15', 'DD') -- the 15th of the current month",
         Returns(Call(QStringLiteral("TO_DATE"), {Str(QStringLiteral("15")), Str(QStringLiteral("DD"))}), "DATE"),
         {{"SELECT zqe_result = date_trunc('month', localtimestamp) + interval '14 days' FROM F(NULL, NULL)", "true"}}},
        {"RETURN TO_DATE('2023', 'YYYY') -- the first of the current month in 2023",
         Returns(Call(QStringLiteral("TO_DATE"), {Str(QStringLiteral("2023")), Str(QStringLiteral("YYYY"))}), "DATE"),
         {{"SELECT zqe_result = make_timestamp(2023, extract(month from localtimestamp)::int, 1, 0, 0, 0) FROM F(NULL, NULL)",
           "true"}}},
        {"RETURN TO_DATE('10:30', 'HH24:MI')",
         Returns(Call(QStringLiteral("TO_DATE"), {Str(QStringLiteral("10:30")), Str(QStringLiteral("HH24:MI"))}),
                 "DATE"),
         {{"SELECT zqe_result = date_trunc('month', localtimestamp) + interval '10 hours 30 minutes' FROM F(NULL, NULL)",
           "true"}}},
        {"IF d > '01.03.2024' THEN RETURN 'dupa'; ELSE RETURN 'inainte'; END IF; -- the sessions' date format",
         Function(QStringLiteral("F"), date, QStringLiteral("VARCHAR2"), {},
                  If(Cmp(">", d, Str(QStringLiteral("01.03.2024"))), Return(Str(QStringLiteral("dupa"))),
                     Return(Str(QStringLiteral("inainte"))))),
         {{"SELECT zqe_result FROM F(NULL, '2024-03-15', NULL)", "dupa"},
          {"SELECT zqe_result FROM F(NULL, '2024-02-15', NULL)", "inainte"}}},
        {"IF d BETWEEN '01.03.2024' AND '31.03.2024' THEN RETURN 'martie'; ...",
         Function(
             QStringLiteral("F"), date, QStringLiteral("VARCHAR2"), {},
             If(QStringLiteral("<expression expr_type=\"between_t\"><between_expr>%1%2%3</between_expr></expression>")
                    .arg(Retag(d, QStringLiteral("first_expr")),
                         Retag(Str(QStringLiteral("01.03.2024")), QStringLiteral("second_expr")),
                         Retag(Str(QStringLiteral("31.03.2024")), QStringLiteral("third_expr"))),
                Return(Str(QStringLiteral("martie"))), Return(Str(QStringLiteral("alta"))))),
         {{"SELECT zqe_result FROM F(NULL, '2024-03-15')", "martie"},
          {"SELECT zqe_result FROM F(NULL, '2024-04-02')", "alta"}}},
        {"RETURN 'd=' || d -- the sessions' date format",
         Returns(Cat({Str(QStringLiteral("d=")), d}), "VARCHAR2", date),
         {{"SELECT zqe_result FROM F(NULL, '2024-03-15 10:00', NULL)", "d=15.03.2024"}}},
    };
    // BETWEEN is the one comparison here written as raw XML, with its three operands renamed to
    // first_expr, second_expr and third_expr through Retag. The upper bound reads as 31 March at
    // midnight, so 15 March is inside and 2 April outside.
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// Arithmetic and text functions: a quotient keeps its fraction, SUBSTR
// counts a negative position from the end, NVL2, NVL and DECODE convert to
// the kind of their first value, MOD by zero is the dividend.
TEST_F(SemanticsTest, ArithmeticAndStrings)
{
    // References shared by the cases below. A case that uses one of them has to declare it, and p
    // is always a NUMBER here, unlike in the tests before.
    const QString s = Name(QStringLiteral("s")), p = Name(QStringLiteral("p")), l = Name(QStringLiteral("l"));
    // Position and length are NUMBER, not integer, so that fractions can be passed. SUBSTR cuts
    // them off: 2.9 and 2.9 on 'abcdef' count as 2 and 2 and give 'bc', where rounding would give
    // 'cde'.
    const QList<TParam> substr = {{QStringLiteral("s"), QStringLiteral("VARCHAR2")},
                                  {QStringLiteral("p"), QStringLiteral("NUMBER")},
                                  {QStringLiteral("l"), QStringLiteral("NUMBER")}};
    // COUNT / COUNT is integer division in PostgreSQL, so 1 / 4 * 100 would be 0 instead of 25;
    // the check p = 25 leaves the number of decimals open. The SUBSTR case takes the two-argument
    // call when l is NULL. On 'abcdef', -3 starts at 'd', 0 counts as 1, and 7 lies past the end
    // and gives NULL, as does -5 on 'abc'. GREATEST('10', 9) goes by its first argument, so both
    // are compared as text and '9' wins.
    const TCase cases[] = {
        {"CREATE VIEW v_procent AS SELECT COUNT(obs) / COUNT(*) * 100 AS p FROM (1 of 4 rows has obs)",
         View(QStringLiteral("v_procent"),
              Query({{Times(Div(Call(QStringLiteral("COUNT"), {Col(QStringLiteral("text"))}),
                                Call(QStringLiteral("COUNT"), {Name(QStringLiteral("*"))})),
                            Lit(QStringLiteral("100"))),
                      QStringLiteral("p")}},
                    {Table(QStringLiteral("jurnal"))})),
         {{"INSERT INTO jurnal (text) VALUES ('x'), (NULL), (NULL), (NULL)", ""},
          {"SELECT p = 25 FROM v_procent", "true"}}},
        {"RETURN 7 / 2",
         Returns(Div(Lit(QStringLiteral("7")), Lit(QStringLiteral("2"))), "NUMBER"),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "3.5"}}},
        {"RETURN SUBSTR(s, p, l) -- l NULL: to the end",
         Function(QStringLiteral("F"), substr, QStringLiteral("VARCHAR2"), {},
                  If(IsNull(l), Return(Call(QStringLiteral("SUBSTR"), {s, p})),
                     Return(Call(QStringLiteral("SUBSTR"), {s, p, l})))),
         {{"SELECT zqe_result FROM F(NULL, 'abcdef', -3, NULL)", "def"},
          {"SELECT zqe_result FROM F(NULL, 'abcdef', -3, 2)", "de"},
          {"SELECT zqe_result FROM F(NULL, 'abc', -5, NULL)", "<null>"},
          {"SELECT zqe_result FROM F(NULL, 'abcdef', 0, 2)", "ab"},
          {"SELECT zqe_result FROM F(NULL, 'abcdef', 2.9, 2.9)", "bc"},
          {"SELECT zqe_result FROM F(NULL, 'abcdef', 2, 0)", "<null>"},
          {"SELECT zqe_result FROM F(NULL, 'abcdef', 7, NULL)", "<null>"}}},
        {"RETURN SUBSTR('abcdef', -2) || SUBSTR(12345, 2, 3) || SUBSTR('abcdef', -4, 2)",
         Returns(Cat({Call(QStringLiteral("SUBSTR"), {Str(QStringLiteral("abcdef")), Lit(QStringLiteral("-2"))}),
                      Call(QStringLiteral("SUBSTR"),
                           {Lit(QStringLiteral("12345")), Lit(QStringLiteral("2")), Lit(QStringLiteral("3"))}),
                      Call(QStringLiteral("SUBSTR"),
                           {Str(QStringLiteral("abcdef")), Lit(QStringLiteral("-4")), Lit(QStringLiteral("2"))})})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "ef234cd"}}},
        {"RETURN NVL2(s, 'plin', 'gol')",
         Returns(Call(QStringLiteral("NVL2"), {s, Str(QStringLiteral("plin")), Str(QStringLiteral("gol"))}), "VARCHAR2",
                 {{QStringLiteral("s"), QStringLiteral("VARCHAR2")}}),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "gol"}, {"SELECT zqe_result FROM F(NULL, 'x')", "plin"}}},
        {"RETURN NVL(s, 5) -- s VARCHAR2",
         Returns(Call(QStringLiteral("NVL"), {s, Lit(QStringLiteral("5"))}), "VARCHAR2",
                 {{QStringLiteral("s"), QStringLiteral("VARCHAR2")}}),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "5"}}},
        {"RETURN NVL(p, '7') + 1 -- p NUMBER",
         Returns(Plus(Call(QStringLiteral("NVL"), {p, Str(QStringLiteral("7"))}), Lit(QStringLiteral("1"))), "NUMBER",
                 {{QStringLiteral("p"), QStringLiteral("NUMBER")}}),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "8"}}},
        {"RETURN DECODE(p, 1, 'unu', 2) -- the results are text",
         Returns(Call(QStringLiteral("DECODE"),
                      {p, Lit(QStringLiteral("1")), Str(QStringLiteral("unu")), Lit(QStringLiteral("2"))}),
                 "VARCHAR2", {{QStringLiteral("p"), QStringLiteral("NUMBER")}}),
         {{"SELECT zqe_result FROM F(NULL, 1)", "unu"}, {"SELECT zqe_result FROM F(NULL, 5)", "2"}}},
        {"RETURN MOD(7, 0) || ',' || MOD(-7, 3) || ',' || INSTR('abcabc', 'c') || ',' || GREATEST('10', 9)",
         Returns(Cat({Call(QStringLiteral("MOD"), {Lit(QStringLiteral("7")), Lit(QStringLiteral("0"))}),
                      Str(QStringLiteral(",")),
                      Call(QStringLiteral("MOD"), {Lit(QStringLiteral("-7")), Lit(QStringLiteral("3"))}),
                      Str(QStringLiteral(",")),
                      Call(QStringLiteral("INSTR"), {Str(QStringLiteral("abcabc")), Str(QStringLiteral("c"))}),
                      Str(QStringLiteral(",")),
                      Call(QStringLiteral("GREATEST"), {Str(QStringLiteral("10")), Lit(QStringLiteral("9"))})})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "7,-1,3,9"}}},
        {"IF 'a\\b' LIKE 'a\\b' THEN RETURN 'da'; END IF; -- no escape character",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), {},
                  If(Like(Str(QStringLiteral("a\\b")), Str(QStringLiteral("a\\b"))), Return(Str(QStringLiteral("da"))),
                     Return(Str(QStringLiteral("nu"))))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "da"}}},
    };
    // The LIKE case needs the escape character switched off: in PostgreSQL a backslash escapes the
    // next character by default, so the pattern a\b would match 'ab' and not the text with the
    // backslash, and the function would answer 'nu'.
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// MERGE reads the target as it was: source rows that match no target row
// are each inserted, a target row two source rows update is an error, and
// each branch keeps its WHERE.
TEST_F(SemanticsTest, Merge)
{
    // Wraps the given actions in procedure P with a MERGE into tinta, alias t, from sursa, alias
    // s, joined on cod. Both pieces go in through one call of arg, which fills the two places in a
    // single pass, so a percent sign inside the actions is not taken for another place marker.
    auto merge = [](const QString& actions) {
        return Procedure(
            QStringLiteral("P"), {}, {},
            Statement("sstmerge",
                      QStringLiteral("<merge_statement><target_table><named_table_reference><table_name>"
                                     "<full_name>tinta</full_name></table_name><alias_clause><object_name>"
                                     "<full_name>t</full_name></object_name></alias_clause></named_table_reference>"
                                     "</target_table><source_table><named_table_reference><table_name>"
                                     "<full_name>sursa</full_name></table_name><alias_clause><object_name>"
                                     "<full_name>s</full_name></object_name></alias_clause></named_table_reference>"
                                     "</source_table>%1%2</merge_statement>")
                          .arg(Retag(Cmp("=", Col(QStringLiteral("t.cod")), Col(QStringLiteral("s.cod"))),
                                     QStringLiteral("search_condition")),
                               actions)));
    };
    // The WHEN MATCHED branch with two places: the assignment and an optional WHERE. Without a
    // WHERE an empty text is passed for the second, because a place marker left over would end up
    // in the XML.
    const QString update =
        QStringLiteral("<merge_action><merge_update_action>%1%2</merge_update_action></merge_action>");
    // Binary yields an ordinary expression element, while the SET list of a MERGE needs an
    // assignment_set_clause. The two replacements rename the opening and the closing tag and must
    // stay a pair, or the XML is no longer well formed. They change every match in the text, so
    // this suits operands as simple as these two columns.
    const QString set =
        Binary("assignment_t", "=", Col(QStringLiteral("t.cant")), Col(QStringLiteral("s.cant")), "assignment_expr")
            .replace(QStringLiteral("<expression expr_type"), QStringLiteral("<assignment_set_clause expr_type"))
            .replace(QStringLiteral("</expression>"), QStringLiteral("</assignment_set_clause>"));
    // The WHEN NOT MATCHED branch. The call of arg at the end fills only the first two places, the
    // values for cod and cant; the third stays in the template, and each use must fill it with a
    // WHERE clause or with an empty text.
    const QString insert =
        QStringLiteral("<merge_action><merge_insert_action><column_list_reference><objectName><full_name>cod"
                       "</full_name></objectName><objectName><full_name>cant</full_name></objectName>"
                       "</column_list_reference><row_values>%1%2</row_values>%3</merge_insert_action></merge_action>")
            .arg(Col(QStringLiteral("s.cod")), Col(QStringLiteral("s.cant")));
    // Update followed by insert, both without a condition, for the first two checks.
    const QString both = update.arg(set, QString()) + insert.arg(QString());
    // Shows tinta as one line, such as 5:1,5:2. Sorting by cant as well as cod matters because the
    // first check expects two rows with the same key, whose order would otherwise be open. These
    // numerics have no declared scale and are written by PostgreSQL itself, so whole numbers
    // appear without decimals.
    const QString totals = QStringLiteral("SELECT string_agg(cod || ':' || cant, ',' ORDER BY cod, cant) FROM tinta");

    // Two source rows of a key the target lacks: both inserted.
    TOracleToPostGre t;
    Conn->ExecSQL(Translated(merge(both), t));
    // The target is still empty here, so neither row of key 5 matches. If the second row saw the
    // one just inserted, it would update it and the result would be a single row; the expected
    // 5:1,5:2 rules out a translation that works row by row.
    Conn->ExecSQL(QStringLiteral("INSERT INTO sursa VALUES (5, 1), (5, 2); SELECT P()"));
    EXPECT_EQ(Conn->ExecSQLScalar(totals).toString(), QStringLiteral("5:1,5:2"));
    // Two source rows of a key the target has: an error, nothing changed.
    Conn->ExecSQL(QStringLiteral("DELETE FROM tinta; INSERT INTO tinta VALUES (5, 0)"));
    // sursa still holds (5, 1) and (5, 2) from before, and tinta now has key 5, so both source
    // rows want to update the same target row. A translation by UPDATE ... FROM would quietly take
    // one of them, where Oracle raises an error.
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT P()")), Exception);
    // The failed call must leave nothing behind, so the row keeps the 0 it was given and not the
    // value of either source row.
    EXPECT_EQ(Conn->ExecSQLScalar(totals).toString(), QStringLiteral("5:0"));

    // WHEN MATCHED THEN UPDATE ... WHERE s.cant > 150, WHEN NOT MATCHED ...
    // WHERE s.cant < 500: the matched row below keeps its value, the new
    // row above is not inserted.
    const QString where = QStringLiteral("<where_clause>%1</where_clause>");
    TOracleToPostGre w;
    // Loads P once more under the same name, now with a condition on each branch, so the call
    // below runs this form. Each condition is renamed to a condition element before it goes into
    // the where_clause.
    Conn->ExecSQL(Translated(
        merge(update.arg(set, where.arg(Retag(Cmp(">", Col(QStringLiteral("s.cant")), Lit(QStringLiteral("150"))),
                                              QStringLiteral("condition")))) +
              insert.arg(where.arg(Retag(Cmp("<", Col(QStringLiteral("s.cant")), Lit(QStringLiteral("500"))),
                                         QStringLiteral("condition"))))),
        w));
    // One source row for each outcome. Key 1 matches, but 100 is not above 150, so 10 stays; key 2
    // matches with 200 and is updated; key 3 is new and 300 is below 500, so it is inserted; key 4
    // is new but 900 is too large. Both tables are emptied first, since rows of key 5 remain from
    // the checks above.
    Conn->ExecSQL(QStringLiteral("DELETE FROM tinta; DELETE FROM sursa; INSERT INTO tinta VALUES (1, 10), (2, 20); "
                                 "INSERT INTO sursa VALUES (1, 100), (2, 200), (3, 300), (4, 900); SELECT P()"));
    EXPECT_EQ(Conn->ExecSQLScalar(totals).toString(), QStringLiteral("1:10,2:200,3:300"));
}

// ---------------------------------------------------------------------------
// A cursor's %FOUND and %NOTFOUND are its own last FETCH's; cursors keep
// their parameters; a numeric FOR loop runs its range, REVERSE from the top.
TEST_F(SemanticsTest, Cursors)
{
    // In the numeric loops i is the loop's own variable and is never declared by a VarDecl; v is
    // declared by each case with the type it needs.
    const QString v = Name(QStringLiteral("v")), i = Name(QStringLiteral("i"));
    // Selects exactly one row, because cod is the primary key and article 1 exists. The second
    // FETCH of a cursor on it therefore finds nothing.
    const QString unu = Query({{Col(QStringLiteral("cod"))}}, {Table(QStringLiteral("stoc"))},
                              Cmp("=", Col(QStringLiteral("cod")), Lit(QStringLiteral("1"))));
    // No ORDER BY, so which article comes first is open. The case that uses it asks only whether a
    // row was fetched, not which one.
    const QString toate = Query({{Col(QStringLiteral("cod"))}}, {Table(QStringLiteral("stoc"))});
    // The p in this condition is the cursor's parameter and not one of the function's, so it gets
    // its value at OPEN or in the FOR loop: 2 selects 'b' and 3 selects 'c'.
    const QString byCode = Query({{Col(QStringLiteral("obs"))}}, {Table(QStringLiteral("stoc"))},
                                 Cmp("=", Col(QStringLiteral("cod")), Name(QStringLiteral("p"))));
    // PostgreSQL has a single FOUND, set by the last statement. After the three FETCHes it is true
    // because of c2, so reading it for c1%NOTFOUND would give 'gresit'; c1's own state must be
    // kept from its second FETCH. The range 1..5 sums to 15 and 1..0 runs no turn, leaving 0.
    // REVERSE 1..3 must visit 3, 2, 1, while PostgreSQL wants the larger bound first in that form.
    // There v starts as NULL, and the concatenation has to read it as empty to reach '321'.
    const TCase cases[] = {
        {"FETCH c1 (its one row); FETCH c1; FETCH c2; IF c1%NOTFOUND AND c2%FOUND THEN RETURN 'corect'; ...",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("NUMBER")) + CursorDecl(QStringLiteral("c1"), unu) +
                      CursorDecl(QStringLiteral("c2"), toate),
                  Open(QStringLiteral("c1")) + Open(QStringLiteral("c2")) +
                      Fetch(QStringLiteral("c1"), {QStringLiteral("v")}) +
                      Fetch(QStringLiteral("c1"), {QStringLiteral("v")}) +
                      Fetch(QStringLiteral("c2"), {QStringLiteral("v")}) +
                      If(And(Name(QStringLiteral("c1%NOTFOUND")), Name(QStringLiteral("c2%FOUND"))),
                         Return(Str(QStringLiteral("corect"))), Return(Str(QStringLiteral("gresit"))))),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "corect"}}},
        {"CURSOR c(p NUMBER) IS SELECT obs FROM stoc WHERE cod = p; OPEN c(2); FETCH c INTO v; CLOSE c; RETURN v",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(40)")) +
                      CursorDecl(QStringLiteral("c"), byCode, {{QStringLiteral("p"), QStringLiteral("NUMBER")}}),
                  Open(QStringLiteral("c"), {Lit(QStringLiteral("2"))}) +
                      Fetch(QStringLiteral("c"), {QStringLiteral("v")}) + Close(QStringLiteral("c")) + Return(v)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "b"}}},
        {"FOR r IN c(3) LOOP v := r.obs; END LOOP; RETURN v",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(40)")) +
                      CursorDecl(QStringLiteral("c"), byCode, {{QStringLiteral("p"), QStringLiteral("NUMBER")}}),
                  ForRows(QStringLiteral("r"), QStringLiteral("c"),
                          Assign(QStringLiteral("v"), Name(QStringLiteral("r.obs"))), {Lit(QStringLiteral("3"))}) +
                      Return(v)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "c"}}},
        {"FOR i IN 1..n LOOP v := v + i; END LOOP; RETURN v",
         Function(QStringLiteral("F"), {{QStringLiteral("n"), QStringLiteral("NUMBER")}}, QStringLiteral("NUMBER"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("NUMBER"), Lit(QStringLiteral("0"))),
                  ForRange(QStringLiteral("i"), Lit(QStringLiteral("1")), Name(QStringLiteral("n")),
                           Assign(QStringLiteral("v"), Plus(v, i))) +
                      Return(v)),
         {{"SELECT zqe_result FROM F(NULL, 5, NULL)", "15"}, {"SELECT zqe_result FROM F(NULL, 0, NULL)", "0"}}},
        {"FOR i IN REVERSE 1..3 LOOP v := v || i; END LOOP; RETURN v",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"),
                  VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(10)")),
                  ForRange(QStringLiteral("i"), Lit(QStringLiteral("1")), Lit(QStringLiteral("3")),
                           Assign(QStringLiteral("v"), Cat({v, i})), true) +
                      Return(v)),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "321"}}},
    };
    for (const TCase& c : cases)
        Check(c);
}

// ---------------------------------------------------------------------------
// An exception undoes only the statement that raised it: what the block did
// before stays when its handler runs. Handlers name Oracle's exceptions;
// SQLCODE and SQLERRM give Oracle's code and text; a function's own
// EXCEPTION section runs; a function called from SQL gives NULL for a row
// not found, one called from PL/SQL raises NO_DATA_FOUND.
TEST_F(SemanticsTest, Exceptions)
{
    const QString v = Name(QStringLiteral("v"));
    // Reads the journal in the order of the serial id, which is the order of the inserts. DELETE
    // does not reset the sequence and an undone insert may leave a gap, but only the order of the
    // ids counts here.
    const QString journal = QStringLiteral("SELECT string_agg(text, ',' ORDER BY id) FROM jurnal");
    // One journal row per step reached. The notes make the flow visible: a row shows both that its
    // statement ran and that it was not undone afterwards.
    auto note = [](const char* text) {
        return Insert(QStringLiteral("jurnal"), {QStringLiteral("text")}, {Str(QString::fromLatin1(text))});
    };
    // No article has cod 99, so this raises NO_DATA_FOUND in Oracle. A plain SELECT INTO in
    // PL/pgSQL would set v to NULL and go on, and the journal would then show 'dupa'. The block
    // using it must declare v.
    const QString notFound =
        Select(Query({{Col(QStringLiteral("obs"))}}, {Table(QStringLiteral("stoc"))},
                     Cmp("=", Col(QStringLiteral("cod")), Lit(QStringLiteral("99"))), {Name(QStringLiteral("v"))}));
    // Raises ZERO_DIVIDE while the expression is computed, before anything is stored in v. So it
    // works the same whether v is declared as number or as text below.
    const QString divide = Assign(QStringLiteral("v"), Div(Lit(QStringLiteral("1")), Lit(QStringLiteral("0"))));
    const QString text = VarDecl(QStringLiteral("v"), QStringLiteral("VARCHAR2(40)"));
    const QString number = VarDecl(QStringLiteral("v"), QStringLiteral("NUMBER"));
    // In PL/pgSQL a block with an EXCEPTION section undoes all its changes when an error is
    // caught, so a direct translation of the first case would leave only 'handler'. In the loop
    // case the inserts 1, 2 and 3 must stay, the third too, as only the division after it fails; 4
    // and 5 are never reached. An inner block whose handler names another exception passes the
    // error outwards with 'b' kept. SQLCODE for a missing row is 100, though its message carries
    // ORA-01403; the other two codes are negative and match their messages.
    const TCase cases[] = {
        {"INSERT 'inainte'; SELECT ... INTO v (no row); INSERT 'dupa'; EXCEPTION WHEN NO_DATA_FOUND THEN INSERT 'handler'",
         Procedure(QStringLiteral("P"), {}, text, note("inainte") + notFound + note("dupa"),
                   Handlers({{{QStringLiteral("NO_DATA_FOUND")}, note("handler")}})),
         {{"SELECT P()", ""}, {journal.toUtf8(), "inainte,handler"}}},
        {"FOR i IN 1..5 LOOP INSERT i; IF i = 3 THEN v := 1 / 0; END IF; END LOOP; EXCEPTION WHEN ZERO_DIVIDE THEN INSERT 'zero'",
         Procedure(QStringLiteral("P"), {}, number,
                   ForRange(QStringLiteral("i"), Lit(QStringLiteral("1")), Lit(QStringLiteral("5")),
                            Insert(QStringLiteral("jurnal"), {QStringLiteral("text")}, {Name(QStringLiteral("i"))}) +
                                If(Cmp("=", Name(QStringLiteral("i")), Lit(QStringLiteral("3"))), divide)),
                   Handlers({{{QStringLiteral("ZERO_DIVIDE")}, note("zero")}})),
         {{"SELECT P()", ""}, {journal.toUtf8(), "1,2,3,zero"}}},
        {"BEGIN INSERT 'a'; BEGIN INSERT 'b'; v := 1 / 0; EXCEPTION WHEN NO_DATA_FOUND THEN INSERT 'nu'; END; "
         "EXCEPTION WHEN OTHERS THEN INSERT 'exterior'",
         Procedure(QStringLiteral("P"), {}, number,
                   note("a") + Block(note("b") + divide, Handlers({{{QStringLiteral("NO_DATA_FOUND")}, note("nu")}})),
                   Handlers({{{QStringLiteral("OTHERS")}, note("exterior")}})),
         {{"SELECT P()", ""}, {journal.toUtf8(), "a,b,exterior"}}},
        {"BEGIN BEGIN v := 1 / 0; EXCEPTION WHEN ZERO_DIVIDE THEN INSERT 'interior'; RAISE; END; "
         "EXCEPTION WHEN ZERO_DIVIDE THEN INSERT 'exterior'",
         Procedure(QStringLiteral("P"), {}, number,
                   Block(divide, Handlers({{{QStringLiteral("ZERO_DIVIDE")}, note("interior") + Raise()}})),
                   Handlers({{{QStringLiteral("ZERO_DIVIDE")}, note("exterior")}})),
         {{"SELECT P()", ""}, {journal.toUtf8(), "interior,exterior"}}},
        {"INSERT 'a'; v := 1 / 0; EXCEPTION WHEN OTHERS THEN NULL;",
         Procedure(QStringLiteral("P"), {}, number, note("a") + divide,
                   Handlers({{{QStringLiteral("OTHERS")},
                              Statement("sstplsql_nullstmt", QStringLiteral("<null_statement/>"))}})),
         {{"SELECT P()", ""}, {journal.toUtf8(), "a"}}},
        {"v := 1 / 0; RETURN 'nu'; EXCEPTION WHEN ZERO_DIVIDE THEN RETURN 'zero'",
         Function(QStringLiteral("F"), {}, QStringLiteral("VARCHAR2"), number,
                  divide + Return(Str(QStringLiteral("nu"))),
                  Handlers({{{QStringLiteral("ZERO_DIVIDE")}, Return(Str(QStringLiteral("zero")))}})),
         {{"SELECT zqe_result FROM F(NULL, NULL)", "zero"}}},
        {"IF p = 1 THEN SELECT ... INTO (no row) ELSIF p = 2 THEN v := 1 / 0 ELSE RAISE_APPLICATION_ERROR(-20005, 'oprit'); "
         "EXCEPTION WHEN OTHERS THEN RETURN SQLCODE || ' ' || SQLERRM",
         Function(QStringLiteral("F"), {{QStringLiteral("p"), QStringLiteral("NUMBER")}}, QStringLiteral("VARCHAR2"),
                  text,
                  If(Cmp("=", Name(QStringLiteral("p")), Lit(QStringLiteral("1"))), notFound,
                     CallStmt(Call(QStringLiteral("RAISE_APPLICATION_ERROR"),
                                   {Lit(QStringLiteral("-20005")), Str(QStringLiteral("oprit"))})),
                     {Cmp("=", Name(QStringLiteral("p")), Lit(QStringLiteral("2"))), divide}) +
                      Return(Str(QStringLiteral("nimic"))),
                  Handlers({{{QStringLiteral("OTHERS")},
                             Return(Cat({Name(QStringLiteral("SQLCODE")), Str(QStringLiteral(" ")),
                                         Name(QStringLiteral("SQLERRM"))}))}})),
         {{"SELECT zqe_result FROM F(NULL, 1)", "100 ORA-01403: no data found"},
          {"SELECT zqe_result FROM F(NULL, 2)", "-1476 ORA-01476: divisor is equal to zero"},
          {"SELECT zqe_result FROM F(NULL, 3)", "-20005 ORA-20005: oprit"}}},
        {"SELECT obs INTO v FROM stoc WHERE cod = p; RETURN v; EXCEPTION WHEN NO_DATA_FOUND THEN RETURN 'lipsa'",
         Function(QStringLiteral("F"), {{QStringLiteral("p"), QStringLiteral("NUMBER")}}, QStringLiteral("VARCHAR2"),
                  text,
                  Select(Query({{Col(QStringLiteral("obs"))}}, {Table(QStringLiteral("stoc"))},
                               Cmp("=", Col(QStringLiteral("cod")), Name(QStringLiteral("p"))), {v})) +
                      Return(v),
                  Handlers({{{QStringLiteral("NO_DATA_FOUND")}, Return(Str(QStringLiteral("lipsa")))}})),
         {{"SELECT zqe_result FROM F(NULL, 1)", "a"}, {"SELECT zqe_result FROM F(NULL, 9)", "lipsa"}}},
        {"FUNCTION F(p) ... SELECT obs INTO v ... WHERE cod = p; RETURN v; -- called from SQL, no row: NULL",
         Function(QStringLiteral("F"), {{QStringLiteral("p"), QStringLiteral("NUMBER")}}, QStringLiteral("VARCHAR2"),
                  text,
                  Select(Query({{Col(QStringLiteral("obs"))}}, {Table(QStringLiteral("stoc"))},
                               Cmp("=", Col(QStringLiteral("cod")), Name(QStringLiteral("p"))), {v})) +
                      Return(v)),
         {{"SELECT zqe_result FROM F(NULL, 9)", "<null>"},
          {"SELECT string_agg(coalesce((SELECT zqe_result FROM F(NULL, cod)), '-'), ',' ORDER BY cod) FROM "
           "unnest(ARRAY[1, 9, 2]) cod",
           "a,b,-"}}},
    };
    for (const TCase& c : cases) {
        // Clears the rows of the case before, so that the expected list holds only what the next
        // procedure writes.
        Conn->ExecSQL(QStringLiteral("DELETE FROM jurnal"));
        Check(c);
    }

    // From PL/SQL the row not found is an exception, which G's handler
    // catches: G calls the last case's F.
    TOracleToPostGre f;
    // Takes the last element of cases by position. That case must remain the function F without an
    // EXCEPTION section: with a handler of its own the missing row would never reach G. A new case
    // therefore goes before it and not at the end.
    Conn->ExecSQL(Translated(std::end(cases)[-1].Tree, f));
    TOracleToPostGre t;
    // F was translated by another translator object, so this one is told about it here. Without
    // the entry it would have to translate the call in G without knowing that F is a function in
    // the schema VOZIVE.
    AddFunction(t, QStringLiteral("VOZIVE"), QString(), QStringLiteral("F"), 2, QStringLiteral("FUNCTION"));
    // G asks F for article 9, which does not exist. The same F that gives NULL to a query must
    // raise the exception here; if it returned NULL, v would be NULL, the handler would not run,
    // and G would return NULL instead of 'propagat'.
    Conn->ExecSQL(Translated(
        Function(QStringLiteral("G"), {}, QStringLiteral("VARCHAR2"), text,
                 Assign(QStringLiteral("v"), Call(QStringLiteral("F"), {Lit(QStringLiteral("9"))})) + Return(v),
                 Handlers({{{QStringLiteral("NO_DATA_FOUND")}, Return(Str(QStringLiteral("propagat")))}})),
        t));
    EXPECT_EQ(Value(QStringLiteral("SELECT zqe_result FROM G(NULL, NULL)")), QStringLiteral("propagat"));

    // A package variable set before the error keeps its value.
    TOracleToPostGre p;
    // The package variable lives in a setting of the session, PKG_T.G_X. PostgreSQL takes a
    // changed setting back together with a failed block, so the 5 assigned before the division
    // would be lost if the assignment shared the undone part. The handler only sets v, leaving the
    // 5 for the check below.
    Conn->ExecSQL(TranslatedPackage(
        QStringLiteral("PKG_T"), VarDecl(QStringLiteral("G_X"), QStringLiteral("NUMBER"), Lit(QStringLiteral("0"))),
        Procedure(QStringLiteral("P"), {}, number, Assign(QStringLiteral("G_X"), Lit(QStringLiteral("5"))) + divide,
                  Handlers({{{QStringLiteral("OTHERS")}, Assign(QStringLiteral("v"), Lit(QStringLiteral("0")))}})),
        p));
    Conn->ExecSQL(QStringLiteral("SELECT PKG_T_P()"));
    // Reads the setting without the flag that tolerates a missing name, so if the variable was
    // never stored this fails with an error. A setting is text, hence the comparison with '5'.
    EXPECT_EQ(Value(QStringLiteral("SELECT current_setting('PKG_T.G_X')")), QStringLiteral("5"));
}

// ---------------------------------------------------------------------------
// Names, aggregates and analytic functions: a quoted alias is read with its
// quotes; COUNT(DISTINCT ...), SUM() OVER (), ROW_NUMBER() OVER (PARTITION
// BY ... ORDER BY ...) keep their meaning.
TEST_F(SemanticsTest, NamesAggregatesAndAnalytics)
{
    // The OVER part of a function call, with a place for the partition and one for the order.
    // Filling both with empty texts gives OVER (), the whole result as one window.
    const QString analytic = QStringLiteral("<analytic_function>%1%2</analytic_function>");
    const QString partition =
        QStringLiteral("<partition_by_clause>%1</partition_by_clause>").arg(Col(QStringLiteral("grupa")));
    // The inner query of v_alias loses its select_statement wrapper and is marked as
    // parenthesised, because it is nested in a table reference; its alias has capitals and a
    // space, so it is found only if the quotes are kept. The totals are 10.50 + 20 + 30 and show
    // as 60.50, since here PostgreSQL's own query turns them into text. ROW_NUMBER counts down
    // within grupa: articles 2 and 1 of group 1 get 1 and 2, article 3 is alone in group 2 and
    // gets 1.
    const TCase cases[] = {
        {"CREATE VIEW v_alias AS SELECT x.\"Cod Partener\" AS c FROM (SELECT cod AS \"Cod Partener\" FROM stoc) x",
         View(
             QStringLiteral("v_alias"),
             Query(
                 {{Col(QStringLiteral("x.\"Cod Partener\"")), QStringLiteral("c")}},
                 {QStringLiteral(
                      "<table_reference type=\"subquery\"><query_table_reference>%1<alias_clause><object_name><full_name>x"
                      "</full_name></object_name></alias_clause></query_table_reference></table_reference>")
                      .arg(QString(Query({{Col(QStringLiteral("cod")), QStringLiteral("\"Cod Partener\"")}},
                                         {Table(QStringLiteral("stoc"))}))
                               .replace(QStringLiteral("<select_statement>"), QString())
                               .replace(QStringLiteral("</select_statement>"), QString())
                               .replace(QStringLiteral("<query_expression>"),
                                        QStringLiteral("<query_expression is_parenthesis=\"true\">")))})),
         {{"SELECT string_agg(c::text, ',' ORDER BY c) FROM v_alias", "1,2,3"}}},
        {"RETURN USER -- Oracle's user names are upper case",
         Returns(Name(QStringLiteral("USER"))),
         {{"SELECT zqe_result = upper(current_user) FROM F(NULL, NULL)", "true"}}},
        {"CREATE VIEW v_grupe AS SELECT COUNT(DISTINCT grupa) AS n FROM stoc",
         View(QStringLiteral("v_grupe"), Query({{Call(QStringLiteral("COUNT"), {Col(QStringLiteral("grupa"))},
                                                      QStringLiteral("aggregateType=\"distinct\"")),
                                                 QStringLiteral("n")}},
                                               {Table(QStringLiteral("stoc"))})),
         {{"SELECT n FROM v_grupe", "2"}}},
        {"CREATE VIEW v_total AS SELECT cod, SUM(cant) OVER () AS total FROM stoc",
         View(QStringLiteral("v_total"), Query({{Col(QStringLiteral("cod"))},
                                                {Call(QStringLiteral("SUM"), {Col(QStringLiteral("cant"))}, {},
                                                      analytic.arg(QString(), QString())),
                                                 QStringLiteral("total")}},
                                               {Table(QStringLiteral("stoc"))})),
         {{"SELECT string_agg(cod || '=' || total, ',' ORDER BY cod) FROM v_total", "1=60.50,2=60.50,3=60.50"}}},
        {"CREATE VIEW v_rand AS SELECT cod, ROW_NUMBER() OVER (PARTITION BY grupa ORDER BY cod DESC) AS nr FROM stoc",
         View(QStringLiteral("v_rand"),
              Query({{Col(QStringLiteral("cod"))},
                     {Call(QStringLiteral("ROW_NUMBER"), {}, {},
                           analytic.arg(partition, OrderBy({Col(QStringLiteral("cod"))}, "desc"))),
                      QStringLiteral("nr")}},
                    {Table(QStringLiteral("stoc"))})),
         {{"SELECT string_agg(cod || '=' || nr, ',' ORDER BY cod) FROM v_rand", "1=2,2=1,3=1"}}},
    };
    for (const TCase& c : cases)
        Check(c);

    // A local variable hides the package's variable of its name.
    TOracleToPostGre p;
    // Removes the routines left by the cases above before the package is loaded.
    DropRoutines();
    // The two names differ only in letter case, which Oracle ignores for unquoted names, so both
    // mean G_X. Inside F the local declaration must win for the assignment as well as for the
    // RETURN.
    Conn->ExecSQL(TranslatedPackage(
        QStringLiteral("PKG_T"), VarDecl(QStringLiteral("G_X"), QStringLiteral("NUMBER"), Lit(QStringLiteral("0"))),
        Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"),
                 VarDecl(QStringLiteral("g_x"), QStringLiteral("NUMBER")),
                 Assign(QStringLiteral("g_x"), Lit(QStringLiteral("7"))) + Return(Name(QStringLiteral("g_x")))),
        p));
    EXPECT_EQ(Value(QStringLiteral("SELECT zqe_result FROM PKG_T_F(NULL, NULL)")), QStringLiteral("7"));
    // The 7 returned above would also appear if both uses had gone to the package variable. This
    // check tells the two apart: the setting must not hold 7. The second argument of
    // current_setting makes a missing setting NULL instead of an error, and coalesce turns that
    // into a text that can be compared.
    EXPECT_EQ(Value(QStringLiteral("SELECT coalesce(current_setting('PKG_T.G_X', true), '') <> '7'")),
              QStringLiteral("true"));
}

// A SELECT of 600 texts joined: a long chain, no deep nesting.
TEST_F(SemanticsTest, ALongConcatenation)
{
    // Starts with one 'x'. The loop adds 599 operands, column obs for odd i and 'x' for even i,
    // which makes 300 of each in strict alternation.
    QString chain = Str(QStringLiteral("x"));
    // Each turn puts the whole chain so far on the left of a new operator, so the tree ends up 599
    // operators deep. A translator that walks it by recursion, or wraps each level in another
    // function call or bracket, meets that depth in full.
    for (int i = 1; i < 600; ++i)
        chain = Binary("concatenate_t", "||", chain, i % 2 ? Col(QStringLiteral("obs")) : Str(QStringLiteral("x")));
    TOracleToPostGre t;
    const QString pg = Translated(
        View(QStringLiteral("v_lung"), Query({{chain, QStringLiteral("t")}}, {Table(QStringLiteral("stoc"))},
                                             Cmp("=", Col(QStringLiteral("cod")), Lit(QStringLiteral("1"))))),
        t);
    // Loading is part of the test: the server must accept the expression as written, within its
    // own limits on nesting.
    Conn->ExecSQL(pg);
    // Article 1 has obs 'a', so the result is 'xa' 300 times, 600 characters. A lost, doubled or
    // swapped operand breaks the pattern.
    EXPECT_EQ(Value(QStringLiteral("SELECT t FROM v_lung")), QStringLiteral("xa").repeated(300));
}

// What PostgreSQL cannot say, or what the translation cannot read, is the
// Oracle text under the marker, reported, and runs as nothing.
TEST_F(SemanticsTest, WhatIsLeftToTranslateByHand)
{
    const QString d = Name(QStringLiteral("d"));
    // A child element of the analytic function that must not be skipped in silence: the sum would
    // then run over the whole result instead of the rows the window names.
    const QString unknownChild = QStringLiteral("<windowing_clause>ROWS 2 PRECEDING</windowing_clause>");
    // One tree for each construct that has to be reported. The order matters at the end: the
    // function with TRUNC(d, 'WW') must stay last, because after the loop the F left on the server
    // is called with a timestamp.
    const QString cases[] = {
        // An outer-join marker.
        View(QStringLiteral("v_x"), Query({{Col(QStringLiteral("a.cod"))}},
                                          {Table(QStringLiteral("stoc"), QStringLiteral("a")),
                                           Table(QStringLiteral("jurnal"), QStringLiteral("b"))},
                                          Cmp("=", Col(QStringLiteral("a.cod")), Col(QStringLiteral("b.id(+)"))))),
        // A window the translation does not read.
        View(QStringLiteral("v_x"),
             Query({{Call(QStringLiteral("SUM"), {Col(QStringLiteral("cant"))}, {},
                          QStringLiteral("<analytic_function>%1</analytic_function>").arg(unknownChild))}},
                   {Table(QStringLiteral("stoc"))})),
        // A time zone, which a DATE has none of.
        Returns(Call(QStringLiteral("TO_DATE"),
                     {Str(QStringLiteral("01.02.2050 +02")), Str(QStringLiteral("DD.MM.YYYY TZH"))}),
                "DATE"),
        // A user exception.
        Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), {}, Return(Lit(QStringLiteral("1"))),
                 Handlers({{{QStringLiteral("e_stoc")}, Return(Lit(QStringLiteral("2")))}})),
        // A loop kind the translation does not know.
        Procedure(QStringLiteral("P"), {}, {}, Statement("sst_loopstmt", QStringLiteral("<repeat_statement/>"))),
        // A format of TRUNC PostgreSQL has no unit for.
        Returns(Call(QStringLiteral("TRUNC"), {d, Str(QStringLiteral("WW"))}), "DATE",
                {{QStringLiteral("d"), QStringLiteral("DATE")}}),
    };
    // Here the translator is driven step by step instead of through Translated, since the report
    // and the output lines are needed besides the SQL. PrepareTranslator is not applied to it, so
    // its Schema gets no connection in this loop.
    for (const QString& c : cases) {
        TOracleToPostGre t;
        t.SkemaOraVozive = QStringLiteral("VOZIVE");
        // ASSERT and not EXPECT: if the tree cannot be read, the test ends here, because the
        // checks below would only judge an empty translation.
        ASSERT_TRUE(t.LoadXml(Script(c)));
        t.XmlToPostgres();
        // Both halves are required. The list tells the caller that something was left over, and
        // the marker shows the place in the output; the label added to each message is the tree
        // itself, as these cases have no name.
        EXPECT_FALSE(t.Netraduse().isEmpty()) << c.toStdString();
        EXPECT_TRUE(t.PGOutput().join(u'\n').contains(TOracleToPostGre::UntranslatedMarker)) << c.toStdString();
        // F occurs with different parameter lists among these cases, and PostgreSQL would keep
        // such functions side by side as overloads. Dropping them first makes sure that a later
        // call reaches the F just loaded.
        DropRoutines();
        // The output has to load even with a part left untranslated, since ExecSQL throws on SQL
        // the server refuses. The Oracle text under the marker must therefore not disturb the
        // statements around it.
        Conn->ExecSQL(LinesToText(t.PGOutput()));
    }
    // A routine whose statement was left out stops there rather than go on
    // without it: the last case's RETURN.
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT zqe_result FROM F(NULL, timestamp '2024-03-15')")), Exception);

    // So does a statement of a kind the translation does not know.
    TOracleToPostGre u;
    u.SkemaOraVozive = QStringLiteral("VOZIVE");
    // A COMMIT followed by RETURN 1. The RETURN can be translated, so a translator that merely
    // dropped the COMMIT would produce a function that looks complete and answers 1.
    ASSERT_TRUE(u.LoadXml(Script(
        Function(QStringLiteral("F"), {}, QStringLiteral("NUMBER"), {},
                 Statement("sstcommit", QStringLiteral("<commit_statement/>")) + Return(Lit(QStringLiteral("1")))))));
    u.XmlToPostgres();
    // Compares the whole list, so exactly one entry is expected: the tag of the unknown statement,
    // without its content and without a second report for the RETURN.
    EXPECT_EQ(u.Netraduse(), QStringList({QStringLiteral("<sstcommit>")}));
    // On a list of lines contains looks for an entire equal line, unlike the search in the joined
    // text above. The marker and the tag must thus stand alone on a line, with no indentation.
    EXPECT_TRUE(u.PGOutput().contains(TOracleToPostGre::UntranslatedMarker + QStringLiteral(" <sstcommit>")));
    DropRoutines();
    Conn->ExecSQL(LinesToText(u.PGOutput()));
    // The function loads but must raise an error when called, before it reaches the RETURN 1
    // behind the statement that was left out.
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT zqe_result FROM F(NULL, NULL)")), Exception);
}

} // namespace
