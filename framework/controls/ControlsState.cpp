#include "framework/controls/ControlsState.h"

#include <QWidget>

TControlsState ControlsState;

void TControlsState::Reset() { *this = TControlsState(); }
