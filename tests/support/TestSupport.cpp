#include "TestSupport.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempExeFolder::TempExeFolder() : FPrevious(ExeFolder()) { SetExeFolder(FDir.path()); }

TempExeFolder::~TempExeFolder() { SetExeFolder(FPrevious); }

QString TempExeFolder::File(const QString& name) const { return FDir.path() + QLatin1Char('/') + name; }

void TempExeFolder::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = File(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempExeFolder::Read(const QString& name) const
{
    QFile f(File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TestDbAvailable() { return !qEnvironmentVariableIsEmpty("ZQ_TEST_PGPORT"); }

TestDbAddress TestDb()
{
    return {qEnvironmentVariable("ZQ_TEST_PGHOST", QStringLiteral("127.0.0.1")),
            qEnvironmentVariable("ZQ_TEST_PGPORT"), qEnvironmentVariable("ZQ_TEST_PGUSER"),
            qEnvironmentVariable("ZQ_TEST_PGPASSWORD"), qEnvironmentVariable("ZQ_TEST_PGDATABASE")};
}

QString TestDbConnInfo()
{
    const TestDbAddress a = TestDb();
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(a.Host, a.Port, a.User, a.Password, a.Database);
}

QString TestSourceFile(const QString& relative) { return QStringLiteral(ZQ_TEST_SOURCE_DIR "/") + relative; }
