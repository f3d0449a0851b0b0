/*
 * Puts the tests' shared helpers on top of real resources: a temporary folder, a PostgreSQL server
 * named by environment variables, a child process and a loopback socket. TestDb() is the way to
 * the program's own database: its first call makes the copy through a function-local static, and
 * TestDbAdmin() or TestDbConnInfo() without an address reach it through the same call. Creating
 * and dropping that copy go through RunAlone() on the server's "postgres" database.
 * ChildOnScreen() hands its one screen to ChildOnScreens(), which describes the screens in a JSON
 * file and cuts the child's answer out of its output.
 */
#include "TestSupport.h"
#include "ChildScreens.h"
#include "platform/FileSystem.h"
#include "platform/db/PgResult.h"
#include "platform/db/SqlParamScanner.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/MemTableFile.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QRandomGenerator>
#include <QtEndian>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The initializer reads the old folder before the body sets the new one. Objects that overlap must
// end in reverse order, as nested scopes do, or an inner folder comes back after it is gone.
TempExeFolder::TempExeFolder() : FPrevious(ExeFolder()) { SetExeFolder(FDir.path()); }

// The body runs before FDir is destroyed, so the executable's folder has moved back by the time
// the temporary one is removed.
TempExeFolder::~TempExeFolder() { SetExeFolder(FPrevious); }

QString TempExeFolder::File(const QString& name) const { return FDir.path() + QLatin1Char('/') + name; }

void TempExeFolder::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = File(name);
    // The parent of the full path is made, so a name such as "a/b.txt" works without "a" existing.
    // An existing file is replaced as a whole.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempExeFolder::Read(const QString& name) const
{
    QFile f(File(name));
    // A missing file and an empty one both give an empty array; a test that must tell them apart
    // has to check for the file itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The port variable alone decides, and an empty value counts as unset.
bool TestDbAvailable() { return !qEnvironmentVariableIsEmpty("ZQ_TEST_PGPORT"); }

namespace {

TestDbAddress Superuser(const QString& database)
{
    // Just the host has a default; the other variables come out as empty strings when unset.
    return {qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")), qEnvironmentVariable("ZQ_TEST_PGPORT"),
            qEnvironmentVariable("ZQ_TEST_PGUSER"), qEnvironmentVariable("ZQ_TEST_PGPASSWORD"), database};
}

// Runs one command in a session of its own; the error text, empty on success.
// The session goes through the function the driver forwards to the library it
// loads on first use: a test program linking libpq would load it, Kerberos,
// LDAP and two TLS libraries at the start of every test, though most tests
// never reach a database.
QString RunAlone(const TestDbAddress& address, const QString& sql)
{
    // Kept in a named variable because values holds a pointer into it. The last argument, 1, makes
    // libpq expand "dbname" as a whole connection string; both arrays end with a null pointer.
    const QByteArray info = TestDbConnInfo(address).toUtf8();
    const char* const keywords[] = {"dbname", nullptr};
    const char* const values[] = {info.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    QString error;
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish, which is also
        // due when connecting failed.
        error = QString::fromUtf8(PQerrorMessage(conn));
    } else {
        const TPgResult r(PQexec(conn, sql.toUtf8().constData()));
        // Two statuses mean success: a command without rows and a query with rows.
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            error = QString::fromUtf8(PQerrorMessage(conn));
    }
    PQfinish(conn);
    return error.trimmed();
}

// This program's copy of the template, dropped when the program ends.
struct OwnDatabase {
    QString Name;
    OwnDatabase()
    {
        const QString templ = qEnvironmentVariable("ZQ_TEST_PGTEMPLATE");
        if (templ.isEmpty())
            qFatal("the test server has no template database (ZQ_TEST_PGTEMPLATE): start it with scripts/pg_test_server.sh");
        // Process id plus eight zero-padded hex digits: process 4711 drawing 48879 gets
        // "zqt_4711_0000beef". Programs running at the same time on one server so get different
        // names.
        Name = QStringLiteral("zqt_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // A file copy is the quickest way to copy a small database on a server without fsync.
        const QString error = RunAlone(Superuser(QStringLiteral("postgres")),
                                       QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                                           .arg(QuoteSqlIdentifier(Name), QuoteSqlIdentifier(templ)));
        if (!error.isEmpty())
            qFatal("the test database could not be made: %s", qPrintable(error));
    }
    // PostgreSQL does not drop the database a session is connected to, hence the session on
    // "postgres". FORCE ends sessions a test left open, which would otherwise block the drop.
    ~OwnDatabase()
    {
        RunAlone(Superuser(QStringLiteral("postgres")),
                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QuoteSqlIdentifier(Name)));
    }
};

const QString& OwnDatabaseName()
{
    // Built on the first call and destroyed at normal program end, so a program that asks for no
    // database makes none. The returned reference stays valid until then.
    static const OwnDatabase db;
    return db.Name;
}

} // namespace

TestDbAddress TestDb(TestLogin login)
{
    // The other logins change just the user and password; host, port and database stay those of
    // the superuser's address.
    TestDbAddress a = Superuser(OwnDatabaseName());
    if (login == TestLogin::Erp) {
        a.User = qEnvironmentVariable("ZQ_TEST_PGERPUSER");
        a.Password = qEnvironmentVariable("ZQ_TEST_PGERPPASSWORD");
    } else if (login == TestLogin::ErpWithLanguage) {
        a.User = qEnvironmentVariable("ZQ_TEST_PGLCUSER");
        a.Password = qEnvironmentVariable("ZQ_TEST_PGLCPASSWORD");
    }
    return a;
}

QString TestDbSocketFolder() { return qEnvironmentVariable("ZQ_TEST_PGSOCKETDIR"); }

QString TestDbConnInfo(const TestDbAddress& a)
{
    // Values in single quotes, so that blanks and quotes in them stay values.
    auto value = [](QString v) {
        // Backslashes are doubled first, or the one put before a quote would be doubled too: a'b\c
        // becomes 'a\'b\\c'. An empty value becomes '', without which libpq would take the next
        // keyword as the value.
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    // One arg() call fills all the places in a single pass, so a password containing "%1" is left
    // as it is.
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(value(a.Host), value(a.Port), value(a.User), value(a.Password), value(a.Database));
}

void TestDbAdmin(const QString& sql)
{
    const QString error = RunAlone(TestDb(), sql);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

QString TestSourceFile(const QString& relative) { return QStringLiteral(ZQ_TEST_SOURCE_DIR "/") + relative; }

QProcessEnvironment ChildTestEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(name));
    return env;
}

QString ChildOnScreen(const QString& Test, QSize Screen, int Dpi, const char* Name, const QString& Value)
{
    return ChildOnScreens(Test, {{QRect(QPoint(0, 0), Screen), Dpi}}, Name, Value);
}

QString ChildOnScreens(const QString& Test, const QList<TChildScreen>& Screens, const char* Name,
                       const QString& Value)
{
    // The folder holds the file the child reads at its start, so it has to live until the child is
    // done.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return QStringLiteral("child: no screen file");
    QStringList screens;
    for (qsizetype i = 0; i < Screens.size(); ++i) {
        const TChildScreen& s = Screens[i];
        screens << QStringLiteral("{\"name\": \"Ecran%1\", \"x\": %2, \"y\": %3, \"width\": %4, \"height\": %5, "
                                  "\"logicalDpi\": %6}")
                       .arg(i + 1)
                       .arg(s.Geometry.x())
                       .arg(s.Geometry.y())
                       .arg(s.Geometry.width())
                       .arg(s.Geometry.height())
                       .arg(s.Dpi);
    }
    file.write(QStringLiteral("{\"screens\": [%1]}").arg(screens.join(QStringLiteral(", "))).toUtf8());
    file.close();
    QProcessEnvironment env = ChildTestEnvironment();
    // The child's screens are the ones asked for: a scale or font resolution
    // the parent runs under would change them.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        env.remove(QString::fromLatin1(name));
    // Replaces the parent's platform. The test main sets this variable when it is empty and
    // otherwise leaves it, so the child keeps the configured screens.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    // Inserted last, so the caller's variable wins even over the ones removed or set above.
    env.insert(QString::fromLatin1(Name), Value);
    // Declared after dir and so destroyed before it: after a time-out the child is killed before
    // its screen file is removed.
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + Test});
    // Far beyond a busy machine's start of a test program: the time-out is
    // not what is tested.
    if (!child.waitForFinished(300000))
        return QStringLiteral("child: did not finish");
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // The second search starts behind the first mark. In "x@@12@@" from is 1 and to is 5, which
    // gives two characters from position 3: "12". "@@@@" gives an empty answer, which is not a
    // failure.
    const qsizetype from = out.indexOf(QStringLiteral("@@")), to = out.indexOf(QStringLiteral("@@"), from + 2);
    if (child.exitCode() != 0 || from < 0 || to <= from)
        return QStringLiteral("child: ") + out;
    return out.mid(from + 2, to - from - 2);
}

QString ArtifactFile(const QString& name)
{
    const QString folder = QStringLiteral(ZQ_TEST_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

SilentServer::SilentServer()
{
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets the kernel choose a free one; getsockname() below reads it back, still
    // in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FSocket, 4) != 0 || getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on the loopback address");
    FPort = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    if (FSocket >= 0)
        close(FSocket);
}

QByteArray ForeignMemTableFile()
{
    QByteArray payload;
    // The argument's type decides how many bytes are written, so each number is cast to its width:
    // quint16(3) gives the bytes 03 00, where a plain 3 would give four bytes.
    const auto put = [&payload](auto value) {
        const auto le = qToLittleEndian(value);
        payload.append(reinterpret_cast<const char*>(&le), sizeof le);
    };
    put(quint32(1));
    put(quint16(3));
    payload.append("Alt");
    put(quint8(ftWideString));
    put(qint32(10));
    put(qint32(0));
    put(quint8(0));
    put(quint64(1));
    payload.append('\0'); // no field is null
    put(quint32(2));
    // The length is given to match the quint32(2) before it. The byte FF cannot occur in UTF-8.
    payload.append("\xff\xfe", 2);
    return MemTableFileOf(payload);
}
