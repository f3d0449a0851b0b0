// A module below everything: no class of the framework is below it.
bool Beside(QObject* o) { return o->inherits("Lib") || o->inherits("QObject"); }
