#pragma once
// The toast's look after the theme: its box, text and frame colours, and the
// stop-mark face picture from the image source. Start-up installs it as the
// core's toast look hook.
#include "framework/core/CoreState.h"

void ThemedToastLook(int Face, TToastLook& Look);
