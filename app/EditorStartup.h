#pragma once
// The program's own start-up, after the framework's unit initialisers: the
// number and date formats, the application title, then the preferences
// object around the main form and its message loop.
#include <functional>

// The framework's unit start-up, in the order the layers depend on: every
// service the editor's windows call through the layers' hooks.
void InitEditorUnits();

// Runs MainFormLoop (make the main form, run the message loop) between the
// creation and the release of the preferences object, which is released
// also when MainFormLoop raises. Answers MainFormLoop's result.
int RunEditor(const std::function<int()>& MainFormLoop);
