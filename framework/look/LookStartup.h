#pragma once
// Start-up and shut-down of the look unit. InitLookUnit is called by main
// after the core unit (see docs/architecture.md): the theme mode is fixed for
// the run (with the dark style hook in Dark mode), the six module design
// objects are made in the dark design, the image repository is made (it
// renders nothing yet), the hint colour is set and the look's services are
// handed to the layers that need them. DoneLookUnit undoes it when the
// application object goes (registered by InitLookUnit).
void InitLookUnit();
void DoneLookUnit();
