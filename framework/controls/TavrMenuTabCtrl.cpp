/*
 * Sizes and paints a tab strip whose height shrinks when it sits in a main window. Loaded records
 * the designed control height and AdjustTabHeight the designed tab height; ModernCut stays 0 until
 * both are known. ApplyModernSize then sets the height to the designed one less the cut, and
 * FSizing keeps a resize event sent meanwhile from being read as a new designed height. Painting
 * takes its colours from the TipTab design at each repaint, but draws nothing until a face image
 * exists.
 */
#include "framework/controls/TavrMenuTabCtrl.h"

#include "framework/core/ScreenForms.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {
int MulDiv(int a, int b, int c) { return c == 0 ? -1 : int(std::lround(double(a) * b / c)); }

// The colours a strip takes from its module's design (or its own without one).
struct TStripColors {
    TColor Inactive, Page, ActiveText, Text;
};

// An index outside DesignObjs or an empty slot gives the control's own colours, with one text
// colour for active and inactive tabs alike.
TStripColors StripColors(int tipTab, TColor ownBack, TColor ownPage, TColor ownText)
{
    const TDesignObj* d = tipTab >= 0 && tipTab < int(DesignObjs.size()) ? DesignObjs[size_t(tipTab)].get() : nullptr;
    if (!d)
        return {ownBack, ownPage, ownText, ownText};
    return {d->StartTabInactivColor, d->StartTabColor, d->TabFontColor, d->TabInactivFontColor};
}
} // namespace

TTavrMenuTabCtrl32::TTavrMenuTabCtrl32(QWidget* Owner) : TTavrTabCtrl32(Owner)
{
    FTabCtlFace = QImage(); // the module's face comes with TipTab
    if (const auto* main = dynamic_cast<const ITavrMainForm*>(Owner))
        FTipTab = std::clamp(main->ModuleKind(), 0, 5);
    IsMenuTab = true;
    Design.Prefix = QStringLiteral("ZQE_Tab");
}

bool TTavrMenuTabCtrl32::OwnerIsMainWnd() const { return dynamic_cast<const ITavrMainForm*>(parent()); }

int TTavrMenuTabCtrl32::Ppi() const { return logicalDpiY() > 0 ? logicalDpiY() : 96; }

int TTavrMenuTabCtrl32::ModernTopInset() const { return OwnerIsMainWnd() ? MulDiv(15, Ppi(), 96) : 0; }

int TTavrMenuTabCtrl32::ModernSideInset() const { return OwnerIsMainWnd() ? MulDiv(2, Ppi(), 96) : 0; }

int TTavrMenuTabCtrl32::ModernCut() const
{
    if (FClassicHeight <= 0 || FClassicTab <= 0 || !OwnerIsMainWnd())
        return 0;
    // Leaves 30 units for the tab plus the top inset, scaled by the dpi: at 96 dpi a designed tab
    // of 60 gives 60 - 30 - 15 = 15, while one of 40 would give -5 and so is not cut.
    return std::max(0, FClassicTab - MulDiv(30, Ppi(), 96) - ModernTopInset());
}

void TTavrMenuTabCtrl32::SetTipTab(int Value)
{
    FTipTab = std::clamp(Value, 0, 5);
    CreateFace();
    update();
}

void TTavrMenuTabCtrl32::CreateFace()
{
    const QImage* source =
        ImageSource ? ImageSource->FacesImg()->FacesGetImage(FTipTab == 0 ? faceMenuTabCtrl : faceMenuTabCtrlL)
                    : nullptr;
    // A missing image leaves the face as it was.
    if (!source || source->isNull())
        return;
    const TStripColors c = StripColors(FTipTab, FMisterColor, FMiddleColor, clBlack);
    FTabCtlFace = source->convertToFormat(QImage::Format_ARGB32);
    FloodFillBitmap(FTabCtlFace, {0, 0}, c.Inactive);
    FloodFillBitmap(FTabCtlFace, {190, 20}, c.Page);
    if (TGraphicPtr tab = ImageSource->GrafImage(QStringLiteral("Tab"))) {
        QPainter p(&FTabCtlFace);
        tab->Draw(p, 0, FTabCtlFace.height() - tab->Height());
    }
}

int TTavrMenuTabCtrl32::AdjustTabHeight(int Height)
{
    // Stored before ModernCut runs, which computes from it; the caller gets the reduced height
    // back.
    FClassicTab = Height;
    const int cut = ModernCut();
    if (!FSizing && cut != FAppliedCut)
        ApplyModernSize();
    return Height - cut;
}

void TTavrMenuTabCtrl32::ApplyModernSize()
{
    if (FSizing || FClassicHeight <= 0)
        return;
    FSizing = true;
    if (!FTabCtlFace.isNull())
        UpdateTabs();
    // Read after UpdateTabs, since an AdjustTabHeight call during it may have changed FClassicTab.
    FAppliedCut = ModernCut();
    // Starts from the designed height, so repeated calls do not shrink the strip further: 90 with
    // a cut of 15 gives 75 every time.
    resize(width(), FClassicHeight - FAppliedCut);
    FSizing = false;
    update();
}

void TTavrMenuTabCtrl32::Loaded()
{
    // Needs the height still uncut: a second call after a cut would record the reduced height as
    // the designed one.
    FClassicHeight = height();
    ApplyModernSize();
}

void TTavrMenuTabCtrl32::resizeEvent(QResizeEvent* event)
{
    // A height given by program is the designed one; the cut applies to it.
    if (!FSizing && event->oldSize().height() != event->size().height() && FClassicHeight > 0) {
        FClassicHeight = event->size().height();
        FAppliedCut = ModernCut();
        if (FAppliedCut > 0) {
            FSizing = true;
            resize(width(), FClassicHeight - FAppliedCut);
            FSizing = false;
        }
    }
    TTavrTabCtrl32::resizeEvent(event);
}

void TTavrMenuTabCtrl32::DrawTab(QPainter& Canvas, int Index, bool Active, bool Hot, bool Enabled)
{
    const TStripColors c = StripColors(FTipTab, FMisterColor, FMiddleColor, clBlack);
    DrawModernTab(Canvas, Index, Active, Hot, Enabled, c.Inactive, c.Page, c.ActiveText, c.Text, TabHeight() + 2, false,
                  0, ModernTopInset(), ModernSideInset());
}

void TTavrMenuTabCtrl32::paintEvent(QPaintEvent* event)
{
    if (ActivePageIndex() < 0 || FTabCtlFace.isNull())
        return;
    const TStripColors c = StripColors(FTipTab, FMisterColor, FMiddleColor, clBlack);
    QPainter p(this);
    const QRect clip = event->rect();
    const int line = TabHeight() + 2;
    p.fillRect(clip.intersected(QRect(0, 0, width(), line)), ToQColor(c.Inactive));
    p.fillRect(clip.intersected(QRect(0, line, width(), height() - line)), ToQColor(c.Page));
    // The active tab is drawn after the others, so it lies on top where they overlap.
    for (int i = 0; i < PageCount(); ++i)
        if (i != ActivePageIndex() && PageTabVisible(i))
            DrawTab(p, i, false, i == LastFocused(), PageTabEnabled(i));
    if (PageTabVisible(ActivePageIndex()))
        DrawTab(p, ActivePageIndex(), true, false, PageTabEnabled(ActivePageIndex()));
}
