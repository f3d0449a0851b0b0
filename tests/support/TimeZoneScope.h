#pragma once
// Sets the program's time zone (TZ) for the life of the object; local
// times follow it at once.
#include "support/EnvVar.h"

#include <ctime>

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* tz) : FTz("TZ", QString::fromLatin1(tz)) { tzset(); }

private:
    // Declared first, so it runs last: after TZ is given back.
    struct TTzReset {
        ~TTzReset() { tzset(); }
    } FReset;
    TEnvVar FTz;
};

// Romanian desktops' zone: 03:00-04:00 skipped on the last Sunday of March.
inline const char* const RomanianTimeZone = "Europe/Bucharest";
