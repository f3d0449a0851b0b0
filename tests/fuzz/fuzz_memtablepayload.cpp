// Memory-table payloads behind a correct header, so every input reaches the
// decoder past the checksum: loading either succeeds or raises
// EDatabaseError and leaves the table empty; a loaded table can be walked,
// saved and loaded again to the same structure and rows.
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/MemTableFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    TMemTable table;
    try {
        table.LoadFromBytes(MemTableFileOf(payload));
    } catch (const EDatabaseError&) {
        if (table.Active() && table.RecordCount() != 0)
            __builtin_trap();
        return 0;
    }
    QStringList texts;
    for (table.First(); !table.Eof(); table.Next())
        for (TField* f : table.Fields())
            texts.append(f->DisplayText());
    TMemTable again;
    again.LoadFromBytes(table.SaveToBytes());
    if (again.RecordCount() != table.RecordCount() || !(again.FieldDefs() == table.FieldDefs()))
        __builtin_trap();
    QStringList textsAgain;
    for (again.First(); !again.Eof(); again.Next())
        for (TField* f : again.Fields())
            textsAgain.append(f->DisplayText());
    if (textsAgain != texts)
        __builtin_trap();
    return 0;
}
