#include "app/AppState.h"

#include "app/OptiuniVizualizare.h"

TAppState AppState;

void TAppState::Reset() { *this = TAppState(); }
