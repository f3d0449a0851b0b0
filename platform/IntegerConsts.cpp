/*
 * Keeps one process-wide hash from type name to a pair of conversion functions, which registering
 * fills and both lookups call through.
 */
#include "platform/IntegerConsts.h"

#include <QHash>

namespace {

struct Pair {
    TIdentToInt IdentToInt = nullptr;
    TIntToIdent IntToIdent = nullptr;
};

QHash<QString, Pair>& Registry()
{
    // Built on first use, so registering from another unit's static initializer works whatever the
    // initialization order.
    static QHash<QString, Pair> registry;
    return registry;
}

} // namespace

void RegisterIntegerConsts(const QString& typeName, TIdentToInt identToInt, TIntToIdent intToIdent)
{
    Registry().insert(typeName, Pair{identToInt, intToIdent});
}

void UnregisterIntegerConsts(const QString& typeName, TIdentToInt identToInt)
{
    const auto it = Registry().constFind(typeName);
    if (it != Registry().constEnd() && it->IdentToInt == identToInt)
        Registry().remove(typeName);
}

bool IdentToInt(const QString& typeName, const QString& ident, int& value)
{
    const auto it = Registry().constFind(typeName);
    // An unknown type stops at the end check; a registered function is called without a null test,
    // so it must be set.
    return it != Registry().constEnd() && it->IdentToInt(ident, value);
}

bool IntToIdent(const QString& typeName, int value, QString& ident)
{
    const auto it = Registry().constFind(typeName);
    return it != Registry().constEnd() && it->IntToIdent(value, ident);
}
