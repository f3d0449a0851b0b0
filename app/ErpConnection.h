#pragma once
// The editor's ERP database connection, built from the settings of the first
// page, kept while those settings stay the same; the connection test; the
// ERP pick-lists (warehouses, price categories, sub-units, accounting types);
// and the editor session, a never-connected connection that the framework's
// data views use as the current connection while no database is open.
//
// The main form owns one object; its "Testeaza conexiunea" button calls
// TestConnection, and a pick of kind 10 to 14 is ReadErpList followed by the
// pick dialog with ErpListTitle and the rows. Destroying the object clears
// the process's current connection when it is one of its two.
#include "app/MessageBox.h"
#include "app/PickRows.h"

#include <QString>
#include <exception>

class TTavrSQLConnection;
class TZevuRavodaSettings;

// The ERP's application login of the editor. Its password is the one of the
// scrambled password file beside the executable (GetAppUserPassword).
inline const QString ErpUserName = QStringLiteral("zq_app");
// The megabytes an answer of the ERP connection may take (its lists are a
// few hundred rows).
inline constexpr int ErpMaxAnswerMB = 16;

class TErpConnection {
public:
    explicit TErpConnection(const TZevuRavodaSettings& Settings);
    ~TErpConnection();
    TErpConnection(const TErpConnection&) = delete;
    TErpConnection& operator=(const TErpConnection&) = delete;

    // The ERP connection (null before the first use), the settings it was
    // opened with, and the editor session "SesiuneEditor".
    TTavrSQLConnection* FConn = nullptr;
    QString FConnCheie;
    TTavrSQLConnection* FSesiune = nullptr;

    TShowMessageBox ShowMessageBox = ::ShowMessageBox;

    // DBTYPE|DBNAME|PG_DBNAME|NumeFirma of the current settings.
    QString ConnectionKey() const;
    // The session exists; while it is the current connection it carries the
    // company schema.
    void EnsureEditorSession();
    // True when FConn is connected for the current settings; every failure
    // has been shown.
    bool ConnectErp();
    // A new connection and the count of the company's warehouses, shown.
    void TestConnection();

    // Title of the pick dialog of a kind: 10 and 11 warehouses, 12 price
    // categories, 14 sub-units, any other accounting types.
    static QString ErpListTitle(int Kind);
    // The rows of the kind's list in the query's order. False, with the
    // message shown, when there is no connection, the query fails or the
    // list is empty.
    bool ReadErpList(int Kind, TPickRows& Rows);

private:
    void DropConnection();
    // A failed read of the company's tables in the operator's words, then
    // the server's.
    QString ReadFailureText(const std::exception& e);

    const TZevuRavodaSettings& FSettings;
};
