#include "framework/designer/TavrGraphTools.h"

#include "framework/core/TavrColorLightness.h"
#include "framework/core/TavrColors.h"
#include "framework/designer/ActiveBrd.h"
#include "framework/designer/TavrABO.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/GuardedConnect.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
// Left and top included, right and bottom excluded.
bool In(int L, int T, int R, int B, QPoint P) { return P.x() >= L && P.x() < R && P.y() >= T && P.y() < B; }
} // namespace

TResizeMode ResizeZone(const QRect& B, QPoint P)
{
    const int L = B.x(), T = B.y(), W = B.width(), H = B.height();
    if (In(L + 10, T + H - 10, L + W - 10, T + H + 10, P))
        return trsBottom;
    if (In(L - 10, T - 10, L + 10, T + 10, P))
        return trsLeftTop;
    if (In(L + W - 10, T - 10, L + W + 10, T + 10, P))
        return tsrRightTop;
    if (In(L - 10, T + H - 10, L + 10, T + H + 10, P))
        return trsLeftBottom;
    if (In(L + W - 10, T + H - 10, L + W + 10, T + H + 10, P))
        return trsRightBottom;
    if (In(L + W - 10, T + 10, L + W + 10, T + H - 10, P))
        return trsRight;
    if (In(L + 10, T - 10, L + W - 10, T + 10, P))
        return trsTop;
    if (In(L - 10, T + 10, L + 10, T + H - 10, P))
        return trsLeft;
    if (In(L + 10, T + 10, L + W - 10, T + H - 10, P))
        return trsMove;
    return trsNone;
}

bool DragStep(const QRect& B, TResizeMode Mode, QPoint Old, QPoint P, QSize Parent, QRect& Result)
{
    if (!In(0, 0, Parent.width(), Parent.height(), P) || Mode == trsNone)
        return false;
    const int L = B.x(), T = B.y(), W = B.width(), H = B.height();
    const int Px = P.x(), Py = P.y(), X0 = Old.x(), Y0 = Old.y();
    int NL = L, NT = T, NW = W, NH = H;
    switch (Mode) {
    case trsMove:
        NL = L + Px - X0;
        NT = T + Py - Y0;
        break;
    case trsBottom: NH = H + Py - Y0; break;
    case trsRightBottom:
        NW = W + Px - X0;
        NH = H + Py - Y0;
        break;
    case trsRight: NW = W + Px - X0; break;
    case tsrRightTop:
        NT = Py;
        NW = W + Px - X0;
        NH = H + Y0 - Py;
        break;
    case trsTop:
        NT = Py;
        NH = H + Y0 - Py;
        break;
    case trsLeftTop:
        NL = Px;
        NT = Py;
        NW = W - Px + X0;
        NH = H - Py + Y0;
        break;
    case trsLeft:
        NL = Px;
        NW = W - Px + X0;
        break;
    case trsLeftBottom:
        NL = Px;
        NW = W - Px + X0;
        NH = H + Py - Y0;
        break;
    case trsNone: break;
    }
    if (NW <= 20 || NH <= 20 || NL < 0 || NT < 0 || NL + NW > Parent.width() || NT + NH > Parent.height())
        return false;
    Result = QRect(NL, NT, NW, NH);
    return true;
}

TTavrGraph::TTavrGraph(QWidget* AOwner) : QWidget(AOwner)
{
    Font = QFont(QStringLiteral("Segoe UI"), 9, QFont::Bold);
    // The pointer's zone shows in the cursor before any button is down.
    setMouseTracking(true);
}

TTavrGraph::~TTavrGraph()
{
    IncABOObjChanges();
    if (ABOObj)
        ABOObj->TileGone(this);
}

void TTavrGraph::IncABOObjChanges()
{
    if (ABOObj)
        ++ABOObj->Changes;
}

void TTavrGraph::SetDown(bool Value)
{
    if (FDown == Value)
        return;
    FDown = Value;
    update();
}

void TTavrGraph::SetColor(TColor Value)
{
    FColor = Value;
    FExtraLightColor = (Value == 0 || Value == 0x00FFFFFF) ? TColor(0x00FFFFFF) : LightenColor(Value, 5);
}

void TTavrGraph::SetStare(TStareZQG Value)
{
    FStare = Value;
    switch (Value) {
    case stEnabled:
    case stSelected:
        SetColor(EnabledColor);
        FontColor = EnabledFontColor;
        Font.setUnderline(Value == stSelected);
        break;
    case stDisabled:
        SetColor(TileDisabledColors.Face);
        FontColor = TileDisabledColors.Font;
        break;
    }
    update();
}

void TTavrGraph::SetSelectat(bool Value)
{
    if (FSelectat == Value)
        return;
    FSelectat = Value;
    if (ABOObj)
        ABOObj->SetSelectedCount(ABOObj->SelectedCount() + (Value ? 1 : -1));
    update();
}

void TTavrGraph::SetCommand(const QString& Value)
{
    FCommand = Value;
    if (!Value.isEmpty())
        FAction = nullptr;
}

void TTavrGraph::SetAction(QAction* A)
{
    if (A && (FText.isEmpty() || (FAction && FAction != A))) {
        auto* host = qobject_cast<TTavrMainWnd*>(parentWidget());
        FText = ABOObj && ABOObj->ActionByTag && host ? host->GetListNameByTag(FTag) : A->text();
    }
    FAction = A;
    if (A)
        FCommand.clear();
    if (TFrmActiveBrd* inspector = ABOObj ? ABOObj->Inspector() : nullptr)
        inspector->ShowAction(this);
}

void TTavrGraph::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    update();
    IncABOObjChanges();
}

void TTavrGraph::SetResizeMode(TResizeMode Value)
{
    FResizeMode = Value;
    switch (Value) {
    case trsNone: unsetCursor(); break;
    case trsMove: setCursor(Qt::SizeAllCursor); break;
    case trsBottom:
    case trsTop: setCursor(Qt::SizeVerCursor); break;
    case trsRightBottom:
    case trsLeftTop: setCursor(Qt::SizeFDiagCursor); break;
    case trsRight:
    case trsLeft: setCursor(Qt::SizeHorCursor); break;
    case tsrRightTop:
    case trsLeftBottom: setCursor(Qt::SizeBDiagCursor); break;
    }
}

void TTavrGraph::SetAllowResize(bool Value)
{
    FAllowResize = Value;
    if (!Value)
        unsetCursor();
}

void TTavrGraph::FontChanged()
{
    if (!FWordWrap) {
        const QFontMetrics fm(Font);
        resize(fm.horizontalAdvance(FText), fm.height());
    }
    update();
    IncABOObjChanges();
}

// --- the mouse ---

void TTavrGraph::Click()
{
    if (!Moved && !FAllowResize && !(ABOObj && ABOObj->Disabled) && OnClick)
        OnClick(this);
}

void TTavrGraph::DblClick()
{
    if (FAllowResize && ABOObj) {
        if (ABOObj->VisibleInspector())
            ABOObj->OnClickItem(this);
        else
            ABOObj->RunInspector();
    }
    FDblClick = true;
}

void TTavrGraph::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint At, QPoint Global)
{
    if (ABOObj)
        ABOObj->SetLastIcon(this);
    if (Button == Qt::RightButton) {
        if (ABOObj && ABOObj->EditLevel() != -1) {
            delete FTileMenu.data();
            FTileMenu = new QMenu(this);
            for (int tag = 0; tag < 6; ++tag)
                ConnectGuarded(FTileMenu->addAction(QString::fromLatin1(TileDisabledColors.Menu[tag])),
                               &QAction::triggered, this, [this, tag] { TileMenuClick(tag); });
            FTileMenu->popup(Global);
        }
        return;
    }
    if (ABOObj && ABOObj->EditLevel() >= 0) {
        if (TFrmActiveBrd* inspector = ABOObj->VisibleInspector())
            inspector->Init(this, &ABOObj->IconsColl);
        if (Shift & Qt::ShiftModifier) {
            SetSelectat(!FSelectat);
            return;
        }
        if (!FSelectat)
            ABOObj->SelectItems(0, 0, 0, 0);
    }
    if (!FDblClick) {
        SetDown(true);
        OldPoint = pos() + At;
        if (FAllowResize) {
            FMouseOver = true;
            raise();
            update();
            IncABOObjChanges();
        }
    }
    FDblClick = false;
}

void TTavrGraph::mousePressEvent(QMouseEvent* Event)
{
    MouseDown(Event->button(), Event->modifiers(), Event->position().toPoint(), Event->globalPosition().toPoint());
}

void TTavrGraph::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        DblClick();
    MouseDown(Event->button(), Event->modifiers(), Event->position().toPoint(), Event->globalPosition().toPoint());
}

void TTavrGraph::mouseMoveEvent(QMouseEvent* Event)
{
    if (!qobject_cast<TTavrResizeCursor*>(this) && (!FAllowResize || !FMouseOver)) {
        FResizeMode = trsNone;
        return;
    }
    const QPoint P = pos() + Event->position().toPoint();
    if (!inResize) {
        const TResizeMode zone = ResizeZone(geometry(), P);
        if (zone != trsNone)
            SetResizeMode(zone);
        else
            FResizeMode = trsNone;
    }
    if (!FDown || !parentWidget())
        return;
    inResize = true;
    QRect r;
    if (!DragStep(geometry(), FResizeMode, OldPoint, P, parentWidget()->size(), r)) {
        update();
        return;
    }
    if (ABOObj && ABOObj->SelectedCount() > 0)
        ABOObj->ReflectDims(r.x() - x(), r.y() - y(), r.width() - width(), r.height() - height());
    setGeometry(r);
    OldPoint = P;
    update();
}

void TTavrGraph::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
    SetDown(false);
    Moved = false;
    if (inResize) {
        inResize = false;
        if (ABOObj) {
            ABOObj->ReflectState();
            if (ABOObj->SelectedCount() > 0)
                ABOObj->ResetResize();
        }
        update();
    }
    if (FResizeMode != trsNone)
        SetResizeMode(trsNone);
}

void TTavrGraph::leaveEvent(QEvent* Event)
{
    if (FMouseOver) {
        FMouseOver = false;
        inResize = false;
        SetResizeMode(trsNone);
        if (FAllowResize)
            update();
    }
    QWidget::leaveEvent(Event);
}

// --- the context menu ---

void TTavrGraph::TileMenuClick(int MenuTag)
{
    if (!ABOObj)
        return;
    TABO_Obj& b = *ABOObj;
    switch (MenuTag) {
    case 0:
        b.SetLastIcon(this);
        b.RunInspector();
        IncABOObjChanges();
        update();
        break;
    case 1:
        SetSelectat(!FSelectat);
        b.RunInspector();
        break;
    case 2:
        b.Width = width();
        b.Height = height();
        b.TxtShadow = FIsShadow;
        b.LastColor = EnabledColor;
        b.LastIS3D = is3D;
        b.LastShape = Shape;
        b.LastFont = std::make_unique<QFont>(Font);
        b.LastFontColor = FontColor;
        break;
    case 3:
        resize(b.Width, b.Height);
        FIsShadow = b.TxtShadow;
        SetColor(b.LastColor);
        EnabledColor = b.LastColor;
        is3D = b.LastIS3D;
        Shape = b.LastShape;
        if (b.LastFont)
            Font = *b.LastFont;
        FontColor = b.LastFontColor;
        update();
        IncABOObjChanges();
        break;
    case 4:
        IndexLocal = ++b.MaxActionIndex;
        raise();
        IncABOObjChanges();
        update();
        break;
    case 5:
        IndexLocal = --b.MinActionIndex;
        lower();
        IncABOObjChanges();
        update();
        break;
    default: break;
    }
}

// --- painting ---

void TTavrGraph::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    Paint(canvas);
}

void TTavrGraph::Paint(QPainter& Canvas)
{
    if (inResize) {
        PaintResizeFrame(Canvas);
        return;
    }
    const int W = width(), H = height();
    PaintFace(Canvas);
    const auto dotted = [&](TColor color, int penWidth) {
        QPen pen(ToQColor(color), penWidth, Qt::DotLine);
        Canvas.setPen(pen);
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawRect(QRect(2, 2, W - 5, H - 5));
    };
    if (FAllowResize)
        dotted(HasFace() ? FExtraLightColor : OnBoard(FExtraLightColor), 1);
    if (FSelectat)
        dotted(clRed, 2);
    PaintCaption(Canvas);
    if (FAllowResize && FMouseOver) {
        Canvas.setClipping(false);
        PaintResizeFrame(Canvas);
    }
}

void TTavrGraph::PaintFace(QPainter& Canvas)
{
    const int W = width(), H = height(), S = FShadowSz, MX = W / 2, MY = H / 2;
    const bool inset = is3D || FSelectat;
    if (!FBMP.isNull()) {
        QPainterPath clip;
        if (Shape == GrShapeNoFace)
            clip.addRect(0, 0, W, H);
        else if (Shape == tsCircular)
            clip.addEllipse(inset ? QRectF(1, 1, W - 2, H - 2) : QRectF(0, 0, W, H));
        else if (inset && (Shape == tsRectangle || Shape == tsRoundRect))
            clip.addRect(1, 1, W - S - 1, H - S - 1);
        else
            clip.addRect(0, 0, W, H);
        Canvas.setClipPath(clip);
        QImage face = FBMP.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = face.pixel(0, 0);
        for (int y = 0; y < face.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
            for (int x = 0; x < face.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
        Canvas.drawImage(QRect(0, 0, W, H), face, QRect(0, 0, face.width() - 1, face.height() - 1));
        return;
    }
    if (Shape == tsRectangle || Shape == tsRoundRect) {
        MdDrawPanel(Canvas, QRect(0, 0, W, H), clNone, FColor, MdMix(FColor, MdTextOn(FColor), 18), 8, MdAllCorners);
        return;
    }
    const QColor c = ToQColor(HasFace() ? FColor : OnBoard(FColor));
    Canvas.setPen(QPen(c, 1));
    Canvas.setBrush(c);
    const auto poly = [&](std::initializer_list<QPoint> pts) { Canvas.drawPolyline(QPolygon(QList<QPoint>(pts))); };
    switch (Shape) {
    case tsCircular: Canvas.drawEllipse(QRect(S, S, W - 2 * S, H - 2 * S)); break;
    case tsLineNS: Canvas.drawLine(S, S, S, inset ? H : H - S); break;
    case tsLineVE: Canvas.drawLine(S, S, inset ? W : W - S, S); break;
    case tsLineNVSE:
        if (inset)
            Canvas.drawLine(S, S, W, H);
        else
            Canvas.drawLine(0, 0, W - S, H - S);
        break;
    case tsLineSVNE:
        if (inset)
            Canvas.drawLine(S, H, W, S);
        else
            Canvas.drawLine(0, H - S, W - S, 0);
        break;
    case tsFrame:
        if (inset)
            poly({{1, 1}, {1, H - 1}, {W - 1, H - 1}, {W - 1, 1}, {1, 1}});
        else
            poly({{0, 0}, {0, H - 1}, {W - 1, H - 1}, {W - 1, 0}, {0, 0}});
        break;
    case tsLinkNS:
        if (inset)
            poly({{1, 1}, {MX - 1, 1}, {MX - 1, H - 1}, {W - 1, H - 1}});
        else
            poly({{0, 0}, {MX, 0}, {MX, H - 1}, {W - 1, H - 1}});
        break;
    case tsLinkSN:
        if (inset)
            poly({{1, H - 1}, {MX, H - 1}, {MX, 1}, {W - 1, 1}});
        else
            poly({{0, H - 1}, {MX, H - 1}, {MX, 0}, {W - 1, 0}});
        break;
    case tsLinkEV:
        if (inset)
            poly({{W - 1, 1}, {W - 1, MY}, {1, MY}, {1, H - 1}});
        else
            poly({{W - 1, 0}, {W - 1, MY}, {0, MY}, {0, H - 1}});
        break;
    case tsLinkVE:
        if (inset)
            poly({{1, 1}, {1, MY}, {W - 1, MY}, {W - 1, H - 1}});
        else
            poly({{0, 0}, {0, MY}, {W - 1, MY}, {W - 1, H - 1}});
        break;
    default: break;
    }
}

void TTavrGraph::PaintCaption(QPainter& Canvas)
{
    if (FText.isEmpty() || FaraAfisareText)
        return;
    const int W = width(), H = height();
    QString text = FText;
    text.replace(QLatin1Char('#'), QLatin1Char('\n'));
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const int half = scr ? scr->geometry().width() / 2 : 640;
    const int TH =
        QFontMetrics(Font).boundingRect(QRect(0, 0, half, 0), Qt::TextWordWrap | Qt::AlignHCenter, text).height();
    const int top = FIsTxtTop ? 10 : FIsTxtBottom ? H - TH - 10 : (H - TH) / 2;
    const QRect r(0, top, W, H - top);
    const int flags = int(TextAlign & Qt::AlignHorizontal_Mask) | Qt::TextShowMnemonic;
    Canvas.setFont(Font);
    if (FIsShadow && (FAction || !FCommand.isEmpty())) {
        Canvas.setPen(ToQColor(ContrastTextColor(FontColor) != clBlack ? clSilver : clGray));
        Canvas.drawText(r.translated(1, 1), flags, text);
    }
    Canvas.setPen(ToQColor(HasFace() ? FontColor : OnBoard(FontColor, true)));
    Canvas.drawText(r, flags, text);
}

bool TTavrGraph::HasFace() const
{
    return !FBMP.isNull() || Shape == tsRectangle || Shape == tsRoundRect || Shape == tsCircular;
}

TColor TTavrGraph::OnBoard(TColor Color, bool Text) const
{
    const QWidget* board = parentWidget();
    if (!board)
        return Color;
    // A main window paints a gradient: the colour at the tile's middle row.
    const auto* host = qobject_cast<const TTavrMainWnd*>(board);
    const TColor back = host ? host->BackColorAt(y() + height() / 2) : ControlColor(board);
    // The caption of a tile without a face lies on the board: drawn in its
    // font colour as it stands, a frame tile's caption in its frame's blue
    // read 2.1:1 on the Normal board. It reads at 4.5:1 in every theme.
    return Text ? EnsureContrast(Color, back, 4.5) : ThemeReadable(Color, back, 0);
}

void TTavrGraph::PaintResizeFrame(QPainter& Canvas)
{
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Not-XOR: the frame shows on any background.
    Canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    const int W = width(), H = height();
    for (int i = 0; i < 3; ++i)
        Canvas.drawRect(QRect(i, i, W - 2 * i - 1, H - 2 * i - 1));
    Canvas.restore();
}

void TTavrResizeCursor::Paint(QPainter& Canvas) { PaintResizeFrame(Canvas); }
