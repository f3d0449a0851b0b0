#pragma once
// The translation store as forms read it: one file of translated texts per
// form under "Multilang/<language>/<form>.FDS" beside the executable, rows
// of key (Obj), kind of text (Prop: 1 caption, 2 hint, 3 text or item list)
// and translation (Trad). TTavrPersistenceTrad hands out the one reader for
// the path it was last pointed at; the caller releases it right after use.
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
    // Loads the file; a missing or unreadable file translates nothing.
    void SetFileName(const QString& FileName) override;

private:
    std::unique_ptr<TMemTable> FInput;
};

class TTavrPersistenceTrad {
public:
    // The file of form FName in the current language (".FDS" added unless
    // the name holds it); a reader already made keeps its file.
    static void SetPersistencePath(const QString& FName);
    static QString GetPersistencePath();
    // The reader, made on first use for the stored path.
    static ITavrReader* GetReader();
    // Frees the reader; nothing when there is none.
    static void ReleaseReader();
};
