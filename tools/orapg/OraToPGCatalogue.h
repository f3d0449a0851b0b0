#pragma once
// What the translator knows of the routines and the package variables, in
// memory tables: the functions catalogue by function and by package
// variable (FFunctii, FFunctiiSet: the catalogue file beside the program,
// the routines of a schema read, the accessors generated), and the
// variables of the package being translated (FVarGlobale), each with an
// index of its rows by key.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TMemTable;

struct TOraCatalogue {
    // Makes the tables, the catalogue loaded into both functions tables.
    TOraCatalogue();
    ~TOraCatalogue();
    TOraCatalogue(const TOraCatalogue&) = delete;
    TOraCatalogue& operator=(const TOraCatalogue&) = delete;

    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    // Frees the three tables; harmless when they are gone.
    void FreeTabeleAnaliza();

    std::unique_ptr<TMemTable> FFunctii;
    std::unique_ptr<TMemTable> FFunctiiSet;
    std::unique_ptr<TMemTable> FVarGlobale;

    // A table's rows by key (the values of the fields it is searched by,
    // joined), made again when its record count changes: a routine's names
    // are looked up again and again.
    struct TKeyIndex {
        QHash<QString, int> Rows;
        int Count = -1;
    };
    TKeyIndex FFunctiiIndex, FFunctiiSetIndex, FVarGlobaleIndex;
};

// Whether Table has a row whose Fields hold Key; found, the row is current.
bool FindKnownKey(TMemTable& Table, TOraCatalogue::TKeyIndex& Index, const QStringList& Fields, const QStringList& Key);
