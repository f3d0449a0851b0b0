#pragma once
// Helpers shared by the tests of every folder.
#include <QString>
#include <QTemporaryDir>

// A temporary folder that stands in for the executable's folder while it
// lives; the previous folder comes back when it is destroyed.
class TempExeFolder {
public:
    TempExeFolder();
    ~TempExeFolder();
    QString Path() const { return FDir.path(); }
    // Full path of a file in the folder.
    QString File(const QString& name) const;
    // Writes bytes to a file in the folder (creating sub-folders).
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir FDir;
    QString FPrevious;
};

// The test database the test command starts (scripts/test.sh). Each value
// comes from the environment; TestDbAvailable() is false when the tests run
// without that server, and database tests then skip with a clear reason.
struct TestDbAddress {
    QString Host, Port, User, Password, Database;
};
bool TestDbAvailable();
TestDbAddress TestDb();
// A libpq connection string for the test database.
QString TestDbConnInfo();

#define ZQ_REQUIRE_TEST_DB()                                                                        \
    do {                                                                                            \
        if (!TestDbAvailable())                                                                     \
            GTEST_SKIP() << "no test database: run the tests through scripts/test.sh";              \
    } while (0)

// A file under tests/ of the source tree (fixtures, sample files).
QString TestSourceFile(const QString& relative);
