/*
 * Loads the framework's catalogue on demand and serves dialog titles and button captions from it.
 * The instance lives in CoreState, and both lookups reach it through MLCtrl32, so whichever comes
 * first triggers the load.
 */
#include "framework/core/TexteCtrl32.h"

#include "framework/core/CoreState.h"
#include "framework/core/TavrMultiLangDlg.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<TmlCatalogue>& Instance() { return CoreState.Ctrl32Catalogue; }

// Button kinds whose captions the catalogue holds.
constexpr std::pair<int, const char*> KindCaptions[] = {
    {13, "mlDa"},     {14, "mlNu"},      {9, "mlOk"},      {10, "mlRenunt"},  {16, "mlAbandon"}, {17, "mlRetry"},
    {18, "mlIgnora"}, {19, "mlToate"},   {54, "mlToateda"}, {55, "mlToatenu"}, {11, "mlSfaturi"},
};

} // namespace

// Resources of a static library are registered by hand (outside any namespace).
static void LoadResources() { Q_INIT_RESOURCE(catalogues); }

TmlCatalogue* MLCtrl32()
{
    std::unique_ptr<TmlCatalogue>& instance = Instance();
    if (!instance) {
        // The data file is a Qt resource, so it must be registered before the constructor opens
        // it. If the constructor raises, instance stays null and the next call tries again.
        LoadResources();
        instance = std::make_unique<TmlCatalogue>(QStringLiteral("MLCtrl32"), QStringLiteral(":/catalogues/MLCtrl32.json"));
        // ApplyDlgTitles calls MLCtrl32 again; this ends there only because instance is already
        // set.
        ApplyDlgTitles();
    }
    return instance.get();
}

// Pointers obtained earlier from MLCtrl32 dangle after this, so callers should ask again rather
// than keep them.
void DoneTexteCtrl32() { Instance().reset(); }

void ApplyDlgTitles()
{
    const TmlCatalogue* ml = MLCtrl32();
    CoreState.DlgTitles[mtWarning] = ml->Text(QStringLiteral("mlAtentie1"));
    CoreState.DlgTitles[mtError] = ml->Text(QStringLiteral("mlEroare1"));
    CoreState.DlgTitles[mtInformation] = ml->Text(QStringLiteral("mlInformatie1"));
    CoreState.DlgTitles[mtConfirmation] = ml->Text(QStringLiteral("mlConfirma1"));
    CoreState.DlgTitles[mtCustom].clear();
}

QString ButtonKindCaption(int Kind)
{
    // An unlisted kind falls through without loading the catalogue.
    for (const auto& [kind, item] : KindCaptions)
        if (kind == Kind)
            return MLCtrl32()->Text(QString::fromLatin1(item));
    return QString();
}
