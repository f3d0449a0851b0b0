/*
 * Defines the designer's process-wide state; Reset deletes the dialog first because a QPointer
 * does not own it.
 */
#include "framework/designer/DesignerState.h"

#include "framework/designer/DesignForm.h"

TDesignerState DesignerState;

void TDesignerState::Reset()
{
    delete ChooseForm.data();
    *this = TDesignerState();
}
