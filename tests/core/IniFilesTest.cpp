#include "framework/core/CoreStartup.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrCtrl32Global.h"
#include "framework/core/TavrHolder.h"
#include "platform/FileSystem.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <array>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// The built-in keys: password files and scrambled settings made for them stop
// reading if they ever change.
const std::array<const char*, 8> Keys = {
    "EIG.6|vbuirv#,2Q_@cSH", "n.eZjbZxEMJm.-ykw", "8*N", "St24soA!/#/",
    "D06WY", "rD}efwh&O3PBE", "}XV]x;<", "P,,QCFFbE^R>]|82jK-",
};

int KeyOf(QChar selector)
{
    // "0"/"8" key 1, "1"/"9" key 2, ... "7"/"F" key 8.
    const QString first = S("01234567"), second = S("89ABCDEF");
    return first.contains(selector) ? int(first.indexOf(selector)) : int(second.indexOf(selector));
}

QString KeyHex(int key)
{
    QString hex;
    for (const char* c = Keys[size_t(key)]; *c; ++c)
        hex += QString::number(int(*c), 16).toUpper();
    return hex;
}

QString Mix(const QString& digits, const QString& key)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i)
        out += QString::number(digits.mid(i, 1).toInt(nullptr, 16) ^ key.mid(i % key.size(), 1).toInt(nullptr, 16), 16)
                   .toUpper();
    return out;
}

// The inverse of the descrambling, which the program itself never needs:
// six passes run backwards, each with its own selector digit.
QString Scramble(const QString& plain, const QString& selectors)
{
    QString text;
    for (const QChar c : plain)
        text += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    for (int pass = 5; pass >= 0; --pass)
        text = selectors[pass] + Mix(text, KeyHex(KeyOf(selectors[pass])));
    return text;
}

TEST(Scrambling, ScrambledValueRule)
{
    struct {
        const char* value;
        bool scrambled;
    } cases[] = {
        {"o~:0123ABCD", true},         // marker and 8 digits, 11 characters
        {"o~:0123ABC", false},         // 7 digits: 10 characters in all
        {"o~:0123ABCDE", false},       // 9 digits: odd count
        {"o~:0123abcd", false},        // lower-case digits do not count
        {"o~:0123ABCG", false},        // not a hexadecimal digit
        {"o~:0123 ABC", false},        // a blank
        {"O~:0123ABCD", false},        // marker is case-sensitive
        {"x~:0123ABCD", false}, {"0123ABCDEFAB", false}, {"", false},
        {"o~:", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsScrambledValue(S(c.value)), c.scrambled) << c.value;
}

TEST(Scrambling, DescramblesWhatTheInverseMakes)
{
    struct {
        const char* plain;
        const char* selectors;
    } cases[] = {
        {"x", "8B1E07"}, {"Parola#2026", "3A9F0C"}, {"QUIVERLAMP", "000000"}, {"~ !", "FFFFFF"},
        {"café noir ÿ", "123456"}, {"", "ABCDEF"},
    };
    for (const auto& c : cases) {
        const QString scrambled = Scramble(S(c.plain), S(c.selectors));
        EXPECT_EQ(DescrambleText(scrambled), S(c.plain)) << c.plain;
    }
    // Fixed texts made outside the program keep reading the same.
    EXPECT_EQ(DescrambleText(S("3F96D3E7C3DD841B3B2F386471C2")), S("Parola#2026"));
    EXPECT_EQ(DescrambleText(S("8F1F7C82")), S("x"));
    // Six selecting characters and two digits give one character; a last unpaired digit is dropped.
    EXPECT_EQ(DescrambleText(S("8F1F7C82")).size(), 1);
    EXPECT_EQ(DescrambleText(S("8F1F7C82") + S("5")).size(), 1);
    EXPECT_EQ(DescrambleText(S("000000")), QString());
    EXPECT_EQ(DescrambleText(QString()), S("QUIVERLAMP"));
    // Lower-case data digits read as digits.
    EXPECT_EQ(DescrambleText(S("3F96D3E7C3DD841B3B2F386471C2").toLower().replace(0, 1, S("3"))), S("Parola#2026"));
}

TEST(Scrambling, RefusesTextThatIsNotScrambled)
{
    for (const char* text : {"00000", "g00000", "a00000", "0000G0", "00 000", "8F1F7C8Z"})
        EXPECT_THROW(DescrambleText(S(text)), EConvertError) << text;
}

TEST(IniFiles, PathRuleAndScrambledValues)
{
    TempExeFolder exe;
    const QString scrambled = S("o~:") + Scramble(S("secret"), S("C0FFEE"));
    exe.Write(S("Settings.INI"), ("[Conn]\r\nPass=" + scrambled + "\r\nShort=o~:0123ABC\r\nPlain=abc\r\n").toUtf8());
    exe.Write(S("sub/Other.ini"), "[Conn]\r\nPlain=from sub\r\n");

    // A bare name is the file beside the executable, found whatever its case.
    EXPECT_EQ(ReadIniString(S("conn"), S("PASS"), S("?"), S("settings.ini")), S("secret"));
    EXPECT_EQ(ReadIniString(S("Conn"), S("Short"), S("?"), S("settings.ini")), S("o~:0123ABC"));
    EXPECT_EQ(ReadIniString(S("Conn"), S("Plain"), S("?"), S("settings.ini")), S("abc"));
    EXPECT_EQ(ReadIniString(S("Conn"), S("Missing"), S("dflt"), S("settings.ini")), S("dflt"));
    // The default goes through the same test.
    EXPECT_EQ(ReadIniString(S("Conn"), S("Missing"), scrambled, S("settings.ini")), S("secret"));
    // ReadExeIni gives values as stored.
    EXPECT_EQ(ReadExeIni(S("Conn"), S("Pass"), S("settings.ini")), scrambled);
    EXPECT_EQ(ReadExeIni(S("Conn"), S("Missing"), S("settings.ini")), QString());
    // A name with a separator is a path used unchanged, with "\" or "/".
    EXPECT_EQ(ReadIniString(S("Conn"), S("Plain"), S("?"), exe.Path() + S("\\sub\\Other.ini")), S("from sub"));
    EXPECT_EQ(ReadIniString(S("Conn"), S("Plain"), S("?"), exe.Path() + S("/sub/Other.ini")), S("from sub"));
    // ReadExeIni always joins the name to the executable's folder.
    EXPECT_EQ(ReadExeIni(S("Conn"), S("Plain"), S("Sub\\other.ini")), S("from sub"));
    // Missing and unreadable files give the default.
    EXPECT_EQ(ReadIniString(S("Conn"), S("Plain"), S("dflt"), S("none.ini")), S("dflt"));
    QDir(exe.Path()).mkdir(S("dir.ini"));
    EXPECT_EQ(ReadIniString(S("Conn"), S("Plain"), S("dflt"), S("dir.ini")), S("dflt"));
    EXPECT_EQ(ReadExeIni(S("Conn"), S("Plain"), S("dir.ini")), QString());
}

TEST(IniFiles, WrittenValuesReadBackUnlessScrambledInForm)
{
    // Made before the folder, which the platform state holds.
    TStateGuard state{CoreState, PlatformState};
    TempExeFolder exe;
    const QString values[] = {S("simplu"), S("cu = egal"), QString(), S("ăîșțâ")};
    for (const QString& v : values) {
        WriteIniString(S("Sect"), S("Key"), v, S("New.ini"));
        EXPECT_EQ(ReadIniString(S("Sect"), S("Key"), S("?"), S("New.ini")), v);
    }
    // The value the file holds already leaves the file as it is; another one
    // replaces it with a new file.
    const auto inode = [&exe] {
        struct stat st {};
        return ::stat(QFile::encodeName(exe.File(S("New.ini"))).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    WriteIniString(S("Sect"), S("Key"), values[3], S("New.ini"));
    EXPECT_EQ(inode(), before);
    WriteIniString(S("Sect"), S("Key"), S("altul"), S("New.ini"));
    EXPECT_NE(inode(), before);
    EXPECT_EQ(ReadIniString(S("Sect"), S("Key"), S("?"), S("New.ini")), S("altul"));
    // A value written in the scrambled form is stored unchanged and read descrambled.
    const QString scrambled = S("o~:") + Scramble(S("pw"), S("123456"));
    WriteIniString(S("Sect"), S("Key"), scrambled, S("New.ini"));
    EXPECT_EQ(ReadExeIni(S("Sect"), S("Key"), S("New.ini")), scrambled);
    EXPECT_EQ(ReadIniString(S("Sect"), S("Key"), S("?"), S("New.ini")), S("pw"));
    // A write that cannot be done is swallowed, and leaves a trace line.
    QStringList traced;
    InitCoreUnit();
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    CoreState.TraceReceiver->OnTraceMsg = [&traced](const QString& line) { traced.append(line); };
    CoreState.TraceReceiver->Exclusive = true;
    QDir(exe.Path()).mkdir(S("dir.ini"));
    WriteIniString(S("Sect"), S("Key"), S("v"), S("dir.ini"));
    WriteIniString(S("Sect"), S("Key"), S("two\r\nlines"), S("New.ini"));
    EXPECT_EQ(ReadIniString(S("Sect"), S("Key"), S("?"), S("New.ini")), S("pw"));
    // So does a read that cannot be done: the caller gets its default.
    EXPECT_EQ(ReadIniString(S("Sect"), S("Key"), S("?"), S("dir.ini")), S("?"));
    EXPECT_EQ(ReadExeIni(S("Sect"), S("Key"), S("dir.ini")), QString());
    ASSERT_EQ(traced.size(), 4);
    EXPECT_TRUE(traced[0].startsWith(S("WriteIniString: Cannot open file"))) << traced[0].toStdString();
    EXPECT_TRUE(traced[1].startsWith(S("WriteIniString: An INI value cannot hold a line break"))) << traced[1].toStdString();
    EXPECT_TRUE(traced[2].startsWith(S("ReadIniString: ")) && traced[2].contains(S("dir.ini"))) << traced[2].toStdString();
    EXPECT_TRUE(traced[3].startsWith(S("ReadExeIni: ")) && traced[3].contains(S("dir.ini"))) << traced[3].toStdString();
}

TEST(IniFiles, OpenExeIniAndExeSubFolder)
{
    TempExeFolder exe;
    exe.Write(S("ZQOPTION.INI"), "[U]\nk=1\n");
    {
        std::unique_ptr<TMemIniFile> ini = OpenExeIni(S("ZQOption"));
        EXPECT_EQ(ini->ReadString(S("U"), S("k"), QString()), S("1"));
        ini->WriteString(S("U"), S("k"), S("2"));
        ini->UpdateFile();
    }
    EXPECT_EQ(exe.Read(S("ZQOPTION.INI")), QByteArray("[U]\nk=2\n"));
    QDir(exe.Path()).mkdir(S("Locked.ini"));
    EXPECT_THROW(OpenExeIni(S("Locked")), EIniFileException);

    EXPECT_EQ(ExeSubFolder(S("Mesaje")), ExeFolder() + S("/Mesaje/"));
    EXPECT_TRUE(QFileInfo(exe.File(S("Mesaje"))).isDir());
    EXPECT_EQ(ExeSubFolder(S("a\\b\\c")), ExeFolder() + S("/a/b/c/"));
    EXPECT_TRUE(QFileInfo(exe.File(S("a/b/c"))).isDir());
    EXPECT_EQ(ExeSubFolder(S("MESAJE")), ExeFolder() + S("/Mesaje/")); // the folder there, whatever its case
    const int entries = int(QDir(exe.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
    EXPECT_EQ(ExeSubFolder(QString()), ExeFolder() + S("/"));
    EXPECT_EQ(int(QDir(exe.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()), entries);
    exe.Write(S("plainfile"), "x");
    EXPECT_THROW(ExeSubFolder(S("plainfile")), EInOutError);
}

TEST(IniFiles, PasswordFile)
{
    TempExeFolder exe;
    const QString pw = Scramble(S("Parola!"), S("9A0B1C"));
    struct {
        const char* what;
        const char* file; // nullptr: no file
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"no file", nullptr, {}, "QUIVERLAMP"},
        {"one line", "ZQ_APP_TAVRDB2.pwd", pw.toLatin1(), "Parola!"},
        {"one line and its end", "zq_app_tavrdb2.PWD", pw.toLatin1() + "\r\n", "Parola!"},
        {"one line after a byte-order mark", "ZQ_APP_TAVRDB2.pwd", "\xEF\xBB\xBF" + pw.toLatin1() + "\n", "Parola!"},
        {"two lines", "ZQ_APP_TAVRDB2.pwd", pw.toLatin1() + "\r\n" + pw.toLatin1(), "QUIVERLAMP"},
        {"line and an empty line", "ZQ_APP_TAVRDB2.pwd", pw.toLatin1() + "\r\n\r\n", "QUIVERLAMP"},
        {"single empty line", "ZQ_APP_TAVRDB2.pwd", "\r\n", "QUIVERLAMP"},
        {"empty file", "ZQ_APP_TAVRDB2.pwd", "", "QUIVERLAMP"},
    };
    for (const auto& c : cases) {
        for (const QString& f : QDir(exe.Path()).entryList(QDir::Files))
            QFile::remove(exe.File(f));
        if (c.file)
            exe.Write(S(c.file), c.bytes);
        EXPECT_EQ(GetAppUserPassword(QString(), QString()), S(c.expected)) << c.what;
    }
    // A name of its own, and a given password that wins over the file.
    exe.Write(S("ZQ_APP_ALTA.pwd"), Scramble(S("alta"), S("777777")).toLatin1());
    EXPECT_EQ(GetAppUserPassword(QString(), S("ALTA")), S("alta"));
    EXPECT_EQ(ReadPasswordFile(S("ALTA")), Scramble(S("alta"), S("777777")));
    EXPECT_EQ(GetAppUserPassword(Scramble(S("dat"), S("000000")), S("ALTA")), S("dat"));
    // A file that holds no scrambled text is an error for the caller.
    exe.Write(S("ZQ_APP_RAU.pwd"), "not scrambled");
    EXPECT_THROW(GetAppUserPassword(QString(), S("RAU")), EConvertError);
}

TEST(IniFiles, MarkerFiles)
{
    TempExeFolder exe;
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    MsgHolder()->BTrace->setChecked(true);
    MsgHolder()->KMemo->clear();

    EXPECT_FALSE(FlagFileExists(S("Testare.dat"), false));
    EXPECT_TRUE(MsgHolder()->KMemo->toPlainText().contains(S("FLAG:Testare.dat=False")));

    exe.Write(S("testare.DAT"), "");
    EXPECT_TRUE(FlagFileExists(S("Testare.dat"), false));
    EXPECT_TRUE(MsgHolder()->KMemo->toPlainText().contains(S("FLAG:Testare.dat=True")));
    EXPECT_TRUE(QFileInfo::exists(exe.File(S("testare.DAT"))));

    EXPECT_TRUE(FlagFileExists(S("TESTARE.dat"), true));
    EXPECT_FALSE(QFileInfo::exists(exe.File(S("testare.DAT"))));
    EXPECT_FALSE(FlagFileExists(S("Testare.dat"), true));

    // A folder of that name is no marker.
    QDir(exe.Path()).mkdir(S("Brisk.dat"));
    EXPECT_FALSE(FlagFileExists(S("Brisk.dat"), true));
    EXPECT_TRUE(QFileInfo(exe.File(S("Brisk.dat"))).isDir());
    MsgHolder()->close();
}

} // namespace
