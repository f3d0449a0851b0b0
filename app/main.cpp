#include "framework/core/FormatSettings.h"
#include "platform/Application.h"

#include <cstdio>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SetProgramFormats();
    std::fprintf(stderr, "ZQZevuRavodaConfig: the settings editor window is not part of this build yet.\n");
    return 1;
}
