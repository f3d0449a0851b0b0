#include "platform/db/DbDriver.h"
#include "platform/db/SqlParamScanner.h"
#include "platform/dataset/RecordStore.h"

#include <cmath>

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

// PostgreSQL's numeric holds NaN and (from 14) the infinities, and SQLite
// a text or a float's infinity in any column. A float field (a wider or
// unbounded numeric) keeps them; an exact decimal field (numeric(p <= 18))
// has no value for them, and refused, the one value failed the whole
// statement, every other row unread with it. Null is the one value the
// field holds that claims no number, read alike from either server and in
// either form; a record left unchanged writes nothing back over it.
bool NoExactDecimal(const TRecordStore& store, int column, const QVariant& value)
{
    return store.Kind(column) == vkScaled && value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble());
}

bool TDBCursor::FetchInto(int max, TRecordStore& store)
{
    QVariantList row(Columns().size());
    return Fetch(max, [&](QVariant* values) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            row[c] = std::move(values[c]);
            if (NoExactDecimal(store, int(c), row[c]))
                row[c] = QVariant();
        }
        store.Order().push_back(store.Add(row));
    });
}
