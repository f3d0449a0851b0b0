class Plain : public QObject {};

constexpr char kTag[] = "Tagged";
const char* const kinds[] = {"Lib", "Missing"};

int IntProp(const QObject* o, const char* name) { return o->property(name).toInt(); }

bool Is(const QObject* o, const char* cls) { return o->inherits(cls); }

void Call(QObject* o, const char* method) { QMetaObject::invokeMethod(o, method); }

void Names(QObject* o)
{
    bool known = o->inherits("Lib") && o->inherits("QObject"); // ours and Qt's
    bool gone = o->inherits("TGone");                          // no such class
    bool plain = o->inherits("Plain");                         // no meta-object of its own
    bool typo = o->inherits("QObjekt");                        // no such Qt class
    int colour = IntProp(o, "Colour");                         // declared
    int colr = IntProp(o, "Colr");                             // a typo through a wrapper
    int tagged = o->property(kTag).toInt();                    // read through a constant, never set
    for (const char* kind : kinds)
        known = known && o->inherits(kind);    // one of them is no class
    known = Is(o, "Lib") && Is(o, "Vanished"); // a class through a wrapper
    const char* picked = Pick();
    int any = o->property(picked).toInt(); // a name nothing follows
    for (int i = 0; i < o->metaObject()->propertyCount(); ++i)
        (void)o->metaObject()->property(i); // an index, not a name
}

bool Compared(QObject* o)
{
    return ClassName(o) == QLatin1String("Lib") || ClassName(o) != QLatin1String("TLost") ||
           QString::fromLatin1(o->metaObject()->className()).compare(QLatin1String("TAlsoLost"), Qt::CaseInsensitive) ==
               0;
}

// Framework classes by their names, though one declares a meta-object.
bool Ours(QObject* o)
{
    return o->inherits("TTavrPlanted") || QLatin1String(o->metaObject()->className()) == QLatin1String("TavrCompared");
}

int Indexes(QObject* o, const char* slot)
{
    const QMetaObject* m = o->metaObject();
    return m->indexOfMethod("Reload()") + m->indexOfSlot(QMetaObject::normalizedSignature("Redraw(int)")) +
           m->indexOfProperty("Colour") + m->indexOfProperty("Shade") + m->indexOfSignal(slot);
}
