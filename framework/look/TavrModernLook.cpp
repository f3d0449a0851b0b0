/*
 * Answers the questions the painters ask about the look. IsModernLook is always True, but asking
 * it also triggers the loading of the design tokens, which goes ahead just in the form-designer
 * host. The loaded flag and the Windows 11 answer live in LookState, so later calls reuse them.
 * The window frame calls at the end do nothing or answer False.
 */
#include "framework/look/TavrModernLook.h"

#include "framework/look/MdTokens.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"
#include "framework/look/LookState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOperatingSystemVersion>

namespace {
bool& TokensLoaded = LookState.TokensLoaded;
// Below 0 the answer is still to be worked out; 0 and 1 are the stored answers.
int& Win11Style = LookState.Win11Style;

QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

bool IsModernLook()
{
    LoadDesignTokensOnce();
    return true;
}

void LoadDesignTokensOnce()
{
    if (TokensLoaded)
        return;
    // Set before the loading, so a file that fails is not tried again at each paint.
    TokensLoaded = true;
    if (!IsFormDesignerHost())
        return;
    try {
        MdLoadTokens(DesignTokenIniPath());
    } catch (...) {
        // A token file that cannot be read leaves the defaults.
        TraceIgnoredError(QStringLiteral("Design tokens"));
    }
}

bool IsFormDesignerHost()
{
    // Only the last extension is dropped: "Tool.v2.exe" is looked up as "tool.v2".
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
    return !exe.isEmpty() && FormDesignerHostNames.contains(exe);
}

QString DesignTokenIniPath()
{
    // The environment variable wins, inside the designer host and outside it.
    const QString env = qEnvironmentVariable("ZQE_DESIGN_INI");
    if (!env.isEmpty())
        return env;
    if (IsFormDesignerHost()) {
        QString base = qEnvironmentVariable("APPDATA");
        if (base.isEmpty())
            base = ExeFolder();
        return WithSlash(base) + QStringLiteral("ZQE/ZQEDesign.ini");
    }
    return ExeFile(QStringLiteral("ZQEDesign.ini"));
}

bool Windows11StyleOf(int Major, int Build, const QString& Win10)
{
    if (Major < 10 || Build < 22000)
        return false;
    return Win10 != QLatin1String("1");
}

bool IsWindows11Style()
{
    if (Win11Style < 0) {
        const QOperatingSystemVersion os = QOperatingSystemVersion::current();
        const bool windows = os.type() == QOperatingSystemVersion::Windows;
        // On Windows the micro version is the build number.
        Win11Style = windows && Windows11StyleOf(os.majorVersion(), os.microVersion(), qEnvironmentVariable("ZQE_WIN10"))
                         ? 1
                         : 0;
    }
    return Win11Style == 1;
}

// No window manager of this platform takes frame attributes (see the header).
void DwmSetRoundFrame(QWidget*, TColor, bool) {}
bool DwmGetFrameBounds(QWidget*, QRect&) { return false; }
bool DwmDisableNcRendering(QWidget*) { return false; }
void DwmSetCaptionColor(QWidget*, TColor, bool) {}
