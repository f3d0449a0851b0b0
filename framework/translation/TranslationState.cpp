#include "framework/translation/TranslationState.h"

#include "framework/translation/TavrPersistenceTrad.h"

TTranslationState TranslationState;

TTranslationState::TTranslationState() = default;

TTranslationState::~TTranslationState() = default;

void TTranslationState::Reset()
{
    CurrentLanguage = QStringLiteral("RO");
    TranslationOn = false;
    CollectMode = false;
    CollectLexicon = nullptr;
    StorePath.clear();
    StoreReader.reset();
}
