#pragma once
// The integration service's settings file as the editor edits it: one value
// per key of SettingDefs and the rows of the free section [PRETURI]; loading,
// the checks the service makes at its start, and saving with a ".bak" copy.
//
// Saving rewrites only what the editor owns: the 37 keys and the keys of
// [PRETURI]. Every other byte of the file (other sections and keys, comments,
// blank lines, encoding, line ends) stays as it was. The new file replaces
// the old one at once, so a crash or a full disk leaves the old file whole; a
// read-only file, or one another program holds locked, is not touched.
//
// How the main form binds its controls (names from SettingControlName):
// - Edit "E" + key: shows Text(key); its change event calls SetText(key, text).
// - Check box "K" + key: shows Checked(key); its click calls SetChecked.
// - Combo "C" + key (items from the row's Elemente): shows ItemIndex(key);
//   its change calls SetItemIndex.
// - The price grid's data source takes MPreturi() (fields "GRUPA" and
//   "SIMBOL"); a posted or deleted row marks the settings modified.
// - OnLoaded runs inside LoadSettings, after the values and rows are read and
//   while Incarcare() is set: the form copies the values into its controls
//   there. The setters change nothing then, since the values are the same.
// - The file label names FFisier(), as a new file while FileIsNew().
// - Modificat() is what the close question asks about: a setter that changes
//   a value, and every posted or deleted price row, set it (never while
//   loading); LoadSettings and a successful SaveSettings clear it.
// - Messages go through ShowMessageBox.
#include "app/MessageBox.h"
#include "app/SettingDefs.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TMemIniFile;
class TMemTable;

class TZevuRavodaSettings {
public:
    // FileName: the settings file, made absolute.
    explicit TZevuRavodaSettings(const QString& FileName);
    ~TZevuRavodaSettings();
    TZevuRavodaSettings(const TZevuRavodaSettings&) = delete;
    TZevuRavodaSettings& operator=(const TZevuRavodaSettings&) = delete;

    const QString& FFisier() const { return FFileName; }

    // --- values; a key of another kind, or one not in the table, raises ---
    QString Text(const QString& Key) const;
    void SetText(const QString& Key, const QString& Value);
    bool Checked(const QString& Key) const;
    void SetChecked(const QString& Key, bool Value);
    // -1: nothing selected.
    int ItemIndex(const QString& Key) const;
    void SetItemIndex(const QString& Key, int Value);

    // The value as it is written: "D"/"N", the selected code (empty without
    // a valid selection), the trimmed text; empty for a key not in the table.
    QString SettingValue(const QString& Key) const;
    // The label's caption without "&" (LabelCaption, else the row's label as
    // written); the key itself when it is not in the table.
    QString SettingLabel(const QString& Key) const;

    // Section [PRETURI]: "GRUPA" (the ZevuRavoda price group id) and
    // "SIMBOL" (the ERP price category symbol), strings of 20 characters.
    TMemTable* MPreturi() const { return FPreturi.get(); }

    bool Modificat() const { return FModificat; }
    bool Incarcare() const { return FIncarcare; }
    // The file did not exist when loaded and has not been saved since.
    bool FileIsNew() const { return FFileIsNew; }

    std::function<void()> OnLoaded;
    TShowMessageBox ShowMessageBox = ::ShowMessageBox;
    // The caption the window shows for a key's label, in the language of
    // the day (SettingLabel); unset or empty: the row's label as written.
    std::function<QString(const QString& Key)> LabelCaption;

    // Reads the file (a missing one gives every default). Raises
    // EIniFileException when the file exists but cannot be read, leaving
    // the values as they were.
    void LoadSettings();
    // Appends one line per problem, in the order of the checks.
    void ValidateSettings(QStringList& Problems);
    // Asks when there are problems, copies the old file to ".bak", writes.
    // True when the file was written; every failure has been shown.
    bool SaveSettings();

private:
    struct TValue {
        QString Text;
        bool Checked = false;
        int ItemIndex = -1;
    };
    int Row(const QString& Key, TTipSetare Kind) const;
    // SettingValue of a row of SettingDefs.
    QString RowValue(size_t Row) const;
    void Changed();
    template <typename T>
    void Change(T& Target, const T& Value)
    {
        if (Target != Value) {
            Target = Value;
            Changed();
        }
    }
    void WriteFile();
    void LoadPrices(const QStringList& Lines);
    void ValidatePrices(QStringList& Problems);
    void WritePrices(TMemIniFile& Ini);

    QString FFileName;
    bool FFileIsNew = false;
    std::array<TValue, SettingCount> FValues;
    std::unique_ptr<TMemTable> FPreturi;
    bool FModificat = false;
    bool FIncarcare = false;
};
