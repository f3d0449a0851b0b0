#pragma once
// Everything the grid layer keeps for the whole process (see
// framework/core/CoreState.h for the pattern): the hooks through which the
// search layer serves the record behind a code of its data connections (the
// object records behind "CodObiect" are DataState.ObjectModule's). Reset()
// puts every value back as before InitGridUnit and the layers above
// installed theirs.
#include <QString>
#include <functional>

class TDataSource;
class TTavrDBColumn;
class TTavrDBModule;
class QWidget;

struct TGridState {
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
