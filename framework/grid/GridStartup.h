#pragma once
// Start-up of the grid layer: the colour picker becomes the one the title
// bars and the input controls open. main calls it after InitControlsUnit.
void InitGridUnit();
