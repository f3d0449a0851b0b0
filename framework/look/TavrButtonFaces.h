#pragma once
// Routines the owner-drawn buttons share, and that menus, trees, grids and
// check boxes use too: the per-kind cache of nine-slice button faces, the
// accent faces of dialog buttons (OK, Cancel, Yes, No ...), the rules that
// pick a readable caption colour, the colour behind a button, small
// anti-aliased box and check-mark painters, caption drawing with an
// accelerator letter, and two walks over a container's buttons.
//
// Every blend is MdMix's per-channel rule. Rectangles have exclusive right
// and bottom edges (see MdSurface.h). Text formats are Qt's alignment and
// text flags (Qt::AlignHCenter, Qt::TextSingleLine, Qt::TextWordWrap, ...);
// "&" marks the accelerator letter where a routine says so.
#include "framework/look/LookState.h"
#include "framework/look/TavrGraphic.h"
#include "framework/look/TavrTheme.h"
#include "platform/Colors.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QPainter;
class QWidget;

// --- Face slice cache: one nine-slice face per button kind, guarded by one
// lock, kept until the cache is reset.

// One kind's entry (LookState.FaceSlices).
struct TFaceSlices {
    // Top-left, top-right, bottom-left, bottom-right, top, bottom, left, right, centre.
    std::array<QImage, 9> Slices;
    int SrcWidth = 0, SrcHeight = 0, CornerSize = 0;
    int LastWidth = 0, LastHeight = 0;
    TColor LastBack = clNone;
    QImage Sized;
    bool Built = false;
};

// A shared face: the painter and its arguments, in plain RGB colours.
struct TSharedFaceKey {
    std::array<int, 10> Args;
    bool operator==(const TSharedFaceKey&) const = default;
    friend size_t qHash(const TSharedFaceKey& k, size_t seed = 0)
    {
        return qHashRange(k.Args.begin(), k.Args.end(), seed);
    }
};

// The shared faces and what they were painted under: tokens, theme and
// look (LookState.SharedFaces).
struct TSharedFaces {
    QHash<TSharedFaceKey, QImage> Faces;
    qint64 Bytes = 0;
    TMdTokens Tokens;
    TTavrThemeMode Theme = TTavrThemeMode::Normal;
    bool Modern = false;
};

// Cuts the picture into the kind's nine slices; nothing for an empty
// picture or a kind out of range. A corner larger than half the picture's
// width or height is cut to that half.
void BuildFaceSlices(int Kind, const TGraphic* Picture, int CornerSize);
// Draws the kind's cached face at Width x Height at the canvas origin on
// BackColor; the face is scaled again only when another size is asked.
// Nothing when the kind has no built entry.
void DrawFaceSlices(QPainter& Canvas, int Width, int Height, int Kind, TColor BackColor);
bool FaceSlicesBuilt(int Kind);
// Empties every entry and every shared face below (a look change and the
// unit's shut-down).
void ResetFaceSliceCache();

// --- Shared faces: DrawModernButtonFace and DrawAccentFace paint a face
// once for every caller that asks for it at the same size, in the same
// colours, state and style, and copy the kept pixels afterwards. A change of
// the design tokens, the theme or the look empties it; the soft renderer and
// a background read from the canvas (clNone) are painted every time.
int SharedFaceCount();

// --- State faces: the four states of a button (1 normal, 2 lit, 4
// pressed, 8 disabled), each painted when first drawn and kept while its
// bit stays in the caller's status. Only the states shown take memory.
class TButtonStateFaces {
public:
    // The face of State at Size: Render paints it over Back when Status
    // lacks State's bit, which is then set. Another size drops every state
    // (Status becomes 0).
    const QImage& Face(int State, QSize Size, TColor Back, int& Status, const std::function<void(QImage&)>& Render);

private:
    QSize FSize;
    QImage FFaces[4];
};

// --- Accent faces. Roles: 0 none, 1 primary, 2 secondary. States: 0
// normal, 1 lit, 2 pressed, 3 disabled.

int ButtonStateCode(bool Pressed, bool Lit, bool Disabled);
int AccentRole(int Kind, int ModalResult);
void AccentColors(int Role, TColor Back, TColor& Face, int& Style);
TColor AccentHoverColor(TColor Face);
TColor AccentFillColor(int Role, TColor Back, int State);
int AccentRadius(int Style, int W, int H);
void DrawAccentBox(QPainter& Canvas, const QRect& R, int Style, TColor Back, TColor Fill, TColor Edge, bool WithEdge);
void DrawAccentOutline(QPainter& Canvas, const QRect& R, int Style, TColor Back, TColor Edge, int WidthPx);
void DrawFocusRing(QPainter& Canvas, const QRect& R, int Style, TColor Back);
// Paints the face in its state; returns its fill colour (the caption takes
// CaptionColorOn of it). Focused plays no part in the painting.
TColor DrawAccentFace(QPainter& Canvas, const QRect& R, int Role, TColor Back, bool Pressed, bool Lit, bool Disabled,
                      bool Focused, bool DefaultButton);
TColor GlassFillColor(int Role, TColor Back, bool Pressed, bool Lit, bool Disabled);
TColor DrawGlassFace(QPainter& Canvas, const QRect& R, int Role, TColor Back, bool Pressed, bool Lit, bool Disabled);
// A small navigator button face with an up chevron (mkPrecedent), a down
// chevron (mkUrmator) or a plus sign (mkPlus); other kinds get the face only.
void DrawArrowButton(QPainter& Canvas, const QRect& R, int Kind, TColor Face, bool Pressed, bool Lit, bool Disabled);
// MdDrawButton with the state of the three flags; a negative Style takes the
// default style.
void DrawModernButtonFace(QPainter& Canvas, const QRect& R, TColor Color, TColor Back, bool Pressed, int RadCode,
                          bool Lit, bool Disabled, bool Focused, bool Sunken, int Style);

// --- Colour rules.

TColor CaptionColorOn(TColor Fill, bool Disabled);
// MdTextOn(Back) when a Light or Dark theme is on and Fore reads badly (a
// contrast ratio below 3) on Back; else Fore.
TColor ReadableCaptionColor(TColor Fore, TColor Back);
TColor DisabledCaptionColor(TColor Back, TColor Default);
TColor DarkThemeFaceColor(TColor Color);
TColor BlendColors(TColor C1, TColor C2, int Pct);
// The colour behind a button: its panel's colour, the form's background at
// the button's centre (through the panels over it), a transparent panel's
// start colour, or the parent's colour; Default without a parent.
TColor ButtonBackColor(const QWidget* Button, TColor Default);
// The average of nine samples down the bitmap's middle column; clBtnFace
// for an empty bitmap.
TColor AverageMidColor(const QImage& Bitmap);

// The form's background colour at a height of its client area; the form
// layer installs it (a main window's gradient). Unset: the form's Color.
using TFormBackColorAt = std::function<TColor(const QWidget* Form, int Y)>;
void SetFormBackColorAt(TFormBackColorAt Hook);
TColor FormBackColorAt(const QWidget* Form, int Y);

// --- Small painters and text.

// A box filled with Fill on Back, anti-aliased; with AllCorners False only
// the top corners are round and the bottom has no inset.
void PaintRoundBox(QPainter& Canvas, const QRect& R, TColor Fill, TColor Back, int Radius, bool AllCorners, int Inset);
// A check-box or radio glyph; Mark 0 none, 1 tick, 2 dash, 3 dot.
void PaintCheckGlyph(QPainter& Canvas, const QRect& R, TColor Fill, TColor Edge, TColor Back, int Radius, int Mark,
                     TColor MarkColor, bool Round);
// Text in Color with its accelerator hidden ("&" not shown, nothing underlined).
void DrawTextColor(QPainter& Canvas, const QRect& R, const QString& Text, int Flags, TColor Color);
// Text in the canvas's pen colour with the letter after the first "&" in
// AccelColor; "&" at the end draws only what comes before it.
void DrawAccelText(QPainter& Canvas, const QString& Text, const QRect& R, int Format, TColor AccelColor);
// A caption over the face, its accelerator letter underlined; a one-line
// caption wider than R shows its start and an ellipsis.
void DrawButtonCaption(QPainter& Canvas, const QString& Caption, const QRect& R, int Format, TColor AccelColor);

// --- Walks over a container.

// Makes every button inside Control rebuild its face at its next paint, and
// repaints them; the face slice cache is emptied first, so faces built for
// the old look are not reused.
void InvalidateButtonCaches(QWidget* Control);
// Recolours a panel, its buttons, labels and edits, and the panels inside
// it. FontColor -1: the panel's own font colour; SelFontColor -1: unchanged;
// Badge -1: see the touch and glass buttons.
void ApplyPanelColors(QWidget* Panel, TColor PanelColor, TColor ButtonColor, TColor FontColor, TColor SelFontColor,
                      int Badge);
