#pragma once
// A top bar of buttons that a small glass button at its left collapses to a
// 15-pixel strip and expands again.
#include "framework/look/Panel.h"

#include <QPointer>
#include <functional>

class TTavrGlassButton;

class TTavrNetscapeToolbar : public TPanel {
    Q_OBJECT
    Q_PROPERTY(bool Hidden READ Hidden WRITE SetHidden)
public:
    explicit TTavrNetscapeToolbar(QWidget* AOwner = nullptr);
    ~TTavrNetscapeToolbar() override;

    // The collapse button (a glass button without owner).
    TTavrGlassButton* Button() const { return FButton; }
    bool Hidden() const { return FHidden; }
    // Collapses or expands; OnShowHide is told whether or not anything changed.
    void SetHidden(bool Value);
    void Collapse();
    void Expand();
    void ButtonClick();

    std::function<void(QObject*)> OnShowHide;

private:
    QPointer<TTavrGlassButton> FButton;
    bool FHidden = false;
    int FFullHeight = 0;
};
