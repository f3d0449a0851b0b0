#pragma once
// Start-up of the search layer: the find dialog becomes the one the input
// controls' lists and trees open on F4 and F5, and the data views answer the
// lookup buttons. main calls it after InitGridUnit.
void InitSearchUnit();
