#include "framework/controls/ControlsState.h"

TControlsState ControlsState;

void TControlsState::Reset() { *this = TControlsState(); }
