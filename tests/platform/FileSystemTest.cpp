/*
 * Checks how files are looked up under the program's folder, using a temporary folder in its
 * place, and how separators are normalized.
 */
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(FileSystem, ExeFolderFollowsTheTestFolderAndComesBack)
{
    const QString before = ExeFolder();
    {
        // The inner block ends the object's life, and only then must the earlier folder be back.
        TempExeFolder folder;
        EXPECT_EQ(ExeFolder(), folder.Path());
    }
    EXPECT_EQ(ExeFolder(), before);
}

TEST(FileSystem, LookupIgnoresCaseAndBothSeparators)
{
    TempExeFolder folder;
    folder.Write(QStringLiteral("Defaults.Ini"), "x");
    folder.Write(QStringLiteral("Mesaje/Sub/Trace.txt"), "y");
    // Names that differ only in case: the first in code point order.
    folder.Write(QStringLiteral("Tie.ini"), "a");
    // 'I' (U+0049) comes before 'i' (U+0069), so "tie.Ini", which matches neither file exactly,
    // finds TIE.INI. An exact match still wins, as the "Tie.ini" case shows.
    folder.Write(QStringLiteral("TIE.INI"), "b");

    struct Case { const char* name; const char* expected; };
    const Case cases[] = {
        {"defaults.ini", "Defaults.Ini"},
        {"DEFAULTS.INI", "Defaults.Ini"},
        {"mesaje\\sub\\TRACE.TXT", "Mesaje/Sub/Trace.txt"},
        {"MESAJE/Sub/new.txt", "Mesaje/Sub/new.txt"},        // a missing file keeps its own case
        {"Missing\\Deeper\\File.dat", "Missing/Deeper/File.dat"},
        {"tie.Ini", "TIE.INI"},
        {"Tie.ini", "Tie.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExeFile(QString::fromUtf8(c.name)), folder.File(QString::fromUtf8(c.expected))) << c.name;
}

TEST(FileSystem, NormalizePathTurnsBackslashes)
{
    EXPECT_EQ(NormalizePath(QStringLiteral("C:\\a\\b/c")), QStringLiteral("C:/a/b/c"));
}
