#include "tools/orapg/OraToPGStartup.h"

#include "framework/core/TavrUtils.h"
#include "framework/core/TextLines.h"
#include "platform/Exceptions.h"
#include "tools/orapg/OraToPGTools.h"
#include "platform/Trace.h"

namespace {

// One translator per text, on the reference schema "VOZIVE"; any failure
// (no parser, a bad answer, a damaged functions catalogue, a construct left
// to translate by hand) keeps the Oracle text.
bool TranslateOracleToPostgres(const QString& Sql, QString& Result)
{
    try {
        TOracleToPostGre translator;
        translator.SkemaOraVozive = QStringLiteral("VOZIVE");
        if (!translator.OracleToXmlByClipBoard(TextToLines(Sql), false))
            return false;
        translator.XmlToPostgres();
        // What PostgreSQL cannot run as Oracle meant it is no translation:
        // the server is to refuse the Oracle text rather than run less.
        if (!translator.FNetraduse.isEmpty())
            return false;
        Result = LinesToText(translator.FPGOutput);
        return true;
    } catch (const Exception&) {
        TraceIgnoredError(QStringLiteral("Oracle to PostgreSQL"));
        return false;
    }
}

} // namespace

void InitOraToPGUnit() { OracleToPostgresTranslator = &TranslateOracleToPostgres; }
