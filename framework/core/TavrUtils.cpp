/*
 * Small helpers that keep no state of their own; the timers, the padded number and the integer
 * parser pass straight on to other framework routines. Two do more: the name search probes the
 * live Qt objects through NameTaken, and the SQL translation goes through a replaceable function,
 * with its input as the fallback.
 */
#include "framework/core/TavrUtils.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrStrings.h"

#include <QApplication>
#include <QWidget>

void StartTimeContor(const QString& Name) { StartContor(Name); }

void StopTimeContor(const QString& Name) { StopContor(Name); }

namespace {
bool NameTaken(const QString& name)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    // Windows without a parent are not children of the application object, so both scans are
    // needed. Only direct children count here, and qApp is null until the application object
    // exists.
    if (qApp)
        for (const QObject* o : qApp->children())
            if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}
} // namespace

QString UniqueComponentName(const QString& Name)
{
    if (!NameTaken(Name))
        return Name;
    // Nothing is reserved: two calls in a row give the same name unless the first was assigned to
    // an object in between. With "Grid" and "grid_1" taken, "Grid" gives "Grid_2".
    for (int i = 1;; ++i) {
        const QString candidate = Name + QLatin1Char('_') + QString::number(i);
        if (!NameTaken(candidate))
            return candidate;
    }
}

QString OracleToPostgres(const QString& Sql)
{
    QString result;
    // The first test keeps an empty function from being called; on a false return, whatever it
    // wrote to result is dropped.
    if (OracleToPostgresTranslator && OracleToPostgresTranslator(Sql, result))
        return result;
    return Sql;
}

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonthOf(int Month, int Year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 0;
    // The range check above keeps Month - 1 within 0 to 11. February 2000 gives 29 (divisible by
    // 400), February 1900 gives 28.
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

QString RemoveChar(QChar Ch, const QString& Text)
{
    QString s = Text;
    s.remove(Ch);
    return s;
}

QString IntToStrPad(int Value, int Width, QChar PadChar) { return PadLeftInt(Value, Width, PadChar); }

int IntMin(int A, int B) { return A < B ? A : B; }
int IntMax(int A, int B) { return A > B ? A : B; }
double FloatMin(double A, double B) { return A < B ? A : B; }
double FloatMax(double A, double B) { return A > B ? A : B; }

int TextToInt(const QString& Text) { return StrToInt(Text); }
