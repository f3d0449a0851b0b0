// The Oracle-to-PostgreSQL translator against only reading the same XML with
// expat, every element's name, attribute and text made a QString as the
// translator's own reading makes them (a fast plain parse: the translator
// reads plain UTF-8 without QXmlStreamReader), on a
// generated package body of 5,000 statements (100 functions of 50 statements
// each: assignments with concatenations, package variables and built-in
// functions, IF with ELSIF, SELECT INTO, INSERT, UPDATE, package procedure
// calls and cursor loops) and on every parse-tree fixture of the tests.
// Translating is loading the tree and walking it (XmlToPostgres), the tree
// and the output freed after, with the package's variables and functions
// known as after the analysis pass, by one translator for every round. Both sides run with the program keeping
// the memory it frees, so that neither pays the system's page faults again on
// each round. The package is given as the program gives it, its header with
// its body, to both sides. The program prints translate / parse for each
// input, the package's against its goal (under 2), and the median input's
// and the worst's.
#include "BenchSupport.h"

#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGTools.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <expat.h>
#include <memory>
#include <vector>

namespace {

// Namespace-scope constants of one source file are initialised from top to bottom, so this lambda
// runs before Registered at the end, whose call of Inputs() builds the package and reads the
// fixtures. Moved below it, the setting would come after those allocations.
const bool AllocatorHeld = [] {
    KeepFreedMemory();
    return true;
}();

// Also the length of one round of the statement mix in PackageBody. The RETURN that closes each
// function and the assignments nested in an IF are not counted in it.
constexpr int StatementsPerFunction = 50;

// The number of counted statements asked of PackageBody; 5000 of them make 100 functions of 50.
long Statements() { return BenchSize(5000); }

// Small builders of the parser's tree.
class TTreeWriter {
public:
    // The writer appends to the caller's array, which must outlive it. Automatic formatting stays
    // off because indentation would put whitespace text between the elements, and the plain parse
    // would turn that into strings and count it too.
    explicit TTreeWriter(QByteArray* out) : W(out) { W.setAutoFormatting(false); }
    QXmlStreamWriter W;

    // Each Open needs its own Close, since the writer keeps a stack of open elements and Close
    // ends the innermost one. Only the elements still open at the end of PackageBody are left to
    // writeEndDocument.
    void Open(const char* tag) { W.writeStartElement(QLatin1String(tag)); }
    void Open(const char* tag, const char* attr, const QString& value)
    {
        W.writeStartElement(QLatin1String(tag));
        W.writeAttribute(QLatin1String(attr), value);
    }
    void Close() { W.writeEndElement(); }
    // Writes the whole element, end tag included, so no Close follows it. The writer escapes
    // markup characters in the text.
    void Text(const char* tag, const QString& text) { W.writeTextElement(QLatin1String(tag), text); }

    // Writes an identifier as an expression under the role given by tag, such as "left" or
    // "first_expr". The kind goes into object_type; the callers pass "column" for table columns
    // and leave the default for variables, parameters and ROWNUM.
    void Name(const char* tag, const QString& name, const char* kind = "unknown")
    {
        Open(tag, "expr_type", QStringLiteral("simple_object_name_t"));
        Open("column_referenced_expr");
        Open("objectName", "object_type", QString::fromLatin1(kind));
        Text("full_name", name);
        Close();
        Close();
        Close();
    }
    void Const(const char* tag, const QString& value)
    {
        Open(tag, "expr_type", QStringLiteral("simple_constant_t"));
        Open("constant_expr");
        Open("literal");
        Text("value", value);
        Close();
        Close();
        Close();
    }
    // The operands are callables that take a tag and write themselves under it. They run in
    // document order while the wrapper is open, so expressions nest to any depth without a tree
    // being built first.
    template <typename A, typename B>
    void Binary(const char* tag, const char* kind, const char* wrapper, const char* op, A left, B right)
    {
        Open(tag, "expr_type", QString::fromLatin1(kind));
        Open(wrapper);
        // The attribute has to be written before the operands: the writer accepts attributes only
        // while the start tag is the last thing written. An empty op leaves the attribute out.
        if (*op)
            W.writeAttribute(QStringLiteral("operator"), QString::fromLatin1(op));
        left("first_expr");
        right("second_expr");
        Close();
        Close();
    }
    // Unlike Binary, the operator goes into the type attribute of comparison_expr, so "v_n > 10"
    // gives type ">", which the writer escapes in the XML.
    template <typename A, typename B>
    void Compare(const char* tag, const char* op, A left, B right)
    {
        Open(tag, "expr_type", QStringLiteral("simple_comparison_t"));
        Open("comparison_expr", "type", QString::fromLatin1(op));
        left("first_expr");
        right("second_expr");
        Close();
        Close();
    }
    // The fold over the comma operator runs the argument writers from left to right, each under
    // the tag "expression", so the arguments keep their order in the tree. With no arguments
    // functionArgs stays empty.
    template <typename... Args>
    void Call(const char* tag, const QString& function, Args... args)
    {
        Open(tag, "expr_type", QStringLiteral("function_t"));
        Open("functionCall_expr");
        Open("functionCall", "type", QStringLiteral("unknown_t"));
        Open("functionName");
        Text("full_name", function);
        Close();
        Open("generic_function");
        Open("functionArgs");
        (args("expression"), ...);
        Close();
        Close();
        Close();
        Close();
        Close();
    }
    void Statement(const char* type) { Open("statement", "type", QString::fromLatin1(type)); }
    // The target is a plain name, while the value is a writer called with the tag "right", so any
    // expression made by Binary, Call, name or constant can be assigned.
    template <typename V>
    void Assign(const QString& target, V value)
    {
        Statement("sst_assignstmt");
        Open("assignment_statement");
        Name("left", target);
        value("right");
        Close();
        Close();
    }
    void Table(const QString& table)
    {
        Open("named_table_reference");
        Open("table_name");
        Text("full_name", table);
        Close();
        Close();
    }
};

// The package body: PKG_BENCH with the package variables G_TOTAL and
// G_NUME and the procedure LOG_IT, called from every function.
QByteArray PackageBody(long statements)
{
    // Declared before the writer that fills it, so that it outlives the writer.
    QByteArray xml;
    TTreeWriter t(&xml);
    // Returns a writer instead of writing at once: name("v_s") writes nothing until it is called
    // with a tag, as in name("v_s")("first_expr"). That lets Binary and Call decide where the
    // operand goes. The closure holds t by reference and the text as a pointer, so it must be used
    // while both live; string literals meet that.
    auto name = [&](const char* n, const char* kind = "unknown") {
        return [&t, n, kind](const char* tag) { t.Name(tag, QString::fromLatin1(n), kind); };
    };
    // The same deferred form for literals. String constants carry their SQL quotes in the value,
    // as in "'-'", while numbers stand bare.
    auto constant = [&](const char* v) { return [&t, v](const char* tag) { t.Const(tag, QString::fromLatin1(v)); }; };
    t.W.writeStartDocument();
    t.Open("sqlscript");
    t.Statement("sstplsql_createpackage");
    t.Open("create_package_body_statement");
    t.Open("package_name");
    t.Text("full_name", QStringLiteral("PKG_BENCH"));
    t.Close();
    t.Open("declare_section");
    // Rounds up, so that a remainder gets a shorter last function: 120 statements give (120 + 49)
    // / 50 = 3 functions, with 50, 50 and 20 statements.
    const long functions = (statements + StatementsPerFunction - 1) / StatementsPerFunction;
    // Runs on across the functions, unlike s, and so ends the last function early when the total
    // is reached.
    long written = 0;
    for (long f = 0; f < functions; ++f) {
        t.Statement("sstplsql_createfunction");
        t.Open("function_specification_statement");
        t.Open("function_name");
        t.Text("full_name", QStringLiteral("F_%1").arg(f));
        t.Close();
        t.Open("parameter_declaration_list");
        t.Open("parameter_declaration");
        t.Open("name");
        t.Text("full_name", QStringLiteral("p_cod"));
        t.Close();
        t.Open("datatype");
        t.Text("value", QStringLiteral("NUMBER"));
        t.Close();
        t.Close();
        t.Close();
        t.Open("return_datatype");
        t.Text("value", QStringLiteral("VARCHAR2"));
        t.Close();
        t.Open("declaration_section");
        for (const char* v : {"v_n", "v_s"}) {
            t.Statement("sstplsql_vardecl");
            t.Open("variable_declaration_statement");
            t.Open("variable_name");
            t.Text("full_name", QString::fromLatin1(v));
            t.Close();
            t.Open("datatype");
            t.Text("value", QStringLiteral("VARCHAR2(100)"));
            t.Close();
            t.Close();
            t.Close();
        }
        t.Close();
        t.Open("body_statement_list");
        // Because s starts again at 0, each function opens with the same sequence of statements.
        for (int s = 0; s < StatementsPerFunction && written < statements; ++s, ++written) {
            // 50 statements are six full rounds of eight and two more, so a full function has
            // seven each of cases 0 and 1, six each of the others, and twelve SELECTs because
            // cases 2 and 5 share one body.
            switch (s % 8) {
            case 0:
                // v_s := v_s || ' - ' || G_NUME. The concatenation groups to the left, so the
                // inner one is written as the first operand of the outer; G_NUME is a variable of
                // the package, declared in PackageHeader.
                t.Assign(QStringLiteral("v_s"), [&](const char* tag) {
                    t.Binary(tag, "concatenate_t", "binary_expr", "||",
                             [&](const char* l) {
                                 t.Binary(l, "concatenate_t", "binary_expr", "||", name("v_s"), constant("' - '"));
                             },
                             name("G_NUME"));
                });
                break;
            case 1:
                // IF v_n > 10 AND v_s LIKE 'x%' THEN G_TOTAL := G_TOTAL + v_n; ELSIF v_n = 0 THEN
                // v_n := 1; ELSE v_n := 2; END IF. The three inner assignments come on top of the
                // counted statement.
                t.Statement("sst_ifstmt");
                t.Open("if_statement");
                t.Binary("condition", "logical_and_t", "binary_expr", "AND",
                         [&](const char* tag) { t.Compare(tag, ">", name("v_n"), constant("10")); },
                         [&](const char* tag) {
                             t.Open(tag, "expr_type", QStringLiteral("pattern_matching_t"));
                             t.Open("like_expr");
                             name("v_s")("first_expr");
                             constant("'x%'")("second_expr");
                             t.Close();
                             t.Close();
                         });
                t.Open("then_statement_list");
                t.Assign(QStringLiteral("G_TOTAL"), [&](const char* tag) {
                    t.Binary(tag, "arithmetic_plus_t", "binary_expr", "+", name("G_TOTAL"), name("v_n"));
                });
                t.Close();
                t.Open("elsif_clause_list");
                t.Open("elsif_clause");
                t.Compare("condition", "=", name("v_n"), constant("0"));
                t.Open("statement_list");
                t.Assign(QStringLiteral("v_n"), constant("1"));
                t.Close();
                t.Close();
                t.Close();
                t.Open("else_statement_list");
                t.Assign(QStringLiteral("v_n"), constant("2"));
                t.Close();
                t.Close();
                t.Close();
                break;
            case 2:
            case 5: {
                // SELECT NVL(obs, '-') INTO v_s FROM stoc WHERE cod = p_cod AND ROWNUM = 1.
                // Columns and variables share one builder and differ only in the kind given to
                // name.
                t.Statement("sstselect");
                t.Open("select_statement");
                t.Open("query_expression");
                t.Open("query_specification");
                t.Open("select_list");
                t.Open("result_column");
                t.Call("expression", QStringLiteral("NVL"), name("obs", "column"), constant("'-'"));
                t.Close();
                t.Close();
                t.Open("into_list");
                name("v_s")("expression");
                t.Close();
                t.Open("from_clause");
                t.Open("table_reference", "type", QStringLiteral("objectname"));
                t.Table(QStringLiteral("stoc"));
                t.Close();
                t.Close();
                t.Open("where_clause");
                t.Binary("condition", "logical_and_t", "binary_expr", "AND",
                         [&](const char* tag) { t.Compare(tag, "=", name("cod", "column"), name("p_cod")); },
                         [&](const char* tag) { t.Compare(tag, "=", name("ROWNUM"), constant("1")); });
                t.Close();
                t.Close();
                t.Close();
                t.Close();
                t.Close();
                break;
            }
            case 3:
                // INSERT INTO jurnal (cod, text) VALUES (v_n, SUBSTR(v_s, 1, 20)). The values
                // stand in the same order as the column list.
                t.Statement("sstinsert");
                t.Open("insert_statement");
                t.Open("target_table");
                t.Table(QStringLiteral("jurnal"));
                t.Close();
                t.Open("column_list");
                for (const char* c : {"cod", "text"}) {
                    t.Open("objectName");
                    t.Text("full_name", QString::fromLatin1(c));
                    t.Close();
                }
                t.Close();
                t.Open("insert_values");
                t.Open("row_values");
                name("v_n")("expression");
                t.Call("expression", QStringLiteral("SUBSTR"), name("v_s"), constant("1"), constant("20"));
                t.Close();
                t.Close();
                t.Close();
                t.Close();
                break;
            case 4:
                // PKG_BENCH.LOG_IT(v_n, v_s). The two arguments, a number and then a string, match
                // the signature that Translator() registers; change both together.
                t.Statement("sstplsql_procbasicstmt");
                t.Open("plsql_basic_statement");
                t.Call("expression", QStringLiteral("PKG_BENCH.LOG_IT"), name("v_n"), name("v_s"));
                t.Close();
                t.Close();
                break;
            case 6:
                // v_n := DECODE(v_n, 1, 2, 3) + ROUND(v_n * 2, 2), a built-in call on each side of
                // the plus and an expression inside the second call.
                t.Assign(QStringLiteral("v_n"), [&](const char* tag) {
                    t.Binary(tag, "arithmetic_plus_t", "binary_expr", "+",
                             [&](const char* l) {
                                 t.Call(l, QStringLiteral("DECODE"), name("v_n"), constant("1"), constant("2"), constant("3"));
                             },
                             [&](const char* r) {
                                 t.Call(r, QStringLiteral("ROUND"), [&](const char* a) {
                                     t.Binary(a, "arithmetic_times_t", "binary_expr", "*", name("v_n"), constant("2"));
                                 }, constant("2"));
                             });
                });
                break;
            default:
                // Reached only for remainder 7: UPDATE stoc SET cant = cant + v_n WHERE cod =
                // p_cod.
                t.Statement("sstupdate");
                t.Open("update_statement");
                t.Open("target_table");
                t.Table(QStringLiteral("stoc"));
                t.Close();
                t.Open("set_clause", "expr_type", QStringLiteral("assignment_t"));
                t.Open("assignment_expr");
                name("cant", "column")("first_expr");
                t.Binary("second_expr", "arithmetic_plus_t", "binary_expr", "+", name("cant", "column"), name("v_n"));
                t.Close();
                t.Close();
                t.Open("where_clause");
                t.Compare("condition", "=", name("cod", "column"), name("p_cod"));
                t.Close();
                t.Close();
                t.Close();
                break;
            }
        }
        // Written after the loop and outside the count, so that a function cut short by the total
        // still ends with its RETURN.
        t.Statement("sst_returnstmt");
        t.Open("return_statement");
        name("v_s")("expression");
        t.Close();
        t.Close();
        t.Close(); // body_statement_list
        t.Close(); // function_specification_statement
        t.Close(); // statement
    }
    // Also closes the four elements still open here: declare_section,
    // create_package_body_statement, statement and sqlscript.
    t.W.writeEndDocument();
    return xml;
}

// Name ends the benchmark's name and also picks the path: ReadInput and TranslateOnce compare it
// with "package" to bring in the header.
struct TInput {
    std::string Name;
    QByteArray Xml;
};

// The generated package, then every fixture of the tests.
const std::vector<TInput>& Inputs()
{
    // Built once, on the first call, and constant from then on. The benchmarks keep pointers to
    // its elements, so the vector must not grow or be rebuilt after registration.
    static const std::vector<TInput> inputs = [] {
        std::vector<TInput> all = {{"package", PackageBody(Statements())}};
        const QDir folder(QStringLiteral(ZQ_ORAPG_FIXTURES));
        // Sorted by name, so the benchmarks are registered in a stable order. The name drops the
        // four characters of ".xml"; a file that cannot be opened is left out, and an empty folder
        // leaves the package alone.
        for (const QString& file : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(file));
            if (f.open(QIODevice::ReadOnly))
                all.push_back({file.chopped(4).toStdString(), f.readAll()});
        }
        return all;
    }();
    return inputs;
}

// What the plain parse keeps of each token: the texts, as QStrings.
struct TPlainParse {
    // Counts handler calls: each start tag, end tag and piece of text. ReadAll returns it as proof
    // that the document was read.
    qint64 Tokens = 0;
    // Overwritten by each event, so the parse pays for making the strings but gathers no tree.
    QString Name, Text;
    QList<QPair<QString, QString>> Attributes;
};

void PlainStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* p = static_cast<TPlainParse*>(data);
    p->Name = QString::fromUtf8(name);
    p->Attributes.clear();
    // expat passes names and values alternately in one array that ends with a null pointer: x="1"
    // y="2" arrives as x, 1, y, 2, null and takes two rounds.
    for (const XML_Char** a = attributes; *a; a += 2)
        p->Attributes.append({QString::fromUtf8(a[0]), QString::fromUtf8(a[1])});
    // Without this the compiler could drop strings that nothing reads, and the parse would look
    // cheaper than it is.
    benchmark::DoNotOptimize(p->Attributes.data());
    ++p->Tokens;
}

// Only counted; the name is not converted again, as the start tag already gave it.
void PlainEnd(void* data, const XML_Char*) { ++static_cast<TPlainParse*>(data)->Tokens; }

// The text has no terminating null, so the length is needed to convert it. expat may hand over one
// run of text in several calls, and each adds a token.
void PlainText(void* data, const XML_Char* text, int length)
{
    auto* p = static_cast<TPlainParse*>(data);
    p->Text = QString::fromUtf8(text, length);
    benchmark::DoNotOptimize(p->Text.data());
    ++p->Tokens;
}

qint64 ReadAll(const QByteArray& xml)
{
    TPlainParse parse;
    // Naming the encoding here makes expat use UTF-8 whatever the document declares.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, PlainStart, PlainEnd);
    XML_SetCharacterDataHandler(parser, PlainText);
    // The final argument 1 says this is the whole document, so an element left open is an error as
    // well. The length is passed as an int, which bounds the size of an input.
    const bool ok = XML_Parse(parser, xml.constData(), int(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // -1 cannot be a real count, so it marks XML that is not well formed; the count lives in the
    // local struct and outlasts the freed parser.
    return ok ? parse.Tokens : -1;
}

// The package's header: the variables G_TOTAL and G_NUME its body uses.
const QByteArray PackageHeader =
    "<sqlscript><statement type=\"sstplsql_createpackage\"><create_package_statement><package_name>"
    "<full_name>PKG_BENCH</full_name></package_name><declare_section>"
    "<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>G_TOTAL"
    "</full_name></variable_name><datatype><value>NUMBER</value></datatype><default_value "
    "expr_type=\"simple_constant_t\"><constant_expr><literal><value>0</value></literal></constant_expr>"
    "</default_value></variable_declaration_statement></statement>"
    "<statement type=\"sstplsql_vardecl\"><variable_declaration_statement><variable_name><full_name>G_NUME"
    "</full_name></variable_name><datatype><value>VARCHAR2(50)</value></datatype>"
    "</variable_declaration_statement></statement>"
    "</declare_section></create_package_statement></statement></sqlscript>";

// Reads the input as its translation does: a package with its header.
qint64 ReadInput(const TInput& input)
{
    if (input.Name != "package")
        return ReadAll(input.Xml);
    // Both documents are parsed separately, because each has its own root element, and their
    // tokens are added. A failure of either gives -1 for the pair.
    const qint64 header = ReadAll(PackageHeader), body = ReadAll(input.Xml);
    return header < 0 || body < 0 ? -1 : header + body;
}

// Each side runs once before it is timed, so that neither pays alone for
// the first touch of its memory.
void Parse(benchmark::State& state, const TInput* input)
{
    qint64 tokens = ReadInput(*input);
    for (auto _ : state)
        tokens = ReadInput(*input);
    // Tested after the loop, so the check adds nothing to the timed rounds; tokens holds the
    // result of the last read.
    if (tokens < 0)
        state.SkipWithError("the XML is not well formed");
    // For the package this is the size of the body alone, without the header that is read along
    // with it.
    state.counters["xml_bytes"] = double(input->Xml.size());
    benchmark::DoNotOptimize(tokens);
}

// A translator that knows the procedure LOG_IT the fixtures call.
std::unique_ptr<TOracleToPostGre> Translator()
{
    // Built anew for each translation, so setting up these tables is part of the time measured.
    auto t = std::make_unique<TOracleToPostGre>();
    t->SkemaOraVozive = QStringLiteral("VOZIVE");
    t->FFunctii()->AppendRecord({"VOZIVE", "PKG_BENCH", "LOG_IT", "LOG_IT", 2, 2, "PROCEDURE", 1, "", ""});
    // The parameters stand in the order in which the package body passes its arguments: the number
    // first, then the string.
    TOraRoutine logIt;
    logIt.Parameters = {{QStringLiteral("p_n"), QStringLiteral("IN"), QStringLiteral("NUMBER")},
                        {QStringLiteral("p_s"), QStringLiteral("IN"), QStringLiteral("VARCHAR2")}};
    t->Schema.AddRoutine(QStringLiteral("PKG_BENCH"), QStringLiteral("LOG_IT"), logIt);
    return t;
}

// One translation as the program makes it: a translator of its own, the
// tree loaded and walked (a package by its driver, with its header), and
// the translator, the tree and the output freed after: freeing them is
// part of its cost.
bool TranslateOnce(const TInput& input, qint64& lines, qint64& flags)
{
    const auto t = Translator();
    // The package goes through its driver with header and body together. A fixture is loaded and
    // then walked, and the walk is skipped when loading fails.
    const bool ok = input.Name == "package"
                        ? t->OraPackageToPGFunctions(QStringLiteral("PKG_BENCH"), QStringLiteral("VOZIVE"),
                                                     PackageHeader, input.Xml)
                        : t->LoadXml(input.Xml) && t->XmlToPostgres();
    // Both sizes are read while the translator still lives, since its destruction at the return
    // ends access to them.
    lines = t->PGOutput().size();
    flags = t->Netraduse().size();
    return ok;
}

void Translate(benchmark::State& state, const TInput* input)
{
    // Each translation overwrites these, so the counters show the figures of one translation and
    // not a sum over the rounds.
    qint64 lines = 0, flags = 0;
    TranslateOnce(*input, lines, flags);
    for (auto _ : state)
        if (!TranslateOnce(*input, lines, flags))
            state.SkipWithError("translation failed");
    state.counters["pg_lines"] = double(lines);
    state.counters["flagged"] = double(flags);
}

// Registers during static initialisation, before main runs the benchmarks. It stands last so that
// the constants above it are already set.
const bool Registered = [] {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Taken by reference because the address of the element goes to both benchmarks and is used
    // when they run; a copy would be gone by then.
    for (const TInput& input : Inputs()) {
        // The same two strings register the benchmarks and name them for the ratios, so they must
        // stay identical, as in "Orapg_Translate/package" over "Orapg_Parse/package".
        const std::string parse = "Orapg_Parse/" + input.Name, translate = "Orapg_Translate/" + input.Name;
        benchmark::RegisterBenchmark(parse.c_str(), Parse, &input)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(translate.c_str(), Translate, &input)->Unit(benchmark::kMicrosecond);
        // The goal is the whole package's: under twice its plain parse.
        ReportRatio("translate / parse " + input.Name, translate, parse, input.Name == "package" ? 2 : 0);
        // Translation first and parse second, the order of the ratio.
        pairs.emplace_back(translate, parse);
    }
    ReportRatiosOfInputs("translate / parse", pairs, 0);
    return true;
}();

} // namespace
