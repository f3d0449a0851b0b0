#pragma once
// A lexicon: source texts in the framework's own language ("RO") mapped to
// their translation into one language, kept as a memory-table file under
// "Multilang" beside the executable. Texts are never compared literally:
// writing and looking up go through LexiconKey, so punctuation, brackets,
// line breaks and letter case do not split one phrase into several entries.
#include <QString>
#include <memory>

class TMemTable;

// The key of a text: without blanks, ".,;[]()-_&*!'?\"#/\\|^@", line feeds
// and carriage returns, with a to z in upper case (other letters as they
// are); empty for a text that begins "SHOWRECORDCODEFIELD=" that way.
QString LexiconKey(const QString& Text);

class TTavrLexicon {
public:
    // The file is ExeFolder + "Multilang/" + aLang + "/" + aFName + ".FDS"
    // (no language folder when aLang is empty). LoadEmpty, or a missing
    // file, starts an empty lexicon; Restructure copies the file's rows into
    // a table with wide columns and notes the longest key and text. Raises
    // EDatabaseError when the file exists but cannot be read.
    TTavrLexicon(const QString& aLang, const QString& aFName, bool Restructure, bool LoadEmpty);
    ~TTavrLexicon();
    TTavrLexicon(const TTavrLexicon&) = delete;
    TTavrLexicon& operator=(const TTavrLexicon&) = delete;

    // Column sizes of a newly built table, and the longest key and text seen.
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
    // columns to the longest key and text. Raises EDatabaseError on failure.
    void Flush(bool Restructure);
    // Stores Value as the translation of Key. Empty values, "...", "=", "%",
    // "-" and numbers are not stored, nor texts whose key is empty.
    void Write(const QString& Key, const QString& Value);
    // The translation of Key, or Value when there is none. Empty values,
    // "...", "=", "%", "-" and integers are not looked up.
    QString Find(const QString& Key, const QString& Value);

private:
    std::unique_ptr<TMemTable> NewTable(int keyLen, int valLen) const;
    void CopyRows(TMemTable& from, TMemTable& to, bool noteLengths);

    std::unique_ptr<TMemTable> FLexTbl;
};
