// Translation files as they come, whole: most fail the header or its checksum.
#include "FuzzTranslation.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckTranslationFile(FuzzFolder("translationfile"),
                         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
