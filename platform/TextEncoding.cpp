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
            char16_t decoded = char16_t(b);
            if (cd != iconv_t(-1)) {
                char in = char(b);
                unsigned char out[4] = {};
                char* inPtr = &in;
                char* outPtr = reinterpret_cast<char*>(out);
                size_t inLeft = 1, outLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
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

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}
