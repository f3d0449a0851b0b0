#pragma once
// The dataset behaviour suite (states, navigation, bookmarks, filters,
// indexes, cached updates) runs as typed tests over every dataset there is:
// TMemTable, TDBQuery on SQLite and TDBQuery on PostgreSQL. Each comes
// through a small connector that makes its table and rows. A query reads its
// rows back in the order of its first column and keeps its changes in the
// change log (cached updates), so it can be edited as a memory table can.
#include "DataSetTestSupport.h"
#include "DbTestSupport.h"

#include "platform/db/DbQuery.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct TColumnSpec {
    const char* Name;
    TFieldType Type;
    int Size = 0;
};

// ID integer, NAME string(20), D date, as MakePeopleTable has them.
inline const std::vector<TColumnSpec>& PeopleColumns()
{
    static const std::vector<TColumnSpec> columns = {{"ID", ftInteger}, {"NAME", ftString, 20}, {"D", ftDate}};
    return columns;
}

class TMemTableConnector {
public:
    static constexpr const char* Name = "MemTable";
    QString Unavailable() const { return QString(); }

    // A closed dataset that opens empty.
    std::unique_ptr<TMemTable> Closed(const QString& name, const std::vector<TColumnSpec>& columns)
    {
        auto t = std::make_unique<TMemTable>();
        t->setObjectName(name);
        for (const TColumnSpec& c : columns)
            t->FieldDefs().Add(QLatin1String(c.Name), c.Type, c.Size);
        return t;
    }
    // An open dataset showing the rows, on its first record.
    std::unique_ptr<TMemTable> Opened(const QString& name, const std::vector<TColumnSpec>& columns,
                                      const QList<QVariantList>& rows)
    {
        auto t = Closed(name, columns);
        t->Open();
        for (const QVariantList& row : rows)
            t->AppendRecord(row);
        t->First();
        return t;
    }
};

// A query over a table the connector makes in its database.
class TQueryConnector {
public:
    QString Unavailable() const { return FUnavailable; }

    std::unique_ptr<TMemTable> Closed(const QString& name, const std::vector<TColumnSpec>& columns)
    {
        const QString table = QStringLiteral("t%1_%2").arg(++FTables).arg(name.toLower());
        QStringList defs, names;
        // Quoted, so the fields keep the names' case on every server.
        for (const TColumnSpec& c : columns) {
            names.append(QLatin1Char('"') + QLatin1String(c.Name) + QLatin1Char('"'));
            defs.append(names.back() + QLatin1Char(' ') + SqlType(c));
        }
        Conn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        Conn->ExecSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
        auto q = std::make_unique<TDBQuery>();
        q->setObjectName(name);
        q->SetConnection(Conn.get());
        q->SetSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(names.join(QStringLiteral(", ")), table, names[0]));
        q->SetCachedUpdates(true);
        q->UpdateOptions().UpdateTableName = table;
        q->UpdateOptions().KeyFields = QLatin1String(columns[0].Name);
        FLastTable = table;
        return q;
    }
    std::unique_ptr<TMemTable> Opened(const QString& name, const std::vector<TColumnSpec>& columns,
                                      const QList<QVariantList>& rows)
    {
        auto q = Closed(name, columns);
        QStringList marks;
        for (size_t i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral(":p%1").arg(i));
        Conn->StartTransaction();
        for (const QVariantList& row : rows)
            Conn->ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(FLastTable, marks.join(QStringLiteral(", "))), row);
        Conn->Commit();
        q->Open();
        return q;
    }

protected:
    virtual QString SqlType(const TColumnSpec& c) const = 0;
    std::unique_ptr<TDBConnection> Conn = std::make_unique<TDBConnection>();
    QString FUnavailable;

private:
    int FTables = 0;
    QString FLastTable;
};

class TSqliteQueryConnector : public TQueryConnector {
public:
    static constexpr const char* Name = "SqliteQuery";
    TSqliteQueryConnector()
    {
        Conn->SetDriverName(QStringLiteral("SQLite"));
        Conn->Open();
    }

protected:
    QString SqlType(const TColumnSpec& c) const override
    {
        switch (c.Type) {
        case ftInteger: return QStringLiteral("INT4");
        case ftLargeint: return QStringLiteral("BIGINT");
        case ftString: return QStringLiteral("VARCHAR(%1)").arg(c.Size);
        case ftFloat: return QStringLiteral("DOUBLE");
        case ftBoolean: return QStringLiteral("BOOLEAN");
        case ftDate: return QStringLiteral("DATE");
        case ftDateTime: return QStringLiteral("TIMESTAMP");
        default: return QStringLiteral("TEXT");
        }
    }
};

class TPgQueryConnector : public TQueryConnector {
public:
    static constexpr const char* Name = "PgQuery";
    TPgQueryConnector()
    {
        if (!TestDbAvailable()) {
            FUnavailable = QStringLiteral("no test database: run the tests through scripts/test.sh");
            return;
        }
        SetTestDbParams(*Conn);
        Conn->Open();
    }

protected:
    QString SqlType(const TColumnSpec& c) const override
    {
        switch (c.Type) {
        case ftInteger: return QStringLiteral("integer");
        case ftLargeint: return QStringLiteral("bigint");
        case ftString: return QStringLiteral("varchar(%1)").arg(c.Size);
        case ftFloat: return QStringLiteral("double precision");
        case ftBoolean: return QStringLiteral("boolean");
        case ftDate: return QStringLiteral("date");
        case ftDateTime: return QStringLiteral("timestamp");
        default: return QStringLiteral("text");
        }
    }
};

// The fixture of every suite: Connector makes the datasets.
template <typename C>
class DataSetSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = Connector.Unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    // The people table (PeopleColumns) with these rows, or closed and empty.
    std::unique_ptr<TMemTable> People(const QList<QVariantList>& rows)
    {
        return Connector.Opened(QStringLiteral("People"), PeopleColumns(), rows);
    }
    std::unique_ptr<TMemTable> ClosedPeople() { return Connector.Closed(QStringLiteral("People"), PeopleColumns()); }

    C Connector;
};

using TDataSetConnectors = ::testing::Types<TMemTableConnector, TSqliteQueryConnector, TPgQueryConnector>;

// Test names show the dataset: DataSetState/MemTable.EveryOperationFromEveryState.
struct TConnectorNames {
    template <typename C>
    static std::string GetName(int) { return C::Name; }
};
