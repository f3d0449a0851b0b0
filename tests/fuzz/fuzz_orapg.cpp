// Parse trees from anywhere (the parser program's answer is outside input):
// loading either gives a tree or refuses with a reason, a too deep one
// included, and translating a loaded tree ends without a crash, whatever
// elements, attributes and nesting it holds.
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGTools.h"

#include <QCoreApplication>
#include <cstdint>

// libFuzzer's own start: the translator looks for its functions catalogue
// beside the program, which needs the application object. (The seed
// replayer makes its own.)
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    TOracleToPostGre t;
    t.SkemaOraVozive = QStringLiteral("VOZIVE");
    // Inside a package, with a variable and a function known, half the time.
    if (size % 2 == 1) {
        t.FPackageName = QStringLiteral("PKG_F");
        t.FVarGlobale->AppendRecord({"G_X", "G_X", "NUMBER", "0"});
        t.FFunctii->AppendRecord({"VOZIVE", "PKG_F", "F", "F", 3, 3, "FUNCTION", 1, "", ""});
        t.FFunctii->AppendRecord({"VOZIVE", "PKG_F", "GETG_X", "GETG_X", 2, 2, "FUNCTION", 0, "G_X", "NUMBER"});
    }
    if (!t.LoadXml(xml)) {
        if (t.ErrMessage.isEmpty())
            __builtin_trap();
        return 0;
    }
    t.inGetInfoVarGlobale = size % 3 == 1;
    t.XmlToPostgres();
    return 0;
}
