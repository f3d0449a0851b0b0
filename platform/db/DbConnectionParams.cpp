/*
 * Keeps connection parameters as an ordered list of name and value pairs, and turns their text
 * into bounded numbers and a display address. Lookups and edits go through one case-blind search,
 * and each edit ends by taking a fresh stamp, which lets results worked out from the values be
 * cached. The free functions read the list anew at every call and fall back to defaults, so bad
 * text never raises an error here.
 */
#include "platform/db/DbConnectionParams.h"

#include <atomic>
#include <limits>

qsizetype TDBConnectionParams::Find(const QString& name) const
{
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TDBConnectionParams::Value(const QString& name) const
{
    const qsizetype i = Find(name);
    return i < 0 ? QString() : FItems[i].second;
}

void TDBConnectionParams::Changed()
{
    // One count for every set of parameters in the program: two sets with
    // one stamp have the same values.
    static std::atomic<quint64> stamps{0};
    // The added 1 keeps 0 free for parameters that were never changed.
    FStamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TDBConnectionParams::Clear()
{
    FItems.clear();
    Changed();
}

// Names stay unique whatever their case: setting "server" after "Server" replaces the value and
// keeps the first spelling and place. The stamp changes even when the value does not.
void TDBConnectionParams::SetValue(const QString& name, const QString& value)
{
    const qsizetype i = Find(name);
    if (value.isEmpty()) {
        if (i >= 0)
            FItems.removeAt(i);
    } else if (i >= 0) {
        FItems[i].second = value;
    } else {
        FItems.append({name, value});
    }
    Changed();
}

bool TDBConnectionParams::Contains(const QString& name) const { return Find(name) >= 0; }

QStringList TDBConnectionParams::Names() const
{
    QStringList names;
    for (const auto& item : FItems)
        names.append(item.first);
    return names;
}

QStringList TDBConnectionParams::Lines() const
{
    QStringList lines;
    for (const auto& item : FItems)
        lines.append(item.first + QLatin1Char('=') + item.second);
    return lines;
}

namespace {
// The most seconds a wait may be given: the user interface thread's waits
// count in milliseconds in an int, and a larger number would wrap to no
// bound at all.
constexpr int MaxWaitSeconds = std::numeric_limits<int>::max() / 1000;

int PositiveParam(const TDBConnectionParams& params, const QString& name, int otherwise)
{
    bool number = false;
    // Text such as "1.5", or a number too large for int, fails to convert and gives the default.
    const int value = params.Value(name).trimmed().toInt(&number);
    return number && value > 0 ? value : otherwise;
}
} // namespace

int LoginTimeoutSeconds(const TDBConnectionParams& params)
{
    const int seconds = PositiveParam(params, QStringLiteral("LoginTimeout"), DefaultLoginTimeout);
    // "1" is raised to 2, while "0" is not positive and so gives the default of 10.
    return qBound(2, seconds, MaxWaitSeconds);
}

int CommandTimeoutSeconds(const TDBConnectionParams& params)
{
    return qMin(PositiveParam(params, QStringLiteral("CommandTimeout"), DefaultCommandTimeout), MaxWaitSeconds);
}

qint64 MaxAnswerBytes(const TDBConnectionParams& params)
{
    // Widened before multiplying, since 2048 megabytes would already overflow an int.
    return qint64(PositiveParam(params, QStringLiteral("MaxAnswerMB"), DefaultMaxAnswerMB)) * 1024 * 1024;
}

QString ServerAddress(const TDBConnectionParams& params)
{
    const QString host = params.Value(QStringLiteral("Server")).trimmed();
    const QString port = params.Value(QStringLiteral("Port")).trimmed();
    return (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char(':') +
           (port.isEmpty() ? QStringLiteral("5432") : port);
}
