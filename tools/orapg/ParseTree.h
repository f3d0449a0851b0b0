#pragma once
// The parser's XML tree: loading it into a DOM document, and the few ways
// the translator reads it (children by element name, attributes, text).
#include <QByteArray>
#include <QDomElement>
#include <QString>

class QDomDocument;

// Deeper trees are refused: the translation walks the tree recursively.
inline constexpr int MaxParseTreeDepth = 1000;

// Builds the document from XML bytes (the encoding from the byte-order mark
// or the declaration, UTF-8 otherwise), keeping elements, attributes and
// text; whitespace-only text, comments and processing instructions are
// dropped. An empty, malformed or too deep text gives false with the reason
// in Error, and leaves Doc empty.
bool LoadParseTree(const QByteArray& Xml, QDomDocument& Doc, QString& Error);

// The first direct child element with that name (case-sensitive); a null
// element when there is none or when Node is null.
inline QDomElement Child(const QDomElement& Node, const QString& Name) { return Node.firstChildElement(Name); }
// Child of a child of ... along the names; null as soon as one is missing.
QDomElement ChildPath(const QDomElement& Node, std::initializer_list<QString> Names);
// The text of the element and its descendants; empty for a null element.
inline QString NodeText(const QDomElement& Node) { return Node.text(); }
// The attribute's value; empty when the node is null or has no such attribute.
QString NodeAttribute(const QDomElement& Node, const QString& Name);
// The number of direct children with that element name.
int CountChildNodes(const QDomElement& Node, const QString& Name);
