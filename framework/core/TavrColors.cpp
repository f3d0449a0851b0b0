/*
 * Converts between colour values and their names, shades and themes colours, and runs the colour
 * dialog with its file of custom colours. One table serves both directions of the naming: the
 * lookups scan it from the top, and RegisterColorIdents hands them to the integer constant
 * registry through two small adapters. The shading routines share one channel mapper and differ in
 * the formula they give it. The dialog is split into preparing and finishing; in between, the
 * custom colours live in QColorDialog's static slots, from which the finishing step reads them to
 * write the file.
 */
#include "framework/core/TavrColors.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrHolder.h"

#include "platform/AtomicFile.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/IntegerConsts.h"

#include <QColorDialog>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Row order is part of the behaviour. clWebAqua is understood as a name but never given as one,
// because clWebCyan stands above it with the same 0xFFFF00. Inserting a row above another of equal
// value changes the name that value gets, and shifts the rows ColorIdentAt counts.
struct TIdentMapEntry {
    // In a plain colour blue is the high byte and red the low one, the reverse of web notation:
    // 0x0000FF is red.
    TColor Value;
    const char* Name;
};

// Searched in this order: a value held by several rows takes the name of the first.
const TIdentMapEntry ColorIdents[] = {
    // The framework's own colours.
    {0x3686FE, "clMenuTracking"}, {0x1ECDF9, "clTitleBarEnd"}, {0x9C9C9D, "cl1"}, {0xA9A9A9, "cl2"},
    {0xB6B6B6, "clPaper"}, {0xCFCFCF, "cl3"}, {0xDFDFDF, "clGrid"}, {0xEFEFEF, "clEdit"},
    {0xA7792E, "clOther"}, {0x8A4507, "clActiveTitleBar"}, {0x9A9A9A, "clInactiveTitleBar"},
    // The platform's colours.
    {clSystemColor, "clSystemColor"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"}, {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuBar, "clMenuBar"},
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"}, {clNavy, "clNavy"},
    {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"}, {clSilver, "clSilver"}, {clRed, "clRed"},
    {clLime, "clLime"}, {clYellow, "clYellow"}, {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
    {clLtGray, "clLtGray"}, {clDkGray, "clDkGray"}, {clWhite, "clWhite"}, {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"}, {clNone, "clNone"},
    {clDefault, "clDefault"},
    // Web colours.
    {0xFAFAFF, "clWebSnow"},
    {0xF0FAFF, "clWebFloralWhite"},
    {0xF5F0FF, "clWebLavenderBlush"},
    {0xE6F5FD, "clWebOldLace"},
    {0xF0FFFF, "clWebIvory"},
    {0xDCF8FF, "clWebCornSilk"},
    {0xDCF5F5, "clWebBeige"},
    {0xD7EBFA, "clWebAntiqueWhite"},
    {0xB3DEF5, "clWebWheat"},
    {0xFFF8F0, "clWebAliceBlue"},
    {0xFFF8F8, "clWebGhostWhite"},
    {0xFAE6E6, "clWebLavender"},
    {0xEEF5FF, "clWebSeashell"},
    {0xE0FFFF, "clWebLightYellow"},
    {0xD5EFFF, "clWebPapayaWhip"},
    {0xADDEFF, "clWebNavajoWhite"},
    {0xB5E4FF, "clWebMoccasin"},
    {0x87B8DE, "clWebBurlywood"},
    {0xFFFFF0, "clWebAzure"},
    {0xFAFFF5, "clWebMintcream"},
    {0xF0FFF0, "clWebHoneydew"},
    {0xE6F0FA, "clWebLinen"},
    {0xCDFAFF, "clWebLemonChiffon"},
    {0xCDEBFF, "clWebBlanchedAlmond"},
    {0xC4E4FF, "clWebBisque"},
    {0xB9DAFF, "clWebPeachPuff"},
    {0x8CB4D2, "clWebTan"},
    {0x00FFFF, "clWebYellow"},
    {0x008CFF, "clWebDarkOrange"},
    {0x0000FF, "clWebRed"},
    {0x00008B, "clWebDarkRed"},
    {0x000080, "clWebMaroon"},
    {0x5C5CCD, "clWebIndianRed"},
    {0x7280FA, "clWebSalmon"},
    {0x507FFF, "clWebCoral"},
    {0x00D7FF, "clWebGold"},
    {0x4763FF, "clWebTomato"},
    {0x3C14DC, "clWebCrimson"},
    {0x2A2AA5, "clWebBrown"},
    {0x1E69D2, "clWebChocolate"},
    {0x60A4F4, "clWebSandyBrown"},
    {0x7AA0FF, "clWebLightSalmon"},
    {0x8080F0, "clWebLightCoral"},
    {0x00A5FF, "clWebOrange"},
    {0x0045FF, "clWebOrangeRed"},
    {0x2222B2, "clWebFirebrick"},
    {0x13458B, "clWebSaddleBrown"},
    {0x2D52A0, "clWebSienna"},
    {0x3F85CD, "clWebPeru"},
    {0x7A96E9, "clWebDarkSalmon"},
    {0x8F8FBC, "clWebRosyBrown"},
    {0xAAE8EE, "clWebPaleGoldenrod"},
    {0xD2FAFA, "clWebLightGoldenrodYellow"},
    {0x008080, "clWebOlive"},
    {0x228B22, "clWebForestGreen"},
    {0x2FFFAD, "clWebGreenYellow"},
    {0x00FF7F, "clWebChartreuse"},
    {0x90EE90, "clWebLightGreen"},
    {0xD4FF7F, "clWebAquamarine"},
    {0x578B2E, "clWebSeaGreen"},
    {0x20A5DA, "clWebGoldenRod"},
    {0x8CE6F0, "clWebKhaki"},
    {0x238E6B, "clWebOliveDrab"},
    {0x008000, "clWebGreen"},
    {0x32CD9A, "clWebYellowGreen"},
    {0x00FC7C, "clWebLawnGreen"},
    {0x98FB98, "clWebPaleGreen"},
    {0xAACD66, "clWebMediumAquamarine"},
    {0x71B33C, "clWebMediumSeaGreen"},
    {0x0B86B8, "clWebDarkGoldenRod"},
    {0x6BB7BD, "clWebDarkKhaki"},
    {0x2F6B55, "clWebDarkOliveGreen"},
    {0x006400, "clWebDarkgreen"},
    {0x32CD32, "clWebLimeGreen"},
    {0x00FF00, "clWebLime"},
    {0x7FFF00, "clWebSpringGreen"},
    {0x9AFA00, "clWebMediumSpringGreen"},
    {0x8FBC8F, "clWebDarkSeaGreen"},
    {0xAAB220, "clWebLightSeaGreen"},
    {0xEEEEAF, "clWebPaleTurquoise"},
    {0xFFFFE0, "clWebLightCyan"},
    {0xE6D8AD, "clWebLightBlue"},
    {0xFACE87, "clWebLightSkyBlue"},
    {0xED9564, "clWebCornFlowerBlue"},
    {0x8B0000, "clWebDarkBlue"},
    {0x82004B, "clWebIndigo"},
    {0xCCD148, "clWebMediumTurquoise"},
    {0xD0E040, "clWebTurquoise"},
    {0xFFFF00, "clWebCyan"},
    {0xFFFF00, "clWebAqua"},
    {0xE6E0B0, "clWebPowderBlue"},
    {0xEBCE87, "clWebSkyBlue"},
    {0xE16941, "clWebRoyalBlue"},
    {0xCD0000, "clWebMediumBlue"},
    {0x701919, "clWebMidnightBlue"},
    {0xD1CE00, "clWebDarkTurquoise"},
    {0xA09E5F, "clWebCadetBlue"},
    {0x8B8B00, "clWebDarkCyan"},
    {0x808000, "clWebTeal"},
    {0xFFBF00, "clWebDeepskyBlue"},
    {0xFF901E, "clWebDodgerBlue"},
    {0xFF0000, "clWebBlue"},
    {0x800000, "clWebNavy"},
    {0xD30094, "clWebDarkViolet"},
    {0xCC3299, "clWebDarkOrchid"},
    {0xFF00FF, "clWebMagenta"},
    {0xFF00FF, "clWebFuchsia"},
    {0x8B008B, "clWebDarkMagenta"},
    {0x8515C7, "clWebMediumVioletRed"},
    {0x9370DB, "clWebPaleVioletRed"},
    {0xE22B8A, "clWebBlueViolet"},
    {0xD355BA, "clWebMediumOrchid"},
    {0xDB7093, "clWebMediumPurple"},
    {0x800080, "clWebPurple"},
    {0x9314FF, "clWebDeepPink"},
    {0xC1B6FF, "clWebLightPink"},
    {0xEE82EE, "clWebViolet"},
    {0xD670DA, "clWebOrchid"},
    {0xDDA0DD, "clWebPlum"},
    {0xD8BFD8, "clWebThistle"},
    {0xB469FF, "clWebHotPink"},
    {0xCBC0FF, "clWebPink"},
    {0xDEC4B0, "clWebLightSteelBlue"},
    {0xEE687B, "clWebMediumSlateBlue"},
    {0x998877, "clWebLightSlateGray"},
    {0xFFFFFF, "clWebWhite"},
    {0xD3D3D3, "clWebLightgrey"},
    {0x808080, "clWebGray"},
    {0xB48246, "clWebSteelBlue"},
    // Module colours: a base colour and its darker title colour.
    {0xCBAE7E, "clIntrari"}, {0xB69C71, "clIntrariT"}, {0xC1C1A8, "clIesiri"}, {0xADAD97, "clIesiriT"},
    {0xC1B09B, "clInterne"}, {0xAD9E8B, "clInterneT"}, {0xACBDB1, "clTrezor"}, {0x96AB9C, "clTrezorT"},
    {0xB7B7B7, "clImplicit"}, {0xA4A4A4, "clImplicitT"},
};

// Adapter for the registry, which deals in int. value is written only on success, so the caller's
// own value survives an unknown name.
bool IdentToInt(const QString& ident, int& value)
{
    TColor color = 0;
    if (!IdentToColorEx(ident, color))
        return false;
    value = color;
    return true;
}

bool IntToIdent(int value, QString& ident) { return ColorToIdentEx(TColor(value), ident); }

// Each channel of the colour, as a plain colour, through f; Color itself when
// the factor cannot be used.
template <typename F>
TColor MapChannels(TColor Color, int Factor, F f)
{
    // Keeps a Factor of 0 away from the divisions in f. Color goes back unresolved here, so a
    // system colour stays a system colour, unlike on the path below.
    if (Factor <= 0)
        return Color;
    const TColor rgb = ColorToRGB(Color);
    // Clamped first, then cut towards zero, not rounded: 135.5 gives 135 and 306 gives 255. The
    // clamp keeps the channel within its byte.
    const auto channel = [&](int v) { return int(std::trunc(std::clamp(f(double(v)), 0.0, 255.0))); };
    return RGB(channel(GetRValue(rgb)), channel(GetGValue(rgb)), channel(GetBValue(rgb)));
}

} // namespace

int ColorIdentCount() { return int(std::size(ColorIdents)); }

bool ColorIdentAt(int Row, TColor& Color)
{
    // Color is left alone when there is no such row, so a caller can count up from 0 until false
    // comes back.
    if (Row < 0 || Row >= ColorIdentCount())
        return false;
    Color = ColorIdents[Row].Value;
    return true;
}

bool IdentToColorEx(const QString& Ident, TColor& Color)
{
    // Only a whole name matches, and the text is not trimmed: "clRed" with a leading blank is not
    // found.
    for (const TIdentMapEntry& e : ColorIdents)
        if (Ident.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0) {
            Color = e.Value;
            return true;
        }
    return false;
}

bool ColorToIdentEx(TColor Color, QString& Ident)
{
    // Color is compared as it stands, without being resolved: a system colour gets its own name,
    // not that of the plain colour it currently shows as.
    for (const TIdentMapEntry& e : ColorIdents)
        if (e.Value == Color) {
            Ident = QLatin1String(e.Name);
            return true;
        }
    return false;
}

TColor TextToColor(const QString& Text)
{
    if (Text.startsWith(QLatin1Char('$'))) {
        // At most eight digits, so the number fits 32 bits. "$0000FF" gives 255, which is red;
        // eight digits with the top bit set, such as "$80000005", come out negative and so count
        // as a system colour.
        const QString digits = Text.mid(1);
        bool ok = !digits.isEmpty() && digits.size() <= 8;
        // Each character is checked because toUInt alone would also take surrounding blanks and,
        // in base 16, a "0x" prefix.
        for (const QChar c : digits)
            ok = ok && QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
        return TColor(digits.toUInt(nullptr, 16));
    }
    if (Text.isEmpty())
        throw EConvertError(QStringLiteral("'' is not a valid colour"));
    TColor color = clWhite;
    return IdentToColorEx(Text, color) ? color : clWhite;
}

TColor LightenColor(TColor Color, int Factor)
{
    // A shortcut only: the formula would give 255 + 510 / Factor for each channel, which is
    // clamped back to 255.
    if (Color == clWhite)
        return Color;
    // With Factor 10 a channel of 100 becomes 135.5, cut to 135, and a channel of 0 becomes 25, so
    // even black gets lighter.
    return MapChannels(Color, Factor, [Factor](double v) { return v + (v + 255) / Factor; });
}

TColor DarkenColor(TColor Color, int Factor)
{
    if (Color == clBlack)
        return Color;
    // With Factor 4 a channel of 200 becomes 150. Factor 1 takes everything away and gives black;
    // larger factors darken less.
    return MapChannels(Color, Factor, [Factor](double v) { return v - v / Factor; });
}

TColor MapColor(TColor Color) { return Color; }

TColor ThemedColor(TColor Color)
{
    // Resolved before the theme hook and again after it, so the hook is handed a plain colour and
    // may itself answer with a system colour.
    const TColor c = ColorToRGB(Color);
    return CoreState.ThemeColors.Surface ? ColorToRGB(CoreState.ThemeColors.Surface(c)) : c;
}

TColor ThemedTextColor(TColor Fore, TColor Back)
{
    // Back matters only to the hook; without a theme it has no effect on the result.
    const TColor f = ColorToRGB(Fore);
    return CoreState.ThemeColors.Text ? ColorToRGB(CoreState.ThemeColors.Text(f, ColorToRGB(Back))) : f;
}

void SetPanelParentColor(QWidget* Button)
{
    QWidget* panel = Button ? Button->parentWidget() : nullptr;
    if (!IsPanel(panel))
        return;
    // Goes at most two levels up: a third panel further out keeps its own setting.
    SetControlParentColor(panel, true);
    if (IsPanel(panel->parentWidget()))
        SetControlParentColor(panel->parentWidget(), true);
}

// --- the colour dialog ---------------------------------------------------------------------

namespace {
const QString CustomColorsFile = QStringLiteral("MyColors.dat");

// Slot 0 gives "ColorA" and slot 15 "ColorP". ReadCustomColors undoes this by subtracting 'A' from
// the sixth letter, so the two must change together.
QByteArray SlotName(int slot) { return QByteArray("Color") + char('A' + slot); }
} // namespace

TCustomColors ReadCustomColors(const QByteArray& Text)
{
    TCustomColors colors;
    // A CR LF pair becomes two line ends, and the empty line between them is dropped for want of a
    // "=", so files with CR, LF or both read alike. The text is copied because replace works in
    // place.
    for (QByteArray line : QByteArray(Text).replace('\r', '\n').split('\n')) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        // Upper case and trimming make the reading tolerant: "colorb = ff" sets slot 1 to 255.
        const QByteArray name = line.left(eq).trimmed().toUpper();
        const QByteArray digits = line.mid(eq + 1).trimmed();
        bool ok = false;
        const uint value = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        // The length test also guards name[5] below, and the upper limit keeps system colour
        // values out of the slots.
        if (!ok || value > 0xFFFFFF || name.size() != 6 || !name.startsWith("COLOR"))
            continue;
        const int slot = name[5] - 'A';
        // A letter after P is ignored. When two lines name the same slot, the later one wins.
        if (slot >= 0 && slot < CustomColorCount)
            colors[size_t(slot)] = TColor(value);
    }
    return colors;
}

QByteArray WriteCustomColors(const TCustomColors& Colors)
{
    QByteArray text;
    // An empty slot gets no line, so reading the text back leaves it empty again. Values are
    // padded to six digits: 255 in slot 0 is written as "ColorA=0000FF".
    for (int slot = 0; slot < CustomColorCount; ++slot)
        if (const auto& c = Colors[size_t(slot)])
            text += SlotName(slot) + '=' + QByteArray::number(*c, 16).toUpper().rightJustified(6, '0') + "\r\n";
    return text;
}

std::unique_ptr<QColorDialog> PrepareColorDialog(TColor Color)
{
    // Qt's own dialog: a desktop's native one would not show our custom colours.
    auto dialog = std::make_unique<QColorDialog>();
    dialog->setOptions(QColorDialog::DontUseNativeDialog);
    QFile file(ExeFile(CustomColorsFile));
    // A file that cannot be opened is no error: the slots then keep what QColorDialog already
    // holds.
    if (file.open(QIODevice::ReadOnly)) {
        const TCustomColors colors = ReadCustomColors(file.readAll());
        for (int slot = 0; slot < CustomColorCount; ++slot)
            if (const auto& c = colors[size_t(slot)])
                QColorDialog::setCustomColor(slot, ToQColor(*c));
    }
    dialog->setCurrentColor(ToQColor(Color));
    return dialog;
}

TColor FinishColorDialog(const QColorDialog& Dialog, bool Accepted, TColor Color)
{
    TColor result = Accepted ? FromQColor(Dialog.currentColor()) : Color;
    // A negative value can arrive here on a cancel, when Color was a system colour. Callers thus
    // get a plain colour in either case.
    if (result < 0)
        result = 1;
    // This runs after a cancel too. Each slot is given a value here, so the file ends up with a
    // line for all 16, even if it had fewer before.
    TCustomColors colors;
    for (int slot = 0; slot < CustomColorCount; ++slot)
        colors[size_t(slot)] = FromQColor(QColorDialog::customColor(slot));
    // The colour chosen counts more than the list: a failed save is only traced.
    QString error;
    if (!WriteFileAtomic(ExeFile(CustomColorsFile), WriteCustomColors(colors), error))
        TraceMsg(QStringLiteral("PickColorDialog: "), CustomColorsFile + QStringLiteral(": ") + error);
    return result;
}

TColor PickColorDialog(TColor Color)
{
    const std::unique_ptr<QColorDialog> dialog = PrepareColorDialog(Color);
    // exec runs while the arguments are being evaluated, so the user has answered before
    // FinishColorDialog reads the dialog's current colour.
    return FinishColorDialog(*dialog, dialog->exec() == QDialog::Accepted, Color);
}

void RegisterColorIdents() { RegisterIntegerConsts(QStringLiteral("TColor"), &IdentToInt, &IntToIdent); }

// Withdraws by the type name and the same IdentToInt that was passed on registering; keep the two
// calls in step.
void UnregisterColorIdents() { UnregisterIntegerConsts(QStringLiteral("TColor"), &IdentToInt); }
