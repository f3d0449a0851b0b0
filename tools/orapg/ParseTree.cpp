#include "tools/orapg/ParseTree.h"

#include <QDomDocument>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

bool LoadParseTree(const QByteArray& Xml, QDomDocument& Doc, QString& Error)
{
    Doc = QDomDocument();
    Error.clear();
    QXmlStreamReader reader(Xml);
    QDomElement current;
    int depth = 0;
    bool hasRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > MaxParseTreeDepth) {
                Error = u"Arborele XML are mai mult de %1 niveluri"_s.arg(MaxParseTreeDepth);
                Doc = QDomDocument();
                return false;
            }
            QDomElement element = Doc.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (current.isNull())
                Doc.appendChild(element);
            else
                current.appendChild(element);
            current = element;
            hasRoot = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            current = current.parentNode().toElement();
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace() && depth > 0)
                current.appendChild(Doc.createTextNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !hasRoot) {
        Error = Xml.trimmed().isEmpty()
                    ? u"Raspunsul serverului TO_XML este gol"_s
                    : u"Raspunsul serverului TO_XML nu este XML valid (linia %1, coloana %2): %3"_s.arg(
                          QString::number(reader.lineNumber()), QString::number(reader.columnNumber()),
                          reader.errorString());
        Doc = QDomDocument();
        return false;
    }
    return true;
}

QDomElement ChildPath(const QDomElement& Node, std::initializer_list<QString> Names)
{
    QDomElement n = Node;
    for (const QString& name : Names) {
        if (n.isNull())
            break;
        n = n.firstChildElement(name);
    }
    return n;
}

QString NodeAttribute(const QDomElement& Node, const QString& Name) { return Node.attribute(Name); }

int CountChildNodes(const QDomElement& Node, const QString& Name)
{
    int n = 0;
    for (QDomElement c = Node.firstChildElement(Name); !c.isNull(); c = c.nextSiblingElement(Name))
        ++n;
    return n;
}
