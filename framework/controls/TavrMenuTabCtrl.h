#pragma once
// The tab control as the menu strip of an application's main window: at the
// top, coloured from the visual design of one module kind (TipTab), with the
// module's tab face, and in the modern look with its height cut so that the
// strip takes less room than designed. The main window re-applies the cut
// to its strips when the look changes (ApplyModernSize).
#include "framework/controls/TavrTabCtrl.h"

class TTavrMenuTabCtrl32 : public TTavrTabCtrl32 {
    Q_OBJECT
    Q_PROPERTY(int TipTab READ TipTab WRITE SetTipTab)

public:
    explicit TTavrMenuTabCtrl32(QWidget* Owner);

    int TipTab() const { return FTipTab; }
    void SetTipTab(int Value);
    void ApplyModernSize();
    // The height as designed (before the cut), taken when the form is built.
    void Loaded();
    int ClassicHeight() const { return FClassicHeight; }
    int AppliedCut() const { return FAppliedCut; }
    // What the modern look cuts from the designed tab height.
    int ModernCut() const;
    int ModernTopInset() const;
    int ModernSideInset() const;

    void CreateFace() override;
    void ColorizeFace(bool) override {}
    int AdjustTabHeight(int Height) override;
    void DrawTab(QPainter& Canvas, int Index, bool Active, bool Hot, bool Enabled) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool OwnerIsMainWnd() const;
    int Ppi() const;

    int FClassicHeight = 0;
    int FClassicTab = 0;
    int FAppliedCut = 0;
    bool FSizing = false;
    int FTipTab = 0;
};
