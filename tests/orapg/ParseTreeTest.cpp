// Loading the parser's tree: whitespace between elements is no text, a tree
// too deep to walk is refused with a clear error, and what loads translates
// however deep it is.
#include "OraPGTestSupport.h"

#include "tools/orapg/ParseTree.h"

#include <QDomDocument>

namespace {

QByteArray Nested(int depth)
{
    QByteArray xml;
    for (int i = 0; i < depth; ++i)
        xml += "<e>";
    for (int i = 0; i < depth; ++i)
        xml += "</e>";
    return xml;
}

TEST(ParseTreeTest, ElementsAttributesAndText)
{
    QDomDocument doc;
    QString error;
    ASSERT_TRUE(LoadParseTree("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<!-- note -->\n"
                              "<a x=\"1 &amp; 2\">\n  <b> v\xE3r </b>\n  <?pi ignored?>\n  <c><![CDATA[<x>]]></c>\n</a>",
                              doc, error))
        << error.toStdString();
    const QDomElement a = doc.documentElement();
    EXPECT_EQ(NodeAttribute(a, QStringLiteral("x")), QStringLiteral("1 & 2"));
    EXPECT_EQ(NodeAttribute(a, QStringLiteral("y")), QString());
    EXPECT_EQ(a.childNodes().count(), 2);
    EXPECT_EQ(NodeText(Child(a, QStringLiteral("b"))), QStringLiteral(" văr "));
    EXPECT_EQ(NodeText(ChildPath(a, {QStringLiteral("c")})), QStringLiteral("<x>"));
    EXPECT_TRUE(ChildPath(a, {QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("w")}).isNull());
    EXPECT_EQ(CountChildNodes(a, QStringLiteral("b")), 1);
    EXPECT_EQ(CountChildNodes(QDomElement(), QStringLiteral("b")), 0);
}

TEST(ParseTreeTest, TooDeepIsRefused)
{
    QDomDocument doc;
    QString error;
    EXPECT_TRUE(LoadParseTree(Nested(MaxParseTreeDepth), doc, error)) << error.toStdString();
    EXPECT_FALSE(LoadParseTree(Nested(MaxParseTreeDepth + 1), doc, error));
    EXPECT_EQ(error, QStringLiteral("Arborele XML are mai mult de %1 niveluri").arg(MaxParseTreeDepth));
    EXPECT_TRUE(doc.documentElement().isNull());

    TOracleToPostGre t;
    EXPECT_FALSE(t.LoadXml(Nested(100000)));
    EXPECT_EQ(t.ErrMessage, error);
}

// A long concatenation nests one level per operand: as deep as a tree may
// be, it still translates, every operand in its place.
TEST(ParseTreeTest, DeepExpressionsTranslate)
{
    const int operands = (MaxParseTreeDepth - 8) / 2;
    QByteArray chain = "<right expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                       "<full_name>v0</full_name></objectName></column_referenced_expr></right>";
    for (int i = 1; i < operands; ++i)
        chain = "<right expr_type=\"concatenate_t\"><binary_expr operator=\"||\">" + chain.replace("<right ", "<first_expr ")
                    .replace("</right>", "</first_expr>") +
                "<second_expr expr_type=\"simple_constant_t\"><constant_expr><literal><value>'" + QByteArray::number(i) +
                "'</value></literal></constant_expr></second_expr></binary_expr></right>";
    const QByteArray xml = "<sqlscript><statement type=\"sst_assignstmt\"><assignment_statement>"
                           "<left expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                           "<full_name>v</full_name></objectName></column_referenced_expr></left>" +
                           chain + "</assignment_statement></statement></sqlscript>";
    TOracleToPostGre t;
    ASSERT_TRUE(t.LoadXml(xml)) << t.ErrMessage.toStdString();
    t.XmlToPostgres();
    ASSERT_EQ(t.FPGOutput.size(), 1);
    EXPECT_TRUE(t.FPGOutput[0].startsWith(QStringLiteral("v := coalesce(v0::varchar,'') || '1' || '2'")));
    EXPECT_TRUE(t.FPGOutput[0].endsWith(QStringLiteral(" || '%1';").arg(operands - 1)));
}

} // namespace
