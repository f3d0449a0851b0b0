// Lexicon files as they come, whole: most fail the header or its checksum.
#include "FuzzLexicon.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckLexiconFile(FuzzFolder("lexiconfile"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
