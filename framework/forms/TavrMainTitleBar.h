#pragma once
// The items of the main window's drawn title strip: the firm and month
// selectors (a chevron and two labels), the previous and next month arrows,
// the minimise, maximise and close items and the module item. They are plain
// objects the main window owns; it places them, asks them to draw and tests
// the mouse against them.
#include "platform/Colors.h"

#include <QRect>
#include <QString>

class QPainter;
class TTavrMainWnd;

// A chevron in R on Back: 'L' left, 'R' right, 'D' down; with Filled a
// rounded face under it. Nothing for R under 6 pixels either way.
void DrawTitleChevron(QPainter& Dest, const QRect& R, TColor Back, TColor Color, char Type, bool Filled);

class TTavrTitleBarCombo {
public:
    explicit TTavrTitleBarCombo(TTavrMainWnd* Parent);
    virtual ~TTavrTitleBarCombo() = default;
    TTavrTitleBarCombo(const TTavrTitleBarCombo&) = delete;
    TTavrTitleBarCombo& operator=(const TTavrTitleBarCombo&) = delete;

    virtual void DrawArrow(QPainter& Cs);
    virtual void Draw(QPainter& Cs);

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // Position in window coordinates (right and bottom exclusive).
    QRect Rect() const { return FRect; }
    void SetRect(const QRect& Value) { FRect = Value; }
    int Width() const { return FRect.width() + 1; }

    QString InactiveLabel, ActiveLabel;
    bool TitleDisabled = false;
    TColor MarginColor = 8421504;
    TColor ArrowMarginColor = 12632256;
    TColor ArrowColor;
    TColor ActiveLabelColor;
    TColor InactiveLabelColor = 378099;
    TColor ShortcutColor;
    int RightMargin = 4;
    // Width of the inactive label, measured at every draw.
    int FLabelSpace = 0;

    int TextSpace() const { return FTextSpace; }
    // The width that shows the arrow, the label and the value whole (Value
    // false: a short value).
    int NeededWidth(bool Value) const;
    int ArrowHeight() const { return FArrowHeight; }
    int ArrowWidth() const { return FArrowWidth; }
    int LeftMargin() const { return FLeftMargin; }

protected:
    // The chevron's area at the left of the rectangle.
    QRect ArrowRect() const;
    void ResetFont(QPainter& Cs) const;

    TTavrMainWnd* FParent;
    QRect FRect;
    bool FActive = false;
    int FTextSpace = 7;
    int FArrowHeight = 28;
    int FArrowWidth = 28;
    int FLeftMargin = 5;
};

// The previous (Direction true) and next month arrows.
class TTavrTitleBarComboBtn : public TTavrTitleBarCombo {
public:
    explicit TTavrTitleBarComboBtn(TTavrMainWnd* Parent);
    void DrawArrow(QPainter& Cs) override;
    bool Direction = true;
};

// Base of the items anchored to the window's right edge.
class TTavrTitleBarArrow {
public:
    TTavrTitleBarArrow(TTavrMainWnd* Parent, int ATip);
    virtual ~TTavrTitleBarArrow() = default;
    TTavrTitleBarArrow(const TTavrTitleBarArrow&) = delete;
    TTavrTitleBarArrow& operator=(const TTavrTitleBarArrow&) = delete;

    virtual void Draw(QPainter&) {}

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    // Relative to the window's right edge: (-RelRight - Width, Top) to
    // (-RelRight, Top + Height).
    QRect BoundingRect() const { return QRect(-RelRight - Width, Top, Width, Height); }
    // Where the item is drawn in window coordinates.
    QRect WindowRect() const { return BoundingRect().translated(WindowWidth, 0); }
    int Tip() const { return FTip; }

    int Width = 20;
    int Height = 16;
    bool Direction = true;
    int RelRight = 0;
    int Top = 0;
    TColor MarginColor = 12632256;
    TColor Color;
    int Offset = 2;
    int WindowWidth = 0;
    bool TitleDisabled = false;

protected:
    TTavrMainWnd* FParent;
    bool FActive = false;
    int FTip;
};

// Minimise (tip 3), maximise (2) and close (1).
class TTavrTitleBarSys : public TTavrTitleBarArrow {
public:
    TTavrTitleBarSys(TTavrMainWnd* Parent, int ATip);
    void Draw(QPainter& Cs) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

protected:
    bool FEnabled = true;
};

// The module item: a button with the go-to label and, left of it, the
// badge with the module's name.
class TTavrTitleBarModule : public TTavrTitleBarSys {
public:
    explicit TTavrTitleBarModule(TTavrMainWnd* Parent);
    void Draw(QPainter& Cs) override;
    void DrawFix(QPainter& Cs);
    QString FLabel, FLabelSpre;
    // The badge is left out where the strip has no room for it.
    bool ShowFix = true;
};
