#pragma once
// The program's own start-up, after the framework's unit initialisers: the
// number and date formats, the application title, then the preferences
// object around the main form and its message loop. Also what comes before
// the application object (the runtime folder) and after it (starting again
// in a new theme).
#include <QStringList>
#include <functional>

// The framework's unit start-up, in the order the layers depend on: every
// service the editor's windows call through the layers' hooks.
void InitEditorUnits();

class TFrmZevuRavodaConfig;

// Runs MainFormLoop (make the main form, run the message loop) between the
// creation and the release of the preferences object, which is released
// also when MainFormLoop raises. Answers MainFormLoop's result.
int RunEditor(const std::function<int()>& MainFormLoop);

// Without XDG_RUNTIME_DIR (a session without a login manager, a container)
// the desktop libraries make one of their own and warn at every start: the
// program makes the same private folder quietly and names it there. Call
// before the application object.
void PrepareRuntimeFolder();

// The arguments the editor starts again with once its window closed for a
// theme change: the same settings file. Empty when the window closed for
// good.
QStringList EditorRestartArguments(const TFrmZevuRavodaConfig& Form);

// Replaces the process with a new run of the same program (same process,
// environment and current folder: whoever waits for the editor keeps
// waiting), Program0 as its name and Arguments after it. Returns only
// when that fails, after saying why on standard error.
void RestartEditor(const QByteArray& Program0, const QStringList& Arguments);
