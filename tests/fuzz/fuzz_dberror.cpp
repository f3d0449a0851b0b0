// Server error texts become the messages users read. Whatever the text, the
// cleaning and translation must not crash, and what they give is the text
// itself, a known sentence, or a piece of the text.
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrGlobalException.h"
#include "platform/Exceptions.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    IsPostgreSQL = data[0] & 1;
    SaveTouchesLockedDocs = data[0] & 2;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Exception e(text);
    TTavrGlobalException handler;
    const QString clean = handler.CleanDBError(e);
    (void)TTavrGlobalException::OracleErrorCode(clean);
    // As the handler does: line feeds become carriage returns first.
    const QString message = QString(clean).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QString shown = TTavrGlobalException::TranslateDBError(message);
    if (IsPostgreSQL && shown != message && !shown.startsWith(QStringLiteral("Exista referinte")) &&
        (shown.isEmpty() || !message.contains(shown)))
        __builtin_trap();
    return 0;
}
