/*
 * Holds the one process-wide state object and puts it back to its defaults in place, so the
 * reference to its switches stays valid.
 */
#include "framework/core/CoreState.h"

#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPerf.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrTimeMessage.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TimerClock.h"

#include <QFileDialog>

TCoreState CoreState;
TCoreSwitches& CoreSwitches = CoreState.Switches;

void TCoreState::Reset()
{
    // The windows the state holds are its own: they go with it.
    delete HolderWindow.data();
    // A QPointer does not own its target, so the assignment below would leave these objects alive.
    delete ProgressWindow.data();
    delete CurrentToast.data();
    delete OpenDialog.data();
    delete SaveDialog.data();
    delete PerfPoller.data();
    *this = TCoreState();
}
