/*
 * Follows OpenDocument along its ways of opening something: the desktop association, a program
 * named in Defaults.Ini, the browser, a program beside the executable, and the picture viewer.
 * Real programs are replaced by small shell scripts that write down their arguments; the tests
 * wait for that file to learn what was started and how. Each test has its own program folder and
 * guards CoreState, while PATH and the desktop's file handler belong to the whole process and are
 * put back in TearDown.
 */
#include "framework/core/TavrDocuments.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "ScriptedAnswers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Receives the documents the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name, "Open", so it has to stay a slot of a Q_OBJECT
    // class. The .moc include at the end of the file belongs to that.
    void Open(const QUrl& url) { Urls.append(url); }
};

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath = qgetenv("PATH");
    }
    // Runs even when an ASSERT leaves a test early, so a changed PATH or a handler whose catcher
    // is gone does not reach the next test.
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    // A program that writes its arguments, one a line, to <name>.args.
    QString MakeProgram(const QString& name)
    {
        const QString path = exe.File(name);
        // "$@" in quotes keeps an argument with blanks on one line, which lets a test tell one
        // argument from two. $0 puts the result beside the script itself.
        exe.Write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        // Without the execute right the system would refuse to start the script.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The arguments a program got, waiting for them; the bound only keeps
    // a program that never ran from hanging the test.
    QByteArray ArgsOf(const QString& program)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            QFile f(program + QStringLiteral(".args"));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray args = f.readAll();
                // The shell creates the file before printf fills it, so an existing file may still
                // be empty. The closing line break shows that the arguments have arrived.
                if (args.endsWith('\n'))
                    return args;
            }
            QThread::msleep(20);
        }
        // Matches no expected text, so a program that never started shows up as a plain comparison
        // failure.
        return "<not run>";
    }

    TempExeFolder exe;
    TStateGuard state{CoreState};
    QByteArray savedPath;
};
} // namespace

// With no blob and no program set for the extension, the document goes to the desktop, where the
// catcher takes it instead of a real application.
TEST_F(DocumentsTest, DesktopAssociationOpensAnExistingDocument)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    exe.Write(QStringLiteral("contract.odt"), "text");
    OpenDocument(nullptr, QString(), exe.File(QStringLiteral("contract.odt")), nullptr, QString(), 1);
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0].toLocalFile(), exe.File(QStringLiteral("contract.odt")));
}

TEST_F(DocumentsTest, BlobDocumentOpensWithTheRememberedProgram)
{
    const QString viewer = MakeProgram(QStringLiteral("viewer"));
    // The key is the extension in capitals without its dot, so contract.txt finds its program
    // under TXT.
    exe.Write(QStringLiteral("Defaults.Ini"), "[OPEN_WIDTH]\nTXT=" + viewer.toUtf8() + "\n");
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("DOC"), ftBlob);
    table.CreateDataSet();
    table.AppendRecord({QByteArray("continut")});
    auto* blob = static_cast<TBlobField*>(table.FieldByName(QStringLiteral("DOC")));

    // Only the last part of the stored Windows path is used: the blob is written to
    // Documente/contract.txt beside the executable. The options are split at blanks and come
    // before the file, so the viewer gets "-r", "--mod" and then the saved path.
    OpenDocument(nullptr, QString(), QStringLiteral("C:\\Arhiva\\contract.txt"), blob, QStringLiteral("-r --mod"), 1);
    const QString saved = exe.File(QStringLiteral("Documente/contract.txt"));
    EXPECT_EQ(ArgsOf(viewer), QByteArray("-r\n--mod\n") + saved.toUtf8() + "\n");
    EXPECT_EQ(exe.Read(QStringLiteral("Documente/contract.txt")), QByteArray("continut"));
}

TEST_F(DocumentsTest, MissingProgramsAndDocumentsAreReported)
{
    InteractiveMode = true;
    // A null message stands for "Nu gasesc " followed by the document's own path, which is known
    // only at run time.
    struct Case { const char* ini; const char* file; const char* message; };
    const QString viewer = MakeProgram(QStringLiteral("viewer"));
    // Kept in a named variable because the table holds a bare pointer into it.
    const QByteArray viewerIni = "[OPEN_WIDTH]\nDOC=" + viewer.toUtf8() + "\n";
    // The second case's ini text holds each backslash doubled, while the message shows the path
    // with single ones.
    const Case cases[] = {
        {"", "nu/exista.xyz", "Nu stiu sa deschid fisiere cu extensie XYZ"},
        {"[OPEN_WIDTH]\nDOC=C:\\\\Programe\\\\Word.exe\n", "a.doc", "Nu gasesc C:\\Programe\\Word.exe"},
        {viewerIni.constData(), "lipsa.doc", nullptr},  // the document itself is missing
    };
    for (const Case& c : cases) {
        exe.Write(QStringLiteral("Defaults.Ini"), c.ini);
        const QString file = exe.File(QString::fromUtf8(c.file));
        // The program picker is cancelled; the message is answered.
        QTimer cancelPicker;
        // OpenDocument does not return while the picker is open, so the timer has to be running
        // before the call. It looks again every 5 ms and rejects the picker once that is the modal
        // window.
        QObject::connect(&cancelPicker, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        cancelPicker.start(5);
        ScriptedAnswers answers({QStringLiteral("BtnOk")});
        OpenDocument(nullptr, QString(), file, nullptr, QString(), 1);
        // Has to stop the test on failure, because the lines below read the first message.
        ASSERT_EQ(answers.Texts.size(), 1) << c.file;
        const QString expected = c.message ? QString::fromUtf8(c.message) : QStringLiteral("Nu gasesc ") + file;
        EXPECT_EQ(answers.Texts[0], expected);
        EXPECT_EQ(answers.Titles[0], QStringLiteral("Eroare !"));
    }
    EXPECT_FALSE(QFile::exists(viewer + QStringLiteral(".args")));  // never started
}

TEST_F(DocumentsTest, PagesAndLinksOpenInTheBrowser)
{
    const QString browser = MakeProgram(QStringLiteral("x-www-browser"));
    // Only the temporary folder is searched now, so a browser installed on the machine cannot be
    // found. The script still runs: its shell has a full path and printf is built into the common
    // shells.
    qputenv("PATH", exe.Path().toUtf8());
    EXPECT_EQ(DefaultBrowserPath(), browser);
    struct Case { const char* file; const char* args; };
    const Case cases[] = {
        {"C:/Rapoarte/raport lunar.HTML", "C:/Rapoarte/raport lunar.HTML\n"},  // quoted: one argument
        {"factura.xml", "factura.xml\n"},
        {"https://www.example.ro/a?b=1", "https://www.example.ro/a?b=1\n"},
        {"www.example.ro", "www.example.ro\n"},
    };
    for (const Case& c : cases) {
        // Otherwise ArgsOf would find the previous case's file and return its arguments at once.
        QFile::remove(browser + QStringLiteral(".args"));
        OpenDocument(nullptr, QString(), QString::fromUtf8(c.file), nullptr, QString(), 1);
        EXPECT_EQ(ArgsOf(browser), QByteArray(c.args)) << c.file;
    }
    qputenv("PATH", QByteArray());
    EXPECT_EQ(DefaultBrowserPath(), QString());
    OpenInBrowser(QStringLiteral("http://x"));  // no browser: nothing, no error
}

// A bare program name is looked up in the executable's folder. The blank in front of the
// parameters adds no empty argument.
TEST_F(DocumentsTest, ProgramsStartBesideTheExecutable)
{
    const QString tool = MakeProgram(QStringLiteral("unealta.exe"));
    OpenDocument(nullptr, QString(), QStringLiteral("unealta.exe"), nullptr, QStringLiteral(" -a b"), 1);
    EXPECT_EQ(ArgsOf(tool), QByteArray("-a\nb\n"));
    // The test program itself is the one process sure to be running. The upper-case path shows
    // that letter case is ignored.
    EXPECT_TRUE(ProcessRunning(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(ProcessRunning(QCoreApplication::applicationFilePath().toUpper()));
    EXPECT_FALSE(ProcessRunning(exe.File(QStringLiteral("nu-ruleaza.exe"))));
}

TEST_F(DocumentsTest, PicturesGoToThePictureViewer)
{
    QString shownFile, shownCaption;
    // Stands in for the viewer window and keeps what it was given. The test creates no a.JPEG, so
    // the name is handed on without a check that the file exists, and a capital extension counts
    // as a picture.
    ShowPictureViewer = [&](const QString& f, const QString& c, const TBlobField*) {
        shownFile = f;
        shownCaption = c;
    };
    OpenDocument(nullptr, QStringLiteral("Poza"), QStringLiteral("a.JPEG"), nullptr, QString(), 1);
    EXPECT_EQ(shownFile, QStringLiteral("a.JPEG"));
    EXPECT_EQ(shownCaption, QStringLiteral("Poza"));
    OpenDocument(nullptr, QString(), QString(), nullptr, QString(), 1);  // an empty name does nothing
}

#include "DocumentsTest.moc"
