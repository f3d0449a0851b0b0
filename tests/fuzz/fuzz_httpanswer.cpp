// An HTTP answer as a server sends it, any bytes at all: reading it must not
// crash, never holds a body past the bound, reads the same whichever way the
// bytes are split as they come, and takes nothing after it is done. The
// first two bytes give the bound and the place of the split.
//
// The reader lives in the on-demand HTTP module, which no program links:
// its source is compiled here.
#include "ondemand/http/HttpAnswer.cpp"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const qint64 bound = data[0] * 16;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const qint64 length = qint64(size) - 2;
    const qint64 split = length == 0 ? 0 : data[1] % (length + 1);

    THttpAnswerReader whole(bound), pieces(bound);
    whole.Take(bytes, length);
    whole.Closed();
    pieces.Take(bytes, split);
    pieces.Take(bytes + split, length - split);
    pieces.Closed();
    if (whole.State() != pieces.State() || whole.Status() != pieces.Status() || whole.Body() != pieces.Body())
        __builtin_trap();
    if (bound > 0 && whole.Body().size() > bound)
        __builtin_trap();
    if (whole.State() == THttpAnswerReader::Complete && (whole.Status() < 100 || whole.Status() > 999))
        __builtin_trap();
    return 0;
}
