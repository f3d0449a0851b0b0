#pragma once
// Everything the translation layer keeps for the whole process (see
// CoreState.h for the pattern): the interface language, the translation
// switches and the translation store's path and reader. Reset() puts every
// value back as it is at start and frees the reader.
#include <QString>
#include <memory>

class TTavrLexicon;
class TTavrXMLControlReaderT;

struct TTranslationState {
    QString CurrentLanguage = QStringLiteral("RO");
    bool TranslationOn = false;
    bool CollectMode = false;
    // Owned by the program's preferences object.
    TTavrLexicon* CollectLexicon = nullptr;

    // The translation store (TavrPersistenceTrad.h).
    QString StorePath;
    std::unique_ptr<TTavrXMLControlReaderT> StoreReader;

    TTranslationState();
    ~TTranslationState();
    void Reset();
};

extern TTranslationState TranslationState;
