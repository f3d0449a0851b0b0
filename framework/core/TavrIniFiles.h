#pragma once
// Settings files, marker files and the application user's password file,
// all beside the executable. The routines never show a message: a settings
// file that cannot be read or written leaves the caller with the default.
//
// File names: ReadIniString and WriteIniString take a name holding "\" or
// "/" as a path used unchanged; any other name is the file of that name in
// the executable's folder. Names beside the executable match without regard
// to case.
#include "framework/core/CoreSwitches.h"
#include "platform/MemIniFile.h"

#include <QString>
#include <memory>

// A folder or file that cannot be made.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The database whose password file GetAppUserPassword reads when given no name.
inline QString& DefaultDatabaseName = CoreSwitches.DefaultDatabaseName;

// An INI file whose values may be kept scrambled: a value of the scrambled
// form (IsScrambledValue) reads as its descrambled text.
class TTavrIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const override;
};

// "o~:" followed by an even number of upper-case hexadecimal digits, more
// than ten characters in all.
bool IsScrambledValue(const QString& value);

// Section/Key of the file (scrambled values descrambled); Default when the key
// is missing or the file cannot be read.
QString ReadIniString(const QString& Section, const QString& Key, const QString& Default, const QString& FileName);
// Writes Section/Key = Value unchanged and rewrites the file; errors are swallowed.
void WriteIniString(const QString& Section, const QString& Key, const QString& Value, const QString& FileName);
// Section/Key of the file FileName in the executable's folder, as stored
// (never descrambled); empty when missing or unreadable.
QString ReadExeIni(const QString& Section, const QString& Key, const QString& FileName);
// The INI file Name + ".ini" beside the executable; the caller decides whether
// to call UpdateFile. Raises EIniFileException when the file cannot be read.
std::unique_ptr<TMemIniFile> OpenExeIni(const QString& Name);
// The executable's folder + Name + "/", made with all missing parents; for an
// empty Name the executable's folder with a trailing "/", nothing made.
// Raises EInOutError when the folder cannot be made.
QString ExeSubFolder(const QString& Name);

// Reverses the scrambling of passwords and settings values: six passes, each
// taking off a leading selector digit that picks one of eight keys and
// combining the remaining hexadecimal digits with that key, then pairs of
// digits as character codes. An empty Text gives the built-in fallback
// password. Raises EConvertError for a text that is not scrambled text.
QString DescrambleText(const QString& Text);
// The one line of "ZQ_APP_" + Name + ".pwd" beside the executable (Name
// defaults to DefaultDatabaseName); empty when the file is missing or does
// not hold exactly one line.
QString ReadPasswordFile(const QString& Name);
// DescrambleText of Given, or of the password file when Given is empty.
QString GetAppUserPassword(const QString& Given, const QString& Name);

// Whether the marker file Name exists beside the executable; logs
// "FLAG:" + Name + "=True" or "=False" in the trace window's list of flags
// and, when asked, deletes the marker it found.
bool FlagFileExists(const QString& Name, bool Delete);
