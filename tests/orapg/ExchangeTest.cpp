// The exchange with the parser agent: files in a private folder, the order
// over the agent's socket, the wait on an injected clock, the answer judged
// by parsing it, one exchange at a time, and nothing left behind.
#include "FakeParserAgent.h"
#include "OraPGTestSupport.h"
#include "RawListener.h"

#include <QCoreApplication>
#include <QFile>
#include <optional>
#include <sys/stat.h>

namespace {

const QByteArray SmallTree = "<sqlscript><statement type=\"sstmisspelt\"/></sqlscript>";
const QStringList Source = {QStringLiteral("SELECT 1"), QStringLiteral("  FROM DUAL -- ăîș")};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ExchangeTest, WithoutAnAgentNothingIsWritten)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return SmallTree; }, false);
    TOracleToPostGre t;
    EXPECT_FALSE(t.OracleToXmlByClipBoard(Source, false));
    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Server TO_XML inactiv"));
    EXPECT_TRUE(agent.Files().isEmpty());
}

TEST(ExchangeTest, SourceGoesInItsFileAndEveryFileIsRemovedAfter)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return SmallTree; });
    const QString id = QString::number(QCoreApplication::applicationPid());
    // Files of an earlier exchange of this program are gone first.
    WriteFile(agent.Folder() + QLatin1Char('/') + id + QStringLiteral(".SQL"), "old");
    WriteFile(agent.Folder() + QLatin1Char('/') + id + QStringLiteral(".XML"), "<old/>");
    TOracleToPostGre t;
    for (const bool pg : {false, true}) {
        ASSERT_TRUE(t.OracleToXmlByClipBoard(Source, pg)) << t.ErrMessage().toStdString();
        EXPECT_EQ(agent.SourceFiles.last(), id + (pg ? QStringLiteral(".SQLPG") : QStringLiteral(".SQL")));
        EXPECT_EQ(agent.Sources.last(), QByteArray("SELECT 1\n  FROM DUAL -- ăîș\n"));
        EXPECT_EQ(agent.Orders.last(), QStringLiteral("getInput ") + id);
        EXPECT_TRUE(agent.Files().isEmpty()) << agent.Files().join(QLatin1Char(' ')).toStdString();
    }
    // A statement the translation does not know is left as the source it
    // came from.
    t.XmlToPostgres();
    EXPECT_EQ(t.PGOutput(), QStringList({TOracleToPostGre::UntranslatedMarker + QStringLiteral(" <sstmisspelt>"),
                                         QStringLiteral("-- SELECT 1"), QStringLiteral("--   FROM DUAL -- ăîș")}));
}

// The answer is judged by parsing it: text that is no tree fails, whatever
// its first line says; a tree passes, whatever its first line says.
TEST(ExchangeTest, TheAnswerMustBeATree)
{
    struct TCase {
        QByteArray Answer;
        bool Accepted;
    };
    const TCase cases[] = {
        {"ERROR at line 3: unexpected END", false},
        {"Error", false},
        {"", false},
        {"   \n", false},
        {"<sqlscript><statement type=\"sstselect\">", false},
        {"<sqlscript/><second/>", false},
        {"<?xml version=\"1.0\"?>\n<sqlscript>\n<!-- parse error recovered -->\n</sqlscript>", true},
        {"<sqlscript note=\"ERROR recovery done\"/>", true},
        {"\xEF\xBB\xBF<sqlscript/>", true},
    };
    for (const TCase& c : cases) {
        FakeParserAgent agent([&](const QByteArray&, bool) { return c.Answer; });
        TOracleToPostGre t;
        ASSERT_TRUE(t.LoadXml(SmallTree));
        EXPECT_EQ(t.OracleToXmlByClipBoard(Source, false), c.Accepted) << c.Answer.toStdString();
        EXPECT_EQ(t.ErrMessage().isEmpty(), c.Accepted) << c.Answer.toStdString() << t.ErrMessage().toStdString();
        // A refused answer keeps the tree of the last good one.
        if (!c.Accepted) {
            EXPECT_EQ(t.XmlDoc().Root().firstChildElement().attribute(QStringLiteral("type")),
                      QStringLiteral("sstmisspelt"));
        }
        EXPECT_TRUE(agent.Files().isEmpty());
    }
}

TEST(ExchangeTest, TheAnswerMayComeLate)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return QByteArray(); });
    TOracleToPostGre t;
    qint64 now = 0;
    const QString answer = agent.Folder() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid()) +
                           QStringLiteral(".XML");
    // Three seconds after the order the agent's answer is there.
    t.Exchange.Clock = [&] {
        now += 500;
        if (now == 3000)
            WriteFile(answer, SmallTree);
        return now;
    };
    EXPECT_TRUE(t.OracleToXmlByClipBoard(Source, false)) << t.ErrMessage().toStdString();
    EXPECT_TRUE(agent.Files().isEmpty());
}

TEST(ExchangeTest, NoAnswerGivesUpAfterTheWait)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return QByteArray(); });
    TOracleToPostGre t;
    int reads = 0;
    t.Exchange.Clock = [&] { return qint64(++reads) * 1000; };
    EXPECT_FALSE(t.OracleToXmlByClipBoard(Source, false));
    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Serverul TO_XML nu a raspuns in 10 secunde"));
    // Gone once more than ten whole seconds have passed, not before.
    EXPECT_EQ(reads, 12);
    EXPECT_TRUE(agent.Files().isEmpty());
    EXPECT_FALSE(TParserExchange::Busy());
}

TEST(ExchangeTest, OneExchangeAtATime)
{
    QString second;
    TOracleToPostGre inner;
    FakeParserAgent agent([&](const QByteArray&, bool) {
        // The agent's answer runs while the first exchange waits.
        EXPECT_TRUE(TParserExchange::Busy());
        EXPECT_FALSE(inner.OracleToXmlByClipBoard(Source, false));
        second = inner.ErrMessage();
        return SmallTree;
    });
    TOracleToPostGre t;
    EXPECT_TRUE(t.OracleToXmlByClipBoard(Source, false)) << t.ErrMessage().toStdString();
    EXPECT_EQ(second, QStringLiteral("O conversie asteapta deja raspunsul serverului TO_XML"));
    EXPECT_FALSE(TParserExchange::Busy());
}

// A folder others may enter, or that is not a folder, is refused and left
// as it is.
TEST(ExchangeTest, TheFolderMustBePrivate)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return SmallTree; });
    const QString open = agent.Folder() + QStringLiteral("/deschis");
    const QString link = agent.Folder() + QStringLiteral("/legatura");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(agent.Folder(), link));
    for (const QString& folder : {open, link}) {
        ParserExchangeFolder = folder;
        TOracleToPostGre t;
        EXPECT_FALSE(t.OracleToXmlByClipBoard(Source, false));
        EXPECT_TRUE(t.ErrMessage().contains(QStringLiteral("nu este un folder privat")))
            << t.ErrMessage().toStdString();
        EXPECT_TRUE(agent.Sources.isEmpty());
    }
    EXPECT_EQ(QFileInfo(open).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    EXPECT_TRUE(QDir(open).isEmpty());

    // A missing one is made, private.
    const QString made = agent.Folder() + QStringLiteral("/nou/schimb");
    ParserExchangeFolder = made;
    TOracleToPostGre t;
    EXPECT_FALSE(t.OracleToXmlByClipBoard(Source, false));
    EXPECT_EQ(t.ErrMessage(), QStringLiteral("Server TO_XML inactiv"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// An agent that died and left its socket, or anything else in the socket's
// place, is no agent: told at once, with nothing written.
TEST(ExchangeTest, ADeadAgentIsInactive)
{
    for (const bool socketLeft : {true, false}) {
        FakeParserAgent agent([](const QByteArray&, bool) { return SmallTree; }, false);
        const QString path = agent.Folder() + QLatin1Char('/') + ParserAgentSocketName;
        std::optional<TRawListener> dead;
        if (socketLeft)
            dead.emplace(path, false);
        else
            WriteFile(path, "not a socket");
        TParserExchange x;
        int reads = 0;
        x.Clock = [&] { return qint64(++reads) * 500; };
        QByteArray answer;
        EXPECT_EQ(x.Exchange(Source, false, answer), exNoAgent) << socketLeft;
        EXPECT_EQ(x.ErrMessage, QStringLiteral("Server TO_XML inactiv"));
        EXPECT_EQ(reads, 0);
        EXPECT_TRUE(agent.Files().isEmpty());
    }
}

// An agent whose queue of connections is full is waited for two seconds on
// the exchange's clock: let in within them, its order goes through and its
// answer is read; never let in, it is inactive and nothing is left behind.
TEST(ExchangeTest, ABusyAgentIsWaitedForOnTheClock)
{
    const QString id = QString::number(QCoreApplication::applicationPid());
    for (const bool letIn : {false, true}) {
        FakeParserAgent agent([](const QByteArray&, bool) { return SmallTree; }, false);
        TRawListener server(agent.Folder() + QLatin1Char('/') + ParserAgentSocketName);
        ASSERT_TRUE(server.Ok());
        ASSERT_TRUE(server.FillQueue());
        QByteArray order;
        int reads = 0;
        TParserExchange x;
        x.Clock = [&] {
            ++reads;
            if (letIn && reads == 3)
                server.Accept(); // the place in the queue frees
            if (letIn && reads > 3 && order.isEmpty()) {
                const int peer = server.Accept();
                if (peer >= 0) {
                    order = TRawListener::ReadAll(peer);
                    WriteFile(agent.Folder() + QLatin1Char('/') + id + QStringLiteral(".XML"), SmallTree);
                }
            }
            return qint64(reads) * 500;
        };
        QByteArray answer;
        const TExchangeStatus status = x.Exchange(Source, false, answer);
        if (letIn) {
            EXPECT_EQ(status, exOk) << x.ErrMessage.toStdString();
            EXPECT_EQ(order, "getInput " + id.toUtf8() + '\n');
            EXPECT_EQ(answer, SmallTree);
        } else {
            EXPECT_EQ(status, exNoAgent);
            EXPECT_EQ(x.ErrMessage, QStringLiteral("Server TO_XML inactiv"));
            // Reads at 500 (the start) to 2500: gone when two seconds have passed.
            EXPECT_EQ(reads, 5);
        }
        EXPECT_TRUE(agent.Files().isEmpty()) << agent.Files().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(TParserExchange::Busy());
    }
}

// A folder whose socket path is longer than a socket address holds is
// refused with the reason, before any file is written: a path cut short
// would name another socket.
TEST(ExchangeTest, TooLongASocketPathIsRefused)
{
    FakeParserAgent agent([](const QByteArray&, bool) { return SmallTree; });
    const QString folder = agent.Folder() + QLatin1Char('/') + QString(100, QLatin1Char('d'));
    ParserExchangeFolder = folder;
    const QString socket = folder + QLatin1Char('/') + ParserAgentSocketName;
    TParserExchange x;
    QByteArray answer;
    EXPECT_EQ(x.Exchange(Source, false, answer), exRefused);
    EXPECT_EQ(x.ErrMessage,
              QStringLiteral("Calea socket-ului serverului TO_XML este prea lunga (%1 octeti, cel mult 107): %2")
                  .arg(QFile::encodeName(socket).size())
                  .arg(socket));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(agent.Sources.isEmpty());
}

TEST(ExchangeTest, TheDefaultFolderIsPerUser)
{
    const QByteArray saved = qgetenv("ZQ_ORAPG_FOLDER");
    qputenv("ZQ_ORAPG_FOLDER", "/srv/orapg-test");
    EXPECT_EQ(DefaultParserExchangeFolder(), QStringLiteral("/srv/orapg-test"));
    qunsetenv("ZQ_ORAPG_FOLDER");
    EXPECT_TRUE(DefaultParserExchangeFolder().endsWith(QStringLiteral("/OraToPGServer")));
    EXPECT_NE(DefaultParserExchangeFolder(), QStringLiteral("/OraToPGServer"));
    if (!saved.isNull())
        qputenv("ZQ_ORAPG_FOLDER", saved);
}

} // namespace
