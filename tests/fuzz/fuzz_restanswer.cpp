// Answers of a web service: arbitrary bodies with an HTTP status through the
// answer checks of a REST call and of the ZevuRavoda client. The first byte
// picks the status, the rest is the body.
#include "app/JsonText.h"
#include "app/RestCall.h"
#include "app/ZevuRavodaIntf.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The TLS settings of a call need an application object.
    static int argc = 1;
    static char name[] = "fuzz_restanswer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;

    static const int statuses[] = {200, 201, 500, 404};
    const int status = size > 0 ? statuses[data[0] % 4] : 200;
    const QByteArray body = size > 0 ? QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1))
                                     : QByteArray();
    TRestCall call;
    if (!call.TakeAnswer(status, body))
        return 0;
    // A successful answer is written out without loss and passes the client's check.
    if (status != 200 && status != 201)
        std::abort();
    if (ParseJsonText(std::string_view(body.constData(), size_t(body.size()))) != call.Raspuns)
        std::abort();
    TZevuRavoda client(QStringLiteral("token"));
    client.Response = call.ResponseText();
    if (!client.CheckResult() || client.ResponseObj() != call.Raspuns)
        std::abort();
    (void)JsonMemberText(client.ResponseObj(), "invoice_id");
    return 0;
}
