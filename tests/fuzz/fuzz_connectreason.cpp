// The reason of a failed connect as the server and the client library write
// it, in any language: whatever the text, reading it must not crash, the
// code it finds is an SQLSTATE (five digits or capitals) and the text it
// leaves is no longer than the message.
#include "platform/db/PgConnect.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string message(reinterpret_cast<const char*>(data), size);
    const TPgReason reason = PgConnectReason(message.c_str());
    if (!reason.SQLState.isEmpty() && reason.SQLState.size() != 5)
        __builtin_trap();
    for (const QChar c : reason.SQLState)
        if (!(c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            __builtin_trap();
    if (reason.Text.size() > QString::fromUtf8(message.c_str()).size())
        __builtin_trap();
    return 0;
}
