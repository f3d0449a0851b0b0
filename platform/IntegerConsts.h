#pragma once
// Names for the values of an integer type (colours are the case in point), so
// that stored forms, designs and property editors can read and write a value
// by its name. A unit registers its conversion pair for a type name; the last
// registration of a type is the one used.
#include <QString>

using TIdentToInt = bool (*)(const QString& ident, int& value);
using TIntToIdent = bool (*)(int value, QString& ident);

void RegisterIntegerConsts(const QString& typeName, TIdentToInt identToInt, TIntToIdent intToIdent);
// Withdraws the pair registered for the type (nothing when another pair replaced it).
void UnregisterIntegerConsts(const QString& typeName, TIdentToInt identToInt);

// Through the pair registered for the type; false when there is none or the
// name or value is not known.
bool IdentToInt(const QString& typeName, const QString& ident, int& value);
bool IntToIdent(const QString& typeName, int value, QString& ident);
