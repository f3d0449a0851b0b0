#pragma once
// Sets the program's time zone (TZ) for the life of the object; local
// times follow it at once.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* tz) : FHad(qEnvironmentVariableIsSet("TZ")), FOld(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (FHad)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool FHad;
    QByteArray FOld;
};

// Romanian desktops' zone: 03:00-04:00 skipped on the last Sunday of March.
inline const char* const RomanianTimeZone = "Europe/Bucharest";
