#pragma once
// Controls of the layers above the forms, as the forms know them: by class
// name. The tests make them to see that the forms treat each kind as the
// system does (a painted panel holds designs, a navigator toolbar keeps its
// buttons, glass buttons get their design kind set right).
#include "framework/look/Panel.h"

#include <QPushButton>

class TTavrPaintedPanel : public TPanel {
    Q_OBJECT
public:
    using TPanel::TPanel;
};

class TTavrDBDefNavigatorToolbar : public TPanel {
    Q_OBJECT
public:
    using TPanel::TPanel;
};

class TTavrGlassButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

class TTavrDBGlassButton : public TTavrGlassButton {
    Q_OBJECT
public:
    using TTavrGlassButton::TTavrGlassButton;
};

class TTavrDBLookup : public TTavrGlassButton {
    Q_OBJECT
public:
    using TTavrGlassButton::TTavrGlassButton;
};
