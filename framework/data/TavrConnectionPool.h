#pragma once
// Connections for hosts that edit several documents side by side: each
// document gets its own session, a copy of the current connection.
#include "framework/data/TavrSQLConnection.h"

#include <functional>
#include <memory>
#include <vector>

class TConnectionInstance : public TTavrSQLConnection {
    Q_OBJECT
public:
    explicit TConnectionInstance(QObject* owner = nullptr) : TTavrSQLConnection(owner) {}

    bool MultiDocument = false;
    bool Busy = false;
    // Marks of a change of company, working month, sub-unit or user, read by hosts.
    bool FirmaChanged = false, LunaChanged = false, SubunitChanged = false, UserChanged = false;
};

class TConnectionList {
public:
    using TNotifyEvent = std::function<void(TConnectionInstance* sender)>;

    ~TConnectionList();

    // A free pooled connection, or a new copy of the current connection.
    TConnectionInstance* GetaFreeConnection(bool isMultiDocument);
    // Disconnects and frees a connection the pool handed out.
    void ReleaseConection(TConnectionInstance* aConnection);
    void Emptylist();
    bool IsEmpty() const { return FConnectionList.empty(); }
    int Count() const { return int(FConnectionList.size()); }
    // nullptr outside the list.
    TConnectionInstance* Items(int index) const;

    void ResetUserChanged();
    void ResetFirmaChanged();
    void ResetLunaChanged();
    void ResetSubunitChanged();
    void ResetAllChanged();

    TNotifyEvent OnNewConnectioAdded;
    TNotifyEvent OnGetAFreeConnection;

private:
    void Mark(bool TConnectionInstance::*mark);

    std::vector<std::unique_ptr<TConnectionInstance>> FConnectionList;
    int FIndexUnicConn = 0;
};

// The one pool of the process.
TConnectionList& ConnectionPool();
