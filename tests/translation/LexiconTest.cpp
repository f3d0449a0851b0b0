// Lexicons: the key rule, writing and finding translations, the skip rules,
// and the lexicon file with its restructuring.
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrLexicon.h"
#include "framework/translation/TranslationFiles.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <functional>

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks how translations are stored under a reduced form of their source text and how they
// survive a trip through the lexicon file. LexiconKey turns a text into its key, TTavrLexicon
// writes and finds entries by that key in a memory table, and Flush saves the table for a later
// lexicon to load. The fixture gives each test its own temporary program folder, so a test has to
// write any file it later expects to load. The remaining tests cover handing the generated lexicon
// to a handler, and files that are damaged or have other fields.
QString S(const char* text) { return QString::fromUtf8(text); }

TEST(LexiconKey, DropsSymbolsAndRaisesAsciiLetters)
{
    // Only ASCII letters are raised: "ăşţ x=1" keeps its first three letters in lower case and
    // becomes "ăşţX=1". The equals sign stays in a key, so it is not what empties
    // "ShowRecordCodeField=X"; that text gets no key at all, like one made only of symbols.
    const struct {
        const char* Text;
        const char* Key;
    } cases[] = {
        {"Salvare (F2)...", "SALVAREF2"},
        {"a-b_c d", "ABCD"},
        {"ShowRecordCodeField=X", ""},
        {"[.,;()-_&*!'?\"#/\\|^@]\r\n", ""},
        {"Închide", "ÎNCHIDE"},
        {"ăşţ x=1", "ăşţX=1"},
        {"Linia 1\r\nLinia 2", "LINIA1LINIA2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LexiconKey(S(c.Text)), S(c.Key)) << c.Text;
}

class LexiconTest : public ProgramFormatsTest {
protected:
    // An empty first constructor argument puts the lexicon directly in Multilang, so this is the
    // file the LexiconLocal_EN lexicons load and save.
    QString LocalFile() const { return Folder.File(QStringLiteral("Multilang/LexiconLocal_EN.FDS")); }
    TempExeFolder Folder;
};

TEST_F(LexiconTest, WritesAndFindsThroughTheKey)
{
    // The arguments are the subfolder of Multilang, the file name without its extension, whether
    // to restructure the columns on loading, and whether to start empty instead of reading the
    // file.
    TTavrLexicon lex(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
    EXPECT_EQ(lex.Path, Folder.Path() + QStringLiteral("/Multilang/"));
    EXPECT_EQ(lex.FName, QStringLiteral("LexiconLocal_EN.FDS"));
    lex.Write(S("Salvare"), S("Save"));
    EXPECT_EQ(lex.Find(S("salvare!"), S("salvare!")), S("Save"));
    // "SALVARE." and "Salvare" share the key SALVARE, so this write replaces the first translation
    // and the record count stays at 1.
    lex.Write(S("SALVARE."), S("Store"));
    EXPECT_EQ(lex.Find(S("Salvare"), S("Salvare")), S("Store"));
    EXPECT_EQ(lex.LexTbl()->RecordCount(), 1);

    // Placeholders and numbers are not translations.
    for (const char* value : {"", "...", "=", "%", "-", "12,5", "7"})
        lex.Write(S("Alt text"), S(value));
    // Here the translation is acceptable but the source has only symbols, so its key is empty and
    // nothing is stored.
    lex.Write(S("?!"), S("empty key"));
    EXPECT_EQ(lex.LexTbl()->RecordCount(), 1);

    // "12,5" is no integer, so it is looked up (key "125"); "7" is not.
    lex.Write(S("12,5"), S("doisprezece"));
    lex.Write(S("7"), S("sapte"));
    EXPECT_EQ(lex.Find(S("12,5"), S("12,5")), S("doisprezece"));
    // Both arguments are the same text, so a lookup that finds nothing gives back exactly what was
    // asked for.
    EXPECT_EQ(lex.Find(S("7"), S("7")), S("7"));
    EXPECT_EQ(lex.Find(S("-"), S("-")), S("-"));
    EXPECT_EQ(lex.Find(S("Necunoscut"), S("Necunoscut")), S("Necunoscut"));
    // The longest key is SALVARE with 7 characters and the longest translation is "doisprezece"
    // with 11.
    EXPECT_EQ(lex.MaxKeyLen, 7);
    EXPECT_EQ(lex.MaxValLen, 11);
}

TEST_F(LexiconTest, RestructuredFileHasColumnsOfTheLongestEntries)
{
    {
        TTavrLexicon lex(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
        lex.Write(S("Iesire"), S("Exit"));
        lex.Write(S("Renunta"), S("Cancel"));
        lex.Flush(true);
    }
    TMemTable saved;
    saved.LoadFromFile(LocalFile());
    // The columns shrink to the longest entries: RENUNTA takes 7 characters and "Cancel" takes 6.
    EXPECT_EQ(saved.FieldDefs()[0].Size, 7);
    EXPECT_EQ(saved.FieldDefs()[1].Size, 6);

    TTavrLexicon again(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
    // The maxima follow the loaded entries, while KeyLen is the width of the column in memory.
    // Restructuring on load widens that column to 3000, though the file stores 7.
    EXPECT_EQ(again.MaxKeyLen, 7);
    EXPECT_EQ(again.MaxValLen, 6);
    EXPECT_EQ(again.KeyLen, 3000);
    EXPECT_EQ(again.Find(S("iesire"), S("iesire")), S("Exit"));
    again.Write(S("Salvare si iesire"), S("Save and exit"));
    again.Flush(true);
    saved.LoadFromFile(LocalFile());
    EXPECT_EQ(saved.RecordCount(), 3);
    // "Salvare si iesire" loses its spaces and becomes SALVARESIIESIRE, 15 characters; "Save and
    // exit" keeps its spaces and takes 13.
    EXPECT_EQ(saved.FieldDefs()[0].Size, 15);
    EXPECT_EQ(saved.FieldDefs()[1].Size, 13);

    // Loaded as stored: the file's sizes, and still found without regard to case.
    TTavrLexicon plain(QString(), QStringLiteral("LexiconLocal_EN"), false, false);
    EXPECT_EQ(plain.KeyLen, 15);
    EXPECT_EQ(plain.ValLen, 13);
    EXPECT_EQ(plain.Find(S("RENUNTA"), S("RENUNTA")), S("Cancel"));
}

// A lexicon loaded as stored has narrow columns in its file; what is written
// into it later is kept whole, found whole and saved whole (a cut key would
// no longer match its text).
TEST_F(LexiconTest, LongerEntriesThanTheStoredColumnsAreNeverCut)
{
    {
        TTavrLexicon lex(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
        lex.Write(S("Da"), S("Yes"));
        lex.Flush(true);
    }
    const QString source = S("Salvează documentul curent și închide fereastra");
    const QString text = QString(4000, QLatin1Char('t'));
    // The passes share one file. The first saves without restructuring, starting from the narrow
    // columns of "Da"; the second rewrites the same entry in a file whose columns already fit it.
    for (const bool restructure : {false, true}) {
        SCOPED_TRACE(restructure);
        {
            TTavrLexicon lex(QString(), QStringLiteral("LexiconLocal_EN"), false, false);
            // Only the first pass still sees the column made for the key DA; by the second, the
            // file has been saved with the long key.
            if (!restructure) {
                EXPECT_EQ(lex.KeyLen, 2); // the stored column
            }
            lex.Write(source, text);
            // The entry must be whole in memory before any save, since Find looks for the full
            // key.
            EXPECT_EQ(lex.Find(source, source), text);
            lex.Flush(restructure);
        }
        TTavrLexicon again(QString(), QStringLiteral("LexiconLocal_EN"), false, false);
        EXPECT_EQ(again.Find(source, source), text);
        EXPECT_EQ(again.Find(S("da"), S("da")), S("Yes"));
        // With or without restructuring, the saved key column ends up exactly as wide as the
        // longest key.
        EXPECT_EQ(again.KeyLen, int(LexiconKey(source).size()));
        EXPECT_EQ(again.ValLen, 4000);
    }
}

TEST_F(LexiconTest, LoadLexiconForHandsTheGeneratedLexiconToItsHandler)
{
    TStateGuard state{TranslationState};
    CurrentLanguage = QStringLiteral("EN");
    bool called = false;
    const auto handler = [&called](TMemTable& table) {
        // Set before the checks, because a failing ASSERT leaves only this lambda and the test
        // would go on.
        called = true;
        EXPECT_EQ(table.IndexName(), S("Unic"));
        // The lookup goes straight to the table's index, without LexiconKey, so the index itself
        // must match "iesire" to the stored IESIRE.
        ASSERT_TRUE(table.FindKey({S("iesire")}));
        EXPECT_EQ(table.FieldByName(S("Text"))->AsString(), S("Exit"));
    };
    // Without a handler nothing is read; without the lexicon an error says so.
    EXPECT_NO_THROW(LoadLexiconFor({}));
    EXPECT_THROW(LoadLexiconFor(handler), EDatabaseError);
    EXPECT_FALSE(called);

    {
        TTavrLexicon lex(QStringLiteral("RO"), QStringLiteral("Lexicon_EN"), true, true);
        lex.Write(S("Ieșire"), S("Exit"));
        // This is a second entry, not a replacement: the key keeps "ș" as it is, so it differs
        // from the one with a plain S.
        lex.Write(S("Iesire"), S("Exit"));
        lex.Flush(true);
    }
    LoadLexiconFor(handler);
    EXPECT_TRUE(called);

    Folder.Write(QStringLiteral("Multilang/RO/Lexicon_EN.FDS"), "damaged");
    EXPECT_THROW(LoadLexiconFor(handler), EDatabaseError);
}

TEST_F(LexiconTest, LoadEmptyStartsOverAndLanguageFolders)
{
    {
        TTavrLexicon lex(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
        lex.Write(S("Iesire"), S("Exit"));
        lex.Flush(false);
    }
    TTavrLexicon fresh(QString(), QStringLiteral("LexiconLocal_EN"), true, true);
    EXPECT_EQ(fresh.LexTbl()->RecordCount(), 0);
    fresh.Write(S("Da"), S("Yes"));
    fresh.Flush(true);
    TMemTable saved;
    saved.LoadFromFile(LocalFile());
    // One record shows that the save replaced the old file: "Iesire" was not merged back in.
    EXPECT_EQ(saved.RecordCount(), 1);

    TTavrLexicon generated(QStringLiteral("RO"), QStringLiteral("Lexicon_EN"), true, true);
    generated.Write(S("Nu"), S("No"));
    generated.Flush(true);
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("Multilang/RO/Lexicon_EN.FDS"))));
}

TEST_F(LexiconTest, DamagedFileRaises)
{
    Folder.Write(QStringLiteral("Multilang/LexiconLocal_EN.FDS"), "not a table");
    EXPECT_THROW(TTavrLexicon(QString(), QStringLiteral("LexiconLocal_EN"), true, false), EDatabaseError);
    EXPECT_THROW(TTavrLexicon(QString(), QStringLiteral("LexiconLocal_EN"), false, false), EDatabaseError);
}

// A lexicon or a form's translation file of another layout is refused for
// its fields before any of its records is read.
TEST_F(LexiconTest, FilesOfAnotherLayoutAreRefusedBeforeTheirRecords)
{
    Folder.Write(QStringLiteral("Multilang/LexiconLocal_EN.FDS"), ForeignMemTableFile());
    Folder.Write(QStringLiteral("FrmAlt.FDS"), ForeignMemTableFile());
    const struct {
        const char* What;
        std::function<void()> Load;
        const char* Reason;
    } cases[] = {
        {"lexicon", [] { TTavrLexicon(QString(), QStringLiteral("LexiconLocal_EN"), false, false); },
         "is not a lexicon"},
        {"lexicon restructured", [] { TTavrLexicon(QString(), QStringLiteral("LexiconLocal_EN"), true, false); },
         "is not a lexicon"},
        {"translation file", [this] { LoadTranslationFile(Folder.File(QStringLiteral("FrmAlt.FDS"))); },
         "is not a file of translated texts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            c.Load();
            // Reached only when the load raises nothing, which would mean the foreign layout was
            // accepted.
            ADD_FAILURE() << "loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Reason))) << qPrintable(e.Message());
            EXPECT_FALSE(e.Message().contains(QLatin1String("UTF-8"))) << "its records were read";
        }
    }
}

} // namespace
