#include "app/RestCall.h"

#include "app/JsonText.h"
#include "framework/core/FormatSettings.h"
#include "platform/Exceptions.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

const QByteArray RequestAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray RequestAcceptCharset = "UTF-8, *;q=0.8";

QString ExceptionText(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

// A line break in a header would let a value start a header or a request of
// its own; any control character is refused alike.
bool IsSafeHeaderText(const QByteArray& text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

} // namespace

TRestCall::TRestCall() : FSslConfig(QSslConfiguration::defaultConfiguration())
{
    // Only TLS 1.2 and later: older protocol versions are broken and refused
    // by current TLS libraries. The server's certificate is always verified.
    FSslConfig.setProtocol(QSsl::TlsV1_2OrLater);
    FSslConfig.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

void TRestCall::AddHeader(const QByteArray& name, const QByteArray& value) { FHeaders.append({name, value}); }

void TRestCall::AddFormField(const QByteArray& name, const QByteArray& value) { FFormFields.append({name, value}); }

void TRestCall::AddCaCertificates(const QList<QSslCertificate>& certificates)
{
    if (!certificates.isEmpty())
        FSslConfig.addCaCertificates(certificates);
}

bool TRestCall::Execute()
{
    try {
        for (const auto& h : FHeaders)
            if (h.first.isEmpty() || !IsSafeHeaderText(h.first) || !IsSafeHeaderText(h.second))
                throw Exception(QStringLiteral("Invalid HTTP header \"%1\": it holds a line break or a control character")
                                    .arg(QString::fromUtf8(h.first)));
        const QUrl url(FBaseURL);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
            throw Exception(QStringLiteral("Invalid service address \"%1\"").arg(FBaseURL));

        QNetworkAccessManager manager;
        // A redirect would carry the headers (and the token among them) to
        // another address: any answer other than 200 or 201 is a failure.
        manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request(url);
        request.setSslConfiguration(FSslConfig);
        request.setRawHeader("Accept", RequestAccept);
        request.setRawHeader("Accept-Charset", RequestAcceptCharset);
        for (const auto& h : FHeaders)
            request.setRawHeader(h.first, h.second);

        auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& f : FFormFields) {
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
        bool timedOut = false;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(FTimeout);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (timedOut) {
            reply->abort();
            throw Exception(QStringLiteral("Timeout: the service did not answer within %1 s")
                                .arg(FloatToStr(FTimeout / 1000.0)));
        }
        // Errors of the connection (below the HTTP error codes) leave no
        // complete answer, even when a status line arrived.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied))
            throw Exception(reply->errorString());
        return TakeAnswer(status.toInt(), reply->readAll());
    } catch (const std::exception& e) {
        FMesajEroare = ExceptionText(e);
        return false;
    }
}

bool TRestCall::TakeAnswer(int status, const QByteArray& body)
{
    try {
        if (status == 200 || status == 201) {
            FResponseText = QString::fromStdString(JsonToText(ParseJsonText(std::string_view(body.constData(), size_t(body.size())))));
            return GetResponseInfo();
        }
        QString text = QString::fromUtf8(body);
        text.remove(QStringLiteral("\r\n"));
        // An empty error page would leave the caller with nothing to show.
        FMesajEroare = text.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : text;
        return false;
    } catch (const std::exception& e) {
        FMesajEroare = ExceptionText(e);
        return false;
    }
}

bool TRestCall::GetResponseInfo()
{
    Raspuns = nullptr;
    Raspuns = ParseJsonObject(FResponseText.toStdString());
    if (JsonMemberText(Raspuns, "status") == QLatin1String("SUCCESS"))
        return true;
    FMesajEroare = JsonMemberText(Raspuns, "error_message");
    return false;
}
