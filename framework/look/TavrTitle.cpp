/*
 * Draws a form's title band in one of several icon styles and, in the isNone style, a 3 by 3
 * palette whose cells recolour the form held in EditForm. Each paint lays the bar out first, since
 * the caption's rectangle comes from the icon space and width worked out there, then draws the
 * band, the palette and the caption, and rounds the corners last. The caption colour passes
 * through a contrast test against what the band shows. Palette cells live in one array shared by
 * all bars, so a cell changed through one bar is seen by the others when they next paint.
 * Pictures, the colour picker and the framework form test come from installable services, and each
 * has a fallback while it is not installed.
 */
#include "framework/look/TavrTitle.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/look/MdSurface.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrCorners.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {
constexpr TColor kPaletteFrame = 11447982;
constexpr TColor kTranslationMark = 8421631;
constexpr TColor kMainCaptionColor = 15704890;
// Lowest contrast ratio a caption may have against its bar before ReadableOnBar replaces its
// colour.
constexpr double kReadableText = 4.5;

// Gives a null image while no picture service is installed. Its width is 0, so CalcLayout still
// gets a usable icon space, and the painting code tests isNull before drawing.
QImage ServicePicture(const char* name)
{
    const auto& picture = TitleBarServices().Picture;
    return picture ? picture(QLatin1String(name)) : QImage();
}

bool IsFrameworkForm(const QWidget* form)
{
    const auto& test = TitleBarServices().IsFrameworkForm;
    return form && test && test(form);
}

bool TranslationMode()
{
    const auto& mode = TitleBarServices().TranslationMode;
    return mode && mode();
}

// The colour picker; until one is installed nothing is ever chosen, which
// the picker reports by giving the colour it was opened with back.
TColor SelectColor(TColor color, const QString& caption)
{
    const auto& picker = TitleBarServices().SelectColor;
    return picker ? picker(color, caption) : color;
}

// Right and bottom are exclusive here, unlike QRect::right() and bottom(). An empty or inverted
// span paints nothing, so callers need not test for one.
void FillRect(QPainter& p, int left, int top, int right, int bottom, TColor color)
{
    if (right > left && bottom > top)
        p.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
}
} // namespace

// Coordinates run from 1 to 3, column first, and are not checked. The result is a reference into
// the shared array: SaveColor writes through it.
TColor& FormsPaletteCell(int x, int y) { return FormsPalette[x - 1][y - 1]; }

TColor InitialFormsPaletteColor(int x, int y) { return InitialFormsPalette[x - 1][y - 1]; }

// Restores the array in memory only; the cells SaveColor wrote to DESIGN.INI stay there.
void ResetFormsPalette()
{
    FormsPalette = InitialFormsPalette;
}

// On a framework form the centre cell stands for the form's own design colour instead of a palette
// entry. Without a DesignColor service it shows the form's current colour.
TColor TitlePaletteColor(const QWidget* form, int x, int y)
{
    if (x == 2 && y == 2 && IsFrameworkForm(form)) {
        const auto& design = TitleBarServices().DesignColor;
        return ColorToRGB(design ? design(form) : ControlColor(form));
    }
    return FormsPaletteCell(x, y);
}

TTavrTitleBar::TTavrTitleBar(QWidget* owner)
    : QWidget(owner)
{
    // The scale must be known before the resize below, which takes the height from it: 25 at 96
    // DPI, 38 at 144.
    Scara = owner ? owner->logicalDpiX() / 96.0 : 1.0;
    FontName = QStringLiteral("Segoe UI");
    FStartColor = FrameworkColor("clOther");
    FEndColor = FrameworkColor("clActiveTitleBar");
    resize(owner ? owner->width() : 200, int(std::lround(25 * Scara)));
    if (owner)
        owner->installEventFilter(this);
    // Keeps the height just set and takes only the width from the owner, so it has to follow the
    // resize. The layout comes last because it depends on the final width.
    PlaceOnTop();
    CalcLayout();
}

QSize TTavrTitleBar::sizeHint() const { return QSize(200, int(std::lround(25 * Scara))); }

void TTavrTitleBar::SetGrayed(bool value)
{
    // With AllowGrayed off any call clears the grayed state, even one asking for it.
    if (!AllowGrayed)
        value = false;
    if (value == FGrayed)
        return;
    FGrayed = value;
    repaint();
}

void TTavrTitleBar::SetTitleColor(TColor value)
{
    FTitleColor = value;
    update();
}

void TTavrTitleBar::SetIconStyle(TTavrIconStyle value)
{
    if (value == FIconStyle)
        return;
    FIconStyle = value;
    if (value == isDetail || value == isMain)
        BuildFlatBitmaps();
    CalcLayout();
    update();
}

void TTavrTitleBar::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TTavrTitleBar::SetStartColor(TColor value)
{
    FStartColor = value;
    // The flat bands take their colour and logo from the start colour.
    if (FIconStyle == isDetail || FIconStyle == isMain)
        BuildFlatBitmaps();
    update();
}

void TTavrTitleBar::SetEndColor(TColor value)
{
    FEndColor = value;
    update();
}

void TTavrTitleBar::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TTavrTitleBar::SetAlignTop(bool value)
{
    FAlignTop = value;
    PlaceOnTop();
    update();
}

// Does nothing while FAlignTop is off, so switching the alignment off leaves the bar where it
// stands.
void TTavrTitleBar::PlaceOnTop()
{
    if (FAlignTop && parentWidget())
        setGeometry(0, 0, parentWidget()->width(), height());
}

bool TTavrTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        PlaceOnTop();
    // The owner's resize is only observed; passing it to the base class lets the owner still
    // handle it.
    return QWidget::eventFilter(watched, event);
}

// Only the exact value clWhite selects the light band, 237 in each channel; any other start colour
// gives the dark one, 30 in each.
TColor TTavrTitleBar::FlatBackColor() const { return FStartColor == clWhite ? 15592941 : 1973790; }

// Cells are 8 pixels unless three of them and a one-pixel frame on both sides do not fit. A height
// of 25 gives (25 - 2) / 3 = 7; from 26 up it stays 8. The result is at least 1, so CellAt can
// divide by it.
int TTavrTitleBar::CellSize() const
{
    int c = 8;
    const int h = height();
    if (h > 0 && h < 3 * 8 + 2)
        c = (h - 2) / 3;
    return std::max(c, 1);
}

void TTavrTitleBar::CalcLayout()
{
    switch (FIconStyle) {
    case isNone: FIconSpace = EditForm ? 50 : 20; break;
    case isDetail: FIconSpace = ServicePicture("Atentie").width() + 25; break;
    case isMain: FIconSpace = ServicePicture("faceSiglaTavrion").width() + 25; break;
    default: FIconSpace = 10; break;
    }
    // A bar 200 wide in the isNone style with an EditForm and no reserve leaves 200 - 50 - 15 =
    // 135 for the caption. A narrow bar can make this negative, which ShownCaption clamps to 0.
    FWidth = width() - FIconSpace - 15 - FRightReserve;
}

void TTavrTitleBar::SetRightReserve(int value)
{
    if (value == FRightReserve)
        return;
    FRightReserve = value;
    CalcLayout();
    update();
}

QFont TTavrTitleBar::CaptionFont() const
{
    // Points become a pixel height, passed as a negative number: 9 points at 96 DPI give -12.
    return MakeFont(FontName, -int(std::lround(FontSize * logicalDpiY() / 72.0)), FontBold);
}

// Measures with the same font and rectangle that paintEvent uses, so the tooltip test in event
// agrees with what is on screen.
QString TTavrTitleBar::ShownCaption() const
{
    return QFontMetrics(CaptionFont()).elidedText(FCaption, Qt::ElideRight, std::max(CaptionRect().width(), 0));
}

bool TTavrTitleBar::event(QEvent* event)
{
    // A caption cut short reads whole over it.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (CaptionRect().contains(help->pos()) && ShownCaption() != FCaption) {
            QToolTip::showText(help->globalPos(), FCaption, this);
            return true;
        }
    }
    return QWidget::event(event);
}

// The flat bitmaps are not rebuilt here; paintEvent does that when it finds their size differs
// from the bar's.
void TTavrTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CalcLayout();
}

void TTavrTitleBar::BuildFlatBitmaps()
{
    // At least 1 by 1, because a QImage of zero size is null and could not be filled or painted
    // on.
    const QSize size = rect().size().expandedTo(QSize(1, 1));
    FTitleBitmap = QImage(size, QImage::Format_RGB32);
    FTitleBitmap.fill(ToQColor(FlatBackColor()));
    // Copied before the logo is drawn, so a grayed main bar shows the plain band without it.
    FTitleBitmapGray = FTitleBitmap.copy();
    if (FIconStyle == isMain) {
        const QImage logo = ServicePicture(FStartColor == clWhite ? "faceSiglaTavrionL" : "faceSiglaTavrion");
        if (!logo.isNull()) {
            QPainter p(&FTitleBitmap);
            p.drawImage(5, (height() - logo.height()) / 2, logo);
        }
    }
}

// Turns a point into a cell from 1 to 3, leaving out the frame. With cells of 7, x from 1 to 21
// counts and x = 8 gives (8 - 1) / 7 + 1 = 2. On false, cx and cy are left unset.
bool TTavrTitleBar::CellAt(int x, int y, int& cx, int& cy) const
{
    const int c = CellSize();
    if (x < 1 || y < 1 || x >= 3 * c + 1 || y >= 3 * c + 1)
        return false;
    cx = (x - 1) / c + 1;
    cy = (y - 1) / c + 1;
    return true;
}

// True only on framework forms, where the centre cell mirrors the form and cannot be edited. On
// other forms the centre is a cell like the rest.
bool TTavrTitleBar::OnCentreCell(int x, int y) const
{
    const int c = CellSize();
    return IsFrameworkForm(EditForm) && x >= c + 1 && x < 2 * c + 1 && y >= c + 1 && y < 2 * c + 1;
}

TColor TTavrTitleBar::PickColor(int x, int y) const
{
    int cx, cy;
    if (FIconStyle != isNone || !EditForm || !CellAt(x, y, cx, cy))
        return 0;
    return TitlePaletteColor(EditForm, cx, cy);
}

void TTavrTitleBar::SaveColor(int x, int y, TColor c)
{
    int cx, cy;
    if (FIconStyle != isNone || !EditForm || OnCentreCell(x, y) || !CellAt(x, y, cx, cy))
        return;
    // The shared array changes at once and the same value is stored under a key of column and row:
    // the top right cell is "3.1".
    FormsPaletteCell(cx, cy) = c;
    WriteIniString(QStringLiteral("ZQE_FORMS_PALETTE"), QStringLiteral("%1.%2").arg(cx).arg(cy), QString::number(c),
                   QStringLiteral("DESIGN.INI"));
}

void TTavrTitleBar::PaintGradient(QPainter& p, const QRect& r, bool vertical)
{
    const TColor start = ColorToRGB(FStartColor), end = ColorToRGB(FEndColor);
    const int span = vertical ? r.height() : r.width();
    if (span <= 0)
        return;
    double ch[3] = {double(GetRValue(start)), double(GetGValue(start)), double(GetBValue(start))};
    // Must be worked out while ch still holds the start colour, since the loop below advances ch.
    // The fractions are kept in doubles and cut to whole numbers only when a colour is made.
    const double step[3] = {(GetRValue(end) - ch[0]) / span, (GetGValue(end) - ch[1]) / span,
                            (GetBValue(end) - ch[2]) / span};
    TColor current = start, next = start;
    const int first = vertical ? r.top() : r.left();
    const int last = first + span; // right or bottom, exclusive
    int from = first;
    auto strip = [&](int a, int b, TColor color) {
        if (vertical)
            FillRect(p, r.left(), a, r.left() + r.width(), b, color);
        else
            FillRect(p, a, r.top(), b, r.top() + r.height(), color);
    };
    // Neighbouring pixels of equal colour are gathered into one strip and painted when the colour
    // changes. A channel going from 0 to 50 over 100 pixels moves 0.5 a pixel, so a strip is about
    // two pixels wide.
    for (int pos = first + 1; pos <= last; ++pos) {
        if (next != current) {
            strip(from, pos, current);
            current = next;
            from = pos;
        }
        // The distance of c from the start of the array is the channel's index, which picks its
        // step.
        for (double& c : ch)
            c += step[&c - ch];
        next = RGB(int(ch[0]), int(ch[1]), int(ch[2]));
    }
    // Paints what is left after the last change, or the whole bar when both colours are equal.
    strip(from, last, current);
}

void TTavrTitleBar::PaintPalette(QPainter& p)
{
    const int c = CellSize();
    const int side = 3 * c + 2;
    // In translation mode a single marked square replaces the cells, with or without an EditForm.
    if (TranslationMode()) {
        p.save();
        p.setPen(ToQColor(kPaletteFrame));
        p.setBrush(ToQColor(kTranslationMark));
        p.drawRect(QRect(0, 0, side - 1, side - 1));
        p.restore();
        return;
    }
    if (!EditForm)
        return;
    TMdSurface s(side, side, clWhite);
    s.Grab(p, 0, 0);
    s.Fill(QRect(0, 0, side, side), 3, MdAllCorners, kPaletteFrame);
    // The square was filled with the frame colour; painting the cells inside a clip one pixel
    // smaller on each side leaves that colour as the frame.
    s.Clip(QRect(1, 1, side - 2, side - 2), 2, MdAllCorners);
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 3; ++y) {
            const QRect cell((x - 1) * c + 1, (y - 1) * c + 1, c, c);
            // The canvas is addressed at four times the bar's resolution: with cells of 7 the
            // centre cell starts at 8, so it fills 32 to 59.
            s.Canvas().fillRect(QRect(cell.x() * 4, cell.y() * 4, cell.width() * 4, cell.height() * 4),
                                ToQColor(TitlePaletteColor(EditForm, x, y)));
        }
    }
    s.Unclip();
    s.Commit(p, 0, 0);
}

// Valid only after CalcLayout, which sets the left edge and the width. At a scale of 1.5 the
// caption starts 30 down on a main bar and 8 down on the others.
QRect TTavrTitleBar::CaptionRect() const
{
    QRect r(FIconSpace, int(std::lround((FIconStyle == isMain ? 20 : 5) * Scara)), FWidth, int(std::lround(20 * Scara)));
    if (Special || Tag == 999)
        r.translate(2, 2);
    return r;
}

TColor TTavrTitleBar::CaptionColor() const
{
    if (Special)
        return FGrayed ? GrayedFontColor : FontColor;
    // Has to come before the odd test below, because 999 is odd itself.
    if (Tag == 999)
        return FGrayed ? ColorToRGB(FrameworkColor("clPaper")) : FTitleColor;
    if (Tag % 2 != 0)
        return FGrayed ? EmphasizeColor(FEndColor, 20, 2) : clBlack;
    // A main bar keeps this colour whether grayed or not.
    if (FIconStyle == isMain)
        return kMainCaptionColor;
    return FGrayed ? EmphasizeColor(FEndColor, 20, 2) : FTitleColor;
}

// Gives the colours at both ends of what paintEvent puts behind the caption, equal for a flat
// band. A change to the painting there needs the same change here, or captions are tested against
// the wrong background.
std::pair<TColor, TColor> TTavrTitleBar::CaptionBackColors() const
{
    switch (FIconStyle) {
    case isHoriz:
    case isVert: return {ColorToRGB(FStartColor), ColorToRGB(FEndColor)};
    case isDetail: return {ColorToRGB(FColor), ColorToRGB(FColor)};
    case isMain:
        if (FAlignTop)
            return {FlatBackColor(), FlatBackColor()};
        break;
    case isNone: break;
    }
    // Nothing of its own under the caption: the owner's colour shows.
    const TColor back = ColorToRGB(parentWidget() ? ControlColor(parentWidget()) : clBtnFace);
    return {back, back};
}

TColor TTavrTitleBar::ReadableOnBar(TColor color) const
{
    const auto [first, last] = CaptionBackColors();
    const TColor rgb = ColorToRGB(color);
    // Only the end with the lower contrast is tested: with ratios of 7 and 3 the second decides,
    // and 3 is below 4.5, so the colour is adjusted against that end. A colour that passes is
    // returned as given, not as resolved RGB, so a caller comparing it with its own value sees no
    // change.
    const TColor worse = ContrastRatio(rgb, first) <= ContrastRatio(rgb, last) ? first : last;
    return ContrastRatio(rgb, worse) >= kReadableText ? color : EnsureContrast(rgb, worse, kReadableText);
}

void TTavrTitleBar::paintEvent(QPaintEvent*)
{
    CalcLayout(); // the form may have been given to the bar since the last layout
    QPainter p(this);
    const QRect r = rect();
    switch (FIconStyle) {
    case isHoriz:
        PaintGradient(p, r, false);
        // bottom() is the last row inside the bar, so this is a line one pixel high.
        if (FAlignTop)
            FillRect(p, r.left(), r.bottom(), r.right() + 1, r.bottom() + 1, clWhite);
        break;
    case isVert:
        PaintGradient(p, r, true);
        if (Tag & 2)
            FillRect(p, r.left(), r.bottom(), r.right() + 1, r.bottom() + 1, clWhite);
        break;
    case isDetail: {
        p.fillRect(r, ToQColor(FColor));
        const QImage warning = ServicePicture("Atentie");
        if (!warning.isNull())
            p.drawImage(5, 3, warning);
        break;
    }
    case isMain:
        if (FAlignTop) {
            if (FTitleBitmap.size() != r.size())
                BuildFlatBitmaps();
            p.drawImage(r.left() + 1, r.top(), FGrayed ? FTitleBitmapGray : FTitleBitmap);
        }
        break;
    case isNone:
        break;
    }

    p.setFont(CaptionFont());
    const QRect captionRect = CaptionRect();
    const TColor color = ReadableOnBar(CaptionColor());

    if (FIconStyle == isNone)
        PaintPalette(p);

    const QWidget* parent = parentWidget();
    // The fill is the parent's colour, the same one CaptionBackColors reports for this style, so
    // the contrast already worked out holds.
    if (FIconStyle == isNone && parent && (parent->isWindow() || parent->inherits("QFrame")))
        p.fillRect(captionRect, ToQColor(ControlColor(parent)));
    p.setPen(ToQColor(color));
    p.setClipRect(captionRect);
    // Cut short before what the owner placed at the bar's end, never under it.
    p.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ShownCaption());
    // The clip must be lifted before the corners are drawn, as they lie outside the caption.
    p.setClipping(false);

    // A free-standing band gets rounded top corners against what is behind it.
    if (FIconStyle == isHoriz || FIconStyle == isMain || FIconStyle == isVert)
        TavrModernCornersOnCanvas(this, p, -2, true, mcTopLeft | mcTopRight);
}

void TTavrTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (TranslationMode() && event->button() == Qt::RightButton) {
        if (const auto& translate = TitleBarServices().TranslateControl)
            translate(this);
        // The press ends here even if no translator is installed; the base class would ignore it
        // and let it travel on to the parent.
        return;
    }
    QWidget::mousePressEvent(event);
}

// A left click gives the form the colour of the cell under it. A right click opens the picker on
// that colour, stores the choice in the cell and then applies it to the form.
void TTavrTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    // In translation mode the right button belongs to the translation.
    const bool translating = TranslationMode() && event->button() == Qt::RightButton;
    if (EditForm && !translating) {
        const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
        const TColor c = PickColor(x, y);
        TColor chosen = event->button() == Qt::LeftButton ? c : 0;
        if (event->button() == Qt::RightButton && !OnCentreCell(x, y)) {
            chosen = SelectColor(c, QString());
            // The picker returning the colour it was opened with counts as no choice, so nothing
            // is saved or applied.
            if (chosen == c)
                chosen = 0;
            else
                SaveColor(x, y, chosen);
        }
        if (chosen > 0 && chosen != ControlColor(EditForm)) {
            SetControlColor(EditForm, chosen);
            if (IsFrameworkForm(EditForm)) {
                // Called after the form has its new colour, so the receiver can already read it
                // from the form.
                if (const auto& changed = TitleBarServices().FormClassColorChanged)
                    changed(EditForm, chosen);
            }
            EditForm->update();
            // One pixel more in width puts the form through a resize, which update() alone would
            // not do.
            EditForm->resize(EditForm->width() + 1, EditForm->height());
        }
    }
    QWidget::mouseReleaseEvent(event);
}
