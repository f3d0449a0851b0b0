/*
 * Keeps a list of pages, shows one at a time and paints the band of tabs above them. Clicks,
 * shortcuts and SetActivePageIndex meet in SelectTab, which swaps the pages, calls OnChange and
 * then writes the recorder line. UpdateTabs settles the title font, the tab height and the page
 * colour; TabPlaces and TabWidths then divide the width, and TabRect serves painting, hit tests
 * and tooltips alike. Code that changes the page list has to run UpdateTabs, PlacePages and
 * GrabAccelerators afterwards, because tab height, page geometry and shortcuts are all derived
 * from it. Colours are settled while painting: paintEvent compares the band with the parent's
 * colour and rebuilds the face picture when they differ.
 */
#include "framework/controls/TavrTabCtrl.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrColors.h"
#include "framework/look/LookState.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdTokens.h"
#include "framework/look/AlignedChildren.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/ControlColors.h"

#include <QFontMetrics>
#include <QStringList>
#include <QMouseEvent>
#include <QFontInfo>
#include <QPainter>
#include <QToolTip>
#include <QShortcutEvent>
#include <algorithm>
#include <vector>

void FloodFillBitmap(QImage& Bitmap, const QPoint& At, TColor Color)
{
    // A picture too small to hold the point stays as it is; CreateFace passes fixed points and
    // relies on this.
    if (!Bitmap.rect().contains(At))
        return;
    if (Bitmap.format() != QImage::Format_ARGB32 && Bitmap.format() != QImage::Format_RGB32)
        Bitmap = Bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb target = Bitmap.pixel(At);
    const QRgb fill = ToQColor(Color).rgba();
    // Without this test the loop would not end: a filled pixel would still equal target and be
    // pushed again and again.
    if (target == fill)
        return;
    // An explicit stack instead of recursion, so a large area cannot exhaust the call stack.
    // Points are pushed unchecked and tested when popped, which also covers neighbours outside the
    // picture and pixels already filled.
    std::vector<QPoint> todo{At};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (!Bitmap.rect().contains(p) || Bitmap.pixel(p) != target)
            continue;
        Bitmap.setPixel(p, fill);
        todo.push_back({p.x() + 1, p.y()});
        todo.push_back({p.x() - 1, p.y()});
        todo.push_back({p.x(), p.y() + 1});
        todo.push_back({p.x(), p.y() - 1});
    }
}

TTavrTabSheet::TTavrTabSheet(QWidget* Owner) : QWidget(Owner)
{
    SetControlColor(this, clWindow);
    // A page lays out its aligned controls as a panel does.
    new TAlignedChildren(this);
}

// Null while the sheet's direct parent is not a tab control, so the callers here test the answer.
TTavrTabCtrl32* TTavrTabSheet::PageControl() const { return qobject_cast<TTavrTabCtrl32*>(parentWidget()); }

void TTavrTabSheet::SetTabEnabled(bool Value)
{
    if (Value == FTabEnabled)
        return;
    FTabEnabled = Value;
    if (TTavrTabCtrl32* pc = PageControl())
        pc->update();
}

// Affects the tab, not the page: painting and TabAt skip a hidden tab, but it keeps its place and
// width in the band, and an active page stays active.
void TTavrTabSheet::SetTabVisible(bool Value)
{
    FTabVisible = Value;
    if (TTavrTabCtrl32* pc = PageControl())
        pc->update();
}

void TTavrTabSheet::SetCaption(const QString& Value)
{
    FCaption = Value;
    // The shortcut comes from the "&" in the caption, so a new caption means grabbing the keys
    // again.
    if (TTavrTabCtrl32* pc = PageControl()) {
        pc->GrabAccelerators();
        pc->update();
    }
}

void TTavrTabSheet::paintEvent(QPaintEvent*)
{
    TTavrTabCtrl32* pc = PageControl();
    if (!pc || pc->IsMenuTab)
        return;
    // The page picks up the control's colour when it paints, so a changed MiddleColor arrives here
    // even if nobody told the page.
    if (ControlColor(this) != pc->MiddleColor())
        SetControlColor(this, pc->MiddleColor());
    QPainter(this).fillRect(rect(), ToQColor(pc->MiddleColor()));
}

TTavrTabCtrl32::TTavrTabCtrl32(QWidget* Owner) : QWidget(Owner)
{
    // Without tracking, Qt sends move events only while a button is held, and the tab under the
    // mouse could not be marked.
    setMouseTracking(true);
    FTitleFont = font();
    FMiddleColor = RGB(0xD6, 0xD6, 0xD6);
    if (ImageSource && FTabCtlFace.isNull())
        if (const QImage* face = ImageSource->FacesImg()->FacesGetImage(faceTabCtrl)) {
            FTabCtlFace = face->copy();
            // A virtual call made in a constructor reaches this class's ColorizeFace, not a
            // subclass's. No repaint is asked for, as there are no tabs to lay out yet.
            ColorizeFace(false);
        }
}

// QWidget's destructor deletes the child pages after FPages and the other members are gone. The
// destroyed handlers set up in AddPage would then work on dead members, so they are cut off first.
TTavrTabCtrl32::~TTavrTabCtrl32()
{
    // The pages go with the control; none of them is forgotten one by one.
    for (QWidget* p : FPages)
        QObject::disconnect(p, nullptr, this, nullptr);
}

void TTavrTabCtrl32::AddPage(QWidget* Page)
{
    // The control owns the page from here on. QWidget::setParent also hides it, which is why the
    // first page is shown explicitly below.
    Page->setParent(this);
    FPages.push_back(Page);
    // A page freed on its own (the designer deletes pages) leaves the control.
    QObject::connect(Page, &QObject::destroyed, this, [this](QObject* gone) {
        // The page is already being destroyed, so its address is compared and nothing in it is
        // used.
        const auto at = std::find(FPages.begin(), FPages.end(), gone);
        if (at == FPages.end())
            return;
        const int index = int(at - FPages.begin());
        FPages.erase(at);
        // Keeps the same page active when one before it goes: with pages 0, 1, 2 and 2 active,
        // losing 0 makes the active index 1. If the active page itself goes, its successor takes
        // the index, or its predecessor when it was last. Losing the sole page gives -1, meaning
        // no active page.
        if (FActive > index || FActive >= PageCount())
            --FActive;
        if (QWidget* active = this->Page(FActive))
            active->show();
        UpdateTabs();
        PlacePages();
        GrabAccelerators();
        update();
    });
    UpdateTabs(PageCount() - 1);
    // The first page becomes active without passing SelectTab, so neither OnChange nor a recorder
    // line follows.
    if (FActive < 0) {
        FActive = 0;
        Page->show();
    } else {
        Page->hide();
    }
    PlacePages();
    GrabAccelerators();
    update();
}

void TTavrTabCtrl32::MovePage(int From, int To)
{
    if (From < 0 || From >= PageCount() || To < 0 || To >= PageCount() || From == To)
        return;
    QWidget* active = Page(FActive);
    QWidget* moved = FPages[size_t(From)];
    // To counts in the finished list, after the removal: moving A from 0 to 2 in A, B, C, D gives
    // B, C, A, D.
    FPages.erase(FPages.begin() + From);
    FPages.insert(FPages.begin() + To, moved);
    // The active page is found again by its pointer, because the move may have shifted it; in the
    // example above an active B goes from 1 to 0.
    for (int i = 0; i < PageCount(); ++i)
        if (FPages[size_t(i)] == active)
            FActive = i;
    UpdateTabs();
    PlacePages();
    GrabAccelerators();
    update();
}

void TTavrTabCtrl32::GrabAccelerators()
{
    // The old ids are released first; otherwise keys of changed captions or removed pages would
    // stay grabbed.
    for (const auto& [id, page] : FAccelerators)
        releaseShortcut(id);
    FAccelerators.clear();
    for (int i = 0; i < PageCount(); ++i) {
        const QKeySequence key = QKeySequence::mnemonic(PageCaption(i));
        // The page is stored rather than its index, and the event handler looks up the index when
        // the key arrives.
        if (!key.isEmpty())
            FAccelerators.emplace_back(grabShortcut(key), Page(i));
    }
}

namespace {
// The caption as its tab shows it (DrawAccelText): the "&" that marks the
// shortcut goes, "&&" shows one "&". Tab widths, the cut caption and its
// tooltip all count this text (every "&" dropped, a "&&" was counted as
// nothing: its tab came out too narrow and its tooltip lost the "&").
QString TabText(const QString& Caption)
{
    QString shown;
    shown.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        // Steps over the "&" and takes the character after it as it is, so "Save && E&xit" becomes
        // "Save & Exit". A lone "&" at the end has nothing after it and is dropped.
        if (Caption[i] == QLatin1Char('&') && ++i == Caption.size())
            break;
        shown += Caption[i];
    }
    return shown;
}

// Caption cut to Width in Metrics, with "…"; its "&" marks stay, so the
// shortcut's letter stays marked while it is shown.
QString CutCaption(const QString& Caption, const QFontMetrics& Metrics, int Width)
{
    // A caption that fits comes back unchanged, marks included; CaptionCut depends on that when it
    // compares the two strings.
    if (Metrics.horizontalAdvance(TabText(Caption)) <= Width)
        return Caption;
    // TextShowMnemonic keeps the "&" marks out of the measured width. A very narrow tab can give a
    // negative room, hence the lower limit of 0.
    return Metrics.elidedText(Caption, Qt::ElideRight, std::max(Width, 0), Qt::TextShowMnemonic);
}

// The room for a caption on its tab: the tab less its rounded sides.
int CaptionRoom(const QRect& Tab) { return Tab.width() - 16; }
} // namespace

QString TTavrTabCtrl32::ShownCaption(int Index) const
{
    return CutCaption(PageCaption(Index), QFontMetrics(FTitleFont), CaptionRoom(TabRect(Index)));
}

bool TTavrTabCtrl32::CaptionCut(int Index) const { return ShownCaption(Index) != PageCaption(Index); }

bool TTavrTabCtrl32::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A caption cut short reads whole over its tab.
        const auto* help = static_cast<QHelpEvent*>(event);
        const int tab = TabAt(help->pos());
        if (tab >= 0 && CaptionCut(tab)) {
            // Passing the tab's rectangle makes Qt take the tooltip away once the mouse leaves
            // that tab. Over a caption that fits, the event goes on to QWidget, which shows the
            // control's own hint.
            QToolTip::showText(help->globalPos(), TabText(PageCaption(tab)), this,
                               TabRect(tab));
            return true;
        }
    }
    if (event->type() == QEvent::Shortcut) {
        const int id = static_cast<QShortcutEvent*>(event)->shortcutId();
        for (const auto& [grabbed, page] : FAccelerators)
            if (grabbed == id) {
                const auto at = std::find(FPages.begin(), FPages.end(), page);
                if (at != FPages.end())
                    SelectTab(int(at - FPages.begin()));
                // The key counts as handled even when SelectTab refuses a disabled tab.
                return true;
            }
    }
    return QWidget::event(event);
}

// Answers null for an index outside the list, so callers may pass FActive while it is -1.
QWidget* TTavrTabCtrl32::Page(int Index) const
{
    return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}

QString TTavrTabCtrl32::TemplateValue() const
{
    const QWidget* page = Page(FActive);
    return page ? page->objectName() : QString();
}

QString TTavrTabCtrl32::PageCaption(int Index) const
{
    const QWidget* page = Page(Index);
    if (!page)
        return {};
    if (const auto* sheet = qobject_cast<const TTavrTabSheet*>(page))
        return sheet->Caption();
    return page->windowTitle();
}

// Also true for an index without a page, as there is no sheet to say otherwise; CanShowTab
// therefore checks the range itself.
bool TTavrTabCtrl32::PageTabEnabled(int Index) const
{
    const auto* sheet = qobject_cast<const TTavrTabSheet*>(Page(Index));
    return !sheet || sheet->TabEnabled();
}

bool TTavrTabCtrl32::PageTabVisible(int Index) const
{
    const auto* sheet = qobject_cast<const TTavrTabSheet*>(Page(Index));
    return Page(Index) && (!sheet || sheet->TabVisible());
}

bool TTavrTabCtrl32::CanShowTab(int Index) const { return Index >= 0 && Index < PageCount() && PageTabEnabled(Index); }

int TTavrTabCtrl32::SelectTab(int Index)
{
    if (Index == -1 || !CanShowTab(Index))
        return -1;
    const int before = FActive;
    if (Index != FActive) {
        if (QWidget* old = Page(FActive))
            old->hide();
        FActive = Index;
        // The new page gets its geometry before it is shown, so it does not appear at an old size
        // first.
        PlacePages();
        FPages[size_t(Index)]->show();
        update();
        // Called after FActive and the pages have changed, so a handler that asks for the active
        // page gets the new one. Selecting the tab that is already active skips this but still
        // reaches AddWiz.
        if (OnChange)
            OnChange();
    }
    AddWiz();
    return before;
}

void TTavrTabCtrl32::AddWiz()
{
    if (FaraAddWiz)
        return;
    const QString label = FActive >= 0 ? PageCaption(FActive) : Hint();
    AddWizLine(this, QString::number(FActive), WizLabelText(label), true, QStringLiteral("'); //ActivePageIndex"));
}

QString TTavrTabCtrl32::Caption() const
{
    if (FActive < 0)
        return {};
    // The caption belongs to the page; FCaption is a copy refreshed on reading, which in a const
    // method needs the cast.
    const_cast<TTavrTabCtrl32*>(this)->FCaption = PageCaption(FActive);
    return FCaption;
}

void TTavrTabCtrl32::SetCaption(const QString& Value)
{
    FCaption = Value;
    if (auto* sheet = qobject_cast<TTavrTabSheet*>(Page(FActive)))
        sheet->SetCaption(Value);
    else if (QWidget* page = Page(FActive))
        page->setWindowTitle(Value);
}

void TTavrTabCtrl32::SetTabWSize(int Value)
{
    if (Value == FTabWSize)
        return;
    FTabWSize = Value;
    UpdateTabs();
    update();
}

void TTavrTabCtrl32::SetTabHSize(int Value)
{
    if (Value == FTabHSize)
        return;
    FTabHSize = Value;
    UpdateTabs();
    update();
}

void TTavrTabCtrl32::SetCustomTabWidth(int Value)
{
    if (Value == FCustomTabWidth)
        return;
    FCustomTabWidth = Value;
    UpdateTabs();
    update();
}

void TTavrTabCtrl32::SetShortcutColor(TColor Value)
{
    if (Value == FShortcutColor)
        return;
    FShortcutColor = Value;
    update();
}

void TTavrTabCtrl32::SetMisterColor(TColor Value)
{
    if (Value == FMisterColor)
        return;
    FMisterColor = Value;
    CreateFace();
    UpdateTabs();
    update();
}

void TTavrTabCtrl32::SetMiddleColor(TColor Value)
{
    if (Value == FMiddleColor)
        return;
    // Has to be stored before UpdateTabs runs, since UpdateTabs can call back into this setter.
    // The nested call then finds the value already set and returns, which ends the recursion.
    FMiddleColor = Value;
    // Zero is the initial value of FMisterColor and counts as not set yet, so a band colour is
    // derived from FColor.
    if (FMisterColor == 0)
        FMisterColor = DarkenColor(FColor, 10);
    CreateFace();
    UpdateTabs();
    update();
}

void TTavrTabCtrl32::SetTabPosition(int Value)
{
    FTabPosition = Value;
    update();
}

void TTavrTabCtrl32::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TTavrTabCtrl32::SetTitleFont(const QFont& Value)
{
    FTitleFont = Value;
    update();
}

void TTavrTabCtrl32::CreateFace()
{
    const QImage* source = ImageSource ? ImageSource->FacesImg()->FacesGetImage(faceMenuTabCtrl) : nullptr;
    if (!source || source->isNull())
        return;
    // Starts from the source picture each time. Filling an already coloured face again could merge
    // areas that have come to share a colour.
    FTabCtlFace = source->convertToFormat(QImage::Format_ARGB32);
    FloodFillBitmap(FTabCtlFace, {0, 0}, FMisterColor);
    // The same point is read back in UpdateTabs as the page colour of a menu tab with a custom
    // width, so the two must stay together.
    FloodFillBitmap(FTabCtlFace, {190, 20}, FMiddleColor);
    if (TGraphicPtr tab = ImageSource->GrafImage(QStringLiteral("Tab"))) {
        QPainter p(&FTabCtlFace);
        // Drawn after the fills, at the left and flush with the bottom: a picture 12 high on a
        // face 46 high starts at y 34.
        tab->Draw(p, 0, FTabCtlFace.height() - tab->Height());
    }
}

void TTavrTabCtrl32::ColorizeFace(bool Repaint)
{
    if (!FTabCtlFace.isNull()) {
        const TColor m = ColorToRGB(FMiddleColor);
        const int mc[3] = {GetRValue(m), GetGValue(m), GetBValue(m)};
        const auto shade = [&](int base, int num, int den, bool toDark) {
            int c[3];
            for (int i = 0; i < 3; ++i) {
                // The dark end lies as far below the middle colour as white lies above it, but not
                // below 0: 214 gives 2 * 214 - 255 = 173.
                const int d = std::clamp(2 * mc[i] - 255, 0, 255);
                // Goes num/den of the way from the middle colour to the dark end, or from white to
                // the middle colour. For 214 a quarter gives 204 on the dark side and 245 on the
                // light one. Multiplying before dividing keeps the integer rounding small.
                c[i] = toDark ? mc[i] + (d - mc[i]) * num / den : 255 + (mc[i] - 255) * num / den;
            }
            (void)base;
            return RGB(c[0], c[1], c[2]);
        };
        struct {
            int X;
            int Num, Den;
            bool ToDark;
        } const steps[] = {{1, 1, 4, false}, {2, 2, 4, false}, {3, 3, 4, false}, {67, 1, 10, true},
                           {71, 1, 4, true}, {68, 2, 4, true}, {69, 1, 1, true}};
        for (const auto& s : steps) {
            if (!FTabCtlFace.rect().contains(s.X, 15))
                continue;
            // The colour to replace is sampled from the face at row 15 of the step's column; a
            // column outside the picture is skipped.
            const TColor old = FromQColor(FTabCtlFace.pixelColor(s.X, 15));
            ReplaceBitmapColor(FTabCtlFace, old, shade(0, s.Num, s.Den, s.ToDark));
        }
    }
    if (Repaint) {
        UpdateTabs();
        update();
    }
}

void TTavrTabCtrl32::UpdateTabs(int)
{
    // Imposed on each layout, whatever SetTitleFont was given, and before the captions are
    // measured.
    FTitleFont.setBold(true);
    FTitleFont.setItalic(false);
    FTitleFont.setUnderline(false);
    FTitleFont.setStrikeOut(false);
    TColor page = FMiddleColor;
    if (FCustomTabWidth > 0 && IsMenuTab) {
        if (FTabCtlFace.rect().contains(190, 20))
            page = FromQColor(FTabCtlFace.pixelColor(190, 20));
    } else {
        // Page and band must differ for the active tab to stand out, so equal colours give the
        // page a lighter shade of FColor. The setter runs this method once more, nested, and page
        // is read afterwards to get the result.
        if (FMiddleColor == FMisterColor)
            SetMiddleColor(LightenColor(FColor, 30));
        page = FMiddleColor;
    }
    const int faceHeight = FTabCtlFace.height();
    if (FTabHSize != 0)
        FTabHeight = AdjustTabHeight(std::max(FTabHSize, faceHeight - 12));
    else
        FTabHeight = AdjustTabHeight(IsMenuTab ? faceHeight : 34);
    for (QWidget* p : FPages)
        if (qobject_cast<TTavrTabSheet*>(p))
            SetControlColor(p, page);
    // Last, because DisplayRect depends on the tab height just set.
    PlacePages();
}

void TTavrTabCtrl32::SetTabsLeftOut(const QList<TTabLeftOut>& Tabs)
{
    FTabsLeftOut = Tabs;
    // TabPlaces walks this list once from front to back and needs it in ascending order.
    std::sort(FTabsLeftOut.begin(), FTabsLeftOut.end(),
              [](const TTabLeftOut& a, const TTabLeftOut& b) { return a.Index < b.Index; });
    update();
}

QList<int> TTavrTabCtrl32::TabPlaces() const
{
    QList<int> places;
    int place = 0;
    auto out = FTabsLeftOut.cbegin();
    for (int i = 0; i < PageCount(); ++i, ++place) {
        // Moves past each place taken by a tab left out. Three pages with 1 and 2 left out get the
        // places 0, 3 and 4. A duplicate or negative index is passed over without moving the
        // place.
        for (; out != FTabsLeftOut.cend() && out->Index <= place; ++out)
            if (out->Index == place)
                ++place;
        places << place;
    }
    return places;
}

namespace {
// The places in the band: every page's and every tab left out.
int PlaceCount(const QList<int>& Places, const QList<TTavrTabCtrl32::TTabLeftOut>& LeftOut)
{
    int count = Places.isEmpty() ? 0 : Places.last() + 1;
    // A tab left out behind the last page still widens the band: places 0, 3, 4 make five, and one
    // left out at 6 makes seven.
    for (const TTavrTabCtrl32::TTabLeftOut& t : LeftOut)
        count = std::max(count, t.Index + 1);
    return count;
}
} // namespace

int TTavrTabCtrl32::TabWidth() const
{
    if (IsMenuTab && FCustomTabWidth > 0)
        return FCustomTabWidth;
    const int tabs = PlaceCount(TabPlaces(), FTabsLeftOut);
    // Two pixels of each share are the gap before the tab: 400 wide with four tabs gives 98 each,
    // and TabRect's last tab then ends exactly at 400.
    return tabs > 0 ? width() / tabs - 2 : width();
}

QList<int> TTavrTabCtrl32::TabWidths() const
{
    const QList<int> places = TabPlaces();
    const int count = PlaceCount(places, FTabsLeftOut);
    const int equal = TabWidth();
    QList<int> widths(count, equal);
    if (IsMenuTab && FCustomTabWidth > 0)
        return widths;
    QStringList captions(count);
    for (const TTabLeftOut& t : FTabsLeftOut)
        if (t.Index >= 0)
            captions[t.Index] = t.Caption;
    for (int i = 0; i < PageCount(); ++i)
        captions[places[i]] = PageCaption(i);
    // Each caption's width, with room for the tab's rounded sides.
    QList<int> needed;
    int sum = 0;
    bool fit = true;
    const QFontMetrics metrics(FTitleFont);
    for (const QString& caption : captions) {
        // CaptionRoom takes 16 off the tab, so 24 leaves 8 to spare: a caption of 60 asks for 84
        // and gets a room of 68.
        needed << metrics.horizontalAdvance(TabText(caption)) + 24;
        sum += needed.last();
        fit = fit && needed.last() <= equal;
    }
    // With no places at all fit is still true, so this return also keeps the division by count
    // below from meeting 0.
    if (fit || sum <= 0)
        return widths;
    // A caption longer than its share (a translation, say): each tab as wide
    // as its caption, what is left shared out; when even that is too little,
    // each in proportion to its caption.
    const int total = count * equal;
    // With four shares of 98 the total is 392. Needs of 130, 60, 60, 60 sum to 310, and the spare
    // 82 adds 20 to each: 150, 80, 80, 80. Needs of 250, 150, 100, 100 sum to 600 and shrink to
    // 163, 98, 65, 65. The product is taken in 64 bits so that it cannot overflow.
    for (int i = 0; i < count; ++i)
        widths[i] = sum <= total ? needed[i] + (total - sum) / count : int(qint64(needed[i]) * total / sum);
    return widths;
}

QRect TTavrTabCtrl32::TabRect(int Index) const
{
    const QList<int> widths = TabWidths();
    const QList<int> places = TabPlaces();
    // Index counts pages while widths counts places, so it is translated first; an index without a
    // page is taken as a place.
    const int place = Index >= 0 && Index < places.size() ? places[Index] : Index;
    int x = 2;
    for (int i = 0; i < place && i < widths.size(); ++i)
        x += widths[i] + 2;
    return QRect(x, 2, place >= 0 && place < widths.size() ? widths[place] : TabWidth(), FTabHeight);
}

QRect TTavrTabCtrl32::DisplayRect() const
{
    // Tabs start at y 2, so a height of 34 ends at 36 and the pages begin at 40. The band's bottom
    // line is therefore DisplayRect().top() - 4 in the painting code.
    const int top = FTabHeight + 6;
    return QRect(4, top, std::max(0, width() - 8), std::max(0, height() - top - 4));
}

// The gaps between tabs belong to none of them. A disabled tab is still found, and refusing it is
// left to SelectTab.
int TTavrTabCtrl32::TabAt(const QPoint& Pos) const
{
    for (int i = 0; i < PageCount(); ++i)
        if (PageTabVisible(i) && TabRect(i).contains(Pos))
            return i;
    return -1;
}

void TTavrTabCtrl32::PlacePages()
{
    const QRect r = DisplayRect();
    // Hidden pages are sized too, so they are ready when selected.
    for (QWidget* p : FPages)
        p->setGeometry(r);
}

TColor TTavrTabCtrl32::OuterColor() const
{
    const QWidget* parent = parentWidget();
    if (parent && (parent->isWindow() || IsPanel(parent) || qobject_cast<const TTavrTabSheet*>(parent)))
        return ControlColor(parent);
    return 12632256;
}

void TTavrTabCtrl32::DrawModernTab(QPainter& Canvas, int Index, bool Active, bool Hot, bool Enabled, TColor BackColor,
                                   TColor PageColor, TColor ActiveTextColor, TColor TextColor, int BottomLine,
                                   bool DrawEdges, int TopInset, int TopCut, int SideCut)
{
    QRect r = TabRect(Index);
    if (TopCut > 0 && r.height() - TopCut > 7)
        r.setTop(r.top() + TopCut);
    if (SideCut > 0 && r.width() - SideCut > 15) {
        // An odd cut takes its extra pixel on the right: 5 becomes 2 on the left and 3 on the
        // right. A tab that would be left with 15 pixels or less is not narrowed.
        r.setLeft(r.left() + SideCut / 2);
        r.setRight(r.right() - (SideCut - SideCut / 2));
    }
    const TColor edge = MdMix(PageColor, MdTextOn(PageColor), 28);
    MdDrawTab(Canvas, r, BottomLine, BackColor, PageColor, edge, Active, Hot, Enabled, DrawEdges, -5, TopInset);
    // The colour behind the caption, against which the contrast of the text and of the shortcut
    // letter is measured; it has to follow the tab's state.
    TColor under = PageColor;
    if (!Active)
        under = MdMix(BackColor, PageColor, !Enabled ? TAB_DISABLED : (Hot ? TAB_HOT : TAB_INACTIVE));
    // The designed caption colour where it reads on the tab, in every theme.
    const TColor fore = EnsureContrast(Active ? ActiveTextColor : TextColor, under, 4.5);
    QRect t = r;
    // The caption uses the lowest 30 pixels of a taller tab: one from y 2 with height 46 gets its
    // text from y 18.
    t.setTop(std::max(r.top(), r.bottom() + 1 - 30));
    const QFont saved = Canvas.font();
    const QFont font = CaptionFont(t.height());
    Canvas.setFont(font);
    // A caption longer than its tab is cut short (whole in its tooltip),
    // never drawn over its neighbours.
    const QString caption = CutCaption(PageCaption(Index), QFontMetrics(font), CaptionRoom(r));
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    if (Enabled) {
        Canvas.setPen(ToQColor(fore));
        // The shortcut's colour stays readable as small text (4.5:1) on every
        // tab, the darker ones of a theme too.
        DrawAccelText(Canvas, caption, t, flags, EnsureContrast(FShortcutColor, under, 4.5));
    } else {
        DrawTextColor(Canvas, t, caption, flags, clGrayText);
    }
    // The same painter goes on to the next tab, so its font is put back.
    Canvas.setFont(saved);
}

QFont TTavrTabCtrl32::CaptionFont(int TextHeight) const
{
    QFont font = FTitleFont;
    // Asks QFontInfo because a font set in points reports a pixel size of -1 itself.
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > 9 && QFontMetrics(font).boundingRect(QStringLiteral("Ag")).height() > TextHeight - 2) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

void TTavrTabCtrl32::DrawTab(QPainter& Canvas, int Index, bool Active, bool Hot, bool Enabled)
{
    if (FTabPosition != tpTop)
        return;
    const TColor text = ControlFontColor(this);
    DrawModernTab(Canvas, Index, Active, Hot, Enabled, FMisterColor, FMiddleColor, text, text, DisplayRect().top() - 4,
                  true, 5, 0, 0);
}

void TTavrTabCtrl32::paintEvent(QPaintEvent*)
{
    if (FActive < 0)
        return;
    const TColor outer = OuterColor();
    // The parent's colour is compared at each paint, so a change there needs no notice. The face
    // is rebuilt on a difference alone, which spares the fills on ordinary repaints.
    if (FMisterColor != outer) {
        FColor = outer;
        FMisterColor = outer;
        CreateFace();
    }
    QPainter p(this);
    const int band = DisplayRect().top() - 4;
    p.fillRect(QRect(0, 0, width(), band), ToQColor(FMisterColor));
    const QRect pageArea(0, band, width(), height() - band);
    MdDrawPanel(p, pageArea, FMisterColor, FMiddleColor, MdMix(FMiddleColor, MdTextOn(FMiddleColor), 24), -2,
                MdBottomCorners);
    for (int i = 0; i < PageCount(); ++i)
        if (i != FActive && PageTabVisible(i))
            DrawTab(p, i, false, i == FLastFocused, PageTabEnabled(i));
    // The active tab is drawn last so that it lies over its neighbours.
    if (PageTabVisible(FActive))
        DrawTab(p, FActive, true, FActive == FLastFocused, PageTabEnabled(FActive));
}

void TTavrTabCtrl32::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout waits until the control is visible and has a size; the pages are placed below in
    // either case.
    if (width() > 0 && height() > 0 && isVisible())
        UpdateTabs();
    PlacePages();
    Design.Moved(this);
}

void TTavrTabCtrl32::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Design.Moved(this);
}

void TTavrTabCtrl32::mousePressEvent(QMouseEvent* event)
{
    // While texts are collected, a right click hands the active page to the translation and goes
    // no further.
    if (event->button() == Qt::RightButton && CollectMode && LookState.TitleBar.TranslateControl) {
        if (QWidget* page = Page(FActive))
            LookState.TitleBar.TranslateControl(page);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const int tab = TabAt(event->position().toPoint());
        if (tab >= 0)
            SelectTab(tab); // a disabled tab refuses silently
    }
    QWidget::mousePressEvent(event);
}

void TTavrTabCtrl32::mouseMoveEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        const int tab = TabAt(event->position().toPoint());
        // Between tabs or below them the last mark stays; leaveEvent clears it. Repainting only on
        // a change keeps mouse moves cheap.
        if (tab >= 0 && tab != FLastFocused) {
            FLastFocused = tab;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void TTavrTabCtrl32::leaveEvent(QEvent* event)
{
    if (FLastFocused != -1) {
        FLastFocused = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void TTavrTabCtrl32::mouseReleaseEvent(QMouseEvent* event)
{
    // The press opened the page's translation.
    if (RightClickCollected(event))
        return;
    if (event->button() == Qt::RightButton && !IsMenuTab && ControlsState.SelectColorGuarded) {
        const TColor chosen = ControlsState.SelectColorGuarded(FMisterColor);
        if (chosen != FMisterColor) {
            SetMisterColor(chosen);
            FMiddleColor = LightenColor(FMisterColor, 20);
            update();
        }
    }
    QWidget::mouseReleaseEvent(event);
}
