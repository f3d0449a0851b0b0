// Start-up of the editor, as a whole process, with a full settings file
// until its window has painted, against a bare Qt program (Qt Widgets alone)
// that shows a window of the same size until it has painted: the two child
// programs started alternately in one run on the offscreen platform.
// Reports the wall times, the peak resident memory of each and the ratios.
#include "BenchSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

namespace {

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

struct TRun {
    double Seconds = 0;
    double PeakKiB = 0;
};

TRun StartOnce(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    child.start();
    child.waitForFinished(60000);
    TRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    run.PeakKiB = lines.isEmpty() ? 0 : lines.last().trimmed().toDouble();
    return run;
}

void Startup_EditorAgainstBareWindow(benchmark::State& state)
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
    const QString editor = QStringLiteral(ZQ_EDITOR_STARTUP_CHILD), bare = QStringLiteral(ZQ_BARE_WINDOW_CHILD);
    const QStringList arguments{QStringLiteral("editor"), file};
    StartOnce(bare, {}); // the programs' files in the page cache
    StartOnce(editor, arguments);
    TRun sumBare, sumEditor;
    for (auto _ : state) {
        const TRun b = StartOnce(bare, {});
        const TRun e = StartOnce(editor, arguments);
        sumBare.Seconds += b.Seconds;
        sumBare.PeakKiB = std::max(sumBare.PeakKiB, b.PeakKiB);
        sumEditor.Seconds += e.Seconds;
        sumEditor.PeakKiB = std::max(sumEditor.PeakKiB, e.PeakKiB);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = 1000 * sumBare.Seconds / n;
    state.counters["editor_ms"] = 1000 * sumEditor.Seconds / n;
    state.counters["time_editor_over_bare"] = sumBare.Seconds > 0 ? sumEditor.Seconds / sumBare.Seconds : 0;
    state.counters["bare_peak_KiB"] = sumBare.PeakKiB;
    state.counters["editor_peak_KiB"] = sumEditor.PeakKiB;
    state.counters["memory_editor_over_bare"] = sumBare.PeakKiB > 0 ? sumEditor.PeakKiB / sumBare.PeakKiB : 0;
}

} // namespace

BENCHMARK(Startup_EditorAgainstBareWindow)->Iterations(BenchSize(20))->Unit(benchmark::kMillisecond);
