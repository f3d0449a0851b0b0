#pragma once
// Start-up of the input controls: the arithmetic evaluator becomes the one
// the data layer's numeric input uses, pop-up menus become touch menus in
// touch-screen and test mode, stored designs may add this layer's controls,
// sizeable edit forms get their calculator strip, and the on-screen keyboard,
// the guided-entry panel and the pick-list are the ones behind their hooks.
// main calls it after InitFormsUnit.
void InitControlsUnit();
// Frees the keyboards while the application object still exists (run as
// one of its post routines).
void DoneControlsUnit();
