#include "app/RestCall.h"

#include "app/JsonText.h"
#include "framework/core/FormatSettings.h"
#include "ondemand/http/HttpPost.h"
#include "platform/Exceptions.h"
#include "platform/OnDemandLibrary.h"

#include <QUrl>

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

TRestCall::TRestCall() = default;

void TRestCall::AddHeader(const QByteArray& name, const QByteArray& value) { FHeaders.append({name, value}); }

void TRestCall::AddFormField(const QByteArray& name, const QByteArray& value) { FFormFields.append({name, value}); }

void TRestCall::AddCaCertificates(const QByteArray& pem) { FCaCertificates += pem; }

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

        THttpPost call;
        call.Url = FBaseURL;
        call.Headers = {{"Accept", RequestAccept}, {"Accept-Charset", RequestAcceptCharset}};
        call.Headers += FHeaders;
        call.FormFields = FFormFields;
        call.CaCertificates = FCaCertificates;
        call.Timeout = FTimeout;
        ZQ_ONDEMAND_FUNCTION(HttpModule, HttpPost)(&call);
        if (call.TimedOut)
            throw Exception(QStringLiteral("Timeout: the service did not answer within %1 s")
                                .arg(FloatToStr(FTimeout / 1000.0)));
        if (call.Status == 0)
            throw Exception(call.Error);
        return TakeAnswer(call.Status, call.Body);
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
