#pragma once
// Sets or removes an environment variable for the life of the object.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class TEnvVar {
public:
    // value empty: the variable is removed for the test's length.
    TEnvVar(const char* name, const std::optional<QString>& value) : FName(name)
    {
        if (qEnvironmentVariableIsSet(name))
            FOld = qgetenv(name);
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~TEnvVar()
    {
        if (FOld)
            qputenv(FName, *FOld);
        else
            qunsetenv(FName);
    }
    TEnvVar(const TEnvVar&) = delete;
    TEnvVar& operator=(const TEnvVar&) = delete;

private:
    const char* FName;
    std::optional<QByteArray> FOld;
};
