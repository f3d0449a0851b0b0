// Start-up of the editor, as a whole process, with a full settings file
// until its window has painted, against a bare Qt program (Qt Widgets alone)
// that shows a window of the same size with two lines of text in the regular
// and the bold face until it has painted: the two child
// programs started alternately in one run on the offscreen platform.
// Reports the wall times, the peak resident memory of each and the ratios;
// the goals hold against that window. The same against the bare program's
// plain window without text, the reference before, so that the change of
// reference shows.
#include "BenchSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const bool RatiosNamed = [] {
    ReportCounter("editor start-up time / bare window", "Startup_EditorAgainstBareWindow", "time_editor_over_bare",
                  1.5);
    ReportCounter("editor start-up peak memory / bare window", "Startup_EditorAgainstBareWindow",
                  "memory_editor_over_bare", 1.3);
    ReportCounter("editor start-up time / plain window without text", "Startup_EditorAgainstPlainWindow",
                  "time_editor_over_bare");
    ReportCounter("editor start-up peak memory / plain window without text", "Startup_EditorAgainstPlainWindow",
                  "memory_editor_over_bare");
    return true;
}();

// Every key the editor knows, a foreign section and price rows.
const char FullSettings[] = "; demo\r\n"
                            "[Configurari]\r\nDBTYPE=1\r\nDBNAME=127.0.0.1:5432\r\nPG_DBNAME=zqe\r\nNumeFirma=magazin\r\n"
                            "CodSubunitate=2\r\nIntervalUpdate=5\r\nTimeOutConectareOracle=180\r\n"
                            "Token_ZevuRavoda=demo-token\r\nINVENTORY_ID=307\r\nGestiune=1;2\r\nIDArtCol=CODEXTERN\r\n"
                            "UpdateStoc=D\r\nSimulareStoc=D\r\nInclusivStocPromis=N\r\nUpdatePret=D\r\nSimularePret=D\r\n"
                            "OraUpdatePret=07:30;13:00\r\nPreluareComenzi=D\r\nDataInceputComenzi=01.09.2024\r\n"
                            "IDPartCol=CODEXTERN\r\nSimbolCont=8033\r\nIDArt_TaxaLivrare=TAXA-LIVRARE\r\n"
                            "IPRestServer=127.0.0.1\r\nPortRestServer=8090\r\nGenerareAnulari=D\r\n"
                            "GenerareFactStorno=D\r\nGestiuneRetur=3\r\nPDFListVer=1\r\nGenerareRetur=D\r\n"
                            "[STATUS_COMANDA]\r\nNOUA=1051\r\nPRELUATA=1052\r\nANULATA=1053\r\nANULATA_PRELUATA=1054\r\n"
                            "[SERII]\r\nCORECTIE=16\r\n"
                            "[STATUS_RETUR]\r\nCOMPLETAT=2012\r\nCOMPLETAT_PRELUAT=2013\r\nPRODUS_ACCEPTAT=1\r\n"
                            "[Altceva]\r\nx=1\r\n"
                            "[PRETURI]\r\n105=DET\r\n106=ENG\r\n107=EXP\r\n";

// The editor against the bare program, which gets bareArguments.
void CompareEditorStartup(benchmark::State& state, const QStringList& bareArguments)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ZQZevuRavodaIntf.ini"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(FullSettings) < 0) {
            state.SkipWithError("cannot write the settings file");
            return;
        }
    }
    CompareStartups(state, QStringLiteral(ZQ_BARE_WINDOW_CHILD), QStringLiteral(ZQ_EDITOR_STARTUP_CHILD),
                    {QStringLiteral("editor"), file}, "editor", bareArguments);
}

void Startup_EditorAgainstBareWindow(benchmark::State& state) { CompareEditorStartup(state, {}); }

void Startup_EditorAgainstPlainWindow(benchmark::State& state)
{
    CompareEditorStartup(state, {QStringLiteral("plain")});
}

} // namespace

BENCHMARK(Startup_EditorAgainstBareWindow)->Iterations(BenchSize(20))->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_EditorAgainstPlainWindow)->Iterations(BenchSize(20))->Unit(benchmark::kMillisecond);
