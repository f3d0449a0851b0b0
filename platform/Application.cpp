/*
 * Catches what event handlers throw and routes it to one replaceable handler, kept in
 * PlatformState, and stores the program's title as a property of the application object.
 */
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"

#include <cstdio>

namespace {
TApplication::ExceptionHandler& Handler() { return PlatformState.ExceptionHandler; }
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception(QStringLiteral("Unknown error")));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

void TApplication::SetOnException(ExceptionHandler handler) { Handler() = std::move(handler); }

void TApplication::HandleException(const std::exception& e)
{
    // EAbort ends an operation quietly, so neither the handler nor stderr sees it.
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (Handler())
        Handler()(e);
    else
        std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
}

QString TApplication::Title()
{
    const QString title = qApp ? qApp->property("Title").toString() : QString();
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void TApplication::SetTitle(const QString& Value)
{
    // Without an application object the title is dropped, not kept for later.
    if (qApp)
        qApp->setProperty("Title", Value);
}
