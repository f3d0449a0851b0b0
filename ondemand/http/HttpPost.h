#pragma once
// One HTTP POST with a multipart/form-data body, in a module loaded on first
// use: Qt's network library, and the Kerberos, proxy and resolver libraries
// under it, are then not loaded at every program start. The program looks
// the function up by name (ZQ_ONDEMAND_FUNCTION).
//
// The request goes over a socket of its own (HTTP/1.1, one request, the
// connection closed after it), read in the caller's event loop a short step
// at a time: the network layer holds at most a small buffer of the answer
// beyond what was read, so a bound on the answer stops the reading before
// more of it is held, whether its length is declared, it comes in chunks or
// it runs to the end of the connection.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QObject;

// The module's file, found through the program's run path.
inline constexpr char HttpModule[] = "libondemand_http.so";

// Why no complete answer came.
// Malformed: what came is not an HTTP answer.
enum class THttpFailure {
    None,
    Refused,
    HostNotFound,
    Closed,
    Timeout,
    Tls,
    Network,
    Proxy,
    TooLarge,
    Malformed,
    Other
};

struct THttpPost {
    // The request. Headers go out as given; form fields are the parts of the
    // body, in order. Redirects are not followed.
    QString Url;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QList<QPair<QByteArray, QByteArray>> FormFields;
    QByteArray CaCertificates; // PEM, trusted besides the system's
    // The largest answer body taken, in bytes (none when 0 or less): past
    // it the reading stops and the answer is dropped (Failure TooLarge).
    qint64 MaxBody = 0;
    // Called once, from the caller's event loop, when the answer is
    // complete or no complete answer can come.
    std::function<void()> OnDone;

    // The answer: Status is 0 when no complete answer came, and Error says
    // why (the network library's text, or the module's own words),
    // Failure what kind of failure it was.
    int Status = 0;
    QByteArray Body;
    QString Error;
    THttpFailure Failure = THttpFailure::None;
};

extern "C" {
// Sends the request and returns at once: the answer comes while the calling
// thread runs its event loop, and Call->OnDone says when. The object
// answered is the exchange: deleting it before then gives the request up.
// TLS 1.2 or later, and the server's certificate is always verified.
Q_DECL_EXPORT QObject* StartHttpPost(THttpPost* Call);
}
