#pragma once
// A parser agent for the tests: it listens on the agent socket of a private
// exchange folder of its own (made the process's exchange folder while it
// lives, through a guard over the tool's state), reads the source file
// named by each "getInput <id>" order, and
// writes the answer that Answer gives for it (none when Answer returns a
// null array), renaming it into place as the real agent does.
#include "support/StateGuard.h"
#include "tools/orapg/ParserExchange.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <functional>

class FakeParserAgent {
public:
    // Source text (UTF-8, as written) and whether it came as PostgreSQL.
    using TAnswer = std::function<QByteArray(const QByteArray& source, bool isPGSyntax)>;

    explicit FakeParserAgent(TAnswer answer, bool listen = true) : Answer(std::move(answer))
    {
        ParserExchangeFolder = Folder();
        if (listen) {
            QObject::connect(&FServer, &QLocalServer::newConnection, [this] { Accept(); });
            FServer.listen(Folder() + QStringLiteral("/") + ParserAgentSocketName);
        }
    }

    QString Folder() const { return FDir.path(); }
    // The files left in the exchange folder (the socket aside).
    QStringList Files() const
    {
        QStringList files = QDir(Folder()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        files.removeAll(ParserAgentSocketName);
        return files;
    }

    TAnswer Answer;
    QStringList Orders;          // every order line received
    QList<QByteArray> Sources;   // every source read
    QStringList SourceFiles;     // the name of each source file read

private:
    void Accept()
    {
        while (QLocalSocket* s = FServer.nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::readyRead, [this, s] { Read(s); });
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (s->bytesAvailable() > 0)
                Read(s);
        }
    }
    void Read(QLocalSocket* s)
    {
        while (s->canReadLine()) {
            const QString order = QString::fromUtf8(s->readLine()).trimmed();
            Orders.append(order);
            const QString id = order.section(QLatin1Char(' '), 1);
            const QString base = Folder() + QStringLiteral("/") + id;
            bool pg = QFile::exists(base + QStringLiteral(".SQLPG"));
            QFile in(pg ? base + QStringLiteral(".SQLPG") : base + QStringLiteral(".SQL"));
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray source = in.readAll();
            SourceFiles.append(QFileInfo(in.fileName()).fileName());
            Sources.append(source);
            const QByteArray answer = Answer(source, pg);
            if (answer.isNull())
                continue;
            QFile out(base + QStringLiteral(".tmp"));
            if (out.open(QIODevice::WriteOnly)) {
                out.write(answer);
                out.close();
                QFile::rename(out.fileName(), base + QStringLiteral(".XML"));
            }
        }
    }

    TStateGuard FState{OraToPGState};
    QTemporaryDir FDir;
    QLocalServer FServer;
};
