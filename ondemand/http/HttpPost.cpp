#include "ondemand/http/HttpPost.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>

namespace {
THttpFailure FailureOf(QNetworkReply::NetworkError Error)
{
    switch (Error) {
    case QNetworkReply::ConnectionRefusedError: return THttpFailure::Refused;
    case QNetworkReply::HostNotFoundError: return THttpFailure::HostNotFound;
    case QNetworkReply::RemoteHostClosedError: return THttpFailure::Closed;
    case QNetworkReply::TimeoutError: return THttpFailure::Timeout;
    case QNetworkReply::SslHandshakeFailedError: return THttpFailure::Tls;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return THttpFailure::Network;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return THttpFailure::Proxy;
    default: return THttpFailure::Other;
    }
}

// What the network library may hold of an answer before it is read: the
// body is taken as it comes, so that a bound stops it early.
constexpr qint64 ReadBuffer = 256 * 1024;

class THttpExchange : public QObject {
public:
    explicit THttpExchange(THttpPost* Call) : FCall(Call)
    {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Older protocol versions are broken and refused by current TLS libraries.
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!Call->CaCertificates.isEmpty())
            ssl.addCaCertificates(QSslCertificate::fromData(Call->CaCertificates, QSsl::Pem));

        // A redirect would carry the headers (and a token among them) to another address.
        FManager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request{QUrl(Call->Url)};
        request.setSslConfiguration(ssl);
        for (const auto& h : Call->Headers)
            request.setRawHeader(h.first, h.second);

        auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& f : Call->FormFields) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition", "form-data; name=\"" + f.first + '"');
            part.setBody(f.second);
            body->append(part);
        }
        FReply.reset(FManager.post(request, body));
        body->setParent(FReply.get());
        FReply->setReadBufferSize(ReadBuffer);
        connect(FReply.get(), &QNetworkReply::metaDataChanged, this, [this] {
            if (FCall->MaxBody > 0 &&
                FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > FCall->MaxBody)
                Cut();
        });
        connect(FReply.get(), &QNetworkReply::readyRead, this, [this] { Take(); });
        connect(FReply.get(), &QNetworkReply::finished, this, [this] { Finished(); });
    }

    ~THttpExchange() override
    {
        if (!FDone) {
            FReply->disconnect(this);
            FReply->abort();
        }
    }

private:
    void Take()
    {
        FCall->Body += FReply->readAll();
        if (FCall->MaxBody > 0 && FCall->Body.size() > FCall->MaxBody)
            Cut();
    }

    void Cut()
    {
        if (FCut || FDone)
            return;
        FCut = true;
        FReply->abort();
    }

    void Finished()
    {
        if (FDone)
            return;
        FDone = true;
        // Errors of the connection (below the HTTP error codes) leave no
        // complete answer, even when a status line arrived.
        const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = FReply->error();
        if (!FCut && status.isValid() &&
            (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied)) {
            FCall->Body += FReply->readAll();
            FCut = FCall->MaxBody > 0 && FCall->Body.size() > FCall->MaxBody;
            if (!FCut)
                FCall->Status = status.toInt();
        }
        if (FCall->Status == 0) {
            FCall->Body.clear();
            FCall->Failure = FCut ? THttpFailure::TooLarge : FailureOf(error);
            FCall->Error =
                FCut ? QStringLiteral("The answer is larger than %1 bytes").arg(FCall->MaxBody) : FReply->errorString();
        }
        if (FCall->OnDone)
            FCall->OnDone();
    }

    THttpPost* FCall;
    QNetworkAccessManager FManager;
    std::unique_ptr<QNetworkReply> FReply;
    bool FCut = false;
    bool FDone = false;
};
} // namespace

QObject* StartHttpPost(THttpPost* Call) { return new THttpExchange(Call); }
