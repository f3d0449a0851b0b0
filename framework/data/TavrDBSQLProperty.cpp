/*
 * Expands macros in stored SQL texts into the text that is sent to the server. A property keeps
 * its lines unexpanded and each SQLWithOwner call builds a new string from them, so a changed
 * filter or prefix takes effect at the next call. The marked class replaces the schema macros, and
 * the pattern class passes that result on to the filter macros. ComposeViewSQL does similar work
 * for a view and, on PostgreSQL, can divert it to a temporary table that is filled once and then
 * filtered.
 */
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Exceptions.h"

namespace {
const QLatin1String OwnerMacro("<owner>");
const QLatin1String AdminMacro("<admin>");
const QLatin1String WhereMacro("<where_filter>");
const QLatin1String AndMacro("<and_filter>");
const QLatin1String PkMacro("<pk_code>");
const QLatin1String NoRows("WHERE 1=0");
} // namespace

void TTavrDBSQLProperty::SetText(const QString& text)
{
    // Splitting an empty string would give one empty line, so empty text becomes no lines and
    // Count() returns 0.
    FLines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    for (QString& line : FLines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    Changed();
}

void TTavrDBSQLProperty::Add(const QString& line)
{
    FLines.append(line);
    Changed();
}

void TTavrDBSQLProperty::Clear()
{
    FLines.clear();
    Changed();
}

void TTavrDBSQLProperty::Assign(const TTavrDBSQLProperty& source)
{
    if (&source == this)
        return;
    // Only the lines are taken over; the filter, the owner prefix and the filtering flag of this
    // property stay as they were.
    FLines = source.FLines;
    Changed();
}

void TTavrDBSQLProperty::SetSimpleFilter(const QString& value)
{
    if (value != FSimpleFilter)
        FSimpleFilter = value;
}

QString TTavrDBSQLProperty::SQLWithOwner() const { return QualifyWithOwner(FDBOwnerPrefix, Text().trimmed()); }

QString TTavrDBSQLProperty::TableName() const { return FIsSQL ? QString() : Text().trimmed(); }

QString TTavrDBMarkedSQLProperty::SQLWithOwner() const
{
    QString s = Text();
    s.replace(OwnerMacro, FDBOwnerPrefix, Qt::CaseInsensitive);
    return ExpandAdmin(s);
}

TTavrDBPatternSQLProperty::TTavrDBPatternSQLProperty()
{
    FSimpleFilter.clear();
    FFilteringEnabled = false;
}

QString TTavrDBPatternSQLProperty::SQLWithOwner() const
{
    return ExpandFilterMacros(TTavrDBMarkedSQLProperty::SQLWithOwner(), FFilteringEnabled, FSimpleFilter);
}

QString ExpandAdmin(const QString& text)
{
    QString s = text;
    s.replace(AdminMacro, AdminSchema, Qt::CaseInsensitive);
    return s;
}

QString ExpandFilterMacros(const QString& text, bool filteringOn, const QString& simpleFilter)
{
    QString s = text;
    if (!filteringOn) {
        s.remove(WhereMacro, Qt::CaseInsensitive);
        s.remove(AndMacro, Qt::CaseInsensitive);
        s.remove(PkMacro, Qt::CaseInsensitive);
        return s;
    }
    const bool empty = simpleFilter.isEmpty();
    // With the filter "ID=5", "FROM T<where_filter>" becomes "FROM T WHERE ID=5"; an empty filter
    // leaves "FROM T".
    s.replace(WhereMacro, empty ? QString() : QStringLiteral(" WHERE ") + simpleFilter, Qt::CaseInsensitive);
    s.replace(AndMacro, empty ? QString() : QStringLiteral(" AND ") + simpleFilter, Qt::CaseInsensitive);
    s.replace(PkMacro, simpleFilter, Qt::CaseInsensitive);
    return s;
}

QString QualifyWithOwner(const QString& prefix, const QString& text)
{
    QString p = prefix;
    if (!p.contains(QLatin1Char('.')))
        p += QLatin1Char('.');
    if (!text.contains(QLatin1Char('.')))
        return p + text;
    QString s = text;
    s.replace(OwnerMacro, p, Qt::CaseInsensitive);
    return ExpandAdmin(s);
}

QString ComposeViewSQL(const QString& sqlText, bool filteringOn, const QString& simpleFilter,
                       ITavrDBDataViewProps* viewInfo)
{
    QString r = sqlText;
    r.remove(QLatin1String("<owner>."), Qt::CaseInsensitive);
    r = ExpandAdmin(r);
    // Taken before the filter goes in, because the temporary table has to serve later filters too.
    QString base = r;
    base.remove(WhereMacro, Qt::CaseInsensitive);
    base.remove(AndMacro, Qt::CaseInsensitive);
    r = ExpandFilterMacros(r, filteringOn, simpleFilter);
    // The filter "1=0" expands to "WHERE 1=0", so a view still waiting for a real filter does not
    // build its temporary table.
    if (filteringOn && IsPostgreSQL && viewInfo && viewInfo->ViewFromTemp() && !r.contains(NoRows))
        r = ViewTempTableSQL(base, simpleFilter, viewInfo);
    return r;
}

QString ViewTempTableSQL(const QString& baseSQL, const QString& simpleFilter, ITavrDBDataViewProps* viewInfo)
{
    if (!viewInfo->TempCreated()) {
        CreateViewTempTable(baseSQL, viewInfo);
        // Set after the creation, so that an exception leaves the flag off and the next call tries
        // again.
        viewInfo->SetTempCreated(true);
    }
    QString r = QStringLiteral("SELECT * FROM TMP_VIEW_") + QString::number(viewInfo->Index());
    if (!simpleFilter.isEmpty())
        r += QStringLiteral(" WHERE ") + simpleFilter;
    return r;
}

QStringList ViewTempTableCommands(const QString& baseSQL, int index)
{
    QString body = baseSQL;
    body.remove(NoRows);
    const QString table = QStringLiteral("TMP_VIEW_") + QString::number(index);
    // The drop comes first so that a table of the same name left in the session does not make the
    // creation fail.
    return {QStringLiteral("DROP TABLE IF EXISTS ") + table,
            QStringLiteral("CREATE TEMPORARY TABLE ") + table + QStringLiteral(" ON COMMIT PRESERVE ROWS AS \r") + body};
}

void CreateViewTempTable(const QString& baseSQL, ITavrDBDataViewProps* viewInfo)
{
    // PostgreSQL shows a temporary table only to the session that made it, so the SELECT must run
    // on this connection's session.
    if (!CurrentSQLConnection)
        throw Exception(QStringLiteral("CreateViewTempTable: nu exista conexiune curenta"));
    for (const QString& command : ViewTempTableCommands(baseSQL, viewInfo->Index()))
        CurrentSQLConnection->ExecuteDirect(command);
}
