#pragma once
// The data grid's filter row turns what the user types into one column
// condition, in the SQL of the current server (PostgreSQL or Oracle, by
// IsPostgreSQL) or in the syntax of the local dataset filter, together with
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

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

// Value kinds of a grid column.
enum TFilterValueKind { fvText = 0, fvNumber = 1, fvDate = 2, fvYesNo = 3 };

// The condition of one column (empty when it adds none) and its description.
// pickList: the column's item list (the stored value is the item's index).
void ComposeColumnFilter(QString& condition, const QString& title, const QString& field, const QString& filterText,
                         int kind, QString& description, const QStringList* pickList, bool fireDACSyntax);

// The day, month and year of a filter date: "yyyy", "mm.yyyy" or
// "dd.mm.yyyy" (a year under 1000 is of this century); zeros when the text
// does not read.
void FilterDateParts(const QString& text, int& day, int& month, int& year);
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
