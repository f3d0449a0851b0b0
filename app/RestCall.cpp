#include "app/RestCall.h"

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

QString NetworkReason(THttpFailure Failure)
{
    switch (Failure) {
    case THttpFailure::Refused:
        return QStringLiteral("serverul refuza conexiunea (la adresa si portul date nu asculta niciun serviciu)");
    case THttpFailure::HostNotFound: return QStringLiteral("serverul nu a fost gasit (numele lui nu se poate afla)");
    case THttpFailure::Closed: return QStringLiteral("serverul a inchis conexiunea inainte sa raspunda");
    case THttpFailure::Timeout: return QStringLiteral("serverul nu a raspuns la cererea de conectare");
    case THttpFailure::Tls:
        return QStringLiteral("conexiunea securizata (TLS) nu s-a putut stabili: certificatul serverului nu este de "
                              "incredere sau nu este al acestei adrese");
    case THttpFailure::Network: return QStringLiteral("reteaua nu este disponibila");
    case THttpFailure::Proxy: return QStringLiteral("serverul proxy nu permite conexiunea");
    case THttpFailure::Malformed:
        return QStringLiteral("la aceasta adresa raspunde un server care nu vorbeste HTTP cum trebuie");
    case THttpFailure::None:
    case THttpFailure::TooLarge: // a failure of its own kind (TRestFailure::TooLarge)
    case THttpFailure::Other: break;
    }
    return QStringLiteral("conexiunea a esuat");
}

// The server as the operator knows it: its host, and its port when given.
QString ServerOf(const QString& Url)
{
    const QUrl url(Url);
    return url.port() > 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host();
}

QString Seconds(int Ms) { return FloatToStr(Ms / 1000.0); }

// The lines of an error page run on as one text, a blank at each line break.
QString OneLine(const QByteArray& Page)
{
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
    static const QHash<int, QString> names{
        {301, QStringLiteral("adresa s-a mutat")},
        {302, QStringLiteral("redirectionare")},
        {303, QStringLiteral("redirectionare")},
        {307, QStringLiteral("redirectionare")},
        {308, QStringLiteral("adresa s-a mutat")},
        {400, QStringLiteral("cerere gresita")},
        {401, QStringLiteral("neautorizat")},
        {403, QStringLiteral("acces interzis")},
        {404, QStringLiteral("adresa nu exista")},
        {405, QStringLiteral("metoda nepermisa")},
        {408, QStringLiteral("cererea a expirat")},
        {413, QStringLiteral("cerere prea mare")},
        {429, QStringLiteral("prea multe cereri")},
        {500, QStringLiteral("eroare interna a serverului")},
        {501, QStringLiteral("neimplementat")},
        {502, QStringLiteral("raspuns gresit de la serverul din spatele adresei")},
        {503, QStringLiteral("serviciu indisponibil")},
        {504, QStringLiteral("serverul din spatele adresei nu a raspuns la timp")},
    };
    return names.value(Status);
}

} // namespace

QString CallFailureText(const TCallFailure& Failure, const QString& Service, const QString& Url, int TimeoutMs,
                        const QString& Detail)
{
    const QString where = ServerOf(Url);
    QString head, detail = Detail;
    switch (Failure.Kind) {
    case TRestFailure::None: return Detail;
    case TRestFailure::Request:
        head = QStringLiteral(
                   "Cererea catre %1 nu poate fi trimisa: adresa serviciului sau datele cererii nu sunt valide.")
                   .arg(Service);
        break;
    case TRestFailure::Network:
        head = QStringLiteral("Nu ma pot conecta la %1 (%2): %3.").arg(Service, where, NetworkReason(Failure.Network));
        break;
    case TRestFailure::Timeout:
        head = QStringLiteral("%1 (%2) nu a raspuns in %3 s.").arg(Service, where, Seconds(TimeoutMs));
        break;
    case TRestFailure::Cancelled:
        head = QStringLiteral("Ai oprit asteptarea raspunsului de la %1 (%2).").arg(Service, where);
        break;
    case TRestFailure::TooLarge:
        head = QStringLiteral("%1 (%2) a trimis un raspuns mai mare de %3 MB: citirea s-a oprit la aceasta limita. "
                              "Adresa nu este a serviciului, sau raspunsul lui este neobisnuit de mare.")
                   .arg(Service, where, FloatToStr(Failure.MaxAnswerBytes / (1024.0 * 1024.0)));
        break;
    case TRestFailure::HttpStatus: {
        const QString name = HttpStatusName(Failure.HttpStatus);
        head = QStringLiteral("%1 a raspuns cu starea HTTP %2%3 in loc de date:")
                   .arg(Service, QString::number(Failure.HttpStatus),
                        name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')'));
        // The bare status said again would only repeat it.
        if (detail == QStringLiteral("HTTP %1").arg(Failure.HttpStatus))
            detail.clear();
        break;
    }
    case TRestFailure::NotJson:
        head =
            QStringLiteral("%1 a trimis un raspuns pe care nu il pot citi (nu este un obiect JSON): adresa nu este a "
                           "serviciului sau serviciul nu este compatibil.")
                .arg(Service);
        break;
    case TRestFailure::Refused:
        head = QStringLiteral("%1 a raspuns cu eroare:").arg(Service);
        if (detail.isEmpty())
            detail = QStringLiteral("(raspunsul nu spune ce eroare)");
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
    FFailure = {TRestFailure::Request, THttpFailure::None, 0};
    try {
        for (const auto& h : FHeaders)
            if (h.first.isEmpty() || !IsSafeHeaderText(h.first) || !IsSafeHeaderText(h.second))
                throw Exception(
                    QStringLiteral("Antetul HTTP \"%1\" contine un sfarsit de rand sau alt caracter de control")
                        .arg(QString::fromUtf8(h.first)));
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
                         QStringLiteral("Astept raspunsul de la %1 (%2), cel mult %3 secunde...")
                             .arg(FService, ServerOf(FBaseURL), Seconds(FTimeout)),
                         true, FTimeout);
        call.OnDone = [&wait] { wait.Finish(); };
        std::unique_ptr<QObject> exchange(ZQ_ONDEMAND_FUNCTION(HttpModule, StartHttpPost)(&call));
        const TServerWait::TEnd end = wait.Run();
        // A request still under way is given up.
        exchange.reset();
        if (end == TServerWait::TimedOut) {
            FFailure.Kind = TRestFailure::Timeout;
            throw Exception(QStringLiteral("Nu a venit niciun raspuns complet in %1 s; cererea a fost oprita")
                                .arg(Seconds(FTimeout)));
        }
        if (end == TServerWait::Cancelled) {
            FFailure.Kind = TRestFailure::Cancelled;
            throw Exception(QStringLiteral("Asteptarea raspunsului a fost oprita; cererea nu a mai fost urmarita"));
        }
        if (call.Failure == THttpFailure::TooLarge) {
            FFailure.Kind = TRestFailure::TooLarge;
            FFailure.MaxAnswerBytes = FMaxAnswerBytes;
            throw Exception(call.Error);
        }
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
            FFailure.Kind = TRestFailure::NotJson;
            FResponseText = QString::fromStdString(JsonToText(ParseJsonText(std::string_view(body.constData(), size_t(body.size())))));
            return GetResponseInfo();
        }
        FFailure.Kind = TRestFailure::HttpStatus;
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
    Raspuns = nullptr;
    Raspuns = ParseJsonObject(FResponseText.toStdString());
    if (JsonMemberText(Raspuns, "status") == QLatin1String("SUCCESS")) {
        FFailure.Kind = TRestFailure::None;
        return true;
    }
    FFailure.Kind = TRestFailure::Refused;
    FMesajEroare = JsonMemberText(Raspuns, "error_message");
    return false;
}
