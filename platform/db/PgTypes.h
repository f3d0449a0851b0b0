#pragma once
// PostgreSQL values on the wire: type codes, decoding of binary and text
// results into QVariant, and the text form of parameter values. Nothing here
// depends on the session's DateStyle or lc_numeric except the text decoder,
// which is told the DateStyle the server reports.
#include <QByteArray>
#include <QTimeZone>
#include <QVariant>
#include <vector>

using TPgOid = unsigned int;

namespace PgOid {
enum : TPgOid {
    Bool = 16,
    Bytea = 17,
    Char = 18,
    Name = 19,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Oid = 26,
    Json = 114,
    Xml = 142,
    Float4 = 700,
    Float8 = 701,
    Unknown = 705,
    Money = 790,
    Bpchar = 1042,
    Varchar = 1043,
    Date = 1082,
    Time = 1083,
    Timestamp = 1114,
    Timestamptz = 1184,
    Interval = 1186,
    Timetz = 1266,
    Numeric = 1700,
    Record = 2249,
    Void = 2278,
    Uuid = 2950,
    Jsonb = 3802
};
}

// Values of these types can be asked for in binary form and decoded here.
bool PgBinaryDecodable(TPgOid type);

// How the session writes dates ("ISO, MDY", "German, DMY", ...), as the
// server reports it in the DateStyle parameter.
struct TPgDateStyle {
    enum Style { Iso, German, Sql, Postgres } Kind = Iso;
    bool DayFirst = false; // DMY order for the SQL and Postgres styles
    QTimeZone Zone;        // the session's TimeZone, for zone names in timestamptz texts
    static TPgDateStyle FromServer(const char* dateStyle, const char* timeZone);
};

// Null values are not passed here. Decoding raises EDBEngineError on a value
// that cannot be represented (an infinite date, a malformed text).
// A timestamp comes as the wall clock it holds (platform/dataset/Values.h),
// a timestamptz as the wall clock of the program's local time at that instant.
QVariant DecodePgBinary(TPgOid type, const char* data, int length);
QVariant DecodePgText(TPgOid type, const char* data, int length, const TPgDateStyle& style);

// A record's fields in binary form (as the server sends a record): each
// field's type and its bytes (null data for a null). Raises EDBEngineError
// on a record whose counts or lengths do not fit its bytes.
struct TPgRecordField {
    TPgOid Type;
    const char* Data;
    int Length;
};
std::vector<TPgRecordField> PgRecordFields(const char* data, int length);

// A real as the double of the shortest decimal that reads back as it, the
// one the server writes in text: 1.1, not 1.100000023841858, in either form.
double PgRealValue(float value);

// Numeric in binary form as plain decimal text ("-12.50"); "NaN" for NaN.
QByteArray DecodePgNumeric(const char* data, int length);
// A numeric value: a qlonglong for whole numbers that fit, else a double.
QVariant PgNumericValue(const QByteArray& text);

// Text form of a parameter value, as the server's input routines read it in
// any DateStyle and lc_numeric: ISO dates, '.' decimals, full float precision.
QByteArray PgParamText(const QVariant& value);
// A date, with its time of day when time is given (and "+00" after it with
// utc), in the text form PgParamText uses: ISO, the year with as many digits
// as it has, "BC" at the very end for the years before 1 (the server reads
// it so in any DateStyle). Writes at most PgDateTimeTextMax characters and
// answers how many.
constexpr int PgDateTimeTextMax = 40;
int PgWriteDateTime(char* out, const QDate& date, const QTime* time, bool utc = false);
// Writes value in decimal with at least width digits (zeros in front);
// answers the end of what it wrote.
char* PgWriteDigits(char* out, quint64 value, int width);
// A time of day as "HH:MM:SS.mmm" (nothing for an invalid time); answers how
// many characters it wrote.
int PgWriteTime(char* out, const QTime& time);
// A timestamp's text from the date and time a QDateTime holds, whatever its
// spec: for wall-clock values kept as UTC (see DecodePgBinary).
QByteArray PgWallClockText(const QDateTime& wallClock);
// A local time and a wall clock (spec UTC) go to the server as timestamps;
// a value with an offset or a zone is an instant, a timestamptz.
bool IsWallClockSpec(const QDateTime& value);
// The type code that goes with a parameter value (0: the server decides).
TPgOid PgParamType(const QVariant& value);
