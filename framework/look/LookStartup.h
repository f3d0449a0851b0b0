#pragma once
// Start-up of the look unit, called by main after the core unit (see
// docs/architecture.md): the theme mode is fixed for the run (with the dark
// style hook in Dark mode), the six module design objects are made in the
// dark design, and the hint colour is set.
void InitLookUnit();
