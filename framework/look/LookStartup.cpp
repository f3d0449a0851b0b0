#include "framework/look/LookStartup.h"

#include "framework/core/CoreState.h"
#include "framework/look/TavrArtwork.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrCorners.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/TavrToastLook.h"

#include <QApplication>
#include <QToolTip>

namespace {
constexpr TColor kHintColor = 15131353;

// The title bar's pictures: face pictures by their kind's name, the others
// by picture name.
QImage TitlePicture(const QString& name)
{
    if (!ImageSource)
        return {};
    if (name == QLatin1String("faceSiglaTavrion") || name == QLatin1String("faceSiglaTavrionL")) {
        const QImage* face = ImageSource->FacesImg()->FacesGetImage(
            name.endsWith(QLatin1Char('L')) ? faceSiglaTavrionL : faceSiglaTavrion);
        return face ? *face : QImage();
    }
    const TGraphicPtr g = ImageSource->GrafImage(name);
    return g ? g->Image(1.0) : QImage();
}

// The core's dialogs and trace window take their buttons from here.
QPushButton* MakeKindButton(QWidget* Parent, int Kind, bool Glass)
{
    if (!IsButtonKind(Kind))
        return nullptr;
    if (!Glass)
        return new TTavrNiceButton(Parent, Kind);
    auto* b = new TTavrGlassButton(Parent);
    b->SetKind(Kind);
    return b;
}
} // namespace

void InitLookUnit()
{
    InitThemeUnit();
    CreateDesignObjs();
    if (!ImageSource)
        ImageSource = std::make_unique<TTavrImageSource>();
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ToQColor(kHintColor));
    QToolTip::setPalette(tips);
    TitleBarServices().Picture = &TitlePicture;
    CoreState.ToastLook = &ThemedToastLook;
    CoreState.MakeKindButton = &MakeKindButton;
    CoreState.ThemeColors.Surface = [](TColor c) { return ThemeColor(c, false); };
    // Every text of the core's windows reads at 4.5:1 in every theme, the
    // Normal one too (its designed white on grey did not).
    CoreState.ThemeColors.Text = [](TColor fore, TColor back) { return EnsureContrast(fore, back, 4.5); };
    CoreState.ThemeColors.Light = [] { return ThemeMode() == TTavrThemeMode::Light; };
    qAddPostRoutine(&DoneLookUnit);
}

void DoneLookUnit()
{
    CoreState.MakeKindButton = nullptr;
    CoreState.ThemeColors = {};
    ReleaseCornerDib();
    ResetFaceSliceCache();
    ReleaseKindPictureCopies();
    ReleaseArtwork();
    LookState.Reset(); // the image repository, the designs and the title bar's hooks
    DoneThemeUnit();
}
