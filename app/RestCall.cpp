/*
 * Sends one form POST to a web service and turns whatever comes back into either a parsed JSON
 * object or a classified failure. Execute checks the headers and the address, runs the exchange
 * under a TServerWait and passes a received answer to TakeAnswer, which hands a 200 or 201 body to
 * GetResponseInfo. Each step records its failure kind in FFailure and its technical text in
 * FMesajEroare. CallFailureText later joins the two into a message for the operator, so kind and
 * text must be set together.
 */
#include "app/RestCall.h"

#include "app/EditorTexts.h"
#include "app/JsonText.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrServerWait.h"
#include "ondemand/http/HttpPost.h"
#include "platform/Exceptions.h"
#include "platform/OnDemandLibrary.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace {

const QByteArray RequestAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray RequestAcceptCharset = "UTF-8, *;q=0.8";

// The program's own Exception carries its text as a QString; for other exceptions what() is read
// as UTF-8.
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
    // The cast matters where char is signed: a byte of 0x80 or more, as in UTF-8 text, would
    // otherwise count as negative, fall below 0x20 and be refused. A tab is let through.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return false;
    return true;
}

QString NetworkReason(THttpFailure Failure)
{
    switch (Failure) {
    case THttpFailure::Refused:
        return EditorText("mlServerulRefuzaConexiunea");
    case THttpFailure::HostNotFound: return EditorText("mlServerulNuAFostGasit");
    case THttpFailure::Closed: return EditorText("mlServerulAInchisConexiuneaInainteSaRaspunda");
    case THttpFailure::Timeout: return EditorText("mlServerulNuARaspunsLaCerereaDeConectare");
    case THttpFailure::Tls: return EditorText("mlConexiuneaSecurizataTLSNuSaPututStabili");
    case THttpFailure::Network: return EditorText("mlReteauaNuEsteDisponibila");
    case THttpFailure::Proxy: return EditorText("mlServerulProxyNuPermiteConexiunea");
    case THttpFailure::Malformed: return EditorText("mlLaAceastaAdresaRaspundeUnServerCareNuVorbesteHTTPCumTrebuie");
    case THttpFailure::None:
    case THttpFailure::TooLarge: // a failure of its own kind (TRestFailure::TooLarge)
    case THttpFailure::Other: break;
    }
    return EditorText("mlConexiuneaAEsuat");
}

// The server as the operator knows it: its host, and its port when given.
QString ServerOf(const QString& Url)
{
    const QUrl url(Url);
    return url.port() > 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host();
}

// Dividing by 1000.0 keeps fractions: 120000 gives 120, and 1500 gives one and a half, not 1.
QString Seconds(int Ms) { return FloatToStr(Ms / 1000.0); }

// The lines of an error page run on as one text, a blank at each line break.
QString OneLine(const QByteArray& Page)
{
    // A CR LF pair turns into two line feeds, and the empty line between them is dropped with the
    // other blank ones: "a\r\n  b" becomes "a b".
    QStringList lines;
    for (const QString& line :
         QString::fromUtf8(Page).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            lines << text;
    }
    return lines.join(QLatin1Char(' '));
}

// The statuses a service or the servers before it answer with, by name.
QString HttpStatusName(int Status)
{
    // The catalogue items, read at each use: a translation shows at once.
    static const QHash<int, const char*> names{
        {301, "mlAdresaSaMutat"},
        {302, "mlRedirectionare"},
        {303, "mlRedirectionare"},
        {307, "mlRedirectionare"},
        {308, "mlAdresaSaMutat"},
        {400, "mlCerereGresita"},
        {401, "mlNeautorizat"},
        {403, "mlAccesInterzis"},
        {404, "mlAdresaNuExista"},
        {405, "mlMetodaNepermisa"},
        {408, "mlCerereaAExpirat"},
        {413, "mlCererePreaMare"},
        {429, "mlPreaMulteCereri"},
        {500, "mlEroareInternaAServerului"},
        {501, "mlNeimplementat"},
        {502, "mlRaspunsGresitDeLaServerulDinSpateleAdresei"},
        {503, "mlServiciuIndisponibil"},
        {504, "mlServerulDinSpateleAdreseiNuARaspunsLaTimp"},
    };
    // A status missing from the table yields a null pointer and so an empty name, which
    // CallFailureText shows as the bare number.
    const char* item = names.value(Status);
    return item ? EditorText(item) : QString();
}

} // namespace

// The failure kind picks the opening sentence, and Detail follows it unless it is empty. TimeoutMs
// is used only for a timeout, so it must be the limit the call really ran with.
QString CallFailureText(const TCallFailure& Failure, const QString& Service, const QString& Url, int TimeoutMs,
                        const QString& Detail)
{
    const QString where = ServerOf(Url);
    QString head, detail = Detail;
    switch (Failure.Kind) {
    case TRestFailure::None: return Detail;
    case TRestFailure::Request:
        head = EditorText("mlCerereaCatreSNuPoateFiTrimisaAdresaServiciuluiSauDateleCereriiNuSuntValide", {Service});
        break;
    case TRestFailure::Network:
        head = EditorText("mlNuMaPotConectaLaSSS", {Service, where, NetworkReason(Failure.Network)});
        break;
    case TRestFailure::Timeout:
        head = EditorText("mlSSNuARaspunsInSS", {Service, where, Seconds(TimeoutMs)});
        break;
    case TRestFailure::Cancelled:
        // The operator's own choice needs no technical detail.
        return EditorText("mlAiOpritAsteptareaRaspunsuluiDeLaSS", {Service, where});
    case TRestFailure::TooLarge:
        head = EditorText("mlSSATrimisUnRaspunsMaiMareDeSMB",
                          {Service, where, FloatToStr(Failure.MaxAnswerBytes / (1024.0 * 1024.0))});
        break;
    case TRestFailure::HttpStatus: {
        const QString name = HttpStatusName(Failure.HttpStatus);
        // The name brings its own leading blank and brackets, so an unknown status leaves no gap
        // or empty pair behind the number.
        head = EditorText("mlSARaspunsCuStareaHTTPSSInLocDeDate",
                          {Service, QString::number(Failure.HttpStatus),
                           name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')')});
        // The bare status said again would only repeat it.
        if (detail == QStringLiteral("HTTP %1").arg(Failure.HttpStatus))
            detail.clear();
        break;
    }
    case TRestFailure::NotJson:
        head = EditorText("mlSATrimisUnRaspunsPeCareNuIlPotCiti", {Service});
        break;
    case TRestFailure::Refused:
        head = EditorText("mlSARaspunsCuEroare", {Service});
        // The service may refuse without an error_message; the operator is then told that no
        // reason was given.
        if (detail.isEmpty())
            detail = EditorText("mlRaspunsulNuSpuneCeEroare");
        break;
    }
    return detail.isEmpty() ? head : head + QStringLiteral("\r\n\r\n") + detail;
}

TRestCall::TRestCall() = default;

void TRestCall::AddHeader(const QByteArray& name, const QByteArray& value) { FHeaders.append({name, value}); }

void TRestCall::AddFormField(const QByteArray& name, const QByteArray& value) { FFormFields.append({name, value}); }

void TRestCall::AddCaCertificates(const QByteArray& pem) { FCaCertificates += pem; }

bool TRestCall::Execute()
{
    // Request is the starting kind, so an exception raised before the exchange has ended, such as
    // for a bad header or address, is reported as a request that could not go out. Later branches
    // set their own kind before they throw.
    FFailure = {TRestFailure::Request, THttpFailure::None, 0};
    try {
        for (const auto& h : FHeaders)
            if (h.first.isEmpty() || !IsSafeHeaderText(h.first) || !IsSafeHeaderText(h.second))
                throw Exception(
                    QStringLiteral("Antetul HTTP \"%1\" contine un sfarsit de rand sau alt caracter de control")
                        .arg(QString::fromUtf8(h.first)));
        // Text without a scheme, such as "server/api", parses as a relative URL with no host and
        // is refused here, before anything is sent.
        const QUrl url(FBaseURL);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
            throw Exception(
                QStringLiteral("Adresa serviciului \"%1\" nu este valida (se asteapta http:// sau https:// si "
                               "numele serverului)")
                    .arg(FBaseURL));

        THttpPost call;
        call.Url = FBaseURL;
        call.Headers = {{"Accept", RequestAccept}, {"Accept-Charset", RequestAcceptCharset}};
        call.Headers += FHeaders;
        call.FormFields = FFormFields;
        call.CaCertificates = FCaCertificates;
        call.MaxBody = FMaxAnswerBytes;
        TServerWait wait(FService,
                         EditorText("mlAsteptRaspunsulDeLaSSCelMultSSecunde", {FService, ServerOf(FBaseURL), Seconds(FTimeout)}),
                         true, FTimeout);
        // The callback holds a reference to wait, and the exchange works on call through a
        // pointer. Both are declared before exchange, so even when an exception unwinds the block
        // the exchange is destroyed first.
        call.OnDone = [&wait] { wait.Finish(); };
        std::unique_ptr<QObject> exchange(ZQ_ONDEMAND_FUNCTION(HttpModule, StartHttpPost)(&call));
        const TServerWait::TEnd end = wait.Run();
        // A request still under way is given up.
        exchange.reset();
        // How the wait ended is judged before the contents of call, which may be incomplete after
        // a timeout or a cancel.
        if (end == TServerWait::TimedOut) {
            FFailure.Kind = TRestFailure::Timeout;
            throw Exception(EditorText("mlNuAVenitNiciunRaspunsCompletInSSCerereaAFostOprita", {Seconds(FTimeout)}));
        }
        if (end == TServerWait::Cancelled) {
            FFailure.Kind = TRestFailure::Cancelled;
            throw Exception(EditorText("mlAsteptareaRaspunsuluiAFostOpritaCerereaNuAMaiFostUrmarita"));
        }
        // This test comes before the status test, so an oversized answer is reported as such even
        // if its status had already arrived.
        if (call.Failure == THttpFailure::TooLarge) {
            FFailure.Kind = TRestFailure::TooLarge;
            FFailure.MaxAnswerBytes = FMaxAnswerBytes;
            throw Exception(call.Error);
        }
        // Status 0 means that no HTTP answer came; call.Failure then says why, for NetworkReason
        // to put into words.
        if (call.Status == 0) {
            FFailure.Kind = TRestFailure::Network;
            FFailure.Network = call.Failure;
            throw Exception(call.Error);
        }
        return TakeAnswer(call.Status, call.Body);
    } catch (const std::exception& e) {
        FMesajEroare = ExceptionText(e);
        return false;
    }
}

bool TRestCall::TakeAnswer(int status, const QByteArray& body)
{
    FFailure.HttpStatus = status;
    try {
        if (status == 200 || status == 201) {
            // Set ahead of the parsing, so that an exception from either parse, here or in
            // GetResponseInfo, already has the right kind when the handler below stores its text.
            FFailure.Kind = TRestFailure::NotJson;
            // The text kept is the parsed JSON written out again, not the bytes received, so its
            // layout may differ from the service's.
            FResponseText = QString::fromStdString(JsonToText(ParseJsonText(std::string_view(body.constData(), size_t(body.size())))));
            return GetResponseInfo();
        }
        FFailure.Kind = TRestFailure::HttpStatus;
        // CallFailureText recognises the "HTTP 503" form built here for an empty page and leaves
        // it out, since its opening sentence already gives the status.
        const QString text = OneLine(body);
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
    // Cleared first, so that a parse that raises leaves null here and not the object of an earlier
    // answer.
    Raspuns = nullptr;
    Raspuns = ParseJsonObject(FResponseText.toStdString());
    // The comparison is exact, capitals included: "success" counts as a refusal.
    if (JsonMemberText(Raspuns, "status") == QLatin1String("SUCCESS")) {
        FFailure.Kind = TRestFailure::None;
        return true;
    }
    FFailure.Kind = TRestFailure::Refused;
    FMesajEroare = JsonMemberText(Raspuns, "error_message");
    return false;
}
