#include "framework/translation/MessageModules.h"

#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/TranslationState.h"

#include <memory>

// Resources of a static library are registered by hand (outside any namespace).
static void LoadResources() { Q_INIT_RESOURCE(messagemodules); }

namespace {

TmlCatalogue* Module(std::unique_ptr<TmlCatalogue>& instance, const QString& Name)
{
    if (!instance) {
        LoadResources();
        instance =
            std::make_unique<TmlCatalogue>(Name, QStringLiteral(":/catalogues/") + Name + QStringLiteral(".json"));
        TranslateMessageModule(instance.get());
    }
    return instance.get();
}

} // namespace

TmlCatalogue* Ml() { return Module(TranslationState.Ml, QStringLiteral("Ml")); }

TmlCatalogue* Ml0() { return Module(TranslationState.Ml0, QStringLiteral("Ml0")); }

TmlCatalogue* Ml1() { return Module(TranslationState.Ml1, QStringLiteral("Ml1")); }

TmlCatalogue* Ml2() { return Module(TranslationState.Ml2, QStringLiteral("Ml2")); }

TmlCatalogue* Ml3() { return Module(TranslationState.Ml3, QStringLiteral("Ml3")); }

TmlCatalogue* Ml4() { return Module(TranslationState.Ml4, QStringLiteral("Ml4")); }

TmlCatalogue* Ml5() { return Module(TranslationState.Ml5, QStringLiteral("Ml5")); }

TmlCatalogue* Ml6() { return Module(TranslationState.Ml6, QStringLiteral("Ml6")); }
