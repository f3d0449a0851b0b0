#include "ondemand/http/HttpPost.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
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
} // namespace

void HttpPost(THttpPost* Call)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Older protocol versions are broken and refused by current TLS libraries.
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!Call->CaCertificates.isEmpty())
        ssl.addCaCertificates(QSslCertificate::fromData(Call->CaCertificates, QSsl::Pem));

    QNetworkAccessManager manager;
    // A redirect would carry the headers (and a token among them) to another address.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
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
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    body->setParent(reply.get());

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        Call->TimedOut = true;
        loop.quit();
    });
    timer.start(Call->Timeout);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (Call->TimedOut) {
        Call->Failure = THttpFailure::Timeout;
        reply->abort();
        return;
    }
    // Errors of the connection (below the HTTP error codes) leave no complete
    // answer, even when a status line arrived.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
        Call->Error = reply->errorString();
        Call->Failure = FailureOf(error);
        return;
    }
    Call->Status = status.toInt();
    Call->Body = reply->readAll();
}
