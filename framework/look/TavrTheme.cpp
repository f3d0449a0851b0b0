/*
 * Resolves the theme mode, derives colours from it and gives native scrolling widgets a dark
 * style. The mode, the registered form colours and the hook's queue live in LookState, so
 * InitThemeUnit has to run before the other functions can follow the stored mode. The mapping
 * functions hand a colour back unchanged when the mode or the value does not concern them. In Dark
 * mode new widgets go through ScrollCbtProc into a pending list, which DarkStylePass works off
 * later on the main thread. Exceptions from the settings file or from styling are traced and go no
 * further.
 */
#include "framework/look/TavrTheme.h"

#include "platform/FileSystem.h"
#include "platform/MemIniFile.h"
#include "platform/Theming.h"
#include "platform/Trace.h"
#include "framework/look/LookState.h"
#include "framework/look/MemoScrollStyle.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const QString kDesignIni = QStringLiteral("DESIGN.INI");
const QString kDarkThemeName = QStringLiteral("DarkMode_Explorer");
// The largest gap between the strongest and weakest channel at which a colour still counts as
// grey.
constexpr int kGreyTolerance = 8;
constexpr double kDefaultMinContrast = 4.5;

// A reference, so assigning GMode changes the mode held in LookState.
TTavrThemeMode& GMode = LookState.GMode;

std::set<TColor>& FormColors() { return LookState.ThemeFormColors; }

// The plain RGB value of a colour: system colours resolved; false for the
// markers and for values that are no plain colour.
bool PlainRGB(TColor color, TColor& rgb)
{
    // The markers are tested before the sign, since negative values are otherwise resolved as
    // system colours. On false the caller must not use rgb, which may not have been set.
    if (color == clNone || color == clDefault)
        return false;
    rgb = color < 0 ? ColorToRGB(color) : color;
    return rgb >= 0 && rgb <= 0xFFFFFF;
}

TColor Grey(int level) { return RGB(level, level, level); }

// WCAG relative luminance: the channels are made linear, then weighted with factors that add up to
// 1, so black gives 0 and white 1.
double Luminance(TColor rgb)
{
    auto lin = [](int c) {
        const double x = c / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(GetRValue(rgb)) + 0.7152 * lin(GetGValue(rgb)) + 0.0722 * lin(GetBValue(rgb));
}

template <typename F>
TColor MapChannels(TColor rgb, F f)
{
    return RGB(f(GetRValue(rgb)), f(GetGValue(rgb)), f(GetBValue(rgb)));
}

// The Dark mapping of a colour: a light one to the dark greys' range (the
// lightest to grey 96, the others scaled toward it), the rest halved.
TColor DarkMapped(TColor rgb)
{
    // White has l 255, so m is 64 and the result is grey 64. Grey 193 gives m 96 and grey 192 is
    // halved to 96, so the two branches meet without a jump. Scaling the channels by the same m /
    // l keeps the hue.
    const int l = ThemeLuma(rgb);
    if (l > 192) {
        const int m = 96 - ((l - 192) * 32) / 63;
        return MapChannels(rgb, [&](int v) { return v * m / l; });
    }
    return MapChannels(rgb, [](int v) { return v / 2; });
}

// A widget that takes the dark style of native scrolling controls.
bool QualifiesForDarkStyle(QWidget* w)
{
    if (IsDesigning(w))
        return false;
    return qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QScrollBar*>(w) || w->isWindow();
}

void DarkStylePass()
{
    // The flag is cleared and the list taken over before the work starts. A widget created during
    // the pass then lands in a fresh list and queues another pass, instead of changing the list
    // being walked. The QPointer is null for a widget destroyed in the meantime.
    LookState.ScrollHookQueued = false;
    const QList<QPointer<QWidget>> batch = std::exchange(LookState.ScrollHookPending, {});
    for (const QPointer<QWidget>& w : batch) {
        try {
            if (w && QualifiesForDarkStyle(w))
                ThemeDarkWindow(w);
        } catch (...) {
            // one window's failure does not stop the pass
            TraceIgnoredError(QStringLiteral("Dark window style"));
        }
    }
}

void RegisterSectionColors(TMemIniFile& ini, const QString& section)
{
    for (const QString& key : ini.ReadSection(section)) {
        bool ok = false;
        // Only decimal integers count; an entry such as "0xFF" fails the conversion and is
        // skipped. Negative numbers pass, and PlainRGB resolves them later.
        const TColor c = ini.ReadString(section, key, QString()).trimmed().toInt(&ok);
        if (ok)
            ThemeRegisterFormColor(c);
    }
}

void RegisterStoredFormColors()
{
    const QString path = ExeFile(kDesignIni);
    if (!QFileInfo::exists(path))
        return;
    try {
        TMemIniFile ini(path);
        RegisterSectionColors(ini, QStringLiteral("ZQE_FORMS_COLOR"));
        RegisterSectionColors(ini, QStringLiteral("ZQE_FORMS_PALETTE"));
    } catch (...) {
        // an unreadable file registers nothing
        TraceIgnoredError(QStringLiteral("Stored form colours"));
    }
}
} // namespace

// The mode is set first because the hook depends on it. The else branch matters on a repeated
// call, when a hook from an earlier Dark mode has to go. Stored colours are added to the set,
// which is not emptied first.
void InitThemeUnit()
{
    GMode = ReadThemeMode();
    RegisterStoredFormColors();
    if (GMode == TTavrThemeMode::Dark)
        InstallScrollHook();
    else
        RemoveScrollHook();
}

void DoneThemeUnit() { RemoveScrollHook(); }

TTavrThemeMode ThemeMode() { return GMode; }

bool ThemeIsActive() { return GMode == TTavrThemeMode::Light || GMode == TTavrThemeMode::Dark; }

QString ThemeModeName(TTavrThemeMode mode)
{
    switch (mode) {
    case TTavrThemeMode::Light: return QStringLiteral("Light");
    case TTavrThemeMode::Dark: return QStringLiteral("Dark");
    default: return QStringLiteral("Normal");
    }
}

// Case and outer blanks do not matter, and "Auto" means Normal. Empty or unknown text gives
// defaultMode.
TTavrThemeMode ParseThemeMode(const QString& text, TTavrThemeMode defaultMode)
{
    const QString t = text.trimmed();
    auto is = [&](const char* name) { return t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Light"))
        return TTavrThemeMode::Light;
    if (is("Dark"))
        return TTavrThemeMode::Dark;
    if (is("Normal") || is("Auto"))
        return TTavrThemeMode::Normal;
    return defaultMode;
}

// The environment variable wins over the file. If it holds an unknown word the file is not
// consulted and the result is Normal; a blank one counts as unset.
TTavrThemeMode ReadThemeMode()
{
    QString text = qEnvironmentVariable("ZQE_THEME").trimmed();
    if (text.isEmpty()) {
        const QString path = ExeFile(kDesignIni);
        if (QFileInfo::exists(path)) {
            try {
                TMemIniFile ini(path);
                text = ini.ReadString(QStringLiteral("ZQE_THEME"), QStringLiteral("Mode"), QString());
            } catch (...) {
                TraceIgnoredError(QStringLiteral("ReadThemeMode"));
                text.clear();
            }
        }
    }
    return ParseThemeMode(text, TTavrThemeMode::Normal);
}

// The running mode stays as it is until InitThemeUnit reads it again. The variable has to go
// because ReadThemeMode would prefer it to the value stored here.
void SaveThemeMode(TTavrThemeMode mode)
{
    try {
        TMemIniFile ini(ExeFile(kDesignIni));
        ini.WriteString(QStringLiteral("ZQE_THEME"), QStringLiteral("Mode"), ThemeModeName(mode));
        ini.UpdateFile();
    } catch (...) {
        // the environment variable goes in any case
        TraceIgnoredError(QStringLiteral("SaveThemeMode"));
    }
    qunsetenv("ZQE_THEME");
}

int ThemeLuma(TColor rgb)
{
    // Integer weights that add up to 1000 keep the result within 0 to 255; pure red gives 76245 /
    // 1000 = 76.
    return (299 * GetRValue(rgb) + 587 * GetGValue(rgb) + 114 * GetBValue(rgb)) / 1000;
}

bool IsNearGrey(TColor rgb)
{
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    return std::max({r, g, b}) - std::min({r, g, b}) <= kGreyTolerance;
}

// Only near-greys are mapped. Light moves a channel halfway to 256, so 192 becomes 224 and 255
// stays 255. Map a colour once: in Dark mode white becomes grey 64, and a second call would make
// that 32.
TColor ThemeColor(TColor color, bool /*machete*/)
{
    TColor c;
    if (GMode == TTavrThemeMode::Normal || !PlainRGB(color, c) || !IsNearGrey(c))
        return color;
    TColor mapped;
    if (GMode == TTavrThemeMode::Light) {
        mapped = MapChannels(c, [](int v) { return (v + 256) / 2; });
    } else {
        mapped = DarkMapped(c);
    }
    // When the mapping changes nothing the caller's own value goes back, so a system colour is not
    // replaced by its RGB value.
    return mapped != c ? mapped : color;
}

TColor ThemeDarkSurface(TColor color)
{
    TColor c;
    if (GMode != TTavrThemeMode::Dark || !PlainRGB(color, c) || ThemeLuma(c) <= 128)
        return color;
    // RGB(200, 220, 255) has luma 218, so m is 83 and the result RGB(76, 83, 97), still bluish.
    return DarkMapped(c);
}

TColor ThemeDarkColor(TColor color)
{
    return GMode == TTavrThemeMode::Dark ? ThemeColor(color, true) : color;
}

TColor ThemeHoverColor(TColor color, bool strong)
{
    TColor c;
    if (GMode != TTavrThemeMode::Dark || !PlainRGB(color, c))
        return color;
    const int share = strong ? 28 : 20;
    // Light colours get darker and the others lighter, so the hover shade stands out either way:
    // at a share of 20, grey 200 becomes 160 and grey 64 becomes 102.
    if (ThemeLuma(c) > 192)
        return MapChannels(c, [&](int v) { return v * (100 - share) / 100; });
    return MapChannels(c, [&](int v) { return v + (255 - v) * share / 100; });
}

TColor ThemeDimColor(TColor color)
{
    TColor c;
    if (GMode != TTavrThemeMode::Dark || !PlainRGB(color, c))
        return color;
    return MapChannels(c, [](int v) { return v * 60 / 100; });
}

double ContrastRatio(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The order of the two colours does not matter. The ratio runs from 1 to 21, and the 0.05 also
    // keeps the divisor above zero with black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Tries the mildest change first: the colour as it is, then a shifted grey or a lighter or darker
// tone of the same colour, then near-white or near-black, then pure white or black. The ratio is
// not guaranteed: on grey 128 even black reaches only about 5.3, so a request for 7 ends with
// 0x101010.
TColor EnsureContrast(TColor fore, TColor back, double minRatio)
{
    if (fore == clNone || fore == clDefault || back == clNone || back == clDefault)
        return fore;
    if (minRatio <= 0)
        minRatio = kDefaultMinContrast;
    TColor f, b;
    if (!PlainRGB(fore, f) || !PlainRGB(back, b))
        return fore;
    if (ContrastRatio(f, b) >= minRatio)
        return fore;
    // Near luminance 0.179 white and black contrast about equally with the background, so this
    // decides which way the text has to move.
    const bool darkBack = Luminance(b) < 0.179;
    TColor result = f;
    if (IsNearGrey(f)) {
        const int l = ThemeLuma(f);
        // On a dark background grey 64 becomes 242 - 25 = 217; on a light one grey 200 becomes 22
        // + 13 = 35. max and min keep a grey from moving toward the background's side.
        result = Grey(darkBack ? std::max(242 - (l * 4) / 10, l) : std::min((255 - l) * 4 / 10 + 13, l));
    } else {
        // Goes toward white or black in tenths and stops at the first step that suffices, to keep
        // as much of the hue as possible. Step 10 is pure white or black.
        for (int i = 1; i <= 10; ++i) {
            result = darkBack ? MapChannels(f, [&](int v) { return v + (255 - v) * i / 10; })
                              : MapChannels(f, [&](int v) { return v * (10 - i) / 10; });
            if (ContrastRatio(result, b) >= minRatio)
                break;
        }
    }
    if (ContrastRatio(result, b) < minRatio)
        result = ContrastRatio(0xF2F2F2, b) >= ContrastRatio(0x101010, b) ? 0xF2F2F2 : 0x101010;
    // On a mid grey both of those stay under 4.5:1, where white or black
    // reach it.
    const TColor pure = ContrastRatio(0xFFFFFF, b) >= ContrastRatio(0x000000, b) ? 0xFFFFFF : 0x000000;
    if (ContrastRatio(result, b) < minRatio && ContrastRatio(pure, b) >= minRatio)
        result = pure;
    return result;
}

TColor ThemeReadable(TColor fore, TColor back, double minRatio)
{
    return ThemeIsActive() ? EnsureContrast(fore, back, minRatio) : fore;
}

void ThemeDarkWindow(QWidget* wnd)
{
    if (GMode != TTavrThemeMode::Dark || !wnd)
        return;
    try {
        SetWindowTheme(wnd, kDarkThemeName);
    } catch (...) {
        TraceIgnoredError(QStringLiteral("ThemeDarkWindow"));
    }
}

QString ThemeWindowThemeName()
{
    return GMode == TTavrThemeMode::Dark ? kDarkThemeName : QStringLiteral("explorer");
}

// Works only on a widget already disabled, so call it after setEnabled(false). The active colours
// are copied as they are now; later changes to them do not carry over.
void ThemeKeepEnabledLook(QWidget* wnd)
{
    if (GMode != TTavrThemeMode::Dark || !wnd || wnd->isEnabled())
        return;
    // A disabled edit keeps its normal text colours instead of greyed text.
    QPalette p = wnd->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    wnd->setPalette(p);
}

void ThemeCtlTextColor(QWidget* wnd, TColor fontColor, TColor backColor)
{
    if (GMode != TTavrThemeMode::Dark || !wnd)
        return;
    // A ratio of 0 makes EnsureContrast use kDefaultMinContrast.
    const TColor readable = ThemeReadable(fontColor, backColor, 0);
    if (readable == fontColor)
        return;
    QPalette p = wnd->palette();
    p.setColor(QPalette::Text, ToQColor(readable));
    wnd->setPalette(p);
}

// Shows the vertical bar only while the text has more lines than fit, for memos whose own scroll
// style includes a vertical bar.
void UpdateMemoScrollBar(QWidget* widget)
{
    auto* memo = qobject_cast<QPlainTextEdit*>(widget);
    const auto* styled = dynamic_cast<const ITavrScrollStyled*>(widget);
    if (!memo || !styled || IsDesigning(memo))
        return;
    if (styled->ScrollBars() != TScrollStyle::ssVertical && styled->ScrollBars() != TScrollStyle::ssBoth)
        return;
    QTextDocument* doc = memo->document();
    int lineCount = 0;
    // lineCount includes wrapped lines; a block that reports none still counts as one.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lineCount += std::max(1, b.lineCount());
    const int lineHeight = memo->fontMetrics().lineSpacing();
    if (lineHeight <= 0)
        return;
    // The formatting rectangle: the client area inside the frame and the
    // document's margins (the viewport of a hidden memo is not laid out yet).
    const int textHeight = memo->contentsRect().height() - 2 * int(doc->documentMargin());
    // With a contents height of 100, a margin of 4 and lines of 15, 92 / 15 gives 6 visible lines,
    // so the seventh brings the bar.
    const int visible = std::max(1, textHeight / lineHeight);
    const bool needed = lineCount > visible;
    const bool shown = memo->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (needed != shown)
        memo->setVerticalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void InstallScrollHook()
{
    TLookState& s = LookState;
    if (s.ScrollHook)
        return;
    // Leftovers are cleared before the hook exists; a stale ScrollHookQueued would keep
    // ScrollCbtProc from queueing a pass.
    s.ScrollHookPending.clear();
    s.ScrollHookQueued = false;
    s.ScrollHook = std::make_unique<TWidgetCreationHook>(ScrollCbtProc);
}

void RemoveScrollHook()
{
    // The hook goes first so that nothing new is added; a pass already queued then finds an empty
    // list.
    LookState.ScrollHook.reset();
    LookState.ScrollHookPending.clear();
}

bool ScrollHookInstalled() { return LookState.ScrollHook != nullptr; }

// Styling waits for the queued pass because a widget under construction does not yet have its
// final type, which the qobject_cast tests in QualifiesForDarkStyle need. Many widgets created in
// a row share one pass.
void ScrollCbtProc(QWidget* wnd)
{
    TLookState& s = LookState;
    if (!s.ScrollHook)
        return;
    try {
        s.ScrollHookPending.append(wnd);
        if (!s.ScrollHookQueued) {
            s.ScrollHookQueued = true;
            QueueOnMainThread(DarkStylePass);
        }
    } catch (...) {
        TraceIgnoredError(QStringLiteral("Dark window hook"));
    }
}

void ThemeRegisterFormColor(TColor color)
{
    TColor c;
    // The resolved value is stored, so a system colour and its plain RGB equal make one entry.
    if (PlainRGB(color, c) && !IsNearGrey(c))
        FormColors().insert(c);
}

const std::set<TColor>& ThemeFormColors() { return FormColors(); }
