#include "framework/data/DataStartup.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrGlobalException.h"

#include <QCoreApplication>

namespace {
void DoneDataUnit()
{
    delete GlobalCustomizersManager;
    GlobalCustomizersManager = nullptr;
    ClearLookupTextCache();
}
} // namespace

void InitDataUnit()
{
    InstallGlobalExceptionHandler();
    if (!GlobalCustomizersManager) {
        GlobalCustomizersManager = new TTavrGlobalCustomizersManager;
        qAddPostRoutine(DoneDataUnit);
    }
    ClearLookupTextCache();
}
