#pragma once
// Text pieces of the step recorder. While step recording is on (RecorderOn),
// input controls and grids append one script line per user input to the
// recorder's output memo; these routines build the object paths, key texts
// and object lines of those lines.
//
// A form is a top-level widget (a window); a widget's parent is its parent
// widget up to and including its window, and a window has no parent.
#include "framework/core/CoreSwitches.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <Qt>

class QObject;
class QPlainTextEdit;
class QWidget;

// The recorder's output memo: the trace window sets it while it is shown and
// clears it when it closes. The step recorder "exists" while it is set.
inline QPointer<QPlainTextEdit>& WizOutputMemo = CoreSwitches.WizOutputMemo;

// "Generare.dat" was present beside the executable when the main window was
// made: forms write the skeletons of their test scripts.
inline bool& GenerateMode = CoreSwitches.GenerateMode;
// The key of navigator lines in test scripts; set by a host program.
inline QString& ScriptKey = CoreSwitches.ScriptKey;
// The lists the main window makes in test mode are CoreState.TestScriptLines
// and CoreState.TestScriptForms.

// Name of the service program's main form; scripts address it through their
// own alias ("Aliases.TavrService").
inline const QString ServiceMainFormName = QStringLiteral("TavrServiceMain");

// The control's owner when that is a form, else its window when that is a
// form; nullptr when neither is.
QWidget* ParentFormOf(QWidget* Control);

// "Aliases.ZQE" followed by "." + name of each form above the component; a
// form's own path is therefore "Aliases.ZQE". "?" for no component.
QString WizObjectPath(QObject* Component);

// "  ExecuteForm(" + object path of the control's form + ",'".
QString WizExecuteFormPrefix(QWidget* Control);

// Append the script text of a key (Qt key code: "[Enter]", "[F5]", ...) or of
// a typed character to Line, with the prefixes "^" Ctrl, "!" Shift and "~"
// Alt in front; only while step recording is on. Keys without a script text
// append nothing.
void WizKeyText(int Key, Qt::KeyboardModifiers Shift, QString& Line);
void WizCharText(QChar Ch, Qt::KeyboardModifiers Shift, QString& Line);

// Builds the object line of a named component and adds it to List, or to the
// recorder's output memo when List is nullptr; nothing while no recorder
// exists or when the component has no name.
void WizObjectLine(QObject* Component, QStringList* List, bool LogStyle);

// Name of the control's form while a step recorder exists, else empty.
QString WizFormName(QWidget* Control);
