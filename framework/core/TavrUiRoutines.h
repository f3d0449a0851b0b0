#pragma once
// Small user-interface routines that many forms call: the confirmation and
// error boxes, the hour-glass cursor, status-text hooks, menu shortcut
// numbers, text drawing and the kind buttons of the core's dialogs.
#include "platform/Colors.h"

#include <QEvent>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPainter;
class QPushButton;
class QRect;
class QWidget;

// A framework button of a kind on Parent, over a surface of colour Back,
// showing Caption: the look layer's button (its picture; the glass look when
// Glass is set) where it makes one, else a push button in Back's theme
// colours.
QPushButton* KindButton(QWidget* Parent, int Kind, bool Glass, const QString& Caption, TColor Back);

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

// Runs Action whenever Watched receives an event of that type (a resize, a
// request to lay its children out again), for as long as Watched lives.
void OnEvent(QObject* Watched, QEvent::Type Type, std::function<void()> Action);
