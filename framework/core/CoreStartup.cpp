#include "framework/core/CoreStartup.h"

#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPerf.h"
#include "platform/Trace.h"

#include <QCoreApplication>

void InitCoreUnit()
{
    RegisterColorIdents();
    qAddPostRoutine(&UnregisterColorIdents);
    CstParsingTokens = std::make_unique<TCstParsingTokens>();
    PerfInit();
    PlatformTraceReceiver = &TraceMsg;
}
