#pragma once
// Base of every data module: one database connection, pushed into the
// components the module owns; sharing through a use-counted allocate and
// release that clears the holder's variable when the module dies; module
// variables kept per connection, so one module can serve documents open on
// several connections; and the framework tables marked ModuleOpen opened
// and closed with the module.
//
// A descendant declares a module variable as a property whose accessors call
// GetIntVar/SetIntVar (or the Str, Bool, Date forms) with an index, and names
// that property for the index with Q_CLASSINFO("VarIndex<index>", "<property>").
#include "framework/core/TavrListedComponent.h"
#include "framework/data/TavrSQLConnection.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class TTavrDBModule;
class TTavrDBTable;
using PTavrDBModule = TTavrDBModule**;
// The class of a module: its meta-object, whose class has a
// Q_INVOKABLE (QObject* owner, TTavrSQLConnection* connection) constructor.
using TTavrDBModuleClass = const QMetaObject*;

class TTavrDBModule : public QObject, public ITavrListedComponent {
    Q_OBJECT
    Q_PROPERTY(TTavrSQLConnection* SQLConnection READ SQLConnection WRITE SetSQLConnection)
public:
    explicit TTavrDBModule(QObject* owner = nullptr);
    // A module made for a connection (the allocation uses this one).
    Q_INVOKABLE TTavrDBModule(QObject* owner, TTavrSQLConnection* useSQLConnection);
    ~TTavrDBModule() override;

    QString Name() const { return objectName(); }
    int UseCount() const { return FUseCount; }
    TListedKind ListedKind() const override { return TListedKind::Module; }
    QString ListedText() const override { return QString::number(FUseCount); }
    TTavrSQLConnection* SQLConnection() const { return FSQLConnection; }
    // Stores the connection and sets the "SQLConnection", then the
    // "DBConnection" property of every owned component that has one.
    void SetSQLConnection(TTavrSQLConnection* value);
    PTavrDBModule Addr() const { return FAddr; }
    void SetAddr(PTavrDBModule value) { FAddr = value; }

    // Fired each time an existing module is handed out again.
    std::function<void(QObject* sender)> OnAlloc;

    // Hands out a shared module through the variable: a new one (owned by
    // the application) when it is null, else the same one counted once more,
    // or a new one when the connection's schema changed since. A module
    // rebuilt that way stays alive for the holders it still has (see
    // TTavrDBModuleRef); only a module nobody counted is freed.
    static void AllocModule(TTavrDBModule*& module, TTavrDBModuleClass moduleClass,
                            TTavrSQLConnection* useSQLConnection);
    // Drops one holder; the last one frees the module and clears the variable.
    static void ReleaseModule(TTavrDBModule*& module);

    // The first owned master table (null without one).
    TTavrDBTable* MasterTable() const;
    // Detaches the extension tables of the master table and of its details.
    void Reset_TblExtensions();

    // Positions on or shows the record with the given code (descendants).
    virtual void ShowRecord(qint64 cod, const QString& fldName);
    // Makes the given module's variables current (multi-document modules).
    virtual void SetCurrentModuleVar(TTavrDBModule* aModuleVar);

    QString GetPropNameByIndex(int index) const;
    void SetIntVar(int index, qint64 valoare);
    void SetStrVar(int index, const QString& valoare);
    void SetBoolVar(int index, bool valoare);
    void SetDateVar(int index, const QDateTime& valoare);
    qint64 GetIntVar(int index) const;
    QString GetStrVar(int index) const;
    bool GetBoolVar(int index) const;
    QDateTime GetDateVar(int index) const;

protected:
    // Opens or closes the owned framework tables marked ModuleOpen; a
    // descendant that makes such tables calls it at the end of its constructor.
    void ActivateTables(bool active);

private:
    friend class TTavrDBModuleRef;
    // Drops one count of this module; frees it when none is left, at once or,
    // with later, once control is back in the event loop.
    static void ReleaseInstance(TTavrDBModule* module, bool later = false);
    QString VarKey(int index) const;
    static TTavrDBModule* NewModule(TTavrDBModuleClass moduleClass, TTavrSQLConnection* conn);

    int FUseCount = 0;
    TTavrSQLConnection* FSQLConnection = nullptr;
    PTavrDBModule FAddr = nullptr;
    QString LastAdmin;
    QHash<QString, qint64> FModuleIntProps;
    QHash<QString, QString> FModuleStrProps;
    QHash<QString, bool> FModuleBoolProps;
    QHash<QString, QDateTime> FModuleDateProps;
};

// One holder's share of a shared module. It releases exactly the module it
// was given, also after the shared variable was handed a module rebuilt for
// another schema: a rebuilt module is never freed under its holders.
class TTavrDBModuleRef {
public:
    TTavrDBModuleRef() = default;
    ~TTavrDBModuleRef() { Release(); }
    TTavrDBModuleRef(const TTavrDBModuleRef&) = delete;
    TTavrDBModuleRef& operator=(const TTavrDBModuleRef&) = delete;

    // AllocModule through the shared variable; this holder keeps what it got
    // (releasing what it held before).
    void Alloc(TTavrDBModule*& shared, TTavrDBModuleClass moduleClass, TTavrSQLConnection* useSQLConnection);
    // One more use of a module the holder already reaches (a view of the
    // module's description, say), released like any other. A module that
    // was never handed out through AllocModule is counted by nobody: the
    // holder then takes nothing, and its Release frees nothing.
    void Take(TTavrDBModule* module);
    // With later (a holder freed from within a destructor that may be the
    // module's own), a module left unused is freed by the event loop, never a
    // second time while it is being destroyed.
    void Release(bool later = false);
    TTavrDBModule* Module() const { return FModule.data(); }

private:
    QPointer<TTavrDBModule> FModule;
};
