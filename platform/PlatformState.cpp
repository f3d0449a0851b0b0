/*
 * Defines the process-wide state object; a reset assigns a freshly constructed one over it.
 */
#include "platform/PlatformState.h"

TPlatformState PlatformState;

void TPlatformState::Reset() { *this = TPlatformState(); }
