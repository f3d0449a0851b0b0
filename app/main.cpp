#include "app/EditorStartup.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/core/CoreStartup.h"
#include "framework/data/DataStartup.h"
#include "framework/look/LookStartup.h"
#include "platform/Application.h"
#include "tools/orapg/OraToPGStartup.h"

#include <cstdio>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // The framework's unit start-up, in the order the layers depend on.
    InitCoreUnit();
    InitLookUnit();
    InitDataUnit();
    InitControlsUnit();
    InitOraToPGUnit();
    return RunEditor([] {
        std::fprintf(stderr, "ZQZevuRavodaConfig: the settings editor window is not part of this build yet.\n");
        return 1;
    });
}
