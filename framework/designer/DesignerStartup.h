#pragma once
// Start-up of the form designer's layer: the choice dialog becomes the one
// the data edit forms open to pick their stored configurations. main calls
// it after the other layers' start-up.
void InitDesignerUnit();
