#include "framework/translation/TavrPersistenceTrad.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TranslationFiles.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFileInfo>
#include <climits>

namespace {

QString& StorePath = TranslationState.StorePath;


// The current reader or writer, made on first use as an instance of cls,
// which must descend from the file-based class T.
template <typename T>
T* CurrentOf(std::unique_ptr<T>& current, const QMetaObject* cls, const QString& traceLine)
{
    if (current)
        return current.get();
    TraceMsg(QString(), traceLine);
    if (!cls || !cls->inherits(&T::staticMetaObject))
        throw Exception(QStringLiteral("Unknown persistence class!"));
    std::unique_ptr<T> made(static_cast<T*>(cls->newInstance(Q_ARG(QObject*, nullptr))));
    if (!made)
        throw Exception(QStringLiteral("Unknown persistence class!"));
    made->SetFileName(StorePath);
    current = std::move(made);
    return current.get();
}

// Texts the store never keeps as translations.
bool IsSkippedValue(const QString& Value)
{
    qint64 integer = 0;
    return Value.isEmpty() || Value == QLatin1String("...") || Value == QLatin1String("=") ||
           Value == QLatin1String("%") || Value == QLatin1String("-") ||
           (TryStrToInt64(Value, integer) && integer >= INT_MIN && integer <= INT_MAX);
}

// The rows of an existing file. The reader and the writer raise the same
// words for a file they cannot load: they name the file and what it means
// for the operator (the platform's own text alone would not say which file,
// nor that its texts stay as written and new ones cannot be saved in it).
std::unique_ptr<TMemTable> LoadOrSay(const QString& FileName)
{
    try {
        return LoadTranslationFile(FileName);
    } catch (const Exception& e) {
        throw EDatabaseError(FormatText(MLCtrl32()->Text(QStringLiteral("mlFisierulDeTraduceriSNuPoateFiCititS")),
                                        {QDir::toNativeSeparators(FileName), e.Message()}));
    }
}

} // namespace

TTavrXMLControlReaderT::TTavrXMLControlReaderT(QObject* owner) : TTavrFileReader(owner) {}

TTavrXMLControlReaderT::~TTavrXMLControlReaderT() = default;

QString TTavrXMLControlReaderT::ReadValue(const QString& Key, int Prop, const QString& Value)
{
    if (!FInput || !FInput->Active())
        return Value;
    if (!FInput->FindKey({Key, Prop}))
        return Value;
    return FInput->FieldByName(TradField)->AsString();
}

void TTavrXMLControlReaderT::ReadProperty(const QString&, QObject*, const QString&) {}

void TTavrXMLControlReaderT::ReadProperty(const QString&, const QString&, QString&) {}

void TTavrXMLControlReaderT::SetFileName(const QString& FileName)
{
    if (FileName == FFileName)
        return;
    TTavrFileReader::SetFileName(FileName);
    StartCrono(QStringLiteral(" Reader: SetFilename ") + FileName);
    FInput.reset();
    if (!QFileInfo::exists(FileName))
        return;
    FInput = LoadOrSay(FileName);
}

TTavrXMLControlWriterT::TTavrXMLControlWriterT(QObject* owner) : TTavrFileWriter(owner) {}

TTavrXMLControlWriterT::~TTavrXMLControlWriterT() = default;

void TTavrXMLControlWriterT::WriteProperty(const QString& Key, int Prop, const QString& Value)
{
    if (IsSkippedValue(Value))
        return;
    if (!FOutput)
        FOutput = NewTranslationTable();
    TMemTable& table = *FOutput;
    if (table.FindKey({Key, Prop})) {
        table.Edit();
        table.FieldByName(TradField)->SetAsString(Value);
        table.Post();
    } else {
        table.AppendRecord({Key, Prop, Value});
    }
}

void TTavrXMLControlWriterT::WriteProperty(const QString&, QObject*, const QString&) {}

void TTavrXMLControlWriterT::WriteProperty(const QString&, const QString&, const QString&) {}

void TTavrXMLControlWriterT::Flush()
{
    if (!FOutput)
        FOutput = NewTranslationTable();
    SaveTranslationTable(*FOutput, FFileName);
}

void TTavrXMLControlWriterT::SetFileName(const QString& FileName)
{
    if (FileName == FFileName && FOutput)
        return;
    FOutput.reset();
    TTavrFileWriter::SetFileName(FileName);
    FOutput = QFileInfo::exists(FileName) ? LoadOrSay(FileName) : NewTranslationTable();
}

void TTavrPersistenceTrad::SetPersistencePath(const QString& FName)
{
    // The extension is the name's end, in any case: looked for anywhere and
    // in capitals only, "Test.fds" would get a second one and the file
    // found on disk would not be the one read.
    QString name = FName;
    if (!name.endsWith(QLatin1String(".FDS"), Qt::CaseInsensitive))
        name += QLatin1String(".FDS");
    StorePath = FormFileIn(MultilangFolder(CurrentLanguage), name);
}

QString TTavrPersistenceTrad::GetPersistencePath() { return StorePath; }

void TTavrPersistenceTrad::SetReaderClass(TTavrReaderClass ReaderClass)
{
    if (ReaderClass == TranslationState.StoreReaderClass)
        return;
    ReleaseReader();
    TranslationState.StoreReaderClass = ReaderClass;
}

void TTavrPersistenceTrad::SetWriterClass(TTavrWriterClass WriterClass)
{
    if (WriterClass == TranslationState.StoreWriterClass)
        return;
    ReleaseWriter();
    TranslationState.StoreWriterClass = WriterClass;
}

ITavrReader* TTavrPersistenceTrad::GetReader()
{
    return CurrentOf(TranslationState.StoreReader, TranslationState.StoreReaderClass,
                     QStringLiteral(" TTavrPersistenceTrad.GetReader "));
}

ITavrWriter* TTavrPersistenceTrad::GetWriter()
{
    return CurrentOf(TranslationState.StoreWriter, TranslationState.StoreWriterClass,
                     QStringLiteral(" TTavrPersistenceTrad.GetWriter "));
}

void TTavrPersistenceTrad::ReleaseReader()
{
    std::unique_ptr<TTavrFileReader>& reader = TranslationState.StoreReader;
    if (!reader)
        return;
    // Traced here rather than in the destructor, which may run at exit after
    // the trace window's state is gone.
    const QString file = reader->FileName();
    reader.reset();
    StepCrono(QStringLiteral("DESTROY reader ") + file);
}

void TTavrPersistenceTrad::ReleaseWriter() { TranslationState.StoreWriter.reset(); }

ITavrReader* WindowTextsReader()
{
    try {
        return TTavrPersistenceTrad::GetReader();
    } catch (const EDatabaseError& e) {
        // Said once per file and run, and only once a window could show it:
        // a file met before any window is said at the next read.
        QStringList& said = TranslationState.DamagedFilesSaid;
        if (!said.contains(StorePath, Qt::CaseInsensitive) &&
            TavrMessageDlg(e.Message(), QString(), mtWarning, 0, TMsgDlgButtons{mbOK}, mbOK, 0) != mrNone)
            said.append(StorePath);
        return nullptr;
    }
}

bool EnsureMultilangFolders()
{
    for (const QString& lang : {QString(), QStringLiteral("RO"), CurrentLanguage}) {
        QString folder = MultilangFolder(lang);
        folder.chop(1);
        if (QFileInfo(folder).isDir() || QDir().mkdir(folder))
            continue;
        const QString shown = QString(folder).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlNuPotCreaDirectorulS")), {shown}), QString(),
                       mtInformation, 0, TMsgDlgButtons{mbOK}, mbOK, 0);
        return false;
    }
    return true;
}
