#pragma once
// The functions of a database client library loaded on first use: a missing
// library or function is a database error naming the library, with the
// SQLSTATE the driver reports for a failed connection.
#include "platform/OnDemandLibrary.h"
#include "platform/db/DbError.h"

inline void* DbClientSymbol(const char* Library, const QString& What, const char* Name, const QString& SqlState)
{
    QString error;
    void* const symbol = OnDemandSymbol(Library, Name, error);
    if (!symbol)
        throw EDBEngineError(QStringLiteral("Cannot use %1: %2").arg(What, error), SqlState);
    return symbol;
}
