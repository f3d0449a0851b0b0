#pragma once
// Start-up of the data layer, called by the program's main block after the
// core and look start-up: the global exception handler becomes the
// application's exception event, the customizers registry is made (freed
// when the application ends) and the lookup-text cache starts empty.
void InitDataUnit();
