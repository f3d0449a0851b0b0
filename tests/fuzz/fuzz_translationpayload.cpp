// Translation files whose header is correct, so every input reaches the
// table's decoder and the reader's and writer's own checks past the checksum.
#include "FuzzTranslation.h"
#include "platform/dataset/MemTableFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckTranslationFile(FuzzFolder("translationpayload"),
                         MemTableFileOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
