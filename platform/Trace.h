#pragma once
// Trace lines from code that goes on without an error it caught: every
// catch that swallows an error leaves one, so the error is not lost from
// sight. The platform sits below the program's trace window, so the
// framework's core installs the receiver at start-up (InitCoreUnit,
// PlatformState.TraceLineReceiver); until then the lines go to Qt's message
// handler.
#include <QString>

// Called inside a catch block: "<Where>: " and the message of the error
// being handled ("unknown error" for one that is no std::exception).
void TraceIgnoredError(const QString& Where);
