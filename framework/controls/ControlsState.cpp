#include "framework/controls/ControlsState.h"

#include <QWidget>

TControlsState ControlsState;

void TControlsState::Reset()
{
    // The keyboards go first: they give the Shadows option back as they go.
    for (auto& keyboard : Keyboards)
        keyboard.reset();
    *this = TControlsState();
}
