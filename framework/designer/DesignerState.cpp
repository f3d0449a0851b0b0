#include "framework/designer/DesignerState.h"

TDesignerState DesignerState;

void TDesignerState::Reset()
{
    delete ChooseForm.data();
    *this = TDesignerState();
}
