/*
 * Defines the process-wide GridState, whose reset assigns a fresh object with both hooks empty.
 */
#include "framework/grid/GridState.h"

#include "framework/data/TavrDBDataModule.h"

TGridState GridState;

void TGridState::Reset() { *this = TGridState(); }
