/*
 * Paints the title strip's items with the fonts, colours and design read from the parent window at
 * every draw. Chevrons and system glyphs are built on a TMdSurface in coordinates that start at 0,
 * then committed at the item's place. A selector's Draw lays out arrow space, label and value from
 * the left and ends with the virtual DrawArrow, which the month arrows replace. Right-edge items
 * find their place through WindowRect, so WindowWidth, RelRight and Top have to be current before
 * they draw.
 */
#include "framework/forms/TavrMainTitleBar.h"

#include "framework/core/TavrColors.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdSurface.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrTheme.h"
#include "platform/Fonts.h"

#include <QPainter>

namespace {
// A font of the design: name and size in points, bold or not.
QFont TitleFont(const QString& Name, int Size, bool Bold)
{
    return MakePointFont(Name.isEmpty() ? QStringLiteral("Segoe UI") : Name, Size, Bold);
}

TColor Named(const char* Ident)
{
    // The caller gets clNone if the look-up leaves the colour unset.
    TColor c = clNone;
    IdentToColorEx(QLatin1String(Ident), c);
    return c;
}

constexpr int kSingleLineVCenter = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr int kSingleLineCenter = Qt::AlignCenter | Qt::TextSingleLine;
} // namespace

void DrawTitleChevron(QPainter& Dest, const QRect& R, TColor Back, TColor Color, char Type, bool Filled)
{
    if (R.width() < 6 || R.height() < 6)
        return;
    TMdSurface s(R.width(), R.height(), Back);
    const int w = R.width(), h = R.height();
    if (Filled)
        s.Fill(QRect(1, 1, w - 2, h - 2), 6, MdAllCorners, MdMix(Back, Color, 14));
    // The points are offsets from the middle of R. For 'L' in a 20 by 20 area they are (12, 6.4),
    // (8, 10) and (12, 13.6), so the tip points left; any type but 'L' and 'R' points down.
    const double cx = w / 2.0, cy = h / 2.0;
    switch (Type) {
    case 'L': s.Line({cx + 2, cx - 2, cx + 2}, {cy - 3.6, cy, cy + 3.6}, Color, 1.5); break;
    case 'R': s.Line({cx - 2, cx + 2, cx - 2}, {cy - 3.6, cy, cy + 3.6}, Color, 1.5); break;
    default: s.Line({cx - 3.6, cx, cx + 3.6}, {cy - 2, cy + 2, cy - 2}, Color, 1.5); break;
    }
    s.Commit(Dest, R.x(), R.y());
}

// --- selectors ---

TTavrTitleBarCombo::TTavrTitleBarCombo(TTavrMainWnd* Parent)
    : ArrowColor(Named("clOther")), ActiveLabelColor(Parent->ModuleColor), ShortcutColor(Named("cl2")), FParent(Parent)
{
}

QRect TTavrTitleBarCombo::ArrowRect() const
{
    // The 8 matches the top offset of the labels in Draw, so arrow and text share a middle line.
    // With a top of 0 and an MdBottom of 30, c is 19 and the arrow area runs from 9 to 29.
    const int c = (FRect.top() + MdBottom(FRect) + 8) / 2;
    return MdRect(FRect.left(), c - 10, FRect.left() + FArrowWidth, c + 10);
}

void TTavrTitleBarCombo::ResetFont(QPainter& Cs) const
{
    Cs.setFont(TitleFont(FParent->ModuleFontName, FParent->ModuleFontSize, false));
}

void TTavrTitleBarCombo::Draw(QPainter& Cs)
{
    // Drawing switches the selector to active, so the selected ink is used below and the main
    // window's click methods, which ask Active(), let clicks through afterwards.
    SetActive(true);
    MdFillRect(Cs, FRect, FParent->BckColor);
    QRect r = FRect;
    r.setTop(r.top() + 8);
    r.setLeft(r.left() + FArrowWidth + 6);
    Cs.setFont(TitleFont(FParent->FLFontName, FParent->FLFontSize, FParent->FLBold == 1));
    // Measured with the font set just above; the value's left edge depends on it.
    FLabelSpace = Cs.fontMetrics().horizontalAdvance(InactiveLabel);
    const TColor ink = FActive ? FParent->FLSelColor : FParent->FLColor;
    Cs.setPen(ToQColor(ColorToRGB(ink)));
    DrawAccelText(Cs, InactiveLabel, r, kSingleLineVCenter, ink);
    // A value longer than its room ends in an ellipsis, not in half a letter.
    const QRect value = MdRect(r.left() + FTextSpace + FLabelSpace, r.top(), MdRight(r), MdBottom(r));
    DrawAccelText(Cs, Cs.fontMetrics().elidedText(ActiveLabel, Qt::ElideRight, value.width()), value,
                  kSingleLineVCenter, ink);
    // The arrow comes last because DrawArrow leaves the module font on the painter, which would
    // change the labels.
    DrawArrow(Cs);
}

int TTavrTitleBarCombo::NeededWidth(bool Value) const
{
    const QFontMetrics m(TitleFont(FParent->FLFontName, FParent->FLFontSize, FParent->FLBold == 1));
    const int value = Value ? m.horizontalAdvance(QString(ActiveLabel).remove(QLatin1Char('&'))) : 70;
    // Adds up the same parts Draw lays out, plus 4 spare pixels. With Value false, an arrow of 28,
    // a label of 40 and a text space of 7 this gives 28 + 6 + 40 + 7 + 70 + 4 = 155.
    return FArrowWidth + 6 + m.horizontalAdvance(InactiveLabel) + FTextSpace + value + 4;
}

void TTavrTitleBarCombo::DrawArrow(QPainter& Cs)
{
    DrawTitleChevron(Cs, ArrowRect(), FParent->BckColor, FActive ? FParent->FLSelColor : FParent->FLColor, 'D', false);
    ResetFont(Cs);
}

TTavrTitleBarComboBtn::TTavrTitleBarComboBtn(TTavrMainWnd* Parent) : TTavrTitleBarCombo(Parent)
{
    FArrowHeight = 28;
    FArrowWidth = 40;
    FLeftMargin = 4;
    RightMargin = 5;
}

// Replaces only the chevron; the inherited Draw still fills the background and draws the labels.
// The ink is picked to read on the band instead of following the label colours.
void TTavrTitleBarComboBtn::DrawArrow(QPainter& Cs)
{
    DrawTitleChevron(Cs, ArrowRect(), FParent->BckColor, MdTextOn(FParent->BckColor), Direction ? 'L' : 'R', false);
    ResetFont(Cs);
}

// --- items at the right edge ---

TTavrTitleBarArrow::TTavrTitleBarArrow(TTavrMainWnd* Parent, int ATip)
    : Color(Named("clOther")), FParent(Parent), FTip(ATip)
{
}

TTavrTitleBarSys::TTavrTitleBarSys(TTavrMainWnd* Parent, int ATip) : TTavrTitleBarArrow(Parent, ATip)
{
    Height = 26;
    // Other tips keep the base width of 20; the module item passes 0 and then sets its own width.
    switch (ATip) {
    case 1: Width = 40; break;
    case 2: Width = 30; break;
    case 3: Width = 32; break;
    default: break;
    }
}

void TTavrTitleBarSys::Draw(QPainter& Cs)
{
    const QRect r = WindowRect();
    if (r.width() < 8 || r.height() < 8)
        return;
    const TColor back = FParent->TitleBackColor();
    const TColor ink = MdTextOn(back);
    const int w = r.width(), h = r.height();
    TMdSurface s(w, h, back);
    TColor glyph = ink;
    // An inactive item shows its bare glyph on the band. When active, tip 1 gets a fixed face
    // colour with a white glyph, the others a mix of ink and band.
    if (FActive) {
        if (FTip == 1) {
            s.Fill(QRect(2, 1, w - 4, h - 2), 5, MdAllCorners, 1846212);
            glyph = clWhite;
        } else {
            s.Fill(QRect(2, 1, w - 4, h - 2), 5, MdAllCorners, MdMix(back, ink, 14));
        }
    }
    const double cx = w / 2.0, cy = h / 2.0;
    switch (FTip) {
    case 1:
        s.Line({cx - 4.5, cx + 4.5}, {cy - 4.5, cy + 4.5}, glyph, 1.2);
        s.Line({cx + 4.5, cx - 4.5}, {cy - 4.5, cy + 4.5}, glyph, 1.2);
        break;
    case 2:
        // The fifth point repeats the first to close the square. In an item of 40 by 26 it runs
        // from (15.5, 8.5) to (24.5, 17.5).
        s.Line({cx - 4.5, cx + 4.5, cx + 4.5, cx - 4.5, cx - 4.5}, {cy - 4.5, cy - 4.5, cy + 4.5, cy + 4.5, cy - 4.5},
               glyph, 1.2);
        break;
    case 3: s.Line({cx - 4.5, cx + 4.5}, {cy + 0.5, cy + 0.5}, glyph, 1.2); break;
    default: break;
    }
    s.Commit(Cs, r.x(), r.y());
}

TTavrTitleBarModule::TTavrTitleBarModule(TTavrMainWnd* Parent) : TTavrTitleBarSys(Parent, 0)
{
    Width = 110;
    Height = 26;
}

void TTavrTitleBarModule::Draw(QPainter& Cs)
{
    const TDesignObj& d = FParent->Design();
    const TColor back = FParent->TitleBackColor();
    Cs.setFont(TitleFont(FParent->ModuleFontName, FParent->ModuleFontSize, false));
    const QRect b = WindowRect();
    MdFillRect(Cs, b, back);
    const TColor face = MdMix(back, d.ModulFontColor, FActive ? 24 : 9);
    MdDrawButton(Cs, b, back, face, 0, false, 0, 7, false);
    TColor ink = ColorToRGB(FActive ? d.ModulSelFontColor : d.ModulFontColor);
    // On a band of the other colour than the design's strip the go-to
    // label takes the ink that reads on its face.
    if (ContrastRatio(ink, ColorToRGB(face)) < 3.0)
        ink = MdTextOn(ColorToRGB(face));
    Cs.setPen(ToQColor(ink));
    DrawAccelText(Cs, FLabelSpre, b, kSingleLineCenter, ink);
    if (ShowFix)
        DrawFix(Cs);
}

void TTavrTitleBarModule::DrawFix(QPainter& Cs)
{
    const TDesignObj& d = FParent->Design();
    const TColor back = FParent->TitleBackColor();
    // The badge has the item's own size and sits directly left of it: an item at x 500 with Width
    // 110 puts it at 390. It lies outside WindowRect, so repainting or testing that rectangle
    // alone does not cover it.
    const QRect b = WindowRect().translated(-Width, 0);
    MdFillRect(Cs, b, back);
    MdDrawButton(Cs, b, back, d.ModulFontColor, 0, false, 0, 7, false);
    Cs.setFont(TitleFont(FParent->ModuleFontName, FParent->ModuleFontSize, true));
    Cs.setPen(Qt::white);
    DrawAccelText(Cs, FLabel, b.translated(1, 0), kSingleLineCenter, clWhite);
}
