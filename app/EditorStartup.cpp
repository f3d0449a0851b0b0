#include "app/EditorStartup.h"

#include "app/OptiuniVizualizare.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"

int RunEditor(const std::function<int()>& MainFormLoop)
{
    // The formats are fixed for the run: nothing here follows the system's settings.
    SetProgramFormats();
    TApplication::SetTitle(QStringLiteral("Configurare ZQE - ZevuRavoda"));
    OptObj = new TOptObj();
    struct TRelease {
        ~TRelease()
        {
            delete OptObj;
            OptObj = nullptr;
        }
    } release;
    return MainFormLoop();
}
