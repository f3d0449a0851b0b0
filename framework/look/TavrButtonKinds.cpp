/*
 * Looks button kinds up in the generated tables, by ordinal with a bounds check or by identifier
 * or picture name with a binary search. Each of the two name searches builds its own sorted list
 * of ordinals on first use and keeps it, so the tables have to stay constant while the program
 * runs. An ordinal out of range gives an empty or "?" name, but asking for defaults that do not
 * exist throws.
 */
#include "framework/look/TavrButtonKinds.h"

#include "framework/core/TexteCtrl32.h"
#include "platform/RangeError.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

namespace {
// The kinds sorted by one of their names without regard to case, ties in
// ordinal order: two bytes a kind instead of a table of names.
using TKindName = const char* TButtonKindRow::*;
using TKindIndex = std::vector<std::uint16_t>;

TKindIndex KindsSortedBy(TKindName Field)
{
    TKindIndex index(ButtonKindCount);
    for (int k = 0; k < ButtonKindCount; ++k)
        index[k] = std::uint16_t(k);
    // Stability keeps kinds of equal name in ascending ordinal order, which both name lookups
    // below depend on.
    std::stable_sort(index.begin(), index.end(), [Field](std::uint16_t a, std::uint16_t b) {
        return qstricmp(ButtonKindRows[a].*Field, ButtonKindRows[b].*Field) < 0;
    });
    return index;
}

const char* NameOf(std::uint16_t Kind, TKindName Field) { return ButtonKindRows[Kind].*Field; }
const char* NameOf(const char* Name, TKindName) { return Name; }

// The run of Index whose name is Name (empty for none).
std::pair<TKindIndex::const_iterator, TKindIndex::const_iterator> KindsNamed(const TKindIndex& Index, TKindName Field,
                                                                             const QString& Name)
{
    // Tested before the conversion, because toLatin1 replaces a character it cannot hold, and the
    // replacement "?" is itself a picture name.
    for (const QChar c : Name)
        if (c.unicode() > 0x7F) // every name of the table is ASCII
            return {Index.end(), Index.end()};
    const QByteArray name = Name.toLatin1();
    // equal_range compares element with name and name with element, so both arguments go through
    // the NameOf overloads.
    return std::equal_range(Index.begin(), Index.end(), name.constData(), [Field](const auto& a, const auto& b) {
        return qstricmp(NameOf(a, Field), NameOf(b, Field)) < 0;
    });
}
} // namespace

bool IsButtonKind(int Kind) { return Kind >= 0 && Kind < ButtonKindCount; }

bool HasButtonKindDefaults(int Kind) { return Kind >= 0 && Kind < ButtonKindDefaultsCount; }

TTavrBtnInfo ButtonKindDefaults(int Kind)
{
    if (!HasButtonKindDefaults(Kind))
        throw ERangeError();
    const TButtonKindDefaultRow& r = ButtonKindDefaultRows[Kind];
    const QString catalogue = ButtonKindCaption(Kind);
    // The table's own caption is the fallback for a kind without a catalogue entry.
    return {catalogue.isEmpty() ? QString::fromLatin1(r.Caption) : catalogue, r.ModalResult, r.Width,
            QString::fromLatin1(r.Name)};
}

QString ButtonKindName(int Kind)
{
    return IsButtonKind(Kind) ? QString::fromLatin1(ButtonKindRows[Kind].Ident) : QString();
}

int ButtonKindFromName(const QString& Name)
{
    static const std::vector<std::uint16_t> byIdent = KindsSortedBy(&TButtonKindRow::Ident);
    const auto [from, to] = KindsNamed(byIdent, &TButtonKindRow::Ident, Name);
    // Where kinds share an identifier, the end of the run is the highest ordinal, and that one
    // wins.
    return from == to ? -1 : *(to - 1);
}

QString ButtonKindPictureName(int Kind)
{
    return IsButtonKind(Kind) ? QString::fromLatin1(ButtonKindRows[Kind].Picture) : QStringLiteral("?");
}

std::vector<int> ButtonKindsOfPicture(const QString& Name)
{
    static const std::vector<std::uint16_t> byPicture = KindsSortedBy(&TButtonKindRow::Picture);
    const auto [from, to] = KindsNamed(byPicture, &TButtonKindRow::Picture, Name);
    return std::vector<int>(from, to);
}
