/*
 * Defines the one process-wide state object and its return to start values. Reset repeats the
 * header's initializers by hand, so a member added or changed there needs the same here.
 */
#include "framework/translation/TranslationState.h"

#include "framework/core/uCustomStrings.h"

TTranslationState TranslationState;

TTranslationState::TTranslationState() = default;

// Defined here because unique_ptr needs the complete TmlCatalogue to delete it.
TTranslationState::~TTranslationState() = default;

void TTranslationState::Reset()
{
    CurrentLanguage = QStringLiteral("RO");
    TranslationOn = false;
    CollectMode = false;
    CollectLexicon = nullptr;
    StorePath.clear();
    StoreReaderClass = &TTavrXMLControlReaderT::staticMetaObject;
    StoreWriterClass = &TTavrXMLControlWriterT::staticMetaObject;
    StoreReader.reset();
    StoreWriter.reset();
    DamagedFilesSaid.clear();
    Ml.reset();
    Ml0.reset();
    Ml1.reset();
    Ml2.reset();
    Ml3.reset();
    Ml4.reset();
    Ml5.reset();
    Ml6.reset();
    ProgramModules.clear();
}
