#pragma once
// Everything the grid layer keeps for the whole process (see
// framework/core/CoreState.h for the pattern): the modules that open the
// record behind a code and the hooks through which the search layer serves
// the record behind a code of its data connections. Reset() puts every value back as before
// InitGridUnit and the layers above installed theirs.
#include <QPointer>
#include <QString>
#include <functional>

class TDataSource;
class TTavrDBColumn;
class TTavrDBModule;
class QWidget;

struct TGridState {
    // Opens object records by their "CodObiect" (a right click on an object
    // column); a host assigns it.
    QPointer<TTavrDBModule> ObjectsModule;
    // The data module behind a column's lookup source when that is a data
    // connection; null for any other source.
    std::function<TTavrDBModule*(TDataSource* Source)> LookupSourceModule;
    // A column's lookup over its data connection: the view's search form
    // beside Control, starting on Key; true with Key set to the chosen row's
    // code, false when nothing was chosen or the source is no connection.
    std::function<bool(TTavrDBColumn* Column, QWidget* Control, qint64& Key)> LookupSourceChoose;

    void Reset();
};

extern TGridState GridState;
