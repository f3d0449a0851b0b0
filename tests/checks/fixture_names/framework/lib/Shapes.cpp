// Every shape of a class or a child named in a string, from below the classes.
#include <cstring>

const QString kSaveAs = QStringLiteral("BSaveAs");

bool Shapes(QObject* o, const QString& kind, int mode)
{
    bool a = o->inherits((QStringLiteral("TUpper") + kind).toLatin1());         // composed
    bool b = ClassName(o) == u"TUpperForm"_s;                                     // u"..."_s
    bool c = std::strcmp(o->metaObject()->className(), "TUpperGrid") == 0;       // strcmp
    bool d = qstrcmp(o->metaObject()->className(), "TUpperView") == 0;           // qstrcmp
    bool e = ClassName(o).toUpper().startsWith(QLatin1String("TUPP"));            // a part
    bool f = ClassName(o).compare(u"TUpperList", Qt::CaseInsensitive) == 0;       // compare(u"...")
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    bool g = cls.isEmpty() || QLatin1String("TUpperPanel") == cls;              // kept, compared later
    bool h = o->inherits(QByteArray("TUpperEdit").constData());                  // wrapped
    bool i = IsClass(o, "TUpperTabs");                                           // any text reaching IsClass
    bool m = std::string(o->metaObject()->className()) == "TUpperChart";         // std::string around it
    bool n = QString::compare(ClassName(o), QStringLiteral("TUpperTree")) == 0;  // QString::compare(a, b)
    QWidget* j = o->findChild<QWidget*>(QStringLiteral("BEdit"));                // a child by its name
    QWidget* k = o->findChild<QWidget*>(QStringLiteral("RBTema") + QString::number(mode)); // composed
    QWidget* l = o->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);   // no name: fine
    const QByteArray reloaded("Reloaded");
    QMetaObject::invokeMethod(o, reloaded.constData());                         // a method in a QByteArray
    const QString shade = QStringLiteral("Shadow");
    int s = o->property(shade.toLatin1()).toInt();                               // property(Name.toLatin1())
    int t = o->property(qPrintable(QStringLiteral("Shaded"))).toInt();          // a name wrapped twice
    o->setProperty(QByteArray("Tinted"), t);                                     // wrapped, set, never read
    // o->inherits("TGoneInAComment"): a comment is no code.
    bool p = o->objectName() == QStringLiteral("BSave");                        // an object's name and a literal
    bool q = QLatin1String("BOpen") != o->objectName();                         // either side
    bool r = o->objectName().compare(QLatin1String("PTop"), Qt::CaseInsensitive) == 0; // compare
    bool u = o->objectName().startsWith(u"PSide");                              // a part of the name
    const QString seen = o->objectName();
    bool v = seen == QLatin1String("BClose");                                   // kept, compared later
    bool w = o->objectName().compare(QStringLiteral("BSpecial") + QString::number(mode)) == 0; // composed
    bool x = o->objectName() == kind || o->objectName().startsWith(QLatin1String("qt_")); // data; Qt's own
    bool y = o->objectName() == QLatin1String("VPosDB");                        // a host's module, elsewhere
    bool z = o->objectName() == kSaveAs;                                        // a constant
    QString later;
    later = o->objectName();
    bool t = later == QLatin1String("BLater");                                  // given later, compared
    bool aa = QStringList{QStringLiteral("BFirst"), QLatin1String("BSecond")}.contains(o->objectName()); // a list
    static const QStringList panels{QStringLiteral("PLeft"), QStringLiteral("PRight")};
    bool ab = panels.contains(o->objectName(), Qt::CaseInsensitive);            // a list kept, searched later
    const QStringList data{kind};
    bool ac = data.contains(o->objectName());                                   // data: no name written
    return aa && ab && ac && a && b && c && d && e && f && g && h && i && m && n && j && k && l && s && p && q && r && u && v && w &&
           x && y && z && t && Named(o, "PMaster");
}

// A wrapper: its callers' names are looked up.
QWidget* Named(QObject* o, const QString& name) { return o->findChild<QWidget*>(name); }
