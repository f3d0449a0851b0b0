/*
 * Turns codes into display texts for the data layer and writes its change log. A text is looked up
 * first in a cache held in DataState, by table, key value and field expression; a miss asks the
 * server's PKG_DECODE.DODECODE and keeps the answer until it is forgotten or the cache is cleared.
 * Change rows take the other direction: those waiting in ChangeLogTable for one table are copied
 * out, inserted into Pass_MODIF, and deleted only after the insert succeeded. IsPostgreSQL picks
 * the SQL dialect in both, so it must match CurrentSQLConnection.
 */
#include "framework/data/TavrDBGlobal.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrServerWait.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBWait.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrSqlText.h"
#include "platform/RangeError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/Trace.h"

#include <QHash>
#include <QRegularExpression>
#include <limits>
#include <map>

// The size stands in the header's declaration too and must change with the list: a row too many
// does not compile, a row too few leaves null pointers at the end. A key field does not identify a
// connection: DcPers and DcAgent share CodPers, DcAgenda and DcSedii share CodAgenda.
const std::array<TDesignerDataConnection, 21> DesignerDataConnections = {{
    {"DcNArtObj", "CodObiect", "DenObiect"},
    {"DcPart", "CodPart", "Den_Part"},
    {"DcPers", "CodPers", "Nume;Prenume"},
    {"DcContractF", "CodContract", "NrDoc;Datadoc"},
    {"DcAgenda", "CodAgenda", "DenSediu;IDSediu"},
    {"DcParcAuto", "CodNParcAut", "NrInreg"},
    {"DcGest", "CodGest", "Den_Gest"},
    {"DcLocalit", "CodLocalit", "Den_Localit"},
    {"DcJudete", "CodJudet", "Den_Judet"},
    {"DcTari", "CodTara", "Den_Tara"},
    {"DcMonede", "CodMoneda", "Simbol"},
    {"DcUtilaje", "CodUtilaj", "NrInventar"},
    {"DcAgent", "CodPers", "Nume;Prenume"},
    {"DcSedii", "CodAgenda", "DenSediu;IDSediu"},
    {"DcSubunit", "CodSubunit", "Den_Subunit"},
    {"DcLocatiiG", "CODLOCATIE", "Dennumire"},
    {"DcClaseCar", "CodClaseA", "Den_ClaseA"},
    {"DcClaseStat", "CodClaseAS", "Den_ClaseAS"},
    {"DcClaseWeb", "CodClaseAS", "Den_ClaseAS"},
    {"DcClasePart", "CodClaseP", "Den_ClaseP"},
    {"DcCentreCost", "CodCentru", "Simbol;Denumire"},
}};

QString SQLCurrentTimestamp()
{
    return IsPostgreSQL ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("SysDate");
}

QString SQLToTimestampFunc() { return IsPostgreSQL ? QStringLiteral("TO_TIMESTAMP") : QStringLiteral("TO_DATE"); }

ITavrDBDataViewProps* GetDataViewProps(const TDataSet* dataSet)
{
    // The interface is found from the object's real type, so a null dataset, or one that is not a
    // generic data view, gives null instead of an error.
    const auto* view = dynamic_cast<const ITavrDBGenericDataView*>(dataSet);
    return view ? view->GetViewProps() : nullptr;
}

// --- display texts of codes ----------------------------------------------------------

namespace {
TLookupTextCache& LookupTextCache() { return DataState.LookupTexts; }

// Stops the time counter on every way out of the scope: a cache hit, a server answer or an
// exception.
struct TTimedCall {
    QString Name;
    explicit TTimedCall(const QString& name) : Name(name) { StartContor(Name); }
    ~TTimedCall() { StopContor(Name); }
};
} // namespace

QString DecodeFieldExpression(const QString& displayFields, const QString& separator)
{
    QString e = displayFields;
    // Only "#" gives a line break between the fields; any other separator gives a semicolon. "A;B"
    // becomes "A || Chr(13) || B" for "#" and "A ||';'|| B" otherwise.
    e.replace(QLatin1Char(';'), separator == QLatin1String("#") ? QStringLiteral(" || Chr(13) || ")
                                                                : QStringLiteral(" ||';'|| "));
    return e;
}

QString DecodedText(const QString& serverText, const QString& fieldExpression)
{
    // Versiune is kept as sent: by the rule below, a value such as 2.10 would be shown 2,1.
    if (!IsPostgreSQL || fieldExpression.compare(QLatin1String("Versiune"), Qt::CaseInsensitive) == 0)
        return serverText;
    // PostgreSQL sends numeric values with their full scale and a point:
    // 12.500 is shown 12,5. Only a number's text is trimmed so, and a whole
    // number loses its point too (12.000 is 12). Stripping the zeros of every
    // text and turning each of its points into a comma, as the rule was first
    // written, showed "Depozit 10" as "Depozit 1" and "S.R.L." as "S,R,L,":
    // a wrong name for the code. Other texts are shown as they are.
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
    // Digits are required on both sides of the point: 12.500 and -0.50 are trimmed, while 12 and
    // .5 come back as they are.
    if (!number.match(serverText).hasMatch())
        return serverText;
    QString t = serverText;
    // The point the pattern demands stops the loop, so 100.00 becomes "100." and then "100", and
    // the zeros of the whole part stay.
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString GetTextFromServer(const QString& decodeTable, const QString& keyField, const QString& displayFields,
                          qint64 keyValue, const QString& separator, bool upperNames, bool* Failed)
{
    TTimedCall timed(QStringLiteral("GetTextFromServer"));
    const QString table = upperNames ? decodeTable.toUpper() : decodeTable;
    const QString key = upperNames ? keyField.toUpper() : keyField;
    const QString fields = upperNames ? displayFields.toUpper() : displayFields;
    // Texts are kept per field expression: the same fields joined by
    // another separator are another text.
    const QString expression = DecodeFieldExpression(fields, separator);
    // A text found here costs no server call. An empty answer that came without an error is kept
    // as well, so such a code is not asked again.
    TLookupTextCache& cache = LookupTextCache();
    const auto t = cache.constFind(table);
    if (t != cache.constEnd()) {
        const auto k = t->constFind(keyValue);
        if (k != t->constEnd()) {
            const auto f = k->constFind(expression);
            if (f != k->constEnd())
                return *f;
        }
    }
    try {
        TTavrDBStoredProc sp;
        sp.SetSqlConnection(CurrentSQLConnection);
        sp.SetProcName(QStringLiteral("PKG_DECODE.DODECODE"));
        if (!sp.Prepared())
            sp.Prepare();
        // Parameter 0 is the function's result; the arguments start at 1.
        sp.Params()[1].SetAsString(table);
        sp.Params()[2].SetAsString(key);
        sp.Params()[3].SetAsString(expression);
        sp.Params()[4].SetAsBCD(keyValue);
        sp.ExecProc();
        const QString text = DecodedText(sp.Params()[0].AsString(), expression);
        cache[table][keyValue][expression] = text;
        return text;
    } catch (const std::exception&) {
        // The failure does not reach the caller as an exception. Nothing was put in the cache, so
        // the next call asks again, and Failed is the one way to tell this empty text from a code
        // whose text really is empty.
        TraceIgnoredError(QStringLiteral("GetTextFromServer"));
        if (Failed)
            *Failed = true;
        return QString();
    }
}

void ForgetLookupText(const QString& decodeTable, qint64 keyValue)
{
    // All the expressions kept for the key go together, since a changed record may show in any of
    // them. Other keys of the table stay cached.
    TLookupTextCache& cache = LookupTextCache();
    const auto t = cache.find(decodeTable.toUpper());
    if (t != cache.end())
        t->remove(keyValue);
}

void ClearLookupTextCache() { LookupTextCache().clear(); }

int LookupTextCacheCount()
{
    // Each expression counts as one text: a code read with two different separators adds two.
    int n = 0;
    for (const auto& keys : LookupTextCache())
        for (const auto& fields : keys)
            n += int(fields.size());
    return n;
}

// --- change log ------------------------------------------------------------------------

QString PassModifTableName(const QString& tableName)
{
    QString name = tableName.toUpper();
    // "tmp_Part" gives "PART", the same as "Part", so the rows of a work table and of its base
    // table meet under one name.
    const int tmp = name.indexOf(QLatin1String("TMP_"));
    if (tmp >= 0)
        name = name.mid(tmp + 4);
    return name;
}

namespace {
const QString PassModifInsert = QStringLiteral(
    "Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,newvalue,explic)");

// The person code goes into the statement as a number, whatever the field holds.
qint64 PersonCode(const QVariant& value)
{
    bool ok = false;
    // An empty or null value gives code 0; text that is not a whole number is refused with an
    // exception, before the statement holding it is sent.
    const qint64 code = value.toString().trimmed().toLongLong(&ok);
    if (!ok && !value.isNull() && !value.toString().trimmed().isEmpty())
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlCodPersoanaInvalidS")), {value.toString()}));
    return code;
}
} // namespace

QString PassModifOracleBlock(const QString& tableName, int codMaster, const QList<QVariantList>& rows,
                             const QString& userName)
{
    const QString name = PassModifTableName(tableName);
    QString block = QStringLiteral("BEGIN\r");
    for (const QVariantList& row : rows) {
        // Being built as text, the statement passes its text values through SqlQuoted, and its
        // numbers through QString::number. The row's own table name, at position 1, is not used:
        // the normalized name goes in its place. The user name is put in brackets before the
        // explanation, as in "[ANA]text".
        block += PassModifInsert + QStringLiteral("\rValues (") + SQLCurrentTimestamp() + QStringLiteral(", ") +
                 QString::number(PersonCode(row.value(0))) + QLatin1Char(',') + QString::number(codMaster) +
                 QLatin1Char(',') + SqlQuoted(name) + QLatin1Char(',') + SqlQuoted(row.value(2).toString()) +
                 QLatin1Char(',') + SqlQuoted(row.value(3).toString()) + QLatin1Char(',') +
                 SqlQuoted(row.value(4).toString()) + QLatin1Char(',') +
                 SqlQuoted(QLatin1Char('[') + userName + QLatin1Char(']') + row.value(5).toString()) +
                 QStringLiteral(");\r");
    }
    // The commit is part of the block, so the caller has none to make after sending it.
    return block + QStringLiteral("Commit; END;");
}

void WritePassModifLog(const QString& tableName, qint64 codMaster)
{
    TDataSet* log = ChangeLogTable;
    if (!log || !log->Active() || log->IsEmpty())
        return;
    // The code is narrowed to int further down. This check stands outside the try block, so its
    // exception reaches the caller instead of becoming a message box.
    if (codMaster > std::numeric_limits<int>::max() || codMaster < std::numeric_limits<int>::min())
        throw ERangeError();
    const QString name = PassModifTableName(tableName);
    try {
        // The rows of this table, with their bookmarks for removal once written.
        QList<QVariantList> rows;
        QList<TBookmark> marks;
        log->DisableControls();
        // Controls are enabled again on every exit, the early return for no rows included. On an
        // exception this happens before the catch block runs, so the controls are already live
        // when a message is shown.
        struct TEnable {
            TDataSet* D;
            ~TEnable() { D->EnableControls(); }
        } enable{log};
        for (log->First(); !log->Eof(); log->Next()) {
            // The comparison is case-sensitive against an upper-case name, so the rows must carry
            // their table name as PassModifTableName gives it.
            if (log->Fields()[1]->AsString() != name)
                continue;
            QVariantList row;
            for (int i = 0; i < 6; ++i)
                row.append(log->Fields()[i]->Value());
            rows.append(row);
            marks.append(log->GetBookmark());
        }
        if (rows.isEmpty())
            return;
        if (!CurrentSQLConnection)
            throw Exception(MLCtrl32()->Text(QStringLiteral("mlNuExistaConexiuneCurenta")));
        if (IsPostgreSQL) {
            // Values travel as parameters: no text of a row can end the statement.
            TTavrSQLConnection* conn = CurrentSQLConnection;
            // The rows go in together or not at all: an invalid person code in the third row also
            // takes back the first two.
            conn->StartTransaction();
            try {
                for (const QVariantList& row : rows)
                    conn->ExecSQL(PassModifInsert +
                                      QStringLiteral(" Values (CURRENT_TIMESTAMP, :P, :C, :T, :F, :O, :N, :E)"),
                                  {PersonCode(row.value(0)), int(codMaster), name, row.value(2).toString(),
                                   row.value(3).toString(), row.value(4).toString(),
                                   QLatin1Char('[') + LockUserIdent + QLatin1Char(']') + row.value(5).toString()});
                conn->Commit();
            } catch (...) {
                conn->Rollback();
                throw;
            }
        } else {
            CurrentSQLConnection->ExecuteDirect(PassModifOracleBlock(tableName, int(codMaster), rows, LockUserIdent));
        }
        // Reached only when the write raised no exception; otherwise the rows wait for the next
        // save. Each bookmark is checked first, so a row that can no longer be found is passed
        // over.
        for (int i = int(marks.size()) - 1; i >= 0; --i) {
            if (log->BookmarkValid(marks[i])) {
                log->GotoBookmark(marks[i]);
                log->Delete();
            }
        }
    } catch (const std::exception& e) {
        // The table name is captured by copy because the message may be shown later, when this
        // call and its argument are gone.
        const auto say = [tableName] {
            TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareLaSalvareNotifymodifPentruTabelaS")),
                                      {tableName}),
                           MLCtrl32()->Text(QStringLiteral("mlNotifymodifError")), mtError, 0, {mbOK}, mbOK, 0);
        };
        // Given up with the wait around it: that wait's caller says it (the
        // rows stay for the next save). Any other failure is said after the
        // waits: a box opened inside one would take no input.
        if (!LeftToGivenUpWait(e, say))
            AfterServerWaits(say);
    }
}

void ClearNotifyModif() {}

void EnsureEdit(TDataSet* dataSet)
{
    // An insert in progress is left as it is. The dataset must not be null.
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        dataSet->Edit();
}
