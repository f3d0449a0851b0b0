/*
 * Answers what type a name has, from four sources: the routine's variables, its cursors, the open
 * query scopes and the schema. Variables and cursors are stored under trimmed upper-case keys and
 * last until the next StartRoutine, while the scopes are filled by the code that translates each
 * query. Declared types are resolved against what was added before them, so declarations have to
 * be added in their order in the source. A failed lookup gives an empty type or row, not an error.
 */
#include "tools/orapg/OraToPGNames.h"

#include "platform/StrUtils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Quotes go as well as case: "Emp"."Name" becomes EMP.NAME.
QString Upper(const QString& name) { return Trim(name).toUpper().remove(QLatin1Char('"')); }

} // namespace

void TOraNames::StartRoutine()
{
    FLocals.clear();
    FCursors.clear();
}

void TOraNames::AddLocal(const QString& Name, TOraValueType Type, const TOraRow& Row, bool ReadOnly, bool Record)
{
    // A second variable of the same name replaces the whole entry, its fields and flags included.
    FLocals.insert_or_assign(Trim(Name).toUpper(), TLocal{Type, Row, ReadOnly, Record});
}

const TOraNames::TLocal* TOraNames::Local(const QString& UpperName) const
{
    // The pointer stays good while other variables are added, as the map does not move its
    // entries, but not past StartRoutine, which clears them.
    const auto local = FLocals.find(UpperName);
    return local == FLocals.end() ? nullptr : &local->second;
}

// A name not yet known gets an entry of its own here, with no fields and both flags false.
void TOraNames::SetLocalType(const QString& UpperName, TOraValueType Type) { FLocals[UpperName].Type = Type; }

TOraValueType TOraNames::VariableType(const QString& Name) const
{
    const QString upper = Trim(Name).toUpper();
    if (const TLocal* local = Local(upper))
        return local->Type;
    // For r.sal the whole name R.SAL is tried first, then the variable R and its field SAL.
    const qsizetype dot = upper.indexOf(QLatin1Char('.'));
    const TLocal* record = dot > 0 ? Local(upper.left(dot)) : nullptr;
    const TOraValueType* field = record ? record->Row.Field(upper.mid(dot + 1).remove(QLatin1Char('"'))) : nullptr;
    return field ? *field : TOraValueType();
}

bool TOraNames::IsRecordField(const QString& UpperName) const
{
    const qsizetype dot = UpperName.indexOf(QLatin1Char('.'));
    return dot > 0 && FLocals.contains(UpperName.left(dot));
}

void TOraNames::AddCursor(const QString& Name, const TOraRow& Row) { FCursors.insert(Trim(Name).toUpper(), Row); }

TOraRow TOraNames::CursorRow(const QString& Name) const { return FCursors.value(Trim(Name).toUpper()); }

TOraValueType TOraNames::DeclaredType(const QString& Type) const
{
    const qsizetype anchor = Type.indexOf(u"%TYPE"_s, 0, Qt::CaseInsensitive);
    if (anchor <= 0)
        return OraValueTypeOfName(Type);
    const QString anchored = Trim(Type.left(anchor));
    if (Local(anchored.toUpper()))
        return VariableType(anchored);
    // Splits at the last dot, so hr.emp.sal%TYPE asks for table hr.emp and column SAL.
    const qsizetype dot = anchored.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        if (const TOraRow* table = FSchema.Table(anchored.left(dot)))
            if (const TOraValueType* column = table->Field(Upper(anchored.mid(dot + 1))))
                return *column;
    return {};
}

TOraRow TOraNames::DeclaredRow(const QString& Type) const
{
    const qsizetype rowType = Type.indexOf(u"%ROWTYPE"_s, 0, Qt::CaseInsensitive);
    if (rowType <= 0)
        return {};
    const QString source = Trim(Type.left(rowType));
    // Cursors are tried first, so a routine's cursor hides a table of the same name.
    if (const auto cursor = FCursors.constFind(source.toUpper()); cursor != FCursors.cend())
        return *cursor;
    const TOraRow* table = FSchema.Table(source);
    return table ? *table : TOraRow();
}

TOraNames::TScopeTable TOraNames::Table(const QString& Name, const QString& Alias) const
{
    TOraNames::TScopeTable t;
    t.Name = Upper(Name);
    // Without an alias the last part of the name serves: HR.EMP is known as EMP.
    t.Alias = Alias.isEmpty() ? t.Name.section(QLatin1Char('.'), -1) : Upper(Alias);
    if (const TOraRow* row = FSchema.Table(Name))
        t.Row = *row;
    return t;
}

TOraValueType TOraNames::ColumnType(const QString& Name) const
{
    if (Scopes.isEmpty())
        return {};
    const QString upper = Upper(Name);
    const qsizetype dot = upper.lastIndexOf(QLatin1Char('.'));
    const QString column = upper.mid(dot + 1);
    // For hr.emp.sal the column is SAL and the qualifier EMP; the schema's name is dropped.
    const QString qualifier = dot > 0 ? upper.left(dot).section(QLatin1Char('.'), -1) : QString();
    for (qsizetype s = Scopes.size() - 1; s >= 0; --s)
        for (const TOraNames::TScopeTable& table : Scopes[s]) {
            if (!qualifier.isEmpty() && qualifier != table.Alias &&
                qualifier != table.Name.section(QLatin1Char('.'), -1))
                continue;
            if (const TOraValueType* type = table.Row.Field(column))
                return *type;
            // The qualifier named this table, so an outer query's table of the same name must not
            // answer for a column not known here.
            if (!qualifier.isEmpty())
                return {};
        }
    return {};
}

QList<TOraValueType> TOraNames::ColumnTypes(const TOraNames::TScopeTable& Table, const QStringList& Columns)
{
    if (Columns.isEmpty())
        return Table.Row.Types;
    QList<TOraValueType> types;
    for (const QString& c : Columns) {
        const TOraValueType* type = Table.Row.Field(Upper(c).section(QLatin1Char('.'), -1));
        // An unknown column still takes its place, or the types after it would go to the wrong
        // values.
        types.append(type ? *type : TOraValueType());
    }
    return types;
}
