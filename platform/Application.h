#pragma once
// The application object. Its notify() catches an exception thrown by an
// event handler and passes it to OnException (the global exception handler)
// or, while none is installed, writes it to stderr. Widgets whose handlers
// raise (the grids, the forms, the main window) catch first, in their
// event(), with GuardEvent.
#include "platform/Exceptions.h"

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
    // Runs a widget's event dispatch and hands an error it raises to
    // HandleException at once: on its way to notify() the error would cross
    // QApplication::notify, which Qt builds without exception support, so
    // the event copies and guards it holds would never be freed. The event
    // counts as handled, so it does not go on to the parents.
    template <class Dispatch>
    static bool GuardEvent(QEvent* event, Dispatch&& dispatch)
    {
        bool handled = true;
        if (GuardCall([&] { handled = dispatch(); }))
            return handled;
        event->accept();
        return true;
    }
    // Runs a handler that Qt's own code calls (a signal a control emits from
    // its event code) and hands an error it raises to HandleException before
    // it enters that code. False when it raised.
    template <class Call>
    static bool GuardCall(Call&& call)
    {
        try {
            call();
            return true;
        } catch (const std::exception& e) {
            HandleException(e);
        } catch (...) {
            HandleException(Exception(QStringLiteral("Unknown error")));
        }
        return false;
    }

    // The application's title, where a text names the program rather than a
    // window (Qt's display name while none is set). Kept apart from Qt's
    // display name, which the X11 window system would append to the title of
    // every window.
    static QString Title();
    static void SetTitle(const QString& Value);
};
