#pragma once
// The one script line every input control appends to the step recorder per
// user input:
//     ExecuteForm(Aliases.ZQE.FrmArt,'EdtCod', 'value', 'label');
// (after two blanks). The value and label fields are quoted as the script
// language writes text: an apostrophe is doubled and a control character
// (a line break of a memo) stands outside the quotes as #13, so no typed
// text can end a field early or start a line of its own.
#include <QString>

class QWidget;

// Whether a line may be written for the control now: its form is not a
// framework form still being read (before its Loaded), nor one still waiting
// for its first activation (or hidden) - unless CheckForm is false -,
// recording is on and the control's form has a name (which needs the
// recorder's list).
bool WizLineAllowed(QWidget* Control, bool CheckForm = true);

// The text as the inside of a quoted script text.
QString WizQuoted(const QString& Text);

// A caption or hint as a recorded label: every "&" and "#" removed.
QString WizLabelText(const QString& Text);

// The complete line; End closes it ("');" for every control but the tab
// control).
QString WizControlLine(QWidget* Control, const QString& Value, const QString& Label,
                       const QString& End = QStringLiteral("');"));

// Appends the control's line to the recorder's list when WizLineAllowed;
// answers whether it did.
bool AddWizLine(QWidget* Control, const QString& Value, const QString& Label, bool CheckForm = true,
                const QString& End = QStringLiteral("');"));
