#pragma once
// The file format of a memory table (".fds" files and the like).
//
// All numbers are little-endian.
//   offset 0   8 bytes  magic "ZQMEMTAB"
//          8   u32      format version, 1
//         12   u64      payload length in bytes
//         20   u32      CRC-32 (zlib) of the payload
//         24   payload:
//                u32 field count, then per field: u16 name length, the
//                name in UTF-8, u8 data type (TFieldType value), i32 size,
//                i32 precision, u8 flags (1 required, 2 read-only,
//                4 stored calculated field);
//                u64 record count, then per record a null bitmap of
//                (field count + 7) / 8 bytes (bit i of byte i/8 set: field
//                i is null) and each non-null value by type:
//                  integers, BCD (scaled by 10^size) i64; boolean u8;
//                  float f64; date i64 Julian day; time i32 ms of the day;
//                  date-time i64 ms from the start of Julian day 0;
//                  texts u32 length + UTF-8; blobs u32 length + bytes.
// The reader checks every length and the checksum before it builds anything,
// so a damaged file is refused whole with a message saying why. Texts must be
// valid UTF-8 and no longer than their string field's size (in UTF-16 code
// units, as fields count them; the writer gives a field the size its longest
// text needs). The records a file declares may not claim more memory than
// MemTableMemoryAllowed of its size, so no file, however made, loads into
// more memory than in proportion to its size.
#include <QByteArray>
#include <functional>
#include <memory>

class TFieldDefs;
class TRecordStore;

QByteArray EncodeMemTable(const TRecordStore& store);
// A whole file for a payload: the header with its length and checksum.
QByteArray MemTableFileOf(const QByteArray& payload);
// The memory the records of a file of that size may take, texts aside (they
// take at most twice their bytes): 64 MiB, and 16 bytes for each of its bytes.
// A record takes its slot, its place in the natural order and its place in
// the view of the table that loads it; none of them is built by doubling.
qint64 MemTableMemoryAllowed(qint64 fileSize);
// Raises EDatabaseError naming what is wrong with the data. Accept, when
// given, sees the file's fields before any record is decoded: when it
// refuses them, no record is read and the answer is null, so a file of
// another layout costs its header, not its records.
std::shared_ptr<TRecordStore> DecodeMemTable(const QByteArray& bytes,
                                             const std::function<bool(const TFieldDefs&)>& accept = {});
