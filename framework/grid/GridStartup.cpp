#include "framework/grid/GridStartup.h"

#include "framework/controls/ControlsState.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/TavrTitle.h"

void InitGridUnit()
{
    TitleBarServices().SelectColor = [](TColor Color, const QString& Caption) { return SelectColor(Color, Caption); };
    ControlsState.SelectColorGuarded = &SelectColorGuarded;
    FormsState.Grids.StopConfig = [](QWidget* Grid) {
        if (auto* grid = qobject_cast<TTavrDBCustomGrid*>(Grid))
            grid->StopConfig();
    };
    FormsState.Grids.SaveName = [](const QWidget* Grid) {
        const auto* grid = qobject_cast<const TTavrDBCustomGrid*>(Grid);
        return grid ? grid->SaveName : QString();
    };
    FormsState.Grids.ClearSearchText = [](QWidget* Grid) {
        if (auto* search = qobject_cast<TTavrDBSearchGrid*>(Grid))
            search->SetSearchText(QString());
        else if (auto* grid = qobject_cast<TTavrDBCustomGrid*>(Grid))
            grid->SetSearchText(QString());
    };
}
