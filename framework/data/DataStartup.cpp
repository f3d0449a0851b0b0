#include "framework/data/DataStartup.h"
#include "framework/data/TavrGlobalException.h"

void InitDataUnit() { InstallGlobalExceptionHandler(); }
