// The reading of a schema's package, function and procedure sources, whose
// routines the translation then knows; the functions catalogue's rows.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"

#include <QCoreApplication>
#include <QProgressBar>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first column of every row of a source query, in order.
void ReadSource(TDBConnection& connection, const QString& sql, const QString& name, QStringList& lines)
{
    TDBQuery q;
    q.SetConnection(&connection);
    q.SetSQL(sql);
    q.ParamByName(u"NUME"_s).SetAsString(name);
    q.Open();
    // The list is cleared first because ReadFunctions passes the same one for each object;
    // otherwise the text of one function would run on into the next. A name without rows leaves it
    // empty.
    lines.clear();
    for (q.First(); !q.Eof(); q.Next())
        lines.append(q.Fields()[0]->AsString());
}

} // namespace

// The list is driven by the bodies, so a package that has a specification alone is not read.
QString SqlPackageBodies()
{
    return u"select * from user_objects where upper(object_type) ='PACKAGE BODY' AND object_name not like "
           "'%xxLIST%' ORDER BY OBJECT_NAME"_s;
}

// The object name goes as a parameter: a quote in it can change nothing.
QString SqlPackageSource(const QString& Type)
{
    // Type is joined into the text, not bound, so it must be a fixed word such as PACKAGE or
    // PACKAGE BODY. Without ORDER BY LINE the server could return the source lines in any order.
    return u"select TEXT from user_source where TYPE = '"_s + Type + u"' AND upper(name) = :NUME ORDER BY LINE"_s;
}

QString SqlFunctionsAndProcedures()
{
    return u"select * from user_objects where upper(object_type) ='FUNCTION' OR upper(object_type) ='PROCEDURE' "
           "ORDER BY OBJECT_NAME"_s;
}

QString SqlFunctionSource()
{
    return u"select TEXT from user_source where (TYPE = 'FUNCTION' OR TYPE = 'PROCEDURE') AND upper(name) = :NUME "
           "ORDER BY LINE"_s;
}

// By field name: a catalogue file may hold the fields in another order.
void TOracleToPostGre::AddFunctionRow(const QString& Name, int OraParams, int PGParams, const QString& Kind,
                                      int InOracle, const QString& Variable, const QString& Type)
{
    // The package name is whatever FPackageName holds at the moment: ReadPackages sets it for each
    // package, and ReadFunctions empties it, so standalone routines get rows with an empty
    // package. The name goes in twice, upper-cased and as written.
    const std::pair<QString, QVariant> values[] = {
        {u"NumeSkema"_s, SkemaOraVozive.toUpper()},
        {u"NumePacket"_s, FPackageName.toUpper()},
        {u"NumeFunctie"_s, Name.toUpper()},
        {u"NumeOriginal"_s, Name},
        {u"OraParams"_s, OraParams},
        {u"PGParams"_s, PGParams},
        {u"TipObiect"_s, Kind},
        {u"ExistaInOracle"_s, InOracle},
        {u"NumeVarGlobala"_s, Variable.toUpper()},
        {u"TipData"_s, Type},
    };
    FCatalogue.FFunctii().Append();
    for (const auto& [field, value] : values)
        FCatalogue.FFunctii().FieldByName(field)->SetValue(value);
    FCatalogue.FFunctii().Post();
}

void TOracleToPostGre::FreeTabeleAnaliza() { FCatalogue.FreeTabeleAnaliza(); }

// Null once the tables have been freed, so a caller must test the pointer.
TMemTable* TOracleToPostGre::FFunctii() { return FCatalogue.Freed() ? nullptr : &FCatalogue.FFunctii(); }

TMemTable* TOracleToPostGre::FFunctiiSet() { return FCatalogue.Freed() ? nullptr : &FCatalogue.FFunctiiSet(); }

// The connection is only described here; Read opens it inside its try block, so an Exception from
// a failed login ends as a message and false.
bool TOracleToPostGre::GetInfoFunctiiZQE(const QString& SkemaVozive, const QString& ParolaVozive)
{
    TDBConnection connection;
    connection.SetDriverName(u"Ora"_s);
    connection.Params().SetValue(u"DataBase"_s, DataBaseOra);
    connection.Params().SetValue(u"User_Name"_s, SkemaVozive);
    connection.Params().SetValue(u"Password"_s, ParolaVozive);
    return GetInfoFunctiiZQE(connection, SkemaVozive);
}

bool TOracleToPostGre::GetInfoFunctiiZQE(TDBConnection& Connection, const QString& SkemaVozive)
{
    return TOraSchemaReader(*this).Read(Connection, SkemaVozive);
}

// Functions translated while the schema is read get their rows in the
// catalogue, for as long as the reading lasts, whatever ends it.
bool TOraSchemaReader::Read(TDBConnection& Connection, const QString& SkemaVozive)
{
    const TFlagScope reading(T.inGetInfoFunctiiZQE, true);
    try {
        T.FSkemaOra = SkemaVozive;
        T.SkemaOraVozive = SkemaVozive;
        // A caller's connection that is already open is used as it stands, and it is not closed
        // here afterwards.
        if (!Connection.Connected())
            Connection.Open();
        ReadPackages(Connection, SkemaVozive);
        ReadFunctions(Connection);
        return true;
    } catch (const Exception& e) {
        // An exception ends the whole reading: later objects are not read, while what earlier ones
        // left in the translator is not undone here.
        QString text = e.Message();
        text.replace(QLatin1Char('\n'), u"\r\r"_s);
        T.ShowMessage(T.FPackageName + u"\r\r"_s + text);
        return false;
    }
}

void TOraSchemaReader::StepGauge()
{
    if (T.aGauge)
        T.aGauge->setValue(T.aGauge->value() + 1);
    // Events are handled even without a gauge, so other handlers of the application may run
    // between two objects.
    QCoreApplication::processEvents();
}

// The objects to read, every row fetched; the gauge counts them.
void TOraSchemaReader::OpenObjectList(TDBQuery& Query, TDBConnection& Connection, const QString& Sql)
{
    Query.SetConnection(&Connection);
    Query.SetSQL(Sql);
    Query.Open();
    Query.First();
    if (T.aGauge) {
        // The reset puts the bar one below its minimum, at 0, so that the first StepGauge shows 1.
        // With 3 objects the steps give 1, 2, 3, and the bar is full as the last one starts.
        T.aGauge->setRange(1, qMax(1, Query.RecordCount()));
        T.aGauge->reset();
    }
}

void TOraSchemaReader::ReadPackages(TDBConnection& Connection, const QString& SkemaVozive)
{
    TDBQuery packages;
    OpenObjectList(packages, Connection, SqlPackageBodies());
    for (; !packages.Eof(); packages.Next()) {
        StepGauge();
        const QString name = packages.FieldByName(u"Object_name"_s)->AsString();
        // Set before the translation, since AddFunctionRow and the error message in Read take the
        // package from here.
        T.FPackageName = name;
        auto block = std::make_unique<QStringList>();
        auto body = std::make_unique<QStringList>();
        ReadSource(Connection, SqlPackageSource(u"PACKAGE"_s), name, *block);
        ReadSource(Connection, SqlPackageSource(u"PACKAGE BODY"_s), name, *body);
        // A package that fails by returning false is reported and the loop goes on, unlike one
        // that throws.
        if (!T.OraPackageToPGFunctions(name, SkemaVozive, block, body))
            T.ShowMessage(u"Eroare conversie in XML la packetul\r\r"_s + name);
        T.Exchange.Pause(100);
    }
}

void TOraSchemaReader::ReadFunctions(TDBConnection& Connection)
{
    TDBQuery objects;
    OpenObjectList(objects, Connection, SqlFunctionsAndProcedures());
    QStringList source;
    for (; !objects.Eof(); objects.Next()) {
        StepGauge();
        // Without this the name of the last package read would stay, and standalone routines would
        // be recorded under it.
        T.FPackageName.clear();
        const QString name = objects.FieldByName(u"Object_name"_s)->AsString();
        ReadSource(Connection, SqlFunctionSource(), name, source);
        // XmlToPostgres takes no argument and relies on what the translator holds, so it runs only
        // after the first step has succeeded for this source.
        if (T.OracleToXmlByClipBoard(source, false))
            T.XmlToPostgres();
        else
            T.ShowMessage(u"Eroare conversie in XML la packetul\r\r"_s + name);
    }
}
