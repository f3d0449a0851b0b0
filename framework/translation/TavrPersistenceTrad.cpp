#include "framework/translation/TavrPersistenceTrad.h"

#include "framework/core/TavrHolder.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFileInfo>

namespace {
QString& StorePath = TranslationState.StorePath;
std::unique_ptr<TTavrXMLControlReaderT>& StoreReader = TranslationState.StoreReader;
} // namespace

TTavrXMLControlReaderT::TTavrXMLControlReaderT(QObject* owner) : TTavrFileReader(owner) {}

TTavrXMLControlReaderT::~TTavrXMLControlReaderT() = default;

QString TTavrXMLControlReaderT::ReadValue(const QString& Key, int Prop, const QString& Value)
{
    if (!FInput || !FInput->Active())
        return Value;
    if (!FInput->FindKey({Key, Prop}))
        return Value;
    return FInput->FieldByName(QStringLiteral("Trad"))->AsString();
}

void TTavrXMLControlReaderT::ReadProperty(const QString&, QObject*, const QString&) {}

void TTavrXMLControlReaderT::ReadProperty(const QString&, const QString&, QString&) {}

void TTavrXMLControlReaderT::SetFileName(const QString& FileName)
{
    if (FileName == FFileName)
        return;
    TTavrFileReader::SetFileName(FileName);
    if (!FInput)
        FInput = std::make_unique<TMemTable>();
    FInput->Close();
    if (!QFileInfo::exists(FileName))
        return;
    try {
        FInput->LoadFromFile(FileName);
        if (!FInput->FindField(QStringLiteral("Obj")) || !FInput->FindField(QStringLiteral("Prop")) ||
            !FInput->FindField(QStringLiteral("Trad"))) {
            FInput->Close();
            return;
        }
        FInput->AddIndex(QStringLiteral("Unic"), QStringLiteral("Obj;Prop"), {}, QString(), QStringLiteral("Obj"));
        FInput->SetIndexName(QStringLiteral("Unic"));
    } catch (const Exception&) {
        // A damaged translation leaves the form in its own language.
        TraceIgnoredError(QStringLiteral("Translation file ") + FileName);
        FInput->Close();
    }
}

void TTavrPersistenceTrad::SetPersistencePath(const QString& FName)
{
    QString name = QStringLiteral("Multilang/") + CurrentLanguage + QLatin1Char('/') + FName;
    if (!name.contains(QLatin1String(".FDS")))
        name += QLatin1String(".FDS");
    StorePath = ExeFile(name);
}

QString TTavrPersistenceTrad::GetPersistencePath() { return StorePath; }

ITavrReader* TTavrPersistenceTrad::GetReader()
{
    if (!StoreReader) {
        TraceMsg(QString(), QStringLiteral(" TTavrPersistenceTrad.GetReader "));
        StoreReader = std::make_unique<TTavrXMLControlReaderT>();
        StoreReader->SetFileName(StorePath);
    }
    return StoreReader.get();
}

void TTavrPersistenceTrad::ReleaseReader() { StoreReader.reset(); }
