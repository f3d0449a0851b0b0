#pragma once
// Targets whose code needs an application object (actions, fonts, pictures,
// widgets) make one on their first input: the replay driver has made it
// already, libFuzzer makes none.
#include <QApplication>

inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
