#include "framework/core/TavrPersistent.h"
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrProperties.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString IndexName = QStringLiteral("Unic");
const QString KeyField = QStringLiteral("Key");
const QString PropertyField = QStringLiteral("Property");
const QString ValueField = QStringLiteral("Value");
constexpr int KeySize = 200;
constexpr int PropertySize = 50;
constexpr int ValueSize = 250;

// Look-ups ignore the case of ASCII letters only, as the stored rows do. The
// text is cut to its field's width, so a long key finds the row it wrote.
QString StoredName(const QString& text, int size)
{
    QString s = text.left(size);
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

QVariantList RowKey(const QString& key, const QString& prop)
{
    return {StoredName(key, KeySize), StoredName(prop, PropertySize)};
}

void SelectIndex(TMemTable& table)
{
    table.AddIndex(IndexName, KeyField + QLatin1Char(';') + PropertyField);
    table.SetIndexName(IndexName);
}

std::unique_ptr<TMemTable> NewEmptyStore()
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(KeyField, ftString, KeySize);
    table->FieldDefs().Add(PropertyField, ftString, PropertySize);
    table->FieldDefs().Add(ValueField, ftString, ValueSize);
    table->CreateDataSet();
    SelectIndex(*table);
    return table;
}

// What became of a store file on loading.
enum class TStoreLoad { Missing, Loaded, Unreadable, Damaged };

// Loads the store file at path into table. A file that cannot be opened or
// read (permissions, too many open files, a folder at its path) is
// Unreadable: it may well be intact. Only bytes that were read and do not
// make a store are Damaged. reason says why it did not load.
TStoreLoad LoadStore(const QString& path, std::unique_ptr<TMemTable>& table, QString& reason)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return TStoreLoad::Missing;
    if (info.isDir()) {
        reason = QStringLiteral("a folder has its name");
        return TStoreLoad::Unreadable;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        // A link to nothing is a store not written yet.
        if (!info.exists())
            return TStoreLoad::Missing;
        reason = file.errorString();
        return TStoreLoad::Unreadable;
    }
    try {
        TMemTable file;
        // Its fields are checked before any row is read.
        file.LoadFromBytes(bytes, path, [](const TFieldDefs& defs) {
            for (const QString& name : {KeyField, PropertyField, ValueField})
                if (!defs.Find(name))
                    return QStringLiteral("field %1 is missing").arg(name);
            return QString();
        });
        QList<TField*> fields;
        for (const QString& name : {KeyField, PropertyField, ValueField})
            fields.append(file.FieldByName(name));
        // The rows go into a store of our own making, whatever types, sizes
        // and flags the file gave its fields.
        auto loaded = NewEmptyStore();
        for (file.First(); !file.Eof(); file.Next())
            loaded->AppendRecord({fields[0]->AsString(), fields[1]->AsString(), fields[2]->AsString()});
        table = std::move(loaded);
        return TStoreLoad::Loaded;
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
        return TStoreLoad::Damaged;
    }
}

// A store file that cannot be read holds the user's settings all the same:
// it is kept aside as "<file>.bad" (".bad1", ".bad2"... when older ones are
// there, which are never replaced) instead of being deleted, and the user is
// told that the settings start empty.
void SetDamagedFileAside(const QString& path, const QString& reason)
{
    QString aside;
    for (int n = 0; n < 1000 && aside.isEmpty(); ++n) {
        const QString name = path + QStringLiteral(".bad") + (n ? QString::number(n) : QString());
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink() && QFile::rename(path, name))
            aside = name;
    }
    TraceMsg(QStringLiteral("Persistent: "), QStringLiteral("%1 unreadable (%2)%3")
                                                 .arg(path, reason, aside.isEmpty() ? QString() : QStringLiteral(", kept as ") + aside));
    const QString text = !aside.isEmpty()
        ? QStringLiteral("Fisierul de setari %1 nu poate fi citit.#A fost pastrat ca %2; setarile pornesc de la zero.")
              .arg(path, aside)
        : QStringLiteral("Fisierul de setari %1 nu poate fi citit; setarile pornesc de la zero.").arg(path);
    TavrMessageDlg(text, QString(), mtWarning, 2, {mbOK}, mbOK, -1);
}

// A store file that could not be opened is left as it is.
QString UnreadableText(const QString& path, const QString& reason)
{
    return FormatText(MLCtrl32()->Text(QStringLiteral("mlFisierulDeSetariSNuPoateFiDeschisS")), {path, reason});
}

QString StorePath(const QString& fileName) { return CurrentFolderFile(fileName); }
} // namespace

// --- writer ------------------------------------------------------------------------------

TTavrXMLControlWriter::TTavrXMLControlWriter(QObject* owner) : TTavrFileWriter(owner) {}

TTavrXMLControlWriter::~TTavrXMLControlWriter()
{
    if (FOutput)
        FOutput->Close();
}

void TTavrXMLControlWriter::WriteProperty(const QString&, int, const QString&) {}

void TTavrXMLControlWriter::WriteProperty(const QString& Key, QObject* Obj, const QString& Prop)
{
    WriteProperty(Key, Prop, GetPropText(Obj, Prop));
}

void TTavrXMLControlWriter::WriteProperty(const QString& Key, const QString& Prop, const QString& Value)
{
    if (!FOutput)
        FOutput = NewEmptyStore();
    const QVariantList key = RowKey(Key, Prop);
    if (FOutput->FindKey(key)) {
        if (Value.isEmpty()) {
            FOutput->Delete();
            return;
        }
        FOutput->Edit();
        FOutput->FieldByName(ValueField)->SetAsString(Value);
        FOutput->Post();
    } else if (!Value.isEmpty()) {
        FOutput->AppendRecord({key[0], key[1], Value});
    }
}

void TTavrXMLControlWriter::Flush()
{
    // Rows of a file that could not be read would be lost by writing over it.
    if (!FUnreadable.isEmpty())
        throw Exception(FUnreadable + MLCtrl32()->Text(QStringLiteral("mlSetarileNuAuFostSalvate")));
    if (!FOutput)
        FOutput = NewEmptyStore();
    FOutput->SaveToFile(StorePath(FFileName));
}

void TTavrXMLControlWriter::SetFileName(const QString& FileName)
{
    if (FOutput && FileName == FFileName)
        return;
    FFileName = FileName;
    FOutput.reset();
    FUnreadable.clear();
    const QString path = StorePath(FileName);
    QString reason;
    switch (LoadStore(path, FOutput, reason)) {
    case TStoreLoad::Loaded: return;
    case TStoreLoad::Missing: break;
    case TStoreLoad::Unreadable:
        FUnreadable = UnreadableText(path, reason);
        TraceMsg(QStringLiteral("Persistent: "), FUnreadable);
        break;
    case TStoreLoad::Damaged: SetDamagedFileAside(path, reason); break;
    }
    FOutput = NewEmptyStore();
}

// --- reader ------------------------------------------------------------------------------

TTavrXMLControlReader::TTavrXMLControlReader(QObject* owner) : TTavrFileReader(owner) {}

TTavrXMLControlReader::~TTavrXMLControlReader()
{
    if (FInput)
        FInput->Close();
}

QString TTavrXMLControlReader::ReadValue(const QString&, int, const QString& Value) { return Value; }

void TTavrXMLControlReader::ReadProperty(const QString&, QObject*, const QString&) {}

void TTavrXMLControlReader::ReadProperty(const QString& Key, const QString& Prop, QString& Value)
{
    Value.clear();
    if (FInput && FInput->Active() && FInput->FindKey(RowKey(Key, Prop)))
        Value = FInput->FieldByName(ValueField)->AsString();
}

void TTavrXMLControlReader::SetFileName(const QString& FileName)
{
    if (FInput && FileName == FFileName)
        return;
    FFileName = FileName;
    StartCrono(QStringLiteral(" Reader: SetFilename ") + FileName);
    FInput.reset();
    const QString path = StorePath(FileName);
    QString reason;
    switch (LoadStore(path, FInput, reason)) {
    case TStoreLoad::Loaded: return;
    case TStoreLoad::Missing: break;
    case TStoreLoad::Unreadable: {
        const QString text = UnreadableText(path, reason);
        TraceMsg(QStringLiteral("Persistent: "), text);
        TavrMessageDlg(text + MLCtrl32()->Text(QStringLiteral("mlSetarileSalvateNuSeIncarcaAcum")), QString(),
                       mtWarning, 2, {mbOK}, mbOK, -1);
        break;
    }
    case TStoreLoad::Damaged: SetDamagedFileAside(path, reason); break;
    }
    // A closed table: every value reads as empty.
    FInput = std::make_unique<TMemTable>();
}

// --- the store's configuration --------------------------------------------------------------

namespace {
// The classes in use: the XML ones unless others were set.
TTavrReaderClass ReaderClass()
{
    return CoreState.PersistenceReaderClass ? CoreState.PersistenceReaderClass
                                            : &TTavrXMLControlReader::staticMetaObject;
}

TTavrWriterClass WriterClass()
{
    return CoreState.PersistenceWriterClass ? CoreState.PersistenceWriterClass
                                            : &TTavrXMLControlWriter::staticMetaObject;
}

// The current reader or writer, made on first use as an instance of cls
// (which must descend from the file-based class T) on the store's path.
template <typename T>
T* CurrentOf(std::unique_ptr<T>& current, const QMetaObject* cls)
{
    if (current)
        return current.get();
    if (!cls || !cls->inherits(&T::staticMetaObject))
        throw Exception(QStringLiteral("Unknown persistence class!"));
    // The cast is checked: an object that is not a T is never taken for one.
    std::unique_ptr<QObject> object(cls->newInstance(Q_ARG(QObject*, nullptr)));
    if (!qobject_cast<T*>(object.get()))
        throw Exception(QStringLiteral("Unknown persistence class!"));
    current.reset(qobject_cast<T*>(object.release()));
    current->SetFileName(CoreState.PersistencePath);
    return current.get();
}
} // namespace

QString TTavrPersistenceConfig::GetPersistencePath() { return CoreState.PersistencePath; }

void TTavrPersistenceConfig::SetPersistencePath(const QString& Path)
{
    if (Path == CoreState.PersistencePath)
        return;
    ReleaseReader();
    ReleaseWriter();
    CoreState.PersistencePath = Path;
}

void TTavrPersistenceConfig::SetReaderClass(TTavrReaderClass ReaderClass)
{
    if (ReaderClass == ::ReaderClass())
        return;
    ReleaseReader();
    CoreState.PersistenceReaderClass = ReaderClass;
}

void TTavrPersistenceConfig::SetWriterClass(TTavrWriterClass WriterClass)
{
    if (WriterClass == ::WriterClass())
        return;
    ReleaseWriter();
    CoreState.PersistenceWriterClass = WriterClass;
}

ITavrReader* TTavrPersistenceConfig::GetReader() { return CurrentOf(CoreState.PersistenceReader, ReaderClass()); }

ITavrWriter* TTavrPersistenceConfig::GetWriter() { return CurrentOf(CoreState.PersistenceWriter, WriterClass()); }

void TTavrPersistenceConfig::ReleaseReader() { CoreState.PersistenceReader.reset(); }

void TTavrPersistenceConfig::ReleaseWriter() { CoreState.PersistenceWriter.reset(); }

void TTavrPersistenceConfig::Done()
{
    ReleaseReader();
    ReleaseWriter();
    CoreState.PersistencePath.clear();
}
