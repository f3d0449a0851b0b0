/*
 * Turns a kind number from 0 to 5 into a call to the ZevuRavoda service, and the JSON answer into
 * rows to pick from or lines of text. Two constant tables drive it: one gives the client method
 * and the JSON members to read for a kind, the other the kinds the overview shows. ReadList and
 * Overview make a client with NewClient, call the table's method and pass the parsed answer to the
 * static ListRows and OverviewSection, which make no calls themselves. The public settings must be
 * in place before either is called, as they are copied into each new client.
 */
#include "app/ZevuRavodaLists.h"

#include "app/EditorTexts.h"
#include "app/JsonText.h"
#include "framework/core/TavrServerWait.h"
#include "framework/core/TavrUiRoutines.h"
#include "platform/Exceptions.h"

namespace {

const QString CRLF2 = QStringLiteral("\r\n\r\n");
// The lines under a section's heading stand two blanks in.
const QString Indent = QStringLiteral("  ");

// Array is the member of the answer that holds the list; Id, Name and Detail are members of each
// element in it.
struct TListDef {
    const char* Title; // the catalogue item
    bool (TZevuRavoda::*Method)();
    const char* Array;
    const char* Id;
    const char* Name;
    const char* Detail; // none when null
};

// By kind; kind 5 keeps only the series of type "CORRECTION".
const TListDef ListDefs[] = {
    {"mlCatalogulZevuRavoda", &TZevuRavoda::GetInventories, "inventories", "inventory_id", "name", nullptr},
    {"mlGrupaDePretZevuRavoda", &TZevuRavoda::GetPriceGroups, "price_groups", "price_group_id", "name", "currency"},
    {"mlStatusulComenziiInZevuRavoda", &TZevuRavoda::GetOrderStatusList, "statuses", "id", "name", nullptr},
    {"mlStatusulReturuluiInZevuRavoda", &TZevuRavoda::GetOrderReturnStatusList, "statuses", "id", "name", nullptr},
    {"mlStatusulProdusuluiDinReturInZevuRavoda", &TZevuRavoda::GetOrderReturnProductStatuses,
     "order_return_product_statuses", "status_id", "name", nullptr},
    {"mlSeriaDeCorectieZevuRavoda", &TZevuRavoda::GetSeries, "series", "id", "name", "format"},
};
// Has to stay the index of the series row in ListDefs: ListRows compares the kind with it, and a
// row put in before that one would move the type filter to another list.
constexpr int CorrectionSeries = 5;

struct TOverviewSection {
    const char* Heading; // the catalogue item
    int Kind; // the list it shows
};
// The sections appear in this order. The number of rows has to match OverviewSectionCount, because
// SectionHead checks its index against that constant and not against this table.
const TOverviewSection OverviewSections[] = {
    {"mlCataloageINVENTORYID", 0},
    {"mlGrupeDePretPRETURI", 1},
    {"mlStatusuriComenziSTATUSCOMANDA", 2},
    {"mlStatusuriRetururiSTATUSRETUR", 3},
};

const TListDef& ListDef(int Kind)
{
    if (Kind < 0 || Kind >= int(std::size(ListDefs)))
        throw Exception(QStringLiteral("Lista ZevuRavoda necunoscuta: %1").arg(Kind));
    return ListDefs[Kind];
}

// The answer's list: none when the member is missing or null; an answer
// whose member is something else is not one this program understands.
const nlohmann::ordered_json* AnswerArray(const nlohmann::ordered_json& answer, const char* Name)
{
    if (!answer.is_object())
        return nullptr;
    const auto it = answer.find(Name);
    if (it == answer.end() || it->is_null())
        return nullptr;
    if (!it->is_array())
        throw Exception(EditorText("mlRaspunsulZevuRavodaAreSCareNuEsteOLista", {QLatin1String(Name)}));
    // Points into the answer, so it holds only as long as the caller's JSON does.
    return &*it;
}

QString Member(const nlohmann::ordered_json& Element, const char* Name)
{
    return Name ? JsonMemberText(Element, Name) : QString();
}

// Restores the cursor on each way out of a scope, an early return or an exception included. A copy
// would restore it twice, hence the deleted copying.
struct THourGlass {
    THourGlass() { ShowHourGlass(); }
    ~THourGlass() { RestoreCursor(); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

} // namespace

QString TZevuRavodaLists::ListTitle(int Kind) { return EditorText(ListDef(Kind).Title); }

TZevuRavoda TZevuRavodaLists::NewClient(const QString& Token) const
{
    TZevuRavoda client(Token);
    client.BaseUrl = BaseUrl;
    client.Timeout = Timeout;
    client.MaxAnswerBytes = MaxAnswerBytes;
    client.CaCertificates = CaCertificates;
    return client;
}

bool TZevuRavodaLists::ReadList(const QString& Token, int Kind, TPickRows& Rows)
{
    Rows.clear();
    // Looked up ahead of the token check, so an unknown kind raises even with an empty token.
    const TListDef& def = ListDef(Kind);
    if (Token.isEmpty()) {
        ShowMessageOk(ShowMessageBox, EditorText("mlCompleteazaIntaiTokenulAPIPaginaZevuRavoda"), mtWarning);
        return false;
    }
    {
        // This block ends the hour-glass before the message about an empty list is shown.
        const THourGlass hourGlass;
        TZevuRavoda client = NewClient(Token);
        if (!(client.*def.Method)()) {
            ShowFailureOk(ShowMessageBox, client.ErrorText(), client.Failure.Kind == TRestFailure::Cancelled);
            return false;
        }
        Rows = ListRows(Kind, client.ResponseObj());
    }
    // For kind 5 this also covers an account that has series, but none of type CORRECTION.
    if (Rows.isEmpty()) {
        ShowMessageOk(ShowMessageBox,
                      EditorText("mlInContulZevuRavodaNuExistaNimicDeAlesS", {ListTitle(Kind)}),
                      mtInformation);
        return false;
    }
    return true;
}

bool TZevuRavodaLists::Overview(const QString& Token, QStringList& Lines)
{
    Lines.clear();
    if (Token.isEmpty()) {
        ShowMessageOk(ShowMessageBox, EditorText("mlCompleteazaIntaiTokenulAPI"), mtWarning);
        return false;
    }
    const THourGlass hourGlass;
    TZevuRavoda client = NewClient(Token);
    // Why the remaining sections are not called; empty while calls go on. Once set it stays, so a
    // silent server is waited for once and not up to four times.
    QString notRead;
    for (int section = 0; section < OverviewSectionCount; ++section) {
        if (!notRead.isEmpty()) {
            Lines << SectionHead(section) << Indent + EditorText("mlNecititS", {notRead}) << QString();
            continue;
        }
        // One client serves all sections, so its error and its answer have to be used before the
        // next call.
        const bool ok = (client.*ListDef(OverviewSections[section].Kind).Method)();
        // A wait the operator gave up leaves the section unread, as the
        // ones after it, rather than in error.
        if (!ok && client.Failure.Kind == TRestFailure::Cancelled) {
            // Given up with a wait around it: no overview shows, that wait's
            // caller says it (or, should that wait's work come through after
            // all, the section's give-up is said then).
            if (LeftToServerWait([show = ShowMessageBox, text = client.ErrorText()] {
                    // Both values are captured by copy, since this may run after Overview has
                    // returned and its client is gone.
                    ShowMessageOk(show, text, mtInformation);
                }))
                return false;
            Lines << SectionHead(section) << Indent + EditorText("mlNecititS", {client.ErrorText()}) << QString();
            notRead = EditorText("mlAiOpritAsteptarea");
            continue;
        }
        // The section's one error line: the message's lines run on.
        Lines << OverviewSection(section, ok, client.ResponseObj(),
                                 ok ? QString() : client.ErrorText().replace(CRLF2, QStringLiteral(" ")));
        // Other failures stay in their own section and the next one is still tried. After a
        // timeout in section 1, sections 2 and 3 get just their heading and this reason.
        if (!ok && client.Failure.Kind == TRestFailure::Timeout)
            notRead = EditorText("mlServerulNuARaspunsLaCerereaDeMaiSus");
    }
    return true;
}

TPickRows TZevuRavodaLists::ListRows(int Kind, const nlohmann::ordered_json& Answer)
{
    const TListDef& def = ListDef(Kind);
    TPickRows rows;
    if (const nlohmann::ordered_json* items = AnswerArray(Answer, def.Array)) {
        for (const nlohmann::ordered_json& e : *items) {
            if (Kind == CorrectionSeries &&
                JsonMemberText(e, "type").compare(QLatin1String("CORRECTION"), Qt::CaseInsensitive) != 0)
                continue;
            // The tab is there even without a detail, so the name ends at it for every kind. A
            // group "Retail" in RON gives "Retail", a tab, "RON".
            rows.append({Member(e, def.Id), Member(e, def.Name) + QLatin1Char('\t') + Member(e, def.Detail)});
        }
    }
    return rows;
}

QStringList TZevuRavodaLists::SectionHead(int Section)
{
    if (Section < 0 || Section >= OverviewSectionCount)
        throw Exception(QStringLiteral("Sectiune necunoscuta: %1").arg(Section));
    const QString heading = EditorText(OverviewSections[Section].Heading);
    return {heading, QString(heading.size(), QLatin1Char('-'))};
}

QStringList TZevuRavodaLists::OverviewSection(int Section, bool Ok, const nlohmann::ordered_json& Answer,
                                              const QString& Error)
{
    QStringList lines = SectionHead(Section);
    const TListDef& def = ListDef(OverviewSections[Section].Kind);
    // With Ok false the answer is not looked at, so Overview can pass whatever the client holds
    // after a failed call.
    if (!Ok) {
        lines << Indent + EditorText("mlEroareS", {Error});
    } else {
        const nlohmann::ordered_json* items = AnswerArray(Answer, def.Array);
        if (!items || items->empty())
            lines << Indent + EditorText("mlNimic");
        else
            for (const nlohmann::ordered_json& e : *items) {
                // An id of 12 characters or more keeps one blank before the
                // name, so that the two never read as one.
                const QString id = Member(e, def.Id);
                // Padding does not cut: id "57" gets ten blanks, so its name starts in column 15,
                // while an id of 13 characters stays whole and gets the one blank.
                QString line = Indent + id.leftJustified(12) +
                               (id.size() >= 12 ? QStringLiteral(" ") : QString()) + Member(e, def.Name);
                if (def.Detail)
                    line += QStringLiteral("  (") + Member(e, def.Detail) + QLatin1Char(')');
                lines << line;
            }
    }
    lines << QString();
    return lines;
}
