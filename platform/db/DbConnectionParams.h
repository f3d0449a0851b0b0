#pragma once
// The parameters of a connection: "Name=Value" pairs whose names compare
// without regard to case, as "DriverID", "Server", "Port", "Database",
// "User_Name", "Password", "CharacterSet", "ApplicationName", "LoginTimeout",
// "CommandTimeout", "MaxAnswerMB", "SSLMode" (libpq's sslmode: "require",
// "verify-full", ...) and "SSLRootCert" (the certificates a "verify-..."
// mode trusts).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The seconds a connect waits for a server that takes the connection and does
// not answer, unless "LoginTimeout" gives others.
inline constexpr int DefaultLoginTimeout = 10;
// The seconds one exchange with the server (a statement and its answer, the
// rest of a cursor's rows) may take, unless "CommandTimeout" gives others.
inline constexpr int DefaultCommandTimeout = 120;
// The megabytes one statement's answer may take, unless "MaxAnswerMB" gives others.
inline constexpr int DefaultMaxAnswerMB = 512;

class TDBConnectionParams {
public:
    TDBConnectionParams() = default;
    // Copied, also where a move is asked for: a source left empty would keep
    // the stamp of the values it had.
    TDBConnectionParams(const TDBConnectionParams&) = default;
    TDBConnectionParams& operator=(const TDBConnectionParams&) = default;

    // Empty for a name that is not set.
    QString Value(const QString& name) const;
    // An empty value removes the parameter.
    void SetValue(const QString& name, const QString& value);
    bool Contains(const QString& name) const;
    QStringList Names() const;
    void Clear();
    // "Name=Value" lines, in the order the names were first set.
    QStringList Lines() const;
    bool operator==(const TDBConnectionParams& other) const { return FItems == other.FItems; }
    // Names the values as they stand: every change makes a stamp no
    // parameters had before, and a copy takes the stamp with the values, so
    // what was worked out from them holds while the stamp is the same.
    // 0: no value was ever set.
    quint64 Stamp() const { return FStamp; }

private:
    qsizetype Find(const QString& name) const;
    void Changed();
    QList<QPair<QString, QString>> FItems;
    quint64 FStamp = 0;
};

// The seconds a connect waits for a server that takes the connection and does
// not answer: "LoginTimeout" when it is a whole number, at least 2 (the client
// library waits no less), else DefaultLoginTimeout; never without end.
int LoginTimeoutSeconds(const TDBConnectionParams& params);
// The seconds an exchange with the server waits at most: "CommandTimeout"
// when it is a whole number above 0, else DefaultCommandTimeout; never
// without end, so that a server that goes silent cannot hold the program.
int CommandTimeoutSeconds(const TDBConnectionParams& params);
// The bytes one statement's answer may take: "MaxAnswerMB" megabytes when it
// is a whole number above 0, else DefaultMaxAnswerMB.
qint64 MaxAnswerBytes(const TDBConnectionParams& params);
// The server a connection goes to as the operator knows it: "host:port".
QString ServerAddress(const TDBConnectionParams& params);
