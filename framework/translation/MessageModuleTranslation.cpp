#include "framework/translation/MessageModuleTranslation.h"

#include "framework/core/CoreState.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/translation/MultilangUpdate.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslatedTexts.h"

#include <QFileInfo>
#include <QScopeGuard>

bool TranslateMessageModule(QObject* Module)
{
    if (!Module)
        return false;
    const bool catalogue = Module == CoreState.Ctrl32Catalogue.get();
    if (catalogue)
        EnsureMultilangFolders();
    if (!TranslationOn)
        return false;
    const auto fileExists = [Module] {
        TTavrPersistenceTrad::SetPersistencePath(Module->objectName());
        return QFileInfo::exists(TTavrPersistenceTrad::GetPersistencePath());
    };
    // A missing catalogue file is made from the source texts through the
    // lexicons. Only missing files are made: rewriting every form file of
    // the language at start-up would drop rows a translator wrote by hand.
    // An update that failed on another file may still have made this one.
    const bool read = !catalogue || fileExists() || CurrentLanguage == QLatin1String("RO") ||
                      UpdateMultilanguage(TMultilangFiles::Missing) || fileExists();
    if (read) {
        // The update may have pointed the store elsewhere in between.
        TTavrPersistenceTrad::SetPersistencePath(Module->objectName());
        ITavrReader* reader = TTavrPersistenceTrad::GetReader();
        const auto release = qScopeGuard([] { TTavrPersistenceTrad::ReleaseReader(); });
        if (const auto* catalogue = qobject_cast<const TmlCatalogue*>(Module))
            for (TmlText* text : catalogue->Items()) {
                // What the item said before it was translated stays the
                // editors' source text: else, in the next run, the form
                // texts editor would show the translation as its own source
                // and the lexicon would learn it as one.
                NoteOriginalText(text, text->objectName(), 3, text->Text());
                text->SetText(reader->ReadValue(text->objectName(), 3, text->Text()));
            }
    }
    if (catalogue)
        ApplyDlgTitles();
    return true;
}
