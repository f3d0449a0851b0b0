/*
 * Holds the table that describes the program's settings, one row each, together with the small
 * functions that read it. A row gives the section, the key, the default and the accepted codes,
 * then the kind of control, its place and its Romanian texts. Other code refers to a setting by
 * its row index, which FindSetting obtains from the key and SettingControlName turns into a
 * control's name. Inserting a row therefore shifts the indexes after it, and SettingCount must
 * change with it: too many rows do not compile, while too few leave blank entries at the end.
 */
#include "app/SettingDefs.h"

namespace {
// Section names that several rows share; "SERII" is written out in its single row. In the tsCombo
// rows the code list and the list of shown texts run in parallel, so they need the same length and
// order: in "DBTYPE" the code "0" stands beside "Oracle" and "1" beside "PostgreSQL". The tsDN
// rows have "D" or "N" as their default.
constexpr const char* Cfg = "Configurari";
constexpr const char* Cmd = "STATUS_COMANDA";
constexpr const char* Ret = "STATUS_RETUR";
} // namespace

// Rows in the order of the main form's pages, which is also the order of the
// checks and of the writes.
const std::array<TSetareDef, SettingCount> SettingDefs = {{
    {Cfg, "DBTYPE", "0", "0|1", tsCombo, false, 1, -1, "Tip baza de date", "Motorul bazei de date ZQE",
     "Oracle|PostgreSQL"},
    {Cfg, "DBNAME", "", "", tsText, false, 1, -1, "Baza de date",
     "Oracle: numele bazei (TNS). PostgreSQL: serverul, optional cu portul (server:port)", ""},
    {Cfg, "PG_DBNAME", "postgres", "", tsText, false, 1, -1, "Baza PostgreSQL", "Doar pentru PostgreSQL: numele bazei",
     ""},
    {Cfg, "NumeFirma", "", "", tsText, false, 1, -1, "Firma (schema)", "Schema firmei din ZQE", ""},
    {Cfg, "CodSubunitate", "2", "", tsText, true, 1, 14, "Cod subunitate",
     "Subunitatea pe care se citesc preturile si se scriu comenzile (aceeasi cu a carnetului de comenzi online)", ""},
    {Cfg, "IntervalUpdate", "1", "", tsText, true, 1, -1, "Interval rulare (minute)", "La cate minute ruleaza interfata",
     ""},
    {Cfg, "TimeOutConectareOracle", "180", "", tsText, true, 1, -1, "Asteptare la pornire (secunde)",
     "Cat asteapta interfata la pornire baza de date si RestServer-ul", ""},
    {Cfg, "Token_ZevuRavoda", "", "", tsText, false, 2, -1, "Token API",
     "Tokenul API al contului ZevuRavoda (il genereaza clientul din panoul ZevuRavoda)", ""},
    {Cfg, "INVENTORY_ID", "", "", tsText, true, 2, 0, "Catalog (inventory_id)",
     "Catalogul de produse ZevuRavoda (numeric). Lista cataloagelor: butonul de mai jos", ""},
    {Cfg, "Gestiune", "", "", tsText, false, 3, 10, "Gestiuni publicate",
     "Codurile gestiunilor ZQE (separate cu ;) al caror stoc se publica. Rezervarile comenzilor se fac pe prima", ""},
    {Cfg, "IDArtCol", "CODEXTERN", "CODEXTERN|CODINTERN|CODCNAS", tsCombo, false, 3, -1, "Coloana SKU articol",
     "Coloana din articol cu SKU-ul ZevuRavoda. Aceeasi cu cautarea articolelor din RestServer (IDArticole)",
     "Cod extern|Cod intern|Cod CNAS"},
    {Cfg, "UpdateStoc", "D", "", tsDN, false, 3, -1, "Trimite stocurile", "Nebifat = stocurile nu se trimit deloc", ""},
    {Cfg, "SimulareStoc", "N", "", tsDN, false, 3, -1, "Simulare stocuri",
     "Stocurile nu se trimit: diferentele se scriu in ModificariStocZevuRavoda.txt / .csv", ""},
    {Cfg, "InclusivStocPromis", "N", "", tsDN, false, 3, -1, "Scade stocul promis",
     "Din stoc se scad cantitatile ramase pe comenzile ZevuRavoda neonorate si fara rezervari", ""},
    {Cfg, "UpdatePret", "D", "", tsDN, false, 3, -1, "Trimite preturile", "Nebifat = preturile nu se trimit deloc", ""},
    {Cfg, "SimularePret", "N", "", tsDN, false, 3, -1, "Simulare preturi",
     "Preturile nu se trimit: se scriu in ModificariPretZevuRavoda.txt / .csv", ""},
    {Cfg, "OraUpdatePret", "", "", tsText, false, 3, -1, "Ore trimitere preturi",
     "HH:MM, mai multe separate cu ; (ex. 07:30;13:00). Gol = la fiecare rulare", ""},
    {Cfg, "PreluareComenzi", "D", "", tsDN, false, 4, -1, "Preia comenzile",
     "Nebifat = comenzile nu se preiau (nici anularile si retururile)", ""},
    {Cfg, "DataInceputComenzi", "", "", tsText, false, 4, -1, "Comenzi adaugate de la",
     "zz.ll.aaaa: doar comenzile adaugate de la aceasta data (gol = toate)", ""},
    {Cfg, "IDPartCol", "", "CODEXTERN|CODINTERN", tsCombo, false, 4, -1, "Coloana cheie client",
     "Coloana din partener cu cheia clientului (telefon + email). Aceeasi cu cautarea partenerilor din RestServer "
     "(IDParteneri)",
     "Cod extern|Cod intern"},
    {Cfg, "SimbolCont", "", "", tsText, false, 4, 13, "Tip contabil rezervari",
     "Simbolul tipului contabil pentru rezervarile de stoc ale comenzilor", ""},
    {Cfg, "IDArt_TaxaLivrare", "", "", tsText, false, 4, -1, "Articol taxa de livrare",
     "Codul articolului (in coloana SKU) pe care se pune taxa de livrare", ""},
    {Cfg, "IPRestServer", "", "", tsText, false, 4, -1, "Adresa RestServer", "Adresa RestServer-ului deschis pe firma",
     ""},
    {Cfg, "PortRestServer", "", "", tsText, true, 4, -1, "Port RestServer", "Portul RestServer-ului", ""},
    {Cmd, "NOUA", "", "", tsText, true, 4, 2, "Status comanda noua",
     "Id-ul statusului ZevuRavoda al comenzilor de preluat", ""},
    {Cmd, "PRELUATA", "", "", tsText, true, 4, 2, "Status comanda preluata",
     "Statusul pus pe comanda dupa preluarea in ZQE", ""},
    {Cmd, "ANULATA", "", "", tsText, true, 4, 2, "Status comanda anulata", "Optional: fara el anularile nu se citesc",
     ""},
    {Cmd, "ANULATA_PRELUATA", "", "", tsText, true, 4, 2, "Status anulata preluata",
     "Statusul pus pe comanda anulata dupa tratarea in ZQE (obligatoriu daca exista status anulata)", ""},
    {Cfg, "GenerareAnulari", "D", "", tsDN, false, 5, -1, "Trateaza anularile",
     "Nebifat = comenzile anulate nu se citesc", ""},
    {Cfg, "GenerareFactStorno", "D", "", tsDN, false, 5, -1, "Factura storno la anulare",
     "Nebifat = comanda facturata se anuleaza in ZQE fara factura storno", ""},
    {Cfg, "GestiuneRetur", "", "", tsText, true, 5, 11, "Gestiune storno / retur",
     "Codul gestiunii ZQE pe care se fac facturile storno si de retur (trebuie sa aiba simbol)", ""},
    {Cfg, "PDFListVer", "", "", tsText, true, 5, -1, "Versiune lista PDF factura",
     "Versiunea listei de factura (lista 101) cu care RestServer-ul face PDF-ul storno / retur", ""},
    {"SERII", "CORECTIE", "", "", tsText, true, 5, 5, "Serie corectii ZevuRavoda",
     "Id-ul seriei ZevuRavoda de tip CORRECTION, pentru corectia facturii", ""},
    {Cfg, "GenerareRetur", "D", "", tsDN, false, 5, -1, "Trateaza retururile", "Nebifat = retururile nu se citesc", ""},
    {Ret, "COMPLETAT", "", "", tsText, true, 5, 3, "Status retur de preluat",
     "Statusul de retur ZevuRavoda al retururilor de preluat (ex. Completat)", ""},
    {Ret, "COMPLETAT_PRELUAT", "", "", tsText, true, 5, 3, "Status retur preluat",
     "Statusul de retur pus dupa preluarea in ZQE", ""},
    {Ret, "PRODUS_ACCEPTAT", "", "", tsText, true, 5, 4, "Status produs acceptat",
     "Statusul produsului din retur care se factureaza (produsele refuzate nu se factureaza)", ""},
}};

// Looks at the key alone and returns the first match, so a key must be unique over the whole
// table, even between sections and regardless of capitals. The whole key has to match: "dbname"
// gives 1, the row of "DBNAME", and does not stop at "PG_DBNAME".
int FindSetting(const QString& Key)
{
    for (int i = 0; i < SettingCount; ++i)
        if (Key.compare(QLatin1String(SettingDefs[i].Cheie), Qt::CaseInsensitive) == 0)
            return i;
    // An unknown key is no error here; the caller must test for -1 before using the result as an
    // index.
    return -1;
}

// Splits a "|" list such as "CODEXTERN|CODINTERN" into its two entries.
QStringList SplitCodes(const QString& Codes)
{
    // Splitting an empty string would give a list with one empty entry, so a row without codes is
    // answered with an empty list instead. An empty part between two bars is kept, which leaves
    // the later entries at their positions.
    return Codes.isEmpty() ? QStringList() : Codes.split(QLatin1Char('|'));
}

// Builds the name from a letter for the kind of control and the key as the table spells it:
// "KUpdateStoc" for a tsDN row, "CDBTYPE" for a tsCombo row and "EDBNAME" for the rest. Changing a
// row's kind or key therefore changes the name too.
QString SettingControlName(int Row)
{
    // Row is not checked and must lie between 0 and SettingCount - 1; the cast would turn a -1
    // from FindSetting into a huge index.
    const TSetareDef& def = SettingDefs[size_t(Row)];
    const char* prefix = def.Tip == tsDN ? "K" : def.Tip == tsCombo ? "C" : "E";
    return QLatin1String(prefix) + QLatin1String(def.Cheie);
}
