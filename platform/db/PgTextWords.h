#pragma once
// PostgreSQL values in text form read straight into the words a record
// store keeps (see TRecordStore::Word), without a QVariant each: the forms
// the server writes for integers, doubles, exact decimals, and for dates,
// times and timestamps in the ISO date style. Each answers false for any
// other form (infinities, "BC", 24:00, more digits than fit), which then
// goes through DecodePgText, so every value reads as it does through it.
#include <QByteArray>

// int2, int4, int8 and oid.
bool PgTextInteger(const char* data, int length, quint64& word);
// float4 and float8, as the double's bits.
bool PgTextDouble(const char* data, int length, quint64& word);
// A numeric as value × 10^decimals, when it has no more decimals than that
// and the result keeps within 18 digits.
bool PgTextScaled(const char* data, int length, int decimals, quint64& word);
// "YYYY-MM-DD" as its Julian day.
bool PgTextDate(const char* data, int length, quint64& word);
// "HH:MM:SS[.ffffff]" in milliseconds from midnight.
bool PgTextTime(const char* data, int length, quint64& word);
// "YYYY-MM-DD HH:MM:SS[.ffffff]" in milliseconds from the Julian day's start.
bool PgTextTimestamp(const char* data, int length, quint64& word);
// A bytea in hex ("\\x0a1b") as its bytes.
bool PgTextBytes(const char* data, int length, QByteArray& bytes);
