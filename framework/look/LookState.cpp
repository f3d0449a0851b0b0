#include "framework/look/LookState.h"

#include "framework/look/TavrDesign.h"

TLookState LookState;

void TLookState::Reset()
{
    for (TDesignObj* design : DesignObjs)
        delete design;
    *this = TLookState();
}
