#pragma once
// Design tokens of the modern look: corner radii, blend percentages of the
// button and tab states, the button style and the sunken-button shadow, plus
// THEME, which picks the soft renderer (1) instead of the flat painters (0).
// They are process-wide and hold their built-in defaults unless a token file
// is loaded (only inside the form-designer host).
#include <QString>
#include <vector>

// Radii in pixels.
extern int RAD_FIELD, RAD_PANEL, RAD_BTN, RAD_BTN_SMALL, RAD_TAB, RAD_WINDOW;
// Field and panel outlines (read and clamped, not used by any painter).
extern int FRAME_NEUTRAL, FRAME_HOVER, FRAME_FOCUS, FRAME_DISABLED, FRAME_PANEL, FRAME_PANEL_LOWERED;
// Buttons.
extern int BTN_GHOST_NORMAL, BTN_GHOST_HOVER, BTN_GHOST_DOWN, BTN_GHOST_DISABLED, BTN_GHOST_EDGE;
extern int BTN_HOVER_ON_DARK, BTN_HOVER_ON_LIGHT, BTN_DOWN, BTN_DISABLED, BTN_EDGE, BTN_FOCUS;
extern int BTN_STYLE, BTN_SUNKEN;
// Tabs.
extern int TAB_INACTIVE, TAB_HOT, TAB_DISABLED, TAB_EDGE, TAB_ACTIVE_EDGE, TAB_PAGE_EDGE;
// 0 flat painters, 1 soft renderer; not reset by MdDefaultTokens.
extern int THEME;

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
