#pragma once
// PG action marks: a shared work list in which programmers claim the
// application's actions and testers take and finish them. Every step is
// confirmed by the user, and the list is guarded by its lock file
// (TavrLockFiles.h). One line per marked action, with key K and user U:
//   U.[K]        taken for programming by U
//   [K]          programmed, ready for testing
//   [K]...U      taken for testing by U
//   [K]...Done   finished by testing
#include "framework/core/CoreSwitches.h"

#include <QString>

class QAction;

// Folder of the work lists.
inline QString& PGActionsFolder = CoreSwitches.PGActionsFolder;
// Ending of the line of a finished action.
inline const QString PGDoneMarker = QStringLiteral("...Done");
// Module kind of the list main window, whose actions are known by their Tag.
inline constexpr int PGListModuleKind = 1;

// Work list of a main window's module kind: "PGActions.txt", or
// "PGActionsLST.txt" for the list module kind, in PGActionsFolder.
QString PGActionsFile(int ModuleKind);

// The Mark and Unmark steps of an action (Action's Tag, "Tag" property, for
// the list module kind, else its object name, is the key; its text gives the
// display name), in the programmer or the tester view; nothing for no action.
void MarkPGAction(int ModuleKind, QAction* Action, bool Tester);
void UnmarkPGAction(int ModuleKind, QAction* Action, bool Tester);
