#pragma once
// The datasets behind data views: a read-only search table, a direct search
// table whose SQL comes from its view's SQL property at every open, and a
// filtered direct search table that narrows its rows on the server through
// a simple SQL filter and can bring one row back by its key. The view a
// table belongs to is found through ITavrDBGenericDataView.
#include "framework/data/DataState.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTypes.h"

#include <QStringList>
#include <memory>

class TTavrDBSQLProperty;
class TTavrDBPatternSQLProperty;
class ITavrDBDataViewInfo;

// Set while a direct search table opens (the search form's view test reads it).
inline bool& ViewOpening = DataState.ViewOpening;

class TTavrDBSearchTable : public TTavrDBSQLTable {
    Q_OBJECT
public:
    explicit TTavrDBSearchTable(QObject* owner = nullptr);
    ~TTavrDBSearchTable() override;

    TTavrDBSearchType SearchType() const { return stNone; }
    void SetSearchType(TTavrDBSearchType) {}
    TTavrDBSQLProperty* SQLProps() const { return FSQLProps.get(); }
    // Copies the text into the own property and into the query's SQL.
    void SetSQLProps(const TTavrDBSQLProperty* value);
    bool IsReloading() const { return false; }

    bool CanModify() const override { return false; }
    void FindNearest(const QVariantList&) {}
    bool FindKey(const QVariantList&) { return false; }
    // Goes to the record whose first field equals code.
    bool LocateByPK(int code);
    void SwitchToFieldIndex(const QString&) {}
    bool CheckSwitchToFieldIndex(const QString&) { return false; }
    void RefreshCrtRecord() {}
    bool IsEOF() const { return false; }
    bool IsBOF() const { return false; }

private:
    std::unique_ptr<TTavrDBSQLProperty> FSQLProps;
};

class TTavrDBDirectSearchTable : public TTavrDBSQLTable {
    Q_OBJECT
public:
    explicit TTavrDBDirectSearchTable(QObject* owner = nullptr);
    ~TTavrDBDirectSearchTable() override;

    // The table's SQL source; made by NewSQLProperty at first use.
    TTavrDBSQLProperty* SQLProps();
    // Copies the text in, takes the connection's schema as owner prefix and
    // puts the expanded text into the query's SQL.
    void SetSQLProps(const TTavrDBSQLProperty* value);
    // Goes to the record whose first field equals code.
    bool LocateByPK(int code);

protected:
    // The data views supply their own kind of property.
    virtual TTavrDBSQLProperty* NewSQLProperty();
    // The filter and switch the final SQL is composed with.
    virtual QString ComposeFilter() { return QString(); }
    virtual bool ComposeFilteringOn() const { return false; }
    ITavrDBDataViewInfo* ViewInfo() const;
    QString OpenTimerName() const;

    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void InternalRefresh() override;
    // A filter change keeps the current row when it survives.
    void FilterChanged() override;

private:
    std::unique_ptr<TTavrDBSQLProperty> FSQLProps;
};

class TTavrDBFilteredDirectSearchTable : public TTavrDBDirectSearchTable {
    Q_OBJECT
public:
    explicit TTavrDBFilteredDirectSearchTable(QObject* owner = nullptr);
    ~TTavrDBFilteredDirectSearchTable() override;

    QString SimpleSQLFilter();
    // Stores the filter; an open table with filtering on reads its rows again.
    void SetSimpleSQLFilter(const QString& value);
    bool SQLFilteringEnabled() const { return FSQLFilteringEnabled; }
    void SetSQLFilteringEnabled(bool value);

    // Brings the row with that key from the server into the open view (an
    // appended row for a new record), without reopening the view.
    void RefreshAtPK(TTavrDBPatternSQLProperty* sqlFilteredByPK, int code, TTavrDBNetState masterState,
                     bool forceAppend);

protected:
    QString ComposeFilter() override { return SimpleSQLFilter(); }
    // Switching SQL filtering off shows the unfiltered rows.
    bool ComposeFilteringOn() const override { return FSQLFilteringEnabled; }

private:
    void Reopen();

    bool FSQLFilteringEnabled = false;
    TTavrDBSQLTable* FPKDataset = nullptr;
};

// Search configuration every data view description owns.
class TTavrDBDataViewCfg : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList SearchFields MEMBER SearchFields)
    Q_PROPERTY(QStringList SearchBookmarks MEMBER SearchBookmarks)
    Q_PROPERTY(QStringList SearchIndexes MEMBER SearchIndexes)
    Q_PROPERTY(QStringList Fields MEMBER Fields)
    Q_PROPERTY(QString SearchTableName MEMBER SearchTableName)
    Q_PROPERTY(int DefaultBookmarkIdx MEMBER DefaultBookmarkIdx)
    Q_PROPERTY(QString PrimaryKeyField MEMBER PrimaryKeyField)
    Q_PROPERTY(QString PrimaryKeyName MEMBER PrimaryKeyName)
public:
    explicit TTavrDBDataViewCfg(QObject* owner = nullptr) : QObject(owner) {}
    void Assign(const TTavrDBDataViewCfg& source);

    QStringList SearchFields, SearchBookmarks, SearchIndexes, Fields;
    QString SearchTableName;
    int DefaultBookmarkIdx = -1;
    QString PrimaryKeyField, PrimaryKeyName;
};
