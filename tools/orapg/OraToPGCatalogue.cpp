// The functions catalogue and the package variables' table.
#include "tools/orapg/OraToPGCatalogue.h"
#include "tools/orapg/OraToPGState.h"

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <sys/stat.h>
#include <time.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CatalogueFile = u"ZQE_Functions.fds"_s;
const QString FunctiiIndex = u"NumeSkema;NumePacket;NumeFunctie"_s;
const QString FunctiiSetIndex = u"NumeSkema;NumePacket;NumeVarGlobala"_s;

TFileStamp StampOf(const QString& Path)
{
    struct stat s {};
    if (::stat(QFile::encodeName(Path).constData(), &s) != 0)
        return {};
    return {true,
            qint64(s.st_mtim.tv_sec),
            qint64(s.st_mtim.tv_nsec),
            qint64(s.st_ctim.tv_sec),
            qint64(s.st_ctim.tv_nsec),
            qint64(s.st_size),
            qint64(s.st_ino)};
}

bool Same(const TFileStamp& A, const TFileStamp& B)
{
    return A.StampKnown == B.StampKnown && A.ModifiedSeconds == B.ModifiedSeconds &&
           A.ModifiedNanoseconds == B.ModifiedNanoseconds && A.ChangedSeconds == B.ChangedSeconds &&
           A.ChangedNanoseconds == B.ChangedNanoseconds && A.StampSize == B.StampSize && A.StampNode == B.StampNode;
}

// Whether a stamp can stand for what it was taken of: a file system keeps
// times to its own tick (a second on some), so a second change within the
// tick of the one the stamp shows leaves the stamp as it was. Until two
// seconds have passed since that change, the file is read (the folder
// searched) again.
bool Settled(const TFileStamp& Stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Stamp.StampKnown && qint64(now.tv_sec) - Stamp.ChangedSeconds >= 2;
}

std::unique_ptr<TMemTable> FunctionsTable(const QString& indexFields, const QByteArray& text, const QString& file);

// The catalogue's text, and its path in File; a null text with an empty
// File when there is none, with File set when it cannot be read. Loads is
// false when it does not load into a functions table (tried once for each
// text read).
//
// The catalogue is kept for the process (OraToPGState): the framework makes
// a translator for every text it converts, and looking for the file (its
// name in any case: a listing of the program's folder when the exact name
// is not there) and reading it cost more than most translations. The folder
// is searched again only when an entry of it came, went or was renamed
// (which changes the folder's times) or when the file it gave is gone, and
// the file is read again only when it changed; a text read again that is
// the one already tried is not tried again.
QByteArray CatalogueText(QString& File, bool& Loads)
{
    TOraToPGState& c = OraToPGState;
    const QMutexLocker locker(c.CatalogueLock.get());
    const QString folder = ExeFolder();
    const TFileStamp folderStamp = StampOf(folder);
    TFileStamp fileStamp = c.CataloguePath.isEmpty() ? TFileStamp() : StampOf(c.CataloguePath);
    if (folder != c.CatalogueFolder || !Same(folderStamp, c.CatalogueFolderStamp) || !Settled(c.CatalogueFolderStamp) ||
        (!c.CataloguePath.isEmpty() && !fileStamp.StampKnown)) {
        c.CatalogueFolder = folder;
        c.CatalogueFolderStamp = folderStamp;
        QString path = FindPathNoCase(folder, CatalogueFile);
        if (!QFileInfo::exists(path))
            path.clear();
        if (path != c.CataloguePath) {
            c.CataloguePath = path;
            c.CatalogueFileStamp = {};
            c.CatalogueBytes = QByteArray();
            fileStamp = c.CataloguePath.isEmpty() ? TFileStamp() : StampOf(c.CataloguePath);
        }
    }
    File = c.CataloguePath;
    Loads = true;
    if (c.CataloguePath.isEmpty() || !fileStamp.StampKnown) {
        File.clear();
        return {};
    }
    if (!Same(fileStamp, c.CatalogueFileStamp) || !Settled(c.CatalogueFileStamp)) {
        QFile f(c.CataloguePath);
        if (!f.open(QIODevice::ReadOnly)) {
            c.CatalogueFileStamp = {};
            c.CatalogueBytes = QByteArray();
            Loads = false;
            return {};
        }
        const QByteArray text = f.readAll();
        const bool tried = c.CatalogueFileStamp.StampKnown && text == c.CatalogueBytes;
        c.CatalogueFileStamp = fileStamp;
        if (!tried) {
            c.CatalogueBytes = text;
            try {
                FunctionsTable(FunctiiIndex, c.CatalogueBytes, c.CataloguePath);
                FunctionsTable(FunctiiSetIndex, c.CatalogueBytes, c.CataloguePath);
                c.CatalogueLoads = true;
            } catch (const Exception&) {
                // ignored: the translator's making loads the catalogue again
                // and raises this error to its caller (Loads false).
                c.CatalogueLoads = false;
            }
        }
    }
    Loads = c.CatalogueLoads;
    return c.CatalogueBytes;
}

// A functions table with its index; its rows from the catalogue's text
// when there is a catalogue (File set).
std::unique_ptr<TMemTable> FunctionsTable(const QString& indexFields, const QByteArray& text, const QString& file)
{
    auto t = std::make_unique<TMemTable>();
    TFieldDefs& d = t->FieldDefs();
    d.Add(u"NumeSkema"_s, ftString, 100);
    d.Add(u"NumePacket"_s, ftString, 100);
    d.Add(u"NumeFunctie"_s, ftString, 100);
    d.Add(u"NumeOriginal"_s, ftString, 100);
    d.Add(u"OraParams"_s, ftInteger);
    d.Add(u"PGParams"_s, ftInteger);
    d.Add(u"TipObiect"_s, ftString, 10);
    d.Add(u"ExistaInOracle"_s, ftInteger);
    d.Add(u"NumeVarGlobala"_s, ftString, 100);
    d.Add(u"TipData"_s, ftString, 50);
    t->CreateDataSet();
    t->AddIndex(u"Unic"_s, indexFields);
    t->SetIndexName(u"Unic"_s);
    if (!text.isNull())
        t->LoadFromBytes(text, file);
    else if (!file.isEmpty())
        t->LoadFromFile(file); // it is there but cannot be read: the same error as ever
    return t;
}

} // namespace

// The tables are not made here but when first used, from the catalogue as
// it was here: made with every translator (the framework makes one for
// every text it converts) they cost more than most translations, and most
// texts need one table or none.
TOraCatalogue::TOraCatalogue()
{
    bool loads = true;
    FText = CatalogueText(FFile, loads);
    // A catalogue that does not load fails the translator's making, as it
    // always did.
    if (!loads)
        CreazaTabelaFunctii();
}

TOraCatalogue::~TOraCatalogue() = default;

void TOraCatalogue::CreazaTabelaFunctii()
{
    FFunctiiTable = FunctionsTable(FunctiiIndex, FText, FFile);
    FFunctiiSetTable = FunctionsTable(FunctiiSetIndex, FText, FFile);
}

void TOraCatalogue::CreazaTabelaVarGlobale()
{
    FVarGlobaleTable = std::make_unique<TMemTable>();
    TFieldDefs& d = FVarGlobaleTable->FieldDefs();
    d.Add(u"Nume"_s, ftString, 100);
    d.Add(u"NumeOriginal"_s, ftString, 100);
    d.Add(u"TipData"_s, ftString, 50);
    d.Add(u"ValIni"_s, ftString, 3000);
    FVarGlobaleTable->CreateDataSet();
    FVarGlobaleTable->AddIndex(u"Nume"_s, u"Nume"_s);
    FVarGlobaleTable->SetIndexName(u"Nume"_s);
}

namespace {

TMemTable& Present(const std::unique_ptr<TMemTable>& Table)
{
    if (!Table)
        throw Exception(u"The translator's analysis tables are freed"_s);
    return *Table;
}

} // namespace

TMemTable& TOraCatalogue::FFunctii()
{
    if (!FFunctiiTable && !FFreed)
        FFunctiiTable = FunctionsTable(FunctiiIndex, FText, FFile);
    return Present(FFunctiiTable);
}

TMemTable& TOraCatalogue::FFunctiiSet()
{
    if (!FFunctiiSetTable && !FFreed)
        FFunctiiSetTable = FunctionsTable(FunctiiSetIndex, FText, FFile);
    return Present(FFunctiiSetTable);
}

TMemTable& TOraCatalogue::FVarGlobale()
{
    if (!FVarGlobaleTable && !FFreed)
        CreazaTabelaVarGlobale();
    return Present(FVarGlobaleTable);
}

bool TOraCatalogue::HasVarGlobale() const { return FVarGlobaleTable && FVarGlobaleTable->RecordCount() > 0; }

void TOraCatalogue::FreeTabeleAnaliza()
{
    FFreed = true;
    FFunctiiTable.reset();
    FFunctiiSetTable.reset();
    FVarGlobaleTable.reset();
}

bool FindKnownKey(TMemTable& Table, TOraCatalogue::TKeyIndex& Index, std::initializer_list<QStringView> Fields,
                  std::initializer_list<QString> Key)
{
    if (Table.RecordCount() != Index.Count) {
        Index.Rows.clear();
        Index.Count = Table.RecordCount();
        QList<TField*> fields;
        for (QStringView f : Fields)
            fields.append(Table.FieldByName(f.toString()));
        QString key;
        for (Table.First(); !Table.Eof(); Table.Next()) {
            key.clear();
            for (qsizetype i = 0; i < fields.size(); ++i)
                key += (i ? QString(QChar(0)) : QString()) + fields[i]->AsString();
            Index.Rows.try_emplace(key, Table.RecNo());
        }
    }
    // The walk asks for every name it meets: a key of one value is looked up
    // as it is, a longer one joined in one piece.
    QString joined;
    if (Key.size() > 1) {
        qsizetype length = qsizetype(Key.size()) - 1;
        for (const QString& k : Key)
            length += k.size();
        joined.reserve(length);
        for (const QString& k : Key) {
            if (&k != Key.begin())
                joined += QChar(0);
            joined += k;
        }
    }
    const auto row = Index.Rows.find(Key.size() == 1 ? *Key.begin() : joined);
    if (row == Index.Rows.end())
        return false;
    Table.SetRecNo(row->second);
    return true;
}
