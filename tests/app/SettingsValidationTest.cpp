// The checks the integration service makes at its start, one problem line
// per broken rule, in the order of the rules.
#include "SettingsTestSupport.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <gtest/gtest.h>

namespace {

using TValues = std::initializer_list<QPair<const char*, const char*>>;

// Settings the service accepts: orders, cancellations, storno invoices and
// returns all on, so that every rule is reached.
void SetValid(TZevuRavodaSettings& s)
{
    // NOUA, PRELUATA, ANULATA and ANULATA_PRELUATA hold 1 to 4, COMPLETAT and COMPLETAT_PRELUAT 10
    // and 11. Keep them different: a case breaks one inequality by changing one key, as ANULATA
    // set to 1 meets NOUA.
    SetSettings(s, {{"DBTYPE", "1"}, {"DBNAME", "srv:5433"}, {"PG_DBNAME", "erp"}, {"NumeFirma", "demo"},
                    {"CodSubunitate", "2"}, {"IntervalUpdate", "1"}, {"TimeOutConectareOracle", "180"},
                    {"Token_ZevuRavoda", "tok"}, {"INVENTORY_ID", "307"}, {"Gestiune", "1;2"}, {"IDArtCol", "0"},
                    {"OraUpdatePret", "07:30;13:00"}, {"PreluareComenzi", "D"}, {"DataInceputComenzi", "01.02.2024"},
                    {"IDPartCol", "0"}, {"SimbolCont", "371"}, {"IDArt_TaxaLivrare", "TAXA"},
                    {"IPRestServer", "127.0.0.1"}, {"PortRestServer", "8080"}, {"NOUA", "1"}, {"PRELUATA", "2"},
                    {"ANULATA", "3"}, {"ANULATA_PRELUATA", "4"}, {"GenerareAnulari", "D"},
                    {"GenerareFactStorno", "D"}, {"GestiuneRetur", "5"}, {"PDFListVer", "1"}, {"CORECTIE", "9"},
                    {"GenerareRetur", "D"}, {"COMPLETAT", "10"}, {"COMPLETAT_PRELUAT", "11"},
                    {"PRODUS_ACCEPTAT", "12"}});
    SetPrices(s, {{"7", "EN"}, {"8", "DT"}});
}

// Collects the lines of one validation run in a new list, so nothing is carried over from an
// earlier call. The settings are not const: validating can post or drop a row still being edited
// in the price table.
QStringList Problems(TZevuRavodaSettings& s)
{
    QStringList problems;
    s.ValidateSettings(problems);
    return problems;
}

// One change to the valid settings and the complete list of lines it must give. Changes only views
// the array made by its braces, so write the cases in place, as below, where that array lives as
// long as the table of cases.
struct TCase {
    const char* What;
    TValues Changes;
    QStringList Expected;
};

// The ending shared by three messages in the table below; the leading blank belongs to it, since
// it is joined directly to the word before.
const QString Storno = QStringLiteral(" pentru facturile storno / retur");

// The base of the other tests: if this fails, their extra lines may come from SetValid and not
// from the rule under test.
TEST(SettingsValidation, ValidSettingsHaveNoProblem)
{
    TZevuRavodaSettings s(QStringLiteral("x.ini"));
    SetValid(s);
    EXPECT_EQ(Problems(s), QStringList());
}

TEST(SettingsValidation, EachRuleGivesItsLine)
{
    // The number format and the need for a value are separate rules, so one setting can give two
    // lines: INVENTORY_ID "abc" breaks both, while "0" is a number and breaks only the second. An
    // empty value passes the format rule. Several cases expect an empty list; they pin down what
    // is tolerated, such as blanks around a number, or which switch turns a group of rules off.
    const TCase cases[] = {
        {"negative number", {{"CodSubunitate", "-1"}}, {"Cod subunitate : trebuie sa fie un numar"}},
        {"not a whole number", {{"IntervalUpdate", "1,5"}}, {"Interval rulare (minute) : trebuie sa fie un numar"}},
        {"letters in a port", {{"PortRestServer", "80a"}}, {"Port RestServer : trebuie sa fie un numar"}},
        {"beyond 64 bits", {{"TimeOutConectareOracle", "99999999999999999999"}},
         {"Asteptare la pornire (secunde) : trebuie sa fie un numar"}},
        {"blanks around a number", {{"PDFListVer", " 3 "}}, {}},
        {"required database", {{"DBNAME", "  "}}, {"Baza de date : obligatoriu"}},
        {"required token and warehouses", {{"Token_ZevuRavoda", ""}, {"Gestiune", ""}},
         {"Gestiuni publicate : obligatoriu", "Token API : obligatoriu"}},
        {"catalogue empty", {{"INVENTORY_ID", ""}}, {"Catalog (inventory_id) : obligatoriu, numeric"}},
        {"catalogue zero", {{"INVENTORY_ID", "0"}}, {"Catalog (inventory_id) : obligatoriu, numeric"}},
        {"catalogue not a number", {{"INVENTORY_ID", "abc"}},
         {"Catalog (inventory_id) : trebuie sa fie un numar", "Catalog (inventory_id) : obligatoriu, numeric"}},
        {"hour out of range", {{"OraUpdatePret", "07:30;25:00"}},
         {"Ore trimitere preturi : \"25:00\" nu e o ora HH:MM"}},
        {"empty entries and blanks are ignored", {{"OraUpdatePret", " 07:30 ;; 13:00;"}}, {}},
        {"every bad entry trimmed", {{"OraUpdatePret", "7.30; 12:60 ;abc"}},
         {"Ore trimitere preturi : \"7.30\" nu e o ora HH:MM", "Ore trimitere preturi : \"12:60\" nu e o ora HH:MM",
          "Ore trimitere preturi : \"abc\" nu e o ora HH:MM"}},
        {"client column", {{"IDPartCol", "-1"}}, {"Coloana cheie client : obligatoriu cand se preiau comenzi"}},
        {"rest server", {{"IPRestServer", ""}, {"PortRestServer", ""}},
         {"Adresa RestServer : obligatoriu cand se preiau comenzi",
          "Port RestServer : obligatoriu cand se preiau comenzi"}},
        {"new and taken statuses equal", {{"PRELUATA", "1"}, {"ANULATA_PRELUATA", "4"}},
         {"Status comanda noua / preluata : obligatorii si diferite cand se preiau comenzi"}},
        {"new status missing", {{"NOUA", ""}},
         {"Status comanda noua / preluata : obligatorii si diferite cand se preiau comenzi"}},
        {"date out of the calendar", {{"DataInceputComenzi", "31.02.2024"}},
         {"Comenzi adaugate de la : data eronata (formatul este zz.ll.aaaa)"}},
        {"date in another form", {{"DataInceputComenzi", "2024-02-01"}},
         {"Comenzi adaugate de la : data eronata (formatul este zz.ll.aaaa)"}},
        {"date with one-digit day and month", {{"DataInceputComenzi", "1.2.2024"}}, {}},
        {"cancelled equals new", {{"ANULATA", "1"}},
         {"Status comanda anulata : trebuie sa fie diferit de noua si preluata"}},
        {"cancelled-handled equals cancelled", {{"ANULATA_PRELUATA", "3"}},
         {"Status anulata preluata : obligatoriu cand exista status anulata, diferit de celelalte"}},
        {"cancelled-handled missing", {{"ANULATA_PRELUATA", ""}},
         {"Status anulata preluata : obligatoriu cand exista status anulata, diferit de celelalte"}},
        {"storno and return needs",
         {{"GestiuneRetur", ""}, {"CORECTIE", ""}, {"PDFListVer", ""}},
         {"Gestiune storno / retur : obligatoriu" + Storno, "Serie corectii ZevuRavoda : obligatorie" + Storno,
          "Versiune lista PDF factura : obligatoriu" + Storno}},
        {"returns alone need storno settings",
         {{"GenerareAnulari", "N"}, {"GestiuneRetur", ""}},
         {"Gestiune storno / retur : obligatoriu" + Storno}},
        {"cancellations without storno and without returns need none",
         {{"GenerareFactStorno", "N"}, {"GenerareRetur", "N"}, {"GestiuneRetur", ""}, {"CORECTIE", ""}}, {}},
        {"no cancelled status: no cancellation rules",
         {{"ANULATA", ""}, {"ANULATA_PRELUATA", ""}, {"GenerareRetur", "N"}, {"GestiuneRetur", ""}}, {}},
        {"taken return equals return", {{"COMPLETAT_PRELUAT", "10"}},
         {"Status retur preluat : obligatoriu cand exista status retur de preluat, diferit de el"}},
        {"orders off: none of their rules",
         {{"PreluareComenzi", "N"}, {"IDPartCol", "-1"}, {"NOUA", ""}, {"DataInceputComenzi", "x"},
          {"ANULATA", "1"}, {"GestiuneRetur", ""}, {"COMPLETAT_PRELUAT", ""}},
         {}},
    };
    for (const TCase& c : cases) {
        TZevuRavodaSettings s(QStringLiteral("x.ini"));
        // The valid values go in first and the changes overwrite them; the other way round
        // SetValid would undo the changes. A new object for each case keeps one case's changes out
        // of the next.
        SetValid(s);
        SetSettings(s, c.Changes);
        // Compares the whole list, so a line too many or in the wrong place fails as well as a
        // missing one.
        EXPECT_EQ(Problems(s), c.Expected) << c.What;
    }
}

TEST(SettingsValidation, PriceGroupRules)
{
    // Ids are compared as trimmed text, not as numbers: " 7 " repeats "7", but "07" does not. A
    // repeated id is reported by its value, the other faults by row, counted from 1. A row can
    // give two lines, the id before the symbol, and a symbol made of blanks counts as missing.
    struct {
        const char* What;
        std::initializer_list<QPair<const char*, const char*>> Rows;
        QStringList Expected;
    } cases[] = {
        {"7 and 07 are different ids", {{"7", "EN"}, {"07", "DT"}}, {}},
        {"the same id twice", {{"7", "EN"}, {" 7 ", "DT"}}, {"Grupele de pret : grupa 7 apare de doua ori"}},
        {"id not a number, symbol missing", {{"7", "EN"}, {"abc", " "}},
         {"Grupele de pret, linia 2 : id-ul grupei ZevuRavoda trebuie sa fie numeric",
          "Grupele de pret, linia 2 : lipseste simbolul categoriei de pret ZQE"}},
        {"id zero and an empty row", {{"0", "EN"}, {"", ""}},
         {"Grupele de pret, linia 1 : id-ul grupei ZevuRavoda trebuie sa fie numeric",
          "Grupele de pret, linia 2 : id-ul grupei ZevuRavoda trebuie sa fie numeric",
          "Grupele de pret, linia 2 : lipseste simbolul categoriei de pret ZQE"}},
        {"no rows", {}, {}},
    };
    for (const auto& c : cases) {
        TZevuRavodaSettings s(QStringLiteral("x.ini"));
        SetValid(s);
        // Replaces the two rows from SetValid, so Rows is the entire table and the line numbers in
        // the messages match its order. With no rows the table stays empty, which is accepted.
        SetPrices(s, c.Rows);
        EXPECT_EQ(Problems(s), c.Expected) << c.What;
    }
}

// Breaks nine settings and one price row at once and expects twelve lines, because INVENTORY_ID
// and CORECTIE each break a format rule and a later one.
TEST(SettingsValidation, LinesComeInTheOrderOfTheRules)
{
    TZevuRavodaSettings s(QStringLiteral("x.ini"));
    SetValid(s);
    // The keys stand in the reverse of the order in which their rules report, so the order of the
    // lines cannot come from the order of setting. NOUA and ANULATA both become 2, the value
    // PRELUATA already has, which breaks two status rules.
    SetSettings(s, {{"COMPLETAT_PRELUAT", ""}, {"CORECTIE", "x"}, {"ANULATA", "2"}, {"DataInceputComenzi", "1.13.2024"},
                    {"NOUA", "2"}, {"SimbolCont", ""}, {"OraUpdatePret", "9"}, {"INVENTORY_ID", "-5"},
                    {"NumeFirma", ""}});
    SetPrices(s, {{"x", "EN"}});
    EXPECT_EQ(Problems(s),
              QStringList({"Catalog (inventory_id) : trebuie sa fie un numar",
                           "Serie corectii ZevuRavoda : trebuie sa fie un numar", "Firma (schema) : obligatoriu",
                           "Catalog (inventory_id) : obligatoriu, numeric",
                           "Ore trimitere preturi : \"9\" nu e o ora HH:MM",
                           "Grupele de pret, linia 1 : id-ul grupei ZevuRavoda trebuie sa fie numeric",
                           "Tip contabil rezervari : obligatoriu cand se preiau comenzi",
                           "Status comanda noua / preluata : obligatorii si diferite cand se preiau comenzi",
                           "Comenzi adaugate de la : data eronata (formatul este zz.ll.aaaa)",
                           "Status comanda anulata : trebuie sa fie diferit de noua si preluata",
                           "Serie corectii ZevuRavoda : obligatorie pentru facturile storno / retur",
                           "Status retur preluat : obligatoriu cand exista status retur de preluat, diferit de el"}));
}

// Validation must see what is typed but not yet posted, and leave the user on the same row. The
// second half builds on the row the first half leaves in the table.
TEST(SettingsValidation, PendingPriceEditIsCheckedAndTheCurrentRowKept)
{
    TZevuRavodaSettings s(QStringLiteral("x.ini"));
    SetValid(s);
    TMemTable& table = *s.MPreturi();
    table.Locate(QStringLiteral("GRUPA"), QStringLiteral("7"));
    // No Post follows: the row has an id and no symbol, and is still in edit when validation
    // starts.
    table.Append();
    table.FieldByName(QStringLiteral("GRUPA"))->SetAsString(QStringLiteral("7"));
    EXPECT_EQ(Problems(s), QStringList({"Grupele de pret : grupa 7 apare de doua ori",
                                        "Grupele de pret, linia 3 : lipseste simbolul categoriei de pret ZQE"}));
    // The typed row has been posted, faults included: two rows from SetValid and this one make
    // three, and it is still the current row.
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.RecNo(), 3);

    // A new row nobody typed into is dropped, not reported.
    table.First();
    // Starts from row 1 and fills in no field. The same two lines are expected again because the
    // faulty third row was posted above and is still there.
    table.Append();
    EXPECT_EQ(Problems(s), QStringList({"Grupele de pret : grupa 7 apare de doua ori",
                                        "Grupele de pret, linia 3 : lipseste simbolul categoriei de pret ZQE"}));
    EXPECT_EQ(table.RecordCount(), 3);
    // With the untouched row gone, the cursor is back on the row that was current before Append.
    EXPECT_EQ(table.RecNo(), 1);
}

} // namespace
