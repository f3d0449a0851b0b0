#pragma once
// Completion of a date typed into a masked date edit ("15.4." becomes
// "15.04.2026" in March 2026). The separator is the date separator of the
// process-wide format settings.
#include <QString>

// Completes Text in place: a missing month or year is taken from Month and
// Year, a one-digit month gets a leading "0", the day is kept as typed and a
// time part after the date (characters 11 to 16) is kept. A text of nothing
// but separators and blanks becomes empty; a text that starts with the
// separator is left as it is.
void CompleteDateText(QString& Text, int Year, int Month);

// Completes a masked date while it is typed ("dd.mm.yyyy" with blanks as
// spaces, maybe followed by " hh:nn"): once the day has something and the
// month and year are still blank, they become Month (two digits) and Year,
// and a blank time part becomes " 00:00". False, and Text unchanged, for any
// other text.
bool CompleteTypedMonthYear(QString& Text, int Year, int Month);
