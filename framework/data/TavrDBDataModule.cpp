#include "framework/data/TavrDBDataModule.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrProperties.h"
#include "framework/core/TexteCtrl32.h"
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
    ActivateTables(false);
    if (FAddr)
        *FAddr = nullptr;
}

void TTavrDBModule::ActivateTables(bool active)
{
    // Framework tables that publish ModuleOpen; queries take the module's
    // connection by themselves when they open.
    for (QObject* child : children()) {
        if (!child->inherits("TTavrDBTable") || !child->property("ModuleOpen").toBool())
            continue;
        child->setProperty("Active", active);
    }
}

void TTavrDBModule::SetSQLConnection(TTavrSQLConnection* value)
{
    FSQLConnection = value;
    for (QObject* child : children()) {
        for (const char* name : {"SQLConnection", "DBConnection"}) {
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
    QObject* made = moduleClass->newInstance(Q_ARG(QObject*, QCoreApplication::instance()),
                                             Q_ARG(TTavrSQLConnection*, conn));
    auto* module = qobject_cast<TTavrDBModule*>(made);
    if (!module) {
        delete made;
        throw Exception(QStringLiteral("Clasa %1 nu poate crea un modul de date")
                            .arg(QString::fromLatin1(moduleClass->className())));
    }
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
    module->FSQLConnection = useSQLConnection;
    if (module->LastAdmin == admin) {
        ++module->FUseCount;
        if (module->OnAlloc)
            module->OnAlloc(module);
        return;
    }
    // Made for another company schema: rebuilt for this one.
    TmlCatalogue* ml = MLCtrl32();
    const QString oldName = module->Name();
    try {
        TavrMessageDlg(FormatText(ml->Text(QStringLiteral("mlEroareDeConexiuneLaModululsincercRefacereaConexiunii")), {oldName}),
                       ml->Text(QStringLiteral("mlAtentie")), mtWarning, 0, {mbOK}, mbOK, 0);
        TTavrDBModule* old = module;
        module = nullptr;
        old->FAddr = nullptr;
        delete old;
        module = NewModule(moduleClass, useSQLConnection);
        module->FAddr = &module;
        TavrMessageDlg(ml->Text(QStringLiteral("mlReconectareReusitavaRugamSaInformatiProducatorulDespreAcestIncident")),
                       module->Name(), mtInformation, 0, {mbOK}, mbOK, 0);
    } catch (const std::exception&) {
        TavrMessageDlg(ml->Text(QStringLiteral(
                           "mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq")),
                       oldName, mtError, 0, {mbOK}, mbOK, 0);
        if (module) {
            module->FAddr = nullptr;
            delete module;
        }
        module = nullptr;
        Abort();
    }
}

void TTavrDBModule::ReleaseModule(TTavrDBModule*& module)
{
    if (!module)
        return;
    if (module->FUseCount > 0)
        --module->FUseCount;
    if (module->FUseCount == 0) {
        TTavrDBModule* m = module;
        module = nullptr;
        delete m;
    }
}

void TTavrDBModule::ShowRecord(qint64, const QString&) {}

void TTavrDBModule::SetCurrentModuleVar(TTavrDBModule*)
{
    TavrMessageDlg(QStringLiteral("SetCurrentModuleVar: not overrided!"), QString(), mtInformation, 0, {mbOK}, mbOK, 0);
}

QString TTavrDBModule::GetPropNameByIndex(int index) const
{
    const QByteArray key = "VarIndex" + QByteArray::number(index);
    const QMetaObject* mo = metaObject();
    const int i = mo->indexOfClassInfo(key.constData());
    return i < 0 ? QString() : QString::fromLatin1(mo->classInfo(i).value());
}

QString TTavrDBModule::VarKey(int index) const
{
    return GetPropNameByIndex(index) + QLatin1Char('|') + (FSQLConnection ? FSQLConnection->objectName() : QString());
}

void TTavrDBModule::SetIntVar(int index, qint64 valoare) { FModuleIntProps.insert(VarKey(index), valoare); }
void TTavrDBModule::SetStrVar(int index, const QString& valoare) { FModuleStrProps.insert(VarKey(index), valoare); }
void TTavrDBModule::SetBoolVar(int index, bool valoare) { FModuleBoolProps.insert(VarKey(index), valoare); }
void TTavrDBModule::SetDateVar(int index, const QDateTime& valoare) { FModuleDateProps.insert(VarKey(index), valoare); }
qint64 TTavrDBModule::GetIntVar(int index) const { return FModuleIntProps.value(VarKey(index), 0); }
QString TTavrDBModule::GetStrVar(int index) const { return FModuleStrProps.value(VarKey(index)); }
bool TTavrDBModule::GetBoolVar(int index) const { return FModuleBoolProps.value(VarKey(index), false); }
QDateTime TTavrDBModule::GetDateVar(int index) const { return FModuleDateProps.value(VarKey(index)); }
