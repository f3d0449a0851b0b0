#pragma once
// The document archive key every ERP session receives: built once per
// process from a seed kept scrambled in the program, then reused.
#include <QString>

// 64 upper-case hexadecimal digits; thread-safe, built on first use.
QString DocArchiveKey();

// The key for a given seed and word: SHA-256 of the seed's hexadecimal text
// followed by the word, hashed again until `rounds` hashes have been made.
QString BuildDocArchiveKey(const QByteArray& seed, const QString& word, int rounds);
