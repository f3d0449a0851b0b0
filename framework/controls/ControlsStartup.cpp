#include "framework/controls/ControlsStartup.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/SmartComp.h"
#include "framework/controls/TavrAccelPanel.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/controls/TavrCalcExpression.h"
#include "framework/controls/TavrDesignControls.h"
#include "framework/controls/TouchMenu.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/forms/FormsState.h"

#include <QCoreApplication>
#include <QWidget>

void InitControlsUnit()
{
    CalcExpressionHook = CalcExpression;
    TouchMenuExecutor = [](const QPoint& At, QMenu* Menu) { TFrmTouchMenu::ExecuteMenu(At.x(), At.y(), Menu); };
    FormsState.DesignControlMaker = MakeDesignControl;
    FormsState.CalculatorMaker = [](QWidget* Form) -> ITavrCalculator* {
        auto* calc = new TFrmSmartComp(Form);
        calc->hide(); // the form shows only its bar
        return calc;
    };
    ControlsState.AlphaKeysExecute = &TFrmAlphaKeys::Execute;
    AccelPanelExecuteHook = &TTavrAccelPanelFrm::Execute;
    qAddPostRoutine(&DoneControlsUnit);
}

void DoneControlsUnit()
{
    for (auto& keyboard : ControlsState.Keyboards)
        keyboard.reset();
}
