#pragma once
// Process-wide switches read across the framework. They are plain values with
// constant initialisation, so no code depends on static-initialisation order;
// start-up code and host programs set them explicitly.

class TTavrSQLConnection;

// Set by the main form when it is created: dialogs, the progress window and
// new connections behave as in an interactive program only while it is set.
inline bool InteractiveMode = false;
// "Testare.dat" was present beside the executable when the main window was made.
inline bool TestMode = false;
// Step recording of user input is on.
inline bool RecorderOn = false;
// SQL dialect of the ERP database: PostgreSQL (true) or Oracle (false).
inline bool IsPostgreSQL = false;
// The connection used by every data-bound component that has none of its own.
inline TTavrSQLConnection* CurrentSQLConnection = nullptr;
