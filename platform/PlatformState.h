#pragma once
// What the platform keeps for the whole process, in one place: the hooks the
// layers above install (see docs/architecture.md, process-wide state).
// Reset() puts every value back as it is before start-up; tests go through
// TStateGuard (tests/support/StateGuard.h).
#include <QString>
#include <functional>

struct TPlatformState {
    // Receives the platform's trace lines (platform/Trace.h); InitCoreUnit
    // points it at the trace window.
    std::function<void(const QString& Prefix, const QString& Text)> TraceReceiver;

    void Reset();
};

extern TPlatformState PlatformState;
