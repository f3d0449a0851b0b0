// Design files whose header is correct, so every input reaches the table's
// decoder and the design's own checks (its columns, their texts) past the
// checksum.
#include "FuzzApp.h"
#include "FuzzFormDesign.h"
#include "platform/dataset/MemTableFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    CheckDesignFile(FuzzFolder("formdesignpayload"),
                    MemTableFileOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
