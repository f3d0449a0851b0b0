#include "framework/data/DataState.h"

#include "framework/data/TavrCustomizers.h"

TDataState DataState;

void TDataState::Reset() { *this = TDataState(); }
