#pragma once
// The texts bench_listdlg and its child program fill the pick-list with.
#include <QString>
#include <QStringList>
#include <ctime>

// Partner names spread over the alphabet, in no order.
inline QStringList PickListNames(long rows)
{
    static const char* const words[] = {"Alfa",     "Beta",  "Carpati", "Delta", "Est",   "Fortuna",  "Gama",
                                        "Horizont", "Iris",  "Jupiter", "Kappa", "Lotus", "Meridian", "Nord",
                                        "Omega",    "Prima", "Quadra",  "Rapid", "Sud",   "Tera",     "Unirea",
                                        "Vest",     "Wolf",  "Xenon",   "Yotta", "Zenit"};
    QStringList out;
    out.reserve(rows);
    for (long i = 0; i < rows; ++i) {
        const long k = (i * 7919) % rows;
        out << QStringLiteral("%1 %2 SRL").arg(QLatin1String(words[k % 26])).arg(k, 7, 10, QLatin1Char('0'));
    }
    return out;
}

// The CPU time of this thread, in seconds.
inline double ThreadCpuNow()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
