#include "app/ErpConnection.h"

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
    ~THourGlass() { RestoreCursor(); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

struct TErpList {
    const char* Sql;
    // Column of the detail and its prefix; none when Detail is null.
    const char* Detail;
    const char* DetailPrefix;
    // Detail shown when the detail column is empty; none when null.
    const char* WhenEmpty;
};

// A server that answers a query with other columns than it asked for (not
// the ERP's database, or something between that answers for it) is said in
// words; none of its values is read. Empty when the answer has the columns.
QString ShapeFailure(const TTavrDBSQLTable& Query, const QString& What, const QStringList& Needed, int Count)
{
    QStringList missing;
    for (const QString& name : Needed)
        if (!Query.FindField(name))
            missing << name;
    if (Query.Fields().Count() >= Count && missing.isEmpty())
        return {};
    QStringList got;
    for (const TField* field : Query.Fields())
        got << field->FieldName();
    return QStringLiteral("Serverul a raspuns la %1 cu alte coloane decat cele cerute (a trimis %2 coloane: %3; "
                          "lipseste %4). Adresa nu este a bazei de date ZQE, sau serverul nu raspunde cum trebuie.")
        .arg(What)
        .arg(Query.Fields().Count())
        .arg(got.isEmpty() ? QStringLiteral("niciuna") : got.join(QStringLiteral(", ")),
             missing.isEmpty() ? QStringLiteral("o coloana") : missing.join(QStringLiteral(", ")));
}

const TErpList& ErpList(int Kind)
{
    static const TErpList warehouses{
        "SELECT CODGEST, DEN_GEST, SIMBOL FROM NGEST WHERE COALESCE(INACTIV, 0) = 0 ORDER BY DEN_GEST", "SIMBOL",
        "Simbol ", "FARA SIMBOL, nu se poate folosi"};
    static const TErpList priceCategories{
        "SELECT UPPER(TRIM(SIMBOL)) AS SIMBOL, DEN_CATPRET FROM NCATPRET WHERE SIMBOL IS NOT NULL ORDER BY DEN_CATPRET",
        nullptr, nullptr, nullptr};
    static const TErpList subUnits{
        "SELECT CODSUBUNIT, DEN_SUBUNIT, NUMEPRESC FROM NSUBUNIT WHERE CODSUBUNIT >= 2 ORDER BY CODSUBUNIT",
        "NUMEPRESC", "Prescurtare ", nullptr};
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
    if (IsPostgreSQL && db && db->SQLState() == QLatin1String("42P01") && FConn && FConn->Connected()) {
        const QString schema = FoldPgIdentifier(FSettings.SettingValue(QStringLiteral("NumeFirma")).trimmed());
        try {
            const QVariant usable = FConn->ExecSQLScalar(
                QStringLiteral("SELECT has_schema_privilege(oid, 'USAGE') FROM pg_namespace WHERE nspname = :S"),
                {schema});
            if (usable.isNull())
                advice = QStringLiteral("Schema firmei %1 nu exista in baza de date. Verifica numele firmei (schema) "
                                        "in setari.")
                             .arg(schema);
            else if (!usable.toBool())
                advice = QStringLiteral("Utilizatorul %1 nu are drept asupra schemei firmei %2. Cere administratorului "
                                        "bazei de date dreptul de a o folosi si de a-i citi tabelele (GRANT USAGE, "
                                        "GRANT SELECT).")
                             .arg(FConn->Params().Value(QStringLiteral("User_Name")), schema);
        } catch (const EDBEngineError&) {
            TraceIgnoredError(QStringLiteral("The company schema's rights"));
        }
    }
    return advice.isEmpty() ? DBErrorText(e) : advice + CRLF2 + DBErrorText(e);
}

TErpConnection::TErpConnection(const TZevuRavodaSettings& Settings) : FSettings(Settings) {}

TErpConnection::~TErpConnection()
{
    if (CurrentSQLConnection && (CurrentSQLConnection == FConn || CurrentSQLConnection == FSesiune))
        CurrentSQLConnection = nullptr;
    delete FConn;
    delete FSesiune;
}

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
    if (!CurrentSQLConnection)
        CurrentSQLConnection = FSesiune;
    if (CurrentSQLConnection == FSesiune) {
        const QString firma = FSettings.SettingValue(QStringLiteral("NumeFirma")).toUpper();
        FSesiune->SetAdmin(firma);
        FSesiune->VS.g_DenFirmaPresc = firma;
    }
}

void TErpConnection::DropConnection()
{
    if (FConn) {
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
        ShowMessageOk(ShowMessageBox, QStringLiteral("Completeaza intai baza de date si firma (pagina 1 Conexiune ZQE)."),
                      mtWarning);
        return false;
    }
    const QString key = ConnectionKey();
    if (FConn && FConn->Connected() && key == FConnCheie)
        return true;
    DropConnection();

    // The dialect decides how the connection prepares its session.
    IsPostgreSQL = FSettings.SettingValue(QStringLiteral("DBTYPE")) == QLatin1String("1");
    FConn = new TTavrSQLConnection();
    FConn->SetLoginPrompt(false);
    TDBConnectionParams& params = FConn->Params();
    if (IsPostgreSQL) {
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
    CurrentSQLConnection = FConn;
    try {
        // A password file that is not scrambled text fails like a refused login.
        params.SetValue(QStringLiteral("Password"), GetAppUserPassword(QString(), QString()));
        const THourGlass hourGlass;
        FConn->Open();
    } catch (const std::exception& e) {
        if (CurrentSQLConnection == FConn)
            CurrentSQLConnection = nullptr;
        EnsureEditorSession();
        ShowMessageOk(ShowMessageBox, QStringLiteral("Nu ma pot conecta la baza de date ZQE:") + CRLF2 + DBErrorText(e),
                      mtError);
        return false;
    }
    FConnCheie = key;
    return true;
}

void TErpConnection::TestConnection()
{
    FConnCheie.clear();
    if (!ConnectErp())
        return;
    const QString firma = FSettings.SettingValue(QStringLiteral("NumeFirma"));
    qint64 count = 0;
    QString failure;
    try {
        const THourGlass hourGlass;
        TTavrDBSQLTable query;
        query.SetConnection(FConn);
        query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM NGEST"));
        query.Open();
        bool number = false;
        failure = ShapeFailure(query, QStringLiteral("numararea gestiunilor"), {}, 1);
        if (failure.isEmpty())
            count = query.IsEmpty() ? -1 : query.Fields()[0]->AsString().toLongLong(&number);
        if (failure.isEmpty() && (!number || count < 0))
            failure = QStringLiteral("Serverul a raspuns la numararea gestiunilor cu altceva decat un numar. Adresa "
                                     "nu este a bazei de date ZQE, sau serverul nu raspunde cum trebuie.");
        query.Close();
    } catch (const std::exception& e) {
        failure = ReadFailureText(e);
    }
    if (!failure.isEmpty()) {
        ShowMessageOk(ShowMessageBox,
                      QStringLiteral("M-am conectat la baza de date, dar nu pot citi din firma ") + firma +
                          QLatin1Char(':') + CRLF2 + failure,
                      mtError);
        return;
    }
    ShowMessageOk(ShowMessageBox,
                  QStringLiteral("Conexiunea la baza de date ZQE functioneaza.") + CRLF2 + QStringLiteral("Firma ") +
                      firma + QStringLiteral(" : ") + QString::number(count) + QStringLiteral(" gestiuni."),
                  mtInformation);
}

QString TErpConnection::ErpListTitle(int Kind)
{
    switch (Kind) {
    case 10:
    case 11:
        return QStringLiteral("Gestiunea ZQE");
    case 12:
        return QStringLiteral("Categoria de pret ZQE");
    case 14:
        return QStringLiteral("Subunitatea ZQE");
    default:
        return QStringLiteral("Tipul contabil ZQE");
    }
}

bool TErpConnection::ReadErpList(int Kind, TPickRows& Rows)
{
    Rows.clear();
    if (!ConnectErp())
        return false;
    const TErpList& list = ErpList(Kind);
    QString failure;
    try {
        const THourGlass hourGlass;
        TTavrDBSQLTable query;
        query.SetConnection(FConn);
        query.SetSQL(QLatin1String(list.Sql));
        query.Open();
        failure = ShapeFailure(query, QStringLiteral("lista \"%1\"").arg(ErpListTitle(Kind)),
                               list.Detail ? QStringList{QLatin1String(list.Detail)} : QStringList(), 2);
        for (query.First(); failure.isEmpty() && !query.Eof(); query.Next()) {
            QString text = query.Fields()[1]->AsString();
            if (list.Detail) {
                const QString detail = query.FieldByName(QLatin1String(list.Detail))->AsString().trimmed();
                if (!detail.isEmpty())
                    text += QLatin1Char('\t') + QLatin1String(list.DetailPrefix) + detail;
                else if (list.WhenEmpty)
                    text += QLatin1Char('\t') + QLatin1String(list.WhenEmpty);
            }
            Rows.append({query.Fields()[0]->AsString(), text});
        }
    } catch (const std::exception& e) {
        failure = ReadFailureText(e);
    }
    if (!failure.isEmpty()) {
        Rows.clear();
        ShowMessageOk(ShowMessageBox, QStringLiteral("Eroare la citirea din baza de date ZQE:") + CRLF2 + failure,
                      mtError);
        return false;
    }
    if (Rows.isEmpty()) {
        ShowMessageOk(ShowMessageBox,
                      QStringLiteral("In baza de date ZQE nu exista nimic de ales (") + ErpListTitle(Kind) +
                          QStringLiteral(")."),
                      mtInformation);
        return false;
    }
    return true;
}
