#include "framework/grid/GridStartup.h"

#include "framework/controls/ControlsState.h"
#include "framework/grid/SelColor.h"
#include "framework/look/TavrTitle.h"

void InitGridUnit()
{
    TitleBarServices().SelectColor = [](TColor Color, const QString& Caption) { return SelectColor(Color, Caption); };
    ControlsState.SelectColorGuarded = &SelectColorGuarded;
}
