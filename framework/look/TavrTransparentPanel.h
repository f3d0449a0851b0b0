#pragma once
// A panel without a background of its own: it shows what lies behind it,
// tinted by BlendColor at BlendAlpha. On a main window it shows its slice of
// the module design's background gradient; elsewhere it shows its parent as
// the parent paints itself (rendered, never grabbed from the screen).
#include "framework/look/Panel.h"
#include "framework/look/TavrDesign.h"

#include <QImage>
#include <functional>

class TTavrTransparentPanel : public TPanel {
    Q_OBJECT
    Q_PROPERTY(int BlendColor READ BlendColor WRITE SetBlendColor)
    Q_PROPERTY(int BlendAlpha READ BlendAlpha WRITE SetBlendAlpha)
    Q_PROPERTY(int AStartColor MEMBER AStartColor)
public:
    explicit TTavrTransparentPanel(QWidget* AOwner = nullptr);

    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor Value);
    int BlendAlpha() const { return FBlendAlpha; }
    void SetBlendAlpha(int Value);

    void CaptureBackground();
    void ClearBackground();
    // The captured background (null until captured).
    const QImage& Background() const { return FBackground; }
    // The colour shown at a point of the panel: the background with the blend.
    TColor GetColor(int X, int Y) const;

    std::function<void(QObject*)> OnEndShow;
    TTavrModuleKind Kind = mDate;
    int BmpTop = 0;
    TColor AStartColor = 0, AEndColor = 0;
    bool UniColor = false;
    bool MainWndParent = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // The parent is a main window: its module kind.
    bool MainWindowKind(TTavrModuleKind& AKind) const;
    void CaptureGradient(const QWidget* Main);
    void CaptureParent();

    QImage FBackground;
    TColor FBlendColor = 0;
    int FBlendAlpha = 0;
    bool FCapturing = false;
    bool FCapturePending = false;
};

// Fills the band of Panel's rows that a vertical gradient from Start (at the
// main window's client top) to End (at its client bottom) gives them; Top is
// the panel's top in the window. A window without height draws nothing.
void PaintGradientSlice(QImage& Panel, int Top, int ClientTop, int ClientBottom, TColor Start, TColor End);
