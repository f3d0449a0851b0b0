#pragma once
// Process-wide switches read across the framework. They live in CoreState
// (its Switches, CoreSwitches.h); start-up code and host programs set them
// explicitly.
#include "framework/core/CoreSwitches.h"

// Set by the main form when it is created: dialogs, the progress window and
// new connections behave as in an interactive program only while it is set.
inline bool& InteractiveMode = CoreSwitches.InteractiveMode;
// "Testare.dat" was present beside the executable when the main window was made.
inline bool& TestMode = CoreSwitches.TestMode;
// Step recording of user input is on.
inline bool& RecorderOn = CoreSwitches.RecorderOn;
// SQL dialect of the ERP database: PostgreSQL (true) or Oracle (false).
inline bool& IsPostgreSQL = CoreSwitches.IsPostgreSQL;
// The connection used by every data-bound component that has none of its own.
inline TTavrSQLConnection*& CurrentSQLConnection = CoreSwitches.CurrentSQLConnection;
// Decimals to which a value typed as a product or quotient is rounded.
inline int& CalcDecimals = CoreSwitches.CalcDecimals;
