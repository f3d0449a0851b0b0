/*
 * Converts text between Windows-1250, UTF-8 and Qt's UTF-16, and checks whether bytes are
 * well-formed UTF-8 or UTF-16. The Windows-1250 conversions share one table, filled through iconv
 * on first use and only read afterwards. The two checks work on the raw bytes without that table
 * and give up at the first malformed sequence.
 */
#include "platform/TextEncoding.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <iconv.h>

namespace {

struct Cp1250Table {
    std::array<char16_t, 256> ToUnicode{};
    QHash<char16_t, char> FromUnicode;

    Cp1250Table()
    {
        iconv_t cd = iconv_open("UTF-16LE", "CP1250");
        for (int b = 0; b < 256; ++b) {
            // A byte that iconv cannot convert keeps its own number as its code point, so decoding
            // has an entry for all 256 bytes.
            char16_t decoded = char16_t(b);
            if (cd != iconv_t(-1)) {
                char in = char(b);
                unsigned char out[4] = {};
                char* inPtr = &in;
                char* outPtr = reinterpret_cast<char*>(out);
                size_t inLeft = 1, outLeft = sizeof out;
                // Puts the converter back in its initial state, so a byte that failed cannot
                // affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Two of the four bytes left over means exactly one UTF-16 unit was written.
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2)
                    decoded = char16_t(out[0] | (out[1] << 8));
            }
            ToUnicode[b] = decoded;
            FromUnicode.insert(decoded, char(b));
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
};

const Cp1250Table& Table()
{
    static const Cp1250Table table;
    return table;
}

} // namespace

QString DecodeCp1250(const QByteArray& bytes)
{
    const Cp1250Table& t = Table();
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(t.ToUnicode[static_cast<unsigned char>(bytes[i])]);
    return result;
}

// Works unit by unit, so a surrogate pair fails at its first half. On false, out is already
// resized and partly overwritten.
bool EncodeCp1250(const QString& text, QByteArray& out)
{
    const Cp1250Table& t = Table();
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out[i] = char(c);
            continue;
        }
        const auto it = t.FromUnicode.constFind(c);
        if (it == t.FromUnicode.constEnd())
            return false;
        out[i] = it.value();
    }
    return true;
}

QByteArray Cp1250ToUtf8(const QByteArray& bytes)
{
    const Cp1250Table& t = Table();
    // The first pass adds up the exact length, so the second can write through a bare pointer;
    // both must use the same limits. U+20AC counts three bytes and becomes E2 82 AC.
    qsizetype size = 0;
    for (const char b : bytes) {
        const char16_t c = t.ToUnicode[static_cast<unsigned char>(b)];
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    QByteArray out(size, Qt::Uninitialized);
    char* o = out.data();
    for (const char b : bytes) {
        const char16_t c = t.ToUnicode[static_cast<unsigned char>(b)];
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

QString DecodeUtf8(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    // fromUtf8 would drop the leading mark; this flag keeps it in the result as U+FEFF.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    const auto continuation = [&](qsizetype at) { return at < n && (p[at] & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        for (int k = 1; k <= more; ++k)
            if (!continuation(i + k))
                return false;
        // Reading the second byte is in bounds because the loop above has checked it. E0 80 80
        // gets this far and is refused as overlong, ED A0 80 as the surrogate U+D800.
        const unsigned char second = p[i + 1];
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
            (c == 0xF4 && second > 0x8F))
            return false; // overlong, a surrogate, or past U+10FFFF
        i += 1 + more;
    }
    return true;
}

bool IsValidUtf16(QByteArrayView bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto unit = [&](qsizetype i) {
        return char16_t(littleEndian ? (p[i] | (p[i + 1] << 8)) : ((p[i] << 8) | p[i + 1]));
    };
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        // Pairs are stepped over whole below, so a low surrogate met here has no high one before
        // it.
        if (QChar::isLowSurrogate(u))
            return false;
        if (QChar::isHighSurrogate(u)) {
            // The even length checked at the start guarantees that a unit beginning inside the
            // range has both its bytes.
            if (i + 2 >= bytes.size() || !QChar::isLowSurrogate(unit(i + 2)))
                return false;
            i += 2;
        }
    }
    return true;
}
