#include "tools/orapg/OraToPGStartup.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrUtils.h"
#include "framework/core/TextLines.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "tools/orapg/OraToPGTools.h"

namespace {

// One translator per text, on the reference schema "VOZIVE", against the
// schema of the framework's current PostgreSQL connection: the types of the
// columns and the routines on the server decide what the text means. Any
// failure (no parser, a bad answer, a damaged functions catalogue, a
// construct left to translate by hand) keeps the Oracle text.
bool TranslateOracleToPostgres(const QString& Sql, QString& Result)
{
    try {
        TOracleToPostGre translator;
        translator.SkemaOraVozive = QStringLiteral("VOZIVE");
        TTavrSQLConnection* connection = CurrentSQLConnection;
        if (connection && connection->Connected() && connection->DriverKind() == TDBDriverKind::PostgreSQL)
            translator.Schema.SetConnection(connection);
        if (!translator.OracleToXmlByClipBoard(TextToLines(Sql), false))
            return false;
        translator.XmlToPostgres();
        // What PostgreSQL cannot run as Oracle meant it is no translation:
        // the server is to refuse the Oracle text rather than run less.
        if (!translator.Netraduse().isEmpty())
            return false;
        Result = LinesToText(translator.PGOutput());
        return true;
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("Oracle to PostgreSQL"));
        return false;
    }
}

} // namespace

void InitOraToPGUnit() { OracleToPostgresTranslator = &TranslateOracleToPostgres; }
