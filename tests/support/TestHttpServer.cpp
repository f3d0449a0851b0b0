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
// Requests

QByteArray TestHttpRequest::Header(const QByteArray& name) const
{
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool TestHttpRequest::HasHeader(const QByteArray& name) const
{
    for (const auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> TestHttpRequest::FieldNames() const
{
    QList<QByteArray> names;
    for (const TestFormField& f : Fields)
        names << f.Name;
    return names;
}

const TestFormField* TestHttpRequest::Field(const QByteArray& name) const
{
    for (const TestFormField& f : Fields)
        if (f.Name == name)
            return &f;
    return nullptr;
}

namespace {

// Value of a parameter of a header such as `form-data; name="x"` or
// `multipart/form-data; boundary=abc`; quotes are removed.
QByteArray HeaderParam(const QByteArray& header, const QByteArray& param)
{
    for (const QByteArray& piece : header.split(';')) {
        const QByteArray p = piece.trimmed();
        const int eq = p.indexOf('=');
        if (eq <= 0 || p.left(eq).trimmed().toLower() != param)
            continue;
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

// Header lines "Name: value" separated by CR LF.
TestHeaderList ParseHeaderLines(const QByteArray& block)
{
    TestHeaderList headers;
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        const int colon = l.indexOf(':');
        if (colon > 0)
            headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
    }
    return headers;
}

// Joins a chunked body; false while incomplete or when malformed.
bool JoinChunks(const QByteArray& data, qsizetype from, QByteArray& body, bool& malformed)
{
    qsizetype pos = from;
    for (;;) {
        const qsizetype eol = data.indexOf("\r\n", pos);
        if (eol < 0)
            return false;
        bool ok = false;
        const qsizetype size = data.mid(pos, eol - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            malformed = true;
            return false;
        }
        pos = eol + 2;
        if (size == 0)
            return data.indexOf("\r\n", pos) >= 0; // end of the (ignored) trailer
        if (data.size() < pos + size + 2)
            return false;
        body += data.mid(pos, size);
        pos += size + 2;
    }
}

enum class ParseState { Incomplete, Complete, Malformed };

ParseState ParseRequest(const QByteArray& data, TestHttpRequest& request)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return ParseState::Incomplete;
    const QByteArray head = data.left(headEnd);
    const qsizetype firstEol = head.indexOf("\r\n");
    const QList<QByteArray> requestLine = head.left(firstEol < 0 ? head.size() : firstEol).split(' ');
    if (requestLine.size() != 3)
        return ParseState::Malformed;
    request.Method = requestLine[0];
    request.Path = requestLine[1];
    request.Headers = firstEol < 0 ? TestHeaderList() : ParseHeaderLines(head.mid(firstEol + 2));
    const qsizetype bodyStart = headEnd + 4;
    if (request.Header("Transfer-Encoding").toLower().contains("chunked")) {
        bool malformed = false;
        QByteArray body;
        if (!JoinChunks(data, bodyStart, body, malformed))
            return malformed ? ParseState::Malformed : ParseState::Incomplete;
        request.Body = body;
    } else {
        bool ok = true;
        const QByteArray lengthText = request.Header("Content-Length");
        const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
        if (!ok || length < 0)
            return ParseState::Malformed;
        if (data.size() - bodyStart < length)
            return ParseState::Incomplete;
        request.Body = data.mid(bodyStart, length);
    }
    const QByteArray contentType = request.Header("Content-Type");
    if (contentType.toLower().startsWith("multipart/form-data"))
        request.Multipart = ParseMultipartBody(contentType, request.Body, request.Fields);
    return ParseState::Complete;
}

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray AnswerBytes(const TestHttpAnswer& answer)
{
    if (!answer.Raw.isEmpty())
        return answer.Raw;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + ReasonPhrase(answer.Status) + "\r\n";
    for (const auto& h : answer.Headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += answer.Body;
    return out;
}

} // namespace

bool ParseMultipartBody(const QByteArray& contentType, const QByteArray& body, QList<TestFormField>& fields)
{
    fields.clear();
    const QByteArray boundary = HeaderParam(contentType, "boundary");
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return false;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            return false;
        TestFormField field;
        field.Headers = ParseHeaderLines(body.mid(pos, headEnd - pos));
        for (const auto& h : field.Headers)
            if (h.first.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                field.Name = HeaderParam(h.second, "name");
                field.FileName = HeaderParam(h.second, "filename");
            }
        field.Value = body.mid(headEnd + 4, next - headEnd - 4);
        fields.append(field);
        pos = next + 2;
    }
}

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
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
            *buffer += socket->readAll();
            if (*answered)
                return;
            TestHttpRequest request;
            const ParseState state = ParseRequest(*buffer, request);
            if (state == ParseState::Incomplete)
                return;
            *answered = true;
            TestHttpAnswer answer;
            if (state == ParseState::Malformed) {
                answer.Status = 400;
                answer.Body = "malformed request";
            } else {
                answer = FOwner->TakeAnswer(request);
            }
            const QByteArray bytes = AnswerBytes(answer);
            auto send = [socket, bytes] {
                socket->write(bytes);
                socket->disconnectFromHost();
            };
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
    FListener->moveToThread(FThread);
    QObject::connect(FThread, &QThread::finished, FListener, &QObject::deleteLater);
    FThread->start();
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

QList<QSslCertificate> TestHttpServer::CaCertificates() const
{
    if (FMode != Mode::Https || TestServerCertificate().Certificate.isNull())
        return {};
    return {TestServerCertificate().Certificate};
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

quint16 UnusedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
