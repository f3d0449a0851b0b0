#pragma once
// The translation store: one file of translated texts per form under
// "Multilang/<language>/<form>.FDS" beside the executable, rows of key (Obj),
// kind of text (Prop: 1 caption, 2 hint, 3 text or item list) and
// translation (Trad). TTavrPersistenceTrad hands out the one reader and the
// one writer for the path it was last pointed at; the caller releases them
// right after use.
//
// Keys in use: a component's name (kinds 1, 2, 3; a form's caption under the
// form's name), <combo>.PickList (3), Item.<menu item> (1), and for grid
// columns <grid>.Title.<field> (1), <grid>.Button.<field> (1 and 2) and
// <grid>.PickList.<field> (3).
#include "framework/core/TavrPersistent.h"

#include <memory>

class TMemTable;

class TTavrXMLControlReaderT : public TTavrFileReader {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTavrXMLControlReaderT(QObject* owner = nullptr);
    ~TTavrXMLControlReaderT() override;

    using TTavrFileReader::ReadProperty;
    // The translation stored for Key and Prop, or Value.
    QString ReadValue(const QString& Key, int Prop, const QString& Value) override;
    // Do nothing.
    void ReadProperty(const QString& Key, QObject* Obj, const QString& Prop) override;
    void ReadProperty(const QString& Key, const QString& Prop, QString& Value) override;
    // Loads the file; a missing file translates nothing. Raises
    // EDatabaseError, naming the file, when it exists but cannot be read.
    void SetFileName(const QString& FileName) override;

private:
    std::unique_ptr<TMemTable> FInput;
};

// Gathers the rows of one operation in memory and touches the file only at
// Flush; a writer freed without Flush leaves the file as it was.
class TTavrXMLControlWriterT : public TTavrFileWriter {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTavrXMLControlWriterT(QObject* owner = nullptr);
    ~TTavrXMLControlWriterT() override;

    using TTavrFileWriter::WriteProperty;
    // Stores Value as the translation of Key (any letter case finds the same
    // row) and Prop, replacing one stored before. Empty values, "...", "=",
    // "%", "-" and integers are not written: an empty value never removes a
    // translation.
    void WriteProperty(const QString& Key, int Prop, const QString& Value) override;
    // Do nothing.
    void WriteProperty(const QString& Key, QObject* Obj, const QString& Prop) override;
    void WriteProperty(const QString& Key, const QString& Prop, const QString& Value) override;
    // Replaces the file by every row (columns as wide as the longest key and
    // text), making its folder. Raises EDatabaseError when the file cannot be
    // written; the old file then stays whole.
    void Flush() override;
    // Starts from the rows of the file, or from none when it is missing.
    // Raises EDatabaseError when the file exists but cannot be read, so that
    // a damaged file is never replaced by the few rows written now.
    void SetFileName(const QString& FileName) override;

private:
    std::unique_ptr<TMemTable> FOutput;
};

class TTavrPersistenceTrad {
public:
    // The file of form FName in the current language; ".FDS" is added unless
    // FName ends in it (in any case). A file that exists is found whatever
    // the case of its name (FormFileIn), so a save replaces the file that
    // was read. A reader or writer already made keeps its file.
    static void SetPersistencePath(const QString& FName);
    static QString GetPersistencePath();
    // Another class first releases the current reader (writer); the next
    // GetReader (GetWriter) makes one of the new class.
    static void SetReaderClass(TTavrReaderClass ReaderClass);
    static void SetWriterClass(TTavrWriterClass WriterClass);
    // The reader (writer), made on first use for the stored path. Raises
    // Exception "Unknown persistence class!" for a class that does not
    // descend from TTavrFileReader (TTavrFileWriter), and the reader's
    // (writer's) EDatabaseError when the file exists but cannot be read.
    static ITavrReader* GetReader();
    static ITavrWriter* GetWriter();
    // Free the reader (writer); nothing when there is none.
    static void ReleaseReader();
    static void ReleaseWriter();
};

// The reader of a window's texts at its show, and of the files the
// translation editors read (GetReader): when the file cannot be read the
// window keeps its own texts and the editor opens without them (nullptr),
// and the error is said, once per file and run, as soon as a window can
// show it.
ITavrReader* WindowTextsReader();

// Makes "Multilang", "Multilang/RO" and the current language's folder beside
// the executable where they are missing. True when the language folder exists
// at the end; otherwise the folder that could not be made is named in a
// message.
bool EnsureMultilangFolders();
