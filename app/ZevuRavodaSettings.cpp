/*
 * Holds a settings file in memory while it is edited: FValues has one value per row of
 * SettingDefs, at the same index, and the table FPreturi holds the rows of [PRETURI]. LoadSettings
 * fills both, the setters and the table's events record changes to them, and SaveSettings checks
 * them with ValidateSettings before WriteFile and WritePrices put them back into the file.
 * RowValue turns a value into its written text for the checks and for the writing alike, so both
 * see the same. FModificat remembers unsaved changes, and FIncarcare keeps the loading itself from
 * counting as one.
 */
#include "app/ZevuRavodaSettings.h"

#include "app/EditorTexts.h"
#include "app/SettingsFileAccess.h"
#include "platform/FormatSettings.h"
#include "platform/MemIniFile.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString Preturi = QStringLiteral("PRETURI");
const QString Grupa = QStringLiteral("GRUPA");
const QString Simbol = QStringLiteral("SIMBOL");
const QString CRLF = QStringLiteral("\r\n");
// A value read from the file never holds a line break: one stands for a missing key.
const QString Missing = QStringLiteral("\n");

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A whole number of 64 bits; false for anything else.
bool WholeNumber(const QString& text, qint64& value) { return TryStrToInt64(text, value); }

// "HH:MM" (or "H:MM") of a valid time of day.
bool IsTimeOfDay(const QString& text)
{
    // The pattern fixes the form and the numbers are checked after it: "24:00" and "9:60" match
    // but are refused, "9:05" passes, and "9:5" does not match at all.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() && m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60;
}

// "dd.mm.yyyy" (one or two digits for the day and the month) of a valid date.
bool IsDate(const QString& text)
{
    // QDate decides whether the day exists: "31.02.2024" has the right form but is refused,
    // "29.2.2024" passes.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() && QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

// The dataset's pending edit is posted (an untouched new row is dropped), and
// it walks its rows with its controls still, ending where the caller says.
class TRowWalk {
public:
    explicit TRowWalk(TMemTable& table) : FTable(table)
    {
        // Comes before DisableControls on purpose: if posting raises here, the destructor does not
        // run, and controls already disabled would stay so.
        FTable.CheckBrowseMode();
        FTable.DisableControls();
    }
    ~TRowWalk() { FTable.EnableControls(); }
    TRowWalk(const TRowWalk&) = delete;
    TRowWalk& operator=(const TRowWalk&) = delete;

    template <typename Visit>
    void Each(Visit visit)
    {
        // Leaves the table's cursor past the last row, so the caller has to place it again while
        // the walk still holds the controls still.
        for (FTable.First(); !FTable.Eof(); FTable.Next())
            visit(FTable.FieldByName(Grupa)->AsString().trimmed(), FTable.FieldByName(Simbol)->AsString().trimmed());
    }

private:
    TMemTable& FTable;
};

} // namespace

// The path is made absolute once, so a later change of the working directory cannot turn loading
// and saving to another file. The values stay at the defaults of TValue until LoadSettings runs.
TZevuRavodaSettings::TZevuRavodaSettings(const QString& FileName)
    : FFileName(QFileInfo(FileName).absoluteFilePath())
    , FPreturi(std::make_unique<TMemTable>())
{
    FPreturi->setObjectName(QStringLiteral("MPreturi"));
    FPreturi->FieldDefs().Add(Grupa, ftString, 20);
    FPreturi->FieldDefs().Add(Simbol, ftString, 20);
    // The dataset takes its columns from the field definitions, so both have to be added before
    // this.
    FPreturi->CreateDataSet();
    // Rows edited in a grid do not pass through the setters; these two events are how such edits
    // reach FModificat.
    FPreturi->AfterPost = [this](TDataSet*) { Changed(); };
    FPreturi->AfterDelete = [this](TDataSet*) { Changed(); };
}

// Defined here because the header only declares TMemTable, and unique_ptr needs the complete type
// to delete it.
TZevuRavodaSettings::~TZevuRavodaSettings() = default;

// The getters and setters index FValues with this result, so it raises rather than return a
// negative row or one whose kind uses another member of TValue.
int TZevuRavodaSettings::Row(const QString& Key, TTipSetare Kind) const
{
    const int row = FindSetting(Key);
    if (row < 0 || SettingDefs[size_t(row)].Tip != Kind)
        throw Exception(QStringLiteral("Setarea %1 nu este de acest tip").arg(Key));
    return row;
}

void TZevuRavodaSettings::Changed()
{
    if (!FIncarcare)
        FModificat = true;
}

QString TZevuRavodaSettings::Text(const QString& Key) const { return FValues[size_t(Row(Key, tsText))].Text; }

void TZevuRavodaSettings::SetText(const QString& Key, const QString& Value)
{
    Change(FValues[size_t(Row(Key, tsText))].Text, Value);
}

bool TZevuRavodaSettings::Checked(const QString& Key) const { return FValues[size_t(Row(Key, tsDN))].Checked; }

void TZevuRavodaSettings::SetChecked(const QString& Key, bool Value)
{
    Change(FValues[size_t(Row(Key, tsDN))].Checked, Value);
}

int TZevuRavodaSettings::ItemIndex(const QString& Key) const { return FValues[size_t(Row(Key, tsCombo))].ItemIndex; }

void TZevuRavodaSettings::SetItemIndex(const QString& Key, int Value)
{
    // The index is not checked here; RowValue gives an empty text for one outside the codes.
    Change(FValues[size_t(Row(Key, tsCombo))].ItemIndex, Value);
}

QString TZevuRavodaSettings::SettingValue(const QString& Key) const
{
    const int row = FindSetting(Key);
    return row < 0 ? QString() : RowValue(size_t(row));
}

QString TZevuRavodaSettings::RowValue(size_t Row) const
{
    const TSetareDef& def = SettingDefs[Row];
    const TValue& value = FValues[Row];
    switch (def.Tip) {
    case tsDN:
        return value.Checked ? QStringLiteral("D") : QStringLiteral("N");
    case tsCombo: {
        const QStringList codes = SplitCodes(QLatin1String(def.Coduri));
        // With two codes, index 1 gives the second, while -1 and 2 give an empty text.
        return value.ItemIndex >= 0 && value.ItemIndex < codes.size() ? codes[value.ItemIndex] : QString();
    }
    case tsText:
        break;
    }
    // Trimmed here and not in SetText, so Text still returns the blanks that were typed while the
    // checks and the file do not see them.
    return value.Text.trimmed();
}

QString TZevuRavodaSettings::SettingLabel(const QString& Key) const
{
    const int row = FindSetting(Key);
    if (row < 0)
        return Key;
    // What the operator reads beside the control: its translation too.
    QString caption = LabelCaption ? LabelCaption(QLatin1String(SettingDefs[size_t(row)].Cheie)) : QString();
    if (caption.isEmpty())
        caption = QString::fromLatin1(SettingDefs[size_t(row)].Eticheta);
    // Drops the shortcut marks of a caption, as the label is also put into messages.
    return caption.remove(QLatin1Char('&'));
}

void TZevuRavodaSettings::LoadSettings()
{
    // The file is read whole first: a file that cannot be read changes nothing.
    const TMemIniFile ini(FFileName);
    FIncarcare = true;
    // Clears the flag on each way out, an exception included. If it stayed set, Changed would
    // ignore every later edit.
    struct TLoading {
        bool& Flag;
        ~TLoading() { Flag = false; }
    } loading{FIncarcare};

    FFileIsNew = !QFileInfo::exists(FFileName);
    for (int row = 0; row < SettingCount; ++row) {
        const TSetareDef& def = SettingDefs[size_t(row)];
        const QString section = QLatin1String(def.Sectiune);
        const QString key = QLatin1String(def.Cheie);
        // The default stands in for a missing key, not for an empty one. A key with nothing after
        // its "=" leaves a text empty, checks a box whose default is "D" and unchecks one with
        // another default.
        const QString value = ini.ValueExists(section, key) ? ini.ReadString(section, key, QString()).trimmed()
                                                            : QString::fromLatin1(def.Implicit);
        TValue& target = FValues[size_t(row)];
        switch (def.Tip) {
        case tsDN:
            // A "yes" default stays yes unless the file says "N"; a "no" default needs a "D".
            target.Checked = QLatin1String(def.Implicit) == QLatin1String("D")
                ? !SameText(value, QStringLiteral("N"))
                : SameText(value, QStringLiteral("D"));
            break;
        case tsCombo: {
            const QStringList codes = SplitCodes(QLatin1String(def.Coduri));
            // A code that is not in the list leaves -1, nothing selected. The loop stops at the
            // first match.
            target.ItemIndex = -1;
            for (int i = 0; i < codes.size() && target.ItemIndex < 0; ++i)
                if (SameText(codes[i], value))
                    target.ItemIndex = i;
            break;
        }
        case tsText:
            target.Text = value;
            break;
        }
    }
    // Runs while FIncarcare is set, because the appended rows fire AfterPost and would otherwise
    // mark the settings modified.
    LoadPrices(ini.ReadSectionValues(Preturi));
    if (OnLoaded)
        OnLoaded();
    // Comes after OnLoaded, so a mark left from before the load is gone once the form shows the
    // new values.
    FModificat = false;
}

void TZevuRavodaSettings::LoadPrices(const QStringList& Lines)
{
    TMemTable& table = *FPreturi;
    // A row still being edited is dropped, not posted, as all rows are about to be replaced.
    table.Cancel();
    table.DisableControls();
    struct TEnable {
        TMemTable& Table;
        ~TEnable() { Table.EnableControls(); }
    } enable{table};
    table.EmptyDataSet();
    for (const QString& line : Lines) {
        // The first "=" splits the line: "12=A=B" gives group "12" and symbol "A=B". A line with
        // nothing before the "=" is left out.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed();
        if (!name.isEmpty())
            table.AppendRecord({name, line.mid(eq + 1).trimmed()});
    }
    table.First();
}

void TZevuRavodaSettings::ValidateSettings(QStringList& Problems)
{
    const auto value = [this](const char* key) { return SettingValue(QLatin1String(key)); };
    const auto label = [this](const char* key) { return SettingLabel(QLatin1String(key)); };
    // The whole-number value; 0 when empty or not a number.
    const auto number = [&](const char* key) {
        // Zero fails the "< 1" and "> 0" tests below, so an empty or unreadable id counts as
        // missing there.
        qint64 n = 0;
        return WholeNumber(value(key), n) ? n : 0;
    };
    // Text: the catalogue item of the problem, its "%s" the key's label.
    const auto required = [&](const char* key, const char* Text) {
        if (value(key).isEmpty())
            Problems << EditorText(Text, {label(key)});
    };

    for (size_t row = 0; row < SettingDefs.size(); ++row) {
        qint64 n = 0;
        const TSetareDef& def = SettingDefs[row];
        if (!def.Numeric)
            continue;
        const QString text = RowValue(row);
        // An empty text passes, since whether a value is required is decided further down. "0"
        // passes too; "-3" and "12a" each add a problem.
        if (!text.isEmpty() && (!WholeNumber(text, n) || n < 0))
            Problems << EditorText("mlSTrebuieSaFieUnNumar", {label(def.Cheie)});
    }
    for (const char* key : {"DBNAME", "NumeFirma", "Gestiune", "Token_ZevuRavoda"})
        required(key, "mlSObligatoriu");
    if (number("INVENTORY_ID") < 1)
        Problems << EditorText("mlSObligatoriuNumeric", {label("INVENTORY_ID")});
    // "08:00; 14:30;" gives two times and an empty last entry, which is skipped, so an empty
    // setting adds no problem. Each bad entry gets its own line.
    for (const QString& entry : value("OraUpdatePret").split(QLatin1Char(';'))) {
        const QString time = entry.trimmed();
        if (!time.isEmpty() && !IsTimeOfDay(time))
            Problems << EditorText("mlSSNuEOOraHHMM", {label("OraUpdatePret"), time});
    }
    // Stands before the return below, so the price rows are checked whether or not orders are
    // taken over.
    ValidatePrices(Problems);

    // Everything after this concerns orders, cancellations and returns, and is left unchecked
    // unless the value is exactly "D".
    if (value("PreluareComenzi") != QLatin1String("D"))
        return;
    for (const char* key : {"IDPartCol", "SimbolCont", "IDArt_TaxaLivrare", "IPRestServer", "PortRestServer"})
        required(key, "mlSObligatoriuCandSePreiauComenzi");
    // Missing statuses read as 0, so two empty ones give a single problem. 3 and 3 are refused, 3
    // and 4 pass.
    const qint64 noua = number("NOUA"), preluata = number("PRELUATA");
    if (noua < 1 || preluata < 1 || noua == preluata)
        Problems << EditorText("mlStatusComandaNouaPreluataObligatoriiSiDiferiteCandSePreiauComenzi");
    const QString data = value("DataInceputComenzi");
    if (!data.isEmpty() && !IsDate(data))
        Problems << EditorText("mlSDataEronataFormatulEsteZzLlAaaa", {label("DataInceputComenzi")});

    const qint64 anulata = number("ANULATA"), anulataPreluata = number("ANULATA_PRELUATA");
    // Cancellations count only with a status chosen as well; "D" with ANULATA empty skips these
    // checks. With NOUA 1, PRELUATA 2 and ANULATA 5, ANULATA_PRELUATA has to be above 0 and none
    // of 1, 2 and 5.
    const bool anulari = value("GenerareAnulari") == QLatin1String("D") && anulata > 0;
    if (anulari) {
        if (anulata == noua || anulata == preluata)
            Problems << EditorText("mlSTrebuieSaFieDiferitDeNouaSiPreluata", {label("ANULATA")});
        if (!(anulataPreluata > 0 && anulataPreluata != noua && anulataPreluata != preluata &&
              anulataPreluata != anulata))
            Problems << EditorText("mlSObligatoriuCandExistaStatusAnulataDiferitDeCelelalte", {label("ANULATA_PRELUATA")});
    }
    const qint64 completat = number("COMPLETAT");
    const bool retururi = value("GenerareRetur") == QLatin1String("D") && completat > 0;
    // Returns need these settings by themselves, cancellations only when GenerareFactStorno is "D"
    // too. One condition for both keeps the same problem from being listed twice.
    if ((anulari && value("GenerareFactStorno") == QLatin1String("D")) || retururi) {
        required("GestiuneRetur", "mlSObligatoriuPentruFacturileStornoRetur");
        if (number("CORECTIE") < 1)
            Problems << EditorText("mlSObligatoriePentruFacturileStornoRetur", {label("CORECTIE")});
        required("PDFListVer", "mlSObligatoriuPentruFacturileStornoRetur");
    }
    // Compared with COMPLETAT alone, not with the order statuses above. With COMPLETAT 4, the
    // values 0 and 4 are refused and 5 passes.
    const qint64 completatPreluat = number("COMPLETAT_PRELUAT");
    if (retururi && !(completatPreluat > 0 && completatPreluat != completat))
        Problems << EditorText("mlSObligatoriuCandExistaStatusReturDePreluatDiferitDeEl", {label("COMPLETAT_PRELUAT")});
}

void TZevuRavodaSettings::ValidatePrices(QStringList& Problems)
{
    TMemTable& table = *FPreturi;
    // Made before the bookmark is taken, because it posts or drops the pending edit, which can
    // change the current row.
    TRowWalk walk(table);
    const TBookmark current = table.GetBookmark();
    QSet<QString> seen;
    int line = 0;
    walk.Each([&](const QString& grupa, const QString& simbol) {
        // Counts every row from 1, faulty ones included, so the number in a message is the row's
        // place in the table.
        ++line;
        const QString lineNumber = QString::number(line);
        qint64 id = 0;
        // Ids are compared as text, as the keys of the file are: "7" and "07" are two groups. A
        // group on three rows is reported twice, at its second and third row.
        if (WholeNumber(grupa, id) && id > 0) {
            if (seen.contains(grupa.toCaseFolded()))
                Problems << EditorText("mlGrupeleDePretGrupaSApareDeDouaOri", {grupa});
            else
                seen.insert(grupa.toCaseFolded());
        } else {
            Problems << EditorText("mlGrupeleDePretLiniaSIdulGrupeiZevuRavodaTrebuieSaFieNumeric", {lineNumber});
        }
        if (simbol.isEmpty())
            Problems << EditorText("mlGrupeleDePretLiniaSLipsesteSimbolulCategorieiDePretZQE", {lineNumber});
    });
    // Puts the operator back on the row that was current before the check.
    if (!current.isEmpty() && table.BookmarkValid(current))
        table.GotoBookmark(current);
}

bool TZevuRavodaSettings::SaveSettings()
{
    QStringList problems;
    ValidateSettings(problems);
    if (!problems.isEmpty()) {
        QString text = EditorText("mlSetarileAuProblemePeCareInterfataLeRefuzaLaPornire") + CRLF + CRLF;
        for (const QString& p : problems)
            text += p + CRLF;
        text += CRLF + EditorText("mlSalveziTotusi");
        // Problems do not forbid saving, but any answer other than mrYes returns before the backup
        // and the file are touched.
        if (ShowMessageBox(text, mtWarning, mbYesNo, mbNo) != mrYes)
            return false;
    }
    TBackupCopy backup(FFileName);
    try {
        WriteFile();
        // Reached only when WriteFile has not raised; after a failure the backup goes away
        // uncommitted.
        backup.Commit();
    } catch (const std::exception& e) {
        ShowMessageOk(ShowMessageBox,
                      EditorText("mlNuPotScrieFisierulS", {FFileName}) + CRLF + CRLF + QString::fromUtf8(e.what()),
                      mtError);
        // FModificat is not cleared on this way out, so the changes still count as unsaved.
        return false;
    }
    FModificat = false;
    FFileIsNew = false;
    ShowMessageOk(ShowMessageBox,
                  EditorText("mlSetarileAuFostSalvate") + CRLF + CRLF +
                      EditorText("mlInterfataCitesteFisierulDoarLaPornire"),
                  mtInformation);
    return true;
}

void TZevuRavodaSettings::WriteFile()
{
    // Read again now: what other programs wrote meanwhile outside our keys stays.
    TMemIniFile ini(FFileName);
    for (size_t row = 0; row < SettingDefs.size(); ++row) {
        const TSetareDef& def = SettingDefs[row];
        const QString section = QLatin1String(def.Sectiune);
        const QString key = QLatin1String(def.Cheie);
        const QString value = RowValue(row);
        // The default tells an absent key from an empty one. For the value "X", an absent key or
        // an old "Y" is written, an old "X" is not.
        const QString old = ini.ReadString(section, key, Missing);
        // An empty value goes only over a key that is there; an unchanged line keeps its bytes.
        if (old == Missing ? !value.isEmpty() : old != value)
            ini.WriteString(section, key, value);
        // A key the file names twice keeps only its first line, the one the
        // form showed and wrote: a reader that takes the last copy (the
        // service's may) would read the old value.
        ini.DeleteLaterCopies(section, key);
    }
    WritePrices(ini);
    // Up to here the changes are in memory. If this check raises, UpdateFile is not reached and
    // SaveSettings shows the message.
    CheckReplaceable(FFileName);
    ini.UpdateFile();
}

void TZevuRavodaSettings::WritePrices(TMemIniFile& Ini)
{
    // Later rows win over earlier ones with the same id, as key after key would.
    QList<QPair<QString, QString>> rows;
    {
        TRowWalk walk(*FPreturi);
        walk.Each([&](const QString& grupa, const QString& simbol) {
            // A row without a group has no key to be written under, so it stays in the table but
            // not in the file. The symbol is upper-cased for the file alone; the table keeps it as
            // typed.
            if (!grupa.isEmpty())
                rows.append({grupa, simbol.toUpper()});
        });
        FPreturi->First();
    }
    // The section stays where it is, with its comments: only its keys change.
    for (const QString& key : Ini.ReadSection(Preturi)) {
        // Keys whose row was deleted or renamed go. With 5 and 7 in the file and rows 7 and 9, 5
        // is deleted, 7 stays and the loop below adds 9.
        bool kept = false;
        for (const auto& row : rows)
            kept = kept || SameText(row.first, key);
        if (!kept)
            Ini.DeleteKey(Preturi, key);
    }
    // One line per group, as the rows are: a group the file names twice
    // keeps only the line written here.
    for (const auto& [grupa, simbol] : rows) {
        // Read again for each row, so it sees what earlier rows wrote: with rows 7=A and 7=B, the
        // second finds "A" and puts "B" over it.
        const QString old = Ini.ReadString(Preturi, grupa, Missing);
        if (old == Missing || old != simbol)
            Ini.WriteString(Preturi, grupa, simbol);
        Ini.DeleteLaterCopies(Preturi, grupa);
    }
}
