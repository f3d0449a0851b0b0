// A form's design files lie in the user's configuration folder, are written
// by the run-time designer and copied between installations: any bytes at all.
#include "FuzzApp.h"
#include "FuzzFormDesign.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    CheckDesignFile(FuzzFolder("formdesign"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
