#pragma once
// A local HTTP(S) server for the tests of web clients. It listens on the
// loopback address only, runs in a thread of its own (so it answers while the
// client under test blocks its thread), answers from a script and records
// every request it receives.
#include "platform/HttpRequest.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <functional>
#include <utility>

class QThread;
class QTcpServer;

using TestHeaderList = THttpHeaderList;
using TestFormField = THttpFormField;
using TestHttpRequest = THttpRequest;

// One scripted answer. The server adds "Content-Length" and
// "Connection: close" and closes the connection after the body.
struct TestHttpAnswer {
    // Written {status, headers, body, delay} in the tests.
    TestHttpAnswer(int status = 200, TestHeaderList headers = {}, QByteArray body = {}, int delayMs = 0)
        : Status(status), Headers(std::move(headers)), Body(std::move(body)), DelayMs(delayMs)
    {
    }

    int Status = 200;
    TestHeaderList Headers;
    QByteArray Body;
    // Wait this long after the whole request arrived before answering.
    int DelayMs = 0;
    // When set, these bytes are sent instead of the answer above (for
    // malformed or cut-off answers).
    QByteArray Raw;
    // When set, the answer is Raw followed by what Stream makes, piece by
    // piece (it is given the bytes it made so far; an empty piece ends the
    // answer), a piece every StreamIntervalMs: the server writes the next
    // piece only once the client took most of the last (as a server held
    // back by the network), and stops when the client goes.
    std::function<QByteArray(qint64 Made)> Stream;
    int StreamIntervalMs = 0;
};

class TestHttpServer {
public:
    enum class Mode { Http, Https };
    explicit TestHttpServer(Mode mode = Mode::Http);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // False when the server could not start; ErrorString() says why.
    bool IsListening() const { return FPort != 0; }
    QString ErrorString() const { return FError; }
    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:<port>/" or "https://127.0.0.1:<port>/".
    QString BaseUrl() const;
    // The self-signed certificate an HTTPS server presents (PEM); a client
    // trusts the server by adding it to its CA certificates.
    QByteArray CaCertificates() const;

    // Answers are used in the order queued; once the queue is empty every
    // request gets the default answer (500 "no scripted answer" until set).
    void Enqueue(const TestHttpAnswer& answer);
    void SetDefaultAnswer(const TestHttpAnswer& answer);
    QList<TestHttpRequest> Requests() const;
    int RequestCount() const;

private:
    friend class TestHttpListener;
    TestHttpAnswer TakeAnswer(const TestHttpRequest& request);

    Mode FMode;
    QThread* FThread = nullptr;
    QTcpServer* FListener = nullptr; // lives in FThread
    quint16 FPort = 0;
    QString FError;
    mutable QMutex FLock;
    QList<TestHttpAnswer> FQueue;
    TestHttpAnswer FDefault;
    QList<TestHttpRequest> FRequests;
};

// A self-signed certificate for "localhost" and 127.0.0.1 with its key, made
// with the openssl command line once per test program. Error is set when it
// could not be made.
struct TestCertificate {
    QSslCertificate Certificate;
    QSslKey Key;
    QString Error;
};
const TestCertificate& TestServerCertificate();

// A loopback port on which nothing listens (a connection is refused).
quint16 UnusedLoopbackPort();
