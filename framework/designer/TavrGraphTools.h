#pragma once
// TTavrGraph: one tile of an action board, a coloured shape with a caption
// laid on the host form. Clicked on a locked board it runs its action or
// opens its command; on a board in edit mode it is selected, moved and
// resized with the mouse, and offers a context menu. TTavrResizeCursor is a
// tile that draws only a dotted frame: the rubber band of a selection.
#include "platform/Colors.h"

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QAction;
class TABO_Obj;

// Shapes are stored by their ordinal; 12 (no name) draws no face.
enum TGrShape {
    tsRectangle,
    tsRoundRect,
    tsCircular,
    tsLineNS,
    tsLineVE,
    tsLineNVSE,
    tsLineSVNE,
    tsFrame,
    tsLinkNS,
    tsLinkSN,
    tsLinkEV,
    tsLinkVE
};
inline constexpr int GrShapeNoFace = 12;

enum TResizeMode {
    trsNone,
    trsMove,
    trsBottom,
    trsRightBottom,
    trsRight,
    tsrRightTop,
    trsTop,
    trsLeftTop,
    trsLeft,
    trsLeftBottom
};
enum TStareZQG { stEnabled, stDisabled, stSelected };
using TOnSetAction = std::function<void(QObject* Sender)>;

// The disabled face and font colours, and the captions of the tile's
// context menu by item tag.
struct TTileDisabledColors {
    TColor Face;
    TColor Font;
    const char* Menu[6];
};
inline constexpr TTileDisabledColors TileDisabledColors{0x0094AD65,
                                                        0x00808080,
                                                        {"Inspector RozodeVuzov", "Selecteaza obiect RozodeVuzov",
                                                         "Copy proprietati", "Paste proprietati", "Obiect ToFront",
                                                         "Obiect ToBack"}};

// The zone of a tile with bounds B (parent coordinates) under P, 10 pixels
// either side of the edges; trsNone when P is in none.
TResizeMode ResizeZone(const QRect& B, QPoint P);
// One drag step of a tile with bounds B in a parent of size Parent, from
// Old to P: the new bounds, or nothing when the step is refused (P outside
// the parent, 20 pixels or less either way, outside the parent).
bool DragStep(const QRect& B, TResizeMode Mode, QPoint Old, QPoint P, QSize Parent, QRect& Result);

class TTavrGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER FTag)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Command READ Command WRITE SetCommand)
public:
    explicit TTavrGraph(QWidget* AOwner);
    ~TTavrGraph() override;

    QAction* Action() const { return FAction; }
    void SetAction(QAction* A);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool Selectat() const { return FSelectat; }
    void SetSelectat(bool Value);
    QString Command() const { return FCommand; }
    void SetCommand(const QString& Value);
    QString Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TStareZQG Stare() const { return FStare; }
    void SetStare(TStareZQG Value);
    TResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TResizeMode Value);
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    TColor ExtraLightColor() const { return FExtraLightColor; }

    // The caption's font and colour take effect: without word wrap the tile
    // takes the caption's size.
    void FontChanged();
    virtual void IncABOObjChanges();
    // The context menu's command of that item tag (0 to 5).
    void TileMenuClick(int MenuTag);
    // The context menu last popped up (freed with the tile or the next one).
    QMenu* TileMenu() const { return FTileMenu; }

    TOnSetAction OnSetAction;
    std::function<void(QObject* Sender)> OnClick;
    QFont Font;
    TColor FontColor = clWindowText;
    Qt::Alignment TextAlign = Qt::AlignHCenter;
    TABO_Obj* ABOObj = nullptr;
    int Shape = tsRectangle;
    TColor EnabledColor = 0;
    TColor EnabledFontColor = 0;

    bool is3D = false;
    int IndexLocal = 1;
    int Level = 0;
    QPoint OldPoint;
    bool inResize = false;
    bool Moved = false;
    // A picture that replaces the drawn face when not empty.
    QImage FBMP;
    int FShadowSz = 2;
    bool FIsTxtBottom = false;
    bool FIsTxtTop = false;
    bool FIsShadow = false;
    bool FaraAfisareText = false;

protected:
    virtual void Paint(QPainter& Canvas);
    // The dotted frame drawn over the tile while it is resized.
    void PaintResizeFrame(QPainter& Canvas);
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint At, QPoint Global);

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void PaintFace(QPainter& Canvas);
    void PaintCaption(QPainter& Canvas);
    // A picture or a filled shape; the other shapes are lines on the board.
    bool HasFace() const;
    // A colour drawn on the board itself, made readable on it under a theme;
    // a caption (Text) reads on the board in every theme.
    TColor OnBoard(TColor Color, bool Text = false) const;

    QPointer<QAction> FAction;
    QPointer<QMenu> FTileMenu;
    QString FCommand, FText;
    TColor FColor = 0;
    TColor FExtraLightColor = 0x00FFFFFF;
    TStareZQG FStare = stEnabled;
    TResizeMode FResizeMode = trsNone;
    int FTag = 0;
    bool FDown = false;
    bool FWordWrap = true;
    bool FSelectat = false;
    bool FAllowResize = false;
    bool FDblClick = false;
    bool FMouseOver = false;
};

class TTavrResizeCursor : public TTavrGraph {
    Q_OBJECT
public:
    using TTavrGraph::TTavrGraph;
    // The frame is no tile of its board: its end changes nothing there.
    ~TTavrResizeCursor() override { ABOObj = nullptr; }
    void IncABOObjChanges() override {}

protected:
    void Paint(QPainter& Canvas) override;
};
