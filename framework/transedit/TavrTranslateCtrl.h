#pragma once
// Translating controls at run time, in collect mode: a right click on a
// framework control reaches TranslateControl, which opens the editor that
// suits it (the one-text dialog, the form texts editor or the grid editor)
// and shows the result at once. Every text saved goes to the translation
// file of the control's form and, when the translator changed it, into the
// collect lexicon.
#include <QString>

class QObject;

// Opens the editor that suits Control and applies the result; a control of
// a class without texts is left alone, one without an owner gets the
// message "ZQ_EditForm = nil!".
void TranslateControl(QObject* Control);

// Shows the one-text dialog for the text of Comp of Kind (1 caption, 2 hint,
// 3 text or item list) and answers the text to show: the translation on OK,
// Text otherwise. Nothing is shown for an empty Text, a component whose
// owner is no form, or another Kind. With Save the translation is stored in
// the form's file. The key is Comp's name, a combo's item list
// "<name>.PickList", and "Item." + Item when Item is given (the module menu
// tree).
QString TranslateText(QObject* Comp, int Kind, const QString& Text, bool Save, const QString& Item);

// In collect mode, a right click on a message: opens the form texts editor
// over the message catalogue whose item the message's text was made from
// (the item's row current); when none holds it (a text built from data),
// says so in a message of its own. True in collect mode (the click is the
// translation's and the message stays), else false.
bool TranslateMessageText(const QString& Text);
