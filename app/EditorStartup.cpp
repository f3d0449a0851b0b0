#include "app/EditorStartup.h"

#include "app/OptiuniVizualizare.h"
#include "framework/controls/ControlsState.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"

int RunEditor(const std::function<int()>& MainFormLoop)
{
    // The formats are fixed for the run: nothing here follows the system's settings.
    SetProgramFormats();
    TApplication::SetTitle(QStringLiteral("Configurare ZQE - ZevuRavoda"));
    OptObj = new TOptObj();
    // The framework's lists and keyboards read the preferences while they
    // exist; the module kind is the editor window's, the service kind (3).
    ControlsState.PreferencesModuleKind = [] { return 3; };
    ControlsState.PreferencesShadows = &OptObj->Shadows;
    struct TRelease {
        ~TRelease()
        {
            ControlsState.PreferencesModuleKind = nullptr;
            ControlsState.PreferencesShadows = nullptr;
            delete OptObj;
            OptObj = nullptr;
        }
    } release;
    return MainFormLoop();
}
