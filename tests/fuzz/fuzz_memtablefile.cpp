// Memory-table files from anywhere: loading either succeeds or raises
// EDatabaseError and leaves the table empty; a loaded table can be walked,
// saved and loaded again.
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TMemTable table;
    try {
        table.LoadFromBytes(bytes);
    } catch (const EDatabaseError&) {
        if (table.Active() && table.RecordCount() != 0)
            __builtin_trap();
        return 0;
    }
    for (table.First(); !table.Eof(); table.Next())
        for (TField* f : table.Fields())
            (void)f->DisplayText();
    TMemTable again;
    again.LoadFromBytes(table.SaveToBytes());
    if (again.RecordCount() != table.RecordCount() || !(again.FieldDefs() == table.FieldDefs()))
        __builtin_trap();
    return 0;
}
