#pragma once
// Start-up of the search layer: the find dialog becomes the one the input
// controls' lists and trees open on F4 and F5, the data views answer the
// lookup buttons, and the data edit forms' main data source and the main
// windows' docked menu tree come from here, and the SQL view of a
// document's design action. main calls it after InitGridUnit.
void InitSearchUnit();
