// Writing a framework table's cached updates to its working table. With key
// fields the deleted, inserted and modified rows go a batch of rows per
// execution (1000 on PostgreSQL, 10000 on Oracle); otherwise the dataset's
// own row-by-row apply runs. On Oracle a batch is an array statement; on
// PostgreSQL it is one statement over the batch's rows sent as a JSON row
// set, which the server reads into the working table's own column types.
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/PgTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RecordStore.h"

#include <exception>

namespace {
struct TBatchStatement {
    QString Sql;
    // Parameter i carries field Sources[i]; the key of an update comes last.
    QList<TField*> Sources;
    bool KeyLast = false;
};

// The array statement of one phase on Oracle, over the table's data fields
// (the extra fields a host adds are not columns of the working table).
TBatchStatement ArrayStatement(TUpdateRecordType kind, const QString& table, const QStringList& names,
                               const QList<TField*>& fields)
{
    TBatchStatement st;
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks.append(QStringLiteral(":P") + QString::number(i));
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
                 QStringLiteral(") = (SELECT ") + marks.join(QLatin1Char(',')) + QStringLiteral(" FROM DUAL)") +
                 QStringLiteral("\rWHERE \r") + key + QStringLiteral("=:P") + QString::number(fields.size());
        st.Sources = fields;
        st.KeyLast = true;
        break;
    }
    return st;
}

// The statement of one phase on PostgreSQL: :P0 holds the batch's rows as a
// JSON array of objects keyed by column name; an update's :P1 holds, row for
// row, the key each row had before it was edited.
QString RowSetStatement(TUpdateRecordType kind, const QString& table, const QStringList& names)
{
    const QString rows = QStringLiteral("json_populate_recordset(NULL::") + table + QStringLiteral(", :P0::json)");
    const QString key = names.value(0);
    switch (kind) {
    case rtDeleted:
        return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (SELECT ") +
               key + QStringLiteral(" FROM ") + rows + QLatin1Char(')');
    case rtInserted:
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
               QStringLiteral(") SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + rows;
    default: {
        QStringList values;
        for (const QString& name : names)
            values.append(QStringLiteral("n.") + name);
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" AS d SET (") + names.join(QLatin1Char(',')) +
               QStringLiteral(") = ROW(") + values.join(QLatin1Char(',')) + QStringLiteral(") FROM ") + rows +
               QStringLiteral(" WITH ORDINALITY AS n JOIN json_populate_recordset(NULL::") + table +
               QStringLiteral(", :P1::json) WITH ORDINALITY AS o USING (ordinality) WHERE d.") + key +
               QStringLiteral(" = o.") + key;
    }
    }
}

// A text as a JSON string.
void AppendJsonString(QString& out, QStringView text)
{
    out += QLatin1Char('"');
    qsizetype run = 0; // start of the characters that go as they are
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out += text.mid(run, i - run);
        if (c < 0x20)
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            out += QLatin1Char('\\') + QChar(c);
        run = i + 1;
    }
    out += text.mid(run);
    out += QLatin1Char('"');
}

// One row of a JSON row set. Every value goes as the text the server's input
// routine of the column reads (ISO dates, '.' decimals, hex bytes).
void AppendJsonRow(QString& out, const QStringList& keys, const QList<QVariant>& values)
{
    out += out.isEmpty() ? QLatin1String("[{") : QLatin1String(",{");
    for (int i = 0; i < keys.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += keys[i];
        const QVariant& v = values[i];
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType: out += QLatin1String("null"); break;
        case QMetaType::QString: AppendJsonString(out, v.toString()); break;
        // Whole numbers go as JSON numbers, without a detour through text.
        case QMetaType::Int:
        case QMetaType::LongLong: out += QString::number(v.toLongLong()); break;
        default: AppendJsonString(out, QString::fromUtf8(PgParamText(v)));
        }
    }
    out += QLatin1Char('}');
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
            // A refused batch raises the server's own error, type and
            // message, which goes on once the controls are back. The first
            // rule raised the one text "NetUpdateRecord error" for every
            // refusal and kept the server's reason in the trace only: the
            // person then read an English phrase with nothing to act on,
            // where the server's own message (a lock, a missing reference,
            // an application error between bars) is said in their words by
            // the global handler. A failure counted without an error (the
            // row-by-row apply) still raises "NetUpdateRecord error".
            try {
                FastApply(table, conn, ok);
            } catch (...) {
                EnableControls();
                throw;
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
    QStringList names;
    QStringList keys; // the JSON object keys, written once
    for (TField* f : Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        fields.append(f);
        names.append(QuoteSqlIdentifier(f->FieldName()));
        QString key;
        AppendJsonString(key, f->FieldName());
        keys.append(key + QLatin1Char(':'));
    }
    const TBatchStatement array = IsPostgreSQL ? TBatchStatement{} : ArrayStatement(kind, tableName, names, fields);
    const QString sql = IsPostgreSQL ? RowSetStatement(kind, tableName, names) : array.Sql;
    // The key a row had in the working table, before any edit of it: a
    // deleted or updated row is found by it, so an edited key changes the
    // row that had it.
    const std::shared_ptr<TRecordStore> store = Store();
    const int keyColumn = fields.value(0)->FieldNo() - 1;
    auto originalKey = [&] { return store->OldValue(quint32(InternalRecordAt(CurrentPosition())), keyColumn); };
    const int batchSize = IsPostgreSQL ? 1000 : 10000;
    bool ok = true;
    // The first refusal, raised once every batch was tried.
    std::exception_ptr failure;
    First();
    for (int start = 0; start < count; start += batchSize) {
        const int rows = qMin(batchSize, count - start);
        TTavrDBSQLTable query;
        query.SetConnection(conn);
        query.SetSQL(sql);
        TDBParams& params = query.Params();
        if (IsPostgreSQL) {
            QString rowSet, keySet;
            QList<QVariant> values(fields.size());
            for (int r = 0; r < rows && !Eof(); ++r) {
                if (kind == rtDeleted) {
                    AppendJsonRow(rowSet, {keys[0]}, {originalKey()});
                } else {
                    for (int i = 0; i < fields.size(); ++i)
                        values[i] = fields[i]->Value();
                    AppendJsonRow(rowSet, keys, values);
                    if (kind == rtModified)
                        AppendJsonRow(keySet, {keys[0]}, {originalKey()});
                }
                Next();
            }
            params[0].SetAsString(rowSet + QLatin1Char(']'));
            if (kind == rtModified)
                params[1].SetAsString(keySet + QLatin1Char(']'));
        } else {
            for (int i = 0; i < params.Count(); ++i) {
                const TField* source = i < array.Sources.size() ? array.Sources[i] : array.Sources.value(0);
                params[i].SetDataType(source->DataType());
                params[i].SetArraySize(rows);
            }
            for (int r = 0; r < rows && !Eof(); ++r) {
                if (kind == rtDeleted) {
                    params[0].SetValues(r, originalKey());
                } else {
                    for (int i = 0; i < array.Sources.size(); ++i)
                        params[i].SetValues(r, array.Sources[i]->Value());
                    if (array.KeyLast)
                        params[array.Sources.size()].SetValues(r, originalKey());
                }
                Next();
            }
        }
        const bool ownTransaction = IsPostgreSQL && kind == rtInserted;
        try {
            if (ownTransaction)
                conn->StartTransaction();
            if (IsPostgreSQL)
                query.ExecSQL();
            else
                query.Execute();
            if (ownTransaction)
                conn->Commit();
        } catch (const std::exception& e) {
            if (ownTransaction)
                conn->Rollback();
            ok = false;
            if (!failure)
                failure = std::current_exception();
            const TField* key = fields.value(0);
            const auto* own = dynamic_cast<const Exception*>(&e);
            TraceMsg(key->FieldName() + QStringLiteral(" : ") + key->AsString() + QStringLiteral("...") +
                         (own ? own->Message() : QString::fromUtf8(e.what())),
                     QStringLiteral("Eroare Apply updates"));
            // The remaining batches of a phase still run after a refused
            // one, but not once the session is gone (Renunt, the bound, a
            // broken link): they would open a new session outside the
            // apply's transaction and commit their rows there, or fail
            // each on its own; the apply stops at this batch, said once.
            if (SessionGone(e))
                throw;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return ok;
}
