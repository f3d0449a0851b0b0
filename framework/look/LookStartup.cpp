#include "framework/look/LookStartup.h"

#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTheme.h"

#include <QApplication>
#include <QToolTip>

namespace {
constexpr TColor kHintColor = 15131353;
} // namespace

void InitLookUnit()
{
    InitThemeUnit();
    qAddPostRoutine(&DoneThemeUnit);
    CreateDesignObjs();
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ToQColor(kHintColor));
    QToolTip::setPalette(tips);
}
