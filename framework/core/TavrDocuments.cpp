/*
 * Opens a document, address or program in whatever suits it. OpenDocument tries the cases in a
 * fixed order: browser, picture viewer, program start, and for the rest OpenWithProgram. That last
 * path first turns a database blob into a file, then tries the desktop's association, and then a
 * program remembered per extension in the ini file. Failures on the last two paths are shown to
 * the user as messages, while a missing browser passes silently.
 */
#include "framework/core/TavrDocuments.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/WinOpenDlg.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/Trace.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace {
// Holds one program per extension, keyed by the upper-case extension without its dot: "XLSX" for
// report.xlsx.
const QString OpenWithSection = QStringLiteral("OPEN_WIDTH");
const QString DefaultsIni = QStringLiteral("Defaults.Ini");
constexpr int DocumentWaitMs = 1000;

void ShowError(const char* item, const QString& arg)
{
    TavrMessageDlg(FormatText(MLCtrl32()->Text(QString::fromLatin1(item)), {arg}), QString(), mtError, 2, {mbOK},
                   mbOK, 0);
}

// The document may still be being written by another program: it is tried
// for up to a second.
bool DocumentReadable(const QString& path)
{
    // The file is tried before the clock is looked at, so there is at least one attempt. A missing
    // file also takes the full second, during which the calling thread sleeps.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            return true;
        if (clock.elapsed() >= DocumentWaitMs)
            return false;
        QThread::msleep(50);
    }
}

// The document to open: the file, or the blob saved under "Documente".
QString DocumentPath(const QString& fileName, const TBlobField* blob)
{
    if (!blob || blob->IsNull())
        return NormalizePath(fileName);
    try {
        // Only the file name is kept, so a blob named "a/b/c.doc" lands directly in the folder and
        // replaces an earlier c.doc there.
        const QString path = ExeSubFolder(QStringLiteral("Documente")) + QFileInfo(NormalizePath(fileName)).fileName();
        // A document that cannot be written must not leave an older one to be opened in its place.
        QString error;
        if (!WriteFileAtomic(path, blob->AsBytes(), error)) {
            TraceMsg(QStringLiteral("Document: "), path + QStringLiteral(": ") + error);
            QFile::remove(path);
        }
        // Returned even when the write failed; the file is then gone, and the caller's readability
        // check reports it.
        return path;
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("DocumentPath"));
        return NormalizePath(fileName);  // reported as not found below
    }
}

void OpenWithProgram(const QString& fileName, const TBlobField* blob, const QString& params, const QString& ext)
{
    // The desktop is asked only when fileName itself exists on disk; otherwise, or when it
    // declines, the ini program is used.
    const QString doc = DocumentPath(fileName, blob);
    // The program the desktop associates with the document.
    if (QFileInfo::exists(NormalizePath(fileName)) && DocumentReadable(doc)
        && QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(doc).absoluteFilePath())))
        return;

    QString program = ReadExeIni(OpenWithSection, ext, DefaultsIni);
    // The user is asked once per extension, as the choice is stored. Outside interactive mode no
    // dialog opens and the error below is shown instead.
    if (program.isEmpty() && InteractiveMode) {
        QString picked = QStringLiteral("/usr/bin/");
        if (OpenFileDlg(QStringLiteral("Programe|*"), picked) && !picked.isEmpty()) {
            program = picked;
            WriteIniString(OpenWithSection, ext, program, DefaultsIni);
        }
    }
    if (program.isEmpty()) {
        ShowError("mlNuStiuSaDeschidFisiereCuExtensieS", ext);
        return;
    }
    program.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    if (!QFileInfo::exists(NormalizePath(program))) {
        ShowError("mlNuGasescS", program);
        return;
    }
    if (!DocumentReadable(doc)) {
        ShowError("mlNuGasescS", doc);
        return;
    }
    // doc is appended after the split, as an argument of its own, so blanks in its path do not
    // break it up.
    if (!QProcess::startDetached(NormalizePath(program), QProcess::splitCommand(params) << doc))
        ShowError("mlNuGasescS", program);
}

void StartProgram(const QString& fileName, const QString& params)
{
    QString exe = NormalizePath(fileName);
    // A bare name is looked for beside our own executable, not along the search path.
    if (!exe.contains(QLatin1Char('/')))
        exe = ExeFile(exe);
    // A program already running is not started twice.
    if (ProcessRunning(exe))
        return;
    if (!QProcess::startDetached(exe, QProcess::splitCommand(params)))
        ShowError("mlNuGasescS", exe);
}
} // namespace

// Walks the numeric entries of /proc and compares where each one's exe link points. A match on the
// bare file name is enough, so a program of the same name in another folder counts as running.
bool ProcessRunning(const QString& ExeName)
{
    const QString full = QFileInfo(NormalizePath(ExeName)).absoluteFilePath();
    const QString name = QFileInfo(full).fileName();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString target = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        // The link cannot be read for kernel threads or, usually, for other users' processes;
        // those are passed over.
        if (target.isEmpty())
            continue;
        if (target.compare(full, Qt::CaseInsensitive) == 0
            || QFileInfo(target).fileName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString DefaultBrowserPath()
{
    for (const char* candidate : {"x-www-browser", "sensible-browser", "xdg-open"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void OpenInBrowser(const QString& Url)
{
    // Url is split like a command line, so an address with blanks must arrive in quotes to stay
    // one argument.
    const QString browser = DefaultBrowserPath();
    if (!browser.isEmpty())
        QProcess::startDetached(browser, QProcess::splitCommand(Url));
}

void OpenDocument(QWidget* Form, const QString& Caption, const QString& FileName, const TBlobField* Blob,
                  const QString& Params, int ShowCmd)
{
    if (FileName.isEmpty())
        return;
    const QString ext = QFileInfo(NormalizePath(FileName)).suffix().toUpper();
    if (ext == QLatin1String("XML") || ext == QLatin1String("HTML")) {
        // Quoted for the split in OpenInBrowser: "my page.html" would otherwise reach the browser
        // as two arguments.
        OpenInBrowser(QLatin1Char('"') + FileName + QLatin1Char('"'));
        return;
    }
    const QString upper = FileName.toUpper();
    if (upper.contains(QLatin1String("HTTP")) || upper.contains(QLatin1String("WWW."))) {
        OpenInBrowser(FileName);
        return;
    }
    // Without an installed viewer, pictures fall through to OpenWithProgram at the end.
    if ((ext == QLatin1String("BMP") || ext == QLatin1String("JPG") || ext == QLatin1String("PNG")
         || ext == QLatin1String("JPEG"))
        && ShowPictureViewer) {
        ShowPictureViewer(FileName, Caption, Blob);
        return;
    }
    if (ext == QLatin1String("EXE") || ext == QLatin1String("BAT")) {
        StartProgram(FileName, Params);
        return;
    }
    OpenWithProgram(FileName, Blob, Params, ext);
}
