#pragma once
// Everything the search layer keeps for the whole process (see CoreState.h
// for the pattern). Reset() puts every value back as it is at start-up.
#include <QStringList>

struct TSearchState {
    // The last sequence number a data view description took (TavrDBDataView.h).
    int LastDataViewIndex = 0;
    // Safe mode: the next view design file found is not read (TavrDBDataView.h).
    bool ViewSafeMode = false;

    // Every value as at start-up.
    void Reset();
};

extern TSearchState SearchState;
