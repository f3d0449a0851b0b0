/*
 * Defines the one state object; resetting assigns a freshly made one.
 */
#include "app/AppState.h"

#include "app/OptiuniVizualizare.h"
#include "framework/core/uCustomStrings.h"

TAppState AppState;

void TAppState::Reset() { *this = TAppState(); }
