// The child process of bench_look_startup: "bare" only makes the
// application object; "look" also runs the start-up of the core and look
// units, as the program does before its main form. Neither shows anything.
#include "framework/core/CoreStartup.h"
#include "framework/look/LookStartup.h"
#include "platform/Application.h"

#include <cstring>

int main(int argc, char** argv)
{
    const bool look = argc > 1 && std::strcmp(argv[1], "look") == 0;
    if (look) {
        TApplication app(argc, argv);
        InitCoreUnit();
        InitLookUnit();
        return 0;
    }
    QApplication app(argc, argv);
    return 0;
}
