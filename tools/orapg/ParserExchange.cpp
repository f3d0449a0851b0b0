/*
 * Hands source text to a parser agent through files in a private folder and waits for the XML it
 * writes back. Exchange checks the folder, connects to the agent's socket, writes the input file,
 * sends the order, then polls for the answer file and reads it. The connection comes before any
 * file is written, so without an agent no source reaches the disk. A process-wide flag admits one
 * exchange at a time, because the file names depend only on the process id.
 */
#include "tools/orapg/ParserExchange.h"

#include "tools/orapg/LocalSocketClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ExchangeWaiting = false;

// Marks the exchange of this program as waiting while it lives.
struct TWaitingMark {
    TWaitingMark() { ExchangeWaiting = true; }
    ~TWaitingMark() { ExchangeWaiting = false; }
};

// The timer starts on the first call, so values count from then; only differences between two
// readings mean anything.
qint64 MonotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

QString DefaultParserExchangeFolder()
{
    const QString configured = qEnvironmentVariable("ZQ_ORAPG_FOLDER");
    if (!configured.isEmpty())
        return configured;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A variable that is set but names no existing directory falls back to the cache folder too.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base + QStringLiteral("/OraToPGServer");
}

TParserExchange::TParserExchange()
    : Clock(&MonotonicMs), Pause([](int ms) { QThread::msleep(ulong(ms)); })
{
}

QString TParserExchange::Folder()
{
    return ParserExchangeFolder.isEmpty() ? DefaultParserExchangeFolder() : ParserExchangeFolder;
}

bool TParserExchange::Busy() { return ExchangeWaiting; }

// The folder must be a directory of this user that nobody else may enter:
// the exchange files hold source text and the socket takes orders. It is
// made with mode 0700; an existing one is never changed, only refused.
bool TParserExchange::PrepareFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // EEXIST is no failure here: the folder is normally left from an earlier exchange, and the
    // check below decides whether it is acceptable.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        ErrMessage = QStringLiteral("Nu pot crea folderul de schimb %1: %2")
                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of the folder fails S_ISDIR. The
    // mask 077 covers all group and other bits: 0700 passes, 0750 is refused.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        ErrMessage = QStringLiteral("Folderul de schimb %1 nu este un folder privat al utilizatorului curent (0700)")
                         .arg(folder);
        return false;
    }
    return true;
}

// The division drops the fraction: with WaitSeconds 10, 10999 ms gives 10 and still waits, 11000
// ms gives 11 and expires.
bool TParserExchange::Expired(qint64 start) const { return (Clock() - start) / 1000 > WaitSeconds; }

bool TParserExchange::WaitForXmlFile(const QString& fileName)
{
    const qint64 start = Clock();
    for (;;) {
        // Keeps the program responsive while it waits. An event handler run here may call Exchange
        // again, which ExchangeWaiting then refuses.
        QCoreApplication::processEvents();
        if (QFile::exists(fileName))
            return true;
        if (Expired(start))
            return false;
        QThread::msleep(1);
    }
}

// An empty file that opens counts as read. The time limit starts anew here, apart from the one
// spent waiting for the file to appear.
bool TParserExchange::WaitFileReadable(const QString& fileName, QByteArray& bytes)
{
    const qint64 start = Clock();
    for (;;) {
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
            return true;
        }
        if (Expired(start))
            return false;
    }
}

TExchangeStatus TParserExchange::Exchange(const QStringList& Source, bool isPGSyntax, QByteArray& Answer)
{
    ErrMessage.clear();
    Answer.clear();
    if (ExchangeWaiting) {
        ErrMessage = QStringLiteral("O conversie asteapta deja raspunsul serverului TO_XML");
        return exRefused;
    }
    const QString folder = Folder();
    if (!PrepareFolder(folder))
        return exRefused;

    TLocalSocketClient agent(Clock);
    if (!agent.Connect(folder + QLatin1Char('/') + ParserAgentSocketName, 2000)) {
        if (agent.Error == TLocalSocketClient::lePathTooLong) {
            ErrMessage =
                QStringLiteral("Calea socket-ului serverului TO_XML este prea lunga (%1 octeti, cel mult %2): %3")
                    .arg(QFile::encodeName(agent.Path).size())
                    .arg(TLocalSocketClient::MaxPathBytes())
                    .arg(agent.Path);
            return exRefused;
        }
        ErrMessage = QStringLiteral("Server TO_XML inactiv");
        return exNoAgent;
    }

    const qint64 id = QCoreApplication::applicationPid();
    const QString base = folder + QLatin1Char('/') + QString::number(id);
    const QString sqlFile = base + QStringLiteral(".SQL");
    const QString pgFile = sqlFile + QStringLiteral("PG");
    const QString inputFile = isPGSyntax ? pgFile : sqlFile;
    const QString answerFile = base + QStringLiteral(".XML");
    // Process ids are reused, so a leftover answer under the same id would otherwise be taken at
    // once for the reply to this order.
    QFile::remove(sqlFile);
    QFile::remove(pgFile);
    QFile::remove(answerFile);

    // Set only after the early refusals and cleared by the destructor on every return below.
    TWaitingMark waiting;
    {
        // The inner block closes the file before the order goes out, so the agent finds the
        // complete text.
        QFile input(inputFile);
        QByteArray text;
        for (const QString& line : Source)
            text += line.toUtf8() + '\n';
        // The flush brings buffered write errors, such as a full disk, to light here.
        if (!input.open(QIODevice::WriteOnly) || input.write(text) != text.size() || !input.flush()) {
            ErrMessage = QStringLiteral("Nu pot scrie fisierul %1: %2").arg(inputFile, input.errorString());
            input.close();
            QFile::remove(inputFile);
            return exRefused;
        }
    }
    const QByteArray order = "getInput " + QByteArray::number(id) + '\n';
    const bool sent = agent.Write(order, 2000);
    agent.Close();
    if (!sent) {
        QFile::remove(inputFile);
        ErrMessage = QStringLiteral("Server TO_XML inactiv");
        return exNoAgent;
    }

    // Answer is filled only when both steps succeed; otherwise it stays empty from the clear at
    // the start.
    const bool answered = WaitForXmlFile(answerFile) && WaitFileReadable(answerFile, Answer);
    // Both files go once read: left until the next exchange, they would
    // keep the source and its tree in the folder after the program ends.
    QFile::remove(inputFile);
    QFile::remove(answerFile);
    if (!answered) {
        ErrMessage = QStringLiteral("Serverul TO_XML nu a raspuns in %1 secunde").arg(WaitSeconds);
        return exNoAnswer;
    }
    return exOk;
}
