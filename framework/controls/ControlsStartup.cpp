#include "framework/controls/ControlsStartup.h"

#include "framework/controls/TavrCalcExpression.h"
#include "framework/data/TavrGridFilter.h"

void InitControlsUnit() { CalcExpressionHook = CalcExpression; }
