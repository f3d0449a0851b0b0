#pragma once
// Helpers shared by the tests of every folder.
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>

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

// The test database server the test command starts (scripts/test.sh).
// Every test program works in a database of its own: a copy of the fixture
// template (tests/fixtures/*.sql), made on the first call of TestDb() and
// dropped when the program ends. CTest runs every test as a program of its
// own, so a test may change any row, table or sequence without another test
// seeing it. TestDbAvailable() is false when the tests run without that
// server, and database tests then skip with a clear reason.
struct TestDbAddress {
    QString Host, Port, User, Password, Database;
};
enum class TestLogin {
    Superuser,        // the server's superuser
    Erp,              // an ordinary login that owns the ERP schemas, as on a real ERP server
    ErpWithLanguage,  // an ordinary login with the grant to set lc_messages
};
bool TestDbAvailable();
TestDbAddress TestDb(TestLogin login = TestLogin::Superuser);
// The folder of the test server's local (Unix) socket, as the Server of a
// connection names it.
QString TestDbSocketFolder();
// A libpq connection string.
QString TestDbConnInfo(const TestDbAddress& address = TestDb());
// Runs SQL as the superuser on this program's database in a session of its
// own (for example to end a session the test holds); raises on an error.
void TestDbAdmin(const QString& sql);

#define ZQ_REQUIRE_TEST_DB()                                                                        \
    do {                                                                                            \
        if (!TestDbAvailable())                                                                     \
            GTEST_SKIP() << "no test database: run the tests through scripts/test.sh";              \
    } while (0)

// Runs an action when the scope ends, also when a failed assertion leaves
// it: a test that changes something others could read puts it back.
class AtScopeEnd {
public:
    explicit AtScopeEnd(std::function<void()> action) : FAction(std::move(action)) {}
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;
    ~AtScopeEnd() { FAction(); }

private:
    std::function<void()> FAction;
};

// A server on the loopback address that takes every connection (the kernel
// accepts it) and never reads or answers: a database server that hangs.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return FPort; }

private:
    int FSocket = -1;
    int FPort = 0;
};

// The environment for this test program started again as a child to run
// one named test: the caller's own environment without the shard settings
// CTest gives this process, which would otherwise leave the child's one
// test outside its shard.
QProcessEnvironment ChildTestEnvironment();

// Runs the test named Test of this program again as a child on an offscreen
// screen of Screen's size and logical resolution Dpi (Qt scales a screen
// above 96 dpi as a desktop does), with Name=Value in its environment, and
// gives what the child printed between "@@" and "@@". When it printed none,
// or failed, the answer starts with "child:" and holds what it printed.
QString ChildOnScreen(const QString& Test, QSize Screen, int Dpi, const char* Name, const QString& Value);

// A file under tests/ of the source tree (fixtures, sample files).
QString TestSourceFile(const QString& relative);

// A memory-table file of another layout, one text field "Alt", whose one
// record holds a text that is not UTF-8: a reader that checks a file's
// fields before its records refuses it for its fields, not for that text.
QByteArray ForeignMemTableFile();

// Where a test leaves a screenshot for a person to look at: the build
// folder's tests/artifacts/<name> (the folder is made when missing).
QString ArtifactFile(const QString& name);
