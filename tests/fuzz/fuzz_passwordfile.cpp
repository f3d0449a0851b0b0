// The application user's password file is made outside the program. Whatever
// it holds, reading it gives its one line or nothing, and the password is
// the descrambled line or a conversion error.
#include "FuzzFiles.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TextLines.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzFolder("password");
    static const bool exe = (SetExeFolder(folder), true);
    (void)exe;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    WriteOrAbort(folder + QStringLiteral("/ZQ_APP_FUZZ.pwd"), bytes);
    const QString line = ReadPasswordFile(QStringLiteral("FUZZ"));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList lines = TextToLines(QString::fromLatin1(bytes));
    if (line != (lines.size() == 1 ? lines.first() : QString()))
        std::abort();
    try {
        (void)GetAppUserPassword(QString(), QStringLiteral("FUZZ"));
    } catch (const EConvertError&) {
    }
    return 0;
}
