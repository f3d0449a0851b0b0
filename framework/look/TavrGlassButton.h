#pragma once
// The button most framework forms use: the touch button's properties and
// layout, painted as a rounded plate whose colour comes from a face picture
// (chosen by TipBulina) over the colour behind the button. Each of the four
// states (normal, lit, pressed, disabled) is rendered once, when first
// shown, and reused until something it depends on changes.
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrTouchButton.h"

class TTavrGlassButton : public TTavrTouchButton {
    Q_OBJECT
    Q_PROPERTY(bool ForceRedraw MEMBER ForceRedraw)
    Q_PROPERTY(bool IsNavBtn MEMBER IsNavBtn)
    Q_PROPERTY(bool IsNavSmall MEMBER IsNavSmall)
public:
    explicit TTavrGlassButton(QWidget* AOwner = nullptr);
    // The nice button's kind constructor: no touch defaults, no prefix.
    TTavrGlassButton(QWidget* AOwner, int AKind);

    void Loaded() override;
    // A changed badge drops the cached states, whose plate it chose.
    void SetTipBulina(int Value) override;
    // Sets the badge without repainting; the cached states are still dropped.
    void ChangeBulina(int Value);

    TColor FaceColor = 0;
    bool IsNavBtn = false;
    bool ForceRedraw = false;
    bool IsNavSmall = false;
    // How many states were rendered so far (each is rendered once until the
    // cache is reset).
    int RenderCount = 0;
    bool PlateKnown() const { return FPlateKnown; }
    TColor PlateColor() const { return FPlateColor; }

protected:
    void DrawItem(QPainter& Canvas) override;
    void ParentChanged() override;
    bool event(QEvent* event) override;

private:
    // Takes the colour of the parent as its own (ParentColorOf).
    void TakeParentColor();
    TGraphicPtr FacePictureOf();
    TGraphicPtr GlyphPicture() const;
    void RenderState(QImage& S, int State, int Accent, const QPoint& GlyphAt);
    void RenderFace(QImage& S, int State);

    TColor FModBack = -1;
    TColor FPlateColor = 0;
    bool FPlateKnown = false;
    // What the caption stands on where there is no plate: the panel's strip,
    // the forced plate or the colour behind the button.
    TColor FFaceBack = 0;
    // The strip of the transparent panel's background behind the button,
    // kept apart from Glyph, which belongs to the user.
    QImage FBackStrip;
    TButtonStateFaces FStateFaces;
};
