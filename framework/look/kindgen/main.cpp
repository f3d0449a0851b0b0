// Build-time tool: turns ButtonKinds.tsv into the kind enumeration and its
// tables, and copies the icons the table names from the installed Breeze
// theme (with the theme's licence) into a resource file list.
//
//   zq_kindgen <ButtonKinds.tsv> <theme folder> <licence file> <output folder>
//
// Outputs, each rewritten only when its text changes (so that an unchanged
// table rebuilds nothing): ButtonKindsData.h, ButtonKindsData.cpp,
// breeze.qrc and breeze/<icon>.svg, breeze/COPYING.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// ReadTable checks the table against both numbers and Header writes them as the array sizes, so
// adding or removing a kind means changing them here as well.
constexpr int KindCount = 895;
constexpr int DefaultsCount = 98;

// One table line after parsing. Art and Tint keep the table's words, \"-\" included; the fields
// from Caption on hold table values only when HasDefaults is set.
struct Row {
    int Ord = 0;
    std::string Kind, Picture, Art, Tint;
    int Cells = 0, CellW = 0, CellH = 0;
    bool HasDefaults = false;
    std::string Caption, Name;
    int Modal = 0, Width = 0;
};

// Ends the process with status 1. Being noreturn, it lets FindIcon finish on a call to it without
// returning a path.
[[noreturn]] void Fail(const std::string& what)
{
    std::cerr << "zq_kindgen: " << what << "\n";
    std::exit(1);
}

// Keeps empty fields, so two separators in a row still count as a field and the result has at
// least one element. Carriage returns are dropped, which lets a table with Windows line ends give
// the same last field.
std::vector<std::string> Split(const std::string& line, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Takes decimal digits only: an empty field, a sign or a blank stops the tool with the table's
// line number.
int ToInt(const std::string& s, int line)
{
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
        Fail("line " + std::to_string(line) + ": not a number: '" + s + "'");
    return std::stoi(s);
}

// The colour words of the table, as 0xRRGGBB.
const std::map<std::string, unsigned> Tints = {
    {"purple", 0x8E44AD}, {"darkblue", 0x1D4E89}, {"blue", 0x1D86D6}, {"teal", 0x16A085}, {"green", 0x27AE60},
    {"red", 0xDA4453},    {"orange", 0xF67400},   {"yellow", 0xE5A50A}, {"mono", 0x4D4D4D}, {"white", 0xFCFCFC},
};

// Only quotes and backslashes need escaping: tabs and line feeds cannot be in a field, because the
// table is split at them. Other bytes pass unchanged.
std::string CString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Checks each row as it is read, so the functions after it can rely on the rules below without
// testing them again.
std::vector<Row> ReadTable(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        Fail("cannot read " + path);
    std::vector<Row> rows;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counts comments and empty lines too, so that messages give the line number an editor
        // shows.
        ++n;
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() != 6 && f.size() != 10)
            Fail("line " + std::to_string(n) + ": expected 6 or 10 fields, found " + std::to_string(f.size()));
        Row r;
        r.Ord = ToInt(f[0], n);
        // The ordinal must equal the number of rows read so far. This rules out gaps and
        // duplicates and makes a row's place in ButtonKindRows equal to its enumeration value.
        if (r.Ord != int(rows.size()))
            Fail("line " + std::to_string(n) + ": ordinal " + f[0] + " out of order");
        r.Kind = f[1];
        r.Picture = f[2];
        r.Art = f[3];
        r.Tint = f[4];
        if (r.Kind.rfind("mk", 0) != 0)
            Fail("line " + std::to_string(n) + ": kind does not start with mk");
        // Source looks the tint up with at(), which would throw on a word that is not in the map.
        if (r.Tint != "-" && !Tints.count(r.Tint))
            Fail("line " + std::to_string(n) + ": unknown tint " + r.Tint);
        // A field such as 4x22x24 gives 4 cells, each 22 wide and 24 high; \"-\" leaves all three
        // at 0.
        if (f[5] != "-") {
            const std::vector<std::string> c = Split(f[5], 'x');
            if (c.size() != 3)
                Fail("line " + std::to_string(n) + ": cells must be <cells>x<width>x<height>");
            r.Cells = ToInt(c[0], n);
            r.CellW = ToInt(c[1], n);
            r.CellH = ToInt(c[2], n);
        }
        // main chooses the icons to copy by Cells alone, so this check is what keeps \"-\" and
        // \"empty\" from being looked up as icon names.
        const bool pictured = r.Art != "-" && r.Art != "empty";
        if (pictured != (r.Cells > 0))
            Fail("line " + std::to_string(n) + ": a picture needs its cells, and only a picture has them");
        if (f.size() == 10) {
            r.HasDefaults = true;
            r.Caption = f[6] == "-" ? std::string() : f[6];
            r.Modal = ToInt(f[7], n);
            r.Width = ToInt(f[8], n);
            r.Name = f[9];
        }
        // Source writes the default rows one after another without their ordinals. They must
        // therefore be exactly the first ones, or an index into ButtonKindDefaultRows would no
        // longer be the kind: row 97 needs ten fields, row 98 six.
        if (r.HasDefaults != (r.Ord < DefaultsCount))
            Fail("line " + std::to_string(n) + ": kinds 0 to 97, and only they, carry defaults");
        rows.push_back(r);
    }
    // Too few rows would still compile, with the rest of the generated array filled with zeros, so
    // the count is checked here.
    if (int(rows.size()) != KindCount)
        Fail("expected " + std::to_string(KindCount) + " kinds, found " + std::to_string(rows.size()));
    return rows;
}

// The theme's file of an icon: the first category and size that has it.
// Line icons are drawn for 22 pixels; the coloured ones are finer at 32.
// "name@size" asks for the theme's drawing for that size first.
fs::path FindIcon(const fs::path& theme, const std::string& art)
{
    const std::string::size_type at = art.find('@');
    // Without an @ the position is npos and substr returns the whole name.
    const std::string icon = art.substr(0, at);
    if (at != std::string::npos)
        for (const char* cat : {"actions", "status", "emblems", "applets", "places", "devices", "mimetypes", "apps"}) {
            const fs::path p = theme / cat / art.substr(at + 1) / (icon + ".svg");
            if (fs::exists(p))
                return fs::canonical(p);
        }
    static const std::vector<std::string> lineCats = {"actions", "status", "emblems", "applets"};
    static const std::vector<std::string> colourCats = {"places", "devices", "mimetypes", "apps", "categories",
                                                        "preferences"};
    static const std::vector<std::string> lineSizes = {"22", "32", "48", "64", "16"};
    static const std::vector<std::string> colourSizes = {"32", "48", "64", "22", "16"};
    // The line categories are tried at all their sizes before any coloured one, and within a group
    // the size counts before the category. An icon in both actions/32 and status/22 is taken from
    // status/22, and one in actions/16 wins over places/32.
    for (const auto& [cats, sizes] : {std::pair{&lineCats, &lineSizes}, std::pair{&colourCats, &colourSizes}})
        for (const std::string& size : *sizes)
            for (const std::string& cat : *cats) {
                const fs::path p = theme / cat / size / (icon + ".svg");
                if (fs::exists(p))
                    return fs::canonical(p);
            }
    Fail("the theme at " + theme.string() + " has no icon " + icon);
}

std::string ReadFile(const fs::path& p)
{
    // Binary mode keeps the bytes as they are, so the comparison in WriteIfChanged and the copied
    // icons are exact.
    std::ifstream in(p, std::ios::binary);
    if (!in)
        Fail("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteIfChanged(const fs::path& p, const std::string& text)
{
    // Leaving an equal file alone keeps its time stamp, which is what build tools compare.
    if (fs::exists(p) && ReadFile(p) == text)
        return;
    // Makes the output folder and its breeze subfolder on the first run; existing folders are no
    // error.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out)
        Fail("cannot write " + p.string());
}

std::string Header(const std::vector<Row>& rows)
{
    std::ostringstream h;
    h << "// Generated by zq_kindgen from framework/look/ButtonKinds.tsv: edit that table.\n"
         "#pragma once\n#include <cstdint>\n\n"
         "// Ordinals are a stored data format (face cache, toolbar slots, stored forms).\n"
         "enum TTavrButtonKind : std::uint16_t {\n";
    // Each value is written out rather than left to counting, since the ordinals are stored in
    // data.
    for (const Row& r : rows)
        h << "    " << r.Kind << " = " << r.Ord << ",\n";
    h << "};\n\n"
         "inline constexpr int ButtonKindCount = "
      << KindCount
      << ";\n"
         "inline constexpr int ButtonKindDefaultsCount = "
      << DefaultsCount
      << ";\n\n"
         "// One kind: its identifier, picture name and the repository picture under\n"
         "// that name (Art: a theme icon, \"draw:<mark>\", \"empty\" or \"-\"), with the\n"
         "// tint (0xRRGGBB, or -1 for none) and the picture's cells.\n"
         "struct TButtonKindRow {\n"
         "    const char* Ident;\n    const char* Picture;\n    const char* Art;\n    std::int32_t Tint;\n"
         "    std::uint8_t Cells;\n    std::uint16_t CellWidth;\n    std::uint16_t CellHeight;\n};\n"
         "extern const TButtonKindRow ButtonKindRows[ButtonKindCount];\n\n"
         "// The defaults of kinds 0 to 97.\n"
         "struct TButtonKindDefaultRow {\n"
         "    const char* Caption;\n    std::int32_t ModalResult;\n    std::int32_t Width;\n    const char* Name;\n};\n"
         "extern const TButtonKindDefaultRow ButtonKindDefaultRows[ButtonKindDefaultsCount];\n";
    return h.str();
}

std::string Source(const std::vector<Row>& rows)
{
    std::ostringstream s;
    s << "// Generated by zq_kindgen from framework/look/ButtonKinds.tsv: edit that table.\n"
         "#include \"framework/look/ButtonKindsData.h\"\n\n"
         "const TButtonKindRow ButtonKindRows[ButtonKindCount] = {\n";
    for (const Row& r : rows) {
        // The colour is written as a decimal number: red, 0xDA4453, becomes 14304339. No colour is
        // negative, so -1 stays free for no tint.
        const long tint = r.Tint == "-" ? -1 : long(Tints.at(r.Tint));
        // ToInt sets no upper limit for the cells, but the generated braces do: a count above 255
        // does not fit std::uint8_t and the generated source fails to compile.
        s << "    {" << CString(r.Kind) << ", " << CString(r.Picture) << ", " << CString(r.Art) << ", " << tint << ", "
          << r.Cells << ", " << r.CellW << ", " << r.CellH << "},\n";
    }
    s << "};\n\nconst TButtonKindDefaultRow ButtonKindDefaultRows[ButtonKindDefaultsCount] = {\n";
    for (const Row& r : rows)
        if (r.HasDefaults)
            s << "    {" << CString(r.Caption) << ", " << r.Modal << ", " << r.Width << ", " << CString(r.Name) << "},\n";
    s << "};\n";
    return s.str();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        Fail("usage: zq_kindgen <ButtonKinds.tsv> <theme folder> <licence file> <output folder>");
    const std::vector<Row> rows = ReadTable(argv[1]);
    const fs::path theme = argv[2], licence = argv[3], out = argv[4];

    // A set, so an icon shared by several kinds is copied and listed once, and the sorted order
    // gives the same resource list for the same names. Marks starting with draw: have no theme
    // file.
    std::set<std::string> icons;
    for (const Row& r : rows)
        if (r.Cells > 0 && r.Art.rfind("draw:", 0) != 0)
            icons.insert(r.Art);

    std::ostringstream qrc;
    qrc << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/breeze\">\n";
    for (const std::string& icon : icons) {
        // The file is named after the whole art word, size request included, so name and name@32
        // remain two resources.
        WriteIfChanged(out / "breeze" / (icon + ".svg"), ReadFile(FindIcon(theme, icon)));
        qrc << "    <file alias=\"" << icon << ".svg\">breeze/" << icon << ".svg</file>\n";
    }
    WriteIfChanged(out / "breeze" / "COPYING", ReadFile(licence));
    qrc << "    <file alias=\"COPYING\">breeze/COPYING</file>\n  </qresource>\n</RCC>\n";

    // The list and the tables come after the copies: a missing icon ends the tool before any of
    // these three is touched.
    WriteIfChanged(out / "breeze.qrc", qrc.str());
    WriteIfChanged(out / "ButtonKindsData.h", Header(rows));
    WriteIfChanged(out / "ButtonKindsData.cpp", Source(rows));
    return 0;
}
