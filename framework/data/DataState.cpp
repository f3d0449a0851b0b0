/*
 * Defines the data layer's process-wide state; the types it owns must be complete here to be
 * destroyed, hence the includes.
 */
#include "framework/data/DataState.h"

#include "framework/data/TavrCustomizers.h"
#include "platform/dataset/MemTable.h"

TDataState DataState;

void TDataState::Reset() { *this = TDataState(); }
