#pragma once
// Small global routines of the framework: numbers and texts, calendar
// helpers, unique component names, named timers and the entry to the
// Oracle-to-PostgreSQL translator.
#include "framework/core/CoreState.h"

#include <QString>
#include <array>
#include <functional>

// Month names, index 1 to 12 ("??" at index 0).
inline const std::array<QString, 13> MonthNames = {
    QStringLiteral("??"),        QStringLiteral("Ianuarie"), QStringLiteral("Februarie"), QStringLiteral("Martie"),
    QStringLiteral("Aprilie"),   QStringLiteral("Mai"),      QStringLiteral("Iunie"),     QStringLiteral("Iulie"),
    QStringLiteral("August"),    QStringLiteral("Septembrie"), QStringLiteral("Octombrie"), QStringLiteral("Noiembrie"),
    QStringLiteral("Decembrie")};
inline const std::array<QString, 13> ShortMonthNames = {
    QStringLiteral("??"),  QStringLiteral("Ian"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
    QStringLiteral("Mai"), QStringLiteral("Iun"), QStringLiteral("Iul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};

// Start and stop the named timer of the process-wide time counter, when a
// host program made one.
void StartTimeContor(const QString& Name);
void StopTimeContor(const QString& Name);

// Name when no global component (top-level window, or object owned by the
// application) bears it, else the first free Name_1, Name_2, ... (names
// compare without regard to case).
QString UniqueComponentName(const QString& Name);

// The translator of Oracle SQL into PostgreSQL; the translator tool installs it.
inline TOracleToPostgresTranslator& OracleToPostgresTranslator = CoreState.OracleToPostgresTranslator;
// The PostgreSQL text of an Oracle SQL text, or Sql unchanged when the
// translation fails or no translator is installed.
QString OracleToPostgres(const QString& Sql);

// 31, 30, or for February 29 in a leap year and 28 otherwise; 0 for a month
// outside 1 to 12.
int DaysInMonthOf(int Month, int Year);
bool IsLeapYear(int Year);

// Text without any occurrence of Ch.
QString RemoveChar(QChar Ch, const QString& Text);
// Decimal text of Value with PadChar in front up to Width characters (never cut).
QString IntToStrPad(int Value, int Width, QChar PadChar);
int IntMin(int A, int B);
int IntMax(int A, int B);
double FloatMin(double A, double B);
double FloatMax(double A, double B);
// Integer text ("$" prefix for hexadecimal); raises EConvertError on bad text.
int TextToInt(const QString& Text);
