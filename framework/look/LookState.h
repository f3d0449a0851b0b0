#pragma once
// Everything the look layer keeps for the whole process, in one place (see
// CoreState.h for the pattern): the units keep their names for these values
// as references into LookState. Reset() puts every value back as it is
// before InitLookUnit runs and frees what the state owns.
#include "platform/Colors.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QSvgRenderer;
class QWidget;
class TDesignObj;
class TGraphic;
class TTavrImageSource;
class TTavrNiceButton;
class TWidgetCreationHook;
struct TFaceSlices;
struct TSharedFaces;
enum class TTavrThemeMode : int;

// The palette of form colours shared by every title bar: [column][row].
using TFormsPalette = std::array<std::array<TColor, 3>, 3>;

// What the title bar needs of the layers above it (framework forms,
// translation, colour picker). Unset entries answer as for a plain form
// outside translation mode, and a picker that chooses nothing.
struct TTitleBarServices {
    std::function<bool(const QWidget* form)> IsFrameworkForm;
    std::function<TColor(const QWidget* form)> DesignColor;
    // Stores and spreads a framework form class's new colour.
    std::function<void(QWidget* form, TColor color)> FormClassColorChanged;
    std::function<bool()> TranslationMode;
    std::function<void(QWidget* bar)> TranslateControl;
    // The texts of a message module (a what's-new balloon's), translated.
    std::function<void(QObject* module)> TranslateModule;
    std::function<TColor(TColor color, const QString& caption)> SelectColor;
    // A picture of the image source by name ("Atentie", "faceSiglaTavrion",
    // "faceSiglaTavrionL"); a null image when there is none.
    std::function<QImage(const QString& name)> Picture;
};

// What the panels need of the run-time form designer. Unset entries answer
// as when the designer is not running.
struct TDesignerServices {
    std::function<bool()> Running;
    // The object inspector selects one control at a time.
    std::function<bool()> SingleSelection;
    // How many controls of the palette's kind wait to be dropped.
    std::function<int()> PendingKind;
    std::function<void(QWidget* form, QWidget* container, int x, int y)> DropNewObject;
    // Selects the container's children inside the rectangle.
    std::function<void(QWidget* container, int left, int top, int width, int height)> SelectItems;
    // The control stands on the design surface (the designer's own windows,
    // the inspector's editors among them, do not).
    std::function<bool(const QWidget* control)> Designs;
    // The control is a designed control on the design surface: the theme
    // leaves its colour and middle colour as designed, so that the operator
    // sees the colours the design holds.
    std::function<bool(const QWidget* control)> ShowsDesignedColors;
};

// The design tokens of the modern look with their built-in defaults (MdTokens.h).
struct TMdTokens {
    int RAD_FIELD = 4, RAD_PANEL = 8, RAD_BTN = 6, RAD_BTN_SMALL = 4, RAD_TAB = 8, RAD_WINDOW = 8;
    int FRAME_NEUTRAL = 34, FRAME_HOVER = 55, FRAME_FOCUS = 78, FRAME_DISABLED = 18, FRAME_PANEL = 24,
        FRAME_PANEL_LOWERED = 62;
    int BTN_GHOST_NORMAL = 6, BTN_GHOST_HOVER = 11, BTN_GHOST_DOWN = 18, BTN_GHOST_DISABLED = 3, BTN_GHOST_EDGE = 22;
    int BTN_HOVER_ON_DARK = 12, BTN_HOVER_ON_LIGHT = 6, BTN_DOWN = 14, BTN_DISABLED = 60, BTN_EDGE = 30,
        BTN_FOCUS = 55;
    int BTN_STYLE = 0, BTN_SUNKEN = 180;
    int TAB_INACTIVE = 40, TAB_HOT = 75, TAB_DISABLED = 20, TAB_EDGE = 55, TAB_ACTIVE_EDGE = 85, TAB_PAGE_EDGE = 70;
    int THEME = 0;
    bool operator==(const TMdTokens&) const = default;
};

// The forms palette as it is until it is loaded.
inline constexpr TFormsPalette InitialFormsPalette = {{
    {8437480, 11056031, 6844400},
    {8421504, 9082263, 9807016},
    {11111256, 11644033, 12371089},
}};

struct TLookState {
    // Out of line: the owned classes are only declared here.
    TLookState();
    ~TLookState();
    TLookState& operator=(TLookState&&) noexcept;

    // The application-kind number (TavrDesign.h).
    int ApplicationKind = 0;
    // The six module design objects; made by InitLookUnit.
    std::array<std::unique_ptr<TDesignObj>, 6> DesignObjs;
    TFormsPalette FormsPalette = InitialFormsPalette;
    // The image repository (TavrImageSource.h); made by InitLookUnit.
    std::unique_ptr<TTavrImageSource> ImageSource;
    // Executable names of the form-designer host (TavrModernLook.h).
    QStringList FormDesignerHostNames = {QStringLiteral("zqedesigner")};
    TMdTokens Tokens;
    // The design tokens file has been read (TavrModernLook.h), and the
    // Windows 11 style once worked out (-1: not yet).
    bool TokensLoaded = false;
    int Win11Style = -1;
    TTitleBarServices TitleBar;
    TDesignerServices Designer;

    // The theme mode read at start-up (TavrTheme.h; Normal until then), the
    // form colours the theme knows, and the hook that gives native
    // scrolling controls the dark style with the windows waiting for it.
    TTavrThemeMode GMode = TTavrThemeMode{};
    std::set<TColor> ThemeFormColors;
    std::unique_ptr<TWidgetCreationHook> ScrollHook;
    QList<QPointer<QWidget>> ScrollHookPending;
    bool ScrollHookQueued = false;
    // Pictures worked out once: the line icons' SVG renderers and their
    // renderings by size (TavrArtwork.h), the grey and dark copies of the
    // kinds' pictures (TavrButtonPictures.h), the button faces' slices by
    // kind and the faces shared by buttons (TavrButtonFaces.h).
    QHash<QString, std::shared_ptr<QSvgRenderer>> IconRenderers;
    QHash<QString, QImage> RenderedIcons;
    std::vector<std::shared_ptr<const TGraphic>> KindPictureCopies;
    std::vector<TFaceSlices> FaceSlices;
    std::unique_ptr<TSharedFaces> SharedFaces;
    // The corner painter's coverage masks for one radius and its scratch
    // square, which only grows (TavrCorners.h).
    std::vector<std::uint8_t> CornerOuter, CornerInner;
    int CoverageRadius = 0;
    QImage CornerScratch;
    // The nice button lit under the pointer (TavrNiceButton.h).
    QPointer<TTavrNiceButton> LitNiceButton;
    // The colour of a form's background at a height, for the scan behind a
    // button (TavrButtonFaces.h); unset: the form's own colour.
    std::function<TColor(const QWidget* Form, int Y)> FormBackColorAt;
    // The guarded colour picker (SelColor.h) that a right release on a
    // colour button, a tab control or a tree asks; unset: the colour stays.
    std::function<TColor(TColor Color)> SelectColorGuarded;

    // Every value as before start-up; objects the state owns are freed.
    void Reset();
};

extern TLookState LookState;
