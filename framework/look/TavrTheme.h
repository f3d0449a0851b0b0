#pragma once
// The process-wide theme mode (Normal, Light, Dark), fixed at start-up from
// ZQE_THEME or "DESIGN.INI" [ZQE_THEME] Mode, and the colour functions every
// drawing and theming routine uses to follow it: near-grey mapping, hover and
// dim shades, and a text colour made readable against its background
// (WCAG 2.0 contrast). In Dark mode native scrolling controls get the dark
// window style, on request and for every widget created later.
#include "platform/Colors.h"

#include <QString>
#include <set>

class QWidget;

enum class TTavrThemeMode : int { Normal = 0, Light = 1, Dark = 2 };

// Resolves the mode (ReadThemeMode) and, in Dark mode, installs the
// window-creation hook. Called once at start-up; calling it again resolves
// the mode afresh.
void InitThemeUnit();
// Removes the window-creation hook.
void DoneThemeUnit();

TTavrThemeMode ThemeMode();
bool ThemeIsActive();
QString ThemeModeName(TTavrThemeMode mode);
TTavrThemeMode ParseThemeMode(const QString& text, TTavrThemeMode defaultMode);
TTavrThemeMode ReadThemeMode();
// Stores the mode for the next start and drops ZQE_THEME from this process.
void SaveThemeMode(TTavrThemeMode mode);

// Colour functions (plain RGB colours in and out unless said otherwise).
int ThemeLuma(TColor rgb);
bool IsNearGrey(TColor rgb);
TColor ThemeColor(TColor color, bool machete);
TColor ThemeDarkColor(TColor color);
// Dark mode: a light surface of any hue darkened as the near-greys are, its
// hue kept (a form's coloured panels and cells); other modes unchanged.
TColor ThemeDarkSurface(TColor color);
TColor ThemeHoverColor(TColor color, bool strong);
TColor ThemeDimColor(TColor color);
double ContrastRatio(TColor a, TColor b);
TColor EnsureContrast(TColor fore, TColor back, double minRatio);
TColor ThemeReadable(TColor fore, TColor back, double minRatio);

// Native windows and controls.
void ThemeDarkWindow(QWidget* wnd);
QString ThemeWindowThemeName();
void ThemeKeepEnabledLook(QWidget* wnd);
void ThemeCtlTextColor(QWidget* wnd, TColor fontColor, TColor backColor);
void UpdateMemoScrollBar(QWidget* memo);
void InstallScrollHook();
void RemoveScrollHook();
bool ScrollHookInstalled();
// The hook's work for one widget being created: queue it for the dark pass.
void ScrollCbtProc(QWidget* wnd);

// The form colours in use (RGB values, near-greys left out).
void ThemeRegisterFormColor(TColor color);
const std::set<TColor>& ThemeFormColors();
