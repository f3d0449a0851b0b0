#include "framework/look/LookState.h"

#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"

TLookState LookState;

void TLookState::Reset()
{
    for (TDesignObj* design : DesignObjs)
        delete design;
    delete ImageSource;
    *this = TLookState();
}
