#pragma once
// The drawn caption bar of the framework's forms: a coloured band with the
// form's caption in one of five looks, greyed for inactive forms. A plain bar
// that belongs to a form shows at its left end the shared 3 x 3 palette of
// form colours: a left click recolours the form, a right click picks a colour
// (and keeps it in the cell); the centre cell is the form's design colour.
#include "framework/look/LookState.h"
#include "platform/Colors.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <QPointer>
#include <array>
#include <functional>
#include <utility>

// The palette of form colours shared by every bar: [column][row], 1-based
// through FormsPaletteCell; the initial table holds until it is loaded.
inline TFormsPalette& FormsPalette = LookState.FormsPalette;
TColor& FormsPaletteCell(int x, int y);
// The initial colour of a cell (also the default when loading the palette).
TColor InitialFormsPaletteColor(int x, int y);
// Puts the initial table back into FormsPalette.
void ResetFormsPalette();

// What the bar needs of the layers above it (LookState.TitleBar).
inline TTitleBarServices& TitleBarServices() { return LookState.TitleBar; }

// The colour a palette cell gives the form: the design colour of a framework
// form for the centre cell, else the shared palette.
TColor TitlePaletteColor(const QWidget* form, int x, int y);

class TTavrTitleBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Grayed READ Grayed WRITE SetGrayed)
    Q_PROPERTY(int TitleColor READ TitleColor WRITE SetTitleColor)
    Q_PROPERTY(int IconStyle READ IconStyleInt WRITE SetIconStyleInt)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    // The platform's alignment: alTop (1) at the top of its owner, else alNone (0).
    Q_PROPERTY(int Align READ AlignValue)
    // The one Tag: what ComponentTag and a stored design set is what the
    // caption colours read.
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    enum TTavrIconStyle { isNone, isHoriz, isDetail, isMain, isVert };
    Q_ENUM(TTavrIconStyle)

    explicit TTavrTitleBar(QWidget* owner);

    bool Grayed() const { return FGrayed; }
    void SetGrayed(bool value);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor value);
    TTavrIconStyle IconStyle() const { return FIconStyle; }
    void SetIconStyle(TTavrIconStyle value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Top-aligned (the default) or placed freely by its owner.
    bool AlignTop() const { return FAlignTop; }
    int AlignValue() const { return FAlignTop ? 1 : 0; }
    void SetAlignTop(bool value);
    // The "Tag" of the bar: 999 and odd values choose caption colours, the
    // bit of value 2 draws the white bottom line of a vertical gradient.
    int Tag = 0;

    TColor FlatBackColor() const;
    TColor PickColor(int x, int y) const;
    void SaveColor(int x, int y, TColor c);
    int IconSpace() const { return FIconSpace; }
    int CaptionWidth() const { return FWidth; }
    int CellSize() const;
    // The room the caption leaves free at the bar's right end, for what its
    // owner places there (a title form's buttons).
    void SetRightReserve(int value);
    // Where the caption is written, and its colour as the look designs it.
    QRect CaptionRect() const;
    // The caption as drawn: whole when its room holds it, else cut short
    // with "…" (the whole caption is then the bar's tooltip over it).
    QString ShownCaption() const;
    TColor CaptionColor() const;
    // What the bar paints under its caption: one colour twice, or the two
    // ends of its gradient.
    std::pair<TColor, TColor> CaptionBackColors() const;
    // The one rule for anything written on the bar (its caption, the title
    // form's info label and buttons): the given colour where it reads on
    // what the bar paints, else the nearest shade of it that does.
    TColor ReadableOnBar(TColor color) const;

    bool AllowGrayed = true;
    QString FontName;
    int FontSize = 8;
    bool FontBold = true;
    TColor GrayedFontColor = clBlack;
    TColor FontColor = clBlack;
    bool Special = false;
    QPointer<QWidget> EditForm;

    QSize sizeHint() const override;

protected:
    virtual void CalcLayout();
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IconStyleInt() const { return FIconStyle; }
    void SetIconStyleInt(int value) { SetIconStyle(TTavrIconStyle(value)); }
    void BuildFlatBitmaps();
    void PlaceOnTop();
    // The cell (1..3, 1..3) under a point inside the palette square, false
    // on the border or outside.
    bool CellAt(int x, int y, int& cx, int& cy) const;
    bool OnCentreCell(int x, int y) const;
    void PaintGradient(QPainter& p, const QRect& r, bool vertical);
    void PaintPalette(QPainter& p);
    QFont CaptionFont() const;

    bool FGrayed = false;
    int FWidth = 0;
    int FIconSpace = 20;
    int FRightReserve = 0;
    TTavrIconStyle FIconStyle = isNone;
    TColor FStartColor;
    TColor FEndColor;
    TColor FTitleColor = clWhite;
    TColor FColor = clActiveCaption;
    QString FCaption;
    QImage FTitleBitmap, FTitleBitmapGray;
    double Scara = 1.0;
    bool FAlignTop = true;
};
