#include "framework/data/DataStartup.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrGlobalException.h"

#include <QCoreApplication>

namespace {
void DoneDataUnit()
{
    GlobalCustomizersManager.reset();
    ClearLookupTextCache();
}
} // namespace

void InitDataUnit()
{
    InstallGlobalExceptionHandler();
    if (!GlobalCustomizersManager) {
        GlobalCustomizersManager = std::make_unique<TTavrGlobalCustomizersManager>();
        qAddPostRoutine(DoneDataUnit);
    }
    ClearLookupTextCache();
}
