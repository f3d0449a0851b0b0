#pragma once
// Start-up of the core unit, called first by main (see docs/architecture.md):
// the named colours become the names of colour values, the parsing-token
// table is made, the profiler reads its switch, and the platform's trace
// lines go to the trace window.
void InitCoreUnit();
