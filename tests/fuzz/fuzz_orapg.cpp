// Parse trees from anywhere (the parser program's answer is outside input):
// loading either gives the tree QXmlStreamReader reads or refuses what it
// refuses (a too deep tree too, with its reason), and translating a loaded
// tree ends without a crash, whatever elements, attributes and nesting it
// holds.
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGTools.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <cstdint>
#include <vector>

namespace {

// The tree loaded must be the one QXmlStreamReader reads from the same text
// (the loader reads most texts without it): the same elements in the same
// order, each attribute's value, each leaf's text; and it must refuse what
// that reader refuses.
void CheckTreeAgainstQt(const QByteArray& xml)
{
    TParseTree tree;
    QString error;
    const bool loaded = tree.Load(xml, error);
    if (!loaded && error.startsWith(QStringLiteral("Arborele XML are mai mult de")))
        return;
    struct TOpen {
        TNode Node, LastChild;
        QString Text;
    };
    std::vector<TOpen> open;
    QXmlStreamReader reader(xml);
    const auto trapUnless = [](bool ok) {
        if (!ok)
            __builtin_trap();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!loaded)
                break;
            TNode node = open.empty()               ? tree.Root()
                         : open.back().LastChild.isNull() ? open.back().Node.firstChildElement()
                                                          : open.back().LastChild.nextSiblingElement();
            trapUnless(!node.isNull() && node.tagName() == reader.qualifiedName());
            for (const QXmlStreamAttribute& a : reader.attributes())
                trapUnless(node.attribute(a.qualifiedName()) == a.value());
            if (!open.empty())
                open.back().LastChild = node;
            open.push_back({node, TNode(), QString()});
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!loaded || open.empty())
                break;
            {
                const TOpen& e = open.back();
                const TNode next = e.LastChild.isNull() ? e.Node.firstChildElement() : e.LastChild.nextSiblingElement();
                trapUnless(next.isNull());
                if (e.LastChild.isNull())
                    trapUnless(e.Node.text() == e.Text);
            }
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (loaded && !open.empty() && !reader.isWhitespace())
                open.back().Text += reader.text();
            break;
        default: break;
        }
    }
    trapUnless(loaded == !reader.hasError());
    if (loaded)
        trapUnless(TParseTree::Unread(tree.Root()).isEmpty());
}

} // namespace

// libFuzzer's own start: the translator looks for its functions catalogue
// beside the program, which needs the application object. (The seed
// replayer makes its own.)
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

// The header of the package PKG_F: its variable G_X.
const QByteArray PackageHeader =
    "<sqlscript><statement type=\"sstplsql_createpackage\"><create_package_statement><package_name><full_name>PKG_F"
    "</full_name></package_name><declare_section><statement type=\"sstplsql_vardecl\"><variable_declaration_statement>"
    "<variable_name><full_name>G_X</full_name></variable_name><datatype><value>NUMBER</value></datatype>"
    "<default_value expr_type=\"simple_constant_t\"><constant_expr><literal><value>0</value></literal>"
    "</constant_expr></default_value></variable_declaration_statement></statement></declare_section>"
    "</create_package_statement></statement></sqlscript>";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckTreeAgainstQt(xml);
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    // Half the time as the body of a package with a variable and a function
    // known: its analysis pass, its accessors and its final pass.
    if (size % 2 == 1) {
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_F", "F", "F", 3, 3, "FUNCTION", 1, "", ""});
        if (!t.OraPackageToPGFunctions(QStringLiteral("PKG_F"), QStringLiteral("VOZIVE"), PackageHeader, xml) &&
            t.ErrMessage().isEmpty())
            __builtin_trap();
        return 0;
    }
    if (!t.LoadXml(xml)) {
        if (t.ErrMessage().isEmpty())
            __builtin_trap();
        return 0;
    }
    t.XmlToPostgres();
    return 0;
}
