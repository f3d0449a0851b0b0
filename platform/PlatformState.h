#pragma once
// What the platform keeps for the whole process, in one place: the hooks the
// layers above install (see docs/architecture.md, process-wide state).
// Reset() puts every value back as it is before start-up; tests go through
// TStateGuard (tests/support/StateGuard.h).
#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>

class QObject;
class TField;
class TDBWait;
class TDBCancel;
struct TDBWaitTarget;

struct TPlatformState {
    // Receives the platform's trace lines (platform/Trace.h); InitCoreUnit
    // points it at the trace window.
    std::function<void(const QString& Prefix, const QString& Text)> TraceLineReceiver;
    // Receives what escapes an event (Application.h); the data layer
    // installs its global handler. Unset: the text goes to standard error.
    std::function<void(const std::exception&)> ExceptionHandler;
    // The folder "beside the executable" when set (FileSystem.h); tests
    // point it at their own folder.
    QString ExeFolderOverride;
    // The default field classes that replace the platform's own, by data
    // type (FieldRegistry.h).
    std::map<TFieldType, std::function<TField*(QObject* Owner)>> FieldClasses;
    // Whether the run-time form designer is editing a widget; unset while no
    // designer runs.
    std::function<bool(const QObject* Object)> IsDesigning;
    // The wait of one exchange with a database server (platform/db/DbWait.h);
    // the data layer installs the one that keeps the user interface thread's
    // windows served. Unset: every wait is a plain one.
    std::function<std::unique_ptr<TDBWait>(const TDBWaitTarget& Target, TDBCancel& Cancel)> MakeDBWait;

    void Reset();
};

extern TPlatformState PlatformState;
