#pragma once
// The process-wide number and date formats. Every date, time and number is
// formatted and parsed through these routines, never through the C or Qt
// locale, so a text reads the same on any machine. The program's main block
// sets the values once at start-up (SetProgramFormats).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <string_view>

struct TFormatSettings {
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DecimalSeparator = QLatin1Char('.');
    QString ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Years written with two digits fall within this many years of today.
    int TwoDigitYearCenturyWindow = 50;

    // The values as before start-up.
    void Reset() { *this = TFormatSettings(); }
};

// The one process-wide instance.
TFormatSettings& FormatSettings();

// The program's formats: date separator ".", short date "dd/mm/yyyy",
// thousand separator ".", decimal separator ",".
void SetProgramFormats();

// Date and time texts with the format tokens d dd ddd dddd ddddd dddddd m mm
// mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm ampm c, "/" for the date
// separator, ":" for the time separator and quoted literals.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString DateToStr(const QDate& value);
QString TimeToStr(const QTime& value);
QString DateTimeToStr(const QDateTime& value);

// Parsing by the order of ShortDateFormat; either separator or a blank may
// stand between the parts. The Str* forms raise EConvertError.
bool TryStrToDate(const QString& text, QDate& result);
bool TryStrToTime(const QString& text, QTime& result);
bool TryStrToDateTime(const QString& text, QDateTime& result);
QDate StrToDate(const QString& text);
QTime StrToTime(const QString& text);
QDateTime StrToDateTime(const QString& text);

// Numbers with the process-wide separators. FloatToStr gives the shortest text
// that reads back the same value (up to 15 significant digits).
QString FloatToStr(double value);
bool TryStrToFloat(const QString& text, double& result);
double StrToFloat(const QString& text);
// A number in the plain form of servers and files (digits, "." for the
// point, an optional sign and exponent), read alike whatever the desktop's
// locale; a value past double's range is an infinity or a zero of its sign.
bool TryPlainTextToFloat(std::string_view text, double& result);
bool TryStrToInt64(const QString& text, qint64& result);
qint64 StrToInt64(const QString& text);
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int fallback);

// Number format masks: up to three sections "positive;negative;zero" with
// "0" (digit), "#" (optional digit), "." (decimal point), "," (thousands),
// "E+"/"E-" (exponent) and quoted literals.
QString FormatFloat(const QString& format, double value);
