#include "framework/translation/TranslationState.h"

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
    StoreReaderClass = &TTavrXMLControlReaderT::staticMetaObject;
    StoreWriterClass = &TTavrXMLControlWriterT::staticMetaObject;
    StoreReader.reset();
    StoreWriter.reset();
}
