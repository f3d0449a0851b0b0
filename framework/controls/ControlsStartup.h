#pragma once
// Start-up of the input controls: the arithmetic evaluator becomes the one
// the data layer's numeric input uses, pop-up menus become touch menus in
// touch-screen and test mode, stored designs may add this layer's controls
// and sizeable edit forms get their calculator strip. main calls it after
// InitFormsUnit.
void InitControlsUnit();
