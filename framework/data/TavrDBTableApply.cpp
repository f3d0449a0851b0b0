// Writing a framework table's cached updates to its working table. With key
// fields the deleted, inserted and modified rows go as array statements, a
// batch of rows per execution (1000 on PostgreSQL, 10000 on Oracle);
// otherwise the dataset's own row-by-row apply runs.
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RecordStore.h"

namespace {
struct TBatchStatement {
    QString Sql;
    // Parameter i carries field Sources[i]; the key of an update comes last.
    QList<TField*> Sources;
    bool KeyLast = false;
};

// The statement of one phase, over the table's data fields (the extra
// fields a host adds are not columns of the working table).
TBatchStatement PhaseStatement(TUpdateRecordType kind, const QString& table, const QList<TField*>& fields)
{
    TBatchStatement st;
    QStringList names, marks;
    for (int i = 0; i < fields.size(); ++i) {
        names.append(QuoteSqlIdentifier(fields[i]->FieldName()));
        marks.append(QStringLiteral(":P") + QString::number(i));
    }
    const QString key = names.value(0);
    switch (kind) {
    case rtDeleted:
        st.Sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = :P0");
        st.Sources = {fields.value(0)};
        break;
    case rtInserted:
        st.Sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
                 QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        st.Sources = fields;
        break;
    default:
        st.Sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET   (  ") + names.join(QLatin1Char(',')) +
                 QStringLiteral(") = (SELECT ") + marks.join(QLatin1Char(',')) +
                 (IsPostgreSQL ? QStringLiteral(" )") : QStringLiteral(" FROM DUAL)")) + QStringLiteral("\rWHERE \r") +
                 key + QStringLiteral("=:P") + QString::number(fields.size());
        st.Sources = fields;
        st.KeyLast = true;
        break;
    }
    return st;
}
} // namespace

void TTavrDBTable::NetUpdateRecord()
{
    if (!Active() || ChangeCount() == 0)
        return;
    TTavrSQLConnection* conn = TableConnection();
    bool ok = true;
    auto apply = [&] {
        if (!UpdateOptions().KeyFields.trimmed().isEmpty() && FastApplyUpdates) {
            SetFiltered(false);
            CancelRange();
            DisableControls();
            QString table = FTableName;
            if (!FOpenPrefix.isEmpty() && table.startsWith(FOpenPrefix))
                table = table.mid(FOpenPrefix.size());
            try {
                FastApply(table, conn, ok);
            } catch (...) {
                ok = false;
            }
            EnableControls();
        } else {
            ok = ApplyUpdates(-1) == 0;
        }
    };
    if (IsPostgreSQL) {
        conn->StartTransaction();
        try {
            apply();
        } catch (...) {
            conn->Rollback();
            throw;
        }
        if (!ok) {
            conn->Rollback();
            throw Exception(QStringLiteral("NetUpdateRecord error"));
        }
        // The change log is cleared only once the server kept the changes.
        conn->Commit();
        CommitUpdates();
    } else {
        apply();
        if (!ok)
            throw Exception(QStringLiteral("NetUpdateRecord error"));
        if (OldCommitUpdate)
            CommitUpdates();
    }
}

void TTavrDBTable::FastApply(const QString& tableName, TTavrSQLConnection* conn, bool& ok)
{
    try {
        ok = ApplyPhase(rtDeleted, tableName, conn) && ApplyPhase(rtInserted, tableName, conn) &&
             ApplyPhase(rtModified, tableName, conn);
    } catch (...) {
        SetFilterChanges(rtModified | rtInserted | rtUnmodified);
        throw;
    }
    SetFilterChanges(rtModified | rtInserted | rtUnmodified);
}

bool TTavrDBTable::ApplyPhase(TUpdateRecordType kind, const QString& tableName, TTavrSQLConnection* conn)
{
    SetFilterChanges(kind);
    const int count = RecordCount();
    if (count == 0)
        return true;
    QList<TField*> fields;
    for (TField* f : Fields())
        if (f->FieldKind() == fkData)
            fields.append(f);
    const TBatchStatement st = PhaseStatement(kind, tableName, fields);
    // The key a row had in the working table, before any edit of it.
    const std::shared_ptr<TRecordStore> store = Store();
    const int keyColumn = fields.value(0)->FieldNo() - 1;
    auto originalKey = [&] { return store->OldValue(quint32(InternalRecordAt(CurrentPosition())), keyColumn); };
    const int batchSize = IsPostgreSQL ? 1000 : 10000;
    bool ok = true;
    First();
    for (int start = 0; start < count; start += batchSize) {
        const int rows = qMin(batchSize, count - start);
        TTavrDBSQLTable query;
        query.SetConnection(conn);
        query.SetSQL(st.Sql);
        TDBParams& params = query.Params();
        for (int i = 0; i < params.Count(); ++i) {
            const TField* source = i < st.Sources.size() ? st.Sources[i] : st.Sources.value(0);
            params[i].SetDataType(source->DataType());
            params[i].SetArraySize(rows);
        }
        for (int r = 0; r < rows && !Eof(); ++r) {
            // A deleted or updated row is found by its original key, so an
            // edited key changes the row that had it.
            if (kind == rtDeleted) {
                params[0].SetValues(r, originalKey());
            } else {
                for (int i = 0; i < st.Sources.size(); ++i)
                    params[i].SetValues(r, st.Sources[i]->Value());
                if (st.KeyLast)
                    params[st.Sources.size()].SetValues(r, originalKey());
            }
            Next();
        }
        const bool ownTransaction = IsPostgreSQL && kind == rtInserted;
        try {
            if (ownTransaction)
                conn->StartTransaction();
            query.Execute();
            if (ownTransaction)
                conn->Commit();
        } catch (const std::exception& e) {
            if (ownTransaction)
                conn->Rollback();
            ok = false;
            const TField* key = fields.value(0);
            const auto* own = dynamic_cast<const Exception*>(&e);
            TraceMsg(key->FieldName() + QStringLiteral(" : ") + key->AsString() + QStringLiteral("...") +
                         (own ? own->Message() : QString::fromUtf8(e.what())),
                     QStringLiteral("Eroare Apply updates"));
        }
    }
    return ok;
}
