void Use(QObject* o)
{
    o->setProperty("Colour", 1);          // declared
    o->setProperty("Marker", true);       // dynamic, read below
    bool m = o->property("Marker").toBool();
    o->setProperty("Colur", 2);           // a typo nothing reads
    int t = o->property("Tagg").toInt();  // read, never set
    o->setProperty("Tag", 3);             // the Tag by its name, both ways
    t = o->property("Tag").toInt();
    QMetaObject::invokeMethod(o, "Refresh");
}
