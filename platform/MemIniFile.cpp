#include "platform/MemIniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/FormatSettings.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>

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

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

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

quint64 HashStep(quint64 h, char32_t c) { return (h ^ c) * 0x100000001B3ull; }

quint64 HashName(QByteArrayView name, quint64 seed)
{
    quint64 h = 0xCBF29CE484222325ull ^ (seed * 0x9E3779B97F4A7C15ull);
    if (IsAscii(name)) {
        for (const char c : name)
            h = HashStep(h, char32_t(AsciiLower(c)));
    } else {
        const QString s = Utf8Text(name);
        for (qsizetype i = 0; i < s.size(); ++i) {
            char32_t c = s[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
            h = HashStep(h, QChar::toCaseFolded(c));
        }
    }
    // Mixed so that the high bits, which pick the slot, depend on every character.
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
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
    return IsValidUtf8(text) ? TEncoding::Utf8 : TEncoding::Cp1250;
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
// name to the piece of the key's first copy. A key's section is found from
// the list of header lines, so a key costs the index four bytes a slot.
struct TMemIniFile::TData {
    struct TPiece {
        quint32 Start = 0;
        quint32 End = 0;
    };
    struct THeader {
        quint32 Piece = 0;
        quint32 Section = 0;
    };

    QByteArray FText;
    qsizetype FGarbage = 0;
    std::vector<TPiece> FPieces;
    std::vector<quint32> FSections;     // piece of each section's first header
    std::vector<quint32> FSectionSlots; // section number + 1; 0: empty slot
    std::vector<THeader> FHeaders;      // every header line, in file order
    std::vector<quint32> FKeySlots;     // piece number + 1; 0: empty slot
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
    QByteArrayView FirstLine(size_t piece) const
    {
        const QByteArrayView v = Bytes(FPieces[piece]);
        qsizetype e = 0;
        while (e < v.size() && !IsLineEnd(v[e]))
            ++e;
        return v.first(e);
    }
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

    // Cuts FText into pieces; the first line end found becomes the file's own.
    void Split()
    {
        FPieces.clear();
        const char* p = FText.constData();
        const qsizetype n = FText.size();
        qsizetype lines = 1;
        for (qsizetype i = 0; i < n; ++i)
            lines += p[i] == '\n';
        FPieces.reserve(size_t(lines));
        bool eolFound = false, lastPassive = false;
        qsizetype start = 0;
        while (start < n) {
            qsizetype end = start;
            while (end < n && !IsLineEnd(p[end]))
                ++end;
            qsizetype eol = 0;
            if (end < n)
                eol = (p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? 2 : 1;
            if (!eolFound && eol) {
                FEol = QByteArray(p + end, eol);
                eolFound = true;
            }
            const bool entry = IsEntry(ParseLine(QByteArrayView(p + start, end - start)).Kind);
            if (!entry && lastPassive)
                FPieces.back().End = quint32(end + eol);
            else
                FPieces.push_back({quint32(start), quint32(end + eol)});
            lastPassive = !entry;
            start = end + eol;
        }
    }

    // --- the index ---------------------------------------------------------------------------

    static quint64 SectionSeed() { return ~quint64(0); }

    int FindSection(QByteArrayView name) const
    {
        if (FSectionSlots.empty())
            return -1;
        for (size_t s = SlotOf(HashName(name, SectionSeed()), FSectionSlots.size());; s = (s + 1) % FSectionSlots.size()) {
            const quint32 slot = FSectionSlots[s];
            if (slot == 0)
                return -1;
            if (SameName(Parse(FSections[slot - 1]).Name, name))
                return int(slot - 1);
        }
    }

    void InsertSectionSlot(quint32 section)
    {
        const QByteArrayView name = Parse(FSections[section]).Name;
        size_t s = SlotOf(HashName(name, SectionSeed()), FSectionSlots.size());
        while (FSectionSlots[s] != 0)
            s = (s + 1) % FSectionSlots.size();
        FSectionSlots[s] = section + 1;
    }

    // The section of that name, numbered anew when it is not known yet.
    quint32 AddSection(QByteArrayView name, size_t piece)
    {
        if (const int known = FindSection(name); known >= 0)
            return quint32(known);
        FSections.push_back(quint32(piece));
        if (FSectionSlots.size() < FSections.size() * 2) {
            FSectionSlots.assign(FSections.size() * 4, 0);
            for (quint32 s = 0; s < FSections.size(); ++s)
                InsertSectionSlot(s);
        } else {
            InsertSectionSlot(quint32(FSections.size() - 1));
        }
        return quint32(FSections.size() - 1);
    }

    // The section of the nearest header line before a piece; -1 before the first.
    int SectionOf(size_t piece) const
    {
        const auto after = std::upper_bound(FHeaders.begin(), FHeaders.end(), piece,
                                            [](size_t p, const THeader& h) { return p < h.Piece; });
        return after == FHeaders.begin() ? -1 : int(std::prev(after)->Section);
    }

    int FindKey(quint32 section, QByteArrayView name) const
    {
        if (FKeySlots.empty())
            return -1;
        for (size_t s = SlotOf(HashName(name, section), FKeySlots.size());; s = (s + 1) % FKeySlots.size()) {
            const quint32 slot = FKeySlots[s];
            if (slot == 0)
                return -1;
            if (SameName(Parse(slot - 1).Name, name) && SectionOf(slot - 1) == int(section))
                return int(slot - 1);
        }
    }

    void InsertKeySlot(quint32 piece)
    {
        size_t s = SlotOf(HashName(Parse(piece).Name, quint32(SectionOf(piece))), FKeySlots.size());
        while (FKeySlots[s] != 0)
            s = (s + 1) % FKeySlots.size();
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

    // Indexes a key line unless an earlier copy of it is indexed already.
    void AddKey(quint32 section, QByteArrayView name, size_t piece)
    {
        if (FindKey(section, name) >= 0)
            return;
        ReserveKeys(FKeyCount + 1);
        InsertKeySlot(quint32(piece));
        ++FKeyCount;
    }

    void BuildIndex()
    {
        FSections.clear();
        FSectionSlots.clear();
        FHeaders.clear();
        FKeySlots.clear();
        FKeyCount = 0;
        size_t keys = 0;
        for (size_t i = 0; i < FPieces.size(); ++i)
            keys += Parse(i).Kind == LineKind::Key;
        ReserveKeys(keys);
        int section = -1;
        for (size_t i = 0; i < FPieces.size(); ++i) {
            const TLine line = Parse(i);
            if (line.Kind == LineKind::Section) {
                section = int(AddSection(line.Name, i));
                FHeaders.push_back({quint32(i), quint32(section)});
            } else if (line.Kind == LineKind::Key && section >= 0)
                AddKey(quint32(section), line.Name, i);
        }
    }

    // The section each piece belongs to (-1 before the first section), through f.
    template <typename F>
    void Walk(F f) const
    {
        int section = -1;
        for (size_t i = 0; i < FPieces.size(); ++i) {
            const TLine line = Parse(i);
            if (line.Kind == LineKind::Section)
                section = FindSection(line.Name);
            f(i, line, section);
        }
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
            p = {quint32(text.size()), quint32(text.size() + bytes.size())};
            text += bytes;
        }
        FText = std::move(text);
        FGarbage = 0;
    }

    void Replace(size_t piece, const QByteArray& bytes)
    {
        const TPiece fresh = Store(bytes);
        FGarbage += Bytes(FPieces[piece]).size();
        FPieces[piece] = fresh;
    }

    // A new piece before piece pos; every piece number from pos on moves up by one.
    void Insert(size_t pos, const QByteArray& bytes)
    {
        const TPiece fresh = Store(bytes);
        FPieces.insert(FPieces.begin() + qsizetype(pos), fresh);
        if (pos + 1 == FPieces.size())
            return;
        for (quint32& k : FKeySlots)
            if (k != 0 && k - 1 >= pos)
                ++k;
        for (quint32& s : FSections)
            if (s >= pos)
                ++s;
        for (THeader& h : FHeaders)
            if (h.Piece >= pos)
                ++h.Piece;
    }

    // Drops the pieces for which drop is true and indexes the rest anew.
    template <typename F>
    void Remove(F drop)
    {
        std::vector<TPiece> kept;
        Walk([&](size_t i, const TLine& line, int section) {
            if (drop(line, section))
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
        for (size_t j = header + 1; j < FPieces.size(); ++j) {
            const LineKind kind = Parse(j).Kind;
            if (kind == LineKind::Section)
                break;
            if (kind == LineKind::Key)
                after = j + 1;
        }
        return after;
    }

    // --- the whole file ----------------------------------------------------------------------

    QByteArray WholeText() const
    {
        QByteArray text;
        text.reserve(FText.size() - FGarbage + qsizetype(FPieces.size()) * FEol.size());
        for (size_t i = 0; i < FPieces.size(); ++i) {
            const QByteArrayView bytes = Bytes(FPieces[i]);
            text += bytes;
            // A line that had no end because it was last gets one once lines follow it.
            if (i + 1 < FPieces.size() && EolLength(bytes) == 0)
                text += FEol;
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
        const QByteArray sect = Trim(section).toUtf8(), name = Trim(ident).toUtf8(), value8 = value.toUtf8();
        int s = F->FindSection(sect);
        const int key = s < 0 ? -1 : F->FindKey(quint32(s), name);
        QByteArray raw;
        QByteArray eol = F->FEol;
        if (key >= 0) {
            // Keep the line as written up to the value: the name's spelling and the blanks around "=".
            const QByteArrayView whole = F->Bytes(F->FPieces[size_t(key)]);
            const QByteArrayView old = F->FirstLine(size_t(key));
            eol = whole.sliced(old.size()).toByteArray();
            const qsizetype eq = old.indexOf('=');
            qsizetype valueStart = eq + 1;
            while (!value8.isEmpty() && valueStart < old.size() && IsBlank(old[valueStart]))
                ++valueStart;
            raw = old.first(value8.isEmpty() ? eq + 1 : valueStart).toByteArray() + value8;
        } else {
            raw = name + '=' + value8;
        }
        // The line must read back as this key with this value: a name such as ";k"
        // or "[k" with a value ending in "]" would read as a comment or a section.
        const TLine line = ParseLine(raw);
        if (line.Kind != LineKind::Key || !SameName(line.Name, name) || line.Value != Trim(value).toUtf8())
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
            s = int(F->AddSection(sect, F->FPieces.size() - 1));
            F->FHeaders.push_back({quint32(F->FPieces.size() - 1), quint32(s)});
            pos = F->FPieces.size();
        } else {
            pos = F->InsertPosition(quint32(s));
        }
        F->Insert(pos, raw + F->FEol);
        F->AddKey(quint32(s), name, pos);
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
    for (const QString& line : ReadSectionValues(section))
        names.append(line.left(line.indexOf(QLatin1Char('='))));
    return names;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const quint32 header : F->FSections)
        names.append(Utf8Text(F->Parse(header).Name));
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList result;
    const int wanted = F->FindSection(Trim(section).toUtf8());
    if (wanted < 0)
        return result;
    // The first copy of each key is the one the index holds.
    F->Walk([&](size_t i, const TLine& line, int s) {
        if (s == wanted && line.Kind == LineKind::Key && F->FindKey(quint32(s), line.Name) == int(i))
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
    F->Remove([&](const TLine& line, int s) {
        return s == wanted && line.Kind == LineKind::Key && SameName(line.Name, name);
    });
}

void TMemIniFile::EraseSection(const QString& section)
{
    const int wanted = F->FindSection(Trim(section).toUtf8());
    if (wanted < 0)
        return;
    F->Remove([&](const TLine&, int s) { return s == wanted; });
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
