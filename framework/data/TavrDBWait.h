#pragma once
// The database driver's waits on the user interface thread. A wait a
// healthy server ends at once blocks the thread for a moment the windows do
// not show; past that moment the exchange waits in the thread's event loop
// (TServerWait): the windows stay served, take no input, and past a second
// the progress window names the server and the exchange's bound, with
// Renunt to give the wait up. Any other thread waits plainly (DbWait.h).
#include "platform/db/DbWait.h"

#include <exception>
#include <functional>
#include <memory>

// What the progress window says while a database server is awaited.
QString DBWaitNotice(const TDBWaitTarget& Target);
inline const QString DBWaitCaption = QStringLiteral("Baza de date");

// Database work that failed only as given up with a wait around it that was
// given up (its bound, Renunt): that wait's caller says it, and Say (what
// the work would have said) is held for the case its work came through
// after all (LeftToServerWait). False for any other failure: the caller
// says it.
bool LeftToGivenUpWait(const std::exception& e, std::function<void()> Say);

// The wait of one exchange, for PlatformState.MakeDBWait (InitDataUnit).
std::unique_ptr<TDBWait> MakeServedDBWait(const TDBWaitTarget& Target, TDBCancel& Cancel);
