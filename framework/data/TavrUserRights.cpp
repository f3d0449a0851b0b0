/*
 * Loads the rights of the current user into one shared memory table and answers access checks from
 * it. The first check of a logged-in user fills the table, and later checks are key lookups on it
 * until ForgetUserRights drops it or LoadUserRights replaces it. AccessDenied and HasAccess both
 * go through GetFunctionAccess, which leaves the table on the row it found; GetFunctionName reuses
 * that row when it still fits. The table is not tied to a user code, so a change of user needs a
 * forget or a load.
 */
#include "framework/data/TavrUserRights.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QLabel>
#include <limits>
#include <memory>

namespace {
const QString RightsIndex = QStringLiteral("CodExternFunctie");
std::unique_ptr<TMemTable>& RightsTable = DataState.RightsTable;

QString MapModule(const QString& moduleText)
{
    if (moduleText == QLatin1String("DWH"))
        return DWHModuleLabel;
    if (moduleText == QLatin1String("?"))
        return QString();
    return moduleText;
}

void CopyRows(TDataSet* source, TMemTable* target)
{
    // The target takes over the source's field order, and values are copied by position.
    // GetFunctionAccess relies on this order when it reads fields 1 and 2.
    target->FieldDefs() = source->FieldDefs();
    target->CreateDataSet();
    target->AddIndex(RightsIndex, RightsIndex);
    target->SetIndexName(RightsIndex);
    for (source->First(); !source->Eof(); source->Next()) {
        target->Append();
        for (int i = 0; i < source->Fields().Count(); ++i)
            target->Fields()[i]->SetValue(source->Fields()[i]->Value());
        target->Post();
    }
}

bool FindRight(const QString& code)
{
    // A hit moves the table to the row found, which the callers then read. Blanks around the code
    // do not count, and without a table the answer is false.
    return RightsTable && RightsTable->FindKey({code.trimmed()});
}

void TraceDenied(const QString& code, const QString& moduleText)
{
    if (RightsLogOn)
        TraceRights(QStringLiteral("Denied:") + GetFunctionName(code), QStringLiteral(" (") + moduleText + QLatin1Char(')'));
}
} // namespace

QString UserRightsSQL(int userCode)
{
    // The column order matters: acces must stay second and Prot third, because GetFunctionAccess
    // reads them by index. The LEFT JOIN keeps a right whose function has no row in functie; its
    // name is then null.
    return QStringLiteral("SELECT \r  gf.codexternfunctie, \r  gf.acces, \r  f.Prot, \r  f.denfunctie, \r  f.ordine, \r"
                          "  f.modul, \r  f.tipfunctie, \r  f.obs, \r  f.date_liste \rFROM \r   utilizator u \r"
                          "   INNER JOIN grupfunctie gf ON  u.codgruputilizator = gf.codgrupuser \r"
                          "   LEFT JOIN functie f ON  gf.codfunctie = f.codfunctie \rWHERE\r    u.codutilizator = ") +
           QString::number(userCode);
}

void LoadUserRights(int userCode)
{
    const QDateTime start = QDateTime::currentDateTime();
    // The old rows go before the read starts. If the read throws, the table stays null and the
    // next check loads again, instead of answering from the rights of the previous user.
    RightsTable.reset();
    auto table = std::make_unique<TMemTable>();
    if (IsPostgreSQL) {
        TTavrDBSQLTable q;
        q.SetConnection(CurrentSQLConnection);
        q.SetSQL(UserRightsSQL(userCode));
        q.Open();
        CopyRows(&q, table.get());
    } else {
        // The destructor writes the trace, so the time is logged even when the procedure throws.
        // The elapsed milliseconds are put on the epoch in UTC to keep a local offset out of the
        // text: 61500 ms reads 01:01:500.
        struct TTrace {
            QDateTime Start;
            ~TTrace()
            {
                const QDateTime elapsed = QDateTime::fromMSecsSinceEpoch(Start.msecsTo(QDateTime::currentDateTime()), Qt::UTC);
                TraceMsg(QStringLiteral("GetDrepturi "),
                         QStringLiteral("crono=") + FormatDateTime(QStringLiteral("nn:ss:zzz"), elapsed) + QStringLiteral(" End "));
            }
        } trace{start};
        TTavrDBStoredProc sp;
        sp.SetSqlConnection(CurrentSQLConnection);
        sp.SetProcName(QStringLiteral("RAVUVIVIV.PKG_USERFIRME.GET_DREPTURI_USER"));
        if (!sp.Prepared())
            sp.Prepare();
        sp.Params()[1].SetAsFMTBCD(userCode);
        sp.Open();
        TMemTable copy;
        copy.CopyDataSet(&sp);
        CopyRows(&copy, table.get());
    }
    RightsTable = std::move(table);
}

TMemTable* UserRightsTable() { return RightsTable.get(); }

void ForgetUserRights() { RightsTable.reset(); }

int GetFunctionAccess(const QString& code, bool showCaption, const QString& moduleText)
{
    // User 0 returns before labels or table are touched. The largest int has bits 0 to 30 set, so
    // a mask made of those bits passes.
    if (CurrentUserCode == 0)
        return std::numeric_limits<int>::max();
    const QString module = MapModule(moduleText);
    if (module != QLatin1String("@") && RightsModuleLabel)
        RightsModuleLabel->setText(module);
    if (!RightsTable)
        LoadUserRights(CurrentUserCode);
    if (!FindRight(code))
        return 0;
    // The cursor stands on the row FindRight found; index 1 is the access word and index 2 the
    // caption.
    const int access = RightsTable->Fields()[1]->AsInteger();
    if (showCaption && RightsOptionLabel) {
        const QString caption = RightsTable->Fields()[2]->AsString();
        RightsOptionLabel->setText(caption);
        if (!caption.isEmpty())
            RightsOptionLabel->setText(QStringLiteral("Optiune ") + caption);
    }
    return access;
}

bool AccessDenied(const QString& code, const QString& moduleText)
{
    bool denied = false;
    if (!code.isEmpty()) {
        // Only the lowest bit decides: access 5 (binary 101) passes, while access 4 is refused
        // although another bit is set. An empty code skips the check and is not denied.
        const int access = GetFunctionAccess(code, moduleText != QLatin1String("@"), moduleText);
        if ((access & 1) == 0) {
            ShowAccessDenied(code, moduleText);
            denied = true;
        }
    }
    // GetFunctionAccess may have put the checked module in the label, so the saved caption comes
    // back after the message has been closed.
    if (RightsModuleLabel)
        RightsModuleLabel->setText(SavedModuleCaption);
    return denied;
}

bool HasAccess(const QString& code, const QString& moduleText, quint32 required)
{
    if (code.isEmpty())
        return true;
    const quint32 access = quint32(GetFunctionAccess(code, moduleText != QLatin1String("@"), moduleText));
    // All required bits must be there: with required 6, access 7 passes, but access 5 gives 5 & 6
    // = 4 and is refused. The refusal is traced without a message.
    if ((access & required) == required)
        return true;
    TraceDenied(code, moduleText);
    return false;
}

void ShowAccessDenied(const QString& code, const QString& moduleText)
{
    TmlCatalogue* ml = MLCtrl32();
    TavrMessageDlg(ml->Text(QStringLiteral("mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune")),
                   ml->Text(QStringLiteral("mlSistemDeSecuritate")), mtInformation, 0, {mbOK}, mbOK, 0);
    TraceDenied(code, moduleText);
}

QString GetFunctionName(const QString& code)
{
    if (!RightsTable || !RightsTable->Active())
        return code;
    TField* key = RightsTable->FindField(RightsIndex);
    // After a check the cursor is often on the row already, which saves the lookup. The comparison
    // takes the code as given, so a padded code falls through to FindRight, which trims it.
    const bool onIt = !RightsTable->IsEmpty() && key && key->AsString() == code;
    if (!onIt && !FindRight(code))
        return code;
    TField* name = RightsTable->FindField(QStringLiteral("DenFunctie"));
    return name ? name->AsString() : code;
}
