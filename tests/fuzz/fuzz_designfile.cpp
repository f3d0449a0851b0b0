// Design files ("DesignNew.ini", "DESIGN.INI") are edited by hand and copied
// between installations. Whatever they hold, a module kind's design, the
// forms palette and the theme mode are read without a crash, and a design
// written back reads the same. The first byte picks the module kind: each
// kind reads the same rows in a section of its own, and reading, writing and
// reading again all six made each input six times as slow.
#include "FuzzApp.h"
#include "FuzzFiles.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrTheme.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    const QString folder = FuzzFolder("design");
    static const bool exe = (SetExeFolder(folder), qunsetenv("ZQE_THEME"), true);
    (void)exe;
    for (const char* name : {"/DesignNew.ini", "/DESIGN.INI"})
        WriteOrAbort(folder + QLatin1String(name), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const TTavrModuleKind kind = TTavrModuleKind(size > 0 ? data[0] % ModuleKindCount : 0);
    TDesignObj design;
    design.ReadDesignValues(kind, QStringLiteral("DesignNew.ini"));
    if (design.TipDesign == 2) {
        design.WriteDesignValues(kind, QStringLiteral("DesignNew.ini"));
        TDesignObj again;
        again.ReadDesignValues(kind, QStringLiteral("DesignNew.ini"));
        if (again.TipDesign != design.TipDesign || again.StartBkColor != design.StartBkColor ||
            again.MainMenuFontName != design.MainMenuFontName || again.TabFontSIZE != design.TabFontSIZE)
            std::abort();
    }
    LoadFormsPalette();
    const TTavrThemeMode mode = ReadThemeMode();
    if (int(mode) < 0 || int(mode) > 2)
        std::abort();
    return 0;
}
