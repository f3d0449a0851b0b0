#include "framework/forms/FormsStartup.h"

#include "framework/forms/TavrClock.h"
#include "framework/forms/TavrCoreWindows.h"
#include "framework/forms/TavrForms.h"
#include "framework/look/LookState.h"

void InitFormsUnit()
{
    TTitleBarServices& bar = LookState.TitleBar;
    bar.IsFrameworkForm = [](const QWidget* form) { return qobject_cast<const TTavrForm*>(form) != nullptr; };
    bar.DesignColor = [](const QWidget* form) {
        const auto* f = qobject_cast<const TTavrForm*>(form);
        return f ? f->DesignColor() : clNone;
    };
    InitClockCursors();
    InstallCoreWindowHooks();
}
