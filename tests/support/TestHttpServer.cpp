/*
 * Answers HTTP or HTTPS requests on the loopback address with scripted answers, from a thread of
 * its own. The listener gathers a connection's bytes until they parse as a request, takes the next
 * queued answer or the default one, and sends it at once, after a delay or piece by piece, then
 * closes the connection. The answer queue, the default and the request log are shared by the
 * caller's thread and the server's, hence FLock. An answer must be queued before its request is
 * complete, or the default goes out.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

// ---------------------------------------------------------------------------
// A streamed answer's pieces, written as the client takes them; it goes with
// its socket.

class TestHttpStreamer : public QObject {
public:
    TestHttpStreamer(QTcpSocket* socket, std::function<QByteArray(qint64)> stream, int interval)
        : QObject(socket), FSocket(socket), FStream(std::move(stream)), FInterval(interval)
    {
        Pump();
    }

private:
    // Passes FStream the count of bytes made so far: pieces of 1000 bytes give calls with 0, 1000,
    // 2000. An empty piece ends the stream. Each round is a timer call, not a loop, so other
    // connections in this thread get their turn.
    void Pump()
    {
        if (FSocket->state() != QAbstractSocket::ConnectedState)
            return;
        // Holds back a fast stream while the client reads slowly, so memory stays bounded. The
        // check precedes the piece, so the buffer can pass 256 KiB by one piece.
        if (FSocket->bytesToWrite() > 256 * 1024) {
            QTimer::singleShot(1, this, [this] { Pump(); });
            return;
        }
        const QByteArray piece = FStream(FMade);
        if (piece.isEmpty()) {
            // Closes only after the buffered bytes are written, so the last pieces still reach the
            // client.
            FSocket->disconnectFromHost();
            return;
        }
        FMade += piece.size();
        FSocket->write(piece);
        QTimer::singleShot(FInterval, this, [this] { Pump(); });
    }

    QTcpSocket* FSocket;
    std::function<QByteArray(qint64)> FStream;
    int FInterval;
    qint64 FMade = 0;
};

// ---------------------------------------------------------------------------
// The listener, living in the server's thread

class TestHttpListener : public QTcpServer {
public:
    TestHttpListener(TestHttpServer* owner) : FOwner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (FOwner->FMode == TestHttpServer::Mode::Https) {
            auto* ssl = new QSslSocket(this);
            const TestCertificate& cert = TestServerCertificate();
            ssl->setLocalCertificate(cert.Certificate);
            ssl->setPrivateKey(cert.Key);
            ssl->setProtocol(QSsl::TlsV1_2OrLater);
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
        }
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Shared with the handler below, as a request may come in several reads; each read parses
        // the whole buffer again from its start.
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
            *buffer += socket->readAll();
            // One answer per connection: bytes that arrive during a delay or a stream must not
            // take another answer from the queue.
            if (*answered)
                return;
            TestHttpRequest request;
            const THttpParseState state = ParseHttpRequest(*buffer, request);
            if (state == THttpParseState::Incomplete)
                return;
            *answered = true;
            TestHttpAnswer answer;
            // A malformed request skips TakeAnswer, so it is neither logged nor uses up a queued
            // answer.
            if (state == THttpParseState::Malformed) {
                answer.Status = 400;
                answer.Body = "malformed request";
            } else {
                answer = FOwner->TakeAnswer(request);
            }
            // Raw, when set, replaces status, headers and body altogether. For a streamed answer
            // these bytes go out ahead of the first piece.
            const QByteArray bytes =
                answer.Raw.isEmpty() ? HttpAnswerBytes(answer.Status, answer.Headers, answer.Body) : answer.Raw;
            std::function<void()> send = [socket, bytes] {
                socket->write(bytes);
                socket->disconnectFromHost();
            };
            if (answer.Stream)
                send = [socket, bytes, stream = answer.Stream, interval = answer.StreamIntervalMs] {
                    socket->write(bytes);
                    new TestHttpStreamer(socket, stream, interval);
                };
            // With the socket as context, the timer is dropped if the client disconnects and the
            // socket is deleted first.
            if (answer.DelayMs > 0)
                QTimer::singleShot(answer.DelayMs, socket, send);
            else
                send();
        });
        if (auto* ssl = qobject_cast<QSslSocket*>(socket))
            ssl->startServerEncryption();
    }

private:
    TestHttpServer* FOwner;
};

// ---------------------------------------------------------------------------
// The server

TestHttpServer::TestHttpServer(Mode mode) : FMode(mode)
{
    FDefault.Status = 500;
    FDefault.Body = "no scripted answer";
    // Checked before the thread exists: a failure returns with FError set and nothing to stop. It
    // also makes the certificate here, so no connection waits for openssl.
    if (mode == Mode::Https) {
        if (!QSslSocket::supportsSsl()) {
            FError = QStringLiteral("TLS is not available");
            return;
        }
        if (!TestServerCertificate().Error.isEmpty()) {
            FError = TestServerCertificate().Error;
            return;
        }
    }
    FThread = new QThread;
    FListener = new TestHttpListener(this);
    // Must come before listen(), so that the listening socket and the clients' sockets work in the
    // server's thread.
    FListener->moveToThread(FThread);
    QObject::connect(FThread, &QThread::finished, FListener, &QObject::deleteLater);
    FThread->start();
    // Waits for the listener, so port or error is settled when the constructor returns. The thread
    // must already run, or this would block forever.
    QMetaObject::invokeMethod(
        FListener,
        [this] {
            if (FListener->listen(QHostAddress::LocalHost, 0))
                FPort = FListener->serverPort();
            else
                FError = FListener->errorString();
        },
        Qt::BlockingQueuedConnection);
}

TestHttpServer::~TestHttpServer()
{
    if (!FThread)
        return;
    // Once wait() returns, the listener and its sockets are gone, so nothing uses this object's
    // fields any more.
    FThread->quit();
    FThread->wait();
    delete FThread;
}

QString TestHttpServer::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(FMode == Mode::Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(FPort);
}

QByteArray TestHttpServer::CaCertificates() const
{
    // The certificate is self-signed, so it serves as its own CA.
    if (FMode != Mode::Https || TestServerCertificate().Certificate.isNull())
        return {};
    return TestServerCertificate().Certificate.toPem();
}

void TestHttpServer::Enqueue(const TestHttpAnswer& answer)
{
    QMutexLocker lock(&FLock);
    FQueue.append(answer);
}

void TestHttpServer::SetDefaultAnswer(const TestHttpAnswer& answer)
{
    QMutexLocker lock(&FLock);
    FDefault = answer;
}

QList<TestHttpRequest> TestHttpServer::Requests() const
{
    QMutexLocker lock(&FLock);
    return FRequests;
}

int TestHttpServer::RequestCount() const
{
    QMutexLocker lock(&FLock);
    return int(FRequests.size());
}

// Logs and takes under one lock, so both keep the same order. With two answers queued, a third
// request gets FDefault, as does every later one until more are queued.
TestHttpAnswer TestHttpServer::TakeAnswer(const TestHttpRequest& request)
{
    QMutexLocker lock(&FLock);
    FRequests.append(request);
    return FQueue.isEmpty() ? FDefault : FQueue.takeFirst();
}

// ---------------------------------------------------------------------------
// Certificate and ports

const TestCertificate& TestServerCertificate()
{
    // Made once per process and then shared; a failure is kept too, not tried again.
    static const TestCertificate made = [] {
        TestCertificate c;
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString crt = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), crt,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        // Also false when openssl could not be started; errorString() then gives the reason, as
        // there is no output.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            c.Error = QStringLiteral("openssl could not make a test certificate: ") +
                      QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
            return c;
        }
        QFile keyFile(key), crtFile(crt);
        if (keyFile.open(QIODevice::ReadOnly))
            c.Key = QSslKey(keyFile.readAll(), QSsl::Ec);
        if (crtFile.open(QIODevice::ReadOnly))
            c.Certificate = QSslCertificate(crtFile.readAll());
        if (c.Key.isNull() || c.Certificate.isNull())
            c.Error = QStringLiteral("the test certificate or its key could not be read");
        return c;
    }();
    return made;
}

// Nothing holds the port after the return, so use it promptly. 0 means none could be had.
quint16 UnusedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
