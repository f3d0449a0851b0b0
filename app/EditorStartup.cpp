#include "app/EditorStartup.h"

#include "app/EditorTexts.h"
#include "app/OptiuniVizualizare.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/ControlsState.h"
#include "framework/core/CoreStartup.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/DataStartup.h"
#include "framework/designer/DesignerStartup.h"
#include "framework/forms/FormsStartup.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/GridStartup.h"
#include "framework/look/LookStartup.h"
#include "framework/search/SearchStartup.h"
#include "framework/transedit/TransEditStartup.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TranslationStartup.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "tools/orapg/OraToPGStartup.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
// A folder only its owner may enter: made with mode 0700, or already there
// as the user's own with no rights for others.
bool PrivateFolder(const QByteArray& Path)
{
    if (::mkdir(Path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(Path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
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

void PrepareRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The name the desktop libraries would pick, so that a run with the
    // variable unset finds the same folder.
    const passwd* user = ::getpwuid(::geteuid());
    QByteArray name = user && user->pw_name ? QByteArray(user->pw_name) : QByteArray::number(::geteuid());
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + name;
    if (!PrivateFolder(folder)) {
        // Taken by someone else or open to others: a fresh one of our own.
        folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + name + "-XXXXXX";
        if (!::mkdtemp(folder.data()))
            return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}

QStringList EditorRestartArguments(const TFrmZevuRavodaConfig& Form)
{
    // Set by the window's theme selector once the window closed for the change.
    if (!FormsState.ThemeRestart)
        return {};
    return {Form.FFisier()};
}

void RestartEditor(const QByteArray& Program0, const QStringList& Arguments)
{
    std::vector<QByteArray> texts{Program0};
    for (const QString& a : Arguments)
        texts.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    // The same process: the demo script, or whoever started the editor,
    // keeps waiting for it.
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "Editorul nu a putut reporni: %s\n", std::strerror(errno));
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
    // The framework's messages, buttons and dialog titles, the message
    // modules and the editor's own texts, in the language just chosen. No
    // window can say yet that a catalogue's translation cannot be read:
    // the main window says it once it is up.
    MlZevuRavoda();
    OptObj->StartWarnings << TranslateMessageModules();
    // The framework's lists and keyboards read the preferences while they
    // exist; the module kind is the editor window's, the service kind (3).
    ControlsState.PreferencesModuleKind = [] { return 3; };
    ControlsState.PreferencesShadows = &OptObj->Shadows;
    return MainFormLoop();
}
