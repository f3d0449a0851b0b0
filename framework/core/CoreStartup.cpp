/*
 * Sets up the core's process-wide tables and hooks in one pass.
 */
#include "framework/core/CoreStartup.h"

#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPerf.h"
#include "platform/PlatformState.h"

#include <QCoreApplication>

void InitCoreUnit()
{
    RegisterColorIdents();
    // Runs when the QCoreApplication is destroyed, not when this function returns.
    qAddPostRoutine(&UnregisterColorIdents);
    CstParsingTokens = std::make_unique<TCstParsingTokens>();
    PerfInit();
    PlatformState.TraceLineReceiver = &TraceMsg;
}
