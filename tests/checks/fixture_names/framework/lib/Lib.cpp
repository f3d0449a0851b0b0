void Use(QObject* o)
{
    o->setProperty("Colour", 1);          // declared
    o->setProperty("Marker", true);       // dynamic, read below
    bool m = o->property("Marker").toBool();
    o->setProperty("Colur", 2);           // a typo nothing reads
    int t = o->property("Tagg").toInt();  // read, never set
    QMetaObject::invokeMethod(o, "Refresh");
}
