/*
 * Unscrambles the seed, runs it with the word through repeated SHA-256 and caches the resulting
 * text for later callers.
 */
#include "framework/data/TavrDocArchiveKey.h"

#include <QCryptographicHash>
#include <mutex>

namespace {
// The seed, kept scrambled: byte i of the seed is kScrambled[31 - i] ^ 0xA5.
const unsigned char kScrambled[32] = {0x1E, 0x73, 0xC4, 0x09, 0x5B, 0xE2, 0x37, 0x8D, 0x60, 0xF1, 0x2A,
                                      0x94, 0xBD, 0x48, 0x06, 0xDF, 0x75, 0x3C, 0xA8, 0x11, 0xEE, 0x52,
                                      0x87, 0x29, 0xC0, 0x6B, 0x9A, 0x34, 0xF7, 0x0D, 0x5E, 0xB3};
const char kWord[] = "ARHIV";
constexpr int kRounds = 100000;

QByteArray Seed()
{
    QByteArray seed(32, '\0');
    for (int i = 31; i >= 0; --i)
        seed[31 - i] = char(kScrambled[i] ^ 0xA5);
    return seed;
}
} // namespace

QString BuildDocArchiveKey(const QByteArray& seed, const QString& word, int rounds)
{
    // Upper case matters: the hash covers the hex text, so other casing gives another key.
    const QByteArray text = seed.toHex().toUpper() + word.toUtf8();
    QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    // Counts from 1 because the hash above is the first: 100000 rounds make 99999 passes here,
    // each over the raw 32-byte digest, not its hex text.
    for (int i = 1; i < rounds; ++i)
        digest = QCryptographicHash::hash(digest, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString DocArchiveKey()
{
    static std::once_flag once;
    static QString key;
    // Concurrent first callers wait here until key is assigned; afterwards it is only read.
    std::call_once(once, [] { key = BuildDocArchiveKey(Seed(), QString::fromLatin1(kWord), kRounds); });
    return key;
}
