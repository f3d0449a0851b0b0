/*
 * Turns "description|mask" filter texts into Qt name filters, splits a proposed file name into
 * starting folder, name and extension, and prepares the open and save dialogs from both. There is
 * one dialog of each kind, used again by later calls, so each preparation has to replace what the
 * one before it set. The dialogs are only inspected here and never run, so no test waits for a
 * user.
 */
#include "framework/core/WinOpenDlg.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Masks parted by ";" become blank-separated, and blanks around them are dropped. "*.*" turns into
// "*", because as a plain wildcard it would leave out names without a dot. A last description with
// no mask is skipped, while the pairs before it stay.
TEST(FileDialogs, FilterTexts)
{
    struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"(*.exe)|*.exe", {S("(*.exe) (*.exe)")}},
        {"Text|*.txt|Toate|*.*", {S("Text (*.txt)"), S("Toate (*)")}},
        {"Imagini|*.bmp;*.jpg; *.png", {S("Imagini (*.bmp *.jpg *.png)")}},
        {"", {}},
        {"Fara masca", {}}, // a description without its mask is no filter
        {"A|*.a|B", {S("A (*.a)")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterToNameFilters(S(c.filter)), c.expected) << c.filter;
}

// Backslashes count as separators and come back as "/". A bare name, or one with a single leading
// backslash, starts in the executable's folder. The extension is what follows the last dot, in its
// own case: "Export.Tar.GZ" gives "GZ". A closing separator means a folder without a name.
TEST(FileDialogs, StartingFolderNameAndExtension)
{
    TempExeFolder exe;
    struct {
        QString fileName;
        QString folder, name, ext;
    } cases[] = {
        {QString(), ExeFolder(), QString(), QString()},
        {S("raport.csv"), ExeFolder(), S("raport.csv"), S("csv")},
        {S("\\raport.csv"), ExeFolder(), S("raport.csv"), S("csv")},
        {S("/srv/date/Export.Tar.GZ"), S("/srv/date"), S("Export.Tar.GZ"), S("GZ")},
        {S("C:\\Date\\fara_extensie"), S("C:/Date"), S("fara_extensie"), QString()},
        {S("/srv/date/"), S("/srv/date"), QString(), QString()},
    };
    for (const auto& c : cases) {
        const TFileDlgStart start = FileDlgStart(c.fileName);
        EXPECT_EQ(start.Folder, c.folder) << c.fileName.toStdString();
        EXPECT_EQ(start.Name, c.name) << c.fileName.toStdString();
        EXPECT_EQ(start.DefaultExt, c.ext) << c.fileName.toStdString();
    }
}

TEST(FileDialogs, DialogsAreSharedAndPreparedForEachCall)
{
    TempExeFolder exe;
    // The folder must exist: canonicalPath() is empty for a missing one, and two empty paths would
    // compare as equal.
    QDir(exe.Path()).mkdir(S("alt"));
    QFileDialog* open = PrepareOpenDlg(S("Text|*.txt|Toate|*.*"), QString());
    EXPECT_EQ(open->windowTitle(), S("Deschide fisier"));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(open->directory()).canonicalPath(), QDir(exe.Path()).canonicalPath());
    EXPECT_EQ(open->selectedNameFilter(), S("Text (*.txt)"));
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);

    // The same object comes back, now with the second call's folder, suffix and filters in place
    // of the first call's.
    EXPECT_EQ(PrepareOpenDlg(S("Csv|*.csv"), exe.File(S("alt/date.csv"))), open);
    EXPECT_EQ(QDir(open->directory()).canonicalPath(), QDir(exe.File(S("alt"))).canonicalPath());
    EXPECT_EQ(open->defaultSuffix(), S("csv"));
    EXPECT_EQ(open->nameFilters(), QStringList{S("Csv (*.csv)")});

    QFileDialog* save = PrepareSaveDlg(S("Ini|*.ini"), exe.File(S("alt/setari.ini")));
    EXPECT_NE(save, open);
    EXPECT_EQ(save->windowTitle(), S("Salveaza fisier"));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->defaultSuffix(), S("ini"));
    EXPECT_EQ(PrepareSaveDlg(QString(), QString()), save);
    // Preparing a dialog must not open it; that is left to the caller.
    EXPECT_FALSE(open->isVisible());
    EXPECT_FALSE(save->isVisible());
}

TEST(FileDialogs, SavedNamesLoseDoubledBackslashes)
{
    // In this source each backslash is itself doubled, so the text passed in has two at each place
    // and the result has one.
    EXPECT_EQ(SingleBackslashes(S("C:\\\\Date\\\\a.txt")), S("C:\\Date\\a.txt"));
    // One pass: four become two, three become two.
    EXPECT_EQ(SingleBackslashes(S("\\\\\\\\srv\\x")), S("\\\\srv\\x"));
    EXPECT_EQ(SingleBackslashes(S("a\\\\\\b")), S("a\\\\b"));
    EXPECT_EQ(SingleBackslashes(S("/home/u/a.txt")), S("/home/u/a.txt"));
}

} // namespace
