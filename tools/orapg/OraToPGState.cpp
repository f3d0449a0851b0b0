/*
 * Defines the tool's single process-wide state and its reset.
 */
#include "tools/orapg/OraToPGState.h"

TOraToPGState OraToPGState;

// Also replaces the CatalogueLock mutex, so nobody may hold it.
void TOraToPGState::Reset() { *this = TOraToPGState(); }
