#pragma once
// The per-user state store of forms, grids and the trace window: rows of key,
// property and value, one small file per form. ITavrWriter and ITavrReader
// are the abstract writer and reader; TTavrXMLControlWriter and
// TTavrXMLControlReader keep the rows in a memory table saved as a file;
// TTavrPersistenceConfig hands out the one current reader and writer for the
// file the store points at.
//
// Usage: SetPersistencePath(file); GetWriter(); WriteProperty...; Flush();
// ReleaseWriter(). Reading: SetPersistencePath; GetReader(); ReadProperty...;
// ReleaseReader(). A writer released without Flush writes nothing.
//
// Keys and property names are stored upper-cased (ASCII letters only), so
// look-ups ignore their case; an empty value is no row at all.
#include <QObject>
#include <QString>
#include <memory>

class TMemTable;

class ITavrWriter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void WriteProperty(const QString& Key, int Prop, const QString& Value) = 0;
    virtual void WriteProperty(const QString& Key, QObject* Obj, const QString& Prop) = 0;
    virtual void WriteProperty(const QString& Key, const QString& Prop, const QString& Value) = 0;
    virtual void Flush() = 0;
};

class ITavrReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString ReadValue(const QString& Key, int Prop, const QString& Value) = 0;
    virtual void ReadProperty(const QString& Key, QObject* Obj, const QString& Prop) = 0;
    virtual void ReadProperty(const QString& Key, const QString& Prop, QString& Value) = 0;
};

// Writers and readers bound to a file.
class TTavrFileWriter : public ITavrWriter {
    Q_OBJECT
public:
    using ITavrWriter::ITavrWriter;
    virtual void SetFileName(const QString& FileName) { FFileName = FileName; }
    QString FileName() const { return FFileName; }

protected:
    QString FFileName;
};

class TTavrFileReader : public ITavrReader {
    Q_OBJECT
public:
    using ITavrReader::ITavrReader;
    virtual void SetFileName(const QString& FileName) { FFileName = FileName; }
    QString FileName() const { return FFileName; }

protected:
    QString FFileName;
};

// The rows of one store file in a memory table (fields Key 200, Property 50,
// Value 250 characters; longer texts are cut).
class TTavrXMLControlWriter : public TTavrFileWriter {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTavrXMLControlWriter(QObject* owner = nullptr);
    ~TTavrXMLControlWriter() override;

    using TTavrFileWriter::WriteProperty;
    // Does nothing.
    void WriteProperty(const QString& Key, int Prop, const QString& Value) override;
    // Stores the published property Prop of Obj as text (raises EPropertyError
    // when Obj has no such property).
    void WriteProperty(const QString& Key, QObject* Obj, const QString& Prop) override;
    // Stores, replaces or (empty Value) removes the row Key/Prop.
    void WriteProperty(const QString& Key, const QString& Prop, const QString& Value) override;
    // Saves every row to the file, replacing it; errors reach the caller. A
    // file that could not be read is not replaced (an error says so).
    void Flush() override;
    // Loads the file, or starts an empty store when there is none. A damaged
    // file is kept aside with a ".bad" suffix and the store starts empty; a
    // file that cannot be opened is left alone.
    void SetFileName(const QString& FileName) override;

private:
    std::unique_ptr<TMemTable> FOutput;
    QString FUnreadable; // why the file could not be read, or empty
};

class TTavrXMLControlReader : public TTavrFileReader {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTavrXMLControlReader(QObject* owner = nullptr);
    ~TTavrXMLControlReader() override;

    using TTavrFileReader::ReadProperty;
    // Returns Value unchanged.
    QString ReadValue(const QString& Key, int Prop, const QString& Value) override;
    // Does nothing.
    void ReadProperty(const QString& Key, QObject* Obj, const QString& Prop) override;
    // The stored value of Key/Prop, or empty.
    void ReadProperty(const QString& Key, const QString& Prop, QString& Value) override;
    // Loads the file; a missing file reads as empty, a damaged one is kept
    // aside with a ".bad" suffix and reads as empty, and one that cannot be
    // opened reads as empty and is left alone.
    void SetFileName(const QString& FileName) override;

private:
    std::unique_ptr<TMemTable> FInput;
};

// Objects that save and load their rows through the store; keys of their
// parts are names joined with "@".
class ITavrPersistent {
public:
    virtual ~ITavrPersistent() = default;
    virtual void WriteObj(ITavrWriter* Writer) = 0;
    virtual void ReadObj(ITavrReader* Reader) = 0;
    virtual void WriteChildObj(const QString& ParentKey, ITavrWriter* Writer) = 0;
    virtual void ReadChildObj(const QString& ParentKey, ITavrReader* Reader) = 0;
};

// Classes of the current reader and writer; a class must have an invokable
// constructor taking the owner and descend from the file-based classes.
using TTavrWriterClass = const QMetaObject*;
using TTavrReaderClass = const QMetaObject*;

// The store's one path, reader and writer for the whole program (user
// interface thread only).
class TTavrPersistenceConfig {
public:
    static QString GetPersistencePath();
    // Another path releases the current reader and writer (unsaved rows are
    // lost); the same path changes nothing.
    static void SetPersistencePath(const QString& Path);
    static void SetReaderClass(TTavrReaderClass ReaderClass);
    static void SetWriterClass(TTavrWriterClass WriterClass);
    // The current reader (writer), made on first use for the path. Raises
    // Exception "Unknown persistence class!" for a class that does not
    // descend from TTavrFileReader (TTavrFileWriter).
    static ITavrReader* GetReader();
    static ITavrWriter* GetWriter();
    static void ReleaseReader();
    static void ReleaseWriter();
    // Frees both and clears the path (the end of the program).
    static void Done();
};
