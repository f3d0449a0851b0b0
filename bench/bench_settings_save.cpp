// Saving the service's settings file (37 keys and 200 sections of the
// service's own) as the editor does it: checks, ".bak" copy, reading the file
// again, writing a new file beside it, flushing it to disk, renaming it
// over the old one and flushing the folder. Side by side: writing the same
// bytes with one write and a rename, without the flush to disk, with the
// file's flush, and with the file's and the folder's (the editor's own
// durability). Each times its wall time as its manual time; the program
// prints ours over each reference after the run.
#include "BenchSupport.h"

#include "app/ZevuRavodaSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

QByteArray SettingsFile()
{
    QByteArray bytes = "[Configurari]\r\n";
    const char* const keys[] = {
        "DBTYPE=1", "DBNAME=srv:5433", "PG_DBNAME=erp", "NumeFirma=demo", "CodSubunitate=2", "IntervalUpdate=1",
        "TimeOutConectareOracle=180", "Token_ZevuRavoda=0123456789abcdef", "INVENTORY_ID=307", "Gestiune=1;2",
        "IDArtCol=CODEXTERN", "UpdateStoc=D", "SimulareStoc=N", "InclusivStocPromis=N", "UpdatePret=D",
        "SimularePret=N", "OraUpdatePret=07:30;13:00", "PreluareComenzi=D", "DataInceputComenzi=01.02.2024",
        "IDPartCol=CODINTERN", "SimbolCont=371", "IDArt_TaxaLivrare=TAXA", "IPRestServer=10.0.0.5",
        "PortRestServer=8080", "GenerareAnulari=D", "GenerareFactStorno=D", "GestiuneRetur=5", "PDFListVer=1",
        "GenerareRetur=D"};
    for (const char* key : keys)
        bytes += QByteArray(key) + "\r\n";
    bytes += "[STATUS_COMANDA]\r\nNOUA=1\r\nPRELUATA=2\r\nANULATA=3\r\nANULATA_PRELUATA=4\r\n[SERII]\r\nCORECTIE=9\r\n"
             "[STATUS_RETUR]\r\nCOMPLETAT=10\r\nCOMPLETAT_PRELUAT=11\r\nPRODUS_ACCEPTAT=12\r\n"
             "[PRETURI]\r\n105=EN\r\n106=DT\r\n";
    for (int i = 0; i < 200; ++i)
        bytes += QStringLiteral("[Magazin%1]\r\n; sincronizat de serviciu\r\nUltimaComanda=%2\r\nUltimaRulare=%3.01.2024 "
                                "08:15\r\nStare=OK\r\n")
                     .arg(i)
                     .arg(900000 + i * 13)
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .toUtf8();
    return bytes;
}

long Saves() { return BenchSize(400); }

const bool RatiosNamed = [] {
    // The goal is against a write with the same flushes; the others show what the flushes cost.
    ReportRatio("settings save / write + rename", "SaveSettings", "Reference_WriteRename");
    ReportRatio("settings save / write + fsync + rename", "SaveSettings", "Reference_WriteFsyncRename");
    ReportRatio("settings save / the same durability", "SaveSettings", "Reference_WriteFsyncRenameFsyncFolder", 3.0);
    return true;
}();

template <typename Step>
void Measure(benchmark::State& state, Step step)
{
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(runs++);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void SaveSettings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZQZevuRavodaIntf.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(SettingsFile());
    f.close();
    TZevuRavodaSettings s(path);
    s.ShowMessageBox = [](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return mrOk; };
    s.LoadSettings();
    Measure(state, [&](long i) {
        s.SetText(QStringLiteral("Gestiune"), i % 2 ? QStringLiteral("1;2") : QStringLiteral("1;3"));
        if (!s.SaveSettings())
            state.SkipWithError("save failed");
    });
}

enum class TFlush { None, File, FileAndFolder };

// One write of the whole file to a temporary name beside it, then a rename.
void WriteAndRename(benchmark::State& state, TFlush flush)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("ZQZevuRavodaIntf.ini")));
    const QByteArray temp = path + ".tmp";
    const QByteArray bytes = SettingsFile();
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Measure(state, [&](long) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                        (flush == TFlush::None || ::fsync(fd) == 0) && ::close(fd) == 0 &&
                        ::rename(temp.constData(), path.constData()) == 0 &&
                        (flush != TFlush::FileAndFolder || ::fsync(folder) == 0);
        if (!ok)
            state.SkipWithError("write failed");
    });
    if (folder >= 0)
        ::close(folder);
}

void Reference_WriteRename(benchmark::State& state) { WriteAndRename(state, TFlush::None); }
void Reference_WriteFsyncRename(benchmark::State& state) { WriteAndRename(state, TFlush::File); }
void Reference_WriteFsyncRenameFsyncFolder(benchmark::State& state) { WriteAndRename(state, TFlush::FileAndFolder); }

} // namespace

BENCHMARK(SaveSettings)->Iterations(Saves())->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference_WriteRename)->Iterations(Saves())->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference_WriteFsyncRename)->Iterations(Saves())->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference_WriteFsyncRenameFsyncFolder)->Iterations(Saves())->UseManualTime()->Unit(benchmark::kMicrosecond);
