// Loading and saving the service's settings file: defaults, the load rules
// of each kind, the ".bak" copy, what is written and what is kept byte for
// byte, and the failures that must leave the old file whole.
#include "SettingsTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Fixture shared by the tests below. Folder holds the real file on disk and Log takes the place of
// the operator, so a test writes bytes, calls Load() for a session, saves, and compares Bytes()
// with what it expects. GoogleTest builds a new fixture for each test, so neither files nor queued
// answers pass from one test to the next.
class SettingsFileTest : public ::testing::Test {
protected:
    QString Path() const { return Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")); }
    // Reads the file from disk at each call, so it shows what a save really left there and not
    // what a settings object holds in memory.
    QByteArray Bytes() const { return Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini")); }
    void WriteFile(const QByteArray& bytes) const { Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), bytes); }

    // Settings loaded from the file, with the recorder in place of the operator.
    std::unique_ptr<TZevuRavodaSettings> Load()
    {
        // Each call builds a separate settings object from the path, which lets a test stand in
        // for a later session: whatever it reports can only have come from the file.
        auto s = std::make_unique<TZevuRavodaSettings>(Path());
        // Set before the load, so that the questions, errors and confirmations of this object land
        // in Log.Shown and take their replies from Log.Answers.
        s->ShowMessageBox = Log.Box();
        s->LoadSettings();
        return s;
    }

    TempExeFolder Folder;
    TMessageLog Log;
};

// Every key, so that a save asks nothing and changes nothing by itself.
const QByteArray Complete = "; setari interfata\r\n"
                            "[Configurari]\r\n"
                            "DBTYPE=1\r\nDBNAME=srv:5433\r\nPG_DBNAME=erp\r\nNumeFirma=demo\r\nCodSubunitate=2\r\n"
                            "IntervalUpdate=1\r\nTimeOutConectareOracle=180\r\nToken_ZevuRavoda=tok\r\n"
                            "INVENTORY_ID=307\r\nGestiune=1;2\r\nIDArtCol=CODEXTERN\r\nUpdateStoc=D\r\n"
                            "SimulareStoc=N\r\nInclusivStocPromis=N\r\nUpdatePret=D\r\nSimularePret=N\r\n"
                            "OraUpdatePret=07:30\r\nPreluareComenzi=N\r\nGenerareAnulari=D\r\n"
                            "GenerareFactStorno=D\r\nGenerareRetur=D\r\nAltaCheie=pastrata\r\n"
                            "\r\n[PRETURI]\r\n; grupa = categorie\r\n7=EN\r\n";

TEST_F(SettingsFileTest, MissingFileShowsDefaultsAndWritesOnlyWhatHasAValue)
{
    // No file has been written yet, so these values are the built-in defaults. A combo without a
    // default stands at index -1, and showing defaults does not count as a modification.
    auto s = Load();
    EXPECT_TRUE(s->FileIsNew());
    EXPECT_EQ(s->FFisier(), Path());
    EXPECT_EQ(s->ItemIndex(QStringLiteral("DBTYPE")), 0);
    EXPECT_EQ(s->Text(QStringLiteral("PG_DBNAME")), QStringLiteral("postgres"));
    EXPECT_EQ(s->Text(QStringLiteral("CodSubunitate")), QStringLiteral("2"));
    EXPECT_EQ(s->Text(QStringLiteral("IntervalUpdate")), QStringLiteral("1"));
    EXPECT_EQ(s->Text(QStringLiteral("TimeOutConectareOracle")), QStringLiteral("180"));
    EXPECT_EQ(s->ItemIndex(QStringLiteral("IDArtCol")), 0);
    EXPECT_EQ(s->ItemIndex(QStringLiteral("IDPartCol")), -1);
    QStringList checked;
    // Collects the check boxes that start ticked, in the order of SettingDefs. The comparison
    // therefore depends on that table's order as well as on its defaults.
    for (const TSetareDef& def : SettingDefs)
        if (def.Tip == tsDN && s->Checked(QLatin1String(def.Cheie)))
            checked << QLatin1String(def.Cheie);
    EXPECT_EQ(checked, QStringList({"UpdateStoc", "UpdatePret", "PreluareComenzi", "GenerareAnulari",
                                    "GenerareFactStorno", "GenerareRetur"}));
    EXPECT_EQ(Prices(*s), QStringList());
    EXPECT_FALSE(s->Modificat());

    Log.Answers = {mrYes};
    ASSERT_TRUE(s->SaveSettings());
    // An unticked box is a value and is written as N, while an empty setting is left out when the
    // file has no such key. That is why SimulareStoc=N appears but DBNAME, NumeFirma and IDPartCol
    // do not.
    EXPECT_EQ(Bytes(), QByteArray("[Configurari]\r\nDBTYPE=0\r\nPG_DBNAME=postgres\r\nCodSubunitate=2\r\n"
                                  "IntervalUpdate=1\r\nTimeOutConectareOracle=180\r\nIDArtCol=CODEXTERN\r\n"
                                  "UpdateStoc=D\r\nSimulareStoc=N\r\nInclusivStocPromis=N\r\nUpdatePret=D\r\n"
                                  "SimularePret=N\r\nPreluareComenzi=D\r\nGenerareAnulari=D\r\n"
                                  "GenerareFactStorno=D\r\nGenerareRetur=D\r\n"));
    // There was no earlier file to copy, so the first save must not produce a backup.
    EXPECT_FALSE(QFile::exists(Path() + QStringLiteral(".bak")));
    EXPECT_FALSE(s->FileIsNew());
    EXPECT_EQ(s->FFisier(), Path());
}

TEST_F(SettingsFileTest, LoadRulesOfEachKind)
{
    // The lower-case section and key names must still be found, and blanks around names and values
    // must be dropped: "DBTYPE= 1 " loads as 1. In the price section "8=" is a row with an empty
    // category, while "=X" has no group and gives no row.
    WriteFile("[configurari]\r\n"
              "updatestoc=x\r\nSimulareStoc=d\r\nInclusivStocPromis=x\r\nUpdatePret=\r\nPreluareComenzi=n\r\n"
              "IDArtCol=codintern\r\nIDPartCol=CODCNAS\r\nDBTYPE= 1 \r\n"
              "NumeFirma=\r\nDBNAME =  srv \r\n"
              "[STATUS_COMANDA]\r\nNOUA=5\r\n"
              "[PRETURI]\r\n 7 = abc \r\n8=\r\n=X\r\n");
    auto s = Load();
    EXPECT_FALSE(s->FileIsNew());
    EXPECT_EQ(s->FFisier(), Path());
    struct {
        const char* Key;
        const char* Stored;
    } expected[] = {
        {"UpdateStoc", "D"},         // a "yes" default: anything but N
        {"SimulareStoc", "D"},       // a "no" default: D in any case
        {"InclusivStocPromis", "N"}, // ... and nothing else
        {"UpdatePret", "D"},         // an empty value is not N
        {"PreluareComenzi", "N"},
        {"SimularePret", "N"},       // missing: its default
        {"IDArtCol", "CODINTERN"},
        {"IDPartCol", ""},           // not one of its codes
        {"DBTYPE", "1"},
        {"NumeFirma", ""},           // there, empty: not the default
        {"DBNAME", "srv"},
        {"PG_DBNAME", "postgres"},
        {"NOUA", "5"},
        {"PRELUATA", ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(s->SettingValue(QLatin1String(e.Key)), QLatin1String(e.Stored)) << e.Key;
    // The file says "codintern", yet it matches the code CODINTERN, the second item of the combo,
    // so the index is 1.
    EXPECT_EQ(s->ItemIndex(QStringLiteral("IDArtCol")), 1);
    // The category stays "abc" here: loading trims it but does not change its case. Upper case
    // comes only with a save.
    EXPECT_EQ(Prices(*s), QStringList({"7=abc", "8="}));
    EXPECT_FALSE(s->Modificat());
}

TEST_F(SettingsFileTest, FormFillsItsControlsWhileLoadingWithoutMarkingModified)
{
    WriteFile(Complete);
    TZevuRavodaSettings s(Path());
    QString seenFirma;
    bool loadingSeen = false;
    // Runs inside LoadSettings(), while Incarcare() is true and the loaded values can already be
    // read. Changes made here, even a different text such as Gestiune=9 or a posted price row,
    // must not leave the settings marked as modified.
    s.OnLoaded = [&] {
        loadingSeen = s.Incarcare();
        seenFirma = s.Text(QStringLiteral("NumeFirma"));
        // The form's controls echo the values back, and a grid row is posted.
        s.SetText(QStringLiteral("NumeFirma"), seenFirma);
        s.SetText(QStringLiteral("Gestiune"), QStringLiteral("9"));
        s.MPreturi()->Edit();
        s.MPreturi()->Post();
    };
    // Marks the object as modified before the load, so the final check also proves that a load
    // clears an older mark and does not merely avoid setting a new one.
    s.SetText(QStringLiteral("DBNAME"), QStringLiteral("changed before"));
    EXPECT_TRUE(s.Modificat());
    s.LoadSettings();
    EXPECT_TRUE(loadingSeen);
    EXPECT_FALSE(s.Incarcare());
    EXPECT_EQ(seenFirma, QStringLiteral("demo"));
    EXPECT_FALSE(s.Modificat());
}

TEST_F(SettingsFileTest, ChangesMarkModified)
{
    WriteFile(Complete);
    // Each case starts from a new Load(), so the mark begins as false and one case cannot hide the
    // result of another. The text comparison is exact: "demo " differs from "demo" by one blank
    // and counts as a change, although a save trims blanks at the ends.
    const struct {
        const char* What;
        std::function<void(TZevuRavodaSettings&)> Change;
        bool Marks;
    } cases[] = {
        {"same text", [](auto& s) { s.SetText(QStringLiteral("NumeFirma"), QStringLiteral("demo")); }, false},
        {"new text", [](auto& s) { s.SetText(QStringLiteral("NumeFirma"), QStringLiteral("demo ")); }, true},
        {"check box", [](auto& s) { s.SetChecked(QStringLiteral("SimulareStoc"), true); }, true},
        {"combo", [](auto& s) { s.SetItemIndex(QStringLiteral("IDPartCol"), 1); }, true},
        {"price row posted",
         [](auto& s) { s.MPreturi()->AppendRecord({QStringLiteral("9"), QStringLiteral("X")}); }, true},
        {"price row deleted", [](auto& s) { s.MPreturi()->Delete(); }, true},
        {"price edit cancelled",
         [](auto& s) {
             // Opening a row for editing is not a change by itself; only a posted or deleted row
             // marks the settings, so a cancelled edit must leave them unmarked.
             s.MPreturi()->Edit();
             s.MPreturi()->Cancel();
         },
         false},
    };
    for (const auto& c : cases) {
        auto s = Load();
        c.Change(*s);
        EXPECT_EQ(s->Modificat(), c.Marks) << c.What;
    }
}

TEST_F(SettingsFileTest, ValuesOfAnotherKindAreRefused)
{
    TZevuRavodaSettings s(Path());
    // Accessors are tied to the kind of the setting: text into a check box, a check state from a
    // combo, or an index for an unknown key throws. The two lookups further down are lenient
    // instead: an unknown key gives an empty value and its own name as label, and case is ignored.
    EXPECT_THROW(s.SetText(QStringLiteral("UpdateStoc"), QStringLiteral("D")), Exception);
    EXPECT_THROW(s.Checked(QStringLiteral("DBTYPE")), Exception);
    EXPECT_THROW(s.SetItemIndex(QStringLiteral("NuExista"), 0), Exception);
    EXPECT_EQ(s.SettingValue(QStringLiteral("NuExista")), QString());
    EXPECT_EQ(s.SettingLabel(QStringLiteral("NuExista")), QStringLiteral("NuExista"));
    EXPECT_EQ(s.SettingLabel(QStringLiteral("dbname")), QStringLiteral("Baza de date"));
}

TEST_F(SettingsFileTest, UnreadableFileChangesNothing)
{
    // A directory at this path exists but cannot be read as a file, so the load fails instead of
    // taking the path as missing and showing defaults.
    QDir().mkpath(Path()); // a folder where the file should be
    TZevuRavodaSettings s(Path());
    s.SetText(QStringLiteral("NumeFirma"), QStringLiteral("x"));
    EXPECT_THROW(s.LoadSettings(), Exception);
    // The value typed before the failed load must survive it, and the loading flag must be down
    // again after the exception; otherwise later edits would be taken for part of a load.
    EXPECT_EQ(s.Text(QStringLiteral("NumeFirma")), QStringLiteral("x"));
    EXPECT_FALSE(s.Incarcare());
}

TEST_F(SettingsFileTest, SaveKeepsEveryByteItDoesNotOwn)
{
    // Windows-1250 with LF line ends, comments, foreign sections and keys.
    const QByteArray original = "; Configurare \xBA" "i \xFEinut\n"
                                "[Configurari]\n"
                                "DBTYPE = 1   \n"
                                "DBNAME=srv\n"
                                "Necunoscut=\xE2\x61\n"
                                "NumeFirma=demo\n"
                                "Token_ZevuRavoda=tok\nINVENTORY_ID=307\nGestiune=1\nPreluareComenzi=N\n"
                                "IDArtCol=CODEXTERN\nUpdateStoc=D\nSimulareStoc=N\nInclusivStocPromis=N\n"
                                "UpdatePret=D\nSimularePret=N\nGenerareAnulari=D\nGenerareFactStorno=D\n"
                                "GenerareRetur=D\nPG_DBNAME=postgres\nCodSubunitate=2\nIntervalUpdate=1\n"
                                "TimeOutConectareOracle=180\n"
                                "\n[Strain]\n;comentariu\ncheie = valoare cu \xE3\n  \n"
                                "[PRETURI]\n; grupe\n7 = EN\n8=DT\n"
                                "[Ultima]\nx=1";
    // The file already holds each own key that has a value, so a save has nothing to add. Lines
    // such as "DBTYPE = 1   " load as the same value and must keep their blanks, and the last line
    // must stay without a line end.
    WriteFile(original);
    {
        auto s = Load();
        ASSERT_TRUE(s->SaveSettings());
        EXPECT_EQ(Bytes(), original);
        // The backup is made even when the save changes nothing, and it holds the bytes from
        // before the save.
        EXPECT_EQ(Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini.bak")), original);
    }
    auto s = Load();
    // The name is given as UTF-8, where its last letter takes two bytes, C4 83. It must reach the
    // file as the single Windows-1250 byte E3, because the file keeps its own encoding.
    s->SetText(QStringLiteral("NumeFirma"), QString::fromUtf8("firm\xC4\x83"));
    s->MPreturi()->Last();
    s->MPreturi()->Delete();
    Log.Answers = {mrYes};
    ASSERT_TRUE(s->SaveSettings());
    // The expected file is the original with exactly two edits, one line rewritten and one
    // removed, so a stray change to any other byte fails the comparison.
    QByteArray expected = original;
    expected.replace("NumeFirma=demo\n", "NumeFirma=firm\xE3\n");
    expected.replace("8=DT\n", "");
    EXPECT_EQ(Bytes(), expected);
}

// A Windows-1250 file with CR LF whose own keys are written again: with
// another case and blanks, under a repeated header with foreign keys
// between, and a price group written again with other blanks. A save with
// nothing changed, then one with a change, drops exactly the later copies of
// the settings' own keys; a key repeated in a section the settings do not
// own, the group 07 beside 7, and every other byte stay; the next session
// reads what was saved.
TEST_F(SettingsFileTest, SaveDropsOnlyTheLaterCopiesOfItsOwnKeys)
{
    // The literal is split after \xBA because a hex escape takes in all the hex digits that follow
    // it, and the "a" of "ase" would become part of the escape.
    const QByteArray first = "; set\xE3ri\r\n"
                             "[Configurari]\r\n"
                             "DBTYPE=1\r\nDBNAME=srv:5433\r\nPG_DBNAME=erp\r\nNumeFirma=demo\r\nCodSubunitate=2\r\n"
                             "IntervalUpdate=1\r\nTimeOutConectareOracle=180\r\nToken_ZevuRavoda=tok\r\n"
                             "INVENTORY_ID=307\r\nGestiune=1;2\r\nIDArtCol=CODEXTERN\r\nUpdateStoc=D\r\n"
                             "SimulareStoc=N\r\nInclusivStocPromis=N\r\nUpdatePret=D\r\nSimularePret=N\r\n"
                             "OraUpdatePret=07:30\r\nPreluareComenzi=N\r\nGenerareAnulari=D\r\n"
                             "GenerareFactStorno=D\r\nGenerareRetur=D\r\n"
                             "[Strain]\r\nGestiune=9\r\ngestiune = \xBA" "ase\r\n"
                             "[PRETURI]\r\n7=EN\r\n 07 = AM \r\n";
    const QByteArray laterOwn[] = {" numefirma = vech\xE3 \r\n", "GESTIUNE=5\r\n", "\t7 = dt\r\n"};
    // "[ configurari ]" and "[preturi]" count as the same sections as their first headers despite
    // the blanks and the case. Their own keys are therefore repeats, while Alta and the comment
    // between them must stay, and so must both headers.
    const QByteArray original = first + "[ configurari ]\r\nAlta=\xFE\r\n" + laterOwn[0] + laterOwn[1] +
                                "; dupa\r\n[preturi]\r\n" + laterOwn[2] + "[Strain]\r\nGestiune=10\r\n";
    // The later lines differ in case or blanks from the first ones, so each replacement removes
    // just that one line. Gestiune=9 and Gestiune=10 under [Strain] are left alone.
    QByteArray kept = original;
    for (const QByteArray& line : laterOwn)
        kept.replace(line, "");
    WriteFile(original);
    {
        auto s = Load();
        // The first copy of a key wins on loading: demo and 1;2, not the later values. Groups are
        // compared as text, so 7 and 07 remain two rows, while the later "7 = dt" is ignored.
        EXPECT_EQ(s->SettingValue(QStringLiteral("NumeFirma")), QStringLiteral("demo"));
        EXPECT_EQ(s->SettingValue(QStringLiteral("Gestiune")), QStringLiteral("1;2"));
        EXPECT_EQ(Prices(*s), QStringList({"7=EN", "07=AM"}));
        ASSERT_TRUE(s->SaveSettings()) << Log.Texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(Bytes(), kept) << "nothing changed: only the later copies of the own keys go";
    {
        auto s = Load();
        s->SetText(QStringLiteral("Gestiune"), QStringLiteral("3"));
        ASSERT_TRUE(s->SaveSettings()) << Log.Texts().join(QLatin1Char('|')).toStdString();
    }
    QByteArray changed = kept;
    // The change goes into the line that was read, the first Gestiune, and leaves the ones under
    // [Strain] as they were.
    changed.replace("Gestiune=1;2\r\n", "Gestiune=3\r\n");
    EXPECT_EQ(Bytes(), changed);
    auto next = Load();
    EXPECT_EQ(next->SettingValue(QStringLiteral("Gestiune")), QStringLiteral("3"));
    EXPECT_EQ(next->SettingValue(QStringLiteral("NumeFirma")), QStringLiteral("demo"));
    EXPECT_EQ(Prices(*next), QStringList({"7=EN", "07=AM"}));
    EXPECT_FALSE(next->Modificat());
}

TEST_F(SettingsFileTest, SaveRulesForEmptyValuesAndPriceRows)
{
    // XYZ is not one of the codes for IDArtCol, so it loads as empty and the save writes
    // "IDArtCol=". The key is kept with an empty value because the file already has it.
    WriteFile("[Configurari]\r\nNumeFirma=\r\nIDArtCol=XYZ\r\nIDPartCol=CODINTERN\r\n"
              "[PRETURI]\r\n1=A\r\n; pastrat\r\n2=B\r\n");
    auto s = Load();
    SetSettings(*s, {{"IDPartCol", "-1"}});
    // Group 7 is given twice, once with blanks; after trimming, the later row wins and is saved as
    // 7=DT. The row without a group is skipped, "b" in upper case equals the stored 2=B, and group
    // 1 is no longer in the table, so its line goes.
    SetPrices(*s, {{" 7 ", " abc "}, {"", "Z"}, {"2", "b"}, {"7", "dt"}});
    Log.Answers = {mrYes};
    ASSERT_TRUE(s->SaveSettings());
    const QByteArray bytes = Bytes();
    EXPECT_TRUE(bytes.startsWith("[Configurari]\r\nNumeFirma=\r\nIDArtCol=\r\nIDPartCol=\r\n")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("Gestiune")) << "an empty value over a missing key";
    EXPECT_TRUE(bytes.endsWith("[PRETURI]\r\n; pastrat\r\n2=B\r\n7=DT\r\n")) << bytes.constData();
    EXPECT_EQ(s->MPreturi()->RecNo(), 1);
    // Trimming, upper case and the dropping of rows apply only to what is written; the table in
    // memory is not tidied by a save.
    EXPECT_EQ(Prices(*s), QStringList({" 7 = abc ", "=Z", "2=b", "7=dt"})) << "the rows stay as typed";
}

// Lines of every shape, in a file with CR LF and in one with LF: blanks and
// tabs around "=" and the value, "=" inside a value, a name without "=", a
// key written twice (its later line goes), a price line with blanks. A
// changed line is written name=value with the file's line end, an unchanged one keeps its bytes,
// and the next session reads back every value that was saved.
TEST_F(SettingsFileTest, EveryLineShapeSavedAndReadBackByTheNextSession)
{
    // Only the first "=" splits a line, so DBNAME loads as "srv = 1". The bare word Gestiune has
    // no "=" and is no key at all: it loads as empty, and the save leaves the word in place and
    // adds a separate Gestiune=1;2 line.
    const QByteArray before = "[Configurari]\n"
                              "NumeFirma\t=\tdemo\t\n"
                              "DBNAME = srv = 1 \n"
                              "Gestiune\n"
                              "SimbolCont=A\n"
                              "SimbolCont=B\n"
                              "IPRestServer =  10.0.0.1 \n"
                              "[PRETURI]\n 105 = pv \n";
    // The file's lines after the save (the keys the file lacked are added
    // with their defaults besides).
    const QList<QByteArray> after = {"NumeFirma=firma noua", "DBNAME=a = b", "Gestiune",     "SimbolCont=C",
                                     "IPRestServer =  10.0.0.1 ", "Gestiune=1;2", "[PRETURI]", "105=PV"};
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        // Works on a copy, because replace() changes the array it is called on and the second
        // round needs the LF text again.
        WriteFile(QByteArray(before).replace("\n", eol));
        {
            auto s = Load();
            EXPECT_EQ(s->SettingValue(QStringLiteral("NumeFirma")), QStringLiteral("demo"));
            EXPECT_EQ(s->SettingValue(QStringLiteral("DBNAME")), QStringLiteral("srv = 1"));
            EXPECT_EQ(s->SettingValue(QStringLiteral("Gestiune")), QString());
            EXPECT_EQ(s->SettingValue(QStringLiteral("SimbolCont")), QStringLiteral("A"));
            s->SetText(QStringLiteral("NumeFirma"), QStringLiteral(" firma noua\t"));
            s->SetText(QStringLiteral("DBNAME"), QStringLiteral("  a = b "));
            s->SetText(QStringLiteral("Gestiune"), QStringLiteral("1;2 "));
            s->SetText(QStringLiteral("SimbolCont"), QStringLiteral("C"));
            Log.Answers = {mrYes};
            ASSERT_TRUE(s->SaveSettings());
        }
        // Each expected line is looked for with a line end on both sides, so "Gestiune" cannot be
        // satisfied by "Gestiune=1;2". The line end put in front gives the first line of the file
        // one too.
        const QByteArray bytes = eol + Bytes();
        for (const QByteArray& line : after)
            EXPECT_TRUE(bytes.contains(eol + line + eol)) << line.constData() << " in\n" << bytes.constData();
        // In the CR LF round the two counts agree only if each LF belongs to a CR LF pair, which
        // catches rewritten or added lines that end in a bare LF.
        EXPECT_EQ(bytes.count("\n"), bytes.count(eol)) << "one line end throughout";
        EXPECT_FALSE(bytes.contains("SimbolCont=B")) << "a key written twice keeps one line";
        auto next = Load();
        const struct {
            const char* Key;
            const char* Value;
        } read[] = {{"NumeFirma", "firma noua"},
                    {"DBNAME", "a = b"},
                    {"Gestiune", "1;2"},
                    {"SimbolCont", "C"},
                    {"IPRestServer", "10.0.0.1"}};
        for (const auto& r : read)
            EXPECT_EQ(next->SettingValue(QLatin1String(r.Key)), QLatin1String(r.Value)) << r.Key;
        // Nobody touched this row, yet " 105 = pv " became 105=PV: its upper-case form differs
        // from the stored value, so the line counts as changed and is written again without
        // blanks.
        EXPECT_EQ(Prices(*next), QStringList({"105=PV"}));
        EXPECT_FALSE(next->Modificat());
    }
}

TEST_F(SettingsFileTest, BackupReplacesAnOlderOne)
{
    WriteFile(Complete);
    Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini.bak"), "old backup, longer than the file itself ....");
    auto s = Load();
    s->SetText(QStringLiteral("Gestiune"), QStringLiteral("3"));
    ASSERT_TRUE(s->SaveSettings());
    // The backup must hold the file as it was just before this save, not the older backup and not
    // the new Gestiune.
    EXPECT_EQ(Folder.Read(QStringLiteral("ZQZevuRavodaIntf.ini.bak")), Complete);
    EXPECT_TRUE(Bytes().contains("Gestiune=3\r\n"));
}

TEST_F(SettingsFileTest, ProblemsAskBeforeSaving)
{
    WriteFile(Complete);
    auto s = Load();
    // Complete passes without questions, so these two values are the only problems: an empty
    // token, and "7", which is not in the form HH:MM.
    SetSettings(*s, {{"Token_ZevuRavoda", ""}, {"OraUpdatePret", "7"}});
    s->SetText(QStringLiteral("Gestiune"), QStringLiteral("4"));
    Log.Answers = {mrNo};
    // Answering No stops the save before it touches the disk: no backup appears, the file keeps
    // its bytes and the changes stay pending, so the operator can correct them and save again.
    EXPECT_FALSE(s->SaveSettings());
    ASSERT_EQ(Log.Shown.size(), 1);
    const TShownMessage& question = Log.Shown[0];
    EXPECT_EQ(question.Text, QStringLiteral("Setarile au probleme pe care interfata le refuza la pornire:\r\n\r\n"
                                            "Token API : obligatoriu\r\n"
                                            "Ore trimitere preturi : \"7\" nu e o ora HH:MM\r\n"
                                            "\r\nSalvezi totusi?"));
    EXPECT_EQ(question.Type, mtWarning);
    EXPECT_EQ(question.Buttons.Bits(), mbYesNo.Bits());
    EXPECT_EQ(question.Default, mbNo);
    EXPECT_EQ(Bytes(), Complete);
    EXPECT_FALSE(QFile::exists(Path() + QStringLiteral(".bak")));
    EXPECT_TRUE(s->Modificat());

    Log.Answers = {mrYes};
    ASSERT_TRUE(s->SaveSettings());
    EXPECT_TRUE(Bytes().contains("Token_ZevuRavoda=\r\n"));
    EXPECT_FALSE(s->Modificat());
    // One message from the refused save plus two from this one, the same question again and then
    // the confirmation. Only the question needed an answer in the queue.
    ASSERT_EQ(Log.Shown.size(), 3);
    EXPECT_EQ(Log.Shown[2].Text, QStringLiteral("Setarile au fost salvate.\r\n\r\nInterfata (sau serviciul) citeste "
                                                "fisierul doar la pornire: modificarile se aplica dupa repornire."));
    EXPECT_EQ(Log.Shown[2].Type, mtInformation);
    EXPECT_EQ(Log.Shown[2].Buttons.Bits(), TMsgDlgButtons({mbOK}).Bits());
}

// A file that must not be replaced: the error names the file and the reason,
// the file keeps its bytes and the settings stay modified.
class RefusedSave : public SettingsFileTest {
protected:
    // Expects a file that holds Complete, loaded before the obstacle was set up. Exactly one
    // message may appear, so a question ahead of the error would fail the check. A failed ASSERT
    // here returns only from this helper, and the calling test goes on to its cleanup.
    void ExpectRefused(TZevuRavodaSettings& s, const QString& reason)
    {
        s.SetText(QStringLiteral("Gestiune"), QStringLiteral("3"));
        Log.Shown.clear();
        EXPECT_FALSE(s.SaveSettings());
        ASSERT_EQ(Log.Shown.size(), 1);
        EXPECT_EQ(Log.Shown[0].Type, mtError);
        EXPECT_TRUE(Log.Shown[0].Text.startsWith(QStringLiteral("Nu pot scrie fisierul ") + Path() + CRLF + CRLF))
            << Log.Shown[0].Text.toStdString();
        EXPECT_TRUE(Log.Shown[0].Text.contains(reason)) << Log.Shown[0].Text.toStdString();
        EXPECT_EQ(Bytes(), Complete);
        EXPECT_TRUE(s.Modificat());
        EXPECT_EQ(QDir(Folder.Path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList())
            << "no temporary file left";
    }
};

TEST_F(RefusedSave, ReadOnlyFile)
{
    WriteFile(Complete);
    auto s = Load();
    // Set after the load. Renaming a new file over this one needs write permission on the folder,
    // not on the file, so the save has to look at the file's own permissions to refuse.
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ExpectRefused(*s, QStringLiteral("doar pentru citire"));
}

TEST_F(RefusedSave, FileLockedWholeByAnotherProgram)
{
    WriteFile(Complete);
    auto s = Load();
    const int fd = ::open(QFile::encodeName(Path()).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so this shared lock conflicts with an
    // exclusive one taken through another descriptor even within one process. That lets the test
    // play the other program itself.
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    ExpectRefused(*s, QStringLiteral("blocat de alt program"));
    ::close(fd);
    // Closing the descriptor released the lock, and the refused change is still pending, so the
    // same object can now save it.
    EXPECT_TRUE(s->SaveSettings()) << "free again";
}

TEST_F(RefusedSave, FileWithARecordLock)
{
    WriteFile(Complete);
    auto s = Load();
    const int fd = ::open(QFile::encodeName(Path()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // Open file description locks require l_pid to be zero, which the empty braces ensure.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 10;
    lock.l_len = 5;
    // An ordinary F_SETLK lock is owned by the process and would not conflict with the save
    // running in this same process; F_OFD_SETLK ties the lock to this descriptor. A write lock
    // also needs the file open for writing, hence O_RDWR. Five locked bytes in the middle are
    // enough for a refusal.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    ExpectRefused(*s, QStringLiteral("blocat de alt program"));
    ::close(fd);
}

TEST_F(RefusedSave, DiskFullWhileWriting)
{
    WriteFile(Complete);
    auto s = Load();
    // The process may write no file larger than 64 bytes: the new file cannot be written whole.
    struct sigaction ignore {}, old {};
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write fails with EFBIG instead, whose text is the "File too large" expected below.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limit = saved;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, so the old value can be put back; both it and the signal action are process-wide and
    // would otherwise affect later tests.
    limit.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ExpectRefused(*s, QStringLiteral("File too large"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
}

TEST_F(RefusedSave, ValueTheFileCannotHold)
{
    WriteFile(Complete);
    auto s = Load();
    // Written out, this row would be "7=8=EN", which reads back as group 7 with category "8=EN",
    // so the save must refuse it.
    SetPrices(*s, {{"7=8", "EN"}});
    Log.Answers = {mrYes};
    s->SetText(QStringLiteral("Gestiune"), QStringLiteral("3"));
    EXPECT_FALSE(s->SaveSettings());
    // The problem question comes first and is answered Yes, then the write itself fails. With two
    // messages, ExpectRefused, which allows just one, cannot be used here.
    ASSERT_EQ(Log.Shown.size(), 2);
    EXPECT_TRUE(Log.Shown[1].Text.startsWith(QStringLiteral("Nu pot scrie fisierul "))) << Log.Shown[1].Text.toStdString();
    EXPECT_EQ(Bytes(), Complete);
}

TEST(SettingsMessages, GoThroughTheMessageDialog)
{
    TStateGuard state{CoreState};
    TempExeFolder folder;
    const QString path = folder.File(QStringLiteral("s.ini"));
    // ShowMessageBox is left unset, so the messages take the default route through the
    // application's dialog, which InteractiveMode and QuietAnswers steer.
    TZevuRavodaSettings s(path);
    s.LoadSettings();
    // Not interactive: the dialog answers nothing, so the question is not a Yes.
    ASSERT_FALSE(InteractiveMode);
    EXPECT_FALSE(s.SaveSettings());
    EXPECT_FALSE(QFile::exists(path));

    // With both flags set, the question that blocked the first attempt is answered without an
    // operator, and the same object now writes the file.
    InteractiveMode = true;
    QuietAnswers = true;
    EXPECT_TRUE(s.SaveSettings());
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
