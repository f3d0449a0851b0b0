#pragma once
// TDBQuery: a query whose rows land in a memory table. Open runs the SQL
// with its ":name" parameters and reads the rows (all of them, or rowset by
// rowset); Refresh reads them again, and is refused while changes wait to be
// applied. A refresh that fails part way leaves no rows; a rowset that fails
// keeps the rows read before it and ends the read. ExecSQL and Execute run
// commands, Execute once per row of the parameter arrays as one pipelined
// batch. With CachedUpdates the edits stay in the change log until
// ApplyUpdates writes them with row SQL made from UpdateOptions
// (UpdateTableName, KeyFields), long runs of inserts by COPY.
#include "platform/db/DbConnection.h"
#include "platform/db/DbParams.h"
#include "platform/dataset/MemTable.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum TFetchMode { fmAll, fmOnDemand };

struct TDBFetchOptions {
    TFetchMode Mode = fmAll;
    int RowsetSize = 50; // rows read at a time with fmOnDemand
};

struct TDBUpdateOptions {
    QString UpdateTableName; // the table the row SQL writes to
    QString KeyFields;       // "A;B": the fields that find a row; empty = all fields
};

enum TUpdateRecordType { rtModified = 1, rtInserted = 2, rtDeleted = 4, rtUnmodified = 8 };
Q_DECLARE_FLAGS(TUpdateRecordTypes, TUpdateRecordType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUpdateRecordTypes)

// What ApplyUpdates does after a change failed: go on with the next change
// (raSkip, raCancel) or stop (raAbort). Either way the failed change stays in
// the change log: only CommitUpdates and CancelUpdates clear it.
enum TReconcileAction { raSkip, raCancel, raAbort };

class TDBQuery : public TMemTable {
    Q_OBJECT
public:
    // The dataset stands on the failed record while the handler runs.
    using TReconcileErrorEvent = std::function<void(TDataSet* dataSet, const EDatabaseError& error,
                                                    TUpdateStatus updateKind, TReconcileAction& action)>;

    explicit TDBQuery(QObject* owner = nullptr);
    ~TDBQuery() override;

    TDBConnection* Connection() const { return FConnection; }
    void SetConnection(TDBConnection* connection);

    QString SQL() const { return FSQL; }
    // The parameters follow the text; those already there keep their values.
    void SetSQL(const QString& text);
    TDBParams& Params() { return FParams; }
    TDBParam& ParamByName(const QString& name) const { return FParams.ParamByName(name); }
    TDBParam* FindParam(const QString& name) const { return FParams.FindParam(name); }

    TDBFetchOptions& FetchOptions() { return FFetchOptions; }
    TDBUpdateOptions& UpdateOptions() { return FUpdateOptions; }

    // Runs the SQL as a command.
    void ExecSQL();
    // Runs the SQL once per row of the parameter arrays (times 0: every row
    // from offset on) as one unit: all rows take effect or none does.
    void Execute(int times = 0, int offset = 0);
    // Rows touched by the last ExecSQL or Execute.
    qint64 RowsAffected() const { return FRowsAffected; }

    // Reads the next rowset of an fmOnDemand open; false once the result is
    // exhausted. FetchAll reads everything left.
    bool FetchNext();
    void FetchAll();
    bool SourceEOF() const { return !FCursor; }

    // Writes the change log to UpdateTableName, in change order. Without an
    // open transaction it runs in its own, committed only when every change
    // succeeded; inside the caller's transaction the successful changes stay
    // for the caller to commit or roll back. Answers the number of changes
    // that failed; maxErrors >= 0 stops once more than that many failed.
    int ApplyUpdates(int maxErrors = -1);
    TReconcileErrorEvent OnReconcileError;
    // Which records the cursor shows by their change status; the default
    // shows modified, inserted and unmodified records. Records cannot be
    // edited while deleted ones are shown or others are hidden.
    TUpdateRecordTypes FilterChanges() const { return FFilterChanges; }
    void SetFilterChanges(TUpdateRecordTypes value);

protected:
    // The statement to run and its values; a stored procedure builds a call.
    virtual void BuildStatement(QString& native, TDBBindValues& values);
    // Runs first in ExecSQL and Execute, before the connection is looked at
    // (descendants take their connection or rewrite the SQL here).
    virtual void DoBeforeExecute() {}
    TDBConnection* CheckConnection() const;
    void ApplyScan();
    // Reads everything left right after an open, as the rest of the open's
    // read: under what is left of the bound the open's wait began. A read
    // that fails closes the query, as a failed first read leaves it.
    void FetchRestOfOpen();

    void ChangeLogChanged() override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    void InternalPrepareCursor() override;
    int InternalRecordCount() const override;
    qint64 InternalRecordAt(int position) const override;
    void InternalEdit() override;
    void InternalInsert() override;
    int InternalPost(bool inserting, int insertPosition) override;
    void InternalDelete(int position) override;
    TBookmark InternalGetBookmark(int position) const override;
    int InternalBookmarkPosition(const TBookmark& bookmark) const override;
    int LocateRecord(std::span<TField* const> keys, std::span<const QVariant> values,
                     TLocateOptions options) const override;

    std::unique_ptr<TDBCursor> FCursor;

private:
    qint64 FOpenSpentMs = 0; // of the bound, what the last open's read spent waiting
    struct TRowSql;
    class TMarks;
    // The read's one exchange with the server, from its statement to the rows it takes at once.
    std::unique_ptr<TDBCall> BeginRead();
    std::unique_ptr<TDBCursor> OpenCursor();
    int FirstFetch() const;
    void DefineFields(const QList<TDBColumn>& columns);
    void ReadRows(int max);
    void FetchMore(int max);
    bool ChangeViewActive() const { return FForcedView || FFilterChanges != DefaultChanges; }
    void BuildChangeView();
    void CheckEditable() const;
    QList<int> KeyColumns() const;
    TRowSql RowSql(quint32 record, const QList<int>& keys, TDBDriver* driver) const;
    void AppendInsertRow(quint32 record, TMarks& marks, TDBStatement& statement) const;
    // Inserts count records through the driver's COPY; nothing when the table does not take it.
    std::optional<qint64> CopyInserts(const quint32* records, size_t count, TDBDriver* driver) const;
    bool ApplyAllAtOnce(const std::vector<quint32>& records, const QList<int>& keys, TDBDriver* driver);
    TReconcileAction Reconcile(quint32 record, const EDatabaseError& error);

    static constexpr TUpdateRecordTypes DefaultChanges{rtModified | rtInserted | rtUnmodified};
    // Inserted records at least this many in a row are copied: a copy takes
    // one trip more than a batch of statements, which pays off only for many rows.
    static constexpr size_t kCopyRun = 200;

    QPointer<TDBConnection> FConnection;
    QString FSQL;
    TSqlParamScan FScan;
    TDBParams FParams;
    TDBFetchOptions FFetchOptions;
    TDBUpdateOptions FUpdateOptions;
    qint64 FRowsAffected = -1;
    int FResultColumns = 0;
    TUpdateRecordTypes FFilterChanges = DefaultChanges;
    std::vector<quint32> FChangeView;
    bool FForcedView = false; // showing one failed record to the reconcile handler
};
