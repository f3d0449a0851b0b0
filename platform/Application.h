#pragma once
// The application object. Its notify() is the one place where an exception
// thrown by an event handler is caught; it is passed to OnException (the
// global exception handler) or, while none is installed, written to stderr.
#include <QApplication>
#include <functional>

class TApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Installed by the data layer's unit initialiser.
    static void SetOnException(ExceptionHandler handler);
    // Hands an exception to the installed handler; EAbort is dropped silently.
    static void HandleException(const std::exception& e);

    // The application's title, where a text names the program rather than a
    // window (Qt's display name while none is set). Kept apart from Qt's
    // display name, which the X11 window system would append to the title of
    // every window.
    static QString Title();
    static void SetTitle(const QString& Value);
};
