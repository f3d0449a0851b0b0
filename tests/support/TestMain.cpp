// Test main: every test program runs inside an application object on Qt's
// offscreen platform, so widget tests need no display and no test can wait
// on a window a person would have to close.
#include "platform/Application.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The per-user configuration (the tour's state, the editor's layouts) is
    // the empty one of a new user, never the files of whoever runs the tests.
    QTemporaryDir configHome;
    if (!configHome.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // What the windows handed to deleteLater goes now, as the program's event
    // loop would have done it, so that it is not reported as leaked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
