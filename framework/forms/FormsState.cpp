/*
 * Defines the process-wide state; the member initialisers of TFormsState are the values Reset()
 * restores.
 */
#include "framework/forms/FormsState.h"

TFormsState FormsState;

void TFormsState::Reset() { *this = TFormsState(); }
