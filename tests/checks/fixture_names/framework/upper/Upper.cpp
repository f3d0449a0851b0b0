// From above, the library below is named as it may be: its own classes and Lib.
bool Below(QObject* o) { return o->inherits("Lib") && o->inherits("TUpperForm") && ClassName(o) == u"TUpperGrid"_s; }
