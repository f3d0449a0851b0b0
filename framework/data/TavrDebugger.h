#pragma once
// Tracing facade of the data layer. Modules, tables and views report their
// life and their main methods to it; every operation does nothing, so the
// calls cost nothing and may stay in place.
#include <QString>

class QObject;

class TTavrDebugger {
public:
    static TTavrDebugger* GetDebugger() { return nullptr; }
    static void Attach(const QObject*) {}
    static void Detach(const QObject*) {}
    static void LogFunctionStart(const QObject*, const QString& /*function*/, bool /*logProperties*/ = false) {}
    static void LogFunctionStep(const QObject*) {}
    static void LogFunctionEnd(const QObject*) {}
    static void LogString(const QString&) {}
    static void SetLogFileName(const QString&) {}
    static void SetLogToFile(bool) {}
};

// Decimal text of a 32-bit code, as written into SQL text and templates.
QString LongToShortStr(int value);
