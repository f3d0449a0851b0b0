// Loading the parser's tree: whitespace between elements is no text, a tree
// too deep to walk is refused with a clear error, and what loads translates
// however deep it is.
#include "OraPGTestSupport.h"

#include "tools/orapg/ParseTree.h"

#include <QRegularExpression>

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
    TParseTree doc;
    QString error;
    ASSERT_TRUE(doc.Load("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<!-- note -->\n"
                         "<a x=\"1 &amp; 2\">\n  <b> v\xE3r </b>\n  <?pi ignored?>\n  <c><![CDATA[<x>]]></c>\n</a>",
                         error))
        << error.toStdString();
    const TNode a = doc.Root();
    EXPECT_EQ(NodeAttribute(a, QStringLiteral("x")), QStringLiteral("1 & 2"));
    EXPECT_EQ(NodeAttribute(a, QStringLiteral("y")), QString());
    EXPECT_EQ(a.firstChildElement().nextSiblingElement().nextSiblingElement(), TNode());
    EXPECT_EQ(NodeText(Child(a, QStringLiteral("b"))), QStringLiteral(" văr "));
    EXPECT_EQ(NodeText(ChildPath(a, {QStringLiteral("c")})), QStringLiteral("<x>"));
    EXPECT_TRUE(ChildPath(a, {QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("w")}).isNull());
    EXPECT_EQ(CountChildNodes(a, QStringLiteral("b")), 1);
    EXPECT_EQ(CountChildNodes(TNode(), QStringLiteral("b")), 0);
}

// A loaded tree as text: tag[attribute=value,...](text){children}.
QString Shown(const TNode& e)
{
    if (e.isNull())
        return QStringLiteral("-");
    QString s = e.tagName();
    QStringList children;
    QString text;
    for (TNode c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        children.append(Shown(c));
    if (children.isEmpty())
        text = e.text();
    for (const char* a : {"x", "y"})
        if (!e.attribute(QString::fromLatin1(a)).isEmpty())
            s += QStringLiteral("[%1=%2]").arg(QLatin1String(a), e.attribute(QString::fromLatin1(a)));
    if (!text.isEmpty())
        s += QStringLiteral("(%1)").arg(text);
    if (!children.isEmpty())
        s += QStringLiteral("{%1}").arg(children.join(QLatin1Char(',')));
    return s;
}

// Plain UTF-8 XML and the rest (another encoding, CDATA, a DOCTYPE, a
// namespace) read to the same tree: references replaced, line ends LF,
// line ends and tabs of an attribute blanks, text between elements whole;
// what XML refuses is refused, with the reader's reason.
TEST(ParseTreeTest, TheTextIsReadAsXmlReadsIt)
{
    struct TCase {
        QByteArray Xml;
        const char* Tree;
    };
    const TCase cases[] = {
        {"<a x=\"1 &amp; 2\" y='&lt;&gt;&quot;&apos;'><b>t&#65;&#x42;</b></a>", "a[x=1 & 2][y=<>\"']{b(tAB)}"},
        {"<a>x\r\ny\rz</a>", "a(x\ny\nz)"},
        {"<a x=\"1\t2\r\n3\n4\"/>", "a[x=1 2 3 4]"},
        {"<a> <b/> t &amp; <c/>\n</a>", "a{b,c}"},
        {"<a><b/> t &amp; </a>", "a{b}"},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><!--c--><?p x?>\n<a>\xC4\x83</a>\n<!--end-->", "a(\xC4\x83)"},
        {"<?xml version=\"1.0\" standalone='yes' ?><a/>", "a"},
        {"<a x=\"\xC8\x99\"/>", "a[x=\xC8\x99]"},
        {"<a>&#x1F600;</a>", "a(\xF0\x9F\x98\x80)"},
        {"<a><b>1</b><b>2</b></a >", "a{b(1),b(2)}"},
        {"<a>x<!--c-->y<?p q?>z</a>", "a(xyz)"},
        {"<a> \r\n x</a>", "a( \n x)"},
        {"<a x='ab' y='&#97;b'><ab>ab</ab><b>&#97;b</b></a>", "a[x=ab][y=ab]{ab(ab),b(ab)}"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a>v\xE3r</a>", "a(v\xC4\x83r)"},
        {"<a><![CDATA[<x> & ]]></a>", "a(<x> & )"},
        {"<p:a xmlns:p=\"urn:x\"><p:b/></p:a>", "p:a{p:b}"},
    };
    for (const TCase& c : cases) {
        TParseTree doc;
        QString error;
        ASSERT_TRUE(doc.Load(c.Xml, error)) << c.Xml.constData() << " " << error.toStdString();
        EXPECT_EQ(Shown(doc.Root()), QString::fromUtf8(c.Tree)) << c.Xml.constData();
    }
    const QByteArray refused[] = {
        "<a><b></a></b>", "<a x=1/>", "<a x='1' x='2'/>", "<a>&nope;</a>", "<a>&#1;</a>", "<a>\x01</a>",
        "<a>\xFF</a>", "<a>]]></a>", "<a/><b/>", "text<a/>", "<a><!-- x -- y --></a>", "<a", "<a x='<'/>",
        "<a>", "<?xml version='1.0'?><?xml version='1.0'?><a/>", "<a x='1'y='2'/>", "<a>&#xD800;</a>",
        "<?xml version='1.0\xA5'?><a/>", "<?xml encoding='UTF-8' version='1.0'?><a/>",
        "<?xml version='1.0' version='1.0'?><a/>", "<?xml version='1.0'encoding='UTF-8'?><a/>",
        "<?xml version='1.0' standalone='maybe'?><a/>", "<a>&#+65;</a>", "<a>&# 65;</a>", "<a>&#X41;</a>", "<a>&#;</a>", "<a>&#x110000;</a>",
    };
    for (const QByteArray& xml : refused) {
        TParseTree doc;
        QString error;
        EXPECT_FALSE(doc.Load(xml, error)) << xml.constData();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Raspunsul serverului TO_XML nu este XML valid"))) << xml.constData();
        EXPECT_TRUE(doc.Root().isNull()) << xml.constData();
    }
}

// Whether a name is below an element: anywhere in its subtree however deep,
// never the element itself nor anything beside or above it, and without
// reading what it passes.
TEST(ParseTreeTest, ContainsLooksOnlyBelowTheElement)
{
    TParseTree doc;
    QString error;
    ASSERT_TRUE(doc.Load("<r><a><b><c/></b><d><e><f/></e></d></a><g/></r>", error)) << error.toStdString();
    const TNode a = Child(doc.Root(), u"a");
    struct TCase {
        const char* Name;
        bool Below;
    };
    for (const TCase& c : {TCase{"f", true}, TCase{"c", true}, TCase{"d", true}, TCase{"a", false}, TCase{"g", false},
                           TCase{"r", false}, TCase{"x", false}})
        EXPECT_EQ(TParseTree::Contains(a, QString::fromLatin1(c.Name)), c.Below) << c.Name;
    EXPECT_EQ(TParseTree::Unread(a), QStringList({QStringLiteral("a/b"), QStringLiteral("a/d")}));
    EXPECT_FALSE(TParseTree::Contains(Child(a, u"b"), u"e"));
    EXPECT_FALSE(TParseTree::Contains(TNode(), u"a"));
}

// A text broken into a great many pieces (by comments, processing
// instructions or child elements) loads whole, by either reader; joining
// must not keep a copy of the text so far for every piece, which for this
// text would be gigabytes.
TEST(ParseTreeTest, ATextInManyPiecesLoadsWhole)
{
    constexpr int pieces = 100000;
    struct TCase {
        const char* Name;
        QByteArray Prolog;
        QByteArray Between;
    };
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const TCase cases[] = {
        {"comments", {}, "<!---->"},
        {"processing instructions", {}, "<?p?>"},
        {"children", {}, "<b/>"},
        {"comments, another encoding", latin1, "<!---->"},
        {"children, another encoding", latin1, "<b/>"},
    };
    for (const TCase& c : cases) {
        QByteArray xml = c.Prolog + "<a>";
        for (int i = 0; i < pieces; ++i)
            xml += "x" + c.Between;
        xml += "y</a>";
        TParseTree doc;
        QString error;
        ASSERT_TRUE(doc.Load(xml, error)) << c.Name << " " << error.toStdString();
        const QString whole = QString(pieces, u'x') + u'y';
        EXPECT_EQ(TParseTree::Words(doc.Root()), whole) << c.Name;
        EXPECT_EQ(doc.Root().text(), whole) << c.Name;
    }
}

// Names, values and texts are kept once each, found again by a hash of their
// characters: among this many names of one length and first letter some
// share a hash (n099472 and n115161 do now), and the table grows many times
// while the tree already points at what it keeps. Each still reads as
// itself, by either reader.
TEST(ParseTreeTest, ManyNamesLoadEachAsItself)
{
    constexpr int names = 120000;
    const auto name = [](int i) { return QStringLiteral("n%1").arg(i, 6, 10, QLatin1Char('0')); };
    QByteArray body = "<r>";
    for (int i = 0; i < names; ++i) {
        const QByteArray n = name(i).toLatin1();
        body += "<" + n + " " + n + "='" + n + "'>" + n + "</" + n + ">";
    }
    body += "</r>";
    for (const QByteArray& prolog : {QByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")}) {
        TParseTree doc;
        QString error;
        ASSERT_TRUE(doc.Load(prolog + body, error)) << error.toStdString();
        int i = 0;
        for (TNode e = doc.Root().firstChildElement(); !e.isNull(); e = e.nextSiblingElement(), ++i) {
            const QString n = name(i);
            ASSERT_EQ(e.tagName(), n) << prolog.constData();
            ASSERT_EQ(e.attribute(n), n) << prolog.constData();
            ASSERT_EQ(e.text(), n) << prolog.constData();
        }
        EXPECT_EQ(i, names) << prolog.constData();
    }
}

TEST(ParseTreeTest, TooDeepIsRefused)
{
    TParseTree doc;
    QString error;
    EXPECT_TRUE(doc.Load(Nested(MaxParseTreeDepth), error)) << error.toStdString();
    EXPECT_FALSE(doc.Load(Nested(MaxParseTreeDepth + 1), error));
    EXPECT_EQ(error, QStringLiteral("Arborele XML are mai mult de %1 niveluri").arg(MaxParseTreeDepth));
    EXPECT_TRUE(doc.Root().isNull());

    TOracleToPostGre t;
    EXPECT_FALSE(t.LoadXml(Nested(100000)));
    EXPECT_EQ(t.ErrMessage(), error);
}

// An entity of the document's own type brings in elements without a '<' of
// their own in the text: more of them than that is refused, not loaded.
TEST(ParseTreeTest, ElementsBroughtInByEntitiesAreCounted)
{
    TParseTree doc;
    QString error;
    EXPECT_TRUE(doc.Load("<!DOCTYPE r [<!ENTITY e \"<a/>\">]><r>&e;</r>", error)) << error.toStdString();
    EXPECT_EQ(CountChildNodes(doc.Root(), QStringLiteral("a")), 1);
    EXPECT_FALSE(doc.Load("<!DOCTYPE r [<!ENTITY e \"<a/>\">]><r>&e;&e;&e;&e;&e;&e;&e;&e;</r>", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.Root().isNull());
}

// A long concatenation nests one level per operand: a flat chain of one
// operator is no deep nesting, and translates whole, every operand in its
// place, however many there are.
TEST(ParseTreeTest, LongChainsTranslate)
{
    const int operands = 3 * MaxParseTreeDepth;
    QByteArray chain = "<right expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                       "<full_name>v0</full_name></objectName></column_referenced_expr></right>";
    for (int i = 1; i < operands; ++i)
        chain = "<right expr_type=\"concatenate_t\"><binary_expr operator=\"||\">" + chain.replace("<right ", "<first_expr ")
                    .replace("</right>", "</first_expr>") +
                "<second_expr expr_type=\"simple_constant_t\"><constant_expr><literal><value>'" + QByteArray::number(i) +
                "'</value></literal></constant_expr></second_expr></binary_expr></right>";
    // In a procedure whose parameter v0 is a text.
    const QByteArray xml = "<sqlscript><statement type=\"sstplsql_createprocedure\"><procedure_specification_statement>"
                           "<procedure_name><full_name>P</full_name></procedure_name><parameter_declaration_list>"
                           "<parameter_declaration><name><full_name>v0</full_name></name><datatype><value>VARCHAR2"
                           "</value></datatype></parameter_declaration></parameter_declaration_list>"
                           "<body_statement_list><statement type=\"sst_assignstmt\"><assignment_statement>"
                           "<left expr_type=\"simple_object_name_t\"><column_referenced_expr><objectName object_type=\"unknown\">"
                           "<full_name>v</full_name></objectName></column_referenced_expr></left>" +
                           chain + "</assignment_statement></statement></body_statement_list>"
                                   "</procedure_specification_statement></statement></sqlscript>";
    TOracleToPostGre t;
    ASSERT_TRUE(t.LoadXml(xml)) << t.ErrMessage().toStdString();
    t.XmlToPostgres();
    const QString assigned = t.PGOutput().filter(QRegularExpression(QStringLiteral("^v := "))).value(0);
    EXPECT_TRUE(assigned.startsWith(QStringLiteral("v := (coalesce(v0, '') || '1' || '2'")))
        << assigned.left(80).toStdString();
    EXPECT_TRUE(assigned.endsWith(QStringLiteral(" || '%1');").arg(operands - 1)));

    // Nesting of another kind counts: the same depth in parentheses is refused.
    QByteArray nested =
        "<x expr_type=\"simple_constant_t\"><constant_expr><literal><value>1</value></literal></constant_expr></x>";
    for (int i = 0; i < MaxParseTreeDepth; ++i)
        nested = "<x expr_type=\"parenthesis_t\"><parenthesis_expr>" +
                 nested.replace("<x ", "<first_expr ").replace("</x>", "</first_expr>") + "</parenthesis_expr></x>";
    EXPECT_FALSE(t.LoadXml("<sqlscript>" + nested + "</sqlscript>"));
}

} // namespace
