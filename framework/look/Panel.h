#pragma once
// The original platform's panel on Qt, with the control alignment the
// framework's panels rely on: a box in its Color with raised or lowered
// bevels and a caption, whose children with an Align other than alNone are
// laid out along its edges (alTop stacks from the top, alBottom from the
// bottom, then alLeft and alRight, and alClient takes what is left) inside
// the rectangle AdjustClientRect leaves.
//
// It is built directly on QFrame, so the platform counts it as a panel
// (IsPanel, platform/ControlColors.h). Any widget's alignment is its "Align"
// property (a TAlign value; a widget without one is alNone); SetControlAlign
// sets it and re-lays its panel out.
#include "platform/Colors.h"
#include "platform/dataset/DataSetTypes.h"

#include <QFrame>
#include <QString>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

TAlign ControlAlign(const QWidget* Control);
void SetControlAlign(QWidget* Control, TAlign Value);
// Lays out the visible children of Parent whose Align is not alNone inside
// R, as a panel lays out its own (forms lay out their client area with it).
void AlignControlsIn(QWidget* Parent, QRect R);

class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(int Align READ Align WRITE SetAlignInt)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignmentInt)
    Q_PROPERTY(int VerticalAlignment READ VerticalAlignment WRITE SetVerticalAlignmentInt)
    Q_PROPERTY(int BevelOuter READ BevelOuter WRITE SetBevelOuterInt)
    Q_PROPERTY(int BevelInner READ BevelInner WRITE SetBevelInnerInt)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    explicit TPanel(QWidget* AOwner = nullptr);

    // The panel's colour: its own, or its parent's while ParentColor is set.
    TColor Color() const;
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    // The one-line caption as drawn: whole when the panel has room for it
    // (inside its borders and contents margins), else cut short with "…";
    // the whole caption is then the panel's tooltip.
    QString ShownCaption() const;
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    int Tag = 0;

    // The rectangle the aligned children share: the panel less its border
    // and bevels.
    virtual QRect AdjustClientRect(QRect Rect) const;
    // Lays the aligned children out again (Control: the one that changed,
    // or nullptr).
    virtual void AlignControl(QWidget* Control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // An aligned child that moved, changed size or showed or hid lays the
    // panel out again.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Background, bevels and (unless NoCaption) the caption, as the
    // platform paints a panel; the contents margins indent the caption.
    void PaintPanel(QPainter& Canvas, bool NoCaption);

private:
    void SetAlignInt(int v) { SetAlign(TAlign(v)); }
    void SetAlignmentInt(int v) { SetAlignment(TAlignment(v)); }
    void SetVerticalAlignmentInt(int v) { SetVerticalAlignment(TVerticalAlignment(v)); }
    void SetBevelOuterInt(int v) { SetBevelOuter(TBevelCut(v)); }
    void SetBevelInnerInt(int v) { SetBevelInner(TBevelCut(v)); }
    // The border or a bevel changed: the client rectangle with it.
    void BordersChanged();

    TColor FColor = clBtnFace;
    bool FParentColor = false;
    QString FCaption;
    bool FShowCaption = true;
    TAlign FAlign = alNone;
    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    bool FAligning = false;
};

// A flat panel (no outer bevel, no caption) named Name on Parent, aligned
// Align; a Size above 0 is its width when aligned left or right, its height
// when aligned to the top or the bottom.
TPanel* NewFlatPanel(QWidget* Parent, const char* Name, TAlign Align, int Size = 0);
