/*
 * Reads and writes INI settings, password files and marker files, finding bare names through
 * ExeFile. TTavrIniFile tests what it reads with IsScrambledValue and passes a match, without its
 * marker, to DescrambleText; GetAppUserPassword feeds the same routine from its argument or from
 * ReadPasswordFile. ReadIniString, WriteIniString and ReadExeIni trace an exception and carry on,
 * while OpenExeIni, ExeSubFolder and DescrambleText let theirs reach the caller. The settings
 * routines open the file anew at each call and keep nothing between calls.
 */
#include "framework/core/TavrIniFiles.h"

#include "framework/core/TavrHolder.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace {

const QString ScrambleMarker = QStringLiteral("o~:");
const QString FallbackPassword = QStringLiteral("QUIVERLAMP");

// Keys 1 to 8 of the descrambling; scrambled texts made for other keys do not read.
const std::array<const char*, 8> ScrambleKeys = {
    "EIG.6|vbuirv#,2Q_@cSH", "n.eZjbZxEMJm.-ykw", "8*N", "St24soA!/#/",
    "D06WY", "rD}efwh&O3PBE", "}XV]x;<", "P,,QCFFbE^R>]|82jK-",
};

bool IsUpperHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// -1 for a character that is not a hexadecimal digit.
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Two digits for each key character, so DescrambleText can combine key and text digit by digit.
// The key index must be 0 to 7; the caller ensures it with % 8.
QString KeyHex(int key) { return QString::fromLatin1(QByteArray(ScrambleKeys[size_t(key)]).toHex().toUpper()); }

[[noreturn]] void NotScrambled(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid scrambled text").arg(text));
}

// The path rule of ReadIniString and WriteIniString.
QString IniPath(const QString& fileName)
{
    if (fileName.contains(QLatin1Char('\\')) || fileName.contains(QLatin1Char('/')))
        return fileName;
    return ExeFile(fileName);
}

} // namespace

// Eight digits are the shortest body accepted: with the three marker characters they make 11,
// while six make only 9. DescrambleText takes six digits off, so such a value yields one
// character. Since the digits are checked here, DescrambleText does not raise for a value that
// passes.
bool IsScrambledValue(const QString& value)
{
    if (value.size() <= 10 || !value.startsWith(ScrambleMarker) || (value.size() - ScrambleMarker.size()) % 2 != 0)
        return false;
    for (qsizetype i = ScrambleMarker.size(); i < value.size(); ++i)
        if (!IsUpperHexDigit(value[i]))
            return false;
    return true;
}

QString TTavrIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    // The test runs on whatever the base class returns, so a default written in the scrambled form
    // is descrambled too.
    const QString value = TMemIniFile::ReadString(section, ident, defaultValue);
    return IsScrambledValue(value) ? DescrambleText(value.mid(ScrambleMarker.size())) : value;
}

QString ReadIniString(const QString& Section, const QString& Key, const QString& Default, const QString& FileName)
{
    try {
        return TTavrIniFile(IniPath(FileName)).ReadString(Section, Key, Default);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("ReadIniString"));
        return Default;
    }
}

void WriteIniString(const QString& Section, const QString& Key, const QString& Value, const QString& FileName)
{
    try {
        // The plain class compares the text as stored; TTavrIniFile would descramble it first.
        // Testing ValueExists as well lets an empty Value still create a missing key.
        TMemIniFile ini(IniPath(FileName));
        // A value already stored leaves the file untouched: the editor stores
        // its language at every close, and a rewrite waits for the disk.
        if (ini.ValueExists(Section, Key) && ini.ReadString(Section, Key, QString()) == Value)
            return;
        ini.WriteString(Section, Key, Value);
        ini.UpdateFile();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("WriteIniString"));
    }
}

QString ReadExeIni(const QString& Section, const QString& Key, const QString& FileName)
{
    try {
        return TMemIniFile(ExeFile(FileName)).ReadString(Section, Key, QString());
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("ReadExeIni"));
        return QString();
    }
}

std::unique_ptr<TMemIniFile> OpenExeIni(const QString& Name)
{
    return std::make_unique<TMemIniFile>(ExeFile(Name + QStringLiteral(".ini")));
}

QString ExeSubFolder(const QString& Name)
{
    if (Name.isEmpty())
        return ExeFolder() + QLatin1Char('/');
    const QString folder = ExeFile(Name);
    // mkpath also succeeds when the folder is there already, so repeated calls are fine.
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
    return folder + QLatin1Char('/');
}

QString DescrambleText(const QString& Text)
{
    if (Text.isEmpty())
        return FallbackPassword;
    QString text = Text;
    // Each pass shortens the text by one digit, so fewer than six digits raise and exactly six
    // give an empty result. Only the first selector can fail for being lower case, because a pass
    // rewrites the digits it keeps in upper case.
    for (int pass = 0; pass < 6; ++pass) {
        if (text.isEmpty() || !IsUpperHexDigit(text[0]))
            NotScrambled(Text);
        // A selector of 9 picks index 1, since 9 % 8 is 1.
        const QString key = KeyHex(HexValue(text[0]) % 8);
        text.remove(0, 1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0)
                NotScrambled(Text);
            // Exclusive or of two digits stays within 0 to 15, and the key repeats when the text
            // is longer: A (10) with key digit 3 gives 9.
            const int mixed = digit ^ HexValue(key[i % key.size()]);
            text[i] = QLatin1Char("0123456789ABCDEF"[mixed]);
        }
    }
    QString result;
    // The digits 4 and 1 give 4 * 16 + 1 = 65, the letter A. An odd digit left at the end is
    // dropped.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        result += QChar(char16_t(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
    return result;
}

QString ReadPasswordFile(const QString& Name)
{
    const QString name = Name.isEmpty() ? DefaultDatabaseName : Name;
    QFile file(ExeFile(QStringLiteral("ZQ_APP_") + name + QStringLiteral(".pwd")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromLatin1(bytes);
    // Lines end at CRLF, LF or CR; a final line end does not start another line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // A text "4F2A" ended by CRLF splits into "4F2A" and an empty part, which is removed, leaving
    // one line. An empty file leaves none.
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.size() == 1 ? lines.first() : QString();
}

QString GetAppUserPassword(const QString& Given, const QString& Name)
{
    // Given is taken as scrambled text, just like the file's line.
    return DescrambleText(Given.isEmpty() ? ReadPasswordFile(Name) : Given);
}

bool FlagFileExists(const QString& Name, bool Delete)
{
    const QString path = ExeFile(Name);
    const QFileInfo info(path);
    // Taken before the deletion, so a marker that is removed still returns true. A folder of that
    // name does not count.
    const bool exists = info.exists() && !info.isDir();
    TraceFlagLine(QStringLiteral("FLAG:"), Name + (exists ? QStringLiteral("=True") : QStringLiteral("=False")));
    if (exists && Delete)
        QFile::remove(path);
    return exists;
}
