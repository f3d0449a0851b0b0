#pragma once
// Start-up of the input controls: the arithmetic evaluator becomes the one
// the data layer's numeric input uses. main calls it after InitDataUnit.
void InitControlsUnit();
