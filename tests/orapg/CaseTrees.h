/*
 * Turns plain C strings into QStrings and hands them to the builders of OraTrees, so that a case
 * can nest its calls much as the Oracle source nests. The helpers return a piece of tree as a
 * QString that the next one takes as an argument; In and Out return parameter records instead.
 * Names, types and numbers are read as Latin-1 and only string constants as UTF-8, so other
 * letters belong in Text.
 */
#pragma once
// Short names for the trees the cases on the server are written with, from
// plain C strings: constants, names, parameters, declarations, calls.
#include "OraTrees.h"

namespace CaseTrees {

inline QString Num(const char* v) { return OraTrees::Lit(QString::fromLatin1(v)); }
// A string constant.
inline QString Text(const char* v) { return OraTrees::Str(QString::fromUtf8(v)); }
inline QString Var(const char* name) { return OraTrees::Name(QString::fromLatin1(name)); }
inline QString Col(const char* name) { return OraTrees::Col(QString::fromLatin1(name)); }
inline OraTrees::TParam In(const char* name, const char* type, const QString& byDefault = {})
{
    return {QString::fromLatin1(name), QString::fromLatin1(type), QString(), byDefault};
}
// Pass "IN OUT" as the mode for a parameter that also brings a value in; the default stays unset.
inline OraTrees::TParam Out(const char* name, const char* type, const char* mode = "OUT")
{
    return {QString::fromLatin1(name), QString::fromLatin1(type), QString::fromLatin1(mode)};
}
inline QString Set(const char* target, const QString& value)
{
    return OraTrees::Assign(QString::fromLatin1(target), value);
}
inline QString Decl(const char* name, const char* type, const QString& initial = {})
{
    return OraTrees::VarDecl(QString::fromLatin1(name), QString::fromLatin1(type), initial);
}
inline QString CallOf(const char* procedure, const QStringList& args)
{
    return OraTrees::CallStmt(OraTrees::Call(QString::fromLatin1(procedure), args));
}
// name => value
inline QString Named(const char* name, const QString& value)
{
    return OraTrees::Binary("ref_arrow_t", "=>", Var(name), value);
}
inline QString Table(const char* name, const char* alias = "")
{
    return OraTrees::Table(QString::fromLatin1(name), QString::fromLatin1(alias));
}

} // namespace CaseTrees
