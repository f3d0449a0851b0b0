/*
 * Runs the program's file dialogs in two stages: Make creates or finds the shared dialog, and
 * Prepare loads it with the caller's title, filters and starting point. The two public calls then
 * show it and hand the choice back through FileName. FileDlgStart and FilterToNameFilters work on
 * text alone and do the conversions that Prepare needs.
 */
#include "framework/core/WinOpenDlg.h"
#include "framework/core/CoreState.h"

#include "platform/Application.h"
#include "platform/FileSystem.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace {

// Made on first use and kept for the whole run, as the program may ask again
// until it ends.
QPointer<QFileDialog>& OpenDialog = CoreState.OpenDialog;
QPointer<QFileDialog>& SaveDialog = CoreState.SaveDialog;

QFileDialog* Make(QPointer<QFileDialog>& dialog, QFileDialog::AcceptMode mode)
{
    // A QPointer turns null when its dialog is destroyed, so the next request makes a new one.
    if (!dialog) {
        dialog = new QFileDialog;
        // Qt's own dialog, whose name filters ignore case as the system's do.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(mode);
        // Saving must accept a name that does not exist yet; opening must not.
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    return dialog;
}

QFileDialog* Prepare(QFileDialog* dialog, const QString& title, const QString& Filter, const QString& FileName)
{
    const TFileDlgStart start = FileDlgStart(FileName);
    // The dialog is reused, so everything that depends on the call is set again here, replacing
    // what the previous caller left.
    dialog->setWindowTitle(title);
    const QStringList filters = FilterToNameFilters(Filter);
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.first());
    // The folder goes first because selectFile receives a bare name, which is looked up in the
    // dialog's current folder.
    dialog->setDirectory(start.Folder);
    dialog->setDefaultSuffix(start.DefaultExt);
    dialog->selectFile(start.Name);
    return dialog;
}

QString Chosen(const QFileDialog* dialog)
{
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QStringList FilterToNameFilters(const QString& Filter)
{
    QStringList result;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Parts are taken as pairs of description and masks. A last part without a partner is dropped:
    // "Text|*.txt;*.log|All" gives just "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (QString mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            mask = mask.trimmed();
            // "*.*" means every file, also those without an extension.
            masks << (mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
        }
        result << parts[i].trimmed() + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

TFileDlgStart FileDlgStart(const QString& FileName)
{
    const QString path = NormalizePath(FileName);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    TFileDlgStart start;
    // A normalised path "data/list.csv" gives folder "data", name "list.csv" and extension "csv".
    // Without a slash, or with the only one in front, the folder is empty and the executable's
    // folder steps in.
    start.Folder = slash > 0 ? path.left(slash) : QString();
    if (start.Folder.isEmpty())
        start.Folder = ExeFolder();
    start.Name = path.mid(slash + 1);
    // The dot is sought in the name alone, so one in a folder name does not count. The last one
    // wins: "a.tar.gz" gives "gz".
    const qsizetype dot = start.Name.lastIndexOf(QLatin1Char('.'));
    start.DefaultExt = dot >= 0 ? start.Name.mid(dot + 1) : QString();
    return start;
}

// The result is not scanned again, so four backslashes in a row become two, and three also become
// two.
QString SingleBackslashes(const QString& FileName)
{
    // One pass, left to right: each pair becomes one.
    return QString(FileName).replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QFileDialog* PrepareOpenDlg(const QString& Filter, const QString& FileName)
{
    return Prepare(Make(OpenDialog, QFileDialog::AcceptOpen), QStringLiteral("Deschide fisier"), Filter, FileName);
}

QFileDialog* PrepareSaveDlg(const QString& Filter, const QString& FileName)
{
    return Prepare(Make(SaveDialog, QFileDialog::AcceptSave), QStringLiteral("Salveaza fisier"), Filter, FileName);
}

bool OpenFileDlg(const QString& Filter, QString& FileName)
{
    QFileDialog* dialog = PrepareOpenDlg(Filter, FileName);
    // After a missing file the same dialog is shown again without a new Prepare, so the user goes
    // on from there instead of from the original starting point.
    while (dialog->exec() == QDialog::Accepted) {
        FileName = Chosen(dialog);
        if (QFileInfo(FileName).isFile())
            return true;
        QMessageBox(QMessageBox::NoIcon, TApplication::Title(), QStringLiteral("File not found!\r") + FileName,
                    QMessageBox::Ok)
            .exec();
    }
    return false;
}

bool SaveFileDlg(const QString& Filter, QString& FileName)
{
    QFileDialog* dialog = PrepareSaveDlg(Filter, FileName);
    // FileName is written only after acceptance, so a cancelled save leaves the caller's name as
    // it was.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    FileName = SingleBackslashes(Chosen(dialog));
    return true;
}
