#include "platform/db/DbDriver.h"
#include "platform/db/SqlParamScanner.h"
#include "platform/dataset/RecordStore.h"

EDBBatchError::EDBBatchError(const EDBEngineError& cause, int index, int count)
    : EDBEngineError(QStringLiteral("%1\n(statement %2 of %3 in the batch)").arg(cause.Message()).arg(index + 1).arg(count),
                     cause.SQLState(), cause.ServerMessage()),
      FIndex(index)
{
}

qint64 TDBDriver::ExecuteBatch(const QString& sql, const QList<TDBBindValues>& rows)
{
    QList<TDBStatement> statements;
    statements.reserve(rows.size());
    for (const TDBBindValues& row : rows)
        statements.append({sql, row});
    qint64 touched = 0;
    for (qint64 n : ExecuteBatch(statements))
        touched += n;
    return touched;
}

qint64 TDBDriver::Execute(const QString& sql, const TDBBindValues& values)
{
    if (values.isEmpty() && ScanSqlCode(sql).Statements > 1)
        return ExecuteScript(sql);
    return ExecuteStatement(sql, values);
}

std::optional<qint64> TDBDriver::CopyRows(const QString&, const QStringList&, const std::function<bool(QByteArray&)>&)
{
    return std::nullopt;
}

bool TDBCursor::FetchInto(int max, TRecordStore& store)
{
    QVariantList row(Columns().size());
    return Fetch(max, [&](QVariant* values) {
        for (qsizetype c = 0; c < row.size(); ++c)
            row[c] = std::move(values[c]);
        store.Order().push_back(store.Add(row));
    });
}
