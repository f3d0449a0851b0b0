#pragma once
// The platform's in-memory INI file. The whole file is read when the object
// is made and written back only by UpdateFile. Other programs read the files
// we write (the integration service reads its settings file), so the text is
// kept as found: sections, keys, comments, blank lines, their order, the
// spelling of names, the encoding and the line ends. Only the lines that were
// changed are rewritten, each as "name=value" (the name as spelt, no blanks
// around "=" or the value); a file read and written back unchanged comes out
// byte for byte the same.
//
// Rules, as the platform's INI files have them:
// - section and key names compare without regard to case;
// - names and values are read without surrounding blanks (characters up to
//   and including " "), so a value's own leading or trailing blanks do not
//   survive a write and a read;
// - a line whose first non-blank character is ";" is a comment; a line
//   without "=" inside a section is kept but is not a key;
// - a key is split at its first "=", so a value may hold "=";
// - lines end at CRLF, LF or a lone CR;
// - when a key or section appears twice, the first one is read and written;
//   DeleteKey and EraseSection remove every copy, DeleteLaterCopies all the
//   copies of a key but the first.
//
// Encoding: UTF-16 when the file starts with its byte-order mark (as Windows
// Notepad saves it), written back so; otherwise UTF-8 (with or without
// byte-order mark) when the bytes are valid UTF-8, else Windows-1250. A file
// written anew is plain ASCII, or UTF-8 with a byte-order mark once it holds
// other characters, with CRLF line ends. A Windows-1250 file that is given
// characters outside that code page is written as UTF-8 with a byte-order
// mark rather than lose them.
//
// Any size: the text is kept once, as UTF-8, with a small record per section
// and key line (runs of other lines share one) and an index of sections and
// keys, so a look-up does not depend on the file's size. Files of 4 GiB and
// more, and a file that does not fit in memory, are refused with
// EIniFileException.
//
// UpdateFile writes a temporary file in the same folder and renames it over
// the old one, so a failed write leaves the old file whole.
#include "platform/Exceptions.h"

#include <QString>
#include <QStringList>
#include <memory>

// Raised when an INI file cannot be read or written, or when a name or a
// value cannot be stored in the format (line breaks, "=" in a key name).
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TMemIniFile {
public:
    // Reads the file; a missing file gives an empty INI. "\" in the name
    // splits folders like "/". Raises EIniFileException when the file exists
    // but cannot be read.
    explicit TMemIniFile(const QString& fileName);
    virtual ~TMemIniFile();

    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    QString FileName() const { return FFileName; }

    // Default when the key is missing; an empty value when it is there but blank.
    virtual QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Sets the value of the first such key, or adds the key at the end of the
    // section's keys (adding the section at the end of the file when missing).
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // Decimal, "$" or "0x" hexadecimal; Default for anything else.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    // True when the value reads as a non-zero integer (ReadInteger), so a text
    // that is not a number gives Default. Written as "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);

    // Key names of a section, each once, in file order.
    QStringList ReadSection(const QString& section) const;
    // Section names, each once, in file order.
    QStringList ReadSections() const;
    // "name=value" for each key of a section (the value read by ReadString).
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    void DeleteKey(const QString& section, const QString& ident);
    // Removes every copy of a key but the first, the one read and written:
    // a file that names a key once says the same to every reader, also to
    // one that takes the last copy.
    void DeleteLaterCopies(const QString& section, const QString& ident);
    void EraseSection(const QString& section);

    // Writes the whole file. Raises EIniFileException on failure, leaving the
    // file on disk as it was.
    void UpdateFile();

private:
    struct TData;
    QString FFileName;
    QString FPath;
    std::unique_ptr<TData> F;
};
