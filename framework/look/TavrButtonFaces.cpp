/*
 * Draws the faces, captions and glyphs of owner-drawn buttons, and works out the colours they
 * stand on. A caller's pressed, lit and disabled flags become one state code, which picks the
 * fill; the accent painters also return that fill, so that the caption colour can be chosen to
 * suit it. Finished pixels are kept in LookState, as nine-slice pictures per button kind and as
 * shared faces looked up by their painting arguments, while TButtonStateFaces keeps a single
 * button's own pictures. BuildFaceSlices has to run for a kind before DrawFaceSlices shows
 * anything, and again after ResetFaceSliceCache. The two walks at the end recolour a container's
 * controls or mark their kept faces as stale.
 */
#include "framework/look/TavrButtonFaces.h"

#include "framework/core/TavrColors.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdPainters.h"
#include "framework/look/MdTokens.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrCorners.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrModernLook.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/look/TavrTransparentPanel.h"
#include "platform/ControlColors.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The eight fixed accent values of the token record.
constexpr int ACCENT_ON = 1;
constexpr TColor ACCENT_COLOR = 0xFFFFFF, ACCENT_BASE = 0xFFFFFF;
// Percentages for MdMix. ACCENT_DISABLED_MIX is used both by the painting in PaintAccentFace and
// by the fill AccentFillColor reports; if the two drift apart, the caption colour is chosen for a
// fill that is not on screen.
constexpr int ACCENT_LIGHT_MIX = 20, ACCENT_DISABLED_MIX = 45, CAPTION_DISABLED_MIX = 40;
constexpr int GLASS_MIX = 45, GLASS_DISABLED_MIX = 75;

// Guards the per-kind slice entries. The mutex is not recursive, so a routine that holds it must
// not call another one here that takes it; FaceSliceCache therefore does no locking itself.
std::mutex FaceCacheLock;
// The entries of every kind, made on first use (under the lock).
std::vector<TFaceSlices>& FaceSliceCache()
{
    std::vector<TFaceSlices>& cache = LookState.FaceSlices;
    // ResetFaceSliceCache leaves the vector empty, so the next use fills it with unbuilt entries.
    // Callers check IsButtonKind before they index it.
    if (cache.empty())
        cache.resize(ButtonKindCount);
    return cache;
}

// Past this many bytes of pixels the faces are dropped and painted again.
constexpr qint64 SharedFaceBudget = 16 << 20;

// Makes the record when there is none, at first use or after a reset. The reference dies with the
// next ResetFaceSliceCache, so it must not be held across one.
TSharedFaces& SharedFaces()
{
    if (!LookState.SharedFaces)
        LookState.SharedFaces = std::make_unique<TSharedFaces>();
    return *LookState.SharedFaces;
}

// Draws the face of Key at R: the kept pixels, or Paint's work on an
// off-screen picture of R's size (painted at its origin), kept for the next
// caller.
void DrawSharedFace(QPainter& Canvas, const QRect& R, const TSharedFaceKey& Key,
                    const std::function<void(QPainter& Canvas, const QRect& R)>& Paint)
{
    if (R.isEmpty())
        return;
    TSharedFaces& s = SharedFaces();
    // The keys hold no tokens, theme or look, so faces painted under other settings would be found
    // as matches. The whole record is replaced, which also sets Bytes back to 0, and the current
    // settings are noted.
    if (!(s.Tokens == LookState.Tokens) || s.Theme != ThemeMode() || s.Modern != IsModernLook()) {
        s = TSharedFaces();
        s.Tokens = LookState.Tokens;
        s.Theme = ThemeMode();
        s.Modern = IsModernLook();
    }
    auto it = s.Faces.constFind(Key);
    if (it == s.Faces.constEnd()) {
        QImage face(R.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and whatever Paint leaves uncovered must stay
        // see-through.
        face.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is put in the hash: copying a
            // QImage that is still being painted on makes a deep copy instead of sharing the
            // pixels.
            QPainter p(&face);
            Paint(p, face.rect());
        }
        // Checked before the new face is added. At four bytes a pixel a 100 x 30 face takes 12000
        // bytes, so about 1398 of them fit into the 16777216 allowed. A single face above the
        // budget is still kept, alone, until the next new face clears it.
        if (s.Bytes + face.sizeInBytes() > SharedFaceBudget) {
            s.Faces.clear();
            s.Bytes = 0;
        }
        s.Bytes += face.sizeInBytes();
        // The iterator is taken anew from insert, since the earlier one marked the end of a hash
        // that may have been cleared and has now changed.
        it = s.Faces.insert(Key, face);
    }
    Canvas.drawImage(R.topLeft(), *it);
}

// Painters whose pixels do not depend on what the canvas holds.
bool Shareable(TColor Back) { return Back != clNone && !MdIsSoftTheme(); }

TFormBackColorAt& FormBackHook() { return LookState.FormBackColorAt; }

bool IsForm(const QWidget* w) { return w && w->isWindow(); }

// The speed buttons: ours, and the platform's plain one.
bool IsSpeedButton(const QWidget* w)
{
    return qobject_cast<const TTavrNiceSpeedButton*>(w) || qobject_cast<const QToolButton*>(w);
}

// Controls without a window of their own on the original platform: the scan
// for the colour behind a button looks through them.
bool IsGraphicControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const TTavrTitleBar*>(w) || IsSpeedButton(w) ||
           qobject_cast<const QSplitterHandle*>(w);
}

// Finds the colour under the button's centre by going down through the panels stacked there. Each
// round looks at one container's children; a panel under the point becomes the next container and
// its colour the result so far, and the search ends when no further panel covers the point. The
// button needs a parent, which ButtonBackColor has checked.
TColor BackColorOnForm(const QWidget* Button)
{
    const QWidget* container = Button->parentWidget();
    // The centre in the parent's coordinates: a 100 x 30 button at (10, 20) gives (60, 35).
    QPoint p(Button->x() + Button->width() / 2, Button->y() + Button->height() / 2);
    TColor result = FormBackColorAt(container, p.y());
    for (;;) {
        const QWidget* candidate = nullptr;
        const QObjectList& kids = container->children();
        // Qt keeps siblings in stacking order with the topmost last, so the reverse walk meets the
        // uppermost control first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const QWidget* w = qobject_cast<const QWidget*>(*it);
            if (!w || w == Button || w->isHidden() || w->isWindow() || !w->geometry().contains(p))
                continue;
            // Has to come before the IsGraphicControl test, which also accepts title bars and
            // would look through this one. A main title bar settles the colour at once.
            if (const auto* bar = qobject_cast<const TTavrTitleBar*>(w); bar && bar->IconStyle() == TTavrTitleBar::isMain)
                return bar->FlatBackColor();
            if (IsGraphicControl(w))
                continue;
            // The first control that is not looked through decides. If it is a panel, the search
            // goes on inside it; if not, candidate stays null and the colour found so far is
            // returned.
            if (IsPanel(w))
                candidate = w;
            break;
        }
        if (!candidate)
            return result;
        const auto* panel = qobject_cast<const TTavrTransparentPanel*>(candidate);
        result = panel ? panel->AStartColor : ControlColor(candidate);
        // Moves the point into the panel's own coordinates, as its children's geometry is relative
        // to it. With the panel at (40, 30), the point (60, 35) becomes (20, 5).
        p -= candidate->pos();
        container = candidate;
    }
}

// The state's blend of a plate toward the text colour on it.
int GhostPct(int State)
{
    switch (State) {
    case 1: return BTN_GHOST_HOVER;
    case 2: return BTN_GHOST_DOWN;
    case 3: return BTN_GHOST_DISABLED;
    default: return BTN_GHOST_NORMAL;
    }
}

} // namespace

// ---------------------------------------------------------------- face cache

void BuildFaceSlices(int Kind, const TGraphic* Picture, int CornerSize)
{
    // Cuts the picture into four corners, four edges and a centre that DrawFaceSlices puts
    // together at other sizes. An unusable picture or kind returns before the lock and leaves an
    // entry built earlier as it was.
    if (!Picture || Picture->Empty() || !IsButtonKind(Kind))
        return;
    std::lock_guard<std::mutex> guard(FaceCacheLock);
    TFaceSlices& e = FaceSliceCache()[Kind];
    // Clearing the whole entry also forgets the last size and the sized picture, so a face scaled
    // from the old slices is not shown again.
    e = TFaceSlices();
    QImage work = Picture->Image(1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Slices are cut and drawn in plain pixels; a ratio other than 1 would make drawImage place
    // the corners at another size than CornerSize.
    work.setDevicePixelRatio(1.0);
    const int W = work.width(), H = work.height();
    // Keeps opposite corners from overlapping in the source. A 20 x 10 picture with a corner of 8
    // gets min(10, 5) = 5; nothing is then left between the upper and lower corners, so the left,
    // right and centre slices are empty.
    const int c = std::clamp(CornerSize, 0, std::min(W / 2, H / 2));
    e.SrcWidth = W;
    e.SrcHeight = H;
    e.CornerSize = c;
    const QRect parts[9] = {MdRect(0, 0, c, c),         MdRect(W - c, 0, W, c),         MdRect(0, H - c, c, H),
                            MdRect(W - c, H - c, W, H), MdRect(c, 0, W - c, c),         MdRect(c, H - c, W - c, H),
                            MdRect(0, c, c, H - c),     MdRect(W - c, c, W, H - c),     MdRect(c, c, W - c, H - c)};
    for (int i = 0; i < 9; ++i) // (QImage::copy of an empty rectangle would copy everything)
        e.Slices[i] = parts[i].isEmpty() ? QImage() : work.copy(parts[i]);
    e.Built = true;
}

// Puts the kind's slices together in Sized and copies that to the canvas. While size and back
// colour stay the same, only the copy is made. One sized picture is kept per kind, so buttons of
// one kind drawn in turn at different sizes rebuild it each time.
void DrawFaceSlices(QPainter& Canvas, int Width, int Height, int Kind, TColor BackColor)
{
    if (!IsButtonKind(Kind))
        return;
    std::lock_guard<std::mutex> guard(FaceCacheLock);
    TFaceSlices& e = FaceSliceCache()[Kind];
    if (!e.Built)
        return;
    const int c = e.CornerSize, W = Width, H = Height;
    // The corners show the colour behind the button: another colour (a look
    // change) sizes the face anew as another size does.
    if (W != e.LastWidth || H != e.LastHeight || BackColor != e.LastBack) {
        e.LastWidth = W;
        e.LastHeight = H;
        e.LastBack = BackColor;
        // At least 1 x 1, because a QImage with a zero side is null and cannot be painted on.
        e.Sized = QImage(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32_Premultiplied);
        e.Sized.fill(Rgb(BackColor));
        QPainter p(&e.Sized);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Corners are drawn unscaled. On a face narrower than two corners the later one covers
        // part of the earlier: with c = 10 and W = 16 the right corner starts at x = 6, over the
        // left one's last four columns.
        p.drawImage(0, 0, e.Slices[0]);
        p.drawImage(W - c, 0, e.Slices[1]);
        p.drawImage(0, H - c, e.Slices[2]);
        p.drawImage(W - c, H - c, e.Slices[3]);
        auto stretch = [&](const QImage& slice, const QRect& to) {
            if (!slice.isNull() && to.width() > 0 && to.height() > 0)
                p.drawImage(to, slice);
        };
        // Edges are stretched along one direction only and the centre along both. With c = 10 and
        // W = 50 the top edge fills the 30 pixels from x = 10; without room between the corners it
        // is left out.
        if (2 * c < W) {
            stretch(e.Slices[4], QRect(c, 0, W - 2 * c, c));
            stretch(e.Slices[5], QRect(c, H - c, W - 2 * c, c));
        }
        if (2 * c < H) {
            stretch(e.Slices[6], QRect(0, c, c, H - 2 * c));
            stretch(e.Slices[7], QRect(W - c, c, c, H - 2 * c));
        }
        if (2 * c < W && 2 * c < H)
            stretch(e.Slices[8], QRect(c, c, W - 2 * c, H - 2 * c));
    }
    Canvas.drawImage(QRect(0, 0, W, H), e.Sized, QRect(0, 0, W, H));
}

bool FaceSlicesBuilt(int Kind)
{
    if (!IsButtonKind(Kind))
        return false;
    std::lock_guard<std::mutex> guard(FaceCacheLock);
    return FaceSliceCache()[Kind].Built;
}

// Leaves every kind unbuilt, so DrawFaceSlices draws nothing for a kind until BuildFaceSlices has
// run for it again. Shared faces need no such call: DrawSharedFace paints them again when asked.
void ResetFaceSliceCache()
{
    std::lock_guard<std::mutex> guard(FaceCacheLock);
    LookState.FaceSlices.clear();
    LookState.SharedFaces.reset();
}

// ---------------------------------------------------------------- shared faces

int SharedFaceCount() { return int(SharedFaces().Faces.size()); }

// ---------------------------------------------------------------- state faces

const QImage& TButtonStateFaces::Face(int State, QSize Size, TColor Back, int& Status,
                                      const std::function<void(QImage&)>& Render)
{
    // A fresh object holds an invalid QSize, so the first call with a valid size passes through
    // here too. Setting Status to 0 makes each state render again at the new size.
    if (Size != FSize) {
        FSize = Size;
        for (QImage& face : FFaces)
            face = QImage();
        Status = 0;
    }
    // Turns the state bit into an index: 1, 2, 4 and 8 give 0, 1, 2 and 3, and other values fall
    // to the normal face.
    QImage& face = FFaces[State == 2 ? 1 : State == 4 ? 2 : State == 8 ? 3 : 0];
    // Only the bit is tested, not Back. A caller whose colours change must clear its status, as
    // InvalidateButtonCaches does, or the old picture comes back. With Status 1 and State 4,
    // Status becomes 5 and the third picture is rendered.
    if (!(Status & State)) {
        Status |= State;
        face = QImage(std::max(Size.width(), 1), std::max(Size.height(), 1), QImage::Format_ARGB32_Premultiplied);
        face.fill(ToQColor(ColorToRGB(Back)));
        Render(face);
    }
    return face;
}

// ---------------------------------------------------------------- accents

int ButtonStateCode(bool Pressed, bool Lit, bool Disabled) { return Disabled ? 3 : Pressed ? 2 : Lit ? 1 : 0; }

// The kind decides the role, except for mkCustom, where the modal result does. Kinds and results
// not listed give 0, no accent.
int AccentRole(int Kind, int ModalResult)
{
    if (ACCENT_ON == 0)
        return 0;
    switch (Kind) {
    case mkOK:
    case mkYes:
    case mkSave_Green:
    case mkSave_Yellow: return 1;
    case mkCancel:
    case mkNu:
    case mkExit:
    case mkAbort:
    case mkRetry_Yellow:
    case mkIgnore:
    case mkBuget:
    case mkEdit_Blue:
    case mkYesToAll:
    case mkNoToAll:
    case mkCancel1:
    case mkNu1:
    case mkExit_Blue:
    case mkExit_Orange: return 2;
    case mkCustom:
        switch (ModalResult) {
        case mrOk:
        case mrYes: return 1;
        case mrCancel:
        case mrAbort:
        case mrRetry:
        case mrIgnore:
        case mrNo:
        case mrClose:
        case mrAll:
        case mrNoToAll:
        case mrYesToAll: return 2;
        default: return 0;
        }
    default: return 0;
    }
}

// Gives the resting face colour and the style for Role on Back; the other accent routines derive
// their states from this pair. A dark background gets a lightened copy of itself, a light one a
// blend with ACCENT_BASE.
void AccentColors(int Role, TColor Back, TColor& Face, int& Style)
{
    Style = BTN_STYLE;
    if (Role == 1 && ACCENT_COLOR != ACCENT_BASE) {
        Face = ACCENT_COLOR;
    } else if (MdLuma(Back) < 110) {
        Face = MdLighten(Back, 16);
    } else {
        Face = MdMix(ACCENT_BASE, Back, ACCENT_LIGHT_MIX);
        // Outlined is the style for which PaintAccentFace, when disabled, and DrawGlassFace ask
        // for an edge, so on a light background a flat button gets a visible border.
        if (Style == mstFlat)
            Style = mstOutlined;
    }
}

// Both cases darken; a face below luma 150 takes the amount meant for dark faces, 150 and above
// the one for light faces.
TColor AccentHoverColor(TColor Face)
{
    return MdLuma(Face) < 150 ? MdDarken(Face, BTN_HOVER_ON_DARK) : MdDarken(Face, BTN_HOVER_ON_LIGHT);
}

// Reports the fill for a state without painting, for the caption colour. It has to follow the same
// branches as PaintAccentFace, so a change to one belongs in the other.
TColor AccentFillColor(int Role, TColor Back, int State)
{
    TColor face;
    int style;
    AccentColors(Role, Back, face, style);
    if (State == 3)
        return MdMix(face, Back, ACCENT_DISABLED_MIX);
    // A face this close to the background is taken as a plate blended from Back and its text
    // colour. PaintAccentFace uses the same distance of 12 to decide whether the hover colour
    // applies.
    if (MdColorsNear(face, Back, 12))
        return MdMix(Back, MdTextOn(Back), State == 1 ? BTN_GHOST_HOVER : State == 2 ? BTN_GHOST_DOWN : BTN_GHOST_NORMAL);
    return State == 1 ? AccentHoverColor(face) : State == 2 ? MdDarken(face, BTN_DOWN) : face;
}

// Picks the style's radius, then cuts it to half the height and half the width. A raised 40 x 8
// box goes from 5 to 4; a pill 10 wide and 30 high starts at 15 and ends at 5.
int AccentRadius(int Style, int W, int H)
{
    int r = MdRadius(-3);
    switch (Style) {
    case mstPill: r = H / 2; break;
    case mstRaised: r = 5; break;
    case mstSmallCorners: r = 2; break;
    case mstGlass: r = 8; break;
    default: break;
    }
    if (H < 2 * r)
        r = H / 2;
    if (W < 2 * r)
        r = W / 2;
    return r;
}

void DrawAccentBox(QPainter& Canvas, const QRect& R, int Style, TColor Back, TColor Fill, TColor Edge, bool WithEdge)
{
    const int W = R.width(), H = R.height();
    // The box is inset by one pixel on each side, so a side of 2 or less leaves nothing to fill.
    if (W <= 2 || H <= 2)
        return;
    // The soft renderer draws the whole button itself. Fill already carries the state's colour, so
    // state 0 is passed; Edge and WithEdge play no part here.
    if (MdIsSoftTheme()) {
        MdDrawButton(Canvas, R, Back, Fill, 0, false, Style, -3, false);
        return;
    }
    TMdSurface s(W, H, Back);
    const int r = AccentRadius(Style, W, H);
    const QRect inner = MdRect(1, 1, W - 1, H - 1);
    s.Fill(inner, r, MdAllCorners, Fill, 0);
    if (WithEdge)
        s.Stroke(inner, r, MdAllCorners, Edge, 1);
    s.Commit(Canvas, R.x(), R.y());
}

// Adds a line around a face that is already painted, so it has to be called after the face. It
// draws nothing under a soft theme or when a side is below 8.
void DrawAccentOutline(QPainter& Canvas, const QRect& R, int Style, TColor Back, TColor Edge, int WidthPx)
{
    const int W = R.width(), H = R.height();
    if (MdIsSoftTheme() || W < 8 || H < 8)
        return;
    TMdSurface s(W, H, Back);
    // Takes up what the canvas shows at R first, so that the outline lands on the painted face
    // instead of on plain Back.
    s.Grab(Canvas, R.x(), R.y());
    s.Stroke(MdRect(1, 1, W - 1, H - 1), AccentRadius(Style, W, H), MdAllCorners, Edge, WidthPx);
    s.Commit(Canvas, R.x(), R.y());
}

void DrawFocusRing(QPainter& Canvas, const QRect& R, int Style, TColor Back)
{
    DrawAccentOutline(Canvas, R, Style, Back, MdMix(Back, MdTextOn(Back), 70), 2);
}

namespace {
// Paints the accent face directly. A disabled face is mixed here and drawn as a box; the others go
// to MdDrawButton. The default button's ring comes last, so that the face does not cover it, and a
// disabled button has none.
void PaintAccentFace(QPainter& Canvas, const QRect& R, int Role, TColor Back, int state, bool DefaultButton)
{
    TColor face;
    int style;
    AccentColors(Role, Back, face, style);
    if (state == 3)
        DrawAccentBox(Canvas, R, style, Back, MdMix(face, Back, ACCENT_DISABLED_MIX),
                      MdMix(MdDarken(face, BTN_EDGE), Back, ACCENT_DISABLED_MIX), style == mstOutlined);
    else if (state == 1 && !MdColorsNear(face, Back, 12))
        MdDrawButton(Canvas, R, Back, AccentHoverColor(face), 0, false, style, -3, false);
    else
        MdDrawButton(Canvas, R, Back, face, std::uint8_t(state), false, style, -3, false);
    if (DefaultButton && state != 3)
        DrawFocusRing(Canvas, R, style, Back);
}
} // namespace

TColor DrawAccentFace(QPainter& Canvas, const QRect& R, int Role, TColor Back, bool Pressed, bool Lit, bool Disabled,
                      bool /*Focused*/, bool DefaultButton)
{
    const int state = ButtonStateCode(Pressed, Lit, Disabled);
    // The key starts with 1 for this painter, and 2 for DrawModernButtonFace, so their entries
    // cannot meet; the slots left over are zero. Anything new that changes the pixels must join
    // the key, or a wrong face is reused.
    if (Shareable(Back))
        DrawSharedFace(Canvas, R, {{1, Role, ColorToRGB(Back), state, DefaultButton, R.width(), R.height()}},
                       [&](QPainter& p, const QRect& at) { PaintAccentFace(p, at, Role, Back, state, DefaultButton); });
    else
        PaintAccentFace(Canvas, R, Role, Back, state, DefaultButton);
    return AccentFillColor(Role, Back, state);
}

// Disabled is settled first with its own mix. Otherwise the face is mixed with the background, and
// the pressed or hover darkening is applied to that mixture.
TColor GlassFillColor(int Role, TColor Back, bool Pressed, bool Lit, bool Disabled)
{
    TColor face;
    int style;
    AccentColors(Role, Back, face, style);
    if (Disabled)
        return MdMix(face, Back, GLASS_DISABLED_MIX);
    const TColor c = MdMix(face, Back, GLASS_MIX);
    return Pressed ? MdDarken(c, BTN_DOWN) : Lit ? AccentHoverColor(c) : c;
}

// Paints on every call, without the shared faces. The edge is mixed with the same percentage as
// the fill, so both fade together.
TColor DrawGlassFace(QPainter& Canvas, const QRect& R, int Role, TColor Back, bool Pressed, bool Lit, bool Disabled)
{
    TColor face;
    int style;
    AccentColors(Role, Back, face, style);
    const TColor fill = GlassFillColor(Role, Back, Pressed, Lit, Disabled);
    const TColor edge = MdMix(MdDarken(face, BTN_EDGE), Back, Disabled ? GLASS_DISABLED_MIX : GLASS_MIX);
    DrawAccentBox(Canvas, R, style, Back, fill, edge, style == mstOutlined);
    return fill;
}

void DrawArrowButton(QPainter& Canvas, const QRect& R, int Kind, TColor Face, bool Pressed, bool Lit, bool Disabled)
{
    DrawModernButtonFace(Canvas, R, Face, Face, Pressed, -4, Lit, Disabled, false, false, -1);
    const int state = ButtonStateCode(Pressed, Lit, Disabled);
    // The face is drawn with Face as both colour and background, and this is the plate colour
    // reckoned for it. The symbols are drawn on that colour, so a plate that differs from the
    // painted one would show as a rectangle around them.
    const TColor plate = MdMix(Face, MdTextOn(Face), GhostPct(state));
    const TColor ink = CaptionColorOn(plate, Disabled);
    const QRect inner = R.adjusted(3, 3, -3, -3);
    // With three pixels taken off each side, a button under 12 pixels in either direction keeps
    // its face but gets no symbol.
    if (inner.width() < 6 || inner.height() < 6)
        return;
    if (Kind == mkPrecedent) {
        MdDrawChevron(Canvas, inner, ink, plate, 1, 1.5);
    } else if (Kind == mkUrmator) {
        MdDrawChevron(Canvas, inner, ink, plate, 0, 1.5);
    } else if (Kind == mkPlus) {
        TMdSurface s(inner.width(), inner.height(), plate);
        const double cx = inner.width() / 2.0, cy = inner.height() / 2.0;
        // Both strokes are 7 pixels long and cross at the centre: for an inner width of 14 the
        // level one runs from 3.5 to 10.5.
        s.Line({cx - 3.5, cx + 3.5}, {cy, cy}, ink, 1.5);
        s.Line({cx, cx}, {cy - 3.5, cy + 3.5}, ink, 1.5);
        s.Commit(Canvas, inner.x(), inner.y());
    }
}

void DrawModernButtonFace(QPainter& Canvas, const QRect& R, TColor Color, TColor Back, bool Pressed, int RadCode,
                          bool Lit, bool Disabled, bool Focused, bool Sunken, int Style)
{
    const int state = ButtonStateCode(Pressed, Lit, Disabled);
    const auto paint = [&](QPainter& p, const QRect& at) {
        MdDrawButton(p, at, Back, Color, std::uint8_t(state), Focused, Style < 0 ? -1 : Style, RadCode, Sunken);
    };
    // Colours enter the key as plain RGB, so two colour names that resolve to the same RGB share
    // one face. The key fills all ten slots of TSharedFaceKey; a further argument needs a longer
    // array.
    if (Shareable(Back))
        DrawSharedFace(
            Canvas, R,
            {{2, ColorToRGB(Color), ColorToRGB(Back), state, RadCode, Focused, Sunken, Style, R.width(), R.height()}},
            paint);
    else
        paint(Canvas, R);
}

// ---------------------------------------------------------------- colours

TColor CaptionColorOn(TColor Fill, bool Disabled)
{
    const TColor text = MdTextOn(Fill);
    return Disabled ? MdMix(text, Fill, CAPTION_DISABLED_MIX) : text;
}

TColor ReadableCaptionColor(TColor Fore, TColor Back)
{
    if (ThemeIsActive() && ContrastRatio(ColorToRGB(Fore), ColorToRGB(Back)) < 3)
        return MdTextOn(Back);
    return Fore;
}

// Default is replaced only when the dark theme and the modern look are both on.
TColor DisabledCaptionColor(TColor Back, TColor Default)
{
    if (ThemeMode() == TTavrThemeMode::Dark && IsModernLook())
        return MdMix(MdTextOn(Back), Back, CAPTION_DISABLED_MIX);
    return Default;
}

TColor DarkThemeFaceColor(TColor Color)
{
    return ThemeMode() == TTavrThemeMode::Dark ? ThemeColor(Color, false) : Color;
}

TColor BlendColors(TColor C1, TColor C2, int Pct) { return MdMix(C1, C2, Pct); }

// The parent decides. A transparent panel is asked before IsPanel, as its colour is AStartColor
// and not its control colour; a form needs the search under the button's centre; other parents go
// to ParentBackColor.
TColor ButtonBackColor(const QWidget* Button, TColor Default)
{
    const QWidget* parent = Button ? Button->parentWidget() : nullptr;
    if (!parent)
        return Default;
    if (const auto* panel = qobject_cast<const TTavrTransparentPanel*>(parent))
        return panel->AStartColor;
    if (IsPanel(parent))
        return ControlColor(parent);
    if (IsForm(parent))
        return BackColorOnForm(Button);
    return ParentBackColor(Button);
}

TColor AverageMidColor(const QImage& Bitmap)
{
    int n = 0, r = 0, g = 0, b = 0;
    const int x = Bitmap.width() / 2;
    for (int j = 0; j <= 8; ++j) {
        // Nine rows from a quarter to three quarters of the height, rounded down: a height of 40
        // gives 10, 12, 15, 17, 20, 22, 25, 27 and 30. Low bitmaps sample some rows more than
        // once, which the average allows for.
        const int y = Bitmap.height() / 4 + ((Bitmap.height() / 2) * j) / 8;
        if (!Bitmap.valid(x, y))
            continue;
        const QColor c = Bitmap.pixelColor(x, y);
        r += c.red();
        g += c.green();
        b += c.blue();
        ++n;
    }
    return n == 0 ? clBtnFace : RGB(r / n, g / n, b / n);
}

// An empty Hook brings back the form's own colour in FormBackColorAt.
void SetFormBackColorAt(TFormBackColorAt Hook) { FormBackHook() = std::move(Hook); }

TColor FormBackColorAt(const QWidget* Form, int Y)
{
    // An installed hook is asked first, and gets Form as it is, even when null.
    if (FormBackHook())
        return FormBackHook()(Form, Y);
    return Form ? ControlColor(Form) : clBtnFace;
}

// ---------------------------------------------------------------- painters

void PaintRoundBox(QPainter& Canvas, const QRect& R, TColor Fill, TColor Back, int Radius, bool AllCorners, int Inset)
{
    const int W = R.width(), H = R.height();
    if (W < 1 || H < 1)
        return;
    // The soft pill has no variant with square bottom corners, so such boxes are painted below
    // under a soft theme as well.
    if (AllCorners && MdIsSoftTheme()) {
        MdSoftPill(Canvas, R, Fill, Back, Radius);
        return;
    }
    TMdSurface s(W, H, Back);
    QPainter& p = s.Canvas();
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(Fill));
    // The surface's painter works at four units to the pixel. Without round bottom corners the box
    // runs 2 * Radius pixels past the surface, where its lower curves are cut off: with H = 20 and
    // Radius = 4 it ends at 112, the curves begin at 96, and the surface ends at 80.
    const int bottom = AllCorners ? 4 * H - 4 * Inset : 4 * H + 8 * Radius;
    const QRect box = MdRect(4 * Inset, 4 * Inset, 4 * W - 4 * Inset, bottom);
    p.drawRoundedRect(box, 4 * Radius, 4 * Radius);
    s.Commit(Canvas, R.x(), R.y());
}

void PaintCheckGlyph(QPainter& Canvas, const QRect& R, TColor Fill, TColor Edge, TColor Back, int Radius, int Mark,
                     TColor MarkColor, bool Round)
{
    const int W = R.width(), H = R.height();
    if (W <= 2 || H <= 2)
        return;
    if (MdIsSoftTheme()) {
        MdSoftCheck(Canvas, R, Back, Edge, Mark >= 1 && Mark <= 3, Round, Mark, MarkColor, false);
        return;
    }
    TMdSurface s(W, H, Back);
    QPainter& p = s.Canvas();
    const int BW = 4 * W, BH = 4 * H;
    p.setBrush(Rgb(Fill));
    p.setPen(QPen(Rgb(Edge), 4));
    // In units of a quarter pixel the pen is one pixel wide; the inset of 2 is half of it, which
    // keeps the outline inside the surface.
    const QRect box = MdRect(2, 2, BW - 2, BH - 2);
    if (Round)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 4 * Radius, 4 * Radius);
    switch (Mark) {
    case 1: {
        p.setPen(QPen(Rgb(MarkColor), std::max(BW / 7, 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The tick's start, low point and tip as percentages of the box. For 16 x 16 pixels, 64 x
        // 64 units, they are (15, 33), (27, 45) and (49, 19), joined by a pen 9 units wide.
        const QPoint pts[3] = {{BW * 24 / 100, BH * 52 / 100}, {BW * 43 / 100, BH * 71 / 100}, {BW * 77 / 100, BH * 31 / 100}};
        p.drawPolyline(pts, 3);
        break;
    }
    case 2:
        p.setPen(QPen(Rgb(MarkColor), std::max(BW / 8, 4), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(BW * 28 / 100, BH / 2, BW * 72 / 100, BH / 2);
        break;
    case 3:
        p.setBrush(Rgb(MarkColor));
        p.setPen(QPen(Rgb(MarkColor), 1));
        p.drawEllipse(MdRect(BW * 28 / 100, BH * 28 / 100, BW * 72 / 100, BH * 72 / 100));
        break;
    default: break;
    }
    s.Commit(Canvas, R.x(), R.y());
}

void DrawTextColor(QPainter& Canvas, const QRect& R, const QString& Text, int Flags, TColor Color)
{
    Canvas.save();
    Canvas.setPen(Rgb(Color));
    Canvas.drawText(R, (Flags & ~Qt::TextShowMnemonic) | Qt::TextHideMnemonic, Text);
    Canvas.restore();
}

void DrawAccelText(QPainter& Canvas, const QString& Text, const QRect& R, int Format, TColor AccelColor)
{
    const int i = Text.indexOf(QLatin1Char('&'));
    // The mnemonic flags are dropped because the text is split at the "&" by hand: "Sa&ve" is
    // drawn as "Sa", "v" and "e", each starting where the one before it ended.
    const int plain = Format & ~(Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    if (i < 0) {
        Canvas.drawText(R, plain, Text);
        return;
    }
    const QFontMetrics fm(Canvas.font());
    // Measured from R's left, without the "&", and then moved into place:
    // measured already centred (or right-aligned), the caption was moved a
    // second time and stood off centre by half the room left beside it.
    QRect t = fm.boundingRect(R, (plain & ~(Qt::AlignHCenter | Qt::AlignRight)) | Qt::AlignLeft | Qt::TextHideMnemonic,
                              Text);
    t.setWidth(t.width() + 2);
    int fmt = plain;
    if (Format & Qt::AlignHCenter) {
        // Centres the measured width and then draws left-aligned from there, since three pieces
        // centred one by one would lie on top of each other. In a room 100 wide, a text of 40 plus
        // the 2 spare pixels starts at 29.
        t.moveLeft(t.left() + (MdRight(R) - MdRight(t)) / 2);
        fmt &= ~Qt::AlignHCenter;
    } else if (Format & Qt::AlignRight) {
        t.moveLeft(t.left() + MdRight(R) - MdRight(t));
        fmt &= ~Qt::AlignRight;
    }
    fmt |= Qt::AlignLeft;
    // The full height of R is taken back, so that the vertical alignment flags place the pieces as
    // they would the whole caption.
    t.setTop(R.top());
    t.setBottom(R.bottom());
    const QString before = Text.left(i);
    Canvas.drawText(t, fmt, before);
    t.setLeft(t.left() + fm.horizontalAdvance(before));
    if (i + 1 >= Text.size())
        return;
    const QString accel = Text.mid(i + 1, 1);
    const QPen pen = Canvas.pen();
    Canvas.setPen(Rgb(AccelColor));
    Canvas.drawText(t, fmt, accel);
    Canvas.setPen(pen);
    t.setLeft(t.left() + fm.horizontalAdvance(accel));
    // The moved rectangle of an overlong caption can reach past R; its right edge is brought back
    // so that the rest of the text is cut there.
    if (MdRight(t) > MdRight(R))
        t.setRight(R.right());
    Canvas.drawText(t, fmt, Text.mid(i + 2));
}

void DrawButtonCaption(QPainter& Canvas, const QString& Caption, const QRect& R, int Format, TColor AccelColor)
{
    QString shown = Caption;
    // A one-line caption wider than its room, centred, lost both its ends:
    // it shows its start, and an ellipsis where it is cut.
    if ((Format & Qt::TextSingleLine) && !(Format & Qt::TextWordWrap)) {
        const QFontMetrics fm(Canvas.font());
        // Measured in a very wide rectangle, so that the room itself does not limit the result,
        // and with mnemonics on, so that the "&" adds no width.
        if (fm.boundingRect(QRect(0, 0, 100000, R.height()), Qt::TextSingleLine | Qt::TextShowMnemonic, Caption).width() >
            R.width()) {
            shown = fm.elidedText(Caption, Qt::ElideRight, R.width(), Qt::TextShowMnemonic);
            Format = (Format & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        }
    }
    // Outside the modern look the accelerator is marked by AccelColor; in the modern look it is
    // underlined in the pen colour and AccelColor is not used.
    if (!IsModernLook()) {
        DrawAccelText(Canvas, shown, R, Format, AccelColor);
        return;
    }
    Canvas.save();
    Canvas.setBackgroundMode(Qt::TransparentMode);
    Canvas.drawText(R, (Format & ~Qt::TextHideMnemonic) | Qt::TextShowMnemonic, shown);
    Canvas.restore();
}

// ---------------------------------------------------------------- walks

void InvalidateButtonCaches(QWidget* Control)
{
    if (!Control)
        return;
    // The per-kind face slices stay: they are cut from the kind's picture,
    // which no look change alters.
    std::function<void(QWidget*)> walk = [&walk](QWidget* c) {
        for (QObject* o : c->children()) {
            QWidget* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow())
                continue;
            if (auto* nice = qobject_cast<TTavrNiceButton*>(w)) {
                // With no state bit left, TButtonStateFaces::Face renders each state again when it
                // is next asked for.
                nice->FaceStatus = 0;
                if (auto* glass = qobject_cast<TTavrGlassButton*>(w))
                    glass->ForceRedraw = true;
            } else if (auto* speed = qobject_cast<TTavrNiceSpeedButton*>(w)) {
                speed->FaceStatus = 0;
            }
            w->update();
            walk(w);
        }
    };
    walk(Control);
    Control->update();
}

void ApplyPanelColors(QWidget* Panel, TColor PanelColor, TColor ButtonColor, TColor FontColor, TColor SelFontColor,
                      int Badge)
{
    if (!Panel)
        return;
    SetControlColor(Panel, PanelColor);
    // Settled before the loop, so panels further down receive this colour instead of -1 and do not
    // fall back to font colours of their own.
    if (FontColor == -1)
        FontColor = ControlFontColor(Panel);
    const TColor border = EmphasizeColor(ButtonColor, 20, 2);
    for (QObject* o : Panel->children()) {
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w)
            continue;
        if (auto* glass = qobject_cast<TTavrGlassButton*>(w)) {
            if (SelFontColor != -1)
                glass->SelFontColor = SelFontColor;
            SetControlColor(w, ButtonColor);
            // A negative Badge leaves a glass button's value alone. A touch button is asked for
            // its present value instead: at 0 or above it takes Badge, whatever that is, and below
            // 0 it stays as it was.
            if (Badge >= 0)
                glass->SetTipBulina(Badge);
            SetControlFontColor(w, FontColor);
            // The kept faces were painted in the old colours, and a change of colour alone does
            // not make Face render them again.
            glass->FaceStatus = 0;
            w->update();
        } else if (auto* touch = qobject_cast<TTavrTouchButton*>(w)) {
            if (SelFontColor != -1)
                touch->SelFontColor = SelFontColor;
            SetControlColor(w, ButtonColor);
            touch->SetUsedBorderColor(border);
            if (touch->TipBulina() >= 0)
                touch->SetTipBulina(Badge);
            SetControlFontColor(w, FontColor);
        } else if (qobject_cast<const QLabel*>(w) || IsSpeedButton(w)) {
            SetControlFontColor(w, FontColor);
        } else if (qobject_cast<const QLineEdit*>(w)) {
            SetControlColor(w, LightenColor(PanelColor, 20));
            SetControlFontColor(w, FontColor);
        } else if (IsPanel(w)) {
            ApplyPanelColors(w, PanelColor, ButtonColor, FontColor, SelFontColor, Badge);
        }
    }
}
