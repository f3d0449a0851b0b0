#pragma once
// Start-up of the data layer, called by the program's main block after the
// core and look start-up: the global exception handler becomes the
// application's exception event, the customizers registry is made (freed
// when the application ends) and the lookup-text cache starts empty. The
// first call also makes the framework's date-time field the class of every
// date-time field and reads the framework tables' switches.
void InitDataUnit();

// Sets the framework tables' switches from the marker files beside the
// executable: "OldCommitUpdate.dat", "SkipFastApplyUpdates.dat" and
// "TestNetPost.dat" (their presence counts, never their content).
void ReadTableSwitches();
