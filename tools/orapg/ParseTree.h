#pragma once
// The parser's XML tree: loaded into a compact tree of our own, read through
// light handles (children by element name, attributes, text). Every element
// and attribute remembers whether the translation read it, so that what it
// never looked at is reported instead of dropped.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Deeper nesting is refused: the translation walks the tree recursively.
// A flat chain of one operator (a || b || c ..., a + b + ..., a AND b AND
// ...) nests one level per operand in the tree, but is walked as a list:
// its links do not count.
inline constexpr int MaxParseTreeDepth = 1000;

struct TParseElement;
struct TParseAttribute;

// A handle on an element of a loaded tree, or none (isNull). Copying is
// free; it stays valid while its tree lives. The element a handle is taken
// to (a child, a sibling) counts as read.
class TNode {
public:
    TNode() = default;
    bool isNull() const { return E == nullptr; }
    // The first child element, or the first with that name (case-sensitive).
    TNode firstChildElement() const;
    TNode firstChildElement(QStringView Name) const;
    // The next sibling element, or the next with that name.
    TNode nextSiblingElement() const;
    TNode nextSiblingElement(QStringView Name) const;
    // Null for a null handle.
    const QString& tagName() const;
    // The parent element, without reading it.
    TNode parent() const;
    // The attribute's value (read), empty when missing.
    const QString& attribute(QStringView Name) const;
    // The text of the element and its descendants (all read).
    QString text() const;
    // Marks the element and everything below it as read: for parts the
    // translation looks at as a whole.
    void MarkRead() const;
    bool operator==(const TNode& o) const { return E == o.E; }

private:
    friend class TParseTree;
    friend int CountChildNodes(const TNode& Node, QStringView Name);
    explicit TNode(TParseElement* e) : E(e) {}
    TParseElement* E = nullptr;
};

class TParseTree {
public:
    TParseTree();
    ~TParseTree();
    TParseTree(const TParseTree&) = delete;
    TParseTree& operator=(const TParseTree&) = delete;

    // Builds the tree from XML bytes (the encoding from the byte-order mark
    // or the declaration, UTF-8 otherwise), keeping elements, attributes and
    // text; whitespace-only text, comments and processing instructions are
    // dropped. An empty, malformed or too deep text gives false with the
    // reason in Error and leaves the tree empty.
    bool Load(const QByteArray& Xml, QString& Error);
    // The document element; null for an empty tree.
    TNode Root() const;
    // What nothing read below Node (Node itself read or not): each element
    // as "parent/name", each attribute as "element@name". The subtree of an
    // element marked with SetChecked is left out (it was checked on its
    // own).
    static QStringList Unread(TNode Node);
    static void SetChecked(TNode Node);
    // Whether an element of that name is below Node, without reading any.
    static bool Contains(TNode Node, QStringView Name);
    // The texts of Node and everything below it, in order, one blank between
    // them: the words the parser kept of a part the translation cannot read.
    static QString Words(TNode Node);

private:
    const QString& Intern(QStringView Text);
    // The steps that build the tree, whichever reader reads the text.
    struct TBuild;
    // Plain UTF-8 XML read without QXmlStreamReader, which spends most of a
    // load reading the text a character at a time; it refuses anything it
    // leaves to QXmlStreamReader (another encoding, a DOCTYPE, CDATA, a
    // namespace, any fault, which that reader reports).
    class TPlainReader;
    bool ReadWithQt(const QByteArray& Xml, TBuild& Build, QString& Error);
    // Room for one element per '<' of the text is made before loading, so
    // that the elements never move.
    std::vector<TParseElement> Elements;
    std::vector<TParseAttribute> Attributes;
    struct TNames;
    std::unique_ptr<TNames> Names;
    TParseElement* RootElement = nullptr;
};

// The first direct child element with that name; null when there is none or
// when Node is null.
inline TNode Child(const TNode& Node, QStringView Name) { return Node.firstChildElement(Name); }
// Child of a child of ... along the names; null as soon as one is missing.
TNode ChildPath(const TNode& Node, std::initializer_list<QStringView> Names);
// The text of the element and its descendants; empty for a null element.
inline QString NodeText(const TNode& Node) { return Node.text(); }
// The attribute's value; empty when the node is null or has no such attribute.
inline QString NodeAttribute(const TNode& Node, QStringView Name) { return Node.attribute(Name); }
// The number of direct children with that element name.
int CountChildNodes(const TNode& Node, QStringView Name);
