#include "framework/core/CoreState.h"

#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TimerClock.h"

TCoreState CoreState;

void TCoreState::Reset() { *this = TCoreState(); }
