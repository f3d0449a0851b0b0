/*
 * Brings the data layer into its working state and ties its clean-up to the end of the
 * application. InitDataUnit may run more than once: the table set-up is guarded by a flag in
 * DataState and the registry by its own pointer, while the handler, the hooks and the empty cache
 * are set each time.
 */
#include "framework/data/DataStartup.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrTimeMessage.h"
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBWait.h"
#include "framework/data/TavrDateTimeField.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrGlobalException.h"
#include "platform/PlatformState.h"
#include "platform/dataset/FieldRegistry.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace {
void DoneDataUnit()
{
    GlobalCustomizersManager.reset();
    ClearLookupTextCache();
}
} // namespace

void ReadTableSwitches()
{
    OldCommitUpdate = FlagFileExists(QStringLiteral("OldCommitUpdate.dat"), false);
    // Inverted, unlike its neighbours: the marker file turns this switch off, so without it fast
    // updates are on.
    FastApplyUpdates = !FlagFileExists(QStringLiteral("SkipFastApplyUpdates.dat"), false);
    TestNetPost = FlagFileExists(QStringLiteral("TestNetPost.dat"), false);
}

void InitDataUnit()
{
    if (!DataState.TablesStarted) {
        DataState.TablesStarted = true;
        RegisterDefaultFieldClass<TZQDateTimeField>(ftDateTime);
        ReadTableSwitches();
    }
    InstallGlobalExceptionHandler();
    // The database's waits on the user interface thread keep its windows served.
    PlatformState.MakeDBWait = MakeServedDBWait;
    if (!GlobalCustomizersManager) {
        GlobalCustomizersManager = std::make_unique<TTavrGlobalCustomizersManager>();
        // Qt runs this while the application object is being destroyed, ahead of static
        // destruction. A second registration does no harm, as resetting an empty pointer does
        // nothing.
        qAddPostRoutine(DoneDataUnit);
    }
    ClearLookupTextCache();
    // A refused edit says so with the stop-mark toast over its control.
    ShowTimeMessageHook = [](int ticks, QObject* button, const QRect& area) {
        // The cast gives null when the object is not a button.
        ShowTimeMessage(ticks, qobject_cast<QAbstractButton*>(button), area.topLeft(), area.width(), area.height(),
                        ToastFaceStopMark);
    };
}
