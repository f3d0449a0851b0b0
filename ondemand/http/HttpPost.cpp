/*
 * Sends one form POST over its own socket and writes the outcome into the caller's THttpPost. The
 * THttpExchange constructor builds the whole request, connects the socket's signals and starts
 * connecting; the request is written once the connection, or the TLS handshake, is ready. Arriving
 * bytes go through Take into a THttpAnswerReader, and a close or an error goes through Ended. Both
 * lead to Finish, which fills in the call and runs OnDone; FDone keeps that to a single time.
 */
#include "ondemand/http/HttpPost.h"

#include "ondemand/http/HttpAnswer.h"

#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <memory>

namespace {

// Narrows the socket's many errors to the kinds a caller can tell apart; those not listed become
// Other.
THttpFailure FailureOf(QAbstractSocket::SocketError Error)
{
    switch (Error) {
    case QAbstractSocket::ConnectionRefusedError: return THttpFailure::Refused;
    case QAbstractSocket::HostNotFoundError: return THttpFailure::HostNotFound;
    case QAbstractSocket::RemoteHostClosedError: return THttpFailure::Closed;
    case QAbstractSocket::SocketTimeoutError: return THttpFailure::Timeout;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return THttpFailure::Tls;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError: return THttpFailure::Network;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError: return THttpFailure::Proxy;
    default: return THttpFailure::Other;
    }
}

// What the network layer may hold of an answer before it is read: the
// socket reads no more from the system until it is taken, so the server is
// held back by the network itself, and each read is a short step of the
// caller's event loop.
constexpr qint64 ReadBuffer = 64 * 1024;

// The multipart/form-data body of the fields, with a boundary none of them holds.
QByteArray FormBody(const QList<QPair<QByteArray, QByteArray>>& Fields, QByteArray& Boundary)
{
    // The boundary is two random 64-bit numbers in hexadecimal, drawn again while a field's value
    // contains it, since such a value would end its part early.
    for (;;) {
        Boundary = "zq" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        bool clash = false;
        for (const auto& f : Fields)
            clash = clash || f.second.contains(Boundary);
        if (!clash)
            break;
    }
    QByteArray body;
    for (const auto& f : Fields)
        body += "--" + Boundary + "\r\nContent-Disposition: form-data; name=\"" + f.first + "\"\r\n\r\n" + f.second +
                "\r\n";
    return body + "--" + Boundary + "--\r\n";
}

// Call is not owned: it has to stay alive until OnDone has run or the exchange is deleted, because
// Finish writes into it.
class THttpExchange : public QObject {
public:
    explicit THttpExchange(THttpPost* Call) : FCall(Call), FAnswer(Call->MaxBody), FSocket(new QSslSocket(this))
    {
        const QUrl url(Call->Url);
        const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        // The scheme gives the port only when the address names none: 443 for https, 80 otherwise.
        const int port = url.port(secure ? 443 : 80);
        QByteArray boundary;
        const QByteArray body = FormBody(Call->FormFields, boundary);
        QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty())
            path = "/";
        if (url.hasQuery())
            path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = QUrl::toAce(url.host());
        // A host with colons in it goes in brackets, so that they are not read as the start of a
        // port.
        if (host.contains(':'))
            host = '[' + host + ']';
        // Only a port written in the address is repeated in Host; port() is -1 when there is none.
        if (url.port() > 0)
            host += ':' + QByteArray::number(url.port());
        FRequest = "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\n";
        for (const auto& h : Call->Headers)
            FRequest += h.first + ": " + h.second + "\r\n";
        // Content-Length counts the bytes of the finished body, so the body has to be built before
        // the headers. "Connection: close" makes the server end the connection after its answer,
        // which also ends a body without a declared length.
        FRequest += "User-Agent: Mozilla/5.0 (compatible; ZQZevuRavodaConfig)\r\n"
                    "Content-Type: multipart/form-data; boundary=" +
                    boundary + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;

        FSocket->setReadBufferSize(ReadBuffer);
        // The handlers are connected before the connection is started, so no signal of it can be
        // missed.
        connect(FSocket, &QAbstractSocket::readyRead, this, [this] { Take(); });
        connect(FSocket, &QAbstractSocket::disconnected, this,
                [this] { Ended(QAbstractSocket::RemoteHostClosedError); });
        connect(FSocket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { Ended(e); });
        if (secure) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            // Older protocol versions are broken and refused by current TLS libraries.
            ssl.setProtocol(QSsl::TlsV1_2OrLater);
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            // The given certificates are added to those of the default configuration and do not
            // replace them.
            if (!Call->CaCertificates.isEmpty())
                ssl.addCaCertificates(QSslCertificate::fromData(Call->CaCertificates, QSsl::Pem));
            FSocket->setSslConfiguration(ssl);
            // Written on encrypted, not on connected: at connected the handshake is still to come.
            connect(FSocket, &QSslSocket::encrypted, this, [this] { FSocket->write(FRequest); });
            FSocket->connectToHostEncrypted(url.host(), quint16(port));
        } else {
            connect(FSocket, &QAbstractSocket::connected, this, [this] { FSocket->write(FRequest); });
            FSocket->connectToHost(url.host(), quint16(port));
        }
    }

    ~THttpExchange() override
    {
        // Set before abort(), which can emit disconnected at once: Ended then returns early, and
        // an exchange given up does not call OnDone.
        FDone = true;
        FSocket->abort();
    }

private:
    void Take()
    {
        // Reading makes room in the socket's limited buffer, so more can come in. Finish sets
        // FDone, which stops the loop with any surplus bytes unread.
        while (!FDone && FSocket->bytesAvailable() > 0) {
            char buffer[16 * 1024];
            const qint64 n = FSocket->read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            // The reader has decided the outcome here, so Finish goes by its state and ignores
            // these arguments.
            if (FAnswer.Take(buffer, n) != THttpAnswerReader::Reading)
                Finish(THttpFailure::None, QString());
        }
    }

    void Ended(QAbstractSocket::SocketError Error)
    {
        // One close by the server can raise both errorOccurred and disconnected; the second finds
        // FDone set.
        if (FDone)
            return;
        // The last bytes may still wait in the socket when the connection ends, so they are taken
        // before the answer is judged; they may complete it.
        Take();
        if (FDone)
            return;
        if (FAnswer.Closed() == THttpAnswerReader::Complete)
            Finish(THttpFailure::None, QString());
        else if (Error == QAbstractSocket::RemoteHostClosedError)
            Finish(THttpFailure::Closed,
                   QStringLiteral("Serverul a inchis conexiunea inainte de sfarsitul raspunsului"));
        else
            Finish(FailureOf(Error), FSocket->errorString());
    }

    // The answer is complete, refused or will not come: the call learns it once.
    void Finish(THttpFailure Failure, const QString& Error)
    {
        // Set first, because abort() can lead straight back into Ended.
        FDone = true;
        FSocket->abort();
        switch (FAnswer.State()) {
        case THttpAnswerReader::Complete:
            FCall->Status = FAnswer.Status();
            FCall->Body = FAnswer.Body();
            break;
        case THttpAnswerReader::TooLarge:
            FCall->Failure = THttpFailure::TooLarge;
            FCall->Error = QStringLiteral("Raspunsul are peste %1 octeti; citirea s-a oprit la aceasta limita")
                               .arg(FCall->MaxBody);
            break;
        case THttpAnswerReader::Malformed:
            FCall->Failure = THttpFailure::Malformed;
            FCall->Error = QStringLiteral("Raspunsul nu este un raspuns HTTP valid: ") + FAnswer.Error();
            break;
        // The connection ended before the answer did: only in this case do the caller's Failure
        // and Error count.
        case THttpAnswerReader::Reading:
            FCall->Failure = Failure;
            FCall->Error = Error;
            break;
        }
        // Comes last, so that the handler finds the result fields already filled in.
        if (FCall->OnDone)
            FCall->OnDone();
    }

    THttpPost* FCall;
    THttpAnswerReader FAnswer;
    QSslSocket* FSocket;
    // Kept as a member because it is written only later, when the connection is ready.
    QByteArray FRequest;
    bool FDone = false;
};
} // namespace

// The exchange has no parent, so deleting it is up to the caller.
QObject* StartHttpPost(THttpPost* Call) { return new THttpExchange(Call); }
