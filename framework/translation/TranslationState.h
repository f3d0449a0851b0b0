#pragma once
// Everything the translation layer keeps for the whole process (see
// CoreState.h for the pattern): the interface language, the translation
// switches, the translation store's path, classes, reader and writer, and the
// host programs' message modules. Reset() puts every value back as it is at
// start and frees what the state owns.
#include "framework/translation/TavrPersistenceTrad.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class TTavrLexicon;
class TmlCatalogue;

struct TTranslationState {
    QString CurrentLanguage = QStringLiteral("RO");
    bool TranslationOn = false;
    bool CollectMode = false;
    // Owned by the program's preferences object.
    TTavrLexicon* CollectLexicon = nullptr;

    // The translation store (TavrPersistenceTrad.h).
    QString StorePath;
    TTavrReaderClass StoreReaderClass = &TTavrXMLControlReaderT::staticMetaObject;
    TTavrWriterClass StoreWriterClass = &TTavrXMLControlWriterT::staticMetaObject;
    std::unique_ptr<TTavrFileReader> StoreReader;
    std::unique_ptr<TTavrFileWriter> StoreWriter;
    // Translation files found damaged and already reported to the operator.
    QStringList DamagedFilesSaid;

    // The host programs' message modules (MessageModules.h), made when the
    // program starts.
    std::unique_ptr<TmlCatalogue> Ml;
    std::unique_ptr<TmlCatalogue> Ml0;
    std::unique_ptr<TmlCatalogue> Ml1;
    std::unique_ptr<TmlCatalogue> Ml2;
    std::unique_ptr<TmlCatalogue> Ml3;
    std::unique_ptr<TmlCatalogue> Ml4;
    std::unique_ptr<TmlCatalogue> Ml5;
    std::unique_ptr<TmlCatalogue> Ml6;
    // The program's own message catalogues (RegisterProgramModule): owned
    // by the program, translated and listed with the modules above.
    QList<QPointer<TmlCatalogue>> ProgramModules;

    TTranslationState();
    ~TTranslationState();
    void Reset();
};

extern TTranslationState TranslationState;
