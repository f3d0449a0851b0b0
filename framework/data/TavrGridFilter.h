#pragma once
// The data grid's filter row turns what the user types into one column
// condition, in the SQL of the current server (PostgreSQL or Oracle, by
// IsPostgreSQL; SQLite where the column's dataset reads an SQLite
// connection) or in the syntax of the local dataset filter, together with
// a readable description in formatted-label markup.
//
// The language of a filter cell (the grid upper-cases it):
//   ABC        contains          =ABC   equals (numbers: equals)
//   ABC/       starts with       /ABC   ends with       A/C   from A to C
//   >5 <5 <>5  comparisons (>= and <= with "=")          !term  not
//   a;b        a or b            a&b    a and b
//   ?          null (also "?;term")    !?  not null
//   @sql       the rest as an SQL condition of its own
// Dates: 2024 (the whole year), 02.2024 (the month), 5.3.24 (a day).
//
// Values never leave their literals: quotes in a text are doubled, numbers
// and dates are written only once they were read as numbers and dates, and
// an "@" condition must be one self-contained expression (balanced quotes
// and parentheses, no ";" or comment outside its literals), so the
// statement the grid runs stays one statement.
#include "framework/data/DataState.h"
#include "platform/dataset/DataSetTypes.h"

#include <QVarLengthArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TField;

// Value kinds of a grid column.
enum TFilterValueKind { fvText = 0, fvNumber = 1, fvDate = 2, fvYesNo = 3 };

// The kind a column over a field of that type reads its cells by: numbers
// (whole, exact decimals, floats), dates and date-times, a boolean's yes and
// no; texts, a time of day and bytes as the texts the server writes of them.
int FilterKindOf(TFieldType type);

// The server a column's condition is written for: an SQLite one where the
// column's dataset reads an SQLite connection (the program's local lists),
// else the program's server (IsPostgreSQL: PostgreSQL, or Oracle).
enum class TFilterServer { PostgreSQL, Oracle, SQLite };
TFilterServer FilterServerOf(const TField* values);
// The same for the records of a dataset (null: the program's server).
TFilterServer FilterServerOf(const TDataSet* records);
// The server compares the column's values as doubles: a float column (a
// real widened to double precision), a currency; on SQLite every number
// but a whole one (it stores a decimal as a double).
bool FilterComparesAsDouble(const TField* values);
// The same, the column's server already known.
bool FilterComparesAsDouble(const TField* values, TFilterServer server);

// The condition of one column (empty when it adds none) and its description.
// pickList: the column's item list (the stored value is the item's index).
// values: the column's field where it is known; what the server holds there
// decides how a number is compared (a boolean read as its whole number) and
// which terms the column cannot take (a number or a date on a text, a
// number a float cannot hold).
void ComposeColumnFilter(QString& condition, const QString& title, const QString& field, const QString& filterText,
                         int kind, QString& description, const QStringList* pickList, bool fireDACSyntax,
                         const TField* values = nullptr);

// A filter cell read into its parts: the one reading that the server's
// condition (ComposeColumnFilter) and the grids' own matcher
// (framework/grid/TavrGridFilterMatch.h) are both made from.
struct TFilterTerm {
    enum TJoin { jFirst, jOr, jAnd };
    // How the term joins the result of the terms before it, read left to right.
    TJoin Join = jFirst;
    // The separator after it (jFirst: none).
    TJoin Then = jFirst;
    bool Negate = false;   // a leading "!"
    bool Exact = false;    // an "=" anywhere
    bool HasSlash = false; // the range separator "/"
    QString Low, High;     // the parts before and after it
};

struct TFilterCellTerms {
    // "@": the text after it is an SQL condition of its own.
    bool Raw = false;
    QString RawSql;
    bool AlsoNulls = false; // "?": nulls too
    bool NotNull = false;   // "!?"
    QList<TFilterTerm> Terms;
};

// The cell's terms up to the first empty one (the rest is not read).
TFilterCellTerms ReadFilterCell(const QString& text);

// A number exactly as the server's SQL writes it: its significant digits
// (none for zero) and the power of ten of the last one, so that numbers of
// any length or form compare exactly.
struct TFilterDecimal {
    bool Negative = false;
    // Room for the usual number: reading one allocates nothing.
    QVarLengthArray<char, 32> Digits;
    int Exponent = 0;

    TFilterDecimal() = default;
    TFilterDecimal(const TFilterDecimal&) = default;
    TFilterDecimal(TFilterDecimal&&) = default;
    TFilterDecimal& operator=(const TFilterDecimal&) = default;
    // Qt 6.4's QVarLengthArray drops its own heap block, unfreed, when an
    // array held on the heap is moved into it (a number of more than 32
    // digits read again into the same term): the digits are copied instead.
    TFilterDecimal& operator=(TFilterDecimal&& Other) { return *this = static_cast<const TFilterDecimal&>(Other); }
};
// Reads a number as SQL writes one ("-12.50", ".5", "1e3"); false for any
// other text and for one PostgreSQL's numeric cannot hold (over 16383
// decimals, over 131072 whole digits).
bool ReadFilterDecimal(QStringView sql, TFilterDecimal& value);
// A number's digits where they lie (a value read for one comparison copies
// none): Count digits from Digits, the last one times 10^Exponent.
struct TFilterDigits {
    bool Negative = false;
    const char* Digits = nullptr;
    int Count = 0;
    int Exponent = 0;
};
TFilterDigits DigitsOf(const TFilterDecimal& value);
// Orders two numbers exactly; the digits carry no zeros at either end.
int CompareFilterDigits(const TFilterDigits& a, const TFilterDigits& b);
inline int CompareFilterDecimals(const TFilterDecimal& a, const TFilterDecimal& b)
{
    return CompareFilterDigits(DigitsOf(a), DigitsOf(b));
}

// What a number term means. Error, when set, is what the user is told; the
// term has no condition then.
struct TFilterNumber {
    enum TOp { opEq, opNe, opGt, opGe, opLt, opLe, opRange, opContains };
    TOp Op = opEq;
    // The condition compares the value with null as 0 (NVL/COALESCE).
    bool NullFree = false;
    // The numbers as doubles (a float column compares so on the server) and
    // exactly (every other number column).
    double Low = 0, High = 0;
    TFilterDecimal LowExact, HighExact;
    // As the server's SQL writes them: a point for the decimal comma.
    QString LowText, HighText;
    QString Display;
    QString Error;
};
// values: the column's field, where known (see ComposeColumnFilter).
TFilterNumber ReadFilterNumber(const TFilterTerm& term, int kind, const TField* values = nullptr);
// The term of a yes/no column: "D" anywhere is yes (1), anything else no (0).
TFilterTerm YesNoTerm(const TFilterTerm& term);

// What a date term means, in whole days: a comparison with From, From's day
// (opDay), or the days From to To.
struct TFilterDate {
    enum TOp { opDay, opNe, opGt, opGe, opLt, opLe, opRange };
    TOp Op = opDay;
    QDate From, To;
    // The dates as the condition writes them ("dd.mm.yyyy"; the operator
    // forms without leading zeros).
    QString FromText, ToText;
    QString Display;
    QString Error;
};
// values: the column's field, where known: a date on a field that holds no
// dates is an error.
TFilterDate ReadFilterDate(const TFilterTerm& term, const TField* values = nullptr);

// A two-item list whose first item is "0==...": a yes/no column.
bool IsYesNoPickList(const QStringList& items);
// The stored code of the pick-list item a term names: an exact term its text
// or its code, another a part of its text (the term upper-cased). An item
// without "code==" stands for its position counted from 1. Empty: none.
QString PickListTermCode(const QStringList& items, const QString& term, bool exact);

// Clears a key (to #0) that cannot belong to a filter of the kind.
void FilterFieldKey(int kind, QChar& key);

// True when the text is one SQL expression that keeps to itself: quotes and
// parentheses balanced, nothing after a ";" and no comment outside its
// literals, no string forms that escape their quotes differently.
bool IsSelfContainedSqlExpression(const QString& sql);

// Halves away from zero at the given number of decimals.
double RoundToDecimals(double value, int decimals);
// "0" for whole values, else up to ten decimals.
QString CalcResultText(double value);
// The arithmetic evaluator of the input controls, which install it.
inline std::function<double(const QString& text, bool& error, bool& hadMulDiv)>& CalcExpressionHook =
    DataState.CalcExpressionHook;
// Evaluates + - * / and parentheses; error is set when the text does not
// evaluate (or no evaluator is installed).
double EvaluateExpression(const QString& text, bool& error, bool& hadMulDiv);
