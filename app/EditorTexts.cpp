#include "app/EditorTexts.h"

#include "app/AppState.h"
#include "framework/translation/MessageModules.h"

// Resources of a static library are registered by hand (outside any namespace).
static void LoadResources() { Q_INIT_RESOURCE(editortexts); }

TmlCatalogue* MlZevuRavoda()
{
    std::unique_ptr<TmlCatalogue>& texts = AppState.Texts;
    if (!texts) {
        LoadResources();
        texts = std::make_unique<TmlCatalogue>(QStringLiteral("MlZevuRavoda"),
                                               QStringLiteral(":/catalogues/MlZevuRavoda.json"));
    }
    // Again after the translation layer forgot its list (a test's reset).
    RegisterProgramModule(texts.get());
    return texts.get();
}

QString EditorText(const char* Name, std::initializer_list<QString> Args)
{
    return FormatText(MlZevuRavoda()->Text(QLatin1String(Name)), Args);
}
