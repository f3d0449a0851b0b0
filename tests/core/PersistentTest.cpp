/*
 * Exercises a store that keeps text values under a key and a property name in a table file. Rows
 * go in through the writer and come back through the reader, both handed out by
 * TTavrPersistenceConfig for the path set beforehand. Written rows stay in the writer until Flush
 * puts them in the file, so the helpers follow a fixed order: set the path, get the object, use
 * it, release it. The tests cover matching and cutting of texts, files that are damaged, foreign
 * or impossible to open, and the lifetime of the shared reader and writer.
 */
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrProperties.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/RecordStore.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <vector>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Members die in reverse order, so the temporary folder is removed before the state guard ends. A
// helper that needs the folder can be called from any test body, since both members exist before
// SetUp runs.
class PersistentTest : public ::testing::Test {
protected:
    // The guard is already built when this runs, so the folder change falls within its span. Bare
    // store names resolve against this folder.
    void SetUp() override { SetCurrentFolder(dir.path()); }
    // The store's path, classes, reader and writer and the current folder.
    TStateGuard state{CoreState};
    QString File(const QString& name) const { return dir.filePath(name); }

    // Each row must hold three texts in the order key, property, value; a shorter list would be
    // indexed past its end. An empty value asks for the row's removal.
    void WriteRows(const QString& path, const QList<QStringList>& rows)
    {
        TTavrPersistenceConfig::SetPersistencePath(path);
        ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
        for (const QStringList& r : rows)
            w->WriteProperty(r[0], r[1], r[2]);
        // Without this the rows would be lost at the release below, which does not save them.
        w->Flush();
        // The next call then gets a writer that starts from the file, so tests that call this
        // twice also check what was saved.
        TTavrPersistenceConfig::ReleaseWriter();
    }
    QString Read(const QString& path, const QString& key, const QString& prop)
    {
        TTavrPersistenceConfig::SetPersistencePath(path);
        // A marker no test stores: if ReadProperty left the variable alone for a missing row, the
        // result would differ from the expected empty text.
        QString value = QStringLiteral("not read");
        TTavrPersistenceConfig::GetReader()->ReadProperty(key, prop, value);
        // The next read has to take its rows from the file again, and so sees what was flushed in
        // between.
        TTavrPersistenceConfig::ReleaseReader();
        return value;
    }
    // Rows of a store file, read straight from the table.
    int RowCount(const QString& path)
    {
        // A table of its own leaves the shared reader and writer as they are.
        TMemTable t;
        t.LoadFromFile(path);
        return t.RecordCount();
    }

    QTemporaryDir dir;
};

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro and Clang through __has_feature; with neither,
// the build counts as unsanitized.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// While it lives, the process has no free file descriptor: every open fails
// with "too many open files".
class TNoFreeDescriptors {
public:
    // Lowers the limit to just above the highest descriptor in use, then fills the gaps below it.
    // With 0, 1, 2 and 5 in use, the limit becomes 6 and the loop takes 3 and 4.
    TNoFreeDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &FOld);
        // Starts from standard error, so the three standard descriptors count even if the listing
        // gives none.
        int highest = 2;
        // The entries are links named by descriptor number. QDir::System lets in those that lead
        // to pipes, sockets and devices, which Files alone would leave out.
        for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, fd.toInt());
        rlimit limit = FOld;
        // The limit is one more than the highest number allowed, hence the + 1. Only the soft
        // limit changes, so the destructor can raise it again without privileges.
        limit.rlim_cur = rlim_t(highest + 1);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // The failing open is what ends the loop, and it is also the condition the object
        // promises.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            FTaken.push_back(fd);
    }
    // Only the descriptors taken here are closed; those the process already had are untouched.
    ~TNoFreeDescriptors()
    {
        for (int fd : FTaken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &FOld);
    }

private:
    // Filled before the limit is lowered and needed unchanged until the destructor puts it back.
    rlimit FOld {};
    std::vector<int> FTaken;
};

// A component with a published property.
class TSample : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER FLeft)
public:
    // The test of published properties expects this number back as the text "42".
    int FLeft = 42;
};
} // namespace

TEST_F(PersistentTest, RoundTripIgnoresTheCaseOfKeysAndProperties)
{
    // The store's file has no extension; the name is used exactly as given.
    const QString path = File(QStringLiteral("frmClienti"));
    WriteRows(path, {{QStringLiteral("frmClienti@Grid1"), QStringLiteral("Left"), QStringLiteral("120")},
                     {QStringLiteral("frmClienti@Grid1"), QStringLiteral("Width"), QStringLiteral("640")},
                     {QStringLiteral("Alt"), QStringLiteral("Left"), QStringLiteral("7")}});
    ASSERT_TRUE(QFile::exists(path));
    struct Case { const char* key; const char* prop; const char* expected; };
    // The first three differ from the written rows only in case. The last two check that one
    // matching half is not enough: the key exists without Height, and Left exists under other
    // keys.
    const Case cases[] = {
        {"FRMCLIENTI@GRID1", "left", "120"},
        {"frmclienti@grid1", "WIDTH", "640"},
        {"alt", "LEFT", "7"},
        {"frmClienti@Grid1", "Height", ""},  // never written
        {"Altul", "Left", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(path, QString::fromUtf8(c.key), QString::fromUtf8(c.prop)), QString::fromUtf8(c.expected))
            << c.key << "/" << c.prop;
}

TEST_F(PersistentTest, EmptyValueRemovesTheRowAndRewriteReplaces)
{
    const QString path = File(QStringLiteral("store"));
    // Traced through: A and B make two rows, k/b finds the row of K/B and turns its 2 into 3, and
    // C adds nothing, which leaves two rows.
    WriteRows(path, {{QStringLiteral("K"), QStringLiteral("A"), QStringLiteral("1")},
                     {QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("2")},
                     {QStringLiteral("k"), QStringLiteral("b"), QStringLiteral("3")},  // same row, second value
                     {QStringLiteral("K"), QStringLiteral("C"), QString()}});         // no row for an empty value
    EXPECT_EQ(RowCount(path), 2);
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("B")), QStringLiteral("3"));

    // This writer never saw B being written, so B survives only if the writer loaded the file
    // first. Removing A takes the count from 2 to 1.
    WriteRows(path, {{QStringLiteral("K"), QStringLiteral("A"), QString()}});
    EXPECT_EQ(RowCount(path), 1);
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("A")), QString());
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("B")), QStringLiteral("3"));
}

TEST_F(PersistentTest, LongTextsAreCutToTheirFieldsAndStillFound)
{
    const QString path = File(QStringLiteral("long"));
    // Key, property and value are each longer than their fields, so all three have to be cut on
    // the way in.
    const QString key = QString(260, QLatin1Char('k'));
    const QString prop = QString(80, QLatin1Char('p'));
    // The second write must cut its key and property as the first did before looking for the row.
    // Comparing the full texts would miss it and add a second row.
    WriteRows(path, {{key, prop, QString(300, QLatin1Char('v'))}, {key, prop, QStringLiteral("scurt")}});
    EXPECT_EQ(RowCount(path), 1);
    EXPECT_EQ(Read(path, key, prop), QStringLiteral("scurt"));
    WriteRows(path, {{key, prop, QString(300, QLatin1Char('v'))}});
    // Of the 300 letters written, the first 250 remain, and the flush succeeds in spite of the
    // cut.
    EXPECT_EQ(Read(path, key, prop), QString(250, QLatin1Char('v')));
}

TEST_F(PersistentTest, OnlyAsciiLettersAreUpperCased)
{
    const QString path = File(QStringLiteral("ro"));
    WriteRows(path, {{QString::fromUtf8("mărime"), QStringLiteral("p"), QStringLiteral("1")}});
    EXPECT_EQ(Read(path, QString::fromUtf8("MăRIME"), QStringLiteral("P")), QStringLiteral("1"));
    // Ă is not folded to ă, so this is a different key. Folding by full Unicode rules would make
    // the two equal and change which rows existing files give.
    EXPECT_EQ(Read(path, QString::fromUtf8("MĂRIME"), QStringLiteral("P")), QString());
}

TEST_F(PersistentTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // The length of 30 takes in the literal's closing zero: 25 characters of text, 4 raw bytes and
    // that zero. The explicit length keeps it.
    const QByteArray garbage("this is not a store file \x01\x02\x03\xff", 30);
    // Whichever of the two meets the damaged file first must set it aside, so each gets a file of
    // its own.
    for (bool writerFirst : {false, true}) {
        const QString path = File(writerFirst ? QStringLiteral("w") : QStringLiteral("r"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        TTavrPersistenceConfig::SetPersistencePath(path);
        if (writerFirst) {
            ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
            w->WriteProperty(QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("nou"));
            // The new store takes the path the damaged file had, so the flush must come after that
            // file was moved away.
            w->Flush();
            TTavrPersistenceConfig::ReleaseWriter();
            EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("P")), QStringLiteral("nou"));
        } else {
            EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("P")), QString());
            // Reading moves the damaged file but creates no empty store in its place.
            EXPECT_FALSE(QFile::exists(path));
        }
        // The damaged bytes are kept, not deleted.
        QFile aside(path + QStringLiteral(".bad"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << writerFirst;
        EXPECT_EQ(aside.readAll(), garbage);
        // Ends the round's reader and writer so that the next file is met afresh.
        TTavrPersistenceConfig::Done();
    }
}

TEST_F(PersistentTest, EarlierBadFilesAreNeverReplaced)
{
    const QString path = File(QStringLiteral("f"));
    // Each round puts a new damaged file at the same path, and the read moves it away, which frees
    // the path for the next round.
    for (const QByteArray& garbage : {QByteArray("first damage"), QByteArray("second damage"), QByteArray("third")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
        // Closing writes out the buffered bytes before the store looks at the file.
        f.close();
        EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("P")), QString());
        TTavrPersistenceConfig::Done();
    }
    // The marker tells a file that is absent from one that is there but empty.
    const auto bytesOf = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // The first free name is taken: .bad, then .bad1, then .bad2. The oldest damage keeps the
    // plain suffix.
    EXPECT_EQ(bytesOf(path + QStringLiteral(".bad")), QByteArray("first damage"));
    EXPECT_EQ(bytesOf(path + QStringLiteral(".bad1")), QByteArray("second damage"));
    EXPECT_EQ(bytesOf(path + QStringLiteral(".bad2")), QByteArray("third"));
}

// Files that could not be opened may be whole: they stay as they are, are not
// set aside, and the writer refuses to write over them.
TEST_F(PersistentTest, AFileThatCannotBeOpenedIsLeftAlone)
{
    // A good store that cannot be opened while the process has no free file descriptor.
    const QString stored = File(QStringLiteral("saved"));
    WriteRows(stored, {{QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("v")}});
    TTavrPersistenceConfig::Done();
    QFile original(stored);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Compared at the end, byte for byte, to show that the failed attempts changed nothing.
    const QByteArray saved = original.readAll();
    original.close();
    // A socket, which no one can open as a file.
    const QString socketPath = File(QStringLiteral("socket"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the array holds leaves the last one zero from the initializer, so
    // the path stays terminated.
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    // Binding is what creates the entry in the folder. Closing the socket does not remove it, so
    // it can still be checked for at the end.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A folder at the store's path.
    const QString folder = File(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));

    struct {
        const char* what;
        QString path;
        bool starved;
    } cases[] = {{"no free descriptor", stored, true}, {"socket", socketPath, false}, {"folder", folder, false}};
    for (const auto& c : cases) {
        // The sanitizers (built together) check a pointer's memory through a
        // pipe of their own, which a process with no free descriptor cannot make.
        if (c.starved && kSanitized)
            continue;
        TTavrPersistenceConfig::SetPersistencePath(c.path);
        QString value = QStringLiteral("not read");
        ITavrWriter* w = nullptr;
        {
            // Spans only the opening of the reader and the writer. Descriptors are free again
            // before Flush, so its refusal has to come from the earlier failure to open and not
            // from a fresh one.
            std::optional<TNoFreeDescriptors> starve;
            if (c.starved)
                starve.emplace();
            // A failed open does not throw here: the reader behaves as if the store were empty.
            TTavrPersistenceConfig::GetReader()->ReadProperty(QStringLiteral("K"), QStringLiteral("P"), value);
            w = TTavrPersistenceConfig::GetWriter();
        }
        EXPECT_EQ(value, QString()) << c.what;
        w->WriteProperty(QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("nou"));
        // Saving would replace a store the writer could not load with one holding only the new
        // row.
        EXPECT_THROW(w->Flush(), Exception) << c.what;
        TTavrPersistenceConfig::Done();
        // Setting aside is for files that were read and found damaged, and this one was never
        // read.
        EXPECT_FALSE(QFileInfo::exists(c.path + QStringLiteral(".bad"))) << c.what;
    }
    ::close(sock);
    QFile after(stored);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
    // The same store gives its value again once it can be opened, so the failure leaves no lasting
    // mark.
    EXPECT_EQ(Read(stored, QStringLiteral("K"), QStringLiteral("P")), QStringLiteral("v"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(socketPath).exists());
}

TEST_F(PersistentTest, AnotherTablesFileCountsAsDamaged)
{
    const QString path = File(QStringLiteral("lexicon"));
    TMemTable other;
    // A valid table file, but without the fields of a store, so the contents load and only the
    // layout is wrong.
    other.FieldDefs().Add(QStringLiteral("Cheie"), ftString, 30);
    other.CreateDataSet();
    other.AppendRecord({QStringLiteral("x")});
    other.SaveToFile(path);
    EXPECT_EQ(Read(path, QStringLiteral("Cheie"), QStringLiteral("x")), QString());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".bad")));

    // Refused for its fields before its records are read.
    QStringList traced;
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    // The lambda refers to the local list, so lines may arrive only while the test body runs.
    CoreState.TraceReceiver->OnTraceMsg = [&traced](const QString& line) { traced << line; };
    const QString foreign = File(QStringLiteral("alt"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ForeignMemTableFile());
    f.close();
    EXPECT_EQ(Read(foreign, QStringLiteral("Alt"), QStringLiteral("x")), QString());
    // Must hold before the first line is indexed below; a second line would mean the load went on
    // after the refusal.
    ASSERT_EQ(traced.size(), 1);
    EXPECT_TRUE(traced[0].contains(QLatin1String("field Key is missing"))) << qPrintable(traced[0]);
}

// A store file made with other field types, sizes or flags (a read-only key,
// a number for a value) still gives its rows, and writing works on it.
TEST_F(PersistentTest, AFileWithOddFieldsGivesItsRowsAndTakesNewOnes)
{
    const QString path = File(QStringLiteral("odd"));
    TMemTable odd;
    // Narrower than the store's own fields, yet wide enough for the texts used: FORM1 fits in 10
    // and WIDTH in 5.
    odd.FieldDefs().Add(QStringLiteral("Key"), ftString, 10).ReadOnly = true;
    odd.FieldDefs().Add(QStringLiteral("Property"), ftWideString, 5);
    odd.FieldDefs().Add(QStringLiteral("Value"), ftInteger);
    odd.CreateDataSet();
    // The record is added to the table's store and then entered in its order by hand, without
    // going through AppendRecord.
    odd.Store()->Order().push_back(odd.Store()->Add({QStringLiteral("FORM1"), QStringLiteral("LEFT"), 42}));
    odd.SaveToFile(path);
    // The integer in the file comes back as text, like any other value.
    EXPECT_EQ(Read(path, QStringLiteral("Form1"), QStringLiteral("Left")), QStringLiteral("42"));
    // The writer has to take over the old row and add one under the same key, although the file
    // marks Key as read-only.
    WriteRows(path, {{QStringLiteral("Form1"), QStringLiteral("Width"), QStringLiteral("640")}});
    EXPECT_EQ(Read(path, QStringLiteral("Form1"), QStringLiteral("Width")), QStringLiteral("640"));
    EXPECT_EQ(Read(path, QStringLiteral("Form1"), QStringLiteral("Left")), QStringLiteral("42"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bad")));
}

TEST_F(PersistentTest, PathChangesReleaseTheWriter)
{
    const QString path = File(QStringLiteral("a"));
    TTavrPersistenceConfig::SetPersistencePath(path);
    ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
    w->WriteProperty(QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("nesalvat"));
    // The same path keeps the writer with its unsaved row.
    TTavrPersistenceConfig::SetPersistencePath(path);
    // The pointer shows that the writer was kept and not rebuilt, which would have lost the
    // unsaved row.
    EXPECT_EQ(TTavrPersistenceConfig::GetWriter(), w);
    TTavrPersistenceConfig::GetWriter()->Flush();
    // Read sets the same path and releases only the reader, so the writer lives on for the next
    // step.
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("P")), QStringLiteral("nesalvat"));

    // Another path drops the unsaved rows.
    TTavrPersistenceConfig::GetWriter()->WriteProperty(QStringLiteral("K"), QStringLiteral("Q"), QStringLiteral("pierdut"));
    TTavrPersistenceConfig::SetPersistencePath(File(QStringLiteral("b")));
    TTavrPersistenceConfig::SetPersistencePath(path);
    // This writer was made after the return to the path, so it saves P from the file and knows
    // nothing of Q.
    TTavrPersistenceConfig::GetWriter()->Flush();
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("Q")), QString());
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("P")), QStringLiteral("nesalvat"));

    // A writer released without Flush writes nothing.
    TTavrPersistenceConfig::GetWriter()->WriteProperty(QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("x"));
    TTavrPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(Read(path, QStringLiteral("K"), QStringLiteral("R")), QString());
}

TEST_F(PersistentTest, ReaderIsSharedUntilReleased)
{
    // Nothing creates this file, so the reader has to cope with a path that leads nowhere.
    TTavrPersistenceConfig::SetPersistencePath(File(QStringLiteral("missing")));
    ITavrReader* r = TTavrPersistenceConfig::GetReader();
    EXPECT_EQ(TTavrPersistenceConfig::GetReader(), r);
    QString value = QStringLiteral("x");
    r->ReadProperty(QStringLiteral("K"), QStringLiteral("P"), value);  // no file: empty
    EXPECT_EQ(value, QString());
    // With an integer in the object's place, the text passed in is handed back unchanged.
    EXPECT_EQ(r->ReadValue(QStringLiteral("K"), 3, QStringLiteral("same")), QStringLiteral("same"));
    // Neither getting the reader nor reading may create the file.
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("missing"))));
}

TEST_F(PersistentTest, PublishedPropertiesAreStoredAsText)
{
    const QString path = File(QStringLiteral("obj"));
    TSample sample;
    TTavrPersistenceConfig::SetPersistencePath(path);
    ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
    // This overload takes the value from the object: Left is 42, stored as text under Form1.
    w->WriteProperty(QStringLiteral("Form1"), &sample, QStringLiteral("Left"));
    // An integer in the object's place is skipped without an error.
    w->WriteProperty(QStringLiteral("Form1"), 5, QStringLiteral("ignored"));
    EXPECT_THROW(w->WriteProperty(QStringLiteral("Form1"), &sample, QStringLiteral("Nothing")), EPropertyError);
    w->Flush();
    TTavrPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(Read(path, QStringLiteral("FORM1"), QStringLiteral("left")), QStringLiteral("42"));
    // Neither the integer nor the unknown property left a row behind; only Left is stored.
    EXPECT_EQ(RowCount(path), 1);
}

TEST_F(PersistentTest, BareNamesLiveInTheCurrentFolderAndFlushErrorsReachTheCaller)
{
    // SetUp made the temporary folder current, so the bare name has to end up there.
    WriteRows(QStringLiteral("stiva"), {{QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("1")}});
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("stiva"))));

    // The missing folders cause no error until Flush has to create the file.
    TTavrPersistenceConfig::SetPersistencePath(File(QStringLiteral("no/such/folder/store")));
    ITavrWriter* w = TTavrPersistenceConfig::GetWriter();
    w->WriteProperty(QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("1"));
    EXPECT_THROW(w->Flush(), Exception);
}

TEST_F(PersistentTest, ClassesMustDescendFromTheFileBasedOnes)
{
    // The setter accepts the class; the check comes when the object is asked for.
    TTavrPersistenceConfig::SetReaderClass(&QObject::staticMetaObject);
    try {
        TTavrPersistenceConfig::GetReader();
        FAIL() << "accepted a foreign class";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown persistence class!"));
    }
    // Being one of the framework's persistence classes is not enough: a reader is refused as a
    // writer.
    TTavrPersistenceConfig::SetWriterClass(&TTavrXMLControlReader::staticMetaObject);
    EXPECT_THROW(TTavrPersistenceConfig::GetWriter(), Exception);
}

#include "PersistentTest.moc"
