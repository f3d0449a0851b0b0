#pragma once
// Everything the translator tool keeps for the whole process, in one place
// (the pattern of framework/core/CoreState.h): the units keep their names
// for these values as references into OraToPGState. Reset() puts every value
// back as it is before InitOraToPGUnit runs.
#include <QString>

struct TOraToPGState {
    // The folder of the exchange with the parser agent; empty means the
    // default (ParserExchange.h).
    QString ParserExchangeFolder;

    void Reset();
};

extern TOraToPGState OraToPGState;
