#include "tools/orapg/OraToPGSchema.h"

#include "platform/StrUtils.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A name the catalogue can be asked about without an error, which would
// break off the transaction the connection's owner may have open: a table
// or a schema and a table, each a plain or a quoted identifier. A third
// part (another package's cursor, schema.package.cursor) would be read as
// a database, which the server refuses for any but its own.
bool IsRelationName(const QString& name)
{
    static const QRegularExpression relation(
        u"^\\s*(?:[A-Za-z_][A-Za-z0-9_$]*|\"[^\"]+\")(?:\\.(?:[A-Za-z_][A-Za-z0-9_$]*|\"[^\"]+\"))?\\s*$"_s);
    return relation.match(name).hasMatch();
}

// A name as the tables are kept under: upper case, without quotes.
QString Key(const QString& name)
{
    QString k = Trim(name).toUpper();
    return k.remove(QLatin1Char('"'));
}

// A routine's key: its package's and its own, each as Key makes it. The walk
// asks for every call it meets, mostly with names that are keys already
// (printable ASCII, no lower-case letter, no quote), which are taken as
// they are.
QString RoutineKey(const QString& Package, const QString& Name)
{
    auto isKey = [](const QString& name) {
        return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
            return c.unicode() > 0x20 && c.unicode() < 0x7F && c != QLatin1Char('"') &&
                   !(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        });
    };
    const QString package = isKey(Package) ? Package : Key(Package);
    const QString name = isKey(Name) ? Name : Key(Name);
    QString key;
    key.reserve(package.size() + 1 + name.size());
    key += package;
    key += QLatin1Char('.');
    key += name;
    return key;
}

} // namespace

void TOraRow::Add(const QString& Name, TOraValueType Type)
{
    Names.append(Key(Name));
    Types.append(Type);
}

const TOraValueType* TOraRow::Field(const QString& UpperName) const
{
    const qsizetype i = Names.indexOf(UpperName);
    return i < 0 ? nullptr : &Types[i];
}

bool TOraParameter::Writes() const { return Mode.contains(u"OUT"_s, Qt::CaseInsensitive); }

bool TOraParameter::OutOnly() const
{
    return Writes() && !Mode.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(u"IN"_s);
}

bool TOraRoutine::WritesArguments() const
{
    return std::any_of(Parameters.begin(), Parameters.end(), [](const TOraParameter& p) { return p.Writes(); });
}

int TOraRoutine::PgParams() const
{
    const int n = int(Parameters.size());
    return (IsFunction ? n + 1 : n) + (HasFakeParam() ? 1 : 0);
}

bool TOraRoutine::HasFakeParam() const
{
    return IsFunction ? Parameters.isEmpty() : Parameters.size() == 1 && WritesArguments();
}

void TOraSchema::AddColumn(const QString& Table, const QString& Column, const QString& OracleType)
{
    FTables[Key(Table)].Add(Column, OraValueTypeOfName(OracleType));
}

void TOraSchema::SetConnection(TDBConnection* Connection)
{
    FConnection = Connection;
    FMissingTables.clear();
    FMissingFunctions.clear();
    FServerNames.clear();
    FServerRequired.clear();
}

// The catalogue finds the table as the server would read the name in a
// query: unquoted parts in lower case, along the search path.
const TOraRow* TOraSchema::Table(const QString& Name)
{
    const QString key = Key(Name);
    if (const auto known = FTables.constFind(key); known != FTables.cend())
        return &*known;
    if (!FConnection || key.isEmpty() || FMissingTables.contains(key) || !IsRelationName(Name))
        return nullptr;
    TDBQuery q;
    q.SetConnection(FConnection);
    q.SetSQL(u"SELECT a.attname::text, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
             "WHERE a.attrelid = to_regclass(:NUME) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"_s);
    q.ParamByName(u"NUME"_s).SetAsString(Trim(Name));
    q.Open();
    TOraRow row;
    for (q.First(); !q.Eof(); q.Next())
        row.Add(q.Fields()[0]->AsString(), OraValueTypeOfPg(q.Fields()[1]->AsString()));
    if (row.IsEmpty()) {
        FMissingTables.insert(key);
        return nullptr;
    }
    return &*FTables.insert(key, row);
}

void TOraSchema::AddRoutine(const QString& Package, const QString& Name, const TOraRoutine& Routine)
{
    FRoutines.insert_or_assign(RoutineKey(Package, Name), Routine);
}

const TOraRoutine* TOraSchema::Routine(const QString& Package, const QString& Name) const
{
    const auto r = FRoutines.find(RoutineKey(Package, Name));
    return r == FRoutines.end() ? nullptr : &r->second;
}

bool TOraSchema::ServerResultColumns(const QString& PgName, QStringList& Columns)
{
    const QString key = Key(PgName);
    if (const auto known = FServerFunctions.constFind(key); known != FServerFunctions.cend()) {
        Columns = *known;
        return true;
    }
    if (!FConnection || FMissingFunctions.contains(key))
        return false;
    // One visible function of the name: its INOUT and OUT parameters.
    TDBQuery q;
    q.SetConnection(FConnection);
    q.SetSQL(u"SELECT coalesce((SELECT string_agg(a.n, ',' ORDER BY a.i) FROM unnest(p.proargnames, p.proargmodes) "
             "WITH ORDINALITY AS a(n, m, i) WHERE a.m IN ('b', 'o')), '') FROM pg_proc p "
             "WHERE p.proname = lower(:NUME) AND pg_function_is_visible(p.oid)"_s);
    q.ParamByName(u"NUME"_s).SetAsString(Trim(PgName).remove(QLatin1Char('"')));
    q.Open();
    if (q.RecordCount() != 1) {
        FMissingFunctions.insert(key);
        return false;
    }
    q.First();
    const QString columns = q.Fields()[0]->AsString();
    Columns = columns.isEmpty() ? QStringList() : columns.split(QLatin1Char(','));
    FServerFunctions.insert(key, Columns);
    return true;
}

bool TOraSchema::ServerHasFunction(const QString& PgName)
{
    const QString key = Key(PgName);
    if (const auto known = FServerNames.constFind(key); known != FServerNames.cend())
        return *known;
    const QStringList parts = key.split(QLatin1Char('.'));
    if (!FConnection || key.isEmpty() || parts.size() > 2)
        return false;
    TDBQuery q;
    q.SetConnection(FConnection);
    q.SetSQL(
        u"SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace, (SELECT lower(:SCHEMA) AS s) a "
        "WHERE p.proname = lower(:NUME) AND CASE WHEN a.s = '' THEN pg_function_is_visible(p.oid) "
        "ELSE n.nspname = a.s END"_s);
    q.ParamByName(u"SCHEMA"_s).SetAsString(parts.size() == 2 ? parts[0] : QString());
    q.ParamByName(u"NUME"_s).SetAsString(parts.last());
    q.Open();
    q.First();
    const bool known = q.Fields()[0]->AsInteger() > 0;
    FServerNames.insert(key, known);
    return known;
}

bool TOraSchema::ServerRequiredArguments(const QString& PgName, int& Required)
{
    const QString key = Key(PgName);
    if (!FServerRequired.contains(key)) {
        int required = -1;
        if (FConnection && !key.isEmpty()) {
            TDBQuery q;
            q.SetConnection(FConnection);
            q.SetSQL(u"SELECT pronargs - pronargdefaults FROM pg_proc WHERE proname = lower(:NUME) AND "
                     "pg_function_is_visible(oid)"_s);
            q.ParamByName(u"NUME"_s).SetAsString(Trim(PgName).remove(QLatin1Char('"')));
            q.Open();
            if (q.RecordCount() == 1) {
                q.First();
                required = q.Fields()[0]->AsInteger();
            }
        }
        FServerRequired.insert(key, required);
    }
    Required = FServerRequired.value(key);
    return Required >= 0;
}

bool TOraSchema::ServerHasHiddenParameters(const QString& PgName)
{
    QStringList columns;
    return ServerResultColumns(PgName, columns) &&
           (columns.value(0).compare(u"zqe_result"_s, Qt::CaseInsensitive) == 0 ||
            columns.contains(u"fakeparam"_s, Qt::CaseInsensitive));
}
