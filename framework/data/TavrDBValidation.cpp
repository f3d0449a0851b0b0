// Checking a document before its master posts it: mandatory extension
// fields, then the SQL rules of the document type, which run over an
// in-memory copy of the document (local SQL) or against the database with
// the document's values bound to the rule's markers. The same machinery
// runs a document's configured SQL actions and tests one rule for the rule
// editor.
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TavrStrings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrDBValidation.h"
#include "framework/data/TavrLocalSQLMod.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Values.h"
#include "platform/db/DbQuery.h"

#include <set>

// Decides whether a document may be posted, and runs or tests the SQL configured for its type.
// ValidateExtensii drops the old in-memory copy, checks the mandatory fields and, if they are
// filled and the document type is listed, goes through the rule sets; a refusal ends in Abort. Two
// caches on the master are shared along the way: the local SQL copy of the document and the list
// of fields named by markers, which also fixes the parameter names. Both are built on first use
// and stay as they are until their Reset method is called, so a change in the document or the
// rules shows only after a reset.
int HostIntSetting() { return GetHostIntSetting ? GetHostIntSetting() : 0; }
TMemTable* ExtensionFieldsTable(bool reload) { return GetExtensionFieldsTable ? GetExtensionFieldsTable(reload) : nullptr; }
TMemTable* ExtensionValuesTable(bool reload) { return GetExtensionValuesTable ? GetExtensionValuesTable(reload) : nullptr; }
TMemTable* CustomDocTable(bool reload) { return GetCustomDocTable ? GetCustomDocTable(reload) : nullptr; }
TTavrDBSQLTable* ValidationSQLTable(bool reload) { return GetValidationSQLTable ? GetValidationSQLTable(reload) : nullptr; }
TMemTable* ValidationDocTypesTable(bool reload)
{
    return GetValidationDocTypesTable ? GetValidationDocTypesTable(reload) : nullptr;
}

int ShowNotification(const QString& mesaj, const QString& heading, int kind)
{
    // The hook's answer is passed on as it is, so it has to follow the same modal results as the
    // dialog below. Only kind 2 offers Cancel, which is what lets a caller tell a confirmed
    // warning from a refused one.
    if (ShowViewFrmHook)
        return ShowViewFrmHook(mesaj, heading, kind);
    return TavrMessageDlg(mesaj, heading, kind == 2 ? mtWarning : mtError, 0,
                          kind == 2 ? mbOKCancel : TMsgDlgButtons{mbOK}, mbOK, 0);
}

QString ApplyUserMarkers(const QString& text)
{
    // Both markers become plain digits, so nothing here needs quoting. A text of blanks only comes
    // back empty, which callers test for before running it.
    QString t = TrimBoth(text);
    t.replace(QLatin1String("<USER_ID>"), QString::number(CurrentUserCode), Qt::CaseInsensitive);
    t.replace(QLatin1String("<USER_GROUP>"), QString::number(CurrentUserGroup), Qt::CaseInsensitive);
    return t;
}

namespace {
const QString CrLf = QStringLiteral("\r\n");

// One rule or action row of the provider's table.
struct TRule {
    // 1 runs over the in-memory copy of the document; the other kinds run on the database.
    int Kind = 0;
    // In the validation sets 1 is a warning the user may accept and 2 an error that refuses the
    // document.
    int SubKind = 0;
    // The code by which CursorFromDesignSQL picks its rows; validation does not look at it.
    int Action = 0;
    QString Sql;
    QString Message;
};

// The rules of a document type (kind and subkind -1: any), in table order.
QList<TRule> RulesOf(int docType, int kind = -1, int subKind = -1)
{
    // Without a provider the list stays empty, and the callers then have nothing to run.
    QList<TRule> rules;
    TTavrDBSQLTable* table = ValidationSQLTable(false);
    if (!table)
        return rules;
    if (!table->Active())
        table->Open();
    // The loop below reads positions 1 to 6, so a table with fewer than seven fields is refused
    // here instead of failing on an index later.
    if (table->Fields().Count() < 7)
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlTabelaRegulilorDeValidareAreSCampuri")),
                                   {QString::number(table->Fields().Count())}));
    // A cursor of our own: the provider's table keeps its position.
    TMemTable cursor;
    cursor.CloneCursor(table, true);
    const TFields& f = cursor.Fields();
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        // A filter of -1 fails the ">= 0" test and so drops out: RulesOf(5, 2) takes the kind 2
        // rows of type 5 with whatever subkind.
        if (f[1]->AsLargeInt() != docType || (kind >= 0 && f[2]->AsInteger() != kind) ||
            (subKind >= 0 && f[3]->AsInteger() != subKind))
            continue;
        // The values fill TRule in the order its members are declared, so moving a member there
        // means moving its column here.
        rules.append({f[2]->AsInteger(), f[3]->AsInteger(), f[4]->AsInteger(), f[5]->AsString(), f[6]->AsString()});
    }
    return rules;
}

// Messages shown together: sorted, each once.
using TMessages = std::set<QString>;

QString MessagesText(const TMessages& messages)
{
    QString text;
    for (const QString& m : messages)
        text += m + CrLf;
    return text;
}

// Each result row becomes the template with its "<FIELD>" markers filled.
void CollectMessages(TDataSet* result, const QString& messageTemplate, TMessages& messages)
{
    for (result->First(); !result->Eof(); result->Next()) {
        // Every row starts again from the untouched template. "Lipsa <COD>" over rows with COD 7,
        // 7 and 9 gives "Lipsa 7" and "Lipsa 9", since the set drops the repeat.
        QString m = messageTemplate;
        for (const TField* f : result->Fields())
            m.replace(QLatin1Char('<') + f->FieldName() + QLatin1Char('>'), f->AsString(), Qt::CaseInsensitive);
        messages.insert(m);
    }
}

// A marker's value as the server should receive it: numbers and dates
// typed (a null number is 0, a null date 01.01.1900), anything else text.
QVariant MarkerValue(const TField* f)
{
    // In SQL a comparison with null is not true, so a null number or date goes out as a fixed
    // value that the rule can compare with.
    switch (f->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftAutoInc:
        return f->IsNull() ? QVariant(qint64(0)) : QVariant(f->AsLargeInt());
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return f->IsNull() ? QVariant(0.0) : QVariant(f->AsFloat());
    case ftDate: case ftDateTime: case ftTimeStamp:
        return f->IsNull() ? QVariant(WallClock(QDate(1900, 1, 1))) : QVariant(f->AsDateTime());
    default:
        return f->AsString();
    }
}
} // namespace

// A rule's SQL with its markers turned into parameters, and their values.
struct TBoundSql {
    // Holds ":ZQV1" where the rule had a marker.
    QString Sql;
    // Keyed by the parameter's name without the colon, as FindParam and the local SQL take it.
    QVariantMap Values;
};

// One pass over one document. It keeps only a reference to the master, so it must not outlive it;
// the messages belong to the caller and are cleared between stages.
struct TValidationRun {
    TTavrDBMasterTable& M;

    // The datasets of the document, the master first.
    QList<TTavrDBTable*> Datasets() const
    {
        // The master comes first, and a detail that has been destroyed leaves a null pointer that
        // is skipped.
        QList<TTavrDBTable*> list{&M};
        for (const QPointer<TTavrDBDetailTable>& d : M.FDetails)
            if (d)
                list.append(d.data());
        return list;
    }

    // Field markers become parameters bound to the current values, not the
    // values' texts written into the rule (a number as 12.5): a value that
    // holds a quote (O'Brien, or x' OR '1'='1) would break the statement or
    // change what it selects. Then the bracket sub-queries are replaced by
    // their results.
    TBoundSql ReplaceFieldMarkers(const QString& text)
    {
        TBoundSql bound{text, {}};
        // Numbers run on across all datasets, so two tables with a field of the same name still
        // get separate parameters.
        int n = 0;
        for (const auto& [dataset, fields] : M.ReplaceFldList()) {
            if (!dataset || !dataset->Active())
                continue;
            const QString table = dataset->NumeTabla();
            for (const QString& name : fields) {
                const TField* f = dataset->FindField(name);
                if (!f)
                    break;
                const QString param = QStringLiteral("ZQV") + QString::number(++n);
                const QString full = table + QLatin1Char('.') + name;
                // The doubled form has to go first. Replacing "<DOC.NR>" inside "<<DOC.NR>>" would
                // leave "<:ZQV1>", with stray signs around the parameter.
                bound.Sql.replace(QStringLiteral("<<") + full + QStringLiteral(">>"), QLatin1Char(':') + param,
                                  Qt::CaseInsensitive);
                bound.Sql.replace(QLatin1Char('<') + full + QLatin1Char('>'), QLatin1Char(':') + param,
                                  Qt::CaseInsensitive);
                // The value is taken from the dataset's current record, so whoever wants another
                // line's values must move the dataset before calling.
                bound.Values.insert(param, MarkerValue(f));
            }
        }
        // This comes after the markers are replaced, so that a sub-query in brackets already holds
        // parameters and can be run with the same values.
        EvaluateBrackets(bound);
        return bound;
    }

    // "[sub-query]" runs over local SQL and is replaced by its first value.
    // A "[" without a "]" after it ends the evaluation.
    void EvaluateBrackets(TBoundSql& bound)
    {
        qsizetype from = 0;
        for (;;) {
            // Each pass takes the first "[" at or after from and the nearest "]" behind it, so
            // brackets do not nest.
            const qsizetype open = bound.Sql.indexOf(QLatin1Char('['), from);
            if (open < 0)
                return;
            const qsizetype close = bound.Sql.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0)
                return;
            TLocalSQLMod* local = M.LocalSQLMod();
            local->RunSql(bound.Sql.mid(open + 1, close - open - 1), false, bound.Values);
            TDataSet* result = local->Query;
            // A sub-query without rows or columns counts as 0, which keeps the surrounding
            // statement complete.
            const qint64 value =
                result->IsEmpty() || result->Fields().Count() == 0 ? 0 : result->Fields()[0]->AsLargeInt();
            const QString number = QString::number(value);
            bound.Sql.replace(open, close - open + 1, number);
            // The search goes on behind the inserted number: a bracket at position 10 replaced by
            // "42" continues at 12.
            from = open + number.size();
        }
    }

    // Runs a rule against the database; the caller reads the rows.
    std::unique_ptr<TTavrDBSQLTable> RunOnServer(const QString& text)
    {
        const TBoundSql bound = ReplaceFieldMarkers(text);
        auto query = std::make_unique<TTavrDBSQLTable>();
        query->SetConnection(CurrentSQLConnection);
        query->SetSQL(bound.Sql);
        // The values cover the whole marker list, not just this rule, so a parameter may be absent
        // from the statement; it may also have gone with a bracket that was evaluated. FindParam
        // then gives null and the value is passed over.
        for (auto it = bound.Values.begin(); it != bound.Values.end(); ++it)
            if (TDBParam* p = query->FindParam(it.key()))
                p->SetValue(it.value());
        query->Open();
        return query;
    }

    // Runs a database rule once per record of every dataset its markers
    // name (the master once), or once when it names none.
    void RunForEachRecord(const QString& text, const std::function<void(TDataSet*)>& use)
    {
        const auto& list = M.ReplaceFldList();
        if (list.isEmpty()) {
            // The temporary query lives until this statement ends, so the callback must read its
            // rows at once and keep no pointer to them.
            use(RunOnServer(text).get());
            return;
        }
        for (const auto& entry : list) {
            TTavrDBTable* dataset = entry.first;
            if (!dataset || !dataset->Active())
                continue;
            // The master is not walked: the document being posted is its current record, so one
            // run is enough.
            if (dataset == &M) {
                use(RunOnServer(text).get());
                continue;
            }
            // RunOnServer reads the current line, so the dataset itself has to be moved. The
            // bookmark and the paired DisableControls and EnableControls bring the user's line
            // back and stop the grids from following the walk, also when a rule raises an error.
            const TBookmark mark = dataset->GetBookmark();
            dataset->DisableControls();
            try {
                for (dataset->First(); !dataset->Eof(); dataset->Next())
                    use(RunOnServer(text).get());
            } catch (...) {
                if (dataset->BookmarkValid(mark))
                    dataset->GotoBookmark(mark);
                dataset->EnableControls();
                throw;
            }
            if (dataset->BookmarkValid(mark))
                dataset->GotoBookmark(mark);
            dataset->EnableControls();
        }
    }

    // One extension dataset: every mandatory field must be filled (the
    // master at its current record, any other dataset at every record).
    bool CheckExtension(TTavrDBTable* dataset, const QString& label, TMemTable* definitions, TMessages& messages)
    {
        if (!dataset || !dataset->Active())
            return true;
        // Cleared for each dataset, because each one shows its own list of missing fields.
        messages.clear();
        QString key = dataset->TableName().toUpper();
        // Definitions are keyed by the short table name: "RAVU.TMP_LINII" gives "LINII". A table
        // without "TMP_" in its name gets an empty key.
        const qsizetype tmp = key.indexOf(QLatin1String("TMP_"));
        key = tmp >= 0 ? key.mid(tmp + 4) : QString();
        const bool isMaster = dataset == &M;
        if (!isMaster)
            PostIfEditing(dataset);
        const QString keyFields = definitions->Fields()[0]->FieldName() + QLatin1Char(';') +
                                  definitions->Fields()[1]->FieldName();
        auto checkRecord = [&] {
            // The first two fields are left out of the check.
            for (int i = 2; i < dataset->Fields().Count(); ++i) {
                const TField* f = dataset->Fields()[i];
                const QString name = f->FieldName().toUpper();
                // Locate also places the definitions on the row found, and the reads of
                // Obligatoriu, Tip and Caption below depend on that position.
                if (!definitions->Locate(keyFields, QVariantList{key, name}, loCaseInsensitive) ||
                    definitions->FieldByName(QStringLiteral("Obligatoriu"))->AsInteger() != 1)
                    continue;
                const bool numeric = definitions->FieldByName(QStringLiteral("Tip"))->AsString() == QLatin1String("D");
                // For a numeric field 0 counts as not filled in, the same as null; a text is
                // missing only when it is empty.
                const bool missing = numeric ? f->IsNull() || f->AsFloat() == 0 : f->AsString().isEmpty();
                if (missing)
                    messages.insert(definitions->FieldByName(QStringLiteral("Caption"))->AsString());
            }
        };
        if (isMaster) {
            checkRecord();
        } else {
            const TBookmark mark = dataset->GetBookmark();
            for (dataset->First(); !dataset->Eof(); dataset->Next())
                checkRecord();
            if (dataset->BookmarkValid(mark))
                dataset->GotoBookmark(mark);
        }
        if (messages.empty())
            return true;
        ShowNotification(label + QStringLiteral("( ") + key + QStringLiteral(" ) ") +
                             QStringLiteral("``Nu ai completat campurile:") + CrLf + MessagesText(messages),
                         QStringLiteral("Error: ExtensionValidate"), 0);
        return false;
    }

    // The extension check of the whole document; false when a field is missing.
    bool CheckExtensions(TMemTable* definitions, TMessages& messages)
    {
        // The first two columns form the key used to look up a definition, so a table with fewer
        // cannot be searched.
        if (definitions->Fields().Count() < 2)
            return true;
        bool ok = true;
        // Types up to 1000 keep the checked fields in separate extension tables; from 1001 on they
        // are in the document's own datasets.
        const bool extensionTables = M.TipDocTbl < 1001;
        for (TTavrDBTable* dataset : Datasets()) {
            const bool isMaster = dataset == &M;
            if (!isMaster && !dataset->Active())
                continue;
            if (extensionTables) {
                const QString label = isMaster ? QStringLiteral("EXTMaster: ") : QStringLiteral("EXTDetail: ");
                // The call stands before "&& ok" on purpose. With ok first, a failure would
                // short-circuit the remaining checks and the user would see only the first
                // dataset's missing fields.
                ok = CheckExtension(dataset->TblExtensie(), label, definitions, messages) && ok;
                ok = CheckExtension(dataset->TblExtensieSec(), label, definitions, messages) && ok;
            } else {
                ok = CheckExtension(dataset, isMaster ? QStringLiteral("Master: ") : QStringLiteral("Detail: "),
                                    definitions, messages) && ok;
            }
        }
        return ok;
    }

    // The four rule sets; false when one of them refuses the document.
    bool RunRuleSets(TMessages& messages)
    {
        // Pairs of kind and subkind in running order: local warnings, local errors, server
        // warnings, server errors. A refusal at a local set therefore spares the database queries.
        static const int sets[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
        for (const auto& set : sets) {
            const int kind = set[0];
            const bool warning = set[1] == 1;
            messages.clear();
            for (const TRule& rule : RulesOf(M.TipDocTbl, kind, set[1])) {
                const QString text = ApplyUserMarkers(rule.Sql);
                if (text.isEmpty())
                    continue;
                if (kind == 1) {
                    // The local module has a single Query that the next RunSql reuses, so its rows
                    // are collected before the next rule runs.
                    M.LocalSQLMod()->RunSql(text, false);
                    CollectMessages(M.LocalSQLMod()->Query, rule.Message, messages);
                } else {
                    RunForEachRecord(text, [&](TDataSet* rows) { CollectMessages(rows, rule.Message, messages); });
                }
            }
            if (messages.empty())
                continue;
            const QString text = CrLf + MessagesText(messages);
            if (warning) {
                // OK goes on to the next set; any other answer refuses the document just as an
                // error does.
                if (ShowNotification(text, QStringLiteral("Warning!"), 2) != mrOk)
                    return false;
            } else {
                ShowNotification(text, QStringLiteral("Error!"), 0);
                return false;
            }
        }
        return true;
    }
};

// --- the master's caches ----------------------------------------------------------------------

const QList<QPair<QPointer<TTavrDBTable>, QStringList>>& TTavrDBMasterTable::ReplaceFldList()
{
    if (!FReplaceFldList) {
        // The list is assigned before the rules are read because FilterFieldsToReplaceFldList
        // calls back into this method. It then finds the unfinished list and adds to it; otherwise
        // the two would call each other without end.
        FReplaceFldList = std::make_unique<QList<QPair<QPointer<TTavrDBTable>, QStringList>>>();
        for (const TRule& rule : RulesOf(TipDocTbl, 2))
            FilterFieldsToReplaceFldList(ApplyUserMarkers(rule.Sql));
    }
    return *FReplaceFldList;
}

void TTavrDBMasterTable::ResetReplaceFldList() { FReplaceFldList.reset(); }

void TTavrDBMasterTable::FilterFieldsToReplaceFldList(const QString& sql)
{
    // Called only for its effect: it makes sure the list exists before it is dereferenced below.
    ReplaceFldList();
    // The comparison with NumeTabla is exact, so a marker typed in lower case matches only through
    // this conversion. The collected field names are upper case as well.
    QString text = sql.toUpper();
    // "<>" is an operator, not the start of a marker.
    text.replace(QLatin1String("<>"), QLatin1String("{!}"));
    // The style is chosen for the whole text: one "<<" anywhere makes the doubled signs the
    // delimiters.
    const bool doubled = text.contains(QLatin1String("<<"));
    markStart = doubled ? QStringLiteral("<<") : QStringLiteral("<");
    markStop = doubled ? QStringLiteral(">>") : QStringLiteral(">");
    for (;;) {
        const QString part = CutBetween(text, markStart, markStop);
        if (part.isEmpty())
            return;
        // "DOC.NR" splits at position 3 into table "DOC" and field "NR". A part without a dot,
        // such as what lies between two comparison signs, is no field marker and is skipped.
        const qsizetype dot = part.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        const QString table = part.left(dot);
        const QString field = part.mid(dot + 1, 255);
        if (table.isEmpty() || field.isEmpty())
            continue;
        TTavrDBTable* dataset = nullptr;
        if (table == NumeTabla()) {
            dataset = this;
        } else {
            for (const QPointer<TTavrDBDetailTable>& d : FDetails)
                if (d && d->NumeTabla() == table) {
                    dataset = d.data();
                    break;
                }
        }
        if (!dataset)
            continue;
        auto& list = *FReplaceFldList;
        // A dataset has one entry and a field appears in it once, however many rules name it.
        // RunForEachRecord relies on this to walk a dataset no more than once per rule.
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == dataset; });
        if (it == list.end())
            it = list.insert(list.end(), {dataset, {}});
        if (!it->second.contains(field))
            it->second.append(field);
    }
}

TLocalSQLMod* TTavrDBMasterTable::LocalSQLMod()
{
    // The copy is reused by all local rules of a check, so they see the same state of the
    // document.
    if (FLocalSQLMod)
        return FLocalSQLMod.get();
    FLocalSQLMod = std::make_unique<TLocalSQLMod>();
    if (Active() && !NumeTabla().isEmpty())
        FLocalSQLMod->CloneCursor(this, NumeTabla());
    for (const QPointer<TTavrDBDetailTable>& d : FDetails) {
        if (!d || !d->Active() || d->NumeTabla().isEmpty())
            continue;
        // The copy sees the line being edited only once it is posted; the
        // line goes back into editing afterwards.
        const bool editing = d->State() == dsEdit || d->State() == dsInsert || d->State() == dsSetKey;
        // Taken before the post, which ends the editing state, so that it can be restored at the
        // end.
        d->DisableControls();
        try {
            PostIfEditing(d);
            FLocalSQLMod->AddCursor(d, d->NumeTabla());
        } catch (...) {
            d->EnableControls();
            throw;
        }
        d->EnableControls();
        if (editing)
            EnsureEdit(d);
    }
    return FLocalSQLMod.get();
}

// Call this before reading a document that may have changed; the next LocalSQLMod call then copies
// it anew.
void TTavrDBMasterTable::ResetLocalSQLMod() { FLocalSQLMod.reset(); }

// --- validation -------------------------------------------------------------------------------

void TTavrDBMasterTable::ValidateExtensii()
{
    // A copy left from an earlier check would hold the old values.
    ResetLocalSQLMod();
    TMessages messages;
    TMemTable* definitions = ExtensionFieldsTable(false);
    if (!definitions)
        return;
    TValidationRun run{*this};
    bool ok = true;
    try {
        ok = run.CheckExtensions(definitions, messages);
    } catch (const EAbort&) {
        // An abort is passed on without a message, so it still stops the posting.
        throw;
    } catch (const std::exception&) {
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlExtensionValidateError")), QString(), mtError, 0, {mbOK},
                       mbOK, 0);
    }
    // The rules run only on a document whose mandatory fields are filled, and only when its type
    // is listed among those that have rules.
    if (ok) {
        TMemTable* docTypes = ValidationDocTypesTable(false);
        if (docTypes && docTypes->Active() && docTypes->Fields().Count() > 0 &&
            docTypes->Locate(docTypes->Fields()[0]->FieldName(), TipDocTbl))
            ok = run.RunRuleSets(messages);
    }
    if (!ok)
        Abort();
}

void TTavrDBMasterTable::TestSQLValidare(TDataSet* cfgActions)
{
    // The row has the column positions of the rules table: 2 kind, 3 subkind, 5 SQL text.
    const int kind = cfgActions->Fields()[2]->AsInteger();
    const int subKind = cfgActions->Fields()[3]->AsInteger();
    TField* sqlField = cfgActions->Fields()[5];
    TValidationRun run{*this};
    // Kind 1 accepts subkinds 1 to 3 and the other kinds 1 to 4; outside these ranges the method
    // returns without a message.
    if (kind == 1 && subKind >= 1 && subKind <= 3) {
        const QString text = ApplyUserMarkers(sqlField->AsString());
        // The two function names below are searched in upper case and anywhere in the text, so
        // "nvl(" is caught too.
        const QString upper = text.toUpper();
        if (upper.contains(QLatin1String("COALESCE"))) {
            TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlFolosesteComparatiaCuNullInLocDeCoalesce")), QString(),
                           mtError, 0, {mbOK}, mbOK, 0);
            return;
        }
        if (upper.contains(QLatin1String("NVL"))) {
            TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlFolosesteComparatiaCuNullInLocDeNvl")), QString(),
                           mtError, 0, {mbOK}, mbOK, 0);
            return;
        }
        if (text.isEmpty())
            return;
        // An SQL error leaves as an exception, so the success message at the end is reached only
        // when the statement ran.
        LocalSQLMod()->RunSql(text, false);
    } else if (kind != 1 && subKind >= 1 && subKind <= 4) {
        QString text = TrimBoth(sqlField->AsString());
        QString cleaned = text;
        // A byte-order mark pasted from a UTF-8 file, read as characters or as bytes.
        cleaned.remove(QChar(0xFEFF));
        cleaned.remove(QStringLiteral("\u00EF\u00BB\u00BF"));
        // The row is edited and posted only when a mark was really removed, so a test normally
        // leaves the configuration untouched.
        if (cleaned != text) {
            EnsureEdit(cfgActions);
            sqlField->SetAsString(cleaned);
            cfgActions->Post();
        }
        text = ApplyUserMarkers(cleaned);
        // The rule being tested may name fields that no stored rule uses. They must be in the list
        // before RunOnServer, which turns only listed fields into parameters.
        FilterFieldsToReplaceFldList(text);
        if (text.isEmpty()) {
            if (subKind == 4)
                TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlSqlFaraSelect")),
                               MLCtrl32()->Text(QStringLiteral("mlSqlImportLinii")), mtError, 0, {mbOK}, mbOK, 0);
            return;
        }
        // An empty list still gives one run, since a rule without markers has to be tested as
        // well.
        const int runs = qMax<qsizetype>(1, ReplaceFldList().size());
        for (int i = 0; i < runs; ++i)
            run.RunOnServer(text);
    } else {
        return;
    }
    AutoCloseMessageDlg(MLCtrl32()->Text(QStringLiteral("mlSqlOk")), MLCtrl32()->Text(QStringLiteral("mlNuSuntErori")),
                        mtInformation, 0, {mbOK}, mbOK, 0);
}

// Gathers the rows of the SQL configured under an action code into a new table, which the caller
// owns. When several rows carry the code, mesaj ends up with the message of the last one.
TMemTable* TTavrDBMasterTable::CursorFromDesignSQL(int aActionID, QString& mesaj)
{
    ResetLocalSQLMod();
    auto result = std::make_unique<TMemTable>();
    // Stays "?" when no rule has this action code.
    mesaj = QStringLiteral("?");
    TValidationRun run{*this};
    bool structured = false;
    auto append = [&](TDataSet* rows) {
        // The first server result gives the table its columns. Later rows are copied by position
        // up to the shorter column count: a row of 5 fields into a table of 3 fills just those 3.
        if (!structured) {
            result->CopyDataSet(rows, coStructure);
            structured = true;
        }
        for (rows->First(); !rows->Eof(); rows->Next()) {
            result->Append();
            const int n = qMin(result->Fields().Count(), rows->Fields().Count());
            for (int i = 0; i < n; ++i)
                result->Fields()[i]->SetValue(rows->Fields()[i]->Value());
            result->Post();
        }
    };
    for (const TRule& rule : RulesOf(TipDocTbl)) {
        if (rule.Action != aActionID)
            continue;
        const QString text = ApplyUserMarkers(rule.Sql);
        mesaj = rule.Message;
        if (rule.Kind == 1) {
            LocalSQLMod()->RunSql(text, false);
            result->CopyDataSet(LocalSQLMod()->Query, {coStructure, coRestart, coAppend});
            structured = true;
            continue;
        }
        const QString upper = text.toUpper();
        bool perLine = false;
        if (MainDetail) {
            if (TipDocTbl <= 1000) {
                // Looking for a single "<" finds both styles, because "<<LINII." also contains
                // "<LINII.".
                perLine = upper.contains(QLatin1Char('<') + MainDetail->objectName().toUpper() + QLatin1Char('.')) ||
                          (MainDetail->TblExtensie() &&
                           upper.contains(QLatin1Char('<') + MainDetail->TblExtensie()->objectName().toUpper() +
                                          QLatin1Char('.')));
            } else {
                perLine = upper.contains(QLatin1Char('<') + MainDetail->NumeTabla() + QLatin1Char('.'));
            }
        }
        // Without a marker on the main detail the result does not depend on the line, so one run
        // is enough.
        if (!perLine) {
            append(run.RunOnServer(text).get());
            continue;
        }
        TTavrDBDetailTable* lines = MainDetail.data();
        lines->DisableControls();
        try {
            for (lines->First(); !lines->Eof(); lines->Next()) {
                TTavrDBTable* extension = lines->TblExtensie();
                // Brings the extension to the row whose first field equals that of the current
                // line; otherwise its markers would take the values of another line.
                if (TipDocTbl < 1000 && extension && extension->Active() && lines->Fields().Count() > 0)
                    extension->Locate(extension->Fields()[0]->FieldName(), lines->Fields()[0]->Value());
                append(run.RunOnServer(text).get());
            }
        } catch (...) {
            lines->EnableControls();
            throw;
        }
        lines->EnableControls();
    }
    // Until here the unique_ptr frees the table if a rule raises an error; from here on the caller
    // must delete it.
    return result.release();
}
