/*
 * Keeps one data module shared among several holders: AllocModule builds it or counts it once
 * more, and ReleaseInstance drops a count and frees it at zero. FAddr points back to the variable
 * the module was handed out through, so the destructor can clear that variable. LastAdmin holds
 * the schema the module was made for, and a request with another schema leads to a new module.
 * Module variables are stored under keys that contain the connection's object name, so a change of
 * FSQLConnection also changes which values the getters see.
 */
#include "framework/data/TavrDBDataModule.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrProperties.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

#include <QCoreApplication>
#include <QMetaClassInfo>

TTavrDBModule::TTavrDBModule(QObject* owner) : QObject(owner) { ActivateTables(true); }

TTavrDBModule::TTavrDBModule(QObject* owner, TTavrSQLConnection* useSQLConnection)
    : QObject(owner), FSQLConnection(useSQLConnection)
{
    ActivateTables(true);
}

TTavrDBModule::~TTavrDBModule()
{
    // The tables are closed while they still exist: QObject's own destructor deletes the children
    // only after this body has run.
    ActivateTables(false);
    if (FAddr)
        *FAddr = nullptr;
}

void TTavrDBModule::ActivateTables(bool active)
{
    // Framework tables marked ModuleOpen; queries take the module's
    // connection by themselves when they open.
    for (QObject* child : children()) {
        // Only direct children are looked at. A table without a ModuleOpen property yields an
        // invalid variant, which reads as false, so it is left as it is.
        auto* table = qobject_cast<TTavrDBTable*>(child);
        if (table && table->property("ModuleOpen").toBool())
            table->SetActive(active);
    }
}

void TTavrDBModule::SetSQLConnection(TTavrSQLConnection* value)
{
    FSQLConnection = value;
    for (QObject* child : children()) {
        for (const char* name : {"SQLConnection", "DBConnection"}) {
            // The try stands inside both loops, so a refusal of one property stops neither the
            // second name nor the children that follow.
            try {
                SetObjectPropByName(child, QString::fromLatin1(name), value);
            } catch (const std::exception&) {
                // A component that refuses the connection keeps its own.
                TraceIgnoredError(QStringLiteral("SQLConnection of a module component"));
            }
        }
    }
}

TTavrDBModule* TTavrDBModule::NewModule(TTavrDBModuleClass moduleClass, TTavrSQLConnection* conn)
{
    // newInstance picks the constructor by these argument types and returns null when the class
    // has no matching invokable one. The cast then gives null too, so both a missing constructor
    // and a class of another kind end in the exception below; deleting a null pointer does
    // nothing.
    QObject* made = moduleClass->newInstance(Q_ARG(QObject*, QCoreApplication::instance()),
                                             Q_ARG(TTavrSQLConnection*, conn));
    auto* module = qobject_cast<TTavrDBModule*>(made);
    if (!module) {
        delete made;
        throw Exception(QStringLiteral("Clasa %1 nu poate crea un modul de date")
                            .arg(QString::fromLatin1(moduleClass->className())));
    }
    // Without a connection the schema is an empty string, the same value AllocModule computes for
    // a null connection, so two such requests share one module. The count starts at one for the
    // caller.
    module->LastAdmin = conn ? conn->Admin() : QString();
    module->FUseCount = 1;
    return module;
}

void TTavrDBModule::AllocModule(TTavrDBModule*& module, TTavrDBModuleClass moduleClass,
                                TTavrSQLConnection* useSQLConnection)
{
    const QString admin = useSQLConnection ? useSQLConnection->Admin() : QString();
    if (!module) {
        module = NewModule(moduleClass, useSQLConnection);
        module->FAddr = &module;
        return;
    }
    if (module->LastAdmin == admin) {
        // Only the module's own pointer changes here, not the connection of its components as in
        // SetSQLConnection. From now on VarKey builds its keys with this connection. A first
        // request leaves the count at 1, a second with the same schema at 2.
        module->FSQLConnection = useSQLConnection;
        ++module->FUseCount;
        if (module->OnAlloc)
            module->OnAlloc(module);
        return;
    }
    // Made for another company schema: rebuilt for this one. The old module
    // stays alive while holders still count on it.
    TmlCatalogue* ml = MLCtrl32();
    // Copied now because the old module may already be deleted when the error message needs its
    // name.
    const QString oldName = module->Name();
    TTavrDBModule* old = module;
    try {
        TavrMessageDlg(FormatText(ml->Text(QStringLiteral("mlEroareDeConexiuneLaModululsincercRefacereaConexiunii")), {oldName}),
                       ml->Text(QStringLiteral("mlAtentie")), mtWarning, 0, {mbOK}, mbOK, 0);
        module = nullptr;
        // The link is cut before the variable gets its new module. Otherwise the old module's
        // destructor, which may run much later when its last holder lets go, would set the
        // variable to null under the new module's users.
        old->FAddr = nullptr;
        if (old->FUseCount == 0)
            delete old;
        module = NewModule(moduleClass, useSQLConnection);
        module->FAddr = &module;
        TavrMessageDlg(ml->Text(QStringLiteral("mlReconectareReusitavaRugamSaInformatiProducatorulDespreAcestIncident")),
                       module->Name(), mtInformation, 0, {mbOK}, mbOK, 0);
    } catch (const std::exception&) {
        TavrMessageDlg(ml->Text(QStringLiteral(
                           "mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq")),
                       oldName, mtError, 0, {mbOK}, mbOK, 0);
        // Reached with a new module when something failed after it was built, such as the closing
        // message. The comparison with old keeps this branch from deleting a module that other
        // holders may still count.
        if (module && module != old) {
            module->FAddr = nullptr;
            delete module;
        }
        module = nullptr;
        Abort();
    }
}

void TTavrDBModule::ReleaseInstance(TTavrDBModule* module, bool later)
{
    // The count never goes below zero. A module that was constructed directly has a count of zero
    // and is freed by its first release.
    if (module->FUseCount > 0)
        --module->FUseCount;
    if (module->FUseCount != 0)
        return;
    if (later)
        module->deleteLater();
    else
        delete module;
}

void TTavrDBModule::ReleaseModule(TTavrDBModule*& module)
{
    if (!module)
        return;
    // The variable is cleared before the module is freed, so the pointer is kept here. With a
    // count of 2 the variable stays and the count drops to 1; the next call clears it and frees
    // the module.
    TTavrDBModule* m = module;
    if (m->FUseCount <= 1)
        module = nullptr;
    ReleaseInstance(m);
}

TTavrDBTable* TTavrDBModule::MasterTable() const
{
    for (QObject* child : children())
        if (auto* master = qobject_cast<TTavrDBMasterTable*>(child))
            return master;
    return nullptr;
}

void TTavrDBModule::Reset_TblExtensions()
{
    // The static cast holds because MasterTable returns only objects that passed a cast to
    // TTavrDBMasterTable, or null.
    auto* master = static_cast<TTavrDBMasterTable*>(MasterTable());
    if (!master)
        return;
    master->SetTblExtensie(nullptr);
    master->SetTblExtensieSec(nullptr);
    for (int i = 0; i < master->DetailCount(); ++i) {
        if (TTavrDBDetailTable* detail = master->GetDetail(i)) {
            detail->SetTblExtensie(nullptr);
            detail->SetTblExtensieSec(nullptr);
        }
    }
}

void TTavrDBModuleRef::Alloc(TTavrDBModule*& shared, TTavrDBModuleClass moduleClass, TTavrSQLConnection* useSQLConnection)
{
    // Letting go first matters when this holder was the last one: the module dies, its destructor
    // clears the variable it was handed out through, and AllocModule then finds null there and
    // builds a new one. If AllocModule throws, this holder is left empty.
    Release();
    TTavrDBModule::AllocModule(shared, moduleClass, useSQLConnection);
    FModule = shared;
}

void TTavrDBModuleRef::Take(TTavrDBModule* module)
{
    Release();
    if (!module || module->FUseCount <= 0)
        return;
    ++module->FUseCount;
    FModule = module;
}

void TTavrDBModuleRef::Release(bool later)
{
    // The QPointer is null once the module was destroyed elsewhere, so no count is touched then.
    // FModule is cleared before the release, so a nested call during the module's destruction
    // finds nothing to release.
    if (TTavrDBModule* module = FModule.data()) {
        FModule = nullptr;
        TTavrDBModule::ReleaseInstance(module, later);
    }
}

void TTavrDBModule::ShowRecord(qint64, const QString&) {}

void TTavrDBModule::SetCurrentModuleVar(TTavrDBModule*)
{
    TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlSetCurrentModuleVarNotOverrided")), QString(), mtInformation, 0,
                   {mbOK}, mbOK, 0);
}

QString TTavrDBModule::GetPropNameByIndex(int index) const
{
    // Index 3 looks up the class info "VarIndex3". The search includes base classes, so a
    // descendant can use names declared by its parent; an index without class info gives an empty
    // name.
    const QByteArray key = "VarIndex" + QByteArray::number(index);
    const QMetaObject* mo = metaObject();
    const int i = mo->indexOfClassInfo(key.constData());
    return i < 0 ? QString() : QString::fromLatin1(mo->classInfo(i).value());
}

QString TTavrDBModule::VarKey(int index) const
{
    // A property "Cod" on a connection named "C1" gives the key "Cod|C1", and "Cod|" without a
    // connection. Connections must have different object names for their values to stay apart, and
    // an index needs its class info, since the name is the only part that tells variables apart.
    return GetPropNameByIndex(index) + QLatin1Char('|') + (FSQLConnection ? FSQLConnection->objectName() : QString());
}

void TTavrDBModule::SetIntVar(int index, qint64 valoare) { FModuleIntProps.insert(VarKey(index), valoare); }
void TTavrDBModule::SetStrVar(int index, const QString& valoare) { FModuleStrProps.insert(VarKey(index), valoare); }
void TTavrDBModule::SetBoolVar(int index, bool valoare) { FModuleBoolProps.insert(VarKey(index), valoare); }
void TTavrDBModule::SetDateVar(int index, const QDateTime& valoare) { FModuleDateProps.insert(VarKey(index), valoare); }
// A variable not yet set for the current connection reads as 0, an empty string, false or an
// invalid date, so callers can't tell it from one set to that value.
qint64 TTavrDBModule::GetIntVar(int index) const { return FModuleIntProps.value(VarKey(index), 0); }
QString TTavrDBModule::GetStrVar(int index) const { return FModuleStrProps.value(VarKey(index)); }
bool TTavrDBModule::GetBoolVar(int index) const { return FModuleBoolProps.value(VarKey(index), false); }
QDateTime TTavrDBModule::GetDateVar(int index) const { return FModuleDateProps.value(VarKey(index)); }
