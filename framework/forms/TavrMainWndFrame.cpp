// The main window's title strip and frame: painting, the logo, the client
// gradient, the hit test and the clicks on the strip's items.
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrActionBoardHost.h"
#include "framework/forms/TavrClassNames.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrMainTitleBar.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrArtwork.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTransparentPanel.h"
#include "framework/translation/TranslationState.h"
#include "platform/PagePrefault.h"

#include <QBackingStore>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {
// The logo pictures by the design's title-bar type: left, right, middle, in
// the set that reads on the strip.
QString LogoName(int TipTitleBar, char Side, TColor Strip)
{
    const char* set = "SiglaBlack100";
    switch (TipTitleBar) {
    case 1: set = "SiglaWhite100"; break;
    case 2: set = "SiglaBlack60"; break;
    case 3: set = "SiglaWhite60"; break;
    case 4: set = "SiglaBlack20"; break;
    case 5: set = "SiglaWhite20"; break;
    default: break;
    }
    return ReadableLogoName(QLatin1String(set) + QLatin1Char(Side), Strip);
}

// A logo picture of the repository at the strip's height.
QImage LogoPicture(const QString& Name, int Height)
{
    if (!ImageSource)
        return QImage();
    const TGraphicPtr g = ImageSource->GrafImage(Name);
    if (!g || g->Empty())
        return QImage();
    // Rendered apart from the repository's copy: the window keeps only the
    // scaled picture.
    QImage img = g->Rendered(1.0);
    if (img.height() != Height)
        img = img.scaledToHeight(Height, Qt::SmoothTransformation);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The colour of a pixel of Picture drawn over Back.
TColor PixelOver(const QImage& Picture, TColor Back, int X, int Y)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(ToQColor(ColorToRGB(Back)));
    QPainter p(&one);
    p.drawImage(QPoint(-X, -Y), Picture);
    p.end();
    return FromQColor(one.pixelColor(0, 0));
}

bool IsItemCode(int Code) { return Code >= htFirma && Code <= htModul; }
} // namespace

// --- the logo and the design's colours ---

int TTavrMainWnd::InitializareSigla()
{
    SysColor = SiglaRightColor = SiglaRightBottomColor = 0;
    FSiglaTavrImgL = FSiglaTavrImgR = FSiglaTavrImgM = QImage();
    if (!ImageSource)
        return 0;
    const int tip = Design().TipTitleBAR;
    FSiglaTavrImgL = LogoPicture(LogoName(tip, 'L', BckColor), FTitleBarHeight);
    FSiglaTavrImgR = LogoPicture(LogoName(tip, 'R', BckColor), FTitleBarHeight);
    FSiglaTavrImgM = LogoPicture(LogoName(tip, 'M', BckColor), FTitleBarHeight);
    SysColor = SiglaRightColor = SiglaRightBottomColor = PixelOver(FSiglaTavrImgL, BckColor, 0, 0);
    if (FSiglaTavrImgR.width() > 0 && FSiglaTavrImgR.height() > 0) {
        const int w = FSiglaTavrImgR.width(), h = FSiglaTavrImgR.height();
        SiglaRightColor = PixelOver(FSiglaTavrImgR, BckColor, w - 1, h / 2);
        SiglaRightBottomColor = PixelOver(FSiglaTavrImgR, BckColor, w - 1, h - 1);
    }
    return 0;
}

void TTavrMainWnd::SetSiglaImage()
{
    TDesignObj& d = Design();
    BckColor = TranslationState.CollectMode ? TColor(8421631) : d.StartTabInactivColor;
    // Its answer sizes the margins below: one load of the logos serves both.
    const TColor margin = InitializareSigla();
    ModuleColor = d.ModulFontColor;
    ModuleSelColor = d.ModulSelFontColor;
    ModuleBold = d.ModulFontBold;
    FLFontName = d.FirmaLunaFontName;
    ModuleFontName = d.ModulFontName;
    FLFontSize = d.FirmaLunaFontSIZE;
    ModuleFontSize = d.ModulFontSIZE;
    FLColor = d.FirmaLunaFontColor;
    FLSelColor = d.FirmaLunaSelFontColor;
    FLBold = d.FirmaLunaFontBold;
    FMarginColor = QList<TColor>(FMarginWidth + 1, margin);
    d.MarginColor = FMarginColor.first();
    // The logo's width places the selectors.
    FitStripItems();
}

// --- painting ---

void TTavrMainWnd::MarkPart(TNCPart Part) { FWhatToNCPaint = (FWhatToNCPaint | (1 << Part)) & ~(1 << ncWholeFrame); }

QRegion TTavrMainWnd::MarkedPartsRegion()
{
    QRegion r;
    const auto add = [&](TNCPart part, const QRect& rect) {
        if (FWhatToNCPaint & (1 << part))
            r += rect.adjusted(-1, -1, 1, 1);
    };
    add(ncFirma, FFirmaCB->Rect());
    add(ncLuna, FLunaCB->Rect());
    add(ncLunaPrev, FLunaPrevCB->Rect());
    add(ncLunaNext, FLunaNextCB->Rect());
    FModulCB->WindowWidth = FCloseBtn->WindowWidth = FMinimizeBtn->WindowWidth = FMaximizeBtn->WindowWidth = width();
    add(ncModul, FModulCB->WindowRect().united(FModulCB->WindowRect().translated(-FModulCB->Width, 0)));
    add(ncClose, FCloseBtn->WindowRect());
    add(ncMinimize, FMinimizeBtn->WindowRect());
    add(ncMaximize, FMaximizeBtn->WindowRect());
    return r;
}

void TTavrMainWnd::NCRepaint()
{
    if (FWhatToNCPaint & (1 << ncWholeFrame))
        DrawFrame();
    else
        update(MarkedPartsRegion());
}

void TTavrMainWnd::DrawFrame()
{
    QRegion nc(rect());
    nc -= ClientRect();
    update(nc);
}

void TTavrMainWnd::paintEvent(QPaintEvent* Event)
{
    // A paint across the whole window (the first one, an exposure, a
    // resize; the region lacks only what opaque children paint themselves)
    // writes nearly every pixel of the backing store, which is fresh memory
    // at the first: its pages come in one call instead of one stop each,
    // the most of the first paint's time otherwise. Once per store image: a
    // later paint across the window (each activation repaints the frame; a
    // grab, a render or printing paint elsewhere) would walk pages already
    // backed for nothing.
    if (Event->region().boundingRect() == rect())
        if (QBackingStore* store = backingStore())
            if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image)
                FStorePrefault.Prefault(*static_cast<const QImage*>(device));
    QPainter p(this);
    p.setClipRegion(Event->region());
    const QRect client = ClientRect();
    if (Event->region().intersects(client)) {
        p.save();
        p.setClipRect(client, Qt::IntersectClip);
        PaintBackground(p);
        p.restore();
    }
    // A paint that reaches past the parts marked (an exposure, a grab)
    // draws the whole frame.
    QRegion nc = Event->region() - client;
    if (!(FWhatToNCPaint & (1 << ncWholeFrame)) && !(nc - MarkedPartsRegion()).isEmpty())
        FWhatToNCPaint |= 1 << ncWholeFrame;
    PaintTitleBar(p);
    PaintMargin(p, -1);
}

void TTavrMainWnd::PaintTitleBar(QPainter& Canvas)
{
    const bool whole = FWhatToNCPaint & (1 << ncWholeFrame);
    const auto marked = [&](TNCPart part) { return whole || (FWhatToNCPaint & (1 << part)); };
    const int w = width();
    // The strip: the left logo, the right one and its band to the right edge.
    QRect r = rect().adjusted(FMarginWidth, FMarginWidth, -FMarginWidth, -FMarginWidth);
    r.setHeight(FTitleBarHeight);
    MdFillRect(Canvas, r, BckColor);
    if (!FSiglaTavrImgL.isNull())
        Canvas.drawImage(FSiglaPoz, FMarginWidth, FSiglaTavrImgL);
    const int rightLogo = MdRight(FLunaNextCB->Rect()) + 4;
    if (!FSiglaTavrImgR.isNull()) {
        Canvas.drawImage(rightLogo, FMarginWidth, FSiglaTavrImgR);
        const int rw = FSiglaTavrImgR.width(), rh = FSiglaTavrImgR.height();
        MdFillRect(Canvas, MdRect(rightLogo + rw, FMarginWidth, MdRight(r), FMarginWidth + rh - 1), SiglaRightColor);
        MdFillRect(Canvas, MdRect(rightLogo + rw, FMarginWidth + rh - 1, MdRight(r), FMarginWidth + rh),
                   SiglaRightBottomColor);
    }
    const bool drawsFirma = FKind == mDate || FKind == mListe || FKind == mRetail || FKind == mRestaurant;
    const bool drawsLuna = FKind == mDate || FKind == mListe;
    FFirmaCB->TitleDisabled = !FActive;
    if (marked(ncFirma) && drawsFirma)
        FFirmaCB->Draw(Canvas);
    FLunaCB->TitleDisabled = !FActive;
    if (marked(ncLuna) && drawsLuna)
        FLunaCB->Draw(Canvas);
    FLunaPrevCB->TitleDisabled = FLunaNextCB->TitleDisabled = !FActive;
    if (marked(ncLunaPrev) && drawsLuna)
        FLunaPrevCB->Draw(Canvas);
    if (marked(ncLunaNext) && drawsLuna)
        FLunaNextCB->Draw(Canvas);
    if (FKind == mDocument)
        FModulCB->RelRight = FCloseBtn->RelRight + FCloseBtn->Width + 10;
    FModulCB->TitleDisabled = !FActive;
    FModulCB->SetEnabled(FActive);
    FModulCB->WindowWidth = w;
    if (marked(ncModul) && drawsLuna)
        FModulCB->Draw(Canvas);
    if (FKind != mDocument && FKind != mListe) {
        for (auto [item, part] :
             {std::pair{FMinimizeBtn.get(), ncMinimize}, std::pair{FMaximizeBtn.get(), ncMaximize}}) {
            item->WindowWidth = w;
            item->TitleDisabled = !FActive;
            if (marked(part))
                item->Draw(Canvas);
        }
    }
    FCloseBtn->SetEnabled(FActive);
    FCloseBtn->WindowWidth = w;
    if (marked(ncClose))
        FCloseBtn->Draw(Canvas);
    FWhatToNCPaint = 1 << ncWholeFrame;
}

void TTavrMainWnd::PaintMargin(QPainter& Canvas, TColor Color)
{
    if (Color == TColor(-1))
        Color = FMarginColor.isEmpty() ? TColor(0) : FMarginColor.first();
    MdFrameRect(Canvas, rect(), Color);
}

void TTavrMainWnd::PaintBackground(QPainter& Canvas)
{
    const QRect r = ClientRect();
    const int h = r.height();
    if (h <= 0 || r.width() <= 0)
        return;
    // Row j of the client area takes gradient colour max(0, j - 1), so the
    // end colour itself is never painted; the slice is laid across.
    const TColor c1 = ColorToRGB(Design().StartBkColor), c2 = ColorToRGB(Design().EndBkColor);
    // Three bytes a pixel hold the colours exactly, a quarter less than four.
    if (MainSlice.width() != 60 || MainSlice.height() != h)
        MainSlice = QImage(60, h, QImage::Format_RGB888);
    MainSlice.fill(ToQColor(c1));
    PaintGradientSlice(MainSlice, -1, 0, h, c1, c2);
    // Each row is one colour: a band of equal rows is one solid fill. Drawing
    // the image instead hands its hundreds of rows to Qt's worker threads,
    // and the first paint waits until each has found a free processor.
    int from = 0;
    for (int y = 1; y <= h; ++y) {
        if (y < h && MainSlice.pixel(0, y) == MainSlice.pixel(0, from))
            continue;
        Canvas.fillRect(r.left(), r.top() + from, r.width(), y - from, QColor(MainSlice.pixel(0, from)));
        from = y;
    }
}

TColor TTavrMainWnd::BackColorAt(int Y) const
{
    const QRect r = ClientRect();
    const TColor c1 = ColorToRGB(Design().StartBkColor), c2 = ColorToRGB(Design().EndBkColor);
    if (r.height() <= 0)
        return c1;
    return MdMix(c1, c2, std::clamp((Y - r.top()) * 100 / r.height(), 0, 100));
}

// --- hit test ---

QRect TTavrMainWnd::GetItemBoundRect(TItemBoundRect Index) const
{
    const QRect w(mapToGlobal(QPoint(0, 0)), size());
    QRect t = w.adjusted(FMarginWidth, FMarginWidth, -FMarginWidth, -FMarginWidth);
    t.setHeight(FTitleBarHeight);
    const QPoint right(w.left() + w.width(), w.top());
    switch (Index) {
    case ibrTitleBar: return t;
    case ibrMin: return FMinimizeBtn->BoundingRect().translated(right);
    case ibrMax: return FMaximizeBtn->BoundingRect().translated(right);
    case ibrExit: return FCloseBtn->BoundingRect().translated(right);
    case ibrFirma: return FFirmaCB->Rect().translated(t.topLeft());
    case ibrLuna: return FLunaCB->Rect().translated(t.topLeft());
    case ibrLunaPrev: return FLunaPrevCB->Rect().translated(t.topLeft());
    case ibrLunaNext: return FLunaNextCB->Rect().translated(t.topLeft());
    case ibrModul: return FModulCB->BoundingRect().translated(right);
    }
    return QRect();
}

QRect TTavrMainWnd::GetComboRect(TComboType Index) const
{
    static constexpr TItemBoundRect map[] = {ibrFirma, ibrLuna, ibrLunaPrev, ibrLunaNext, ibrModul};
    return GetItemBoundRect(map[Index]);
}

bool TTavrMainWnd::HitItem(TTavrTitleBarCombo* Item, int Code, TNCPart Part, const QPoint& P, const QPoint& Origin,
                           int& Result)
{
    const bool was = Item->Active();
    Item->SetActive(false);
    if (Item->Rect().translated(Origin).contains(P)) {
        Result = Code;
        Item->SetActive(true);
    }
    if (Item->Active() != was)
        MarkPart(Part);
    return Item->Active() != was;
}

bool TTavrMainWnd::HitItem(TTavrTitleBarSys* Item, int Code, TNCPart Part, const QPoint& P, int& Result)
{
    const bool was = Item->Active();
    Item->SetActive(false);
    if (Item->BoundingRect().translated(mapToGlobal(QPoint(width(), 0))).contains(P)) {
        Result = Code;
        Item->SetActive(true);
    }
    if (Item->Active() != was)
        MarkPart(Part);
    return Item->Active() != was;
}

int TTavrMainWnd::HitTest(const QPoint& ScreenPos)
{
    if (ScreenPos.x() < FMarginWidth || ScreenPos.y() < FMarginWidth)
        return HTTRANSPARENT;
    const QRect w(mapToGlobal(QPoint(0, 0)), size());
    int result = w.contains(ScreenPos) ? HTCLIENT : HTNOWHERE;
    if (isMinimized())
        return result;
    const QRect t = GetItemBoundRect(ibrTitleBar);
    if (TranslationState.CollectMode &&
        MdRect(t.left(), t.top(), t.left() + FSiglaTavrImgL.width(), MdBottom(t)).contains(ScreenPos))
        return htSigla;
    if (t.contains(ScreenPos)) {
        result = HTCAPTION;
        const QPoint origin = t.topLeft();
        HitItem(FCloseBtn.get(), htClose, ncClose, ScreenPos, result);
        if (FKind != mDocument && FKind != mListe) {
            HitItem(FMinimizeBtn.get(), htMinimize, ncMinimize, ScreenPos, result);
            HitItem(FMaximizeBtn.get(), htMaximize, ncMaximize, ScreenPos, result);
        }
        if (FActive && FKind != mDocument) {
            if (FKind != mService) {
                HitItem(FFirmaCB.get(), htFirma, ncFirma, ScreenPos, origin, result);
                HitItem(FLunaCB.get(), htLuna, ncLuna, ScreenPos, origin, result);
                HitItem(FLunaNextCB.get(), htLunaNext, ncLunaNext, ScreenPos, origin, result);
                HitItem(FLunaPrevCB.get(), htLunaPrev, ncLunaPrev, ScreenPos, origin, result);
            }
            HitItem(FModulCB.get(), htModul, ncModul, ScreenPos, result);
        }
        return result;
    }
    // Only the right and bottom edges size the window, 7 pixels either side.
    // Given whatever the window's border: the main window has no border style
    // of its own (it draws its frame), so it is always sizeable, and a size it
    // must keep comes from its minimum and maximum, which sizing respects.
    if (w.adjusted(-7, -7, 7, 7).contains(ScreenPos) && !w.adjusted(7, 7, -7, -7).contains(ScreenPos)) {
        const QRect inner = w.adjusted(7, 7, -7, -7);
        const bool below = ScreenPos.y() >= MdBottom(inner), right = ScreenPos.x() >= MdRight(inner);
        if (below && right)
            return HTBOTTOMRIGHT;
        if (below)
            return HTBOTTOM;
        if (right)
            return HTRIGHT;
    }
    return result;
}

// --- the mouse over the strip ---

void TTavrMainWnd::UpdateCursor(int Code)
{
    switch (Code) {
    case HTRIGHT: setCursor(Qt::SizeHorCursor); break;
    case HTBOTTOM: setCursor(Qt::SizeVerCursor); break;
    case HTBOTTOMRIGHT: setCursor(Qt::SizeFDiagCursor); break;
    default: unsetCursor(); break;
    }
}

void TTavrMainWnd::mousePressEvent(QMouseEvent* Event)
{
    // A right press before a data edit form has closed once is dropped;
    // presses over the window answer an open message form or pick list.
    if (Event->button() == Qt::RightButton && (!FormsState.FormJustClosed || AnswerActiveDialog(true)))
        return;
    // In translation editing a right press on the strip of the active window
    // (its logo or its caption) opens the translation of the window's texts
    // (when an editor exists), as the strip of any other form does.
    const auto onStrip = [this, Event] {
        const int code = HitTest(Event->globalPosition().toPoint());
        return code == htSigla || code == HTCAPTION;
    };
    if (Event->button() == Qt::RightButton && TranslationState.CollectMode && FActive && onStrip()) {
        if (const auto& translate = LookState.TitleBar.TranslateControl)
            translate(this);
        return;
    }
    if (Event->button() == Qt::LeftButton && AnswerActiveDialog(false))
        return;
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    // A press makes the window active. Window systems that give the focus
    // on a click tell the window only after the press has arrived, and the
    // strip's items answer only in an active window: without this the first
    // click on the close item of an inactive window would be lost.
    if (!FActive && !isMinimized()) {
        FActive = true;
        activateWindow();
        DrawFrame();
    }
    const QPoint global = Event->globalPosition().toPoint();
    const int code = HitTest(global);
    if (code == HTCLIENT && ABO_Obj && ABO_Obj->EditLevel() == 0) {
        delete FResizeCursor.data();
        FSelectOrigin = Event->position().toPoint();
        FResizeCursor = ABO_Obj->NewSelectionFrame(this, FSelectOrigin);
        return;
    }
    LBUTTONDOWN = FActive && IsItemCode(code);
    if (code == HTCAPTION)
        FMover.StartMove(Event->globalPosition());
    else if (code == HTRIGHT || code == HTBOTTOM || code == HTBOTTOMRIGHT)
        FMover.StartResize(code == HTRIGHT    ? Qt::RightEdge
                           : code == HTBOTTOM ? Qt::BottomEdge
                                              : Qt::Edges(Qt::RightEdge | Qt::BottomEdge),
                           Event->globalPosition());
}

// The frame spans the press point and To whichever way the pointer went;
// a frame never gets thinner than a pixel, so it stays visible.
QRect TTavrMainWnd::SelectionRect(QPoint To) const
{
    return QRect(std::min(FSelectOrigin.x(), To.x()), std::min(FSelectOrigin.y(), To.y()),
                 std::abs(To.x() - FSelectOrigin.x()), std::abs(To.y() - FSelectOrigin.y()));
}

void TTavrMainWnd::mouseMoveEvent(QMouseEvent* Event)
{
    if (FResizeCursor) {
        const QRect r = SelectionRect(Event->position().toPoint());
        FResizeCursor->setGeometry(r.x(), r.y(), std::max(1, r.width()), std::max(1, r.height()));
        FResizeCursor->update();
        return;
    }
    if (FMover.Dragging()) {
        FMover.DragTo(Event->globalPosition());
        return;
    }
    const int before = FWhatToNCPaint;
    const int code = HitTest(Event->globalPosition().toPoint());
    if (code == HTCLIENT) {
        // Leaving the strip puts out the close and module items.
        for (auto [item, part] : {std::pair<TTavrTitleBarSys*, TNCPart>{FCloseBtn.get(), ncClose},
                                  std::pair<TTavrTitleBarSys*, TNCPart>{FModulCB.get(), ncModul}}) {
            if (item->Active()) {
                item->SetActive(false);
                MarkPart(part);
            }
        }
    }
    UpdateCursor(code);
    if (FWhatToNCPaint != before)
        NCRepaint();
}

void TTavrMainWnd::leaveEvent(QEvent* Event)
{
    bool changed = false;
    for (auto [item, part] : {std::pair<TTavrTitleBarSys*, TNCPart>{FCloseBtn.get(), ncClose},
                              std::pair<TTavrTitleBarSys*, TNCPart>{FMinimizeBtn.get(), ncMinimize},
                              std::pair<TTavrTitleBarSys*, TNCPart>{FMaximizeBtn.get(), ncMaximize},
                              std::pair<TTavrTitleBarSys*, TNCPart>{FModulCB.get(), ncModul}}) {
        if (item->Active()) {
            item->SetActive(false);
            MarkPart(part);
            changed = true;
        }
    }
    if (changed)
        NCRepaint();
    QWidget::leaveEvent(Event);
}

void TTavrMainWnd::mouseReleaseEvent(QMouseEvent* Event)
{
    if (FResizeCursor && Event->button() == Qt::LeftButton) {
        const QRect r = SelectionRect(Event->position().toPoint());
        delete FResizeCursor.data();
        if (ABO_Obj)
            ABO_Obj->SelectItems(r.x(), r.y(), r.width(), r.height());
        return;
    }
    if (FMover.Dragging()) {
        FMover.End();
        return;
    }
    if (Event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(Event);
        return;
    }
    const int code = HitTest(Event->globalPosition().toPoint());
    if (LBUTTONDOWN && !WMSetCursorInProgress) {
        WMSetCursorInProgress = true;
        BlockPanels(true);
        // The panels come back and the click ends however the action ends.
        struct TEnd {
            TTavrMainWnd* W;
            ~TEnd()
            {
                W->WMSetCursorInProgress = false;
                W->BlockPanels(false);
            }
        } end{this};
        LBUTTONDOWN = false;
        ClickItem(code);
    }
    LBUTTONDOWN = false;
}

void TTavrMainWnd::ClickItem(int Code)
{
    const auto combo = [this](TComboType what) {
        if (OnClickCombo)
            OnClickCombo(this, what);
    };
    switch (Code) {
    case htFirma: combo(ctFirma); break;
    case htLuna: combo(ctLuna); break;
    case htLunaNext: combo(ctLunaNext); break;
    case htLunaPrev: combo(ctLunaPrev); break;
    case htModul: combo(ctModul); break;
    case htClose:
        if (ClassName(this) != QLatin1String("TZQListeDoc"))
            CloseAllChildren();
        close();
        break;
    case htMinimize: showMinimized(); break;
    case htMaximize: showMaximized(); break;
    default: break;
    }
}

void TTavrMainWnd::BlockPanels(bool Block)
{
    if (Block) {
        FBlocked.clear();
        for (QWidget* w : {FMenuTabCtrl.data(), PQuickBtns.data(), PSpeedBtns.data(), SearchAction.data(), PInfo.data(),
                           PStatusBar.data()}) {
            if (!w)
                continue;
            FBlocked.append({w, !w->testAttribute(Qt::WA_ForceDisabled)});
            w->setEnabled(false);
        }
        return;
    }
    for (const auto& [w, enabled] : FBlocked)
        if (w)
            w->setEnabled(enabled);
    FBlocked.clear();
}

void TTavrMainWnd::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && HitTest(Event->globalPosition().toPoint()) == HTCAPTION) {
        TitleDoubleClick();
        return;
    }
    QWidget::mouseDoubleClickEvent(Event);
}

void TTavrMainWnd::TitleDoubleClick()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    if (auto* owner = qobject_cast<TTavrMainWnd*>(parentWidget()); owner && owner->x() != x())
        owner->move(x(), owner->y());
}
