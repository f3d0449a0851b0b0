// The functions catalogue and the package variables' table.
#include "tools/orapg/OraToPGCatalogue.h"

#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CatalogueFile = u"ZQE_Functions.fds"_s;

std::unique_ptr<TMemTable> FunctionsTable(const QString& indexFields)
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
    const QString file = ExeFile(CatalogueFile);
    if (QFileInfo::exists(file))
        t->LoadFromFile(file);
    return t;
}

} // namespace

TOraCatalogue::TOraCatalogue()
{
    CreazaTabelaFunctii();
    CreazaTabelaVarGlobale();
}

TOraCatalogue::~TOraCatalogue() = default;

void TOraCatalogue::CreazaTabelaFunctii()
{
    FFunctii = FunctionsTable(u"NumeSkema;NumePacket;NumeFunctie"_s);
    FFunctiiSet = FunctionsTable(u"NumeSkema;NumePacket;NumeVarGlobala"_s);
}

void TOraCatalogue::CreazaTabelaVarGlobale()
{
    FVarGlobale = std::make_unique<TMemTable>();
    TFieldDefs& d = FVarGlobale->FieldDefs();
    d.Add(u"Nume"_s, ftString, 100);
    d.Add(u"NumeOriginal"_s, ftString, 100);
    d.Add(u"TipData"_s, ftString, 50);
    d.Add(u"ValIni"_s, ftString, 3000);
    FVarGlobale->CreateDataSet();
    FVarGlobale->AddIndex(u"Nume"_s, u"Nume"_s);
    FVarGlobale->SetIndexName(u"Nume"_s);
}

void TOraCatalogue::FreeTabeleAnaliza()
{
    FFunctii.reset();
    FFunctiiSet.reset();
    FVarGlobale.reset();
}

bool FindKnownKey(TMemTable& Table, TOraCatalogue::TKeyIndex& Index, const QStringList& Fields, const QStringList& Key)
{
    auto joined = [](const QStringList& values) { return values.join(QChar(0)); };
    if (Table.RecordCount() != Index.Count) {
        Index.Rows.clear();
        Index.Count = Table.RecordCount();
        QList<TField*> fields;
        for (const QString& f : Fields)
            fields.append(Table.FieldByName(f));
        QStringList values;
        for (Table.First(); !Table.Eof(); Table.Next()) {
            values.clear();
            for (TField* f : fields)
                values.append(f->AsString());
            const QString key = joined(values);
            if (!Index.Rows.contains(key))
                Index.Rows.insert(key, Table.RecNo());
        }
    }
    const auto row = Index.Rows.constFind(joined(Key));
    if (row == Index.Rows.cend())
        return false;
    Table.SetRecNo(*row);
    return true;
}
