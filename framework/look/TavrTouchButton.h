#pragma once
// The large, finger-friendly nice button: a modern face of a chosen style
// and radius, a picture (glyph or the kind's) and a badge in one image box,
// the caption laid out around the box or over it ("#" breaks the line), an
// optional drop-down chevron, and a flat mode that shows only a chevron.
#include "framework/look/TavrButtonLayout.h"
#include "framework/look/TavrNiceButton.h"

#include <QRect>

class TTavrTouchButton : public TTavrNiceButton {
    Q_OBJECT
    Q_PROPERTY(int TipBulina READ TipBulina WRITE SetTipBulina)
    Q_PROPERTY(int FaceStyle READ FaceStyle WRITE SetFaceStyle)
    Q_PROPERTY(int FaceRadius READ FaceRadius WRITE SetFaceRadius)
    Q_PROPERTY(bool CaptionOver READ CaptionOver WRITE SetCaptionOver)
    Q_PROPERTY(bool Centered READ Centered WRITE SetCentered)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool UseBorderColor READ UseBorderColor WRITE SetUseBorderColor)
    Q_PROPERTY(int UsedBorderColor MEMBER FUsedBorderColor)
    Q_PROPERTY(int SelFontColor MEMBER SelFontColor)
public:
    explicit TTavrTouchButton(QWidget* AOwner = nullptr);
    // The nice button's kind constructor: none of the touch defaults.
    TTavrTouchButton(QWidget* AOwner, int AKind);

    int TipBulina() const { return FBulina; }
    virtual void SetTipBulina(int Value);
    int FaceStyle() const { return FFaceStyle; }
    void SetFaceStyle(int Value);
    int FaceRadius() const { return FFaceRadius; }
    void SetFaceRadius(int Value);
    bool CaptionOver() const { return FCaptionOver; }
    void SetCaptionOver(bool Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool UseBorderColor() const { return FUseBorderColor; }
    void SetUseBorderColor(bool Value);
    TColor UsedBorderColor() const { return FUsedBorderColor; }
    void SetUsedBorderColor(TColor Value) { FUsedBorderColor = Value; }

    bool IsMouseOver(const QPoint& ScreenPos) const override;

    TColor SelFontColor = 0;
    int CodUnic = 0;
    bool FlatChevron = false;
    TColor FlatBack = 0, FlatInk = 0;
    // Where the last paint put the image box (tests and the toolbar's
    // pictures read it), as LastCaptionRect the caption.
    QPoint LastGlyphPos;

protected:
    void DrawItem(QPainter& Canvas) override;
    // The caption as drawn: "#" breaks the line (a caption that is exactly
    // "#" stays), and the text format that goes with it.
    static QString DrawnCaption(const QString& Caption);
    static int CaptionFormat(const QString& Drawn);
    // The measured caption block (DT_CALCRECT in half the screen's width).
    QSize MeasureCaption(const QString& Drawn, int Format) const;
    // The triangle of a drop-down button left of the caption rectangle.
    void DrawChevronTag(QPainter& Canvas, const QRect& CaptionRect) const;
    // The button's layout for a picture and a caption block of these sizes.
    TButtonLayoutOut LayOut(QSize Image, QSize Text, bool NoGlyph) const;
    // The caption at its place in the layout, in the colour of the state.
    void DrawCaptionAt(QPainter& Canvas, const TButtonLayoutOut& At, QSize Measured, const QString& Drawn, int Format,
                       bool Lit, bool Pressed);

    int FBulina = 0;
    int FFaceStyle = 0, FFaceRadius = 0;
    bool FCaptionOver = false, FCentered = false;
    int FNumGlyphs = 0;
    TButtonLayout FButtonLayout = blGlyphLeft;
    int FMargin = 0, FSpacing = 0;
    bool FUseBorderColor = false;
    TColor FUsedBorderColor = 0;

private:
    void TouchDefaults();
    void DrawFlatChevron(QPainter& Canvas);
    void DrawTwoCell(QPainter& Canvas, bool Pressed);
};
