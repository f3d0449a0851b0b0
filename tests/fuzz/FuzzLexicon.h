#pragma once
// A lexicon file, shared by the targets that feed it whole files and
// payloads behind a correct header. Lexicon files are shared between
// translators. Whatever a file holds, opening it (as stored or
// restructured) gives the lexicon of its entries or one clear error; what is
// then written is found, and after a save it is found again, whole.
#include "FuzzFiles.h"
#include "framework/translation/TavrLexicon.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"

#include <cstdlib>

inline void CheckLexiconFile(const QString& folder, const QByteArray& bytes)
{
    SetExeFolder(folder);
    SetProgramFormats();
    const QString file = folder + QStringLiteral("/Multilang/LexiconLocal_EN.FDS");
    QDir().mkpath(folder + QStringLiteral("/Multilang"));
    const QString source = QStringLiteral("Salvează ") + QString::fromUtf8(bytes.left(40)) + QStringLiteral(" x");
    const QString text = QStringLiteral("Save ") + QString::fromUtf8(bytes.right(40));
    for (const bool restructure : {false, true}) {
        WriteOrAbort(file, bytes);
        try {
            TTavrLexicon lex(QString(), QStringLiteral("LexiconLocal_EN"), restructure, false);
            lex.Write(source, text);
            if (lex.Find(source, source) != text)
                std::abort();
            (void)lex.Find(QString::fromUtf8(bytes), QString::fromUtf8(bytes));
            lex.Flush(restructure);
        } catch (const Exception&) {
            continue;
        }
        TTavrLexicon saved(QString(), QStringLiteral("LexiconLocal_EN"), false, false);
        if (saved.Find(source, source) != text)
            std::abort();
    }
}
