// Crash trials: a process that saves the settings file over and over is
// killed at random moments; the file must always be the old or the new one,
// whole.
#include "SettingsTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

const char* const FileVariable = "ZQ_SETTINGS_CRASH_FILE";

// A settings file of every key and 200 sections of the service's own.
QByteArray SettingsBytes(const char* gestiune)
{
    QByteArray bytes = "[Configurari]\r\nDBTYPE=1\r\nDBNAME=srv\r\nPG_DBNAME=erp\r\nNumeFirma=demo\r\n"
                       "CodSubunitate=2\r\nIntervalUpdate=1\r\nTimeOutConectareOracle=180\r\nToken_ZevuRavoda=tok\r\n"
                       "INVENTORY_ID=307\r\nGestiune=";
    bytes += gestiune;
    bytes += "\r\nIDArtCol=CODEXTERN\r\nUpdateStoc=D\r\nSimulareStoc=N\r\nInclusivStocPromis=N\r\nUpdatePret=D\r\n"
             "SimularePret=N\r\nOraUpdatePret=07:30\r\nPreluareComenzi=N\r\nDataInceputComenzi=\r\n"
             "IDPartCol=CODEXTERN\r\nSimbolCont=371\r\nIDArt_TaxaLivrare=TAXA\r\nIPRestServer=127.0.0.1\r\n"
             "PortRestServer=8080\r\nGenerareAnulari=D\r\nGenerareFactStorno=D\r\nGestiuneRetur=5\r\nPDFListVer=1\r\n"
             "GenerareRetur=D\r\n[STATUS_COMANDA]\r\nNOUA=1\r\nPRELUATA=2\r\nANULATA=3\r\nANULATA_PRELUATA=4\r\n"
             "[SERII]\r\nCORECTIE=9\r\n[STATUS_RETUR]\r\nCOMPLETAT=10\r\nCOMPLETAT_PRELUAT=11\r\nPRODUS_ACCEPTAT=12\r\n"
             "[PRETURI]\r\n7=EN\r\n";
    for (int i = 0; i < 200; ++i)
        bytes += QStringLiteral("[Jurnal%1]\r\nUltimaRulare=01.02.2024 10:%2\r\nComenzi=%3\r\n; nota %1\r\n")
                     .arg(i)
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i * 7)
                     .toUtf8();
    return bytes;
}

// Run only as the child of the trial: saves until it is killed, and says
// after each save how long it took, in microseconds.
TEST(SettingsCrash, DISABLED_SaveLoop)
{
    const QString path = qEnvironmentVariable(FileVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "only as the child of the crash trial";
    TZevuRavodaSettings s(path);
    s.ShowMessageBox = [](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return mrOk; };
    s.LoadSettings();
    for (int i = 0;; ++i) {
        const auto start = std::chrono::steady_clock::now();
        s.SetText(QStringLiteral("Gestiune"), i % 2 ? QStringLiteral("1") : QStringLiteral("2"));
        ASSERT_TRUE(s.SaveSettings());
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("saved %lld\n", static_cast<long long>(us));
        std::fflush(stdout);
    }
}

TEST(SettingsCrash, KilledSaveLeavesTheOldOrTheNewFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZQZevuRavodaIntf.ini"));
    const QByteArray oldBytes = SettingsBytes("1"), newBytes = SettingsBytes("2");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(oldBytes);
    }
    const quint32 seed = 20240601;
    QRandomGenerator random(seed);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(QStringLiteral("seed %1, trial %2").arg(seed).arg(trial).toStdString());
        QProcess child;
        QProcessEnvironment env = ChildTestEnvironment();
        env.insert(QLatin1String(FileVariable), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SettingsCrash.DISABLED_SaveLoop")});
        ASSERT_TRUE(child.waitForStarted(120000));
        // Let it save a few times, then kill it somewhere inside a later save.
        const int saves = 1 + int(random.bounded(4));
        int seen = 0;
        qint64 lastSaveUs = 0;
        QByteArray output;
        while (seen < saves) {
            if (!child.canReadLine()) {
                ASSERT_TRUE(child.waitForReadyRead(120000)) << output.constData();
            }
            while (seen < saves && child.canReadLine()) {
                const QByteArray line = child.readLine();
                output += line;
                if (line.startsWith("saved ")) {
                    ++seen;
                    lastSaveUs = line.mid(6).trimmed().toLongLong();
                }
            }
        }
        const qint64 delayUs = qint64(random.bounded(quint32(qMax<qint64>(1, lastSaveUs))));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(120000));

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << "a file of " << bytes.size() << " bytes";
        // Nothing else is left beside it but the backup, its one working name and
        // at most the writer's own staging file of a save killed between naming
        // it and renaming it over the file (the next save removes that one).
        static const QRegularExpression allowed(
            QStringLiteral("^ZQZevuRavodaIntf\\.ini(\\.bak|\\.bak\\.tmp|(\\.bak)?\\.tmp[A-Za-z0-9]{6})?$"));
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            EXPECT_TRUE(allowed.match(name).hasMatch()) << name.toStdString();
    }
}

} // namespace
