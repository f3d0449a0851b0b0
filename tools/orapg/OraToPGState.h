#pragma once
// Everything the translator tool keeps for the whole process, in one place
// (the pattern of framework/core/CoreState.h): the units keep their names
// for these values as references into OraToPGState. Reset() puts every value
// back as it is before InitOraToPGUnit runs.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>

// When a file or folder last changed, as the system keeps it: its content
// (mtime) and its entry (ctime, which no copy that keeps times and no
// `touch -r` can set back), each to the nanosecond, its size and its node;
// StampKnown is false when it is not there.
struct TFileStamp {
    bool StampKnown = false;
    qint64 ModifiedSeconds = 0, ModifiedNanoseconds = 0, ChangedSeconds = 0, ChangedNanoseconds = 0, StampSize = 0,
           StampNode = 0;
};

struct TOraToPGState {
    // The folder of the exchange with the parser agent; empty means the
    // default (ParserExchange.h).
    QString ParserExchangeFolder;

    // The functions catalogue file as the last translator found it
    // (OraToPGCatalogue.cpp), under its lock: the program's folder and its
    // stamp when it was searched, the file found there (empty: none) with
    // its stamp and text when read, and whether that text loads.
    std::unique_ptr<QMutex> CatalogueLock = std::make_unique<QMutex>();
    QString CatalogueFolder;
    TFileStamp CatalogueFolderStamp;
    QString CataloguePath;
    TFileStamp CatalogueFileStamp;
    QByteArray CatalogueBytes;
    bool CatalogueLoads = false;

    void Reset();
};

extern TOraToPGState OraToPGState;
