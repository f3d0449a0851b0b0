#pragma once
// What the translator knows of the routines and the package variables, in
// memory tables: the functions catalogue by function and by package
// variable (FFunctii, FFunctiiSet: the catalogue file beside the program,
// the routines of a schema read, the accessors generated), and the
// variables of the package being translated (FVarGlobale), each with an
// index of its rows by key.
#include "tools/orapg/OraToPGSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <memory>
#include <unordered_map>

class TMemTable;

struct TOraCatalogue {
    // Takes the catalogue as it is now; the tables are made when first
    // used (a damaged catalogue raises here all the same).
    TOraCatalogue();
    ~TOraCatalogue();
    TOraCatalogue(const TOraCatalogue&) = delete;
    TOraCatalogue& operator=(const TOraCatalogue&) = delete;

    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    // Frees the three tables; harmless when they are gone.
    void FreeTabeleAnaliza();

    // The tables, made on first use: a translator is made for every text
    // the framework converts, and most texts need one table or none. Once
    // freed they raise (the translation that needs them stops with an error
    // its caller is given, where a table that is not there stopped the
    // program).
    TMemTable& FFunctii();
    TMemTable& FFunctiiSet();
    TMemTable& FVarGlobale();
    // Whether the package variables' table holds a row (without making it).
    bool HasVarGlobale() const;
    bool Freed() const { return FFreed; }

    // A table's rows by key (the values of the fields it is searched by,
    // joined), made again when its record count changes (the walk's own
    // changes only append) and, for the two functions tables, for each walk
    // (the caller's changes): a routine's names are looked up again and again.
    struct TKeyIndex {
        std::unordered_map<QString, int, TNameHash> Rows;
        int Count = -1;
    };
    TKeyIndex FFunctiiIndex, FFunctiiSetIndex, FVarGlobaleIndex;

private:
    // The catalogue file's text when the translator was made, and its path.
    QByteArray FText;
    QString FFile;
    bool FFreed = false;
    std::unique_ptr<TMemTable> FFunctiiTable;
    std::unique_ptr<TMemTable> FFunctiiSetTable;
    std::unique_ptr<TMemTable> FVarGlobaleTable;
};

// Whether Table has a row whose Fields hold Key; found, the row is current.
bool FindKnownKey(TMemTable& Table, TOraCatalogue::TKeyIndex& Index, std::initializer_list<QStringView> Fields,
                  std::initializer_list<QString> Key);
