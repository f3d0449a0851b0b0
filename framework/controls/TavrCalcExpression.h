#pragma once
// The arithmetic of numeric inputs: a typed text such as 12*3+4 or
// (100-15)/4 becomes a number. The text is rewritten step by step:
// innermost parentheses first, then products and quotients from the left,
// then a sum of signed numbers; every intermediate value goes back into the
// text as ExprFloatToStr writes it (so it keeps at most ten decimals).
// Numbers are digits and the decimal separator of the format settings;
// blanks and thousand separators are dropped first.
//
// The rules users know and rely on: nothing is put between a number and a
// parenthesis (2(3) is 23); a trailing "+" or "-" is dropped; "--" and "++"
// in front of a number cancel but a third sign fails (2--3 is 5, 2---3
// fails); an operator at the start multiplies or divides nothing (*2 is 0,
// /2 is a division by zero).
#include <QString>

// The value of Text. Error is set on any failure (and the value is 0); it is
// never cleared here, and a call with Error already set answers 0.
// HadMulDiv is cleared, then set when a "*" or "/" took part, so that the
// caller can round the result. A text is refused when more than 255
// characters would follow an operand or a parenthesis being resolved.
double CalcExpression(const QString& Text, bool& Error, bool& HadMulDiv);

// "0" for whole values, else up to ten decimals, in the format settings.
QString ExprFloatToStr(double Value);

// The nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3).
double RoundHalfAway(double Value);

// The most characters carried over after a resolved part of the text.
inline constexpr int CalcTailLimit = 255;
