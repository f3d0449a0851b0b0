#pragma once
// Small string routines of the data-access code.
#include <QString>

// Cuts a delimited part out of S and returns it:
// - StartDelim empty: the text before the first EndDelim; S keeps what follows
//   the delimiter.
// - EndDelim empty: the text after the first StartDelim; S keeps what precedes it.
// - both given: the text between the first StartDelim and the next EndDelim;
//   S keeps what precedes and what follows the pair. Without EndDelim after
//   StartDelim, the rest after StartDelim is returned and S becomes that rest.
// When the delimiter looked for is missing, S is unchanged and the result empty.
QString CutBetween(QString& S, const QString& StartDelim, const QString& EndDelim);
// S without leading and trailing blanks and control characters.
QString TrimBoth(const QString& S);
// Value in decimal with PadChar put in front until it has MinLen characters.
QString PadLeftInt(int Value, int MinLen, QChar PadChar);
// S without any Ch. S may hold at most 255 characters: a longer S raises ERangeError.
QString StripChar(QChar Ch, const QString& S);
