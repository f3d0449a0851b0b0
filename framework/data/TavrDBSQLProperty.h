#pragma once
// SQL texts and table names written once with schema and filter macros and
// expanded just before use:
//   "<owner>"        the schema of the property (DBOwnerPrefix)
//   "<admin>"        the administration schema RAVUVIVIV
//   "<where_filter>" " WHERE " + the simple filter (nothing when empty or off)
//   "<and_filter>"   " AND " + the simple filter (likewise)
//   "<pk_code>"      the simple filter itself (a key value), nothing when off
// Macro names match in any letter case.
#include <QString>
#include <QStringList>

class ITavrDBDataViewProps;

inline const QString AdminSchema = QStringLiteral("RAVUVIVIV");

// A table name or an SQL text, one line per item.
class TTavrDBSQLProperty {
public:
    TTavrDBSQLProperty() = default;
    virtual ~TTavrDBSQLProperty() = default;
    TTavrDBSQLProperty(const TTavrDBSQLProperty&) = delete;
    TTavrDBSQLProperty& operator=(const TTavrDBSQLProperty&) = delete;

    const QStringList& Lines() const { return FLines; }
    int Count() const { return int(FLines.size()); }
    // The lines joined by line breaks.
    QString Text() const { return FLines.join(QLatin1Char('\n')); }
    void SetText(const QString& text);
    void Add(const QString& line);
    void Clear();
    // Copies the lines of another property.
    void Assign(const TTavrDBSQLProperty& source);

    QString SimpleFilter() const { return FSimpleFilter; }
    void SetSimpleFilter(const QString& value);
    QString DBOwnerPrefix() const { return FDBOwnerPrefix; }
    void SetDBOwnerPrefix(const QString& value) { FDBOwnerPrefix = value; }
    bool FilteringEnabled() const { return FFilteringEnabled; }
    void SetFilteringEnabled(bool value) { FFilteringEnabled = value; }
    bool IsSQL() const { return FIsSQL; }

    // The expanded text.
    virtual QString SQLWithOwner() const;
    // The table name the text holds; empty when the text is an SQL statement.
    virtual QString TableName() const;

protected:
    // After every change of the lines.
    virtual void Changed() {}

    bool FIsSQL = false;
    QString FSimpleFilter;
    QString FDBOwnerPrefix;
    bool FFilteringEnabled = false;

private:
    QStringList FLines;
};

// Any text put into it counts as SQL; "<owner>" and "<admin>" are expanded.
class TTavrDBMarkedSQLProperty : public TTavrDBSQLProperty {
public:
    QString SQLWithOwner() const override;

protected:
    void Changed() override { FIsSQL = true; }
};

// A marked property that also fills the filter macros.
class TTavrDBPatternSQLProperty : public TTavrDBMarkedSQLProperty {
public:
    TTavrDBPatternSQLProperty();
    QString SQLWithOwner() const override;
    // Free texts for the owner's use.
    QStringList& Patterns() { return FPatterns; }

private:
    QStringList FPatterns;
};

// Qualifies a table or package name with a schema prefix: a name without a
// dot becomes Prefix.Name; a name with a dot has "<owner>" and "<admin>"
// expanded and is otherwise left as it is.
QString QualifyWithOwner(const QString& prefix, const QString& text);

// "<admin>" becomes RAVUVIVIV (any case).
QString ExpandAdmin(const QString& text);
// Fills or removes the three filter macros.
QString ExpandFilterMacros(const QString& text, bool filteringOn, const QString& simpleFilter);

// The final SQL of a direct search view: "<owner>." removed, "<admin>" and
// the filter macros expanded; a filtered PostgreSQL view that reads from its
// temporary table gets the SELECT over that table instead.
QString ComposeViewSQL(const QString& sqlText, bool filteringOn, const QString& simpleFilter,
                       ITavrDBDataViewProps* viewInfo);
// The SELECT over the view's temporary table, made first when needed.
QString ViewTempTableSQL(const QString& baseSQL, const QString& simpleFilter, ITavrDBDataViewProps* viewInfo);
// Drops and re-creates the view's temporary table from the unfiltered SQL.
void CreateViewTempTable(const QString& baseSQL, ITavrDBDataViewProps* viewInfo);
// The two commands CreateViewTempTable sends.
QStringList ViewTempTableCommands(const QString& baseSQL, int index);
