/*
 * Filters a dataset's events before they reach the user's handlers and applies the field rules
 * kept in the extension-fields table. A single field change runs the user's handler first, then
 * either copies the field to DestTbl or runs the rule's SQL, at once or queued in SearchState. A
 * whole-record change comes through the record link and can also reposition DestTbl. Rule SQL has
 * its placeholders turned into parameters, is run on the server or in the master's local module,
 * and its first row fills the record while LocalSkipDataChange keeps those writes from starting
 * rules again. The SetActiv_ methods must run first, since they decide which rules are on.
 */
#include "framework/grid/TavrColorare.h"
#include "framework/search/TavrDBDataSource.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrLocalSQLMod.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/search/SearchState.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/db/DbQuery.h"
#include "platform/db/SqlParamScanner.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Values.h"

#include <QDateTime>

namespace {

// Columns of the extension-fields table, by position.
constexpr int ColTipDoc = 4;
constexpr int ColToBeUpdated = 22;
constexpr int ColSQLOnChange = 25;

// Index names of the extension-fields table; the values of each range key must follow the column
// order of its index.
const QString IndexMaster = QStringLiteral("Master");
const QString IndexTblFld = QStringLiteral("TBL_FLD");
const QString IndexTipMasterFld = QStringLiteral("TipMasterFld");

// Gives null when no provider is set or the table is not open. Callers take null as "no rules", so
// each use must test it.
TMemTable* ExtensionFields()
{
    if (!DataState.GetExtensionFieldsTable)
        return nullptr;
    TMemTable* table = DataState.GetExtensionFieldsTable(false);
    return table && table->Active() ? table : nullptr;
}

// A position past the last column reads as an invalid value, which becomes 0 or an empty text: in
// a table of 20 columns, column 25 simply holds no SQL.
QVariant Column(TDataSet* table, int index)
{
    return index < table->Fields().Count() ? table->Fields()[index]->Value() : QVariant();
}

// The table ordered by an index and narrowed to a key, put back as it was.
class TRange {
public:
    // The index in use is saved in the initialiser, before the body replaces it. The same key at
    // both ends keeps just the records equal to it, and a key may be shorter than the index:
    // TipMasterFld is used with three values and with two.
    TRange(TMemTable* table, const QString& index, const QVariantList& key) : FTable(table), FIndex(table->IndexName())
    {
        FTable->SetIndexName(index);
        FTable->SetRange(key, key);
        FTable->First();
    }
    // The range goes while its own index is still set, then the earlier index returns. Being a
    // destructor, this also covers early returns, breaks and exceptions.
    ~TRange()
    {
        FTable->CancelRange();
        FTable->SetIndexName(FIndex);
    }

private:
    TMemTable* FTable;
    QString FIndex;
};

bool IsDate(TFieldType type) { return type == ftDate || type == ftDateTime || type == ftTimeStamp; }

} // namespace

// --- record data link --------------------------------------------------------------------

void TTavrDBRecordDataLink::ActiveChanged() { DataSetChanged(); }

// A null field means that the record as a whole changed. Edits of one field are left to
// DoDataChange.
void TTavrDBRecordDataLink::RecordChanged(TField* field)
{
    if (!field)
        DataSetChanged();
}

void TTavrDBRecordDataLink::DataSetChanged()
{
    TDataSet* dataSet = DataSet();
    // In dsSetKey the buffer holds a search key being typed, not a record, so there is nothing to
    // report.
    if (!dataSet || !dataSet->Active() || dataSet->State() == dsSetKey)
        return;
    Owner->ReportRecordChanged();
}

// --- data source -------------------------------------------------------------------------

TTavrDBDataSource::TTavrDBDataSource(QObject* owner)
    : TDataSource(owner), FDataLink(std::make_unique<TTavrDBRecordDataLink>(this))
{
    FDataLink->SetDataSource(this);
    // The inherited events are taken here, so a user's handler must be set through the virtual
    // setters; assigning the inherited event directly would cut off the filtering and the rules.
    TDataSource::OnDataChange = [this](QObject* sender, TField* field) { DoDataChange(sender, field); };
    TDataSource::OnStateChange = [this](QObject* sender) { DoStateChange(sender); };
    TDataSource::OnUpdateData = [this](QObject* sender) { DoUpdateData(sender); };
}

TTavrDBDataSource::~TTavrDBDataSource()
{
    // The shared queue of postponed sources must not keep a pointer to a freed object.
    SearchState.PostponedSources.removeAll(this);
    FDataLink->SetDataSource(nullptr);
}

// While the program closes itself (the idle auto-close ran out, the
// forms' ShutdownMode) the user's data events keep still.
void TTavrDBDataSource::DoStateChange(QObject* sender)
{
    if (FormsState.ShutdownMode)
        return;
    // The getter returns a copy, so a handler that replaces itself while running does not destroy
    // the function being executed.
    if (const TNotifyEvent handler = GetOnStateChange())
        handler(sender);
}

void TTavrDBDataSource::DoUpdateData(QObject* sender)
{
    if (FormsState.ShutdownMode)
        return;
    if (const TNotifyEvent handler = GetOnUpdateData())
        handler(sender);
}

void TTavrDBDataSource::DoDataChange(QObject* sender, TField* field)
{
    // LocalSkipDataChange is up while a rule's answer is written into the record. Without this
    // test each filled field would start its own rule, and two rules filling each other's fields
    // would never end.
    if (LocalSkipDataChange || FormsState.ShutdownMode)
        return;
    if (const TDataChangeEvent handler = GetOnDataChange())
        handler(sender, field);
    // Tested after the user's handler, which may have changed the dataset. Without a master table
    // name no rule can be looked up.
    if (!field || !DataSet() || NumeTablaMaster().isEmpty())
        return;
    // Copying excludes SQL: while it is on, a field without a copy mark still returns here and its
    // SQL does not run.
    if (Activ_ToBeUPDATED) {
        CopyRule(field);
        return;
    }
    if (!Activ_SQLonChange)
        return;
    // DeferSQLOnChange is a level: zero or less runs the rule now, a positive value queues it.
    if (SearchState.DeferSQLOnChange <= 0) {
        RunSQLOnChange(field, true);
        return;
    }
    const QString text = SQLOnChangeText(field->FieldName().toUpper());
    if (text.isEmpty())
        return;
    TDataSet* dataSet = DataSet();
    // A record whose first field is still empty runs its rule at once, even while runs are
    // deferred.
    if (dataSet->Fields().Count() == 0 || dataSet->Fields()[0]->AsString().isEmpty()) {
        RunSQLOnChange(field, true);
        return;
    }
    // The text is queued with its placeholders unexpanded, so the line holds no field value. Two
    // fields sharing one SQL text give two lines, as the name is part of it.
    const QString line = text + QLatin1Char('\t') + field->FieldName();
    if (!FSQLAmanate.contains(line)) {
        FSQLAmanate.append(line);
        // Sorting orders the queue by SQL text, not by the order in which the fields changed.
        FSQLAmanate.sort();
    }
    if (!SearchState.PostponedSources.contains(this))
        SearchState.PostponedSources.append(this);
}

void TTavrDBDataSource::ReportRecordChanged()
{
    TDataSet* dataSet = DataSet();
    const TNotifyEvent handler = GetOnRecordChanged();
    // Without a handler the method ends here, so DestTbl is not repositioned either.
    if (!handler)
        return;
    // A detail keeps still while its master is in a net refresh.
    if (auto* detail = qobject_cast<TTavrDBDetailTable*>(dataSet))
        if (detail->MasterTable() && detail->MasterTable()->inNetRefresh)
            return;
    // An error from the handler or from the positioning is traced and stops here; it does not
    // reach the dataset operation that caused the event.
    try {
        handler(this);
        if (Activ_SincWithExt && DestTbl && dataSet && dataSet->Fields().Count() > 0) {
            // The named code field is used when SetActiv_ToBeUPDATED was given a table name,
            // otherwise the first field. Either way the value is searched as an integer under the
            // same field name in DestTbl.
            if (!CampCodTablaMaster.isEmpty())
                DestTbl->Locate(CampCodTablaMaster, dataSet->FieldByName(CampCodTablaMaster)->AsInteger());
            else
                DestTbl->Locate(dataSet->Fields()[0]->FieldName(), dataSet->Fields()[0]->AsInteger());
        }
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrDBDataSource::ReportRecordChanged"));
    }
}

QString TTavrDBDataSource::NumeTablaMaster()
{
    // A name once found or given is kept, even if another dataset is attached later; a SetActiv_
    // call with a name replaces it.
    if (!FNumeTablaMaster.isEmpty())
        return FNumeTablaMaster;
    auto* table = qobject_cast<TTavrDBTable*>(DataSet());
    if (!table)
        return QString();
    // For example "dbo.TMP_Client" becomes "DBO.TMP_CLIENT", loses the schema up to the first dot
    // and then the four characters of "TMP_", leaving "CLIENT".
    QString name = table->TableName().toUpper();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    if (name.startsWith(QLatin1String("TMP_")))
        FNumeTablaMaster = name.mid(4);
    return FNumeTablaMaster;
}

QString TTavrDBDataSource::SQLOnChangeText(const QString& fieldName)
{
    TMemTable* ext = ExtensionFields();
    if (!ext)
        return QString();
    // Callers pass the field name in upper case to match the key. The range ends on return, so the
    // table is free again before the rule's SQL runs. If several records match, the first one
    // counts.
    TRange range(ext, IndexTblFld, {NumeTablaMaster(), fieldName});
    return ext->IsEmpty() ? QString() : Column(ext, ColSQLOnChange).toString();
}

void TTavrDBDataSource::CopyRule(TField* field)
{
    TMemTable* ext = ExtensionFields();
    if (!ext || !DestTbl)
        return;
    const QString name = field->FieldName().toUpper();
    bool copy = false;
    {
        // The inner block ends the range before DestTbl is written, because events set off by that
        // write may look up rules in the same table.
        TRange range(ext, IndexTipMasterFld, {TipDocDS, NumeTablaMaster(), name});
        copy = !ext->IsEmpty() && Column(ext, ColToBeUpdated).toInt() == 1;
    }
    if (!copy)
        return;
    // A marked field that DestTbl does not have is passed over.
    TField* target = DestTbl->FindField(field->FieldName());
    if (!target)
        return;
    EnsureEdit(DestTbl);
    target->SetValue(field->Value());
}

QString TTavrDBDataSource::ExtensionLinkField()
{
    // The cached answer holds for one master name; a change of name makes the search run again.
    const QString master = NumeTablaMaster();
    if (!master.isEmpty() && master == FCampLegExtTabela)
        return FCampLegExt;
    TDataSet* dataSet = DataSet();
    TTavrDBTable* start = nullptr;
    if (auto* detail = qobject_cast<TTavrDBDetailTable*>(dataSet))
        start = detail->MasterTable();
    else if (auto* masterTable = qobject_cast<TTavrDBMasterTable*>(dataSet))
        start = masterTable;
    // A table qualifies when the dataset is one of its two extension tables; its first field then
    // links the two. The dataset itself is excluded, since a master starts the search from itself.
    const auto qualifies = [dataSet](TTavrDBTable* table) {
        return table && table != dataSet && table->Fields().Count() > 0 &&
               (table->TblExtensie() == dataSet || table->TblExtensieSec() == dataSet);
    };
    QString found;
    // The master is tried first, then its details in order, and the first match wins. With no
    // master at all start is null, and the casts and tests let the result stay empty.
    if (qualifies(start))
        found = start->Fields()[0]->FieldName();
    else if (auto* masterTable = qobject_cast<TTavrDBMasterTable*>(start))
        for (int i = 0; i < masterTable->DetailCount() && found.isEmpty(); ++i)
            if (qualifies(masterTable->GetDetail(i)))
                found = masterTable->GetDetail(i)->Fields()[0]->FieldName();
    // An empty result is not cached, so the search is repeated until the tables are linked.
    if (!found.isEmpty() && !master.isEmpty()) {
        FCampLegExt = found;
        FCampLegExtTabela = master;
    }
    return found;
}

void TTavrDBDataSource::CopyValues(TDataSet* source)
{
    TDataSet* dataSet = DataSet();
    EnsureEdit(dataSet);
    if (source->IsEmpty())
        return;
    // One row of the answer is used; further rows are ignored.
    source->First();
    const QString link = ExtensionLinkField();
    const QString first = dataSet->Fields().Count() > 0 ? dataSet->Fields()[0]->FieldName() : QString();
    for (TField* from : source->Fields()) {
        const QString name = from->FieldName();
        // In an extension table the link field and the record's own first field identify the
        // record, so an answer that happens to return them must not overwrite them. Without a
        // link, every field with a matching name is written, the first one included.
        if (!link.isEmpty() &&
            (name.compare(link, Qt::CaseInsensitive) == 0 || name.compare(first, Qt::CaseInsensitive) == 0))
            continue;
        if (TField* to = dataSet->FindField(name))
            to->SetValue(from->Value());
    }
}

void TTavrDBDataSource::RunSQLOnChange(TField* field, bool resetLocal)
{
    TDataSet* dataSet = DataSet();
    if (!field || !dataSet)
        return;
    const QString text = SQLOnChangeText(field->FieldName().toUpper());
    if (text.isEmpty())
        return;
    // An error up to here (a changed field that is no number) reaches the caller.
    TSQLOnChangeText sql = ExpandSQLOnChange(text, field, dataSet);
    // Taken before anything is written, so the error path can tell an edit begun by the user from
    // one begun by the rule.
    const bool wasEditing = dataSet->State() == dsEdit || dataSet->State() == dsInsert;
    LocalSkipDataChange = true;
    try {
        // The marker "<SQLITE>" in the rule's text selects the master's local module instead of
        // the server connection.
        const bool local = sql.SQL.contains(QLatin1String("<SQLITE>"), Qt::CaseInsensitive);
        if (!local) {
            TTavrDBSQLTable query;
            query.SetConnection(CurrentSQLConnection);
            query.SetSQL(sql.SQL);
            // Values are bound by name, and a name that the query does not know is skipped.
            for (auto it = sql.Values.cbegin(); it != sql.Values.cend(); ++it)
                if (TDBParam* p = query.FindParam(it.key()))
                    p->SetValue(it.value());
            query.Open();
            CopyValues(&query);
        } else {
            // The marker is no SQL and must go before the text is run.
            sql.SQL.remove(QLatin1String("<SQLITE>"), Qt::CaseInsensitive);
            // The local module belongs to the master table, so a detail goes through its
            // MasterTable.
            TTavrDBMasterTable* master = nullptr;
            if (auto* detail = qobject_cast<TTavrDBDetailTable*>(dataSet))
                master = detail->MasterTable();
            else
                master = qobject_cast<TTavrDBMasterTable*>(dataSet);
            // Thrown inside the try, so the user sees it as a message and the caller gets no
            // exception.
            if (!master)
                throw Exception(QStringLiteral("SQL local fara tabela master"));
            // The reset comes before the module is fetched, so that the pointer used below is the
            // one valid after it. Passing false keeps the module as earlier runs left it.
            if (resetLocal)
                master->ResetLocalSQLMod();
            TLocalSQLMod* mod = master->LocalSQLMod();
            mod->RunSql(sql.SQL, false, sql.Values);
            CopyValues(mod->Query);
        }
    } catch (const std::exception& e) {
        // The record stays as the user had it, and the user learns why:
        // swallowed, the failed rule left no trace and the record half
        // filled, in an edit the rule itself had started.
        LocalSkipDataChange = false;
        // An edit the user had begun is left open, since Cancel would throw away what was typed.
        // The skip flag is already down, so the events of Cancel reach the handlers.
        if (!wasEditing && (dataSet->State() == dsEdit || dataSet->State() == dsInsert))
            dataSet->Cancel();
        const auto* own = dynamic_cast<const Exception*>(&e);
        TavrMessageDlg(own ? own->Message() : QString::fromUtf8(e.what()), QString(), mtError, 0, {mbOK}, mbOK, 0);
        return;
    }
    LocalSkipDataChange = false;
}

void TTavrDBDataSource::SetActiv_SQLonChange(bool how, const QString& aNumeTablaMaster)
{
    if (!aNumeTablaMaster.isEmpty())
        FNumeTablaMaster = aNumeTablaMaster.toUpper();
    // The rules need a framework table and a master name; otherwise the switch stays off whatever
    // the caller asked.
    Activ_SQLonChange = how && qobject_cast<TTavrDBTable*>(DataSet()) && !NumeTablaMaster().isEmpty();
    if (!Activ_SQLonChange)
        return;
    // Off until a record with SQL text is found below. A table without such rules then costs no
    // lookup at each field change.
    Activ_SQLonChange = false;
    TMemTable* ext = ExtensionFields();
    if (!ext)
        return;
    TRange range(ext, IndexMaster, {NumeTablaMaster()});
    for (ext->First(); !ext->Eof(); ext->Next())
        if (!Column(ext, ColSQLOnChange).toString().isEmpty()) {
            Activ_SQLonChange = true;
            break;
        }
}

void TTavrDBDataSource::SetActiv_ToBeUPDATED(bool how, int aTipDoc, TDataSet* aDestTbl, bool aSincron,
                                             const QString& aNumeTablaMaster)
{
    CampCodTablaMaster.clear();
    Activ_ToBeUPDATED = how;
    DestTbl = aDestTbl;
    Activ_SincWithExt = aSincron;
    // With synchronising on, a detail also becomes its master's MainDetail.
    if (aSincron)
        if (auto* detail = qobject_cast<TTavrDBDetailTable*>(DataSet()))
            if (detail->MasterTable())
                detail->MasterTable()->MainDetail = detail;
    if (!aNumeTablaMaster.isEmpty())
        FNumeTablaMaster = aNumeTablaMaster.toUpper();
    Activ_ToBeUPDATED =
        Activ_ToBeUPDATED && qobject_cast<TTavrDBTable*>(DataSet()) && aDestTbl && !NumeTablaMaster().isEmpty();
    // The name is joined as given, not in upper case: "Client" gives "CodClient". With no name the
    // field stays cleared and ReportRecordChanged uses the first field.
    if (!aNumeTablaMaster.isEmpty())
        CampCodTablaMaster = QStringLiteral("Cod") + aNumeTablaMaster;
    TMemTable* ext = ExtensionFields();
    int tip = aTipDoc;
    // A type of 0 means "not given": it is taken from the first rule record of this master table,
    // if there is one.
    if (tip == 0 && ext && !NumeTablaMaster().isEmpty()) {
        TRange range(ext, IndexMaster, {NumeTablaMaster()});
        if (!ext->IsEmpty())
            tip = Column(ext, ColTipDoc).toInt();
    }
    // Several document types share the rules of one: 20 and 26 use those of 19, and 29, 30, 31 and
    // 33 those of 104. A type not listed keeps its number.
    switch (tip) {
    case 20:
    case 26: tip = 19; break;
    case 34: tip = 27; break;
    case 25: tip = 10; break;
    case 98:
    case 65: tip = 17; break;
    case 78:
    case 86: tip = 77; break;
    case 29:
    case 30:
    case 31:
    case 33: tip = 104; break;
    default: break;
    }
    TipDocDS = tip;
    // With no type there is no key for the copy rules. The table's TipDocTbl is left unchanged in
    // this case.
    if (TipDocDS == 0) {
        Activ_ToBeUPDATED = false;
        return;
    }
    // The table gets the mapped type even when copying ends up off below.
    if (auto* table = qobject_cast<TTavrDBTable*>(DataSet()))
        table->TipDocTbl = TipDocDS;
    if (Activ_ToBeUPDATED) {
        Activ_ToBeUPDATED = false;
        if (ext) {
            // Two of the index's three key values: one record for this type and table, whatever
            // its field, keeps copying on. CopyRule checks the field and its mark later.
            TRange range(ext, IndexTipMasterFld, {TipDocDS, NumeTablaMaster()});
            Activ_ToBeUPDATED = !ext->IsEmpty();
        }
    }
}

namespace {
// A piece of a rule's text: text still read for placeholders, or what one
// was turned into (a parameter, or a value put into a literal), never read
// again: a value holding "[<" or "<FIELD>" stays as it is.
struct TRulePiece {
    QString Text;
    bool Put = false;
};

// How the text at position at of piece index is read, in the whole text.
TSqlTextPlace PlaceAt(const QList<TRulePiece>& pieces, qsizetype index, qsizetype at)
{
    // The pieces are joined because a quote or comment opened in an earlier piece decides how this
    // one is read. The position is shifted by the length of the pieces before it.
    QString whole;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == index)
            at += whole.size();
        whole += pieces[i].Text;
    }
    return SqlTextPlaceAt(whole, at);
}

// Every placeholder (any case) in the text still read becomes a reference to
// the parameter; inside a quoted string, the value's text, escaped for that
// string (the parameter would be read as the string's own text there).
// The field's text is never spliced into the statement as it stands: a
// value with an apostrophe would break the statement, and a value written
// for it would run as SQL of its own.
// Whether the parameter was referenced at all.
bool PutValue(QList<TRulePiece>& pieces, const QString& placeholder, const QString& param, const QString& text)
{
    bool bound = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].Put)
            continue;
        const qsizetype at = pieces[i].Text.indexOf(placeholder, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        TRulePiece put{QLatin1Char(':') + param, true};
        switch (PlaceAt(pieces, i, at)) {
        case TSqlTextPlace::EscapedString:
            put.Text = QString(text).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
            break;
        case TSqlTextPlace::String: put.Text = QString(text).replace(QLatin1Char('\''), QLatin1String("''")); break;
        // Never a value's text in a comment or a quoted name: a line break or
        // a "*/" in it would end them and run the rest as code.
        case TSqlTextPlace::OtherText: break;
        // Just here is the parameter really referenced. In the other places the caller is told
        // nothing needs binding, unless the placeholder also stands in code elsewhere.
        case TSqlTextPlace::Code: bound = true; break;
        }
        // The tail is copied before the piece is cut, as the cut would lose it.
        TRulePiece rest{pieces[i].Text.mid(at + placeholder.size())};
        pieces[i].Text.truncate(at);
        pieces.insert(i + 1, put);
        pieces.insert(i + 2, rest);
        // With the loop's own step this jumps over the value to the tail. "a <FIELD> b <FIELD>"
        // first becomes "a ", ":ZQ_FIELD" and " b <FIELD>", and the next turn reads the third
        // piece.
        ++i;
    }
    return bound;
}
} // namespace

// For example "COD = <FIELD> and D = [<DATA>]" becomes "COD = :ZQ_FIELD and D = :ZQ_P1", with both
// values in Values. "<FIELD>" is handled first, then the named fields from left to right.
TSQLOnChangeText ExpandSQLOnChange(const QString& sql, TField* changed, TDataSet* dataSet)
{
    TSQLOnChangeText result;
    QList<TRulePiece> pieces{{sql}};
    // Tested before the value is read, because AsInteger can fail on a text field and rules
    // without the placeholder must still work for one.
    if (sql.contains(QLatin1String("<FIELD>"), Qt::CaseInsensitive)) {
        const int value = changed->AsInteger();
        if (PutValue(pieces, QStringLiteral("<FIELD>"), QStringLiteral("ZQ_FIELD"), QString::number(value)))
            result.Values.insert(QStringLiteral("ZQ_FIELD"), value);
    }
    int n = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].Put)
            continue;
        // This refers into the list, and PutValue inserts into that list, so it must not be used
        // after that call. The name below is a copy for this reason.
        const QString& text = pieces[i].Text;
        const qsizetype open = text.indexOf(QLatin1String("[<"));
        if (open < 0)
            continue;
        // A name running past a value already put in is no field's name.
        const qsizetype close = text.indexOf(QLatin1String(">]"), open + 2);
        // Ends the whole expansion, not just this piece; placeholders already replaced stay
        // replaced.
        if (close < 0)
            break;
        // In "[<PRET>]" open is 0 and close is 6, so 4 characters from position 2 are taken.
        const QString name = text.mid(open + 2, close - open - 2);
        TField* field = dataSet->FindField(name);
        if (!field)
            break;
        QVariant value = field->Value();
        QString literal;
        if (IsNumericRuleField(field)) {
            if (field->IsNull())
                value = 0;
            // A decimal comma would split the number in SQL, so "12,5" is written as "12.5".
            literal = field->IsNull() ? QStringLiteral("0") : field->AsString().replace(QLatin1Char(','), QLatin1Char('.'));
        } else if (IsDate(field->DataType())) {
            // Minutes are what the rules were written for.
            QDateTime when = field->IsNull() ? WallClock(QDate(1900, 1, 1)) : field->AsDateTime();
            // Seconds are dropped from the bound value and the literal alike: 14:35:48 counts as
            // 14:35.
            when.setTime(QTime(when.time().hour(), when.time().minute()));
            value = when;
            literal = when.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        } else {
            value = field->AsString();
            literal = value.toString();
        }
        // A number is used up even if the placeholder stood just in a quoted string and nothing is
        // bound, so the names in Values may have gaps.
        const QString param = QStringLiteral("ZQ_P%1").arg(++n);
        if (PutValue(pieces, QStringLiteral("[<") + name + QStringLiteral(">]"), param, literal))
            result.Values.insert(param, value);
        // The piece now ends before the placeholder: read again from there.
        --i;
    }
    for (const TRulePiece& piece : pieces)
        result.SQL += piece.Text;
    return result;
}

// --- the main data source of an edit form ------------------------------------------------

namespace {
// Null when the parent is no edit form; the accessors below then fall back on the data source's
// own handlers.
TTavrDBEditForm* OwnerForm(const QObject* source) { return qobject_cast<TTavrDBEditForm*>(source->parent()); }
} // namespace

void TTavrDBLocalNotPersistentDataSource::SetOnRecordChanged(TNotifyEvent value)
{
    // The form gets its copy first, because the last line moves the value away.
    if (TTavrDBEditForm* form = OwnerForm(this))
        form->OnRecordChanged = value;
    TTavrDBDataSource::SetOnRecordChanged(std::move(value));
}

TDataSource::TNotifyEvent TTavrDBLocalNotPersistentDataSource::GetOnRecordChanged() const
{
    const TTavrDBEditForm* form = OwnerForm(this);
    // With a form its handler is the answer even when empty; the data source's own copy is no
    // fallback. A handler set later on the form alone therefore takes effect.
    return form ? form->OnRecordChanged : TTavrDBDataSource::GetOnRecordChanged();
}

TDataSource::TNotifyEvent TTavrDBLocalNotPersistentDataSource::GetOnStateChange() const
{
    const TTavrDBEditForm* form = OwnerForm(this);
    return form ? form->OnStateChange : TTavrDBDataSource::GetOnStateChange();
}

void TTavrDBLocalNotPersistentDataSource::SetOnStateChange(TNotifyEvent value)
{
    if (TTavrDBEditForm* form = OwnerForm(this))
        form->OnStateChange = value;
    TTavrDBDataSource::SetOnStateChange(std::move(value));
}

TDataSource::TDataChangeEvent TTavrDBLocalNotPersistentDataSource::GetOnDataChange() const
{
    const TTavrDBEditForm* form = OwnerForm(this);
    // The base class calls this at each event, so the form's handler runs before the field rules.
    return form ? form->OnDataChange : TTavrDBDataSource::GetOnDataChange();
}

void TTavrDBLocalNotPersistentDataSource::SetOnDataChange(TDataChangeEvent value)
{
    if (TTavrDBEditForm* form = OwnerForm(this))
        form->OnDataChange = value;
    TTavrDBDataSource::SetOnDataChange(std::move(value));
}

TDataSource::TNotifyEvent TTavrDBLocalNotPersistentDataSource::GetOnUpdateData() const
{
    const TTavrDBEditForm* form = OwnerForm(this);
    return form ? form->OnUpdateData : TTavrDBDataSource::GetOnUpdateData();
}

void TTavrDBLocalNotPersistentDataSource::SetOnUpdateData(TNotifyEvent value)
{
    if (TTavrDBEditForm* form = OwnerForm(this))
        form->OnUpdateData = value;
    TTavrDBDataSource::SetOnUpdateData(std::move(value));
}
