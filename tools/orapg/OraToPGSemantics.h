#pragma once
// What Oracle means by the small things PostgreSQL does otherwise: the kind
// of a value, its text as Oracle writes it (a number in its shortest form, a
// date in the sessions' date format), and the empty text that is NULL.
#include <QString>
#include <QStringList>

// The kind of a value, as far as the translation knows it.
enum class TOraType : unsigned char { Unknown, Text, Number, Date, Null, Boolean };

// The date format of the sessions the translated code comes from
// (NLS_DATE_FORMAT): a date read as text, or text read as a date, uses it.
inline constexpr const char16_t* OracleDateFormat = u"DD.MM.YYYY";

// The kind of an Oracle type name: VARCHAR2(10) Text, NUMBER(10,2) Number,
// DATE Date; Unknown for anything else (a column-anchored type, a record).
TOraType OraTypeOfName(const QString& Type);

// A value's type as far as the translation knows it: its kind and, for a
// CHAR(n), its length (Oracle keeps the value padded with blanks to n); for
// a VARCHAR2(n), the length it holds at most.
struct TOraValueType {
    TOraType Kind = TOraType::Unknown;
    int CharLength = 0;
    int TextLength = 0;
};
TOraValueType OraValueTypeOfName(const QString& Type);
// The same of a PostgreSQL type as the catalogue writes it
// (character varying(40), numeric(10,2), timestamp(0) without time zone).
TOraValueType OraValueTypeOfPg(const QString& Type);

// True for a numeric literal (12, 0.50, .5, 1e3, -2).
bool IsNumberLiteral(const QString& Text);
// The text Oracle gives a numeric literal's value: 0.50 ".5", 12.0 "12",
// 1e3 "1000", -0.5 "-.5". Empty when Text is no numeric literal.
QString OracleNumberText(const QString& Text);

// A PostgreSQL expression giving the text Oracle converts X to, X being of
// the given kind: a number in its shortest form, a date in the sessions'
// format, a value of unknown kind by the type the server finds. Empty for a
// kind Oracle does not turn into text (BOOLEAN). X is read more than once
// for an unknown kind: pass a simple operand.
QString OracleTextOf(const QString& X, TOraType Type);

// A string literal as PostgreSQL reads it, quotes doubled.
QString QuotedText(const QString& Text);

// SQLCODE and SQLERRM: PostgreSQL expressions of Oracle's code and text of
// the error an exception handler caught (InHandler), or of none outside
// one. A value a procedural statement could not convert or keep is kept
// under the SQLSTATE ZV502, Oracle's VALUE_ERROR. Kept is the array the
// error was kept in: its state, its message, then the constraint, table,
// column and schema the server named (KeptErrorParts), which Oracle's
// texts of the integrity errors name.
QString OracleErrorCode(bool InHandler);
QString OracleErrorText(bool InHandler, const QString& Kept = QString());
// The statement that keeps the error a handler caught in the array Kept:
// its state (Code, a PostgreSQL expression), its message and the names the
// server gave with it. The four variables it reads into are declared by
// the routine (KeptErrorVariables).
QString KeepError(const QString& Kept, const QString& Code);
const QStringList& KeptErrorVariables();
// The options of a RAISE that raises a kept error again, names included.
QString RaiseKeptError(const QString& Kept);
