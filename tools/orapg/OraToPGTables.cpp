// The analysis tables of the translator (functions, package variables) and
// the reading of a schema's package, function and procedure sources.
#include "tools/orapg/OraToPGTools.h"

#include "platform/FileSystem.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CatalogueFile = u"ZQE_Functions.fds"_s;

// An in-memory table of functions, ordered by indexFields and filled from the catalogue file.
// Without that file it stays empty but has all its fields, so rows can still be added.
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

// The first column of every row of a source query, in order.
void ReadSource(TDBConnection& connection, const QString& sql, const QString& name, QStringList& lines)
{
    TDBQuery q;
    q.SetConnection(&connection);
    q.SetSQL(sql);
    q.ParamByName(u"NUME"_s).SetAsString(name);
    q.Open();
    // ReadFunctions passes the same list for every object, so the lines of the one before must go
    // first.
    lines.clear();
    for (q.First(); !q.Eof(); q.Next())
        lines.append(q.Fields()[0]->AsString());
}

} // namespace

QString SqlPackageBodies()
{
    return u"select * from user_objects where upper(object_type) ='PACKAGE BODY' AND object_name not like "
           "'%xxLIST%' ORDER BY OBJECT_NAME"_s;
}

// The object name goes as a parameter: a quote in it can change nothing.
QString SqlPackageSource(const QString& Type)
{
    // Type is pasted into the statement, unlike the name, so it must be a constant such as the
    // PACKAGE and PACKAGE BODY that ReadPackages passes. The source is stored one row per line,
    // and only ORDER BY LINE puts it together in the right order.
    return u"select TEXT from user_source where TYPE = '"_s + Type + u"' AND upper(name) = :NUME ORDER BY LINE"_s;
}

QString SqlFunctionsAndProcedures()
{
    return u"select * from user_objects where upper(object_type) ='FUNCTION' OR upper(object_type) ='PROCEDURE' "
           "ORDER BY OBJECT_NAME"_s;
}

QString SqlFunctionSource()
{
    // Oracle keeps functions and procedures of a schema in one name space, so asking for both
    // types cannot mix the lines of two objects.
    return u"select TEXT from user_source where (TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE') AND upper(name) = :NUME "
           "ORDER BY LINE"_s;
}

void TOracleToPostGre::CreazaTabelaFunctii()
{
    // Both tables load the same file and differ in their key: the first is searched by function
    // name, the second by package variable. AddFunctionRow appends to the first only.
    FFunctii = FunctionsTable(u"NumeSkema;NumePacket;NumeFunctie"_s);
    FFunctiiSet = FunctionsTable(u"NumeSkema;NumePacket;NumeVarGlobala"_s);
}

void TOracleToPostGre::CreazaTabelaVarGlobale()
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

// By field name: a catalogue file may hold the fields in another order.
void TOracleToPostGre::AddFunctionRow(const QString& Name, int OraParams, int PGParams, const QString& Kind,
                                      int InOracle, const QString& Variable, const QString& Type)
{
    // The key fields are stored in upper case and NumeOriginal keeps the spelling: GetTotal gives
    // GETTOTAL and GetTotal. Schema and package come from the object's state, so SkemaOraVozive
    // and FPackageName must be set before the call.
    const std::pair<QString, QVariant> values[] = {
        {u"NumeSkema"_s, SkemaOraVozive.toUpper()}, {u"NumePacket"_s, FPackageName.toUpper()},
        {u"NumeFunctie"_s, Name.toUpper()},         {u"NumeOriginal"_s, Name},
        {u"OraParams"_s, OraParams},                {u"PGParams"_s, PGParams},
        {u"TipObiect"_s, Kind},                     {u"ExistaInOracle"_s, InOracle},
        {u"NumeVarGlobala"_s, Variable.toUpper()},  {u"TipData"_s, Type},
    };
    // The table must exist by now: CreazaTabelaFunctii makes it, and FreeTabeleAnaliza leaves the
    // pointer null.
    FFunctii->Append();
    for (const auto& [field, value] : values)
        FFunctii->FieldByName(field)->SetValue(value);
    FFunctii->Post();
}

void TOracleToPostGre::FreeTabeleAnaliza()
{
    FFunctii.reset();
    FFunctiiSet.reset();
    FVarGlobale.reset();
}

bool TOracleToPostGre::GetInfoFunctiiZQE(const QString& SkemaVozive, const QString& ParolaVozive)
{
    TDBConnection connection;
    connection.SetDriverName(u"Ora"_s);
    connection.Params().SetValue(u"DataBase"_s, DataBaseOra);
    connection.Params().SetValue(u"User_Name"_s, SkemaVozive);
    connection.Params().SetValue(u"Password"_s, ParolaVozive);
    // The connection is only described here; the overload opens it, and it lives no longer than
    // this call.
    return GetInfoFunctiiZQE(connection, SkemaVozive);
}

bool TOracleToPostGre::GetInfoFunctiiZQE(TDBConnection& Connection, const QString& SkemaVozive)
{
    inGetInfoFunctiiZQE = true;
    bool result = false;
    try {
        // Set before any reading, because AddFunctionRow files its rows under SkemaOraVozive.
        SkemaOra = SkemaVozive;
        SkemaOraVozive = SkemaVozive;
        // A connection the caller has already opened is used as it is, and is left open
        // afterwards.
        if (!Connection.Connected())
            Connection.Open();
        ReadPackages(Connection, SkemaVozive);
        ReadFunctions(Connection);
        // True means that both lists were read to the end. An object that fails to convert is
        // reported by the loops and skipped, without changing this result.
        result = true;
    } catch (const Exception& e) {
        // An error from the database ends the whole reading, but rows added before it stay in the
        // table. FPackageName tells which package was being read, and is empty for a standalone
        // function or procedure.
        QString text = e.Message();
        text.replace(QLatin1Char('\n'), u"\r\r"_s);
        ShowMessage(FPackageName + u"\r\r"_s + text);
    }
    inGetInfoFunctiiZQE = false;
    return result;
}

void TOracleToPostGre::StepGauge()
{
    if (aGauge)
        aGauge->setValue(aGauge->value() + 1);
    // Runs with or without a gauge, so the window keeps responding during a long reading. Event
    // handlers can therefore run between two objects.
    QCoreApplication::processEvents();
}

// The objects to read, every row fetched; the gauge counts them.
void TOracleToPostGre::OpenObjectList(TDBQuery& Query, TDBConnection& Connection, const QString& Sql)
{
    Query.SetConnection(&Connection);
    Query.SetSQL(Sql);
    Query.Open();
    Query.First();
    if (aGauge) {
        // The lower end is 1, so reset puts the value at 0 and three objects step it through 1, 2
        // and 3. qMax keeps the range valid when the list is empty.
        aGauge->setRange(1, qMax(1, Query.RecordCount()));
        aGauge->reset();
    }
}

void TOracleToPostGre::ReadPackages(TDBConnection& Connection, const QString& SkemaVozive)
{
    TDBQuery packages;
    OpenObjectList(packages, Connection, SqlPackageBodies());
    for (; !packages.Eof(); packages.Next()) {
        StepGauge();
        const QString name = packages.FieldByName(u"Object_name"_s)->AsString();
        // Set before the sources are read, so that an error in this package is reported under its
        // name.
        FPackageName = name;
        // OraPackageToPGFunctions receives the owning pointers themselves, so each package gets
        // new lists instead of sharing one pair.
        auto block = std::make_unique<QStringList>();
        auto body = std::make_unique<QStringList>();
        ReadSource(Connection, SqlPackageSource(u"PACKAGE"_s), name, *block);
        ReadSource(Connection, SqlPackageSource(u"PACKAGE BODY"_s), name, *body);
        if (!OraPackageToPGFunctions(name, SkemaVozive, block, body))
            ShowMessage(u"Eroare conversie in XML la packetul\r\r"_s + name);
        Exchange.Pause(100);
    }
}

void TOracleToPostGre::ReadFunctions(TDBConnection& Connection)
{
    TDBQuery objects;
    OpenObjectList(objects, Connection, SqlFunctionsAndProcedures());
    QStringList source;
    for (; !objects.Eof(); objects.Next()) {
        StepGauge();
        // Otherwise these rows and error messages would carry the name of the last package read.
        FPackageName.clear();
        const QString name = objects.FieldByName(u"Object_name"_s)->AsString();
        ReadSource(Connection, SqlFunctionSource(), name, source);
        // The walk needs the tree this call loads. After a failure the tree of the last good load
        // is still there, and walking it would translate an earlier object again.
        if (OracleToXmlByClipBoard(source, false))
            XmlToPostgres();
        else
            ShowMessage(u"Eroare conversie in XML la packetul\r\r"_s + name);
    }
}
