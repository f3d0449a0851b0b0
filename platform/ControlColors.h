#pragma once
// A control's colours as the system's controls carry them (Color,
// ParentColor, Font.Color, ParentFont) and colour properties read and written
// by name. A control that publishes the property (Q_PROPERTY) is read through
// it; a plain Qt widget stands in with its palette: its background role is its
// Color, its foreground role its font colour, a widget that does not paint
// its own background follows its parent's colour (unless it publishes a
// Color of its own), and a widget without its own foreground colour follows
// its parent's font.
#include "platform/Colors.h"

#include <QString>
#include <optional>

class QObject;
class QWidget;

TColor ControlColor(const QWidget* control);
void SetControlColor(QWidget* control, TColor color);
bool ControlParentColor(const QWidget* control);
// Set: the control shows its parent's colour (a plain widget drops its own
// background and stops filling it). Cleared: a plain widget fills its
// background with the colour it shows now.
void SetControlParentColor(QWidget* control, bool value);

// The platform's plain panel: Qt's plain framed container QFrame, or a class
// of ours built directly on it (Qt's own QFrame descendants, labels, scroll
// areas and the like, are not panels).
bool IsPanel(const QWidget* control);

TColor ControlFontColor(const QWidget* control);
void SetControlFontColor(QWidget* control, TColor color);
bool ControlParentFont(const QWidget* control);
void SetControlParentFont(QWidget* control, bool value);

// A published, writable property of an integer type, found without regard
// to case; nothing when the object has none of that name.
std::optional<TColor> ReadOrdProp(const QObject* object, const QString& name);
bool WriteOrdProp(QObject* object, const QString& name, TColor value);
// A published Boolean property (nothing when absent).
std::optional<bool> ReadBoolProp(const QObject* object, const QString& name);
