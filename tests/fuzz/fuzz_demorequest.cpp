// Requests from outside as the demo ZevuRavoda service reads them: any bytes
// through the HTTP request reader and, once a request is whole, through the
// service's answer.
#include "tools/demo/DemoServer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    THttpRequest request;
    const THttpParseState state = ParseHttpRequest(bytes, request);
    if (state != THttpParseState::Complete)
        return 0;
    const QByteArray answer = DemoAnswer(request, "demo-token");
    if (!answer.startsWith("HTTP/1.1 ") || !answer.contains("\r\n\r\n"))
        std::abort();
    return 0;
}
