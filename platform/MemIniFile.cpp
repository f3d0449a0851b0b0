#include "platform/MemIniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Offsets into the text are 32-bit: the text must stay below 4 GiB.
constexpr qsizetype kMaxText = qsizetype(std::numeric_limits<quint32>::max()) - 1;

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void CheckSection(const QString& section)
{
    if (HasLineBreak(section))
        throw EIniFileException(QStringLiteral("Invalid INI section name \"%1\"").arg(section));
}

void CheckKey(const QString& section, const QString& ident)
{
    CheckSection(section);
    if (Trim(ident).isEmpty() || HasLineBreak(ident) || ident.contains(QLatin1Char('=')))
        throw EIniFileException(QStringLiteral("Invalid INI key name \"%1\"").arg(ident));
}

// Whole files are scanned on every read and write: eight bytes at a time,
// in the order they stand (the first byte lowest).
quint64 Word(const char* p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = qbswap(word);
    return word;
}
constexpr quint64 Bytes8(unsigned char c) { return 0x0101010101010101ull * c; }
constexpr quint64 kHighBits = Bytes8(0x80);
// The high bit of each byte of a word that is zero; exact, as no carry crosses a byte.
quint64 ZeroBytes(quint64 word)
{
    constexpr quint64 kLow7 = Bytes8(0x7F);
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}
quint64 LineEndBytes(quint64 word) { return ZeroBytes(word ^ Bytes8('\n')) | ZeroBytes(word ^ Bytes8('\r')); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
// UTF-8 as text, keeping a byte-order mark at its start (a name or a value
// may begin with one; QString::fromUtf8 would drop it).
QString Utf8Text(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    return QChar(0xFEFF) + QString::fromUtf8(utf8.sliced(3));
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Where the line from p[i] ends: its first line end, or n.
qsizetype LineEnd(const char* p, qsizetype i, qsizetype n)
{
    for (; i + 8 <= n; i += 8)
        if (const quint64 ends = LineEndBytes(Word(p + i)))
            return i + std::countr_zero(ends) / 8;
    while (i < n && !IsLineEnd(p[i]))
        ++i;
    return i;
}

// Without surrounding blanks (characters up to and including " "), as Trim.
QByteArrayView TrimView(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && IsBlank(v[b]))
        ++b;
    while (e > b && IsBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

enum class LineKind { Other, Blank, Comment, Section, Key };
struct TLine {
    LineKind Kind = LineKind::Other;
    QByteArrayView Name;  // section or key name, trimmed
    QByteArrayView Value; // key value, trimmed
};

// One line (without its line end), as the platform's INI files read it.
TLine ParseLine(QByteArrayView raw)
{
    TLine line;
    const QByteArrayView t = TrimView(raw);
    if (t.isEmpty()) {
        line.Kind = LineKind::Blank;
    } else if (t[0] == ';') {
        line.Kind = LineKind::Comment;
    } else if (t.size() >= 2 && t[0] == '[' && t.back() == ']') {
        line.Kind = LineKind::Section;
        line.Name = TrimView(t.sliced(1, t.size() - 2));
    } else if (const qsizetype eq = t.indexOf('='); eq > 0) {
        line.Name = TrimView(t.first(eq));
        if (!line.Name.isEmpty()) {
            line.Kind = LineKind::Key;
            line.Value = TrimView(t.sliced(eq + 1));
        }
    }
    return line;
}

bool IsEntry(LineKind kind) { return kind == LineKind::Section || kind == LineKind::Key; }

// Names compare without regard to case, code point by code point as
// QString::compare does; the hash folds them the same way.
bool SameName(QByteArrayView a, QByteArrayView b)
{
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (AsciiLower(a[i]) != AsciiLower(b[i]))
                return false;
        return true;
    }
    return Utf8Text(a).compare(Utf8Text(b), Qt::CaseInsensitive) == 0;
}

// Spreads a hash so that its high bits, which pick the slot, depend on every bit.
quint64 Mix(quint64 h)
{
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// Hashes bytes eight at a time; lower turns the ASCII capitals of text known
// to be ASCII into small letters on the way.
quint32 WordHash(QByteArrayView bytes, bool lower)
{
    quint64 h = 0xCBF29CE484222325ull ^ quint64(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += 8) {
        quint64 word = 0;
        if (i + 8 <= bytes.size())
            word = Word(bytes.data() + i);
        else if (bytes.size() >= 8) // the last eight bytes, less those hashed already
            word = Word(bytes.data() + bytes.size() - 8) >> (8 * (i + 8 - bytes.size()));
        else
            for (qsizetype k = bytes.size() - 1; k >= i; --k)
                word = word << 8 | static_cast<unsigned char>(bytes[k]);
        if (lower) {
            // The high bit of each byte from "A" on and of each byte past "Z"; no carries below 0x80.
            const quint64 fromA = word + 0x3F3F3F3F3F3F3F3Full, pastZ = word + 0x2525252525252525ull;
            word |= (fromA & ~pastZ & kHighBits) >> 2;
        }
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return quint32(Mix(h) >> 32);
}

// A name's hash, folded as SameName compares: a name equal to an ASCII one
// hashes as its case-folded UTF-8 text, which is the ASCII one in small letters.
quint32 NameHash(QByteArrayView name)
{
    if (IsAscii(name))
        return WordHash(name, true);
    const QString s = Utf8Text(name);
    std::u32string folded;
    folded.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        folded.push_back(QChar::toCaseFolded(c));
    }
    return WordHash(QString::fromUcs4(folded.data(), qsizetype(folded.size())).toUtf8(), false);
}

// A slot of an open-addressing table for a hash, among size slots.
size_t SlotOf(quint64 hash, size_t size) { return size_t((unsigned __int128)(hash) * size >> 64); }

enum class TEncoding { Utf8, Cp1250, Utf16LE, Utf16BE };

// How a file's bytes are read: as UTF-16 when they start with its byte-order
// mark and are well-formed UTF-16; else as UTF-8 (after its byte-order mark,
// if any) when they are valid UTF-8; else as Windows-1250.
TEncoding DetectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") && IsValidUtf16(bytes, true))
        return TEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF") && IsValidUtf16(bytes, false))
        return TEncoding::Utf16BE;
    const QByteArrayView text = bytes.startsWith(Utf8Bom) ? QByteArrayView(bytes).sliced(Utf8Bom.size()) : QByteArrayView(bytes);
    return IsAscii(text) || IsValidUtf8(text) ? TEncoding::Utf8 : TEncoding::Cp1250;
}

QString OutOfMemory(const QString& fileName)
{
    return QStringLiteral("Not enough memory for the INI file \"%1\"").arg(fileName);
}

} // namespace

// The file's text, once, as UTF-8, cut into pieces: each section and key line
// is a piece of its own (line end included), and runs of other lines share
// one. A changed line gets new text at the end of FText; the old text stays
// as garbage until there is more garbage than text. Sections are numbered in
// the order they first appear; the key index maps a section number and a key
// name to the piece of the key's first copy. A section named again further
// down keeps the pieces of its later headers, so its keys are read by walking
// the lines after each of its headers, never the whole file. Each piece keeps what its first
// line is, the hash of its name and its section, so a line is parsed once
// when read: the index is built and probed on hashes, and a line is parsed
// again only to compare names whose hashes agree.
struct TMemIniFile::TData {
    enum : quint32 { kOther, kSection, kKey };
    // The section of a key before the first header. Thirty bits are enough: a
    // text below 4 GiB cannot name 2^30 different sections (past the first
    // 16.8 million names, each header line takes at least seven bytes).
    static constexpr quint32 kNoSection = (quint32(1) << 30) - 1;
    // Sections are spread over their table by a seed no key's section takes.
    static constexpr quint32 kSectionSeed = ~quint32(0);

    struct TPiece {
        quint32 Start = 0;
        quint32 End = 0;
        quint32 Hash = 0; // of a section's or a key's name (NameHash)
        // What the line is (kOther, kSection, kKey) in the low two bits; above
        // them a header's own section or a key's section. One word, written whole.
        quint32 Meta = kNoSection << 2 | kOther;

        quint32 Kind() const { return Meta & 3; }
        quint32 Section() const { return Meta >> 2; }
        void SetSection(quint32 section) { Meta = section << 2 | Kind(); }
    };

    QByteArray FText;
    qsizetype FGarbage = 0;
    std::vector<TPiece> FPieces;
    std::vector<quint32> FSections;     // piece of each section's first header
    std::vector<quint32> FSectionSlots; // section number + 1; 0: empty slot
    std::vector<quint32> FKeySlots;     // piece number + 1; 0: empty slot
    // Each header after a section's first, as (section, piece), by section
    // and then in file order. Only repeated sections have entries.
    std::vector<std::pair<quint32, quint32>> FLaterHeaders;
    size_t FKeyCount = 0;
    QByteArray FEol = "\r\n";
    TEncoding FEncoding = TEncoding::Utf8;
    bool FBom = false;
    // No non-ASCII text was read, so the file is written as a new one would be.
    bool FAsciiOnly = true;

    QByteArrayView Bytes(const TPiece& p) const { return QByteArrayView(FText).sliced(p.Start, p.End - p.Start); }
    static qsizetype EolLength(QByteArrayView v)
    {
        if (v.isEmpty() || !IsLineEnd(v.back()))
            return 0;
        return (v.size() >= 2 && v.back() == '\n' && v[v.size() - 2] == '\r') ? 2 : 1;
    }
    static QByteArrayView FirstLineOf(QByteArrayView v)
    {
        qsizetype e = 0;
        while (e < v.size() && !IsLineEnd(v[e]))
            ++e;
        return v.first(e);
    }
    QByteArrayView FirstLine(size_t piece) const { return FirstLineOf(Bytes(FPieces[piece])); }
    QByteArrayView LastLine(size_t piece) const
    {
        const QByteArrayView v = Bytes(FPieces[piece]);
        const qsizetype e = v.size() - EolLength(v);
        qsizetype b = e;
        while (b > 0 && !IsLineEnd(v[b - 1]))
            --b;
        return v.sliced(b, e - b);
    }
    TLine Parse(size_t piece) const { return ParseLine(FirstLine(piece)); }
    QByteArrayView Name(size_t piece) const { return Parse(piece).Name; }

    // A piece of text as its first line reads; its section is set when indexed.
    static TPiece Piece(quint32 start, quint32 end, const TLine& line)
    {
        TPiece piece{start, end};
        if (IsEntry(line.Kind)) {
            piece.Meta = kNoSection << 2 | (line.Kind == LineKind::Section ? kSection : kKey);
            piece.Hash = NameHash(line.Name);
        }
        return piece;
    }

    // Cuts FText into pieces; the first line end found becomes the file's own.
    void Split()
    {
        FPieces.clear();
        const char* p = FText.constData();
        const qsizetype n = FText.size();
        qsizetype lines = 1, i = 0;
        for (; i + 8 <= n; i += 8)
            lines += qsizetype((ZeroBytes(Word(p + i) ^ Bytes8('\n')) >> 7) * Bytes8(1) >> 56);
        for (; i < n; ++i)
            lines += p[i] == '\n';
        FPieces.reserve(size_t(lines));
        bool eolFound = false, lastPassive = false;
        qsizetype start = 0;
        while (start < n) {
            const qsizetype end = LineEnd(p, start, n);
            qsizetype eol = 0;
            if (end < n)
                eol = (p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? 2 : 1;
            if (!eolFound && eol) {
                FEol = QByteArray(p + end, eol);
                eolFound = true;
            }
            const TLine line = ParseLine(QByteArrayView(p + start, end - start));
            const bool entry = IsEntry(line.Kind);
            if (!entry && lastPassive)
                FPieces.back().End = quint32(end + eol);
            else
                FPieces.push_back(Piece(quint32(start), quint32(end + eol), line));
            lastPassive = !entry;
            start = end + eol;
        }
    }

    // --- the index ---------------------------------------------------------------------------

    // The slot a name's hash starts probing at: keys are spread by their section.
    static size_t FirstSlot(quint32 hash, quint32 seed, size_t size)
    {
        return SlotOf(Mix((quint64(hash) << 32) | seed), size);
    }
    static size_t NextSlot(size_t s, size_t size) { return s + 1 == size ? 0 : s + 1; }

    // The slot of the section whose first header has that hash and for which
    // same(header) holds, else the empty slot where such a section goes.
    template <typename Same>
    size_t SectionSlot(quint32 hash, Same same) const
    {
        for (size_t s = FirstSlot(hash, kSectionSeed, FSectionSlots.size());; s = NextSlot(s, FSectionSlots.size())) {
            const quint32 slot = FSectionSlots[s];
            if (slot == 0)
                return s;
            const quint32 header = FSections[slot - 1];
            if (FPieces[header].Hash == hash && same(header))
                return s;
        }
    }
    int FindSection(QByteArrayView name) const
    {
        if (FSectionSlots.empty())
            return -1;
        const auto same = [&](size_t header) { return SameName(Name(header), name); };
        return int(FSectionSlots[SectionSlot(NameHash(name), same)]) - 1;
    }

    void InsertSectionSlot(quint32 section)
    {
        size_t s = FirstSlot(FPieces[FSections[section]].Hash, kSectionSeed, FSectionSlots.size());
        while (FSectionSlots[s] != 0)
            s = NextSlot(s, FSectionSlots.size());
        FSectionSlots[s] = section + 1;
    }

    // The section of a header piece, numbered anew when its name is not known yet.
    quint32 AddSection(size_t piece)
    {
        // The table stays at most half full.
        if (FSectionSlots.size() < (FSections.size() + 1) * 2) {
            FSectionSlots.assign((FSections.size() + 1) * 4, 0);
            for (quint32 s = 0; s < FSections.size(); ++s)
                InsertSectionSlot(s);
        }
        const size_t s =
            SectionSlot(FPieces[piece].Hash, [&](size_t header) { return SameName(Name(header), Name(piece)); });
        if (FSectionSlots[s] == 0) {
            FSections.push_back(quint32(piece));
            FSectionSlots[s] = quint32(FSections.size());
        } else {
            FLaterHeaders.emplace_back(FSectionSlots[s] - 1, quint32(piece));
        }
        FPieces[piece].SetSection(FSectionSlots[s] - 1);
        return FSectionSlots[s] - 1;
    }

    // The slot of the first copy of a key of a section with that hash for
    // which same(piece) holds, else the empty slot where such a key goes.
    template <typename Same>
    size_t KeySlot(quint32 section, quint32 hash, Same same) const
    {
        for (size_t s = FirstSlot(hash, section, FKeySlots.size());; s = NextSlot(s, FKeySlots.size())) {
            const quint32 slot = FKeySlots[s];
            if (slot == 0)
                return s;
            const TPiece& piece = FPieces[slot - 1];
            if (piece.Hash == hash && piece.Section() == section && same(slot - 1))
                return s;
        }
    }
    template <typename Same>
    int FindKey(quint32 section, quint32 hash, Same same) const
    {
        return FKeySlots.empty() ? -1 : int(FKeySlots[KeySlot(section, hash, same)]) - 1;
    }
    int FindKey(quint32 section, QByteArrayView name) const
    {
        return FindKey(section, NameHash(name), [&](size_t key) { return SameName(Name(key), name); });
    }

    void InsertKeySlot(quint32 piece)
    {
        size_t s = FirstSlot(FPieces[piece].Hash, FPieces[piece].Section(), FKeySlots.size());
        while (FKeySlots[s] != 0)
            s = NextSlot(s, FKeySlots.size());
        FKeySlots[s] = piece + 1;
    }

    // Keeps the table at most four fifths full; a table that fills up while
    // keys are added doubles, so adding stays cheap.
    void ReserveKeys(size_t count)
    {
        if (count * 5 <= FKeySlots.size() * 4)
            return;
        std::vector<quint32> old;
        old.swap(FKeySlots);
        FKeySlots.assign(std::max({size_t(16), count + count / 4 + 1, old.size() * 2}), 0);
        for (const quint32 k : old)
            if (k != 0)
                InsertKeySlot(k - 1);
    }

    // Indexes a key piece of its section unless an earlier copy of it is indexed already.
    void AddKey(size_t piece)
    {
        ReserveKeys(FKeyCount + 1);
        const TPiece& key = FPieces[piece];
        const size_t s =
            KeySlot(key.Section(), key.Hash, [&](size_t other) { return SameName(Name(other), Name(piece)); });
        if (FKeySlots[s] == 0) {
            FKeySlots[s] = quint32(piece) + 1;
            ++FKeyCount;
        }
    }

    // Numbers the sections and indexes the keys anew, from what each piece is.
    void BuildIndex()
    {
        FSections.clear();
        FSectionSlots.clear();
        FLaterHeaders.clear();
        FKeySlots.clear();
        FKeyCount = 0;
        size_t keys = 0;
        quint32 section = kNoSection;
        for (size_t i = 0; i < FPieces.size(); ++i) {
            TPiece& piece = FPieces[i];
            if (piece.Kind() == kSection) {
                section = AddSection(i);
            } else if (piece.Kind() == kKey) {
                piece.SetSection(section);
                keys += section != kNoSection;
            }
        }
        std::stable_sort(FLaterHeaders.begin(), FLaterHeaders.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ReserveKeys(keys);
        for (size_t i = 0; i < FPieces.size(); ++i)
            if (FPieces[i].Kind() == kKey && FPieces[i].Section() != kNoSection)
                AddKey(i);
    }

    // The section each piece belongs to (-1 before the first section), through f.
    template <typename F>
    void Walk(F f) const
    {
        int section = -1;
        for (size_t i = 0; i < FPieces.size(); ++i) {
            if (FPieces[i].Kind() == kSection)
                section = int(FPieces[i].Section());
            f(i, section);
        }
    }

    // The first copy of each key of a section, in file order, through f(line):
    // the key lines under each of the section's headers.
    template <typename F>
    void EachKey(quint32 section, F f) const
    {
        const auto keysAfter = [&](size_t header) {
            for (size_t i = header + 1; i < FPieces.size() && FPieces[i].Kind() != kSection; ++i) {
                if (FPieces[i].Kind() != kKey)
                    continue;
                const TLine line = Parse(i);
                const auto same = [&](size_t key) { return key == i || SameName(Name(key), line.Name); };
                if (FindKey(section, FPieces[i].Hash, same) == int(i))
                    f(line);
            }
        };
        keysAfter(FSections[section]);
        const auto later = std::equal_range(FLaterHeaders.begin(), FLaterHeaders.end(), std::pair(section, quint32(0)),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto h = later.first; h != later.second; ++h)
            keysAfter(h->second);
    }

    // --- changes -----------------------------------------------------------------------------

    // Text for a new or changed line, at the end of FText.
    TPiece Store(const QByteArray& bytes)
    {
        if (FGarbage > FText.size() / 2 && FGarbage > (1 << 20))
            Compact();
        if (FText.size() + bytes.size() > kMaxText)
            throw EIniFileException(QStringLiteral("An INI file cannot grow to 4 GiB"));
        const TPiece piece{quint32(FText.size()), quint32(FText.size() + bytes.size())};
        FText += bytes;
        return piece;
    }

    void Compact()
    {
        QByteArray text;
        text.reserve(FText.size() - FGarbage);
        for (TPiece& p : FPieces) {
            const QByteArrayView bytes = Bytes(p);
            p.Start = quint32(text.size());
            p.End = quint32(text.size() + bytes.size());
            text += bytes;
        }
        FText = std::move(text);
        FGarbage = 0;
    }

    // New text for a key's line; the line keeps its name.
    void Replace(size_t piece, const QByteArray& bytes)
    {
        const TPiece fresh = Store(bytes);
        FGarbage += Bytes(FPieces[piece]).size();
        FPieces[piece].Start = fresh.Start;
        FPieces[piece].End = fresh.End;
    }

    // A new piece before piece pos, as its line reads; every piece number from
    // pos on moves up by one. The caller indexes a section or key line.
    void Insert(size_t pos, const QByteArray& bytes)
    {
        const TPiece stored = Store(bytes);
        const TPiece fresh = Piece(stored.Start, stored.End, ParseLine(FirstLineOf(bytes)));
        FPieces.insert(FPieces.begin() + qsizetype(pos), fresh);
        if (pos + 1 == FPieces.size())
            return;
        for (quint32& k : FKeySlots)
            if (k != 0 && k - 1 >= pos)
                ++k;
        for (quint32& s : FSections)
            if (s >= pos)
                ++s;
        for (auto& h : FLaterHeaders)
            if (h.second >= pos)
                ++h.second;
    }

    // Drops the pieces for which drop(piece number, section) is true and indexes the rest anew.
    template <typename F>
    void Remove(F drop)
    {
        std::vector<TPiece> kept;
        Walk([&](size_t i, int section) {
            if (drop(i, section))
                FGarbage += Bytes(FPieces[i]).size();
            else
                kept.push_back(FPieces[i]);
        });
        if (kept.size() == FPieces.size())
            return;
        FPieces = std::move(kept);
        BuildIndex();
    }

    // Where a new key of a section goes: after the last key of its first copy.
    size_t InsertPosition(quint32 section) const
    {
        const size_t header = FSections[section];
        size_t after = header + 1;
        for (size_t j = header + 1; j < FPieces.size() && FPieces[j].Kind() != kSection; ++j)
            if (FPieces[j].Kind() == kKey)
                after = j + 1;
        return after;
    }

    // --- the whole file ----------------------------------------------------------------------

    QByteArray WholeText() const
    {
        // A line that had no end because it was last gets one once lines follow it.
        const auto endAdded = [&](size_t i) { return i + 1 < FPieces.size() && EolLength(Bytes(FPieces[i])) == 0; };
        qsizetype size = 0;
        for (size_t i = 0; i < FPieces.size(); ++i)
            size += (FPieces[i].End - FPieces[i].Start) + (endAdded(i) ? FEol.size() : 0);
        QByteArray text(size, Qt::Uninitialized);
        char* out = text.data();
        for (size_t i = 0; i < FPieces.size(); ++i) {
            const QByteArrayView bytes = Bytes(FPieces[i]);
            out = std::copy(bytes.begin(), bytes.end(), out);
            if (endAdded(i))
                out = std::copy(FEol.begin(), FEol.end(), out);
        }
        return text;
    }

    QByteArray Encode() const
    {
        QByteArray text = WholeText();
        switch (FEncoding) {
        case TEncoding::Cp1250: {
            QByteArray bytes;
            if (EncodeCp1250(Utf8Text(text), bytes)) {
                QByteArray file = FBom ? Utf8Bom + bytes : bytes;
                // The next read must take the bytes for Windows-1250 again (plain
                // ASCII reads the same either way); else they go as UTF-8.
                if (IsAscii(bytes) || DetectEncoding(file) == TEncoding::Cp1250)
                    return file;
            }
            return Utf8Bom + text;
        }
        case TEncoding::Utf16LE:
        case TEncoding::Utf16BE: {
            QStringEncoder encoder(FEncoding == TEncoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                                   QStringEncoder::Flag::WriteBom);
            return encoder.encode(Utf8Text(text));
        }
        case TEncoding::Utf8: break;
        }
        const bool bom = FBom || (FAsciiOnly && !IsAscii(text));
        return bom ? Utf8Bom + text : text;
    }

    // Reads the file's bytes in whatever encoding they are.
    void Load(QByteArray bytes)
    {
        FEncoding = DetectEncoding(bytes);
        if (FEncoding == TEncoding::Utf16LE || FEncoding == TEncoding::Utf16BE) {
            FAsciiOnly = false;
            QStringDecoder decoder(FEncoding == TEncoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            QString text = decoder.decode(bytes);
            bytes = QByteArray();
            FText = text.toUtf8();
            return;
        }
        if (bytes.startsWith(Utf8Bom)) {
            FBom = true;
            bytes.remove(0, Utf8Bom.size());
        }
        FAsciiOnly = !FBom && IsAscii(bytes);
        FText = FEncoding == TEncoding::Utf8 ? std::move(bytes) : Cp1250ToUtf8(bytes);
    }
};

TMemIniFile::TMemIniFile(const QString& fileName)
    : FFileName(fileName)
    , FPath(NormalizePath(fileName))
    , F(std::make_unique<TData>())
{
    QFile file(FPath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileException(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.size() > kMaxText)
        throw EIniFileException(QStringLiteral("The INI file \"%1\" is too large (%2 bytes)").arg(fileName).arg(file.size()));
    try {
        // Read into a buffer of the file's size: readAll would take more.
        QByteArray bytes(file.size(), Qt::Uninitialized);
        qint64 got = 0;
        while (got < bytes.size()) {
            const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += n;
        }
        if (file.error() != QFileDevice::NoError)
            throw EIniFileException(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
        bytes.truncate(got);
        F->Load(std::move(bytes));
        if (F->FText.size() > kMaxText)
            throw EIniFileException(QStringLiteral("The INI file \"%1\" is too large").arg(fileName));
        F->Split();
        F->BuildIndex();
    } catch (const std::bad_alloc&) {
        throw EIniFileException(OutOfMemory(fileName));
    }
}

TMemIniFile::~TMemIniFile() = default;

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const int s = F->FindSection(Trim(section).toUtf8());
    const int key = s < 0 ? -1 : F->FindKey(quint32(s), Trim(ident).toUtf8());
    return key < 0 ? defaultValue : Utf8Text(F->Parse(size_t(key)).Value);
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    CheckKey(section, ident);
    if (HasLineBreak(value))
        throw EIniFileException(QStringLiteral("An INI value cannot hold a line break (key \"%1\")").arg(ident));
    try {
        // The format keeps no blanks around a value: none are written.
        const QByteArray sect = Trim(section).toUtf8(), name = Trim(ident).toUtf8(), value8 = Trim(value).toUtf8();
        int s = F->FindSection(sect);
        const int key = s < 0 ? -1 : F->FindKey(quint32(s), name);
        QByteArray raw;
        QByteArray eol = F->FEol;
        if (key >= 0) {
            // The name keeps its spelling and the line its end; the line is
            // written as a new key is, name=value without blanks around "=",
            // as the platform's INI files write every line.
            const QByteArrayView whole = F->Bytes(F->FPieces[size_t(key)]);
            const QByteArrayView old = F->FirstLine(size_t(key));
            eol = whole.sliced(old.size()).toByteArray();
            raw = ParseLine(old).Name.toByteArray() + '=' + value8;
        } else {
            raw = name + '=' + value8;
        }
        // The line must read back as this key with this value: a name such as ";k"
        // or "[k" with a value ending in "]" would read as a comment or a section.
        const TLine line = ParseLine(raw);
        if (line.Kind != LineKind::Key || !SameName(line.Name, name) || line.Value != value8)
            throw EIniFileException(QStringLiteral("Invalid INI key \"%1\" for value \"%2\"").arg(ident, value));
        if (key >= 0) {
            F->Replace(size_t(key), raw + eol);
            return;
        }
        size_t pos = F->FPieces.size();
        if (s < 0) {
            if (!F->FPieces.empty() && ParseLine(F->LastLine(F->FPieces.size() - 1)).Kind != LineKind::Blank)
                F->Insert(F->FPieces.size(), F->FEol);
            F->Insert(F->FPieces.size(), '[' + sect + ']' + F->FEol);
            s = int(F->AddSection(F->FPieces.size() - 1));
            pos = F->FPieces.size();
        } else {
            pos = F->InsertPosition(quint32(s));
        }
        F->Insert(pos, raw + F->FEol);
        F->FPieces[pos].SetSection(quint32(s));
        F->AddKey(pos);
    } catch (const std::bad_alloc&) {
        throw EIniFileException(OutOfMemory(FFileName));
    }
}

int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList names;
    if (const int wanted = F->FindSection(Trim(section).toUtf8()); wanted >= 0)
        F->EachKey(quint32(wanted), [&](const TLine& line) { names.append(Utf8Text(line.Name)); });
    return names;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const quint32 header : F->FSections)
        names.append(Utf8Text(F->Name(header)));
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList result;
    if (const int wanted = F->FindSection(Trim(section).toUtf8()); wanted >= 0)
        F->EachKey(quint32(wanted), [&](const TLine& line) {
            result.append(Utf8Text(line.Name) + QLatin1Char('=') + Utf8Text(line.Value));
        });
    return result;
}

bool TMemIniFile::SectionExists(const QString& section) const { return F->FindSection(Trim(section).toUtf8()) >= 0; }

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const int s = F->FindSection(Trim(section).toUtf8());
    return s >= 0 && F->FindKey(quint32(s), Trim(ident).toUtf8()) >= 0;
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident)
{
    const int wanted = F->FindSection(Trim(section).toUtf8());
    if (wanted < 0)
        return;
    const QByteArray name = Trim(ident).toUtf8();
    const quint32 hash = NameHash(name);
    F->Remove([&](size_t i, int s) {
        const TData::TPiece& piece = F->FPieces[i];
        return s == wanted && piece.Kind() == TData::kKey && piece.Hash == hash && SameName(F->Name(i), name);
    });
}

void TMemIniFile::DeleteLaterCopies(const QString& section, const QString& ident)
{
    const int wanted = F->FindSection(Trim(section).toUtf8());
    const QByteArray name = Trim(ident).toUtf8();
    const int first = wanted < 0 ? -1 : F->FindKey(quint32(wanted), name);
    if (first < 0)
        return;
    const quint32 hash = NameHash(name);
    F->Remove([&](size_t i, int s) {
        const TData::TPiece& piece = F->FPieces[i];
        return s == wanted && int(i) != first && piece.Kind() == TData::kKey && piece.Hash == hash &&
               SameName(F->Name(i), name);
    });
}

void TMemIniFile::EraseSection(const QString& section)
{
    const int wanted = F->FindSection(Trim(section).toUtf8());
    if (wanted < 0)
        return;
    F->Remove([&](size_t, int s) { return s == wanted; });
}

void TMemIniFile::UpdateFile()
{
    QString error;
    try {
        if (!WriteFileAtomic(FPath, F->Encode(), error))
            throw EIniFileException(QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, error));
    } catch (const std::bad_alloc&) {
        throw EIniFileException(OutOfMemory(FFileName));
    }
}
