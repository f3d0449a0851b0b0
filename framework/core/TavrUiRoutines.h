#pragma once
// Small user-interface routines that many forms call: the confirmation and
// error boxes, the hour-glass cursor, status-text hooks, menu shortcut
// numbers and text drawing.
#include <QString>

class QAction;
class QMenu;
class QPainter;
class QRect;

// Yes/No confirmation, Yes the default; true when the answer is Yes.
bool AskYesNo(const QString& Text);
// Error box with the single button Cancel.
void ShowErrorBox(const QString& Text);
// Shows Text in a plain message box (only in an interactive program), then
// ends the caller's action with the silent abort.
[[noreturn]] void ShowMessageAbort(const QString& Text);

// Hooks through which the data views report a status text; they show nothing.
void ShowWaitText(const QString& Text);
void HideWaitText();

// Hour-glass cursor on, and back to the default cursor.
void ShowHourGlass();
void RestoreCursor();

// Every item without sub-items whose Tag (the "Tag" property) is not 0 gets
// the caption: Tag padded with blanks to 2 characters, " - ", old caption.
// Items with sub-items are walked, not changed themselves.
void AddMenuShortcutTexts(QAction* Item);
void AddMenuShortcutTexts(QMenu* Menu);

// Flag of DrawTextStr: measure only; Rect becomes the text's bounds.
inline constexpr int DT_CALCRECT = 0x40000000;
// Draws the whole text into Rect with the Qt alignment and text flags;
// returns the height of the drawn text.
int DrawTextStr(QPainter* DC, const QString& Text, QRect& Rect, int Flags);

// Does nothing.
void EmptyProc();
