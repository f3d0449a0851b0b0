/*
 * Opens the ERP database when a test or a pick list first needs it, and turns every failed read
 * into a message. TestConnection and ReadErpList take the same path: ConnectErp, one query,
 * ShapeFailure on the columns, then the values. ConnectErp keeps FConn while the settings that
 * make up its key are unchanged, and builds a new one otherwise. The process-wide
 * CurrentSQLConnection points to FConn while that is in use and falls back to FSesiune, so either
 * object has to leave that pointer before it is deleted.
 */
#include "app/ErpConnection.h"

#include "app/EditorTexts.h"
#include "app/ZevuRavodaSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/data/TavrDBErrorText.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrSqlText.h"
#include "platform/Trace.h"
#include "platform/db/DbError.h"
#include "platform/dataset/Field.h"

namespace {

const QString CRLF2 = QStringLiteral("\r\n\r\n");

// The hour-glass for the length of a scope.
struct THourGlass {
    THourGlass() { ShowHourGlass(); }
    // Runs during unwinding too, so a query that throws has its cursor restored before the catch
    // block builds and shows the message.
    ~THourGlass() { RestoreCursor(); }
    // A copy would restore the cursor a second time.
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

// One pick list: the query's first column is the row's key and the second its text, both read by
// position, while Detail is read by name.
struct TErpList {
    const char* Sql;
    // Column of the detail, and the catalogue item that shows it; none when
    // Detail is null.
    const char* Detail;
    const char* DetailText;
    // The item shown when the detail column is empty; none when null.
    const char* WhenEmpty;
};

// A server that answers a query with other columns than it asked for (not
// the ERP's database, or something between that answers for it) is said in
// words; none of its values is read. Empty when the answer has the columns.
QString ShapeFailure(const TTavrDBSQLTable& Query, const QString& What, const QStringList& Needed, int Count)
{
    // Two separate guards: Needed covers the columns later read by name, Count those read by
    // index. Passing both is what makes Fields()[0] and FieldByName valid for the callers.
    QStringList missing;
    for (const QString& name : Needed)
        if (!Query.FindField(name))
            missing << name;
    if (Query.Fields().Count() >= Count && missing.isEmpty())
        return {};
    QStringList got;
    for (const TField* field : Query.Fields())
        got << field->FieldName();
    // When only the count falls short, missing is empty and mlOColoana takes the place of the
    // names; an answer without columns shows mlNiciuna as what was received.
    return EditorText("mlServerulARaspunsLaSCuAlteColoaneDecatCeleCerute",
                      {What, QString::number(Query.Fields().Count()),
                       got.isEmpty() ? EditorText("mlNiciuna") : got.join(QStringLiteral(", ")),
                       missing.isEmpty() ? EditorText("mlOColoana") : missing.join(QStringLiteral(", "))});
}

// The lists are function statics, so the reference stays valid after the call and callers may hold
// it while they read.
const TErpList& ErpList(int Kind)
{
    // COALESCE counts a warehouse whose INACTIV is null as active. A blank SIMBOL does not drop
    // the row; it gets the WhenEmpty text instead.
    static const TErpList warehouses{
        "SELECT CODGEST, DEN_GEST, SIMBOL FROM NGEST WHERE COALESCE(INACTIV, 0) = 0 ORDER BY DEN_GEST", "SIMBOL",
        "mlSimbolS", "mlFaraSimbolNuSePoateFolosi"};
    static const TErpList priceCategories{
        "SELECT UPPER(TRIM(SIMBOL)) AS SIMBOL, DEN_CATPRET FROM NCATPRET WHERE SIMBOL IS NOT NULL ORDER BY DEN_CATPRET",
        nullptr, nullptr, nullptr};
    static const TErpList subUnits{
        "SELECT CODSUBUNIT, DEN_SUBUNIT, NUMEPRESC FROM NSUBUNIT WHERE CODSUBUNIT >= 2 ORDER BY CODSUBUNIT",
        "NUMEPRESC", "mlPrescurtareS", nullptr};
    static const TErpList accountingTypes{
        "SELECT UPPER(TRIM(SIMBOL)) AS SIMBOL, DEN_IOART FROM IOART WHERE SIMBOL IS NOT NULL ORDER BY DEN_IOART",
        nullptr, nullptr, nullptr};
    switch (Kind) {
    case 10:
    case 11:
        return warehouses;
    case 12:
        return priceCategories;
    case 14:
        return subUnits;
    // Any kind without a case of its own, 13 among them, reads the accounting types. ErpListTitle
    // groups the kinds in the same way, and the two must change together.
    default:
        return accountingTypes;
    }
}

} // namespace

QString TErpConnection::ReadFailureText(const std::exception& e)
{
    // A company schema that is missing, or that the login may not use,
    // hides its tables: the server says only that they do not exist.
    const auto* db = dynamic_cast<const EDBEngineError*>(&e);
    QString advice;
    // 42P01 is PostgreSQL's code for an undefined table. Other errors, and any error on the other
    // dialect, skip the diagnosis and show only the server's text.
    if (IsPostgreSQL && db && db->SQLState() == QLatin1String("42P01") && FConn && FConn->Connected()) {
        // The catalogue is compared with the exact stored name, so the setting is folded as an
        // unquoted identifier before it is used as a parameter.
        const QString schema = FoldPgIdentifier(FSettings.SettingValue(QStringLiteral("NumeFirma")).trimmed());
        try {
            // Three outcomes: null means no schema has that name, false means it exists without
            // the USAGE right, and true leaves advice empty because the cause lies elsewhere.
            const QVariant usable = FConn->ExecSQLScalar(
                QStringLiteral("SELECT has_schema_privilege(oid, 'USAGE') FROM pg_namespace WHERE nspname = :S"),
                {schema});
            if (usable.isNull())
                advice = EditorText("mlSchemaFirmeiSNuExistaInBazaDeDate", {schema});
            else if (!usable.toBool())
                advice = EditorText("mlUtilizatorulSNuAreDreptAsupraSchemeiFirmeiS",
                                    {FConn->Params().Value(QStringLiteral("User_Name")), schema});
        } catch (const EDBEngineError&) {
            // A failed diagnosis must not replace the error being explained, so it is only traced
            // and the first error is still reported.
            TraceIgnoredError(QStringLiteral("The company schema's rights"));
        }
    }
    return advice.isEmpty() ? DBErrorText(e) : advice + CRLF2 + DBErrorText(e);
}

TErpConnection::TErpConnection(const TZevuRavodaSettings& Settings) : FSettings(Settings) {}

TErpConnection::~TErpConnection()
{
    // Cleared before the deletes, or the rest of the process would keep a dangling pointer. A
    // current connection that belongs to someone else is left alone.
    if (CurrentSQLConnection && (CurrentSQLConnection == FConn || CurrentSQLConnection == FSesiune))
        CurrentSQLConnection = nullptr;
    delete FConn;
    delete FSesiune;
}

// For example "1|srv:5433|erp|ABC". The three separators are there even when every setting is
// empty, so a key never equals the empty FConnCheie that marks "not connected".
QString TErpConnection::ConnectionKey() const
{
    QStringList parts;
    for (const char* key : {"DBTYPE", "DBNAME", "PG_DBNAME", "NumeFirma"})
        parts << FSettings.SettingValue(QLatin1String(key));
    return parts.join(QLatin1Char('|'));
}

void TErpConnection::EnsureEditorSession()
{
    if (!FSesiune) {
        FSesiune = new TTavrSQLConnection();
        FSesiune->setObjectName(QStringLiteral("SesiuneEditor"));
        FSesiune->SetLoginPrompt(false);
    }
    // Fills only an empty place: an ERP connection that is current is not pushed aside by the
    // session.
    if (!CurrentSQLConnection)
        CurrentSQLConnection = FSesiune;
    // Repeated on every call, not just at creation, because NumeFirma may have changed since the
    // session was made.
    if (CurrentSQLConnection == FSesiune) {
        const QString firma = FSettings.SettingValue(QStringLiteral("NumeFirma")).toUpper();
        FSesiune->SetAdmin(firma);
        FSesiune->VS.g_DenFirmaPresc = firma;
    }
}

void TErpConnection::DropConnection()
{
    if (FConn) {
        // The pointer is emptied before the delete, and that is also what lets EnsureEditorSession
        // below put the session in its place.
        if (CurrentSQLConnection == FConn)
            CurrentSQLConnection = nullptr;
        delete FConn;
        FConn = nullptr;
    }
    FConnCheie.clear();
    EnsureEditorSession();
}

bool TErpConnection::ConnectErp()
{
    const QString dbName = FSettings.SettingValue(QStringLiteral("DBNAME"));
    const QString firma = FSettings.SettingValue(QStringLiteral("NumeFirma"));
    if (dbName.isEmpty() || firma.isEmpty()) {
        ShowMessageOk(ShowMessageBox, EditorText("mlCompleteazaIntaiBazaDeDateSiFirmaPagina1ConexiuneZQE"), mtWarning);
        return false;
    }
    const QString key = ConnectionKey();
    // Both conditions count: an equal key on a connection that has dropped, or a live connection
    // for other settings, leads to a rebuild.
    if (FConn && FConn->Connected() && key == FConnCheie)
        return true;
    DropConnection();

    // The dialect decides how the connection prepares its session.
    IsPostgreSQL = FSettings.SettingValue(QStringLiteral("DBTYPE")) == QLatin1String("1");
    FConn = new TTavrSQLConnection();
    FConn->SetLoginPrompt(false);
    TDBConnectionParams& params = FConn->Params();
    if (IsPostgreSQL) {
        // "srv:5433" gives server "srv" and port "5433"; "srv" alone keeps the default 5432.
        QString server = dbName, port = QStringLiteral("5432");
        if (const qsizetype colon = dbName.indexOf(QLatin1Char(':')); colon >= 0) {
            server = dbName.left(colon).trimmed();
            port = dbName.mid(colon + 1).trimmed();
        }
        const QString pgDbName = FSettings.SettingValue(QStringLiteral("PG_DBNAME"));
        params.SetValue(QStringLiteral("DriverID"), QStringLiteral("pg"));
        params.SetValue(QStringLiteral("Server"), server);
        params.SetValue(QStringLiteral("Port"), port);
        params.SetValue(QStringLiteral("DataBase"), pgDbName.isEmpty() ? QStringLiteral("postgres") : pgDbName);
    } else {
        params.SetValue(QStringLiteral("DriverID"), QStringLiteral("Ora"));
        params.SetValue(QStringLiteral("DataBase"), dbName);
    }
    FConn->SkipCreateTemps = true;
    // The editor's lists are a few hundred rows: an answer far larger is
    // not the ERP's, and is refused before it fills the memory.
    params.SetValue(QStringLiteral("MaxAnswerMB"), QString::number(ErpMaxAnswerMB));
    params.SetValue(QStringLiteral("User_Name"), ErpUserName);
    FConn->SetAdmin(firma);
    // Made current before Open; the catch block takes this back if opening fails.
    CurrentSQLConnection = FConn;
    try {
        // A password file that is not scrambled text fails like a refused login.
        params.SetValue(QStringLiteral("Password"), GetAppUserPassword(QString(), QString()));
        const THourGlass hourGlass;
        FConn->Open();
    } catch (const std::exception& e) {
        // FConn stays allocated after a failure, but FConnCheie is still empty from
        // DropConnection, so the next call drops it and starts afresh.
        if (CurrentSQLConnection == FConn)
            CurrentSQLConnection = nullptr;
        EnsureEditorSession();
        ShowFailureOk(ShowMessageBox, EditorText("mlNuMaPotConectaLaBazaDeDateZQE") + CRLF2 + DBErrorText(e),
                      DBWaitGivenUpError(e));
        return false;
    }
    // Set only once Open has succeeded, since a matching key is what allows reuse.
    FConnCheie = key;
    return true;
}

void TErpConnection::TestConnection()
{
    // Forgetting the key makes ConnectErp open a new connection even when the settings are
    // unchanged, so the test really tries the login.
    FConnCheie.clear();
    if (!ConnectErp())
        return;
    const QString firma = FSettings.SettingValue(QStringLiteral("NumeFirma"));
    qint64 count = 0;
    QString failure;
    bool givenUp = false;
    try {
        const THourGlass hourGlass;
        TTavrDBSQLTable query;
        query.SetConnection(FConn);
        query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM NGEST"));
        query.Open();
        bool number = false;
        failure = ShapeFailure(query, EditorText("mlNumarareaGestiunilor"), {}, 1);
        // An answer without rows gives -1 and leaves number false, so it is reported below as not
        // being a number. A count of 0 is valid and passes.
        if (failure.isEmpty())
            count = query.IsEmpty() ? -1 : query.Fields()[0]->AsString().toLongLong(&number);
        if (failure.isEmpty() && (!number || count < 0))
            failure = EditorText("mlServerulARaspunsLaNumarareaGestiunilorCuAltcevaDecatUnNumar");
        query.Close();
    } catch (const std::exception& e) {
        // The query has already been destroyed by unwinding when ReadFailureText sends its own
        // query over the same connection.
        failure = ReadFailureText(e);
        givenUp = DBWaitGivenUpError(e);
    }
    if (!failure.isEmpty()) {
        ShowFailureOk(ShowMessageBox,
                      EditorText("mlMamConectatLaBazaDeDateDarNuPotCitiDinFirmaS", {firma}) + CRLF2 + failure,
                      givenUp);
        return;
    }
    ShowMessageOk(ShowMessageBox,
                  EditorText("mlConexiuneaLaBazaDeDateZQEFunctioneaza") + CRLF2 +
                      EditorText("mlFirmaSSGestiuni", {firma, QString::number(count)}),
                  mtInformation);
}

QString TErpConnection::ErpListTitle(int Kind)
{
    switch (Kind) {
    case 10:
    case 11:
        return EditorText("mlGestiuneaZQE");
    case 12:
        return EditorText("mlCategoriaDePretZQE");
    case 14:
        return EditorText("mlSubunitateaZQE");
    default:
        return EditorText("mlTipulContabilZQE");
    }
}

bool TErpConnection::ReadErpList(int Kind, TPickRows& Rows)
{
    // Emptied before connecting, so a refused connection does not leave the caller with the rows
    // of an earlier pick.
    Rows.clear();
    if (!ConnectErp())
        return false;
    const TErpList& list = ErpList(Kind);
    QString failure;
    bool givenUp = false;
    try {
        const THourGlass hourGlass;
        TTavrDBSQLTable query;
        query.SetConnection(FConn);
        query.SetSQL(QLatin1String(list.Sql));
        query.Open();
        failure = ShapeFailure(query, EditorText("mlListaS", {ErpListTitle(Kind)}),
                               list.Detail ? QStringList{QLatin1String(list.Detail)} : QStringList(), 2);
        // The failure test comes first in the condition: with wrong columns no row is read at all.
        for (query.First(); failure.isEmpty() && !query.Eof(); query.Next()) {
            QString text = query.Fields()[1]->AsString();
            // The tab parts the name from its detail. A warehouse "Depozit" with symbol "DP"
            // becomes "Depozit", a tab and mlSimbolS filled with "DP"; a sub-unit without an
            // abbreviation stays a plain name, as its WhenEmpty is null.
            if (list.Detail) {
                const QString detail = query.FieldByName(QLatin1String(list.Detail))->AsString().trimmed();
                if (!detail.isEmpty())
                    text += QLatin1Char('\t') + EditorText(list.DetailText, {detail});
                else if (list.WhenEmpty)
                    text += QLatin1Char('\t') + EditorText(list.WhenEmpty);
            }
            Rows.append({query.Fields()[0]->AsString(), text});
        }
    } catch (const std::exception& e) {
        failure = ReadFailureText(e);
        givenUp = DBWaitGivenUpError(e);
    }
    if (!failure.isEmpty()) {
        // An error in the middle of the loop leaves the rows read so far; a partial list must not
        // be offered as complete.
        Rows.clear();
        ShowFailureOk(ShowMessageBox, EditorText("mlEroareLaCitireaDinBazaDeDateZQE") + CRLF2 + failure, givenUp);
        return false;
    }
    // Not an error, hence the information type, but still false so that the caller opens no empty
    // dialog.
    if (Rows.isEmpty()) {
        ShowMessageOk(ShowMessageBox,
                      EditorText("mlInBazaDeDateZQENuExistaNimicDeAlesS", {ErpListTitle(Kind)}),
                      mtInformation);
        return false;
    }
    return true;
}
