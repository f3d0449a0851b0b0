// Records as the PostgreSQL server sends them in binary form: the count of
// fields, then each field's type, length and bytes, a field of the record
// type holding a record again. Reading either gives fields that lie within
// the record's bytes, one after the other, or raises EDBEngineError.
#include "platform/db/DbError.h"
#include "platform/db/PgTypes.h"

#include <cstdint>

namespace {
void ReadRecord(const char* data, int length)
{
    const char* at = data + 4;
    for (const TPgRecordField& field : PgRecordFields(data, length)) {
        at += 8;
        if (!field.Data) {
            if (field.Length != 0)
                __builtin_trap();
            continue;
        }
        if (field.Data != at || field.Length < 0 || field.Data + field.Length > data + length)
            __builtin_trap();
        at += field.Length;
        if (field.Type == PgOid::Record) {
            try {
                ReadRecord(field.Data, field.Length);
            } catch (const EDBEngineError&) {
                // ignored: a field's record may be malformed on its own; the outer one still reads
            }
        }
    }
    if (at != data + length)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ReadRecord(reinterpret_cast<const char*>(data), int(size));
    } catch (const EDBEngineError&) {
        // ignored: a malformed record is refused
    }
    return 0;
}
