#pragma once
// The translation editors' start-up: a right click in collect mode on a
// control, a title bar, a panel or the main window reaches TranslateControl.

// Installs TranslateControl behind the input controls' and the title bars'
// translation hooks, and collect mode as the title bars' translation mode.
void InitTransEditUnit();
