#pragma once
// The platform's Trim family: blanks and control characters (every character
// up to and including " ") are removed, unlike QString::trimmed, which also
// removes other Unicode spaces and keeps control characters.
#include <QString>

QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// Upper- or lower-cased a letter at a time, as SQL servers' upper() and
// lower() do: a letter without a single-letter capital (ß, the ligature ﬁ)
// stays as it is, where QString::toUpper writes SS or FI.
QString UpperCaseByLetter(const QString& s);
QString LowerCaseByLetter(const QString& s);
// The same into out, whose room serves again: a test of many values upper-
// cases each without making a text of its own.
void UpperCaseByLetter(QStringView s, QString& out);

// A number (non-zero is true) or "True"/"False" in any case; Default for
// anything else.
bool StrToBoolDef(const QString& s, bool Default);
