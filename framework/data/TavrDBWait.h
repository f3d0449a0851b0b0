#pragma once
// The database driver's waits on the user interface thread. A wait a
// healthy server ends at once blocks the thread for a moment the windows do
// not show; past that moment the exchange waits in the thread's event loop
// (TServerWait): the windows stay served, take no input, and past a second
// the progress window names the server and the exchange's bound, with
// Renunt to give the wait up. Any other thread waits plainly (DbWait.h).
#include "platform/db/DbWait.h"

#include <memory>

// What the progress window says while a database server is awaited.
QString DBWaitNotice(const TDBWaitTarget& Target);
inline const QString DBWaitCaption = QStringLiteral("Baza de date");

// The wait of one exchange, for PlatformState.MakeDBWait (InitDataUnit).
std::unique_ptr<TDBWait> MakeServedDBWait(const TDBWaitTarget& Target, TDBCancel& Cancel);
