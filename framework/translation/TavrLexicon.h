#pragma once
// A lexicon: source texts in the framework's own language ("RO") mapped to
// their translation into one language, kept as a memory-table file under
// "Multilang" beside the executable. Texts are never compared literally:
// writing and looking up go through LexiconKey, so punctuation, brackets,
// line breaks and letter case do not split one phrase into several entries.
#include <QString>
#include <functional>
#include <memory>

class TMemTable;

// The key of a text: without blanks, ".,;[]()-_&*!'?\"#/\\|^@", line feeds
// and carriage returns, with a to z in upper case (other letters as they
// are); empty for a text that begins "SHOWRECORDCODEFIELD=" that way.
QString LexiconKey(const QString& Text);

class TTavrLexicon {
public:
    // The file is ExeFolder + "Multilang/" + aLang + "/" + aFName + ".FDS"
    // (no language folder when aLang is empty), found in any letter case and
    // saved back under the name it has. LoadEmpty, or a missing
    // file, starts an empty lexicon; Restructure notes the longest key and
    // text of the file's rows, otherwise the file's column sizes are kept for
    // the next save. In memory the columns have no size limit, so no key or
    // text is ever cut. Raises EDatabaseError when the file exists but cannot
    // be read or is no lexicon.
    TTavrLexicon(const QString& aLang, const QString& aFName, bool Restructure, bool LoadEmpty);
    ~TTavrLexicon();
    TTavrLexicon(const TTavrLexicon&) = delete;
    TTavrLexicon& operator=(const TTavrLexicon&) = delete;

    // Column sizes of the next saved file (widened to the longest entry when
    // saved), and the longest key and text seen.
    int KeyLen = 3000;
    int ValLen = 3000;
    int MaxKeyLen = 0;
    int MaxValLen = 0;
    QString Lang;
    QString Path; // folder of the file, with a trailing "/"
    QString FName; // file name, with ".FDS"
    // Columns "Key" and "Text"; index "Unic" on the key, without regard to case.
    TMemTable* LexTbl() const { return FLexTbl.get(); }

    // Saves the file (making its folder); Restructure first shrinks the
    // columns to the longest key and text. Raises EDatabaseError on failure,
    // leaving the old file whole.
    void Flush(bool Restructure);
    // Stores Value as the translation of Key. Empty values, "...", "=", "%",
    // "-" and numbers are not stored, nor texts whose key is empty.
    void Write(const QString& Key, const QString& Value);
    // The translation of Key, or Value when there is none. Empty values,
    // "...", "=", "%", "-" and integers are not looked up.
    QString Find(const QString& Key, const QString& Value);

private:
    void CopyRows(TMemTable& from, TMemTable& to, bool noteLengths);

    std::unique_ptr<TMemTable> FLexTbl;
};

// Hands the generated lexicon of CurrentLanguage ("Multilang/RO/Lexicon_" +
// language + ".FDS", columns Key and Text, the index "Unic" on Key without
// regard to case active) to Handler for the length of the call; nothing is
// loaded without a Handler. Raises EDatabaseError when the lexicon is missing
// or cannot be read, in the catalogue's words naming the file.
void LoadLexiconFor(const std::function<void(TMemTable& Lexicon)>& Handler);
