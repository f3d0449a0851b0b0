/*
 * Turns a routine's name into a call and carries its results back. Prepare looks the name up in
 * the catalogue and fills the parameters, the quoted call name and two flags; BuildStatement
 * prepares on demand and lets those flags choose between CALL, SELECT * FROM and SELECT. ExecProc
 * runs that statement itself and stores the first row in the parameters, while an inherited open
 * can use the same statement to show rows. Since preparing rebuilds the parameter list, values
 * have to be set after it.
 */
#include "platform/db/DbStoredProc.h"

namespace {

// One argument per row (none for a routine without arguments), the routine
// found first along the search path (or in the named schema).
const char* const ArgumentsSql = R"(
WITH r AS (
  SELECT p.oid, p.prokind::text AS kind, n.nspname::text AS schema, p.proname::text AS name,
         p.proretset OR t.typtype IN ('c', 'p') AND p.prorettype <> 'void'::regtype AS retrows,
         p.prorettype::int8 AS rettype, format_type(p.prorettype, NULL) AS retname,
         p.proallargtypes, p.proargtypes, p.proargmodes, p.proargnames
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_type t ON t.oid = p.prorettype
  WHERE lower(p.proname) = lower(:name)
    AND (CASE WHEN :schema = '' THEN n.nspname = ANY (current_schemas(true)) ELSE lower(n.nspname) = lower(:schema) END)
  ORDER BY coalesce(array_position(current_schemas(true), n.nspname), 0), p.pronargs
  LIMIT 1)
SELECT r.kind, r.schema, r.name, r.retrows, r.rettype, r.retname,
       a.i::int AS pos, a.t::int8 AS argtype, format_type(a.t, NULL) AS argtypename,
       coalesce(r.proargmodes[a.i]::text, 'i') AS mode, coalesce(r.proargnames[a.i], '') AS argname
FROM r LEFT JOIN LATERAL unnest(coalesce(r.proallargtypes, r.proargtypes::oid[])) WITH ORDINALITY AS a(t, i) ON true
ORDER BY a.i)";

// Types without a case of their own, such as varchar, uuid or arrays, travel as strings; the cast
// that BuildStatement adds from the server's type name gives them their real type again.
TFieldType ParamFieldType(TPgOid type)
{
    switch (type) {
    case PgOid::Bool: return ftBoolean;
    case PgOid::Int2: return ftSmallint;
    case PgOid::Int4: return ftInteger;
    case PgOid::Int8: case PgOid::Oid: return ftLargeint;
    case PgOid::Float4: case PgOid::Float8: return ftFloat;
    case PgOid::Numeric: return ftFMTBcd;
    case PgOid::Date: return ftDate;
    case PgOid::Time: return ftTime;
    case PgOid::Timestamp: case PgOid::Timestamptz: return ftDateTime;
    case PgOid::Bytea: return ftBlob;
    case PgOid::Text: return ftWideMemo;
    default: return ftWideString;
    }
}

} // namespace

TDBStoredProc::TDBStoredProc(QObject* owner) : TDBQuery(owner) {}

void TDBStoredProc::SetStoredProcName(const QString& name)
{
    // Setting the same name again keeps the prepared parameters and their values.
    if (name == FStoredProcName)
        return;
    // Rows on show belong to the old routine, so the query is closed before the name changes.
    if (Active())
        Close();
    FStoredProcName = name;
    Unprepare();
}

// The parameters stay in the list until the next Prepare clears them; only the flag and the call
// name go at once.
void TDBStoredProc::Unprepare()
{
    FPrepared = false;
    FCallName.clear();
}

void TDBStoredProc::Prepare()
{
    // The flag is set at the very end, so a lookup that raises leaves the routine unprepared and
    // the next call tries again.
    if (FPrepared)
        return;
    TDBConnection* conn = CheckConnection();
    const QString full = FStoredProcName.trimmed();
    // The last dot splits the name: "A.F" gives schema "A" and name "F". Without a dot the schema
    // is empty, which makes the SQL search the current path.
    const qsizetype dot = full.lastIndexOf(QLatin1Char('.'));
    const QString schema = dot < 0 ? QString() : full.left(dot);
    const QString name = dot < 0 ? full : full.mid(dot + 1);
    if (name.isEmpty())
        DatabaseError(QStringLiteral("No stored procedure name"), this);

    const TSqlParamScan scan = ScanSqlParams(QLatin1String(ArgumentsSql));
    TDBBindValues values;
    // Any name other than "name" receives the schema, so a new parameter in ArgumentsSql would
    // need its own case here.
    for (const QString& n : scan.Names)
        values.append({n == QLatin1String("name") ? name : schema, PgOid::Text});
    std::unique_ptr<TDBCursor> rows = conn->Driver()->Open(conn->NativeSQL(QLatin1String(ArgumentsSql), scan), values, false);

    TDBParams& params = Params();
    params.Clear();
    bool found = false, hasOut = false;
    TPgOid returnType = 0;
    QString returnName;
    int unnamed = 0;
    rows->Fetch(-1, [&](QVariant* v) {
        // Each row repeats the routine's own columns, so they are taken from the first row only.
        if (!found) {
            found = true;
            FIsProcedure = v[0].toString() == QLatin1String("p");
            FCallName = QuoteSqlIdentifier(v[1].toString()) + QLatin1Char('.') + QuoteSqlIdentifier(v[2].toString());
            FReturnsRows = v[3].toBool();
            returnType = TPgOid(v[4].toLongLong());
            returnName = v[5].toString();
        }
        // The LEFT JOIN still gives one row for a routine without arguments, with a null position;
        // it proves the routine exists but adds no parameter.
        if (v[6].isNull())
            return; // no arguments
        const QString mode = v[9].toString();
        QString argName = v[10].toString();
        // Unnamed arguments are numbered among themselves, not by position: a named argument
        // followed by two unnamed ones gives its name, PARAM1 and PARAM2.
        if (argName.isEmpty())
            argName = QStringLiteral("PARAM%1").arg(++unnamed);
        // Mode "t" is a column of RETURNS TABLE and counts as output like "o". Whatever is not
        // "o", "t" or "b", a variadic argument included, is passed as input.
        const TParamType type = mode == QLatin1String("o") || mode == QLatin1String("t") ? ptOutput
                                : mode == QLatin1String("b")                             ? ptInputOutput
                                                                                         : ptInput;
        hasOut = hasOut || type != ptInput;
        TDBParam& p = params.Add(argName, type);
        p.SetDataType(ParamFieldType(TPgOid(v[7].toLongLong())));
        p.SetServerTypeName(v[8].toString());
    });
    if (!found)
        DatabaseError(QStringLiteral("Stored procedure '%1' not found").arg(FStoredProcName), this);
    // A function's plain result comes first, as parameter 0.
    if (!FIsProcedure && !hasOut && !FReturnsRows && returnType != PgOid::Void) {
        // The list is rebuilt so that RESULT stands before the arguments. Functions with OUT
        // arguments, row results or a void type get no RESULT.
        TDBParams withResult;
        TDBParam& result = withResult.Add(QStringLiteral("RESULT"), ptResult);
        result.SetDataType(ParamFieldType(returnType));
        result.SetServerTypeName(returnName);
        for (int i = 0; i < params.Count(); ++i) {
            TDBParam& p = withResult.Add(params[i].Name(), params[i].ParamType());
            p.SetDataType(params[i].DataType());
            p.SetServerTypeName(params[i].ServerTypeName());
        }
        params = withResult;
    }
    // A function with a single OUT argument does not count as returning rows in the catalogue
    // query, but its OUT values are read as columns too, so it also needs SELECT * FROM.
    FReturnsRows = FReturnsRows || hasOut;
    FPrepared = true;
}

// Builds the argument list in parameter order. A plain function with two inputs becomes SELECT
// schema.name(first::type, second::type), with a driver placeholder for each input.
void TDBStoredProc::BuildStatement(QString& native, TDBBindValues& values)
{
    Prepare();
    TDBDriver* driver = CheckConnection()->Driver();
    values.clear();
    QStringList args;
    for (int i = 0; i < Params().Count(); ++i) {
        const TDBParam& p = Params()[i];
        // RESULT is the function's return value, not an argument of the call.
        if (p.ParamType() == ptResult)
            continue;
        if (p.ParamType() == ptOutput) {
            // A procedure's OUT arguments take a placeholder in the call.
            if (FIsProcedure)
                args.append(QStringLiteral("NULL::") + p.ServerTypeName());
            // A function's OUT arguments are left out altogether, because PostgreSQL finds a
            // function by its input arguments.
            continue;
        }
        values.append(p.Bind(0));
        // The placeholder index follows the bound values, not the parameters: for IN, OUT, IN the
        // second input has index 1. The cast lets the server pick the overload with exactly these
        // types.
        args.append(driver->Placeholder(int(values.size()) - 1) + QLatin1String("::") + p.ServerTypeName());
    }
    const QString call = FCallName + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')');
    // The procedure test comes first, because a procedure with OUT arguments has FReturnsRows set
    // as well.
    native = FIsProcedure ? QLatin1String("CALL ") + call
             : FReturnsRows ? QLatin1String("SELECT * FROM ") + call
                            : QLatin1String("SELECT ") + call;
}

// Calls the routine and keeps at most one row, so further rows of a set-returning function are not
// read here. When no row arrives, the parameters keep the values they had.
void TDBStoredProc::ExecProc()
{
    const TDBConnectionCall scope(Connection());
    TDBConnection* conn = CheckConnection();
    QString native;
    TDBBindValues values;
    BuildStatement(native, values);
    conn->BeforeCommand();
    std::unique_ptr<TDBCursor> cursor = conn->Driver()->Open(native, values, false);
    const QList<TDBColumn>& columns = cursor->Columns();
    cursor->Fetch(1, [&](QVariant* row) {
        // The result, then the OUT and INOUT values in argument order.
        int c = 0;
        // Columns are matched to parameters by position, not by name. A void function's one column
        // finds no output parameter and is dropped.
        for (int i = 0; i < Params().Count() && c < columns.size(); ++i) {
            TDBParam& p = Params()[i];
            if (p.ParamType() == ptResult || p.ParamType() == ptOutput || p.ParamType() == ptInputOutput)
                p.SetValue(row[c++]);
        }
    });
    cursor->Finish();
}
