#pragma once
// The exchange with the outside parser program (the "parser agent"), which
// reads Oracle text from a file and writes its XML parse tree back.
//
// This platform has no windows to find the agent by, nor their messages:
// the order goes over a local socket instead. The protocol, all in one
// private exchange folder (mode 0700), where no other user can read the
// source or plant an answer:
//   - the agent listens on the local socket "ParserAgent" in that folder; no
//     socket that accepts a connection within 2 seconds means there is no
//     agent;
//   - the caller writes the source to <id>.SQL (<id>.SQLPG when the source is
//     already PostgreSQL text), UTF-8, one line per source line;
//   - it sends the line "getInput <id>" over the socket;
//   - the agent writes the answer and renames it to <id>.XML when complete,
//     so a file of that name is never half written;
//   - the caller reads <id>.XML and removes both files.
// <id> is the process id of the caller: one exchange folder serves every
// program of the user, and one program runs one exchange at a time.
#include "tools/orapg/OraToPGState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The exchange folder when ParserExchangeFolder is empty: $ZQ_ORAPG_FOLDER,
// else "OraToPGServer" under $XDG_RUNTIME_DIR, else under the user's cache
// folder.
QString DefaultParserExchangeFolder();
// A process-wide choice of the exchange folder; empty means the default.
inline QString& ParserExchangeFolder = OraToPGState.ParserExchangeFolder;

// The name of the agent's socket in the exchange folder.
inline const QString ParserAgentSocketName = QStringLiteral("ParserAgent");

// How an exchange ended. The caller shows the text of exNoAgent and
// exRefused to the user; a late or missing answer is only reported.
enum TExchangeStatus { exOk, exNoAgent, exRefused, exNoAnswer };

class TParserExchange {
public:
    // Milliseconds on a clock that only runs forward; tests give their own.
    std::function<qint64()> Clock;
    // Pauses the caller between packages of a schema (milliseconds).
    std::function<void(int)> Pause;
    // How long the answer may take, in whole seconds.
    int WaitSeconds = 10;

    TParserExchange();

    // The folder in use: ParserExchangeFolder or the default.
    static QString Folder();
    // Sends the source to the agent and waits for its answer; any other
    // status than exOk leaves the reason in ErrMessage. exRefused: the
    // folder is not private or too long a path for the agent's socket, or
    // an exchange is already waiting. The answer bytes are not judged here.
    TExchangeStatus Exchange(const QStringList& Source, bool isPGSyntax, QByteArray& Answer);
    // True while an exchange of this program waits for its answer.
    static bool Busy();

    QString ErrMessage;

private:
    bool PrepareFolder(const QString& folder);
    bool AgentAvailable(const QString& folder);
    bool NotifyAgent(const QString& folder, qint64 id);
    bool WaitForXmlFile(const QString& fileName);
    bool WaitFileReadable(const QString& fileName, QByteArray& bytes);
    bool Expired(qint64 start) const;
};
