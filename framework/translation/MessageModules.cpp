/*
 * Makes, hands out and translates the message catalogues, whose pointers live in TranslationState.
 * One table of slots drives both creation and translation, while the editor's list is spelled out
 * separately in ListedMessageModules. CreateMessageModules fills the empty slots; until then the
 * accessors answer nullptr. The program's own catalogues are not owned here: they are held by
 * QPointer, so a destroyed one reads as null.
 */
#include "framework/translation/MessageModules.h"

#include "framework/core/TexteCtrl32.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/TranslationState.h"

#include <memory>

// Resources of a static library are registered by hand (outside any namespace).
static void LoadResources() { Q_INIT_RESOURCE(messagemodules); }

namespace {

struct TModuleSlot {
    // A pointer to member, applied to TranslationState at each use, so the table itself can stay
    // constant.
    std::unique_ptr<TmlCatalogue> TTranslationState::*Instance;
    const char* Name;
};

const TModuleSlot Modules[] = {
    {&TTranslationState::Ml, "Ml"},   {&TTranslationState::Ml0, "Ml0"}, {&TTranslationState::Ml1, "Ml1"},
    {&TTranslationState::Ml2, "Ml2"}, {&TTranslationState::Ml3, "Ml3"}, {&TTranslationState::Ml4, "Ml4"},
    {&TTranslationState::Ml5, "Ml5"}, {&TTranslationState::Ml6, "Ml6"},
};

} // namespace

TmlCatalogue* Ml() { return TranslationState.Ml.get(); }

TmlCatalogue* Ml0() { return TranslationState.Ml0.get(); }

TmlCatalogue* Ml1() { return TranslationState.Ml1.get(); }

TmlCatalogue* Ml2() { return TranslationState.Ml2.get(); }

TmlCatalogue* Ml3() { return TranslationState.Ml3.get(); }

TmlCatalogue* Ml4() { return TranslationState.Ml4.get(); }

TmlCatalogue* Ml5() { return TranslationState.Ml5.get(); }

TmlCatalogue* Ml6() { return TranslationState.Ml6.get(); }

void CreateMessageModules()
{
    LoadResources();
    for (const TModuleSlot& slot : Modules) {
        std::unique_ptr<TmlCatalogue>& instance = TranslationState.*slot.Instance;
        // A second call keeps what is there, so pointers already handed out by the accessors stay
        // valid.
        if (instance)
            continue;
        const QString name = QLatin1String(slot.Name);
        instance =
            std::make_unique<TmlCatalogue>(name, QStringLiteral(":/catalogues/") + name + QStringLiteral(".json"));
    }
}

void RegisterProgramModule(TmlCatalogue* Module)
{
    if (Module && !TranslationState.ProgramModules.contains(Module))
        TranslationState.ProgramModules.append(Module);
}

QList<TmlCatalogue*> ListedMessageModules()
{
    QList<TmlCatalogue*> modules{MLCtrl32(), Ml(), Ml0(), Ml1(), Ml2(), Ml3(), Ml4(), Ml5()};
    for (const QPointer<TmlCatalogue>& module : std::as_const(TranslationState.ProgramModules))
        modules.append(module.data());
    // Drops modules not made yet and program catalogues destroyed since they were registered.
    modules.removeAll(nullptr);
    return modules;
}

QStringList TranslateMessageModules()
{
    // The framework catalogue goes first: its turn makes the folders and missing form files before
    // later modules are read. Null entries may stay, as TranslateMessageModule answers false for
    // them.
    QList<TmlCatalogue*> modules{MLCtrl32()};
    for (const TModuleSlot& slot : Modules)
        modules.append((TranslationState.*slot.Instance).get());
    for (const QPointer<TmlCatalogue>& module : std::as_const(TranslationState.ProgramModules))
        modules.append(module.data());
    QStringList errors;
    for (TmlCatalogue* module : modules) {
        try {
            TranslateMessageModule(module);
        } catch (const Exception& e) {
            errors.append(e.Message());
        }
    }
    return errors;
}
