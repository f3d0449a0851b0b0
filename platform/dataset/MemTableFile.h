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
// so a damaged file is refused whole with a message saying why.
#include <QByteArray>
#include <memory>

class TRecordStore;

QByteArray EncodeMemTable(const TRecordStore& store);
// Raises EDatabaseError naming what is wrong with the data.
std::shared_ptr<TRecordStore> DecodeMemTable(const QByteArray& bytes);
