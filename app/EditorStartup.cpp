#include "app/EditorStartup.h"

#include "app/OptiuniVizualizare.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreStartup.h"
#include "framework/data/DataStartup.h"
#include "framework/designer/DesignerStartup.h"
#include "framework/forms/FormsStartup.h"
#include "framework/grid/GridStartup.h"
#include "framework/look/LookStartup.h"
#include "framework/search/SearchStartup.h"
#include "framework/transedit/TransEditStartup.h"
#include "framework/translation/TranslationStartup.h"
#include "framework/core/TavrHolder.h"
#include "framework/translation/MessageModules.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "tools/orapg/OraToPGStartup.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// The per-user configuration folder (lists' and forms' layouts), with a
// trailing separator: "ZQE" in the user's configuration folder. Empty when
// the user has none, so that the files go where they always went.
QString UserConfigFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/ZQE/");
    return QDir().mkpath(folder) ? folder : QString();
}
} // namespace

void InitEditorUnits()
{
    InitCoreUnit();
    InitLookUnit();
    InitDataUnit();
    InitTranslationUnit();
    InitFormsUnit();
    InitControlsUnit();
    InitGridUnit();
    InitSearchUnit();
    InitTransEditUnit();
    InitDesignerUnit();
    InitOraToPGUnit();
}

int RunEditor(const std::function<int()>& MainFormLoop)
{
    // The formats are fixed for the run: nothing here follows the system's settings.
    SetProgramFormats();
    TApplication::SetTitle(QStringLiteral("Configurare ZQE - ZevuRavoda"));
    struct TRelease {
        QString ConfigFolder = ConfigFolderPrefix;
        ~TRelease()
        {
            ConfigFolderPrefix = ConfigFolder;
            ControlsState.PreferencesModuleKind = nullptr;
            ControlsState.PreferencesShadows = nullptr;
            OptObj.reset();
        }
    } release;
    // Without it the lists' and forms' layouts would land in whatever folder
    // the program was started from.
    if (ConfigFolderPrefix.isEmpty())
        ConfigFolderPrefix = UserConfigFolder();
    OptObj = std::make_unique<TOptObj>();
    // The framework's messages, buttons and dialog titles, and the message
    // modules, in the language just chosen.
    TranslateMessageModules();
    // The framework's lists and keyboards read the preferences while they
    // exist; the module kind is the editor window's, the service kind (3).
    ControlsState.PreferencesModuleKind = [] { return 3; };
    ControlsState.PreferencesShadows = &OptObj->Shadows;
    return MainFormLoop();
}
