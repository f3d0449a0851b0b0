#pragma once
// Start-up of the data layer, called by the program's main block after the
// core and look start-up: the global exception handler becomes the
// application's exception event.
void InitDataUnit();
