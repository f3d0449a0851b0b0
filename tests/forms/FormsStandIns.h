#pragma once
// Controls of the layers above the forms, as the forms know them: by class
// name. The tests make them to see that the forms treat each kind as the
// system does (a navigator toolbar keeps its buttons, data-aware glass
// buttons get their design kind set right). The painted panel and the glass
// button are the look layer's own.
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"

class TTavrDBDefNavigatorToolbar : public TPanel {
    Q_OBJECT
public:
    using TPanel::TPanel;
};

class TTavrDBGlassButton : public TTavrGlassButton {
    Q_OBJECT
public:
    TTavrDBGlassButton(const QString& caption, QWidget* parent) : TTavrGlassButton(parent) { setText(caption); }
};

class TTavrDBLookup : public TTavrGlassButton {
    Q_OBJECT
public:
    TTavrDBLookup(const QString& caption, QWidget* parent) : TTavrGlassButton(parent) { setText(caption); }
};

// A glass button with its caption, as a design finds it on a form.
inline TTavrGlassButton* GlassButton(const QString& caption, QWidget* parent)
{
    auto* button = new TTavrGlassButton(parent);
    button->setText(caption);
    return button;
}
