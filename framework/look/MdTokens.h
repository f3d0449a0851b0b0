#pragma once
// Design tokens of the modern look: corner radii, blend percentages of the
// button and tab states, the button style and the sunken-button shadow, plus
// THEME, which picks the soft renderer (1) instead of the flat painters (0).
// They are process-wide (LookState.Tokens) and hold their built-in defaults
// unless a token file is loaded (only inside the form-designer host).
#include "framework/look/LookState.h"

#include <QString>
#include <vector>

// Radii in pixels.
inline int& RAD_FIELD = LookState.Tokens.RAD_FIELD;
inline int& RAD_PANEL = LookState.Tokens.RAD_PANEL;
inline int& RAD_BTN = LookState.Tokens.RAD_BTN;
inline int& RAD_BTN_SMALL = LookState.Tokens.RAD_BTN_SMALL;
inline int& RAD_TAB = LookState.Tokens.RAD_TAB;
inline int& RAD_WINDOW = LookState.Tokens.RAD_WINDOW;
// Field and panel outlines (read and clamped, not used by any painter).
inline int& FRAME_NEUTRAL = LookState.Tokens.FRAME_NEUTRAL;
inline int& FRAME_HOVER = LookState.Tokens.FRAME_HOVER;
inline int& FRAME_FOCUS = LookState.Tokens.FRAME_FOCUS;
inline int& FRAME_DISABLED = LookState.Tokens.FRAME_DISABLED;
inline int& FRAME_PANEL = LookState.Tokens.FRAME_PANEL;
inline int& FRAME_PANEL_LOWERED = LookState.Tokens.FRAME_PANEL_LOWERED;
// Buttons.
inline int& BTN_GHOST_NORMAL = LookState.Tokens.BTN_GHOST_NORMAL;
inline int& BTN_GHOST_HOVER = LookState.Tokens.BTN_GHOST_HOVER;
inline int& BTN_GHOST_DOWN = LookState.Tokens.BTN_GHOST_DOWN;
inline int& BTN_GHOST_DISABLED = LookState.Tokens.BTN_GHOST_DISABLED;
inline int& BTN_GHOST_EDGE = LookState.Tokens.BTN_GHOST_EDGE;
inline int& BTN_HOVER_ON_DARK = LookState.Tokens.BTN_HOVER_ON_DARK;
inline int& BTN_HOVER_ON_LIGHT = LookState.Tokens.BTN_HOVER_ON_LIGHT;
inline int& BTN_DOWN = LookState.Tokens.BTN_DOWN;
inline int& BTN_DISABLED = LookState.Tokens.BTN_DISABLED;
inline int& BTN_EDGE = LookState.Tokens.BTN_EDGE;
inline int& BTN_FOCUS = LookState.Tokens.BTN_FOCUS;
inline int& BTN_STYLE = LookState.Tokens.BTN_STYLE;
inline int& BTN_SUNKEN = LookState.Tokens.BTN_SUNKEN;
// Tabs.
inline int& TAB_INACTIVE = LookState.Tokens.TAB_INACTIVE;
inline int& TAB_HOT = LookState.Tokens.TAB_HOT;
inline int& TAB_DISABLED = LookState.Tokens.TAB_DISABLED;
inline int& TAB_EDGE = LookState.Tokens.TAB_EDGE;
inline int& TAB_ACTIVE_EDGE = LookState.Tokens.TAB_ACTIVE_EDGE;
inline int& TAB_PAGE_EDGE = LookState.Tokens.TAB_PAGE_EDGE;
// 0 flat painters, 1 soft renderer; not reset by MdDefaultTokens.
inline int& THEME = LookState.Tokens.THEME;

// One row of the token table: the name (also the key in the token file), the
// variable, the accepted range and the description shown to designers.
struct TMdTokDef {
    QString Key;
    int* P = nullptr;
    int Lo = 0;
    int Hi = 0;
    QString Info;
};

// Puts the 31 tokens back to their built-in defaults.
void MdDefaultTokens();
// Builds the token table once; later calls leave it as it is.
void MdInitTokens();
// The token table: empty until MdInitTokens or the first successful load.
const std::vector<TMdTokDef>& MdTokenTable();

// Reads section "TOKENS" of the INI file: every token is clamped to its range,
// a missing or non-numeric key leaves the token as it is, and "THEME" is taken
// only when it is 0 or 1. False (and nothing changed) when FileName is empty
// or names no existing file.
bool MdLoadTokens(const QString& FileName);

// Radius codes: -1 field, -2 panel, -3 button, -4 small button, -5 tab,
// -6 window; any other code is a radius in pixels. Never negative.
int MdRadius(int Code);

bool MdIsSoftTheme();
