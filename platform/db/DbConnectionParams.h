#pragma once
// The parameters of a connection: "Name=Value" pairs whose names compare
// without regard to case, as "DriverID", "Server", "Port", "Database",
// "User_Name", "Password", "CharacterSet", "ApplicationName", "LoginTimeout",
// "SSLMode" (libpq's sslmode: "require", "verify-full", ...) and
// "SSLRootCert" (the certificates a "verify-..." mode trusts).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The seconds a connect waits for a server that takes the connection and does
// not answer, unless "LoginTimeout" gives others.
inline constexpr int DefaultLoginTimeout = 10;

class TDBConnectionParams {
public:
    // Empty for a name that is not set.
    QString Value(const QString& name) const;
    // An empty value removes the parameter.
    void SetValue(const QString& name, const QString& value);
    bool Contains(const QString& name) const;
    QStringList Names() const;
    void Clear() { FItems.clear(); }
    // "Name=Value" lines, in the order the names were first set.
    QStringList Lines() const;
    bool operator==(const TDBConnectionParams& other) const { return FItems == other.FItems; }

private:
    qsizetype Find(const QString& name) const;
    QList<QPair<QString, QString>> FItems;
};

// The seconds a connect waits for a server that takes the connection and does
// not answer: "LoginTimeout" when it is a whole number, at least 2 (the client
// library waits no less), else DefaultLoginTimeout; never without end.
int LoginTimeoutSeconds(const TDBConnectionParams& params);
// The server a connection goes to as the operator knows it: "host:port".
QString ServerAddress(const TDBConnectionParams& params);
