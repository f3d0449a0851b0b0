/*
 * Keeps a list of database sessions, hands them out and takes them back. A request first reuses an
 * entry that is not busy; failing that, it copies CurrentSQLConnection, opens the copy and selects
 * its schema. The list owns its connections, and callers hold plain pointers that are valid until
 * ReleaseConection or Emptylist. The global CurrentSQLConnection moves to a multi-document session
 * when one is handed out, and is cleared when the connection it names is let go.
 */
#include "framework/data/TavrConnectionPool.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrSqlText.h"
#include "platform/Exceptions.h"

#include <algorithm>

TConnectionList::~TConnectionList() { Emptylist(); }

TConnectionInstance* TConnectionList::Items(int index) const
{
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    return index >= 0 && size_t(index) < FConnectionList.size() ? FConnectionList[size_t(index)].get() : nullptr;
}

TConnectionInstance* TConnectionList::GetaFreeConnection(bool isMultiDocument)
{
    for (const std::unique_ptr<TConnectionInstance>& owned : FConnectionList) {
        TConnectionInstance* c = owned.get();
        if (c->Busy)
            continue;
        c->Busy = true;
        c->MultiDocument = isMultiDocument;
        if (isMultiDocument)
            CurrentSQLConnection = c;
        c->SetRolFirma(c->Admin(), false);
        if (OnGetAFreeConnection)
            OnGetAFreeConnection(c);
        return c;
    }
    // A current connection is needed only for copying, so the reuse above works without one.
    if (!CurrentSQLConnection)
        throw Exception(MLCtrl32()->Text(QStringLiteral("mlNuExistaOConexiuneCurentaDeCopiat")));

    // The raw pointer stays valid when the vector grows, since only the unique_ptr is moved.
    TConnectionInstance* c = FConnectionList.emplace_back(std::make_unique<TConnectionInstance>()).get();
    c->CloneProperties(*CurrentSQLConnection);
    c->Params().SetValue(QStringLiteral("User_Name"), CurrentSQLConnection->Params().Value(QStringLiteral("User_Name")));
    c->Params().SetValue(QStringLiteral("Password"), CurrentSQLConnection->Params().Value(QStringLiteral("Password")));
    // Busy is set before the handler and Open run, so a nested request cannot be given this entry.
    c->Busy = true;
    c->MultiDocument = isMultiDocument;
    c->FirmaChanged = c->LunaChanged = c->SubunitChanged = c->UserChanged = true;
    c->ZQ_ConnectionIndex = int(FConnectionList.size()) - 1;
    if (isMultiDocument) {
        // The counter only rises, so a name such as TavrConn_2 is not given again after its
        // connection is released.
        c->ZQ_DocNestIndex = ++FIndexUnicConn;
        c->TxOptions().AutoCommit = false;
        if (IsPostgreSQL) {
            c->TxOptions().AutoStart = false;
            c->TxOptions().AutoStop = false;
        }
        c->setObjectName(QStringLiteral("TavrConn_") + QString::number(c->ZQ_DocNestIndex));
        CurrentSQLConnection = c;
    }
    if (OnNewConnectioAdded)
        OnNewConnectioAdded(c);
    // The first command opens the session (with its set-up), as the drivers
    // connect on demand; an error leaves the connection in the list, busy.
    c->Open();
    c->SetSessionSetings();
    // Unqualified table names must resolve to the schema of Admin(): PostgreSQL takes it from the
    // search path, Oracle from CURRENT_SCHEMA.
    if (IsPostgreSQL) {
        c->ExecuteDirect(QStringLiteral("SET SEARCH_PATH TO PUBLIC, ") + SchemaIdent(c->Admin(), true) + QStringLiteral(", RAVUVIVIV"), true);
    } else {
        c->ExecuteDirect(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + SchemaIdent(c->Admin(), false));
        c->SetRolFirma(c->Admin(), false);
    }
    return c;
}

void TConnectionList::ReleaseConection(TConnectionInstance* aConnection)
{
    const auto at = std::find_if(FConnectionList.rbegin(), FConnectionList.rend(),
                                 [&](const std::unique_ptr<TConnectionInstance>& c) { return c.get() == aConnection; });
    // A null pointer or a connection from elsewhere is not in the list and ends here, before
    // aConnection is dereferenced.
    if (at == FConnectionList.rend())
        throw Exception(QStringLiteral("List index out of bounds (-1)"));
    // A connection whose statement waits for the server (a timer hands it
    // back meanwhile) is refused as busy and stays in the list: freed, it
    // would be gone under the waiting statement.
    aConnection->CheckNotWaiting();
    const std::unique_ptr<TConnectionInstance> released = std::move(*at);
    // The base() of a reverse iterator lies one element further on. For the last of three,
    // at.base() is index 3 and std::next(at).base() is index 2, the element itself.
    FConnectionList.erase(std::next(at).base());
    // Until another current connection is set, a request that needs a new copy throws.
    if (CurrentSQLConnection == aConnection)
        CurrentSQLConnection = nullptr;
    released->Close();
}

void TConnectionList::Emptylist()
{
    // Nothing is let go while a statement on one of them waits (see above).
    for (const std::unique_ptr<TConnectionInstance>& c : FConnectionList)
        c->CheckNotWaiting();
    // The list is emptied before the first Close, so code that runs during a close finds no
    // half-closed entry; the connections are freed when this vector goes out of scope.
    const std::vector<std::unique_ptr<TConnectionInstance>> all = std::move(FConnectionList);
    FConnectionList.clear();
    for (const std::unique_ptr<TConnectionInstance>& c : all) {
        if (CurrentSQLConnection == c.get())
            CurrentSQLConnection = nullptr;
        c->Close();
    }
}

void TConnectionList::Mark(bool TConnectionInstance::*mark)
{
    for (const std::unique_ptr<TConnectionInstance>& c : FConnectionList)
        c.get()->*mark = true;
}

// These calls raise the mark on every pooled connection; they do not clear it.
void TConnectionList::ResetUserChanged() { Mark(&TConnectionInstance::UserChanged); }
void TConnectionList::ResetFirmaChanged() { Mark(&TConnectionInstance::FirmaChanged); }
void TConnectionList::ResetLunaChanged() { Mark(&TConnectionInstance::LunaChanged); }
void TConnectionList::ResetSubunitChanged() { Mark(&TConnectionInstance::SubunitChanged); }
void TConnectionList::ResetAllChanged()
{
    ResetUserChanged();
    ResetFirmaChanged();
    ResetLunaChanged();
    ResetSubunitChanged();
}

TConnectionList& ConnectionPool()
{
    // Built on first use and destroyed at program exit, when the destructor closes what is left.
    static TConnectionList pool;
    return pool;
}
