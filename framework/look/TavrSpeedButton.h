#pragma once
// The speed-button counterpart of the glass button: a small button with
// Down and GroupIndex (one button of a group down at a time), painted as a
// modern face whose colour comes from a face picture or FaceColor, with a
// kind picture or Glyph_Pict and the caption; each state is cached once shown.
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonLayout.h"
#include "framework/look/TavrGraphic.h"
#include "platform/Colors.h"

#include <QAbstractButton>

class TTavrNiceSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(int TipBulina READ TipBulina WRITE SetTipBulina)
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(int FaceColor READ FaceColor WRITE SetFaceColor)
    Q_PROPERTY(int FaceStatus MEMBER FaceStatus)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TTavrNiceSpeedButton(QWidget* AOwner = nullptr);

    int TipBulina() const { return FBulina; }
    void SetTipBulina(int Value);
    int Kind() const { return FKind; }
    void SetKind(int Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    TColor FaceColor() const { return FFaceColor; }
    void SetFaceColor(TColor Value);
    const TPicture& Glyph_Pict() const { return FPict; }
    void SetGlyph_Pict(const TPicture& Value);
    bool Down() const { return FDown; }
    // Down in a group raises the group's other buttons.
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    TButtonLayout Layout = blGlyphLeft;
    int Margin = -1;
    int Spacing = 4;
    bool AllowAllUp = false;

    // The plate colour: FaceColor, else the face picture's.
    TColor PlateColor() const;

    TColor BackColor = 1;
    int FaceStatus = 0;
    int Tag = 0;
    int GlyphWidth = 0, GlyphHeight = 0;
    int RenderCount = 0;
    QPoint LastGlyphPos;
    QRect LastCaptionRect;
    TColor LastCaptionColor = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TGraphicPtr GlyphPicture() const;
    void RenderState(QImage& S, int State, const QPoint& GlyphAt);

    int FBulina = 1;
    int FKind = 0;
    bool FCentered = false;
    TColor FFaceColor = 0;
    TPicture FPict;
    bool FDown = false;
    int FGroupIndex = 0;
    bool FHot = false;
    QImage FBmp;
    TButtonStateFaces FStateFaces;
};
