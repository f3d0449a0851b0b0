/*
 * Checks an INI file class against real files: what it reads, which bytes it writes back, and how
 * it fails. An object loads its file when constructed, answers reads and takes changes in memory,
 * and touches the disk again in UpdateFile, so most tests write bytes, build an object, change it,
 * call UpdateFile and compare the bytes. Lines that were not changed must come back exactly, in
 * the file's own encoding and line ends where these can hold the text. Tables of cases drive the
 * parameterised tests for round trips, edits and failed writes. The last test covers the encoding
 * functions by themselves.
 */
#include "platform/MemIniFile.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The three bytes that mark a file as UTF-8.
const QByteArray Bom("\xEF\xBB\xBF");

// Text as Windows Notepad saves it in its Unicode encodings: UTF-16 with a byte-order mark.
QByteArray Utf16(const QString& text, bool littleEndian = true)
{
    // The encoders for a fixed byte order write no mark unless asked. With the flag the bytes
    // begin FF FE for little-endian and FE FF for big-endian.
    QStringEncoder encoder(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// Reads the file, writes it back with the given change and returns the bytes on disk.
QByteArray Rewrite(const TempExeFolder& dir, const QByteArray& before, const std::function<void(TMemIniFile&)>& change)
{
    // The file has to be there before the object is made, because the constructor reads it.
    dir.Write(QStringLiteral("t.ini"), before);
    TMemIniFile ini(dir.File(QStringLiteral("t.ini")));
    change(ini);
    // Changes stay in memory until this call, so the bytes read next are those it left on disk.
    ini.UpdateFile();
    return dir.Read(QStringLiteral("t.ini"));
}

// One file for the round trip. The bytes are a QByteArray because some cases hold nul bytes, and
// "what" names the case in a failure.
struct RoundTripCase {
    const char* what;
    QByteArray bytes;
};

class IniRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Passes a change that does nothing, so a difference can only come from reading and writing.
TEST_P(IniRoundTrip, UnchangedFileIsWrittenBackByteForByte)
{
    TempExeFolder dir;
    EXPECT_EQ(Rewrite(dir, GetParam().bytes, [](TMemIniFile&) {}), GetParam().bytes) << GetParam().what;
}

// Texts a careless reader would tidy up or damage. A case with nul bytes gives its length, since a
// plain literal would end at the first one. In the last two, a UTF-16 mark stands before bytes
// that are not valid UTF-16: a surrogate followed by "k", and 9 bytes, which leave half a code
// unit at the end. Their bytes must survive all the same.
INSTANTIATE_TEST_SUITE_P(
    Files, IniRoundTrip,
    ::testing::Values(
        RoundTripCase{"crlf with foreign sections and comments",
                      "; settings\r\n[Configurari]\r\nDB=PG\r\n\r\n[Strain]\r\n# not ours\r\nx = 1 \r\n"},
        RoundTripCase{"lf, odd case and blanks", "  [ configurari ]  \nKey  =  Value  \n\tTAB=\t1\n"},
        RoundTripCase{"no line end at the end", "[A]\r\nk=v"},
        RoundTripCase{"mixed line ends", "[A]\r\nk=v\nl=w\r\n"},
        RoundTripCase{"lines outside any section and without =", "orphan=1\n[A]\njust text\n=novalue\n[unclosed\n"},
        RoundTripCase{"duplicate sections and keys", "[A]\nk=1\nk=2\n[B]\n[a]\nk=3\n"},
        RoundTripCase{"utf-8 with byte-order mark", Bom + "[A]\r\nnume=Mihăilă Ștefan\r\n"},
        RoundTripCase{"utf-8 without byte-order mark", "[A]\nnume=Mihăilă Ștefan\n"},
        RoundTripCase{"windows-1250", "[A]\r\nnume=Mih\xE3il\xE3 \xAA\x74\x65\x66\x61n\r\n"},
        RoundTripCase{"windows-1250 with its undefined bytes", "[A]\r\nx=\x81\x83\x88\x90\x98\xFF\r\n"},
        RoundTripCase{"byte-order mark over windows-1250 text", Bom + "[A]\r\nx=\xE3\xE2\r\n"},
        RoundTripCase{"two byte-order marks", Bom + Bom + "[A]\nk=v\n"},
        RoundTripCase{"nul bytes and a lone carriage return", QByteArray("[A]\nk=a\0b\nl=x\ry\n", 16)},
        RoundTripCase{"empty file", ""}, RoundTripCase{"only blank lines", "\r\n\r\n"},
        RoundTripCase{"very long line", "[A]\nk=" + QByteArray(200000, 'x') + "\n"},
        RoundTripCase{"utf-16 little-endian", Utf16(QStringLiteral("; Notepad\r\n[A]\r\nnume=Mihăilă Ștefan\r\n"))},
        RoundTripCase{"utf-16 big-endian", Utf16(QStringLiteral("[A]\r\nk=€ 𝄞\r\n"), false)},
        RoundTripCase{"utf-16 byte-order mark only", Utf16(QString())},
        RoundTripCase{"a utf-16 mark before a lone surrogate", QByteArray("\xFF\xFE[\0A\0]\0\x00\xD8k\0", 12)},
        RoundTripCase{"a utf-16 mark before an odd byte count", QByteArray("\xFE\xFF\0[\0A\0]\0", 9)}));

TEST(MemIniFile, ReadsAsThePlatformDoes)
{
    TempExeFolder dir;
    // Each odd line here belongs to a case below. [CONFIGURARI] repeats the first section under
    // another spelling, so Late and a third Dup belong to Configurari.
    dir.Write(QStringLiteral("r.ini"),
              "orphan=1\r\n"
              "[Configurari]\r\n"
              "  Token =  abc=def==  \r\n"
              "Empty=\r\n"
              "; Comment=1\r\n"
              "no equals here\r\n"
              "Dup=first\r\n"
              "dup=second\r\n"
              "[ Other ]\r\n"
              "k=other\r\n"
              "[CONFIGURARI]\r\n"
              "Late=3\r\n"
              "Dup=third\r\n");
    TMemIniFile ini(dir.File(QStringLiteral("r.ini")));
    // Each look-up passes "?" as the default, so a missing key can be told from one that is
    // present but blank.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"configurari", "TOKEN", "abc=def=="}, // split at the first "=", blanks trimmed
        {"Configurari", "Empty", ""},          // present but blank: not the default
        {"Configurari", "; Comment", "?"},     // comments are not keys
        {"Configurari", "no equals here", "?"},
        {"Configurari", "DUP", "first"},       // first of duplicates
        {"configurari", "late", "3"},          // a repeated section continues the first
        {"other", "k", "other"},               // section name trimmed
        {"", "orphan", "?"},                   // keys before any section are not reachable
        {"Missing", "k", "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("?")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    // A repeated section is listed once, under its first spelling and with the blanks inside the
    // brackets gone.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Configurari"), QStringLiteral("Other")}));
    // A key found again, in the section or in its repeat, adds no entry: Dup stands three times in
    // the file and once here.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("CONFIGURARI")),
              (QStringList{QStringLiteral("Token"), QStringLiteral("Empty"), QStringLiteral("Dup"), QStringLiteral("Late")}));
    // Goes with ReadSection: the same keys in the same order, each with the value of its first
    // copy, so Dup is "first".
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("configurari")),
              (QStringList{QStringLiteral("Token=abc=def=="), QStringLiteral("Empty="), QStringLiteral("Dup=first"),
                           QStringLiteral("Late=3")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("OTHER")));
    // A name has to match whole; the beginning of "Other" is not enough.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Oth")));
    // A key with nothing after "=" still exists.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Configurari"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Other"), QStringLiteral("Token")));
}

TEST(MemIniFile, Utf16FilesReadAsText)
{
    TempExeFolder dir;
    // The same text in both byte orders; each pass overwrites the file and reads it with a new
    // object.
    for (bool littleEndian : {true, false}) {
        dir.Write(QStringLiteral("u.ini"),
                  Utf16(QStringLiteral("[Configurare]\r\nNume = Ștefan Mihăilă\r\n[Κλειδί]\r\nτιμή=ΑΒΓ\r\n"), littleEndian));
        TMemIniFile ini(dir.File(QStringLiteral("u.ini")));
        EXPECT_EQ(ini.ReadString(QStringLiteral("configurare"), QStringLiteral("NUME"), QString()),
                  QStringLiteral("Ștefan Mihăilă"));
        // Names compare without regard to case beyond ASCII too.
        EXPECT_EQ(ini.ReadString(QStringLiteral("ΚΛΕΙΔΊ"), QStringLiteral("ΤΙΜΉ"), QString()), QStringLiteral("ΑΒΓ"));
        // The names come back as the file spells them, whatever case they were asked for in.
        EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Configurare"), QStringLiteral("Κλειδί")}));
    }
}

// Many sections and keys: every key is found, writes land where they belong
// and the rest of the file comes back byte for byte.
TEST(MemIniFile, LargeFilesReadAndChangeInPlace)
{
    TempExeFolder dir;
    // Key k of section s has the value s * 10000 + k. As k stays below 2500, no two keys share a
    // value, so a key found in the wrong section shows at once: Cheie1234 of section 7 is 71234.
    QByteArray text = "; big\r\n";
    for (int s = 0; s < 40; ++s) {
        text += "[Sectiunea" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 2500; ++k)
            text += "Cheie" + QByteArray::number(k) + "=" + QByteArray::number(s * 10000 + k) + "\r\n";
        text += "\r\n";
    }
    dir.Write(QStringLiteral("big.ini"), text);
    TMemIniFile ini(dir.File(QStringLiteral("big.ini")));
    // Asks in other cases than the file uses, for every seventh key: 358 in each of the 40
    // sections.
    for (int s = 0; s < 40; ++s)
        for (int k = 0; k < 2500; k += 7)
            ASSERT_EQ(ini.ReadInteger(QStringLiteral("SECTIUNEA%1").arg(s), QStringLiteral("cheie%1").arg(k), -1),
                      s * 10000 + k);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Sectiunea39")).size(), 2500);
    // Three kinds of change before one write: a value replaced, a key added to a section in the
    // middle, and the first key of the last section removed.
    ini.WriteString(QStringLiteral("Sectiunea7"), QStringLiteral("Cheie1234"), QStringLiteral("schimbat"));
    ini.WriteString(QStringLiteral("Sectiunea7"), QStringLiteral("Noua"), QStringLiteral("n"));
    ini.DeleteKey(QStringLiteral("Sectiunea39"), QStringLiteral("Cheie0"));
    ini.UpdateFile();
    // The expected file is the original with three small replacements. Each searched text holds a
    // value that occurs once, so replace cannot hit another line.
    QByteArray expected = text;
    expected.replace("Cheie1234=71234\r\n", "Cheie1234=schimbat\r\n");
    // A new key goes straight after the section's last key, before the blank line that ends the
    // section.
    expected.replace("Cheie2499=72499\r\n", "Cheie2499=72499\r\nNoua=n\r\n");
    expected.replace("[Sectiunea39]\r\nCheie0=390000\r\n", "[Sectiunea39]\r\n");
    // Compared inside EXPECT_TRUE so that a failure does not print both files, which are over a
    // megabyte each.
    EXPECT_TRUE(dir.Read(QStringLiteral("big.ini")) == expected);

    // A file of nothing but line ends.
    dir.Write(QStringLiteral("ends.ini"), QByteArray(1000000, '\n'));
    TMemIniFile ends(dir.File(QStringLiteral("ends.ini")));
    // The new section takes its line end from the file, a bare line feed. No blank line is added
    // before it, as the last line is blank already.
    ends.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ends.UpdateFile();
    EXPECT_TRUE(dir.Read(QStringLiteral("ends.ini")) == QByteArray(1000000, '\n') + "[S]\nk=v\n");
}

// Changes one after another keep every look-up right.
TEST(MemIniFile, TheIndexFollowsEveryChange)
{
    TempExeFolder dir;
    // [a] continues [A] after [B], so lines added under the first header move both B's key and the
    // second part of A.
    dir.Write(QStringLiteral("c.ini"), "[A]\nk=1\n[B]\nx=1\n[a]\nk=dup\nz=2\n");
    TMemIniFile ini(dir.File(QStringLiteral("c.ini")));
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
    // Gives "?" for a key that is not found, so one comparison covers both present and absent
    // keys.
    const auto read = [&](const QString& s, const char* k) { return ini.ReadString(s, QString::fromLatin1(k), QStringLiteral("?")); };
    for (int i = 0; i < 300; ++i) // new keys before later sections move every later line
        ini.WriteString(a, QStringLiteral("n%1").arg(i), QString::number(i));
    EXPECT_EQ(read(a, "n0"), QStringLiteral("0"));
    EXPECT_EQ(read(a, "n299"), QStringLiteral("299"));
    EXPECT_EQ(read(b, "x"), QStringLiteral("1"));
    // z stands under the later [a], 300 lines further down than when the file was read.
    EXPECT_EQ(read(a, "z"), QStringLiteral("2"));
    // Removes k=1 under [A] and k=dup under [a]; had one stayed, the next read would find it.
    ini.DeleteKey(a, QStringLiteral("k"));
    EXPECT_EQ(read(a, "k"), QStringLiteral("?")); // every copy went
    ini.WriteString(c, QStringLiteral("k"), QStringLiteral("c"));
    // B is erased after C was added behind it, so this time C's lines move up and its look-up has
    // to follow.
    ini.EraseSection(b);
    EXPECT_EQ(read(b, "x"), QStringLiteral("?"));
    EXPECT_EQ(read(c, "k"), QStringLiteral("c"));
    EXPECT_EQ(read(a, "n150"), QStringLiteral("150"));
    for (int i = 0; i < 20000; ++i) // the same line rewritten many times
        ini.WriteString(c, QStringLiteral("k"), QString::number(i));
    EXPECT_EQ(read(c, "k"), QStringLiteral("19999"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{a, c}));
    ini.UpdateFile();
    // Read by a new object, so these answers come from the written file and not from the index
    // kept through the changes.
    TMemIniFile again(dir.File(QStringLiteral("c.ini")));
    // The 300 added keys and z; both copies of k are gone.
    EXPECT_EQ(again.ReadSection(a).size(), 301);
    EXPECT_EQ(again.ReadString(c, QStringLiteral("K"), QString()), QStringLiteral("19999"));
}

// Names compare without regard to case wherever the case differs: in every
// byte of long names, next to the characters around the letters ("@[`{"),
// and beyond ASCII, where a name may equal an ASCII one (the Kelvin sign and
// the long s fold to "k" and "s").
TEST(MemIniFile, NamesMatchInAnyCase)
{
    TempExeFolder dir;
    // Letters in mixed case, so that changing the whole name to lower or to upper case changes
    // some letters each way.
    const QByteArray letters = "AbCdEfGhIjKlMnOpQrStUvWxYz";
    QByteArray text = "[S]\n";
    // Names such as "@[AbC`{_^" for length 3. With 1 to 26 letters between six other characters
    // the names are 7 to 32 long, so letters and signs fall at many different offsets.
    for (int length = 1; length <= letters.size(); ++length)
        text += "@[" + letters.left(length) + "`{_^=" + QByteArray::number(length) + "\n";
    text += "sk=ascii\n[Mark]\nx=1\n";
    dir.Write(QStringLiteral("n.ini"), text);
    TMemIniFile ini(dir.File(QStringLiteral("n.ini")));
    for (int length = 1; length <= letters.size(); ++length) {
        const QString name = QStringLiteral("@[") + QString::fromLatin1(letters.left(length)) + QStringLiteral("`{_^");
        for (const QString& spelled : {name.toLower(), name.toUpper()})
            EXPECT_EQ(ini.ReadString(QStringLiteral("s"), spelled, QStringLiteral("?")), QString::number(length))
                << spelled.toStdString();
    }
    // Swaps "@" with "`" and "[" with "{" in the key of length 1. Each pair differs by the same
    // single bit as a capital and its small letter, so a comparison that just ignored that bit
    // would wrongly find the key.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("`{A@[_^"), QStringLiteral("?")), QStringLiteral("?"));
    // The long s and the Kelvin sign together must find the plain key "sk".
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("\u017F\u212A"), QStringLiteral("?")),
              QStringLiteral("ascii"));
    // The same folding applies to section names: this finds [Mark].
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAR\u212A"), QStringLiteral("X"), QStringLiteral("?")),
              QStringLiteral("1"));
    // Writing finds the key by the same rule, so the existing line is changed, not a second one
    // added, and it keeps its spelling "sk".
    ini.WriteString(QStringLiteral("S"), QStringLiteral("\u017FK"), QStringLiteral("set"));
    ini.UpdateFile();
    EXPECT_TRUE(dir.Read(QStringLiteral("n.ini")).endsWith("sk=set\n[Mark]\nx=1\n"));
}

// So many keys in one section that some names share the index's 32-bit hash
// (three pairs among these): each is still found, and a later copy of a key
// is still told from the first.
TEST(MemIniFile, EveryKeyOfAHugeSectionIsFound)
{
    TempExeFolder dir;
    constexpr int kKeys = 100000;
    QByteArray text = "[S]\n";
    for (int k = 0; k < kKeys; ++k)
        text += 'k' + QByteArray::number(k) + '=' + QByteArray::number(k) + '\n';
    // Two more keys of the same name: the one in [T] is separate, while the one under [s] is a
    // later copy of a key of [S] and must not replace it.
    text += "[T]\nK7=copy\n[s]\nk7=late\n";
    dir.Write(QStringLiteral("h.ini"), text);
    TMemIniFile ini(dir.File(QStringLiteral("h.ini")));
    // Every key is asked for, in the other case, and k7 must still give 7 and not "late". Stops at
    // the first miss to avoid a flood of failures.
    for (int k = 0; k < kKeys; ++k)
        ASSERT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K%1").arg(k), -1), k);
    // The first number that was not written.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("k%1").arg(kKeys)));
    // Exactly the number of keys written, so the late k7 did not count as a new one.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("s")).size(), kKeys);
    EXPECT_EQ(ini.ReadString(QStringLiteral("T"), QStringLiteral("k7"), QString()), QStringLiteral("copy"));
}

// Reading every section of a file of very many sections walks each section's
// own lines, not the whole file per section (which would take hours here).
// A section named again further down gives the keys under each of its
// headers, a key's first copy only, and keys added later under the first.
TEST(MemIniFile, EverySectionOfAFileOfManySectionsIsRead)
{
    TempExeFolder dir;
    constexpr int kSections = 100000;
    QByteArray text;
    // Three lines for each section, the last a comment, which has to be passed over in the
    // listings.
    for (int s = 0; s < kSections; ++s)
        text += "[s" + QByteArray::number(s) + "]\nk=" + QByteArray::number(s) + "\n; note\n";
    // Every thousandth section is opened again with its name in the other case. It holds a second
    // copy of k, to be ignored, and a new key, to be listed.
    for (int s = 0; s < kSections; s += 1000)
        text += "[S" + QByteArray::number(s) + "]\nK=again\nlater=" + QByteArray::number(s) + "\n";
    dir.Write(QStringLiteral("m.ini"), text);
    TMemIniFile ini(dir.File(QStringLiteral("m.ini")));
    // Added before anything is read. The key goes under the first [s5000], so it is listed before
    // "later", which stands under the repeated header.
    ini.WriteString(QStringLiteral("s5000"), QStringLiteral("added"), QStringLiteral("x"));
    const QStringList sections = ini.ReadSections();
    // The 100 repeated headers add no sections. Stops on a wrong count, since the loop below
    // indexes the list up to kSections.
    ASSERT_EQ(sections.size(), kSections);
    for (int s = 0; s < kSections; ++s) {
        const QString value = QString::number(s);
        // Builds the list in file order. For section 5000 it becomes k=5000, added=x, later=5000;
        // for most sections it is the first entry alone.
        QStringList expected{QStringLiteral("k=") + value};
        if (s == 5000)
            expected << QStringLiteral("added=x");
        if (s % 1000 == 0)
            expected << QStringLiteral("later=") + value;
        ASSERT_EQ(ini.ReadSectionValues(sections[s]), expected) << s;
        ASSERT_EQ(ini.ReadSection(sections[s]).size(), expected.size()) << s;
    }
}

// Rewriting a line many times leaves old text behind until it is compacted
// away; every line keeps its section and its key, and the file its bytes.
TEST(MemIniFile, CompactedTextKeepsEveryLine)
{
    TempExeFolder dir;
    // Holds a key above all sections and a second copy of [A], so that lines with no section and
    // with a repeated one are there when the old text is removed.
    const QByteArray text = "; top\nk=0\n[A]\nbig=\nk=1\n[B]\nk=2\n[a]\nk=3\nm=4\n";
    dir.Write(QStringLiteral("g.ini"), text);
    TMemIniFile ini(dir.File(QStringLiteral("g.ini")));
    const QString a = QStringLiteral("A");
    for (int i = 0; i < 40; ++i) // some 4 MB of old text
        ini.WriteString(a, QStringLiteral("big"), QString(100000, QLatin1Char('a' + i % 26)));
    // A short value after the long ones; the line keeps the name "big" although it is asked for as
    // "BIG".
    ini.WriteString(a, QStringLiteral("BIG"), QStringLiteral("small"));
    ini.WriteString(QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("5"));
    // m stands below every rewritten line, in the second copy of the section.
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("m"), QString()), QStringLiteral("4"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadSectionValues(a),
              (QStringList{QStringLiteral("big=small"), QStringLiteral("k=1"), QStringLiteral("m=4")}));
    ini.UpdateFile();
    // Only the two written lines differ from the start: big has its last value and n follows B's
    // last key. None of the long values may be left in the file.
    EXPECT_EQ(dir.Read(QStringLiteral("g.ini")), "; top\nk=0\n[A]\nbig=small\nk=1\n[B]\nk=2\nn=5\n[a]\nk=3\nm=4\n");
}

// A Windows-1250 byte anywhere in the file, alone among ASCII, makes it read as Windows-1250.
TEST(MemIniFile, OneWindows1250ByteAnywhereIsFound)
{
    TempExeFolder dir;
    // The text before the run of "x" is six bytes, so the odd byte moves from offset 6 to 23. It
    // is always the last byte, with no line end after it, where a check that takes several bytes
    // at a time could miss it. E3 would open a three-byte UTF-8 character, and with nothing after
    // it the file is not valid UTF-8.
    for (int before = 0; before <= 17; ++before) {
        dir.Write(QStringLiteral("c.ini"), "[A]\nk=" + QByteArray(before, 'x') + "\xE3");
        TMemIniFile ini(dir.File(QStringLiteral("c.ini")));
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()),
                  QString(before, QLatin1Char('x')) + QStringLiteral("ă"))
            << before;
    }
}

// A key belongs to the nearest section line above it, also in a later copy
// of a section; edits that move those lines keep every key in its section,
// in memory and in the file written.
struct SectionEditCase {
    const char* what;
    // Applied to the start file that all the cases share.
    std::function<void(TMemIniFile&)> change;
    // The whole file expected after UpdateFile.
    QByteArray after;
    // Look-ups that must give the same answer from the changed object and from a new one that
    // reads the file it wrote.
    std::vector<std::array<const char*, 3>> reads; // section, key, value ("?" missing)
};

class IniSectionEdit : public ::testing::TestWithParam<SectionEditCase> {};

// Makes the look-ups twice. The first round tests the index kept up to date through the edits, the
// second one built afresh from the written file; the two must agree on the section of every key
// asked for.
TEST_P(IniSectionEdit, KeysStayInTheirSections)
{
    const SectionEditCase& c = GetParam();
    TempExeFolder dir;
    // k occurs outside the sections, in [A], in [B] and in the later [a], each time with another
    // value, so a value read tells which line was found.
    dir.Write(QStringLiteral("e.ini"), "; top\r\nk=0\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n[a]\r\nm=3\r\nk=9\r\n");
    const QString path = dir.File(QStringLiteral("e.ini"));
    const auto check = [&](const TMemIniFile& ini, const char* when) {
        for (const auto& [section, key, value] : c.reads)
            EXPECT_EQ(ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?")),
                      QString::fromLatin1(value))
                << c.what << ", " << when << ": " << section << "/" << key;
    };
    {
        // This object is gone before the file is read again, so the second round cannot draw on
        // its memory.
        TMemIniFile ini(path);
        c.change(ini);
        check(ini, "in memory");
        ini.UpdateFile();
    }
    EXPECT_EQ(dir.Read(QStringLiteral("e.ini")), c.after) << c.what;
    check(TMemIniFile(path), "read again");
}

// In each case lines move and the look-ups then name keys on both sides of the place of the edit.
// The expected text fixes where a line goes: below the last key of the first copy when the key is
// new, and in its own place when it exists, even in a later copy.
INSTANTIATE_TEST_SUITE_P(
    Edits, IniSectionEdit,
    ::testing::Values(
        SectionEditCase{"key added to the first copy moves later sections down",
                        [](TMemIniFile& ini) { ini.WriteString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("4")); },
                        "; top\r\nk=0\r\n[A]\r\nk=1\r\nn=4\r\n\r\n[B]\r\nk=2\r\n[a]\r\nm=3\r\nk=9\r\n",
                        {{"A", "n", "4"}, {"A", "k", "1"}, {"B", "k", "2"}, {"a", "m", "3"}, {"C", "k", "?"}}},
        SectionEditCase{"key of a later copy changed where it stands",
                        [](TMemIniFile& ini) { ini.WriteString(QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("5")); },
                        "; top\r\nk=0\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n[a]\r\nm=5\r\nk=9\r\n",
                        {{"A", "m", "5"}, {"A", "k", "1"}, {"B", "k", "2"}}},
        SectionEditCase{"deleted key goes from every copy; added again it goes to the first",
                        [](TMemIniFile& ini) {
                            // Takes out k=1 and k=9. The first [A] then has no key left, so the
                            // new line goes directly below its header and before the blank line.
                            ini.DeleteKey(QStringLiteral("A"), QStringLiteral("k"));
                            ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("7"));
                        },
                        "; top\r\nk=0\r\n[A]\r\nk=7\r\n\r\n[B]\r\nk=2\r\n[a]\r\nm=3\r\n",
                        {{"A", "k", "7"}, {"B", "k", "2"}, {"A", "m", "3"}}},
        SectionEditCase{"erased section comes back at the end",
                        [](TMemIniFile& ini) {
                            // The old place of B is not remembered: the write that follows makes a
                            // new section at the end, after a blank line, without the old key k.
                            ini.EraseSection(QStringLiteral("b"));
                            ini.WriteString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("6"));
                            ini.WriteString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("4"));
                        },
                        "; top\r\nk=0\r\n[A]\r\nk=1\r\nn=4\r\n\r\n[a]\r\nm=3\r\nk=9\r\n\r\n[B]\r\nx=6\r\n",
                        {{"B", "k", "?"}, {"B", "x", "6"}, {"A", "m", "3"}, {"A", "n", "4"}}},
        SectionEditCase{"every copy of a section erased; the key above all sections stays outside",
                        [](TMemIniFile& ini) {
                            // The blank line after k=1 belonged to the section and goes with it.
                            // The comment and k=0 stand above the first header and stay.
                            ini.EraseSection(QStringLiteral("A"));
                            ini.WriteString(QStringLiteral("B"), QStringLiteral("m"), QStringLiteral("8"));
                        },
                        "; top\r\nk=0\r\n[B]\r\nk=2\r\nm=8\r\n",
                        {{"A", "k", "?"}, {"A", "m", "?"}, {"B", "m", "8"}, {"B", "k", "2"}}}));

// A file larger than the memory the process may have is a clear error.
TEST(MemIniFile, OutOfMemoryIsAnIniError)
{
    TempExeFolder dir;
    const QString path = dir.File(QStringLiteral("huge.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Gives the file a length of 1 GiB without writing data, far more than the 256 MiB the
        // child is left with.
        ASSERT_TRUE(f.resize(qint64(1) << 30)); // sparse: takes no disk
    }
    // In a child process, so the limit touches no other test.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path, so it runs no destructors and no exit handlers
    // of the test program it is a copy of. Its exit code is all it reports.
    if (child == 0) {
        // What the process holds now, and 256 MiB more.
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        const QByteArray text = status.readAll();
        // Takes the number from a line like "VmSize:   123456 kB". The 7 is the length of
        // "VmSize:", and the first word after it is the size in KiB.
        const qsizetype at = text.indexOf("VmSize:");
        const qint64 kib = text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().split(' ').value(0).toLongLong();
        rlimit limit {};
        ::getrlimit(RLIMIT_AS, &limit);
        // The limit counts bytes, hence the last factor: the present size plus 262144 KiB, times
        // 1024. A limit below the present size would leave no room even for the small allocations
        // of the test.
        limit.rlim_cur = rlim_t(kib + 256 * 1024) * 1024;
        ::setrlimit(RLIMIT_AS, &limit);
        // Only an INI exception whose message speaks of memory gives 0. A plain std::bad_alloc
        // that got through would end in 3.
        try {
            TMemIniFile ini(path);
            ::_exit(1);
        } catch (const EIniFileException& e) {
            ::_exit(e.Message().contains(QStringLiteral("memory")) ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so a crash or a kill for lack of memory fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read, 2: another error, 3: another exception";
}

// A byte-order mark inside the text is a character of a name like any other.
TEST(MemIniFile, AByteOrderMarkInsideTheTextIsText)
{
    TempExeFolder dir;
    // Only the first mark belongs to the file; the one before k is part of the key and the one
    // before v part of the value.
    dir.Write(QStringLiteral("m.ini"), Bom + "[S]\n" + Bom + "k=" + Bom + "v\n");
    TMemIniFile ini(dir.File(QStringLiteral("m.ini")));
    const QString key = QChar(0xFEFF) + QStringLiteral("k");
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")), QStringList{key});
    // The mark at the start of the value is not trimmed away as a blank would be.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), key, QString()), QChar(0xFEFF) + QStringLiteral("v"));
    ini.WriteString(QStringLiteral("S"), key, QStringLiteral("w"));
    ini.UpdateFile();
    // The key's mark is kept, while the value's mark went with the old value.
    EXPECT_EQ(dir.Read(QStringLiteral("m.ini")), Bom + "[S]\n" + Bom + "k=w\n");
}

TEST(MemIniFile, NumbersAndBooleans)
{
    TempExeFolder dir;
    // One key for each form of number: decimal with a sign, hexadecimal as "$1F" and "0x10",
    // digits followed by a letter, and a number too large for an int.
    dir.Write(QStringLiteral("n.ini"), "[N]\nd=-12\nh=$1F\nx=0x10\nbad=12a\nt=True\nz=0\nyes=1\nneg=-1\nbig=99999999999\n");
    TMemIniFile ini(dir.File(QStringLiteral("n.ini")));
    const QString n = QStringLiteral("N");
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("d"), 7), -12);
    // $1F is 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("h"), 7), 31);
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("x"), 7), 16);
    // "12a" is not read as 12: text that is a number only in part gives the default.
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("bad"), 7), 7);
    // 99999999999 does not fit 32 bits; the default comes back and not a cut-off number.
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("big"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("missing"), 7), 7);
    // A boolean is a non-zero number; text that is no number gives the default.
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("yes"), false));
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("neg"), false));
    EXPECT_FALSE(ini.ReadBool(n, QStringLiteral("z"), true));
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("t"), true));
    // Asked with both defaults: "True" is no number, so the answer follows the default and not the
    // word.
    EXPECT_FALSE(ini.ReadBool(n, QStringLiteral("t"), false));
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("missing"), true));

    ini.WriteBool(n, QStringLiteral("b1"), true);
    ini.WriteBool(n, QStringLiteral("b0"), false);
    // The smallest int, written as a difference because the literal 2147483648 does not fit an
    // int.
    ini.WriteInteger(n, QStringLiteral("i"), -2147483647 - 1);
    // Booleans are stored as the digits 1 and 0, the form ReadBool takes as numbers.
    EXPECT_EQ(ini.ReadString(n, QStringLiteral("b1"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(n, QStringLiteral("b0"), QString()), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("i"), 0), -2147483647 - 1);
}

// One file, one change and the bytes it must lead to. Comparing bytes and not text means that
// encoding, byte-order mark and line ends are checked along with the content.
struct ChangeCase {
    const char* what;
    QByteArray before;
    std::function<void(TMemIniFile&)> change;
    QByteArray after;
};

class IniChange : public ::testing::TestWithParam<ChangeCase> {};

// Goes through Rewrite, so the change is made in memory and seen on disk. Because the whole file
// is compared, a change to a neighbouring line fails as surely as a wrong value.
TEST_P(IniChange, OnlyTheChangedLinesDiffer)
{
    TempExeFolder dir;
    EXPECT_EQ(Rewrite(dir, GetParam().before, GetParam().change), GetParam().after) << GetParam().what;
}

// Makes a change that writes one value, for use in the table below. The inner function copies what
// it captures because it runs later, when W has returned; the two name pointers stay valid since
// they are given string literals.
const auto W = [](const char* s, const char* k, const QString& v) {
    return [=](TMemIniFile& ini) { ini.WriteString(QString::fromUtf8(s), QString::fromUtf8(k), v); };
};

// An encoding is kept while it can hold the text and would be recognised again; otherwise the file
// becomes UTF-8 with a mark. Windows-1250 has "ş" with a cedilla but not "ș" with a comma. The
// file beginning FE FF has 9 bytes after these two, an odd count, so it is not UTF-16; writing
// "22" for "1" makes them 10, and it would be read as UTF-16 next time. In the same way, without
// the byte E3 the pair C4 8D would read as one UTF-8 letter.
INSTANTIATE_TEST_SUITE_P(
    Writes, IniChange,
    ::testing::Values(
        // A changed line is written as the platform writes every line: the
        // value trimmed on both sides of "=", the name as spelt.
        ChangeCase{"value replaced, name spelling kept, blanks around = gone", "[A]\r\n  Key = old\r\n; c\r\n",
                   W("a", "KEY", QStringLiteral("new")), "[A]\r\nKey=new\r\n; c\r\n"},
        ChangeCase{"value replaced by one with blanks", "[A]\n105= pv \n", W("A", "105", QStringLiteral(" PV ")),
                   "[A]\n105=PV\n"},
        ChangeCase{"new key with a value with blanks", "[A]\n", W("A", "k", QStringLiteral("  v w  ")), "[A]\nk=v w\n"},
        ChangeCase{"value emptied", "[A]\nk = old\n", W("A", "k", QString()), "[A]\nk=\n"},
        ChangeCase{"value holding =", "[A]\nk=1\n", W("A", "k", QStringLiteral("a=b")), "[A]\nk=a=b\n"},
        ChangeCase{"new key after the section's last key, lf kept", "[A]\nk=1\n\n; about B\n[B]\nx=2\n",
                   W("a", "n", QStringLiteral("v")), "[A]\nk=1\nn=v\n\n; about B\n[B]\nx=2\n"},
        ChangeCase{"new key in an empty section", "[A]\r\n[B]\r\n", W("A", "n", QStringLiteral("v")),
                   "[A]\r\nn=v\r\n[B]\r\n"},
        ChangeCase{"new key goes to the first of duplicate sections", "[A]\nk=1\n[A]\nl=2\n",
                   W("A", "n", QStringLiteral("v")), "[A]\nk=1\nn=v\n[A]\nl=2\n"},
        ChangeCase{"first duplicate key is the one written", "[A]\nk=1\nk=2\n", W("A", "K", QStringLiteral("9")),
                   "[A]\nk=9\nk=2\n"},
        ChangeCase{"new section at the end after a blank line", "[A]\r\nk=1", W("B", "n", QStringLiteral("v")),
                   "[A]\r\nk=1\r\n\r\n[B]\r\nn=v\r\n"},
        ChangeCase{"new key after a last line without line end", "[A]\nk=1", W("A", "n", QStringLiteral("v")),
                   "[A]\nk=1\nn=v\n"},
        ChangeCase{"new file is written with crlf, plain ascii", "", W("S", "k", QStringLiteral("v")),
                   "[S]\r\nk=v\r\n"},
        ChangeCase{"new file with non-ascii text gets a byte-order mark", "", W("S", "k", QStringLiteral("ăîș")),
                   Bom + "[S]\r\nk=ăîș\r\n"},
        ChangeCase{"ascii file given non-ascii text gets a byte-order mark", "[S]\nk=v\n",
                   W("S", "k", QStringLiteral("ț")), Bom + "[S]\nk=ț\n"},
        ChangeCase{"utf-8 file without byte-order mark stays so", "[S]\nk=ă\n", W("S", "k", QStringLiteral("î")),
                   "[S]\nk=î\n"},
        ChangeCase{"windows-1250 file stays windows-1250", "[S]\r\nk=\xE3\r\n", W("S", "k", QStringLiteral("Şţî")),
                   "[S]\r\nk=\xAA\xFE\xEE\r\n"},
        ChangeCase{"windows-1250 file given comma-below letters becomes utf-8", "[S]\r\nk=\xE3\r\n",
                   W("S", "k", QStringLiteral("ș")), Bom + "[S]\r\nk=ș\r\n"},
        ChangeCase{"utf-16 file stays utf-16", Utf16(QStringLiteral("[S]\r\nk=ă\r\n; c\r\n")),
                   W("s", "n", QStringLiteral("ș")), Utf16(QStringLiteral("[S]\r\nk=ă\r\nn=ș\r\n; c\r\n"))},
        ChangeCase{"utf-16 big-endian file stays so", Utf16(QStringLiteral("[S]\nk=1\n"), false),
                   W("S", "k", QStringLiteral("2")), Utf16(QStringLiteral("[S]\nk=2\n"), false)},
        // A Windows-1250 file whose bytes, once changed, would read as another encoding.
        ChangeCase{"windows-1250 text that would read as utf-8", "[S]\nk=\xC4\x8D\nx=\xE3\n",
                   [](TMemIniFile& ini) { ini.DeleteKey(QStringLiteral("S"), QStringLiteral("x")); },
                   Bom + "[S]\nk=\xC3\x84\xC5\xA4\n"},
        ChangeCase{"windows-1250 text that would read as utf-16", "\xFE\xFF\n[S]\nk=1\n",
                   W("S", "k", QStringLiteral("22")), Bom + "\xC5\xA3\xCB\x99\n[S]\nk=22\n"},
        ChangeCase{"delete every copy of a key", "[A]\nk=1\nl=2\nK=3\n[a]\nk=4\n",
                   [](TMemIniFile& ini) { ini.DeleteKey(QStringLiteral("A"), QStringLiteral("k")); }, "[A]\nl=2\n[a]\n"},
        ChangeCase{"erase every copy of a section with its comments", "; top\n[A]\nk=1\n; a\n\n[B]\nx=1\n[a]\nz=2\n",
                   [](TMemIniFile& ini) { ini.EraseSection(QStringLiteral("A")); }, "; top\n[B]\nx=1\n"},
        ChangeCase{"deleting a missing key changes nothing", "[A]\nk=1\n",
                   [](TMemIniFile& ini) { ini.DeleteKey(QStringLiteral("A"), QStringLiteral("zz")); }, "[A]\nk=1\n"},
        // The first copy is the one read: it stays as it is, in its place.
        ChangeCase{"later copies of a key go, in the section and in its repeats", "[A]\n k = 1 \nl=2\nK=3\n[B]\nk=5\n[a]\nk=4\n",
                   [](TMemIniFile& ini) { ini.DeleteLaterCopies(QStringLiteral("a"), QStringLiteral("K")); },
                   "[A]\n k = 1 \nl=2\n[B]\nk=5\n[a]\n"},
        ChangeCase{"a first copy under a repeated header stays", "[A]\nl=2\n[B]\n[A]\nk=1\nk=2\n",
                   [](TMemIniFile& ini) { ini.DeleteLaterCopies(QStringLiteral("A"), QStringLiteral("k")); },
                   "[A]\nl=2\n[B]\n[A]\nk=1\n"},
        ChangeCase{"a key written once, or missing, changes nothing", "[A]\nk=1\n",
                   [](TMemIniFile& ini) {
                       // None of the three calls has anything to delete: a key with a single copy,
                       // a key that is missing and a section that is missing.
                       ini.DeleteLaterCopies(QStringLiteral("A"), QStringLiteral("k"));
                       ini.DeleteLaterCopies(QStringLiteral("A"), QStringLiteral("zz"));
                       ini.DeleteLaterCopies(QStringLiteral("Z"), QStringLiteral("k"));
                   },
                   "[A]\nk=1\n"}));

TEST(MemIniFile, WrittenValuesReadBack)
{
    TempExeFolder dir;
    const QString path = dir.File(QStringLiteral("w.ini"));
    // Values that would mean something else at the start of a line, such as "; not a comment" and
    // "[x]", are harmless here because the key and "=" stand before them: the line reads "k4=[x]".
    const QString values[] = {QStringLiteral("plain"), QStringLiteral("a=b=c"), QString(), QStringLiteral("; not a comment"),
                              QStringLiteral("[x]"), QStringLiteral("ăîâșț ĂÎÂȘȚ €"), QString(3000, QLatin1Char('z')),
                              QStringLiteral("o~:0123456789AB")};
    {
        // The file does not exist yet, so the object starts empty and UpdateFile creates it.
        TMemIniFile ini(path);
        int i = 0;
        for (const QString& v : values)
            ini.WriteString(QStringLiteral("S"), QStringLiteral("k%1").arg(i++), v);
        ini.UpdateFile();
    }
    TMemIniFile ini(path);
    // Counts from 0 again, so that K0 is matched with the first value written as k0.
    int i = 0;
    for (const QString& v : values)
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("K%1").arg(i++), QStringLiteral("?")), v);
    // The format keeps no blanks around a value.
    TMemIniFile blanks(path);
    // The blanks go when the value is written, so the read from memory already gives what a later
    // read of the file would; UpdateFile is not needed.
    blanks.WriteString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("  padded  "));
    EXPECT_EQ(blanks.ReadString(QStringLiteral("S"), QStringLiteral("b"), QString()), QStringLiteral("padded"));
}

TEST(MemIniFile, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    // The folder does not exist, so the object starts with no sections, and nothing here calls
    // UpdateFile.
    TMemIniFile ini(QStringLiteral("/nonexistent-folder/x.ini"));
    const QString s = QStringLiteral("S");
    // The line breaks would end the value and put a new section header into the file.
    EXPECT_THROW(ini.WriteString(s, QStringLiteral("k"), QStringLiteral("a\r\n[Injected]\r\nx=1")), EIniFileException);
    // A line is split at its first "=", so "a=b=v" would come back as key "a" with the value
    // "b=v".
    EXPECT_THROW(ini.WriteString(s, QStringLiteral("a=b"), QStringLiteral("v")), EIniFileException);
    EXPECT_THROW(ini.WriteString(s, QString(), QStringLiteral("v")), EIniFileException);
    // Blanks are trimmed from names, so this is the same as the empty name above.
    EXPECT_THROW(ini.WriteString(s, QStringLiteral("  "), QStringLiteral("v")), EIniFileException);
    // The line ";k=v" would be read as a comment and the key would be lost.
    EXPECT_THROW(ini.WriteString(s, QStringLiteral(";k"), QStringLiteral("v")), EIniFileException);
    // Name and value are each harmless alone, but together they make the line "[k=]", a section
    // header. The check therefore has to look at the finished line.
    EXPECT_THROW(ini.WriteString(s, QStringLiteral("[k"), QStringLiteral("]")), EIniFileException);
    // Section names are checked as well: a line break would cut the header in two.
    EXPECT_THROW(ini.WriteString(QStringLiteral("a\nb"), QStringLiteral("k"), QStringLiteral("v")), EIniFileException);
    // A refused write leaves nothing behind, not even the empty section S it would have needed.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(MemIniFile, KeyWhoseLineLooksLikeASectionStart)
{
    // "[abc=1" is no section header (it does not end in "]"), so it is the key "[abc".
    TempExeFolder dir;
    const QByteArray before = "[S]\n[abc=1\n";
    dir.Write(QStringLiteral("k.ini"), before);
    TMemIniFile ini(dir.File(QStringLiteral("k.ini")));
    // Found in another case, as with any key name.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("[ABC"), QString()), QStringLiteral("1"));
    // A value ending in "]" would turn the line into a section header.
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("[abc"), QStringLiteral("x]")), EIniFileException);
    // The refused write left the old value in place.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("[abc"), QString()), QStringLiteral("1"));
    // A value without "]" at the end keeps the line a key, so the same name can be written.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("[abc"), QStringLiteral("2"));
    ini.UpdateFile();
    EXPECT_EQ(dir.Read(QStringLiteral("k.ini")), QByteArray("[S]\n[abc=2\n"));
}

TEST(MemIniFile, MissingFileIsEmptyAndUnreadableFileRaises)
{
    TempExeFolder dir;
    TMemIniFile missing(dir.File(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.ReadSections().isEmpty());
    // Loading a missing file does not create it; only writing does.
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("none.ini"))));
    // A folder under the file's name is there but cannot be read as a file. This must raise and
    // not count as a missing file, which would look like empty settings.
    QDir(dir.Path()).mkdir(QStringLiteral("folder.ini"));
    EXPECT_THROW(TMemIniFile(dir.File(QStringLiteral("folder.ini"))), EIniFileException);
}

TEST(MemIniFile, BackslashSplitsFolders)
{
    TempExeFolder dir;
    dir.Write(QStringLiteral("sub/b.ini"), "[A]\nk=1\n");
    // On Linux a backslash is an ordinary character in a file name, so the class has to turn it
    // into a folder separator to find sub/b.ini.
    TMemIniFile ini(dir.Path() + QStringLiteral("\\sub\\b.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("1"));
}

// Ways to make the replacement of a file fail; each returns false when the
// environment cannot set it up, and undoes itself in its destructor.
class FailingReplace {
public:
    enum Kind { WriteStopsMidway, FolderOrFileLocked };
    // Puts the obstacle in place at once; from here to the destructor the write is meant to fail.
    // Ready() tells whether that worked and has to be asked before a failure is expected.
    FailingReplace(Kind kind, const QString& folder, const QString& file)
        : FKind(kind), FFolder(folder), FFile(file)
    {
        if (kind == WriteStopsMidway) {
            // A file-size limit makes the write of the new text fail part-way.
            std::signal(SIGXFSZ, SIG_IGN);
            // Kept so that the destructor can put it back.
            getrlimit(RLIMIT_FSIZE, &FOldLimit);
            // Only the soft limit is lowered; the hard one stays, so the process may raise the
            // limit again afterwards.
            rlimit small = FOldLimit;
            // 64 bytes: the write can begin but a text of some 4000 characters cannot be finished.
            // With the signal ignored, the write returns an error and does not end the process.
            small.rlim_cur = 64;
            FReady = setrlimit(RLIMIT_FSIZE, &small) == 0;
        } else if (geteuid() != 0) {
            // A folder we may not write to: no temporary file can be made.
            FReady = QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else {
            // The administrator writes anywhere; an immutable old file makes the final rename fail.
            FReady = SetImmutable(true);
        }
    }
    // Chooses its branch by the same two tests as the constructor, so it undoes what was set up
    // there, also when the test is skipped.
    ~FailingReplace()
    {
        if (FKind == WriteStopsMidway)
            setrlimit(RLIMIT_FSIZE, &FOldLimit);
        else if (geteuid() != 0)
            QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            SetImmutable(false);
    }
    bool Ready() const { return FReady; }

private:
    // Sets or clears the file's immutable flag. Returns false when the file cannot be opened or
    // the file system or the user's rights do not allow it; the constructor then reports not
    // ready.
    bool SetImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(FFile).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        // Reads the present flags first, because the call below sets them all together and would
        // clear the others.
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Not tried when reading failed: flags would then not hold the file's real ones.
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    Kind FKind;
    QString FFolder, FFile;
    // Used only for WriteStopsMidway.
    rlimit FOldLimit{};
    // Stays false until the constructor's set-up has succeeded.
    bool FReady = false;
};

class IniFailedWrite : public ::testing::TestWithParam<FailingReplace::Kind> {};

// A failed UpdateFile must raise, leave the file as it was and remove whatever it had begun. Runs
// once for a write that breaks off and once for a folder or file that cannot be changed.
TEST_P(IniFailedWrite, LeavesTheOldFileWholeAndNoLitter)
{
    TempExeFolder dir;
    const QByteArray old = "[A]\r\nk=old\r\n";
    dir.Write(QStringLiteral("f.ini"), old);
    const QString path = dir.File(QStringLiteral("f.ini"));
    TMemIniFile ini(path);
    // Far longer than the 64 bytes a file may have in the first kind of failure.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QString(4000, QLatin1Char('n')));
    {
        // The inner block ends the obstacle before the checks below, so that they look at the
        // folder under normal conditions.
        FailingReplace failing(GetParam(), dir.Path(), path);
        // The skip returns from the test, and the destructor runs on the way out.
        if (!failing.Ready())
            GTEST_SKIP() << "cannot make the write fail here";
        EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    }
    EXPECT_EQ(dir.Read(QStringLiteral("f.ini")), old);
    // The folder holds the old file alone, so no half-written temporary file was left.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("f.ini")});
}

INSTANTIATE_TEST_SUITE_P(Failures, IniFailedWrite,
                         ::testing::Values(FailingReplace::WriteStopsMidway, FailingReplace::FolderOrFileLocked));

TEST(TextEncoding, Utf8ValidityAndWindows1250)
{
    // Lengths matter here: the case with a nul byte gives its own, as the literal would otherwise
    // stop after "a".
    struct {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"", true}, {"plain", true}, {"\xC4\x83", true}, {QByteArray("a\0b", 3), true},
        {"\xE3", false},             // a Windows-1250 "ă"
        {"\xC4", false},             // cut short at the end
        {"\xC0\x80", false},         // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();

    // Every byte value once, in order, so a character's place in the decoded text is its byte.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString decoded = DecodeCp1250(all);
    // Two samples pin the table itself: E3 is "ă" and 80 is the euro sign. The round trip below
    // would also pass with a wrong table, as long as it was wrong in both directions.
    EXPECT_EQ(decoded[0xE3], QChar(0x0103));
    EXPECT_EQ(decoded[0x80], QChar(0x20AC));
    QByteArray back;
    ASSERT_TRUE(EncodeCp1250(decoded, back));
    // All 256 bytes return, so the ones Windows-1250 leaves undefined must also decode to
    // characters of their own that encode back to the same byte.
    EXPECT_EQ(back, all);
    // The letter with a comma below has no byte in Windows-1250, and the function reports that by
    // returning false.
    EXPECT_FALSE(EncodeCp1250(QStringLiteral("ș"), back));
    // The direct conversion must agree with decoding first and then encoding as UTF-8, for every
    // byte.
    EXPECT_EQ(Cp1250ToUtf8(all), decoded.toUtf8());

    // The same kind of table for UTF-16, with the byte order for each case. The bytes 3D D8 00 DE,
    // read little-endian, are D83D and DE00: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. A high
    // surrogate counts only with a low one directly after it.
    struct {
        QByteArray bytes;
        bool littleEndian, valid;
    } utf16[] = {
        {"", true, true},
        {QByteArray("a\0", 2), true, true},
        {QByteArray("\0a", 2), false, true},
        {QByteArray("\x3D\xD8\x00\xDE", 4), true, true},  // a pair: U+1F600
        {QByteArray("\x3D\xD8", 2), true, false},          // a high surrogate at the end
        {QByteArray("\x00\xDE\x3D\xD8", 4), true, false},  // the pair the wrong way round
        {QByteArray("a\0b", 3), true, false},              // half a code unit
    };
    for (const auto& c : utf16)
        EXPECT_EQ(IsValidUtf16(c.bytes, c.littleEndian), c.valid) << c.bytes.toHex().constData();
}

} // namespace
