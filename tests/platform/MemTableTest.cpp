#include "DataSetTestSupport.h"

#include "platform/FormatSettings.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTableFile.h"
#include "platform/dataset/RecordStore.h"
#include "platform/dataset/StoredTextRead.h"
#include "platform/dataset/Values.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QJsonValue>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <string_view>
#include <thread>
#include <tuple>
#include <QtEndian>
#include <zlib.h>
#include <gtest/gtest.h>

namespace {

// The people table open on three records, ids 1-3 named a, b, c.
std::unique_ptr<TMemTable> OpenPeopleABC()
{
    auto t = MakePeopleTable();
    t->Open();
    for (int id = 1; id <= 3; ++id)
        AddPerson(*t, id, QString(QChar('a' + id - 1)));
    return t;
}

// One field of every kind the table stores, with awkward values.
std::unique_ptr<TMemTable> AllTypesTable()
{
    auto t = std::make_unique<TMemTable>();
    t->setObjectName("All");
    t->FieldDefs().Add("S", ftString, 40);
    t->FieldDefs().Add("W", ftWideString, 10);
    t->FieldDefs().Add("SI", ftSmallint);
    t->FieldDefs().Add("I", ftInteger, 0, true);
    t->FieldDefs().Add("L", ftLargeint);
    t->FieldDefs().Add("F", ftFloat);
    t->FieldDefs().Add("B", ftBCD, 2).Precision = 18;
    t->FieldDefs().Add("FB", ftFMTBcd, 0).Precision = 18;
    t->FieldDefs().Add("D", ftDate);
    t->FieldDefs().Add("T", ftTime);
    t->FieldDefs().Add("DT", ftDateTime);
    t->FieldDefs().Add("TS", ftTimeStamp);
    t->FieldDefs().Add("BO", ftBoolean);
    t->FieldDefs().Add("M", ftMemo);
    t->FieldDefs().Add("BL", ftBlob);
    t->Open();
    t->AppendRecord({QString::fromUtf8("Ăîșț ţ € \xF0\x9F\x98\x80"), "w", -32768, 2147483647,
                     qint64(-9223372036854775807LL - 1), 1.0 / 3.0, 12345678.91, qint64(999999999999999999LL),
                     QDate(1, 1, 1), QTime(23, 59, 59, 999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
                     QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), true, QString(70000, QChar('m')),
                     QByteArray("\0\x01\xff", 3)});
    t->AppendRecord({QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(),
                     QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t->AppendRecord({"", "", 0, -1, 0, -0.0, -0.01, -1, QDate(2024, 2, 29), QTime(0, 0),
                     QDateTime(QDate(2024, 2, 29), QTime(12, 30)), QVariant(), false, "", QByteArray()});
    return t;
}

std::vector<QVariantList> Rows(TDataSet& t)
{
    std::vector<QVariantList> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        QVariantList row;
        for (TField* f : t.Fields())
            row << f->Value();
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(MemTableFile, RoundTripKeepsStructureValuesAndNulls)
{
    TempExeFolder folder;
    auto t = AllTypesTable();
    const QString file = folder.File("Settings.FDS");
    t->SaveToFile(file);

    TMemTable loaded;
    loaded.LoadFromFile(file);
    ASSERT_TRUE(loaded.Active());
    EXPECT_TRUE(loaded.FieldDefs() == t->FieldDefs());
    EXPECT_EQ(Rows(loaded), Rows(*t));
    EXPECT_TRUE(loaded.FieldByName("I")->Required());
    loaded.First();
    EXPECT_EQ(loaded.FieldByName("FB")->AsLargeInt(), 999999999999999999LL);
    EXPECT_TRUE(loaded.FieldByName("BL")->AsBytes() == QByteArray("\0\x01\xff", 3));
    loaded.Next();
    for (TField* f : loaded.Fields())
        EXPECT_EQ(f->IsNull(), f->FieldName() != "I") << f->FieldName().toStdString();
    loaded.Last();
    EXPECT_FALSE(loaded.FieldByName("S")->IsNull()) << "an empty text is not a null";
    EXPECT_EQ(loaded.FieldByName("S")->AsString(), "");

    // The loaded table is an ordinary table.
    loaded.AppendRecord({"new", "w", 1, 5});
    EXPECT_EQ(loaded.RecordCount(), 4);
}

TEST(MemTableFile, DamagedFilesAreRefusedWholeAndTheTableStaysUsable)
{
    TempExeFolder folder;
    auto source = AllTypesTable();
    const QByteArray good = source->SaveToBytes();

    struct TCase {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x20);
    QByteArray badVersion = good;
    badVersion[8] = 9;
    const TCase cases[] = {
        {"empty", QByteArray(), "not a memory table file"},
        {"another file", QByteArray("PK\x03\x04 something else entirely"), "not a memory table file"},
        {"header only", good.left(24), "truncated"},
        {"truncated", good.left(good.size() - 7), "truncated"},
        {"extra bytes", good + "xx", "extra bytes"},
        {"corrupted byte", flipped, "checksum"},
        {"newer version", badVersion, "version 9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = folder.File("bad.fds");
        folder.Write("bad.fds", c.bytes);

        auto t = MakePeopleTable();
        t->Open();
        AddPerson(*t, 1, "kept?");
        try {
            t->LoadFromFile(file);
            ADD_FAILURE() << "loaded a damaged file";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("bad.fds")) << e.Message().toStdString();
        }
        ASSERT_TRUE(t->Active());
        EXPECT_EQ(t->RecordCount(), 0);
        EXPECT_EQ(t->FieldDefs().Count(), 3) << "the old structure stays";
        AddPerson(*t, 2, "usable");
        EXPECT_EQ(Names(*t), "usable");
    }

    TMemTable closed;
    EXPECT_THROW(closed.LoadFromFile(folder.File("missing.fds")), EDatabaseError);
    EXPECT_FALSE(closed.Active());
    closed.LoadFromBytes(good);
    EXPECT_EQ(closed.RecordCount(), 3);
}

namespace {

// Rewrites part of the payload and fixes the checksum, as a writer with a
// fault (not a damaged disk) would produce.
QByteArray Forged(QByteArray bytes, int offset, const QByteArray& replacement)
{
    bytes.replace(offset, replacement.size(), replacement);
    const QByteArray payload = bytes.mid(24);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size())));
    for (int i = 0; i < 4; ++i)
        bytes[20 + i] = char((crc >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

TEST(MemTableFile, ForgedContentIsCheckedEvenWithAGoodChecksum)
{
    TMemTable t;
    t.FieldDefs().Add("A", ftInteger);
    t.Open();
    t.AppendRecord({7});
    const QByteArray good = t.SaveToBytes();
    // Payload: field count (4), name length (2), "A", type at 31, size,
    // precision, flags; the record count at 41.
    struct TCase {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    const TCase cases[] = {
        {"unknown type", Forged(good, 31, QByteArray(1, char(99))), "unknown data type"},
        {"no fields", Forged(good, 24, QByteArray(4, '\0')), "bad field count"},
        {"huge record count", Forged(good, 41, QByteArray(8, char(0x7f))), "does not fit"},
        {"one record too many", Forged(good, 41, QByteArray("\x02", 1)), "ends inside"},
        {"huge name length", Forged(good, 28, QByteArray("\xff\xff", 2)), "ends inside"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Forged(good, 0, QByteArray()), good);
        TMemTable target;
        try {
            target.LoadFromBytes(c.bytes);
            ADD_FAILURE() << "loaded forged data";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
        EXPECT_FALSE(target.Active());
    }
}

namespace {

// A payload of count records of fields large-integer fields (8 bytes each in
// memory), all null.
QByteArray NullRows(int fields, quint64 count)
{
    QByteArray p;
    const auto put = [&p](auto value) {
        const auto le = qToLittleEndian(value);
        p.append(reinterpret_cast<const char*>(&le), sizeof le);
    };
    put(quint32(fields));
    for (int f = 0; f < fields; ++f) {
        const QByteArray name = "F" + QByteArray::number(f);
        put(quint16(name.size()));
        p += name;
        put(quint8(ftLargeint));
        put(qint32(0));
        put(qint32(0));
        put(quint8(0));
    }
    put(count);
    p += QByteArray(qsizetype(count) * ((fields + 7) / 8), char(0xFF));
    return p;
}

} // namespace

TEST(MemTableFile, TextsAreCheckedAgainstTheirFields)
{
    TMemTable t;
    t.FieldDefs().Add("S", ftString, 5);
    t.Open();
    t.AppendRecord({"abc"});
    const QByteArray good = t.SaveToBytes();
    // Payload: field count (4), name length (2), "S", type, size at 32, precision,
    // flags; the record count, the null bitmap, the text's length and bytes at 54.
    ASSERT_EQ(good.mid(54, 3), QByteArray("abc"));
    struct TCase {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"invalid utf-8", Forged(good, 54, "a\xFF" "c"), "not valid UTF-8"},
        {"an overlong form", Forged(good, 54, "\xC0\x80" "c"), "not valid UTF-8"},
        {"longer than the field", Forged(good, 32, QByteArray("\x02\0\0\0", 4)), "longer than the field's size 2"},
    };
    for (const TCase& c : cases) {
        TMemTable target;
        try {
            target.LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << c.what << ": " << e.Message().toStdString();
        }
    }
}

TEST(MemTableFile, ATextLongerThanItsFieldWidensTheFieldOnSaving)
{
    // A database's row can hold a text longer than the field's size.
    TFieldDefs defs;
    defs.Add("S", ftString, 3);
    defs.Add("M", ftMemo);
    TRecordStore store(defs);
    store.Order().push_back(store.Add({QStringLiteral("Ștefănescu"), QString(5000, QLatin1Char('m'))}));
    store.Order().push_back(store.Add({QStringLiteral("ab"), QVariant()}));
    const auto loaded = DecodeMemTable(EncodeMemTable(store));
    EXPECT_EQ(loaded->FieldDefs()[0].Size, 10);
    EXPECT_EQ(loaded->FieldDefs()[1].Size, 0);
    EXPECT_EQ(loaded->Value(loaded->Order()[0], 0), QVariant(QStringLiteral("Ștefănescu")));
}

// Null rows cost a file a bit each but the table a full record: a file may
// not claim more memory than in proportion to its size.
TEST(MemTableFile, RecordsMayNotClaimMemoryOutOfProportionToTheFile)
{
    struct TCase {
        int fields;
        quint64 records;
        bool loads;
    } cases[] = {
        {4096, 100, true},    // 3.3 MB for 51 KB: within the fixed allowance
        {4096, 3000, false},  // 100 MB for 1.5 MB
        {1, 100000, true},
    };
    for (const TCase& c : cases) {
        const QByteArray file = MemTableFileOf(NullRows(c.fields, c.records));
        TMemTable t;
        if (c.loads) {
            t.LoadFromBytes(file);
            EXPECT_EQ(quint64(t.RecordCount()), c.records);
            EXPECT_TRUE(t.Fields()[c.fields - 1]->IsNull());
            continue;
        }
        try {
            t.LoadFromBytes(file);
            ADD_FAILURE() << c.fields << " x " << c.records << ": loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains("more than")) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(MemTableMemoryAllowed(1000), (qint64(64) << 20) + 16000);
}

// What a loaded table holds is what the allowance counts for each record (its
// slot, its place in the natural order and in the view), up to the last slot
// block: one past a power of two of records, a list grown by doubling would
// hold nearly twice the order.
TEST(MemTableFile, ALoadedTableHoldsWhatTheAllowanceCounts)
{
    constexpr quint64 kRecords = (quint64(1) << 18) + 1;
    const QByteArray file = MemTableFileOf(NullRows(1, kRecords));
    const size_t perRecord = DecodeMemTable(file)->RecordBytes() + sizeof(quint32);
    TMemTable t;
    t.LoadFromBytes(file);
    ASSERT_EQ(quint64(t.RecordCount()), kRecords);
    const size_t lastBlock = 4096 * perRecord;
    EXPECT_LE(t.MemoryUsed(), kRecords * perRecord + lastBlock);
}

TEST(MemTable, CopyDataSetTakesStructureAndRecordsAndLeavesTheSourceWhereItWas)
{
    auto source = AllTypesTable();
    source->SetRecNo(2);
    TEventLog log;
    log.Attach(*source);
    TMemTable copy;
    copy.CopyDataSet(source.get());
    EXPECT_EQ(source->RecNo(), 2);
    EXPECT_TRUE(copy.FieldDefs() == source->FieldDefs() || copy.FieldDefs().Count() == source->FieldDefs().Count());
    EXPECT_EQ(Rows(copy), Rows(*source));
    log.Events.clear();

    // Appending only: the records again, converted to this table's fields.
    auto people = MakePeopleTable();
    people->Open();
    AddPerson(*people, 1, "x");
    TMemTable target;
    target.FieldDefs().Add("NAME", ftString, 3);
    target.FieldDefs().Add("ID", ftLargeint);
    target.FieldDefs().Add("OTHER", ftInteger);
    target.Open();
    target.CopyDataSet(people.get(), coAppend);
    target.CopyDataSet(people.get(), {coAppend, coRestart});
    EXPECT_EQ(Names(target), "x x");
    EXPECT_EQ(target.FieldByName("ID")->Value(), QVariant(qint64(1)));
    EXPECT_TRUE(target.FieldByName("OTHER")->IsNull());
}

TEST(MemTable, ClonesShareRecordsButKeepTheirOwnOrderFilterAndPosition)
{
    auto t = MakePeopleTable();
    t->Open();
    AddPerson(*t, 1, "c");
    AddPerson(*t, 2, "a");
    AddPerson(*t, 3, "b");
    t->SetIndexFieldNames("NAME");
    t->SetRecNo(2);  // b

    TMemTable clone;
    clone.CloneCursor(t.get());
    EXPECT_EQ(clone.IndexFieldNames(), "");
    EXPECT_EQ(clone.FieldByName("NAME")->AsString(), "b") << "starts on the source's record";
    EXPECT_EQ(Names(clone), "c a b");

    TMemTable kept;
    kept.CloneCursor(t.get(), true, true);
    EXPECT_EQ(kept.IndexFieldNames(), "NAME");
    EXPECT_EQ(kept.RecNo(), 1) << "reset starts at the first record";

    clone.SetIndexFieldNames("NAME:D");
    clone.SetFilter("ID <> 1");
    clone.SetFiltered(true);
    EXPECT_EQ(Names(clone), "b a");
    EXPECT_EQ(Names(*t), "a b c") << "the source keeps its own order";

    // Changes through any cursor are seen by the others.
    AddPerson(clone, 4, "d");
    EXPECT_EQ(Names(*t), "a b c d");
    EXPECT_EQ(Names(clone), "d b a");
    ASSERT_TRUE(t->Locate("NAME", "a"));
    t->Delete();
    EXPECT_EQ(Names(clone), "d b");
    EXPECT_EQ(Names(kept), "b c d");
    clone.First();
    clone.Edit();
    clone.FieldByName("NAME")->SetAsString("e");
    clone.Post();
    EXPECT_EQ(Names(*t), "b c e");

    // The records outlive the table they were cloned from.
    t->Close();
    EXPECT_EQ(Names(clone), "e b");
    EXPECT_THROW(TMemTable().CloneCursor(t.get()), EDatabaseError);
    EXPECT_THROW(clone.CloneCursor(&clone), EDatabaseError);
    EXPECT_THROW(clone.CopyDataSet(&clone), EDatabaseError);
    EXPECT_EQ(Names(clone), "e b");
}

// The table's records replaced by a load or by a copy that takes another
// dataset's structure: its clones showed the records the table no longer
// had, and their changes went to no table. A clone of the same fields
// follows the new records, as after a refresh, in its own order and
// filter; one whose fields the new records do not have is closed. Any
// cursor over the records may be the one that replaces them.
TEST(MemTable, ClonesFollowRecordsLoadedOrCopiedWithTheirStructure)
{
    TempExeFolder folder;
    auto same = MakePeopleTable();
    same->Open();
    AddPerson(*same, 7, "x");
    AddPerson(*same, 8, "y");
    const QByteArray sameBytes = same->SaveToBytes();
    const QString sameFile = folder.File("same.fds");
    same->SaveToFile(sameFile);
    TMemTable other;
    other.FieldDefs().Add("CODE", ftString, 5);
    other.Open();
    other.AppendRecord({"k"});
    const QByteArray otherBytes = other.SaveToBytes();
    const QString otherFile = folder.File("other.fds");
    other.SaveToFile(otherFile);

    struct TCase {
        const char* what;
        std::function<void(TMemTable&)> replace;
        bool follows;
    };
    const TCase cases[] = {
        {"loaded from bytes", [&](TMemTable& t) { t.LoadFromBytes(sameBytes); }, true},
        {"loaded from a file", [&](TMemTable& t) { t.LoadFromFile(sameFile); }, true},
        {"copied with its structure", [&](TMemTable& t) { t.CopyDataSet(same.get()); }, true},
        {"loaded from bytes of other fields", [&](TMemTable& t) { t.LoadFromBytes(otherBytes); }, false},
        {"loaded from a file of other fields", [&](TMemTable& t) { t.LoadFromFile(otherFile); }, false},
        {"copied with another structure", [&](TMemTable& t) { t.CopyDataSet(&other); }, false},
    };
    for (const TCase& c : cases) {
        for (const bool byClone : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byClone ? ", by a clone" : ", by the table"));
            auto t = OpenPeopleABC();
            TMemTable clone, second;
            clone.CloneCursor(t.get());
            second.CloneCursor(&clone);
            second.SetIndexFieldNames("NAME:D");
            // A load is refused while another cursor edits; a copy goes on.
            const bool copy = std::string_view(c.what).starts_with("copied");
            if (copy) {
                second.Last();
                second.Edit();
                second.FieldByName("NAME")->SetAsString("z");
            }
            TMemTable& replacing = byClone ? clone : *t;
            TMemTable& watching = byClone ? *t : clone;

            c.replace(replacing);
            ASSERT_TRUE(replacing.Active());
            for (TMemTable* cursor : {&watching, &second}) {
                EXPECT_EQ(cursor->Active(), c.follows);
                if (c.follows) {
                    EXPECT_EQ(cursor->State(), dsBrowse) << "the edit of a record gone ends";
                    EXPECT_EQ(cursor->Store(), replacing.Store());
                }
            }
            if (!c.follows)
                continue;
            EXPECT_EQ(Names(second), "y x") << "a clone keeps its order";
            EXPECT_EQ(Names(*t), "x y");
            EXPECT_EQ(Names(clone), "x y");
            // Changes through any of them reach the others.
            AddPerson(second, 9, "w");
            EXPECT_EQ(Names(*t), "x y w");
            EXPECT_EQ(Names(clone), "x y w");
            EXPECT_EQ(Names(second), "y x w");
        }
    }
}

// A table copying one of its own clones with the structure (its filtered
// or ranged rows kept as the table's): the copy read the clone after the
// clone had followed the table to its new records, still empty, and the
// table was left with none. The clone, read from the records it showed,
// follows to the copy afterwards.
TEST(MemTable, CopyingItsOwnCloneWithItsStructureKeepsTheClonesRows)
{
    const struct {
        const char* what;
        std::function<void(TMemTable&)> narrow;
        const char* rows;
    } cases[] = {
        {"a plain clone", [](TMemTable&) {}, "a b c"},
        {"a filtered clone",
         [](TMemTable& c) {
             c.SetFilter("ID <> 2");
             c.SetFiltered(true);
         },
         "a c"},
        {"a clone in another order", [](TMemTable& c) { c.SetIndexFieldNames("NAME:D"); }, "c b a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = OpenPeopleABC();
        TMemTable clone;
        clone.CloneCursor(t.get());
        c.narrow(clone);

        t->CopyDataSet(&clone);
        EXPECT_EQ(Names(*t), c.rows);
        ASSERT_TRUE(clone.Active());
        EXPECT_TRUE(clone.Store() == t->Store()) << "the clone follows the copy";
        EXPECT_EQ(clone.RecordCount(), t->RecordCount());
    }
}

// A load whose open raised (an event handler of the table): the clones
// were left on the records the table had let go. They follow the table
// as it was left: over the new records when it opened, closed when not.
TEST(MemTable, ClonesFollowALoadWhoseOpenRaised)
{
    auto source = MakePeopleTable();
    source->Open();
    AddPerson(*source, 7, "x");
    const QByteArray bytes = source->SaveToBytes();
    const auto raise = [](TDataSet*) { throw std::runtime_error("refused"); };
    const struct {
        const char* what;
        TDataSet::TDataSetNotifyEvent TDataSet::*event;
        bool opened;
    } cases[] = {{"before the open", &TDataSet::BeforeOpen, false}, {"after the open", &TDataSet::AfterOpen, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = OpenPeopleABC();
        TMemTable clone;
        clone.CloneCursor(t.get());
        (*t).*c.event = raise;

        EXPECT_THROW(t->LoadFromBytes(bytes), std::runtime_error);
        ASSERT_EQ(t->Active(), c.opened);
        EXPECT_EQ(clone.Active(), c.opened) << "no clone over records the table let go";
        if (c.opened) {
            EXPECT_TRUE(clone.Store() == t->Store());
            EXPECT_EQ(Names(clone), "x");
        }
    }
}

TEST(MemTable, EmptyDataSetKeepsTheStructure)
{
    auto t = MakePeopleTable();
    t->Open();
    AddPerson(*t, 1, "a");
    t->Edit();
    t->EmptyDataSet();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Eof() && t->Bof());
    AddPerson(*t, 2, "b");
    EXPECT_EQ(Names(*t), "b");
}

// Emptying the records ends the edit of every cursor over them: a clone
// left editing a record that is gone posted it past the emptied store.
TEST(MemTable, EmptyDataSetEndsTheEditsOfEveryCursorOverItsRecords)
{
    struct TCase {
        const char* what;
        std::function<void(TMemTable&)> start;
    };
    const TCase cases[] = {
        {"a clone edits the first record", [](TMemTable& c) { c.First(); c.Edit(); }},
        {"a clone edits the last record", [](TMemTable& c) { c.Last(); c.Edit(); }},
        {"a clone inserts a record", [](TMemTable& c) { c.First(); c.Insert(); c.FieldByName("ID")->SetAsInteger(8); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = OpenPeopleABC();
        TMemTable clone;
        clone.CloneCursor(t.get(), false, true);
        c.start(clone);
        clone.FieldByName("NAME")->SetAsString("z");

        t->EmptyDataSet();
        EXPECT_EQ(clone.State(), dsBrowse);
        EXPECT_EQ(clone.RecordCount(), 0);
        EXPECT_EQ(Names(*t), "");
        // Nothing of the edit lands later; the clone edits on.
        EXPECT_THROW(clone.Post(), EDatabaseError);
        AddPerson(clone, 9, "n");
        EXPECT_EQ(Names(*t), "n");
    }
}

TEST(MemTable, MemoryPerRecordStaysCompact)
{
    auto t = MakePeopleTable();
    t->Open();
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        AddPerson(*t, i, QStringLiteral("name%1").arg(i), QDate(2024, 1, 1).addDays(i % 365));
    // Per record: a slot of 16 bytes (status, null bits, integer, text
    // place, day), the text's 9 bytes of UTF-8 with its length, the natural
    // order and the view: about 40 bytes, never a heap object per value.
    EXPECT_LT(double(t->MemoryUsed()) / n, 48.0);
}

// Texts are kept as UTF-8; orders and searches must still follow QString's
// comparison (UTF-16 units), whatever the characters.
TEST(MemTable, TextsOrderAndMatchAsTheirStringsCompare)
{
    const QString texts[] = {
        "", "a", "A", "ab", "Ab", "b", "Z", "zz", "mara", "Mara", "mară", "Mară", "măr", "MĂR", "șir", "Șir", "sir",
        "ţara", "ț", "é", "É", "e\u0301", "€", "\uE000x", "\uFFFD", "\uFF21", "\uFF41",
        QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("a\xF0\x9F\x98\x80"), "a\uFFFD", "a\uE000",
        QString::fromUtf8("\xF0\x90\x90\x80"), QString::fromUtf8("\xF0\x90\x90\xA8"), "~", "\x7F", "\u0100",
        // Between Z and a: ignoring case folds to small letters, so these
        // come before the letters then, and after the capitals otherwise.
        "_", "[x", "`", "a_", "A[", "Ab_", "AB`"};
    struct TCase {
        const char* order;
        Qt::CaseSensitivity cs;
    } cases[] = {{"NAME", Qt::CaseSensitive}, {"NAME:N", Qt::CaseInsensitive}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.order);
        TMemTable t;
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 20);
        t.Open();
        std::vector<int> expected;
        for (int i = 0; i < int(std::size(texts)); ++i) {
            t.AppendRecord({i, texts[i]});
            expected.push_back(i);
        }
        t.SetIndexFieldNames(c.order);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int a, int b) { return texts[a].compare(texts[b], c.cs) < 0; });
        std::vector<int> shown;
        for (t.First(); !t.Eof(); t.Next())
            shown.push_back(t.FieldByName("ID")->AsInteger());
        EXPECT_EQ(shown, expected);
        for (const QString& text : texts) {
            ASSERT_TRUE(t.FindKey({text})) << text.toStdString();
            EXPECT_EQ(t.FieldByName("NAME")->AsString().compare(text, c.cs), 0) << text.toStdString();
            // A partial key finds the first text it begins.
            const QString prefix = text.left(1);
            t.FindNearest({prefix});
            const auto first = std::find_if(expected.begin(), expected.end(), [&](int i) {
                return texts[i].left(prefix.size()).compare(prefix, c.cs) >= 0;
            });
            ASSERT_NE(first, expected.end());
            EXPECT_EQ(t.FieldByName("ID")->AsInteger(), *first) << text.toStdString();
        }
    }
}

// FindNearest with keys of letters of every width (one to four bytes of
// UTF-8), upper and lower case, in every order: the first record that is not
// before the key as the order compares (QString's comparison, folding case
// or not), whole or a leading part of it; where one begins with the key, it
// is that one, a pair's both halves taken as one letter.
TEST(MemTable, FindNearestGoesWhereTheOrderPutsKeysOfLettersOfEveryWidth)
{
    const QString deseret = QString::fromUtf8("\xF0\x90\x90\x80"), deseretSmall = QString::fromUtf8("\xF0\x90\x90\xA8");
    const QStringList names{"Așteaptă", "În curs", "în curs", "ÎN CURS", "Întârziată", "Țară", "ţară", "ȚARĂ",
                            "Şcoală",   "straße",  "STRASSE", "ırmak", "İstanbul",   "Σοφία", "σοφία", "ÂNCĂ",
                            "Ana",      "anA",     deseret + "a", deseretSmall + "A", "\uFF21", "\uFF41x", "Zz"};
    const QStringList keys{"î",  "Î",  "în", "ÎN", "Întâ", "ț",  "Ț",  "ţa", "ŢA", "ş",  "Ş",    "STRA", "straß",
                           "ı",  "I",  "İs", "σο", "ΣΟ",   "ς",  "â",  "an", "AN", "ana", deseret, deseretSmall,
                           deseret.left(1), "\uFF21", "\uFF41", "zz", "~", ""};
    const struct {
        const char* Order;
        Qt::CaseSensitivity Cs;
        bool Descending;
    } orders[] = {{"NAME", Qt::CaseSensitive, false},
                  {"NAME:D", Qt::CaseSensitive, true},
                  {"NAME:N", Qt::CaseInsensitive, false},
                  {"NAME:DN", Qt::CaseInsensitive, true}};
    for (const auto& o : orders) {
        TMemTable t;
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 30);
        t.Open();
        for (int i = 0; i < names.size(); ++i)
            t.AppendRecord({i, names[i]});
        t.SetIndexFieldNames(o.Order);
        std::vector<int> view;
        for (t.First(); !t.Eof(); t.Next())
            view.push_back(t.FieldByName("ID")->AsInteger());
        for (const QString& key : keys) {
            SCOPED_TRACE(std::string(o.Order) + " " + key.toStdString());
            // The general way: the view walked until a name not before the key.
            const auto directed = [&](const QString& name) {
                const int c = name.left(key.size()).compare(key, o.Cs);
                return o.Descending ? -c : c;
            };
            const auto at = std::find_if(view.begin(), view.end(), [&](int id) { return directed(names[id]) >= 0; });
            t.FindNearest({key});
            const int found = t.FieldByName("ID")->AsInteger();
            EXPECT_EQ(found, at == view.end() ? view.back() : *at);
            const bool any = std::any_of(names.begin(), names.end(),
                                         [&](const QString& name) { return name.startsWith(key, o.Cs); });
            EXPECT_EQ(names[found].startsWith(key, o.Cs), any) << names[found].toStdString();
        }
    }
}

TEST(MemTable, ADateBeyondWhatIsKeptIsRefusedAndAddsNothing)
{
    auto t = MakePeopleTable();
    t->Open();
    AddPerson(*t, 1, "a", QDate(-4713, 1, 2));
    AddPerson(*t, 2, "b", QDate(5000000, 12, 31));
    EXPECT_THROW(AddPerson(*t, 3, "c", QDate(6000000, 1, 1)), EDatabaseError);
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 2);
    t->Last();
    EXPECT_EQ(t->FieldByName("D")->Value().toDate(), QDate(5000000, 12, 31));
}

// A date's value is made where the record is read, apart from the other
// kinds: it answers the date kept, as the value before a change (read the
// general way) does, at both ends of what is kept and for none.
TEST(MemTable, DateValuesAnswerTheDateKept)
{
    auto t = MakePeopleTable();
    t->Open();
    const QVariant dates[] = {QVariant(),
                              QVariant(QDate(2024, 2, 29)),
                              QVariant(QDate(1, 1, 1)),
                              QVariant(QDate(-1, 12, 31)),
                              QVariant(QDate(-4713, 1, 2)),
                              QVariant(QDate(5000000, 12, 31)),
                              QVariant(QDate(-5000000, 1, 1))};
    for (int i = 0; i < int(std::size(dates)); ++i)
        AddPerson(*t, i, "n", dates[i]);
    const TField* d = t->FieldByName("D");
    for (t->First(); !t->Eof(); t->Next()) {
        const QVariant& written = dates[t->FieldByName("ID")->AsInteger()];
        SCOPED_TRACE(written.toString().toStdString());
        const QVariant value = d->Value();
        EXPECT_EQ(value, d->OldValue());
        EXPECT_EQ(value.isValid(), written.isValid());
        if (written.isValid()) {
            EXPECT_EQ(value.typeId(), QMetaType::QDate);
            EXPECT_EQ(value.toDate(), written.toDate());
        }
    }
}

// Text and whole-number fields read their stored values without a QVariant:
// they must answer as the value does in every state a read can meet.
TEST(MemTable, TypedReadsAnswerAsTheValueInEveryState)
{
    TMemTable t;
    AddField(t, new TIntegerField(&t), "ID");
    AddField(t, new TStringField(&t), "NAME", 20);
    AddField(t, new TLargeintField(&t), "BIG");
    AddField(t, new TMemoField(&t), "M");
    AddField(t, new TStringField(&t), "CALC", 30)->SetFieldKind(fkCalculated);
    AddField(t, new TDateField(&t), "D");
    AddField(t, new TSmallintField(&t), "SI");
    t.OnCalcFields = [](TDataSet* d) { d->FieldByName("CALC")->SetValue(d->FieldByName("NAME")->Value().toString() + "!"); };
    t.Open();
    t.AppendRecord({1, QString::fromUtf8("Ștefan"), qint64(1) << 40, "memo", QVariant(), QDate(2024, 2, 29), -32768});
    t.AppendRecord({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    t.AppendRecord({-7, "", qint64(-5), "", QVariant(), QDate(1, 1, 1), 32767});

    // What each field answers, through the value and through the typed read.
    auto check = [&](const std::string& where) {
        SCOPED_TRACE(where);
        for (TField* f : t.Fields()) {
            SCOPED_TRACE(f->FieldName().toStdString());
            const QVariant v = f->Value();
            if (f->DataType() == ftDate) {
                EXPECT_EQ(f->AsDateTime(), v.isValid() ? WallClock(v.toDate()) : QDateTime());
                continue;
            }
            EXPECT_EQ(f->AsString(), v.isValid() ? v.toString() : QString());
            EXPECT_EQ(f->AsString().isNull(), !v.isValid());
            if (f->DataType() == ftInteger || f->DataType() == ftSmallint || f->DataType() == ftLargeint) {
                EXPECT_EQ(f->AsLargeInt(), v.toLongLong());
            }
            if (f->DataType() == ftInteger || f->DataType() == ftSmallint) {
                EXPECT_EQ(f->AsInteger(), v.toInt());
            }
        }
        // A whole number past an int is refused, not cut.
        if (t.FieldByName("BIG")->AsLargeInt() == qint64(1) << 40) {
            EXPECT_THROW(t.FieldByName("BIG")->AsInteger(), EConvertError);
        }
    };
    struct TCase {
        const char* where;
        std::function<void()> enter;
        std::function<void()> leave;
    } cases[] = {
        {"browsing", [&] { t.First(); }, [] {}},
        {"a null record", [&] { t.SetRecNo(2); }, [] {}},
        {"editing, changed", [&] { t.SetRecNo(1); t.Edit(); t.FieldByName("NAME")->SetAsString("nou"); t.FieldByName("ID")->SetAsInteger(9); }, [&] { t.Cancel(); }},
        {"editing, cleared", [&] { t.SetRecNo(3); t.Edit(); t.FieldByName("NAME")->Clear(); t.FieldByName("BIG")->Clear(); }, [&] { t.Cancel(); }},
        {"inserting", [&] { t.Insert(); t.FieldByName("NAME")->SetAsString("x"); }, [&] { t.Cancel(); }},
        {"setting a key", [&] { t.SetIndexFieldNames("NAME"); t.SetKey(); t.FieldByName("NAME")->SetAsString("k"); }, [&] { t.GotoKey(); t.SetIndexFieldNames(""); }},
        {"another row shown", [&] { t.SetRecNo(3); t.SetDisplayRecord(0); }, [&] { t.SetDisplayRecord(-1); }},
    };
    for (const TCase& c : cases) {
        c.enter();
        check(c.where);
        c.leave();
    }
    // Inside a filter handler the record tested answers.
    std::vector<QString> seen;
    t.SetOnFilterRecord([&](TDataSet* d, bool& accept) {
        check("filtering");
        seen.push_back(d->FieldByName("NAME")->AsString());
        accept = d->FieldByName("ID")->AsInteger() != 0 || d->FieldByName("ID")->IsNull();
    });
    t.SetFiltered(true);
    EXPECT_EQ(seen, (std::vector<QString>{QString::fromUtf8("Ștefan"), QString(), ""}));
}

// Whole numbers and texts are read straight from their columns, each kind
// by its own width, and a text into the field's own string. Every such
// kind, walked in the order of its own index and by a second cursor that
// edits the record the first stands on, answers AsString, AsInteger and
// AsLargeInt as its value before a change does (read the general way): at
// both ends of what it holds, for nulls, for texts of characters of every
// width and for texts that hold a number.
TEST(MemTable, StoredNumbersAndTextsReadAsTheirValuesInEveryKind)
{
    const QVariantList texts = {QVariant(), "", "Ion", " -42 ", "2147483648", QString::fromUtf8("ș"),
                                QString::fromUtf8("€"), QString::fromUtf8("😀"), QString(QChar(0xFEFF)) + "x",
                                QString::fromUtf8("Țară ăîâșț € 😀 și încă"), QString(40, QChar(u'z'))};
    const qint64 intMin = std::numeric_limits<int>::min(), intMax = std::numeric_limits<int>::max();
    const struct {
        TFieldType type;
        QVariantList values;
    } cases[] = {
        {ftSmallint, {QVariant(), -32768, 32767, 0, -1}},
        {ftInteger, {QVariant(), int(intMin), int(intMax), 0, -1}},
        {ftWord, {QVariant(), 0, 65535, 1}},
        {ftAutoInc, {QVariant(), int(intMin), int(intMax), 1}},
        {ftLargeint,
         {QVariant(), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), intMin - 1, intMax + 1,
          intMin, -(qint64(1) << 40), qint64(0)}},
        {ftString, texts},
        {ftWideString, texts},
        {ftFixedChar, texts},
        {ftMemo, texts},
        {ftWideMemo, texts},
    };
    // A read that refuses its value answers nullopt.
    const auto answer = [](const auto& read) -> std::optional<qint64> {
        try {
            return qint64(read());
        } catch (const EConvertError&) {
            return std::nullopt;
        }
    };
    // What the general way answers, from the value before a change.
    const auto large = [](const QVariant& v) -> qint64 {
        qint64 r = 0;
        if (v.typeId() == QMetaType::QString && !TryStrToInt64(v.toString().trimmed(), r))
            throw EConvertError("not a number");
        return v.typeId() == QMetaType::QString ? r : v.toLongLong();
    };
    const auto check = [&](TField* f, const std::string& where) {
        SCOPED_TRACE(where);
        const QVariant v = f->OldValue();
        SCOPED_TRACE(v.toString().toStdString());
        EXPECT_EQ(f->AsString(), v.isValid() ? v.toString() : QString());
        EXPECT_EQ(f->AsString().isNull(), !v.isValid());
        EXPECT_EQ(answer([&] { return f->AsLargeInt(); }), answer([&] { return large(v); }));
        EXPECT_EQ(answer([&] { return f->AsInteger(); }), answer([&] {
                      const qint64 n = large(v);
                      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                          throw EConvertError("past an int");
                      return n;
                  }));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        TMemTable t;
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("V", c.type, IsTextFieldType(c.type) && c.type != ftMemo && c.type != ftWideMemo ? 80 : 0);
        t.Open();
        for (int i = 0; i < c.values.size(); ++i)
            t.AppendRecord({i, c.values[i]});
        t.SetIndexFieldNames("V");
        TField* f = t.FieldByName("V");
        TMemTable other;
        other.CloneCursor(&t);
        TField* g = other.FieldByName("V");
        int walked = 0;
        for (t.First(); !t.Eof(); t.Next(), ++walked) {
            check(f, "walking");
            t.Edit();
            check(f, "editing, unchanged");
            t.Cancel();
            // The second cursor writes the next value into the record the first stands on.
            const int id = t.FieldByName("ID")->AsInteger();
            ASSERT_TRUE(other.Locate("ID", id));
            check(g, "the second cursor");
            other.Edit();
            g->SetValue(c.values[(id + 1) % c.values.size()]);
            other.Post();
            check(f, "after the second cursor's change");
            check(g, "the second cursor after its change");
            other.Edit();
            g->SetValue(c.values[id]);
            other.Post();
            t.Locate("ID", id);
        }
        EXPECT_EQ(walked, c.values.size());
        // A store read back from a file lays its columns out anew.
        TempExeFolder folder;
        const QString file = folder.File("Kinds.FDS");
        t.SaveToFile(file);
        TMemTable loaded;
        loaded.LoadFromFile(file);
        loaded.SetIndexFieldNames("V");
        walked = 0;
        for (loaded.First(); !loaded.Eof(); loaded.Next(), ++walked)
            check(loaded.FieldByName("V"), "loaded from a file");
        EXPECT_EQ(walked, c.values.size());
    }
}

// Whatever a caller does with the text AsString handed out (lets it go,
// keeps it, changes it, moves it on, keeps it twice or in a QVariant), the
// copy keeps the text it was read as, the change shows only in it, and the
// field's next read answers its own record: read by one field, by two
// fields of one record in turn, and by two cursors over the same records.
TEST(MemTable, TextsHandedOutKeepTheirTextWhateverTheCallerDoesWithThem)
{
    const QString ascii = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    std::vector<QVariant> names = {"Ion", QVariant(), "", QString::fromUtf8("Ștefan"), "Ana",
                                   QString::fromUtf8("€ 😀 x"), ascii, "x", ascii.left(17)};
    for (const int length : {40, 3, 16, 0, 33, 8})
        names.emplace_back(ascii.left(length));
    // What a caller does with its copy, and what the copy then holds.
    struct THeld {
        QString text;
        QString expected;
    };
    const struct {
        const char* caption;
        std::function<void(QString, const QString&, std::vector<THeld>&)> use;
    } uses[] = {
        {"let go", [](QString, const QString&, std::vector<THeld>&) {}},
        {"kept", [](QString s, const QString& e, std::vector<THeld>& held) { held.push_back({s, e}); }},
        {"appended to", [](QString s, const QString& e, std::vector<THeld>& held) {
             s += QLatin1Char('!');
             held.push_back({s, e + QLatin1Char('!')});
         }},
        {"its first unit changed", [](QString s, const QString& e, std::vector<THeld>& held) {
             if (!s.isEmpty())
                 s[0] = QLatin1Char('#');
             held.push_back({s, e.isEmpty() ? e : QStringLiteral("#") + e.mid(1)});
         }},
        {"cut short", [](QString s, const QString& e, std::vector<THeld>& held) {
             s.chop(1);
             held.push_back({s, e.chopped(std::min<qsizetype>(1, e.size()))});
         }},
        {"moved on", [](QString s, const QString& e, std::vector<THeld>& held) {
             QString moved = std::move(s);
             held.push_back({std::move(moved), e});
         }},
        {"kept twice", [](QString s, const QString& e, std::vector<THeld>& held) {
             const QString second = s;
             held.push_back({s, e});
             held.push_back({second, e});
         }},
        {"kept in a QVariant", [](QString s, const QString& e, std::vector<THeld>& held) {
             const QVariant v(s);
             s.clear();
             held.push_back({v.toString(), e});
         }},
        {"kept, then let go", [](QString s, const QString& e, std::vector<THeld>& held) {
             if (!held.empty())
                 held.pop_back();
             held.push_back({s, e});
         }},
        // Room asked for, or given back, in a copy the field shares.
        {"reserved, then appended to", [](QString s, const QString& e, std::vector<THeld>& held) {
             s.reserve(200);
             s += QStringLiteral("ăx");
             held.push_back({s, e + QStringLiteral("ăx")});
         }},
        {"squeezed", [](QString s, const QString& e, std::vector<THeld>& held) {
             s.squeeze();
             held.push_back({s, e});
         }},
        {"kept in a QStringList", [](QString s, const QString& e, std::vector<THeld>& held) {
             const QStringList list{s, s};
             held.push_back({list.join(u'|'), e + u'|' + e});
             held.push_back({list.last(), e});
         }},
        {"kept as a QHash key", [](QString s, const QString& e, std::vector<THeld>& held) {
             QHash<QString, int> hash;
             hash.insert(std::move(s), 1);
             held.push_back({hash.constBegin().key(), e});
         }},
    };
    const auto expected = [&](size_t i) { return names[i].isValid() ? names[i].toString() : QString(); };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.caption);
        TMemTable t;
        t.FieldDefs().Add("NAME", ftString, 80);
        t.FieldDefs().Add("CITY", ftWideString, 80);
        t.Open();
        // CITY holds the names in the opposite order.
        for (size_t i = 0; i < names.size(); ++i)
            t.AppendRecord({names[i], names[names.size() - 1 - i]});
        TMemTable other;
        other.CloneCursor(&t);
        TField* name = t.FieldByName("NAME");
        TField* city = t.FieldByName("CITY");
        TField* otherName = other.FieldByName("NAME");
        std::vector<THeld> held;
        const auto read = [&](TField* f, const QString& e, const char* where) {
            SCOPED_TRACE(where);
            SCOPED_TRACE(e.toStdString());
            QString s = f->AsString();
            EXPECT_EQ(s, e);
            EXPECT_EQ(s.isNull(), e.isNull());
            use.use(std::move(s), e, held);
            for (const THeld& h : held)
                ASSERT_EQ(h.text, h.expected);
        };
        for (int pass = 0; pass < 2; ++pass) {
            size_t i = 0;
            other.Last();
            for (t.First(); !t.Eof(); t.Next(), other.Prior(), ++i) {
                read(name, expected(i), "one field");
                read(name, expected(i), "the same field again");
                read(city, expected(names.size() - 1 - i), "a second field");
                read(otherName, expected(names.size() - 1 - i), "a second cursor");
                read(name, expected(i), "the first field after the others");
            }
        }
    }
}

// Each text a field reads goes to another thread, which reads it there and
// lets it go, and only the count of copies tells the field so before it
// reads the next text into the same string (the wait below is a relaxed
// flag: it orders nothing). The copy must have been read there before the
// field writes into its room, so the field learns it is the string's only
// holder by an acquiring load; ThreadSanitizer reports a write ordered
// after the other thread's reading by nothing else.
TEST(MemTable, TextsHandedToAnotherThreadKeepTheirTextWhileTheFieldReadsOn)
{
    const QString ascii = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    std::vector<QString> names;
    for (const int length : {40, 3, 16, 0, 33, 8, 1, 24, 62})
        names.push_back(ascii.mid(length % 7, length));
    names.push_back(QString::fromUtf8("Ștefan și încă"));
    TMemTable t;
    t.FieldDefs().Add("NAME", ftString, 80);
    t.Open();
    for (const QString& n : names)
        t.AppendRecord({n});
    TField* f = t.FieldByName("NAME");

    std::mutex lock;
    std::condition_variable ready;
    std::optional<std::pair<QString, size_t>> handed;
    bool done = false;
    std::atomic<int> letGo{0};
    int wrong = 0;
    std::thread reader([&] {
        for (int round = 1;; ++round) {
            std::pair<QString, size_t> item;
            {
                std::unique_lock<std::mutex> hold(lock);
                ready.wait(hold, [&] { return done || handed; });
                if (!handed)
                    return;
                item = std::move(*handed);
                handed.reset();
            }
            // Every unit read here (Qt's own comparison is not watched by
            // ThreadSanitizer), the copy let go, then the field told.
            const QString& expected = names[item.second];
            bool same = item.first.size() == expected.size();
            for (qsizetype u = 0; same && u < expected.size(); ++u)
                same = item.first.constData()[u] == expected.constData()[u];
            wrong += same ? 0 : 1;
            item.first = QString();
            letGo.store(round, std::memory_order_relaxed);
        }
    });
    int round = 0;
    for (int pass = 0; pass < 20; ++pass) {
        size_t i = 0;
        for (t.First(); !t.Eof(); t.Next(), ++i) {
            {
                QString s = f->AsString();
                EXPECT_EQ(s, names[i]);
                const std::lock_guard<std::mutex> hold(lock);
                handed.emplace(std::move(s), i);
            }
            ready.notify_one();
            ++round;
            while (letGo.load(std::memory_order_relaxed) < round)
                std::this_thread::yield();
        }
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ready.notify_one();
    reader.join();
    EXPECT_EQ(wrong, 0);
}

// A field reads each text into the string it handed out last when no one
// holds that any more: a value a caller still holds never changes, and the
// room left by a longer text never shows in a shorter one. Texts of every
// length around the widening's blocks, ASCII and not (two-, three- and
// four-byte characters, a leading U+FEFF), longer and shorter in turn; a
// null stays null.
TEST(MemTable, TextsReadOneAfterAnotherKeepWhatWasRead)
{
    std::vector<QVariant> names = {"Bogdan-Alexandru", "Ana", "", QVariant(), QString::fromUtf8("Ștefan"), "Ion",
                                   "Maria", QString::fromUtf8("Țară"), QString::fromUtf8("ăîâșț ĂÎÂȘȚ și încă"),
                                   QString::fromUtf8("€ 😀 x"), QString(QChar(0xFEFF)) + "Ion", "x"};
    const QString ascii = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (const int length : {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 47, 48, 49, 5, 0, 60}) {
        names.emplace_back(ascii.left(length));
        names.emplace_back(QString::fromUtf8("ș") + ascii.left(length));
    }
    TMemTable t;
    t.FieldDefs().Add("NAME", ftString, 80);
    t.Open();
    for (const QVariant& name : names)
        t.AppendRecord({name});
    TField* f = t.FieldByName("NAME");
    const auto expected = [&](size_t i) { return names[i].isValid() ? names[i].toString() : QString(); };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "copies kept" : "copies let go");
        std::vector<QString> kept;
        size_t i = 0;
        for (t.First(); !t.Eof(); t.Next(), ++i) {
            SCOPED_TRACE(expected(i).toStdString());
            EXPECT_EQ(f->AsString().size(), expected(i).size());
            QString changed = f->AsString();
            changed += QLatin1Char('!');
            EXPECT_EQ(changed, expected(i) + QLatin1Char('!'));
            const QString read = f->AsString();
            EXPECT_EQ(read, expected(i));
            EXPECT_EQ(read.isNull(), !names[i].isValid());
            if (pass == 0)
                kept.push_back(read);
        }
        for (size_t k = 0; k < kept.size(); ++k)
            EXPECT_EQ(kept[k], expected(k));
    }

    // One value held while the cursor moves on, backwards and by a second
    // cursor over the same records, and while the record is edited and put back.
    TMemTable other;
    other.CloneCursor(&t);
    TField* g = other.FieldByName("NAME");
    t.Last();
    other.First();
    for (size_t i = names.size(); i-- > 0; t.Prior(), other.Next()) {
        SCOPED_TRACE(expected(i).toStdString());
        const QString held = f->AsString();
        const QString heldByOther = g->AsString();
        if (i > 0) {
            t.Prior();
            EXPECT_EQ(f->AsString(), expected(i - 1));
            t.Next();
        }
        EXPECT_EQ(f->AsString(), expected(i));
        EXPECT_EQ(heldByOther, expected(names.size() - 1 - i));
        t.Edit();
        f->SetAsString(QString::fromUtf8("ă") + held);
        EXPECT_EQ(f->AsString(), QString::fromUtf8("ă") + expected(i));
        t.Cancel();
        EXPECT_EQ(held, expected(i));
        EXPECT_EQ(f->AsString(), expected(i));
        EXPECT_EQ(g->AsString(), heldByOther);
    }
}

// ASCII texts of every length up to 40, longest first and then shortest
// first, each differing from the one read before at every place: a walk
// letting each text go reads it over the one before in the same room, so a
// place the widening skipped would show the character left there. Read by
// AsString and by Value, forwards and back.
TEST(MemTable, AsciiTextsOfEveryLengthReadWholeOverTheTextReadBefore)
{
    const auto text = [](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += QChar(u'a' + (length * 7 + i) % 26);
        return s;
    };
    std::vector<int> lengths;
    for (int length = 40; length >= 0; --length)
        lengths.push_back(length);
    for (int length = 1; length <= 40; ++length)
        lengths.push_back(length);
    TMemTable t;
    t.FieldDefs().Add("NAME", ftString, 60);
    t.Open();
    for (const int length : lengths)
        t.AppendRecord({text(length)});
    TField* f = t.FieldByName("NAME");
    const auto check = [&](size_t i) {
        SCOPED_TRACE(lengths[i]);
        EXPECT_EQ(f->AsString(), text(lengths[i]));
        EXPECT_EQ(f->Value().toString(), text(lengths[i]));
    };
    size_t i = 0;
    for (t.First(); !t.Eof(); t.Next())
        check(i++);
    for (t.Last(); !t.Bof(); t.Prior())
        check(--i);
}

// A walk that lets each text go reads it into the room of the string read
// before, of every text kind: a text whose UTF-8 fits that room is read
// there (no allocation), a longer one gets a room of its own that the
// shorter ones after it use, and a null leaves the room to the next text.
// Two fields of one record keep rooms of their own, and a second cursor's
// field another: none writes into a room the other hands out. Every answer
// is the value read the general way.
TEST(MemTable, AWalkLettingEachTextGoReadsItIntoOneRoomUntilATextOutgrowsIt)
{
    const QString ascii = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    std::vector<QVariant> names = {"Ion", QVariant(), "", QString::fromUtf8("Ștefan"), QVariant(), "Ana", "",
                                   QString::fromUtf8("€ x"), QString::fromUtf8("😀"), QString::fromUtf8("a😀b€cș")};
    for (const int length : {40, 3, 17, 0, 62, 8, 1})
        names.emplace_back(ascii.left(length));
    names.emplace_back(QString::fromUtf8("😀").repeated(20));
    names.emplace_back(QString::fromUtf8("ș").repeated(40));
    names.emplace_back("Ion");
    for (const TFieldType kind : {ftString, ftWideString, ftFixedChar, ftMemo, ftWideMemo}) {
        SCOPED_TRACE(int(kind));
        const int size = kind == ftMemo || kind == ftWideMemo ? 0 : 100;
        TMemTable t;
        t.FieldDefs().Add("NAME", kind, size);
        t.FieldDefs().Add("CITY", kind, size);
        t.Open();
        for (size_t i = 0; i < names.size(); ++i)
            t.AppendRecord({names[i], names[names.size() - 1 - i]});
        TMemTable other;
        other.CloneCursor(&t);
        // Where each field's last text lies and how much its room holds.
        struct TRoom {
            TField* field;
            const QChar* data = nullptr;
            qsizetype size = -1;
        } rooms[] = {{t.FieldByName("NAME")}, {t.FieldByName("CITY")}, {other.FieldByName("NAME")}};
        for (int pass = 0; pass < 2; ++pass) {
            other.Last();
            for (t.First(); !t.Eof(); t.Next(), other.Prior()) {
                for (TRoom& room : rooms) {
                    SCOPED_TRACE(room.field->FieldName().toStdString() +
                                 (room.field->DataSet() == &other ? " of the second cursor" : ""));
                    const QVariant v = room.field->Value();
                    const QString expected = v.isValid() ? v.toString() : QString();
                    SCOPED_TRACE(expected.toStdString());
                    QString read = room.field->AsString();  // not const: its data_ptr() is read
                    EXPECT_EQ(read, expected);
                    EXPECT_EQ(read.isNull(), expected.isNull());
                    if (read.isNull())
                        continue;
                    if (expected.toUtf8().size() <= room.size) {
                        EXPECT_EQ(read.constData(), room.data);
                    }
                    const bool own = read.data_ptr().d_ptr() != nullptr;
                    room.data = own ? read.constData() : nullptr;
                    room.size = own ? read.capacity() - read.data_ptr().freeSpaceAtBegin() : -1;
                }
                // No field reads into a room another one handed out.
                for (size_t a = 0; a < std::size(rooms); ++a)
                    for (size_t b = a + 1; b < std::size(rooms); ++b)
                        if (rooms[a].data) {
                            EXPECT_NE(rooms[a].data, rooms[b].data);
                        }
            }
        }
    }
}

// A kept text read into a string the caller hands in: whatever the string
// (null, empty, shared with a copy, raw data of the caller's, a front cut
// off, too short), it answers the text, a copy or raw buffer keeps what it
// held, and the text lies within the string's room after its start (a text
// written past it would overwrite whatever the heap keeps there). It says
// it read in place only where it did, in a string held by nothing else.
TEST(StoredText, ReadIntoAnyStringAnswersTheTextAndWritesOnlyItsOwnRoom)
{
    static const char16_t raw[] = u"raw buffer text";
    const struct {
        const char* caption;
        std::function<QString()> make;
    } strings[] = {
        {"null", [] { return QString(); }},
        {"empty", [] { return QString(""); }},
        {"of its own, with room", [] { return QString(40, QChar(u'x')); }},
        {"front cut off", [] {
             QString s(24, QChar(u'x'));
             s.remove(0, 20);  // its start moves on: 4 units of room are left after it
             return s;
         }},
        {"front cut off, then grown into its room", [] {
             QString s(24, QChar(u'x'));
             s.remove(0, 12);
             s.append(QStringLiteral("abcd"));
             return s;
         }},
        {"too short", [] { return QString(2, QChar(u'x')); }},
        {"raw data", [] { return QString::fromRawData(reinterpret_cast<const QChar*>(raw), 15); }},
    };
    const QString texts[] = {
        "", "Ion", "Ioan", "Ionela", "abcdefgh", QStringLiteral("abcdefghijklmnopqrstuvw"),
        QString::fromUtf8("Ștefan"), QString::fromUtf8("ăîâșț ĂÎÂȘȚ și încă"),
    };
    for (const auto& s : strings) {
        for (const QString& text : texts) {
            for (const bool shared : {false, true}) {
                SCOPED_TRACE(std::string(s.caption) + (shared ? ", shared" : "") + ": " + text.toStdString());
                const QByteArray utf8 = text.toUtf8();
                const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return quint8(c) < 0x80; });
                const TStoredText stored{utf8.constData(), utf8.size(), ascii};
                QString into = s.make();
                const QString before(into.constData(), into.size());  // a copy of the units: shares nothing
                const QString copy = shared ? into : QString();
                const QChar* const room = into.constData();
                // The room of a string held by nothing else, after its start.
                const qsizetype own = !shared && into.data_ptr().d_ptr() && into.isDetached()
                                          ? into.capacity() - into.data_ptr().freeSpaceAtBegin()
                                          : -1;
                // In place, the caller counts the string as held by it
                // alone without asking its count again: never so for a
                // string shared or newly made. An ASCII text that fits a
                // string's own room, a walk's usual read, is read so.
                const bool inPlace = stored.ReadInto(into);
                EXPECT_EQ(inPlace, ascii && utf8.size() <= own);
                if (inPlace) {
                    EXPECT_FALSE(shared);
                    EXPECT_EQ(into.constData(), room);
                    EXPECT_TRUE(into.data_ptr().d_ptr() && into.isDetached());
                }
                EXPECT_EQ(into, text);
                EXPECT_LE(into.size(), into.capacity() - into.data_ptr().freeSpaceAtBegin());
                if (shared) {
                    EXPECT_EQ(copy, before);
                }
                EXPECT_EQ(QStringView(raw), u"raw buffer text");
            }
        }
    }
}

// A walk in index order reads ahead of the cursor, and a search takes the
// index: both must follow the order exactly, whatever the texts, nulls and
// equal keys, forwards and backwards.
TEST(MemTable, WalksAndLocatesFollowEveryOrder)
{
    const QVariant names[] = {"mara", "Mara", QString::fromUtf8("mară"), QVariant(), QString::fromUtf8("Mară"),
                              QString::fromUtf8("șir"), QString::fromUtf8("Șir"), "sir", "mara", QString::fromUtf8("ţară"),
                              "", QVariant(), "Zebra", "zebra", QString::fromUtf8("é"), "e", "E", "mara",
                              QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\uE000"), "ab", "Ab", "aB",
                              QString::fromUtf8("măr"), QString::fromUtf8("MĂR"), "mar"};
    const int count = int(std::size(names));
    struct TCase {
        const char* order;
        Qt::CaseSensitivity cs;
        bool descending;
    } cases[] = {{"NAME", Qt::CaseSensitive, false}, {"NAME:D", Qt::CaseSensitive, true},
                 {"NAME:N", Qt::CaseInsensitive, false}, {"NAME:DN", Qt::CaseInsensitive, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.order);
        TMemTable t;
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 20);
        t.Open();
        for (int i = 0; i < count; ++i)
            t.AppendRecord({i, names[i]});
        t.SetIndexFieldNames(c.order);
        // Nulls first, then the texts as QString orders them; equal keys in the
        // order they were added; descending turns the whole order.
        std::vector<int> expected(static_cast<size_t>(count));
        std::iota(expected.begin(), expected.end(), 0);
        auto compare = [&](int a, int b) {
            const bool na = !names[a].isValid(), nb = !names[b].isValid();
            if (na || nb)
                return na == nb ? 0 : (na ? -1 : 1);
            return names[a].toString().compare(names[b].toString(), c.cs);
        };
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int r = c.descending ? -compare(a, b) : compare(a, b);
            return r < 0;
        });
        std::vector<int> forwards, backwards;
        std::vector<QString> texts;
        for (t.First(); !t.Eof(); t.Next()) {
            forwards.push_back(t.FieldByName("ID")->AsInteger());
            texts.push_back(t.FieldByName("NAME")->AsString());
        }
        for (t.Last(); !t.Bof(); t.Prior())
            backwards.insert(backwards.begin(), t.FieldByName("ID")->AsInteger());
        EXPECT_EQ(forwards, expected);
        EXPECT_EQ(backwards, expected);
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], names[expected[i]].toString());

        // Every key, whole and partial, with and without regard to case: the
        // first record of the order that matches it, or none.
        const QVariant keys[] = {"mara", "MARA", QString::fromUtf8("mară"), QString::fromUtf8("Șir"), "sir", "",
                                 "ma", "M", QString::fromUtf8("ș"), "zebra", "e", QString::fromUtf8("É"),
                                 QString::fromUtf8("\xF0\x9F\x98\x80"), "nimic", QVariant(), 5};
        const TLocateOptions optionSets[] = {{}, loCaseInsensitive, loPartialKey, {loCaseInsensitive, loPartialKey}};
        for (const QVariant& key : keys) {
            for (const TLocateOptions options : optionSets) {
                SCOPED_TRACE(key.toString().toStdString() + " options " + std::to_string(options.toInt()));
                const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                int want = -1;
                for (int id : expected) {
                    const QVariant& v = names[id];
                    const bool match = !key.isValid() ? !v.isValid()
                                       : v.isValid() && (options.testFlag(loPartialKey)
                                                             ? v.toString().startsWith(key.toString(), cs)
                                                             : v.toString().compare(key.toString(), cs) == 0);
                    if (match) {
                        want = id;
                        break;
                    }
                }
                t.First();
                const bool found = t.Locate("NAME", key, options);
                EXPECT_EQ(found, want >= 0);
                if (found) {
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want);
                }
            }
        }
    }
}

// A search keeps nothing from the one before it that a change in between
// makes wrong: each change is followed by a search with the same names,
// held in one string as a program holds them, and its answer must be the
// first record a walk of the current order finds by that name.
TEST(MemTable, LocateFollowsEveryChangeBetweenSearches)
{
    const QString name = QStringLiteral("NAME");
    const QString key = QStringLiteral("ana");
    const auto define = [](TMemTable& t, std::initializer_list<const char*> texts) {
        t.FieldDefs().Add("ID", ftInteger);
        for (const char* text : texts)
            t.FieldDefs().Add(text, ftString, 10);
    };
    const auto fill = [](TMemTable& t) {
        const struct {
            int id;
            const char *name, *city;
        } rows[] = {{1, "Bob", "ana"}, {2, "Ana", "Bob"}, {3, "ana", "Ana"},
                    {4, "anab", "ana"}, {5, "Ana", "anab"}, {6, "Dan", "Dan"}};
        for (const auto& row : rows) {
            t.Append();
            t.FieldByName("ID")->SetAsInteger(row.id);
            t.FieldByName("NAME")->SetAsString(QString::fromLatin1(row.name));
            t.FieldByName("CITY")->SetAsString(QString::fromLatin1(row.city));
            t.Post();
        }
    };
    // The ID of the first record of the order whose field of that name
    // matches, or -1; a name no field has throws, as the search does.
    const auto firstMatch = [&](TMemTable& t, TLocateOptions options) {
        TField* field = t.FieldByName(name);
        const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (t.First(); !t.Eof(); t.Next()) {
            const QString text = field->AsString();
            if (!field->IsNull() &&
                (options.testFlag(loPartialKey) ? text.startsWith(key, cs) : text.compare(key, cs) == 0))
                return t.FieldByName("ID")->AsInteger();
        }
        return -1;
    };
    struct TCase {
        const char* what;
        std::function<void(TMemTable&)> change;
        TLocateOptions options;
    };
    const TCase cases[] = {
        {"nothing changed", [](TMemTable&) {}, {}},
        {"options turned to ignore case", [](TMemTable&) {}, loCaseInsensitive},
        {"options turned to a partial key", [](TMemTable&) {}, loPartialKey},
        {"another field renamed to the name",
         [](TMemTable& t) {
             t.FieldByName("NAME")->SetFieldName("OLD");
             t.FieldByName("CITY")->SetFieldName("NAME");
         },
         {}},
        {"the field renamed away", [](TMemTable& t) { t.FieldByName("NAME")->SetFieldName("OLD"); }, {}},
        {"the field renamed in another case", [](TMemTable& t) { t.FieldByName("NAME")->SetFieldName("Name"); }, {}},
        {"closed, defined again in another order and reopened",
         [&](TMemTable& t) {
             t.Close();
             t.FieldDefs().Clear();
             define(t, {"CITY", "NAME"});
             t.Open();
             fill(t);
         },
         {}},
        {"ordered by the field", [](TMemTable& t) { t.SetIndexFieldNames("NAME"); }, {}},
        {"ordered by the field ignoring case", [](TMemTable& t) { t.SetIndexFieldNames("NAME:N"); }, loCaseInsensitive},
        {"ordered by the field descending", [](TMemTable& t) { t.SetIndexFieldNames("NAME:D"); }, loPartialKey},
        {"ordered by another field", [](TMemTable& t) { t.SetIndexFieldNames("CITY"); }, {}},
        {"an index made and chosen",
         [](TMemTable& t) {
             t.AddIndex("BYNAME", "NAME");
             t.SetIndexName("BYNAME");
         },
         loPartialKey},
        {"filtered",
         [](TMemTable& t) {
             t.SetFilter("ID > 3");
             t.SetFiltered(true);
         },
         {}},
        {"a range set",
         [](TMemTable& t) {
             t.SetIndexFieldNames("NAME");
             t.SetRange({"anab"}, {"z"});
         },
         loPartialKey},
        {"the found record's key edited",
         [](TMemTable& t) {
             t.SetIndexFieldNames("NAME");
             ASSERT_TRUE(t.Locate("ID", 3));
             t.Edit();
             t.FieldByName("NAME")->SetAsString("x");
             t.Post();
         },
         {}},
        {"a second cursor searched in between",
         [&](TMemTable& t) {
             TMemTable other;
             other.CloneCursor(&t);
             other.SetIndexFieldNames("CITY");
             other.FieldByName("NAME")->SetFieldName("OTHER");
             EXPECT_TRUE(other.Locate(QStringLiteral("CITY"), key));
             EXPECT_THROW(other.Locate(name, key), EDatabaseError);
         },
         loCaseInsensitive},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMemTable t;
        define(t, {"NAME", "CITY"});
        t.Open();
        fill(t);
        ASSERT_TRUE(t.Locate(name, key));
        c.change(t);
        int want = -2;
        try {
            want = firstMatch(t, c.options);
        } catch (const EDatabaseError&) {
            EXPECT_THROW(t.Locate(name, key, c.options), EDatabaseError);
            EXPECT_THROW(t.Lookup(name, key, "ID"), EDatabaseError);
            continue;
        }
        t.Last();
        const int last = t.FieldByName("ID")->AsInteger();
        EXPECT_EQ(t.Locate(name, key, c.options), want >= 0);
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want >= 0 ? want : last);
        if (!c.options) {
            EXPECT_EQ(t.Lookup(name, key, "ID"), want >= 0 ? QVariant(want) : QVariant());
        }
    }
}

namespace {

// ID, NAME and CITY, open with the rows given.
void OpenIdNameCity(TMemTable& t, std::initializer_list<QVariantList> rows)
{
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("NAME", ftString, 10);
    t.FieldDefs().Add("CITY", ftString, 10);
    t.Open();
    for (const QVariantList& row : rows)
        t.AppendRecord(row);
}

} // namespace

// Names handed over in a buffer of the caller's, which the caller then
// fills with other names: each search reads the names it is given.
TEST(MemTable, LocateReadsNamesHeldInTheCallersBuffer)
{
    TMemTable t;
    OpenIdNameCity(t, {{1, "Ana", "Iasi"}, {2, "Iasi", "Ana"}});
    QChar buffer[4];
    const auto names = [&](const char* text) {
        std::copy(text, text + 4, buffer);
        return QString::fromRawData(buffer, 4);
    };
    ASSERT_TRUE(t.Locate(names("NAME"), "Ana"));
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
    ASSERT_TRUE(t.Locate(names("CITY"), "Ana"));
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(t.Lookup(names("NAME"), "Iasi", "ID"), QVariant(2));
}

// A handler that searches while a search of the same table runs (here
// after it moved) finds its own fields, be they the running search's or
// others, and the searches after both find theirs.
TEST(MemTable, ASearchStartedWhileAnotherRunsFindsItsOwnFields)
{
    TMemTable t;
    OpenIdNameCity(t, {{1, "Ana", "Iasi"}, {2, "Iasi", "Ana"}, {3, "Ana", "Arad"}});
    struct TCase {
        const char* inner;
        QVariant innerKey;
        int innerId;  // where the handler's search leaves the table
        int lookupId; // what a Lookup the handler makes on the same names answers
    } cases[] = {
        {"CITY", "Ana", 2, 2},
        {"NAME", "Iasi", 2, 2},
        {"NAME;CITY", QVariantList{"Ana", "Arad"}, 3, 3},
        {"CITY;NAME", QVariantList{"Iasi", "Ana"}, 1, 1},
    };
    for (const TCase& c : cases) {
        for (const QString& order : {QString(), QStringLiteral("NAME"), QStringLiteral("CITY")}) {
            SCOPED_TRACE(std::string(c.inner) + " order '" + order.toStdString() + "'");
            t.SetIndexFieldNames(order);
            ASSERT_TRUE(t.Locate("ID", 1));
            bool inHandler = false;
            bool innerFound = false;
            QVariant innerLookup;
            t.AfterScroll = [&](TDataSet*) {
                if (inHandler)
                    return;
                inHandler = true;
                innerFound = t.Locate(c.inner, c.innerKey);
                innerLookup = t.Lookup(c.inner, c.innerKey, "ID");
                inHandler = false;
            };
            ASSERT_TRUE(t.Locate("NAME", "Iasi"));
            EXPECT_TRUE(innerFound);
            EXPECT_EQ(t.FieldByName("ID")->AsInteger(), c.innerId);
            EXPECT_EQ(innerLookup, QVariant(c.lookupId));
            t.AfterScroll = nullptr;
            ASSERT_TRUE(t.Locate("NAME", "Ana"));
            EXPECT_EQ(t.FieldByName("ID")->AsInteger(), order == "CITY" ? 3 : 1);
            ASSERT_TRUE(t.Locate(c.inner, c.innerKey));
            EXPECT_EQ(t.FieldByName("ID")->AsInteger(), c.innerId);
            EXPECT_EQ(t.Lookup("CITY", "Iasi", "ID"), QVariant(1));
        }
    }
}

namespace {

// ID, NAME and CITY stored; LABEL (NAME-CITY, null without a city) and
// TWICE (ID times two) calculated from the record shown.
std::unique_ptr<TMemTable> CalculatedKeysTable()
{
    auto t = std::make_unique<TMemTable>();
    const auto add = [&t](TField* f, const char* name, int size = 0) {
        f->SetFieldName(name);
        f->SetSize(size);
        f->SetDataSet(t.get());
        return f;
    };
    add(new TIntegerField(t.get()), "ID");
    add(new TStringField(t.get()), "NAME", 10);
    add(new TStringField(t.get()), "CITY", 10);
    add(new TStringField(t.get()), "LABEL", 30)->SetFieldKind(fkCalculated);
    add(new TIntegerField(t.get()), "TWICE")->SetFieldKind(fkCalculated);
    t->OnCalcFields = [](TDataSet* d) {
        const TField* city = d->FieldByName("CITY");
        if (!city->IsNull())
            d->FieldByName("LABEL")->SetAsString(d->FieldByName("NAME")->AsString() + "-" + city->AsString());
        d->FieldByName("TWICE")->SetAsInteger(d->FieldByName("ID")->AsInteger() * 2);
    };
    t->Open();
    t->AppendRecord({1, "Ana", "Iasi"});
    t->AppendRecord({2, "ana", "Cluj"});
    t->AppendRecord({3, "Bogdan", "Iasi"});
    t->AppendRecord({4, "Dan", QVariant()});
    t->AppendRecord({5, "Ana", "Cluj"});
    return t;
}

} // namespace

// A calculated key matches what each record shows, on every path a search
// takes: alone or beside stored keys (also after one that leads the order),
// in another order, under a filter or a range, with every option and a null
// key. The search tells no one of the records it weighs, and Lookup answers
// calculated results too.
TEST(MemTable, LocateMatchesCalculatedKeysAsTheRecordsShowThem)
{
    const QVariant label[] = {QVariant(), "Ana-Iasi", "ana-Cluj", "Bogdan-Iasi", QVariant(), "Ana-Cluj"};
    struct TCase {
        const char* what;
        std::function<void(TMemTable&)> prepare;
        const char* names;
        QVariant keys;
        TLocateOptions options;
        int want; // the ID found, 0 for none
    };
    const auto none = [](TMemTable&) {};
    const auto byCity = [](TMemTable& t) { t.SetIndexFieldNames("CITY"); };
    const TCase cases[] = {
        {"a calculated text alone", none, "LABEL", "Bogdan-Iasi", {}, 3},
        {"a calculated number alone", none, "TWICE", 8, {}, 4},
        {"first of two keys", none, "LABEL;ID", QVariantList{"Ana-Cluj", 5}, {}, 5},
        {"first of two keys, no record holds both", none, "LABEL;ID", QVariantList{"Ana-Cluj", 2}, {}, 0},
        {"second of two keys", none, "NAME;LABEL", QVariantList{"Ana", "Ana-Cluj"}, {}, 5},
        {"second after the key leading the order", byCity, "CITY;LABEL", QVariantList{"Iasi", "Bogdan-Iasi"}, {}, 3},
        {"a number second after the key leading the order", [](TMemTable& t) { t.SetIndexFieldNames("NAME"); },
         "NAME;TWICE", QVariantList{"Ana", 10}, {}, 5},
        {"in another order", byCity, "LABEL", "ANA", {loCaseInsensitive, loPartialKey}, 2},
        {"partial and case-insensitive", none, "LABEL", "ANA", {loCaseInsensitive, loPartialKey}, 1},
        {"partial heeding case", none, "LABEL", "ana", loPartialKey, 2},
        {"case-insensitive", none, "LABEL", "ANA-CLUJ", loCaseInsensitive, 2},
        {"a null key", none, "LABEL", QVariant(), {}, 4},
        {"no record shows it", none, "LABEL", "Dan-Iasi", {}, 0},
        {"filtered out",
         [](TMemTable& t) {
             t.SetFilter("ID > 2");
             t.SetFiltered(true);
         },
         "LABEL", "ana-Cluj", {}, 0},
        {"filtered in",
         [](TMemTable& t) {
             t.SetFilter("ID > 2");
             t.SetFiltered(true);
         },
         "TWICE", 10, {}, 5},
        {"out of the range",
         [](TMemTable& t) {
             t.SetIndexFieldNames("ID");
             t.SetRange({1}, {3});
         },
         "LABEL", "Ana-Cluj", {}, 0},
        {"in the range",
         [](TMemTable& t) {
             t.SetIndexFieldNames("ID");
             t.SetRange({1}, {3});
         },
         "LABEL", "ana-Cluj", {}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = CalculatedKeysTable();
        c.prepare(*t);
        // Not the last record: a search that finds none weighs that one last.
        t->SetRecNo(2);
        const int before = t->FieldByName("ID")->AsInteger();
        std::vector<std::string> events;
        t->BeforeScroll = [&](TDataSet*) { events.push_back("BeforeScroll"); };
        t->AfterScroll = [&](TDataSet*) { events.push_back("AfterScroll"); };
        TDataSource source;
        source.SetDataSet(t.get());
        source.OnDataChange = [&](QObject*, TField*) { events.push_back("DataChange"); };

        const QString names = QLatin1String(c.names);
        EXPECT_EQ(t->Locate(names, c.keys, c.options), c.want != 0);
        const int id = c.want != 0 ? c.want : before;
        EXPECT_EQ(t->FieldByName("ID")->AsInteger(), id);
        EXPECT_EQ(t->FieldByName("LABEL")->Value(), label[id]);
        EXPECT_EQ(t->FieldByName("TWICE")->Value(), QVariant(id * 2));
        const std::vector<std::string> moved{"BeforeScroll", "DataChange", "AfterScroll"};
        EXPECT_EQ(events, c.want != 0 ? moved : std::vector<std::string>());
        if (c.options)
            continue;
        events.clear();
        const QVariant found = c.want != 0 ? QVariant(c.want) : QVariant();
        EXPECT_EQ(t->Lookup(names, c.keys, "ID"), found);
        EXPECT_EQ(t->Lookup(names, c.keys, "LABEL"), c.want != 0 ? label[c.want] : QVariant());
        EXPECT_EQ(t->Lookup(names, c.keys, "TWICE;ID;LABEL"),
                  c.want != 0 ? QVariant(QVariantList{c.want * 2, c.want, label[c.want]}) : QVariant());
        EXPECT_EQ(t->FieldByName("ID")->AsInteger(), id);
        EXPECT_EQ(t->FieldByName("LABEL")->Value(), label[id]);
        EXPECT_TRUE(events.empty());
    }
}

// A calculation that raises while a search weighs a record fails the
// search with its error; the record shown, its values and the state stay.
TEST(MemTable, LocateFailsWithTheCalculationsErrorAndLeavesTheTableAsItWas)
{
    auto t = CalculatedKeysTable();
    t->Last();
    // A grid shows the second row: reads answer from it.
    t->SetDisplayRecord(1);
    ASSERT_EQ(t->FieldByName("LABEL")->Value(), QVariant("ana-Cluj"));
    const auto calculate = t->OnCalcFields;
    t->OnCalcFields = [&](TDataSet* d) {
        if (d->FieldByName("NAME")->AsString() == "Dan")
            throw EDatabaseError("no calculation for Dan");
        calculate(d);
    };
    int scrolls = 0;
    t->BeforeScroll = [&](TDataSet*) { ++scrolls; };
    const std::function<void()> searches[] = {
        [&] { t->Locate("LABEL", "nobody"); },
        [&] { t->Locate("NAME;LABEL", QVariantList{"Dan", "x"}); },
        [&] { t->Lookup("ID", 4, "LABEL"); },
    };
    for (const auto& search : searches) {
        EXPECT_THROW(search(), EDatabaseError);
        EXPECT_EQ(t->State(), dsBrowse);
        EXPECT_EQ(t->RecNo(), 5);
        EXPECT_EQ(t->FieldByName("NAME")->AsString(), "ana");
        EXPECT_EQ(t->FieldByName("LABEL")->Value(), QVariant("ana-Cluj"));
        t->SetDisplayRecord(-1);
        EXPECT_EQ(t->FieldByName("LABEL")->Value(), QVariant("Ana-Cluj"));
        t->SetDisplayRecord(1);
    }
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(t->Locate("LABEL", "Ana-Iasi"));
    EXPECT_EQ(t->RecNo(), 1);
}

// A search from the table's own OnFilterRecord weighs each record by what it
// shows, not by the record the filter is weighing; the filter's reads still
// answer from that one once the search is done.
TEST(MemTable, SearchesFromTheFilterHandlerReadEachRecordsCalculatedValues)
{
    auto t = CalculatedKeysTable();
    struct TSeen {
        QVariant byLabel, byName, label, labelAfter, nameAfter;
    };
    std::vector<TSeen> seen;
    t->SetOnFilterRecord([&seen](TDataSet* d, bool& accept) {
        TSeen s;
        s.byLabel = d->Lookup("LABEL", "Bogdan-Iasi", "ID");
        s.byName = d->Lookup("NAME;LABEL", QVariantList{"Ana", "Ana-Cluj"}, "ID");
        s.label = d->Lookup("ID", 2, "LABEL;TWICE");
        s.labelAfter = d->FieldByName("LABEL")->Value();
        s.nameAfter = d->FieldByName("NAME")->Value();
        seen.push_back(s);
        accept = d->FieldByName("ID")->AsInteger() != 4;
    });
    t->SetFiltered(true);
    ASSERT_FALSE(seen.empty());
    const QStringList names{"Ana", "ana", "Bogdan", "Dan", "Ana"};
    const QVariant labels[] = {"Ana-Iasi", "ana-Cluj", "Bogdan-Iasi", QVariant(), "Ana-Cluj"};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].byLabel, QVariant(3));
        EXPECT_EQ(seen[i].byName, QVariant(5));
        EXPECT_EQ(seen[i].label, QVariant(QVariantList{"ana-Cluj", 4}));
        // The filter reads the calculated and the stored fields of the
        // record it weighs.
        EXPECT_EQ(seen[i].labelAfter, labels[i % 5]);
        EXPECT_EQ(seen[i].nameAfter, QVariant(names[int(i % 5)]));
    }
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_EQ(t->Lookup("ID", 3, "LABEL"), QVariant("Bogdan-Iasi"));
}
// A calculation that closes the table (or closes it and fills it anew)
// while a search weighs records stops the search with an error saying so:
// the records it was weighing are gone, and nothing of them is read after,
// nor is the row a grid showed before brought back over the new records.
TEST(MemTable, SearchStopsWhenTheCalculationClosesTheTable)
{
    struct TSearch {
        const char* what;
        const char* order;
        std::function<void(TMemTable&)> run;
    };
    const TSearch searches[] = {
        {"Locate by a calculated key", "", [](TMemTable& t) { t.Locate("LABEL", "nobody"); }},
        {"Locate by a stored key then a calculated one", "",
         [](TMemTable& t) { t.Locate("NAME;LABEL", QVariantList{"Dan", "x"}); }},
        {"Locate after the key leading the order", "NAME",
         [](TMemTable& t) { t.Locate("NAME;TWICE", QVariantList{"Ana", 0}); }},
        {"Lookup by a calculated key", "", [](TMemTable& t) { t.Lookup("TWICE", 10, "ID"); }},
        {"Lookup of a calculated result", "", [](TMemTable& t) { t.Lookup("ID", 3, "LABEL"); }},
    };
    for (const TSearch& s : searches) {
        for (const bool reopen : {false, true}) {
            SCOPED_TRACE(std::string(s.what) + (reopen ? ", reopened" : ", closed"));
            auto t = CalculatedKeysTable();
            t->SetIndexFieldNames(QLatin1String(s.order));
            t->SetRecNo(4);
            t->SetDisplayRecord(1);
            const auto calculate = t->OnCalcFields;
            bool armed = true;
            t->OnCalcFields = [&](TDataSet* d) {
                calculate(d);
                if (std::exchange(armed, false)) {
                    d->Close();
                    if (reopen) {
                        d->Open();
                        d->AppendRecord({7, "Eva", "Arad"});
                        d->AppendRecord({8, "Ion", "Cluj"});
                        d->AppendRecord({9, "Rada", "Sibiu"});
                    }
                }
            };
            QString error;
            try {
                s.run(*t);
            } catch (const EDatabaseError& e) {
                error = e.Message();
            }
            EXPECT_EQ(error, "Dataset closed during the search");
            EXPECT_FALSE(armed) << "the search calculated no record";
            ASSERT_EQ(t->Active(), reopen);
            if (!reopen)
                continue;
            // Filled anew: reads answer from the record appended last.
            EXPECT_EQ(t->RecordCount(), 3);
            EXPECT_EQ(t->FieldByName("NAME")->Value(), QVariant("Rada"));
            EXPECT_EQ(t->FieldByName("LABEL")->Value(), QVariant("Rada-Sibiu"));
            EXPECT_FALSE(t->Locate("LABEL", "Ana-Iasi"));
            EXPECT_EQ(t->Lookup("TWICE", 14, "LABEL"), QVariant("Eva-Arad"));
        }
    }
}

// A calculation that searches by calculated fields is refused with an error
// naming the field: the search would calculate each record it weighs by the
// same handler, which would start the same search again, without end; read
// as the record being calculated shows them, it answered for the wrong
// record. Searches by stored fields answer as anywhere else. The record the
// calculation was for, wherever it is read from, gets its values.
TEST(MemTable, SearchesByCalculatedFieldsFromTheCalculationAreRefused)
{
    struct TCase {
        const char* what;
        std::function<QVariant(TDataSet*)> search;
        QVariant want; // null: the search is refused
    };
    const TCase cases[] = {
        {"Lookup by a calculated key", [](TDataSet* d) { return d->Lookup("TWICE", 8, "ID"); }, QVariant()},
        {"Locate by a calculated key", [](TDataSet* d) { return QVariant(d->Locate("LABEL", "Ana-Iasi", {})); },
         QVariant()},
        {"Lookup by a stored key and a calculated one",
         [](TDataSet* d) { return d->Lookup("NAME;TWICE", QVariantList{"Dan", 8}, "ID"); }, QVariant()},
        {"Lookup of a calculated result", [](TDataSet* d) { return d->Lookup("ID", 4, "TWICE"); }, QVariant()},
        {"Lookup by stored keys of a stored result",
         [](TDataSet* d) { return d->Lookup("NAME;CITY", QVariantList{"Bogdan", "Iasi"}, "ID"); }, QVariant(3)},
    };
    struct TRead {
        const char* what;
        std::function<QVariant(TMemTable&)> read;
    };
    const TRead reads[] = {
        {"the current record", [](TMemTable& t) { return t.FieldByName("LABEL")->Value(); }},
        {"a grid's row",
         [](TMemTable& t) {
             t.SetRecNo(2);
             t.SetDisplayRecord(0);
             const QVariant label = t.FieldByName("LABEL")->Value();
             t.SetDisplayRecord(-1);
             t.First();
             return label;
         }},
        {"a search", [](TMemTable& t) { return t.Lookup("ID", 1, "LABEL"); }},
    };
    for (const TCase& c : cases) {
        for (const TRead& r : reads) {
            SCOPED_TRACE(std::string(c.what) + " from " + r.what);
            auto t = CalculatedKeysTable();
            t->First();
            const auto calculate = t->OnCalcFields;
            QVariant found;
            QString error;
            bool searched = false;
            t->OnCalcFields = [&](TDataSet* d) {
                calculate(d);
                if (d->FieldByName("ID")->AsInteger() != 1 || std::exchange(searched, true))
                    return;
                try {
                    found = c.search(d);
                } catch (const EDatabaseError& e) {
                    error = e.Message();
                }
            };
            EXPECT_EQ(r.read(*t), QVariant("Ana-Iasi"));
            EXPECT_TRUE(searched);
            EXPECT_EQ(found, c.want);
            EXPECT_EQ(error.startsWith("Field '"), c.want.isNull()) << error.toStdString();
            EXPECT_TRUE(error.isEmpty() || error.endsWith("' cannot be searched while fields are being calculated"))
                << error.toStdString();
            EXPECT_EQ(t->RecNo(), 1);
            EXPECT_EQ(t->FieldByName("TWICE")->Value(), QVariant(2));
        }
    }
}

// A calculation that raises leaves none of its values behind: a later read
// of the row calculates it again (and raises again while the handler does),
// never answering with values the handler did not finish.
TEST(MemTable, ACalculationThatRaisedIsMadeAgainAtTheNextRead)
{
    struct TRead {
        const char* what;
        int recNo; // the current record; the reads are of the fourth
        // Calculations after two good reads: one, unless the read leaves
        // the row, which is then calculated at each read.
        int good;
        std::function<QVariant(TMemTable&, const char*)> read;
    };
    const TRead reads[] = {
        {"the current record", 4, 1, [](TMemTable& t, const char* name) { return t.FieldByName(name)->Value(); }},
        {"a grid's row", 1, 2,
         [](TMemTable& t, const char* name) {
             t.SetDisplayRecord(3);
             const QVariant value = t.FieldByName(name)->Value();
             t.SetDisplayRecord(-1);
             return value;
         }},
        {"a row a grid keeps showing", 1, 1,
         [](TMemTable& t, const char* name) {
             t.SetDisplayRecord(3);
             return t.FieldByName(name)->Value();
         }},
    };
    for (const TRead& r : reads) {
        SCOPED_TRACE(r.what);
        auto t = CalculatedKeysTable();
        t->SetRecNo(r.recNo);
        bool fail = true;
        int calculations = 0;
        t->OnCalcFields = [&](TDataSet* d) {
            ++calculations;
            // TWICE first, then the failure before LABEL.
            d->FieldByName("TWICE")->SetAsInteger(d->FieldByName("ID")->AsInteger() * 2);
            if (fail)
                throw EDatabaseError("no label yet");
            d->FieldByName("LABEL")->SetAsString(d->FieldByName("NAME")->AsString());
        };
        for (const char* name : {"TWICE", "LABEL", "TWICE"})
            EXPECT_THROW(r.read(*t, name), EDatabaseError) << name;
        EXPECT_EQ(calculations, 3);
        fail = false;
        EXPECT_EQ(r.read(*t, "LABEL"), QVariant("Dan"));
        EXPECT_EQ(r.read(*t, "TWICE"), QVariant(8));
        EXPECT_EQ(calculations, 3 + r.good);
    }
}

// A calculation that changes the table's records while a search weighs them
// (deletes, empties, adds, moves one by an edit, reads them anew, filters or
// orders them otherwise, or starts an insert that shifts the rows after it)
// stops the search with an error saying so: going on, it read positions
// that no longer held, past the end of an emptied table. Afterwards the
// current record reads its own values. A calculation that only moves the
// cursor leaves the search's answer as it was.
TEST(MemTable, SearchStopsWhenTheCalculationChangesTheRecords)
{
    struct TChange {
        const char* what;
        std::function<void(TMemTable&)> make;
    };
    const TChange changes[] = {
        {"deletes the current record", [](TMemTable& t) { t.Delete(); }},
        {"deletes every record",
         [](TMemTable& t) {
             while (!t.IsEmpty())
                 t.Delete();
         }},
        {"empties the table", [](TMemTable& t) { t.EmptyDataSet(); }},
        {"appends a record", [](TMemTable& t) { t.AppendRecord({9, "Zoe", "Arad"}); }},
        {"edits the current record",
         [](TMemTable& t) {
             t.Edit();
             t.FieldByName("NAME")->SetAsString("Zeno");
             t.Post();
         }},
        {"refreshes", [](TMemTable& t) { t.Refresh(); }},
        {"filters", [](TMemTable& t) {
             t.SetFilter("ID > 3");
             t.SetFiltered(true);
         }},
        {"orders by another field", [](TMemTable& t) { t.SetIndexFieldNames("CITY"); }},
        {"inserts a record", [](TMemTable& t) { t.Insert(); }},
        {"appends without posting", [](TMemTable& t) { t.Append(); }},
        {"moves the cursor", nullptr},
    };
    struct TSearch {
        const char* what;
        const char* order;
        std::function<QVariant(TMemTable&)> run;
        QVariant found; // with no change
    };
    const TSearch searches[] = {
        {"Locate by a calculated key", "", [](TMemTable& t) { return QVariant(t.Locate("LABEL", "Ana-Cluj")); },
         true},
        {"Locate by a calculated key then a stored one", "",
         [](TMemTable& t) { return QVariant(t.Locate("TWICE;ID", QVariantList{10, 5})); }, true},
        {"Locate after the key leading the order", "NAME",
         [](TMemTable& t) { return QVariant(t.Locate("NAME;TWICE", QVariantList{"Dan", 8})); }, true},
        {"Lookup of a calculated result then a stored one", "",
         [](TMemTable& t) { return t.Lookup("ID", 4, "TWICE;NAME"); }, QVariantList{8, "Dan"}},
    };
    for (const TSearch& s : searches) {
        for (const TChange& c : changes) {
            SCOPED_TRACE(std::string(s.what) + ", the calculation " + c.what);
            auto t = CalculatedKeysTable();
            t->SetIndexFieldNames(QLatin1String(s.order));
            t->SetRecNo(3);
            // The current row's values are made before the search, which
            // keeps them while it weighs other rows.
            const QVariant before = t->FieldByName("TWICE")->Value();
            const auto calculate = t->OnCalcFields;
            bool armed = true;
            TMemTable* table = t.get();
            t->OnCalcFields = [&](TDataSet* d) {
                calculate(d);
                if (!std::exchange(armed, false))
                    return;
                if (c.make)
                    c.make(*table);
                else
                    d->Next();
            };
            QString error;
            QVariant found;
            try {
                found = s.run(*t);
            } catch (const EDatabaseError& e) {
                error = e.Message();
            }
            EXPECT_FALSE(armed) << "the search calculated no record";
            if (!c.make) {
                EXPECT_EQ(error, QString());
                EXPECT_EQ(found, s.found);
                continue;
            }
            EXPECT_TRUE(before.isValid());
            EXPECT_EQ(error, "Dataset changed during the search");
            if (t->State() == dsInsert)
                t->Cancel();
            if (t->IsEmpty())
                continue;
            const QString city = t->FieldByName("CITY")->AsString();
            EXPECT_EQ(t->FieldByName("LABEL")->AsString(),
                      city.isEmpty() ? QString() : t->FieldByName("NAME")->AsString() + "-" + city);
            EXPECT_EQ(t->FieldByName("TWICE")->Value(), QVariant(t->FieldByName("ID")->AsInteger() * 2));
        }
    }
}

// Another table's calculation may search this one by its calculated fields:
// nothing of this table is being calculated, so the search calculates each
// record it weighs and answers as outside any handler, for a grid's row and
// for a search of the other table alike. Only when this table's own
// calculation leads to it (its handler reads the other table's calculated
// field) is the search refused, as one from its own handler is.
TEST(MemTable, AnotherTablesCalculationSearchesByCalculatedFields)
{
    for (const bool fromOwnCalculation : {false, true}) {
        SCOPED_TRACE(fromOwnCalculation ? "led to by this table's calculation" : "from the other table alone");
        auto t = CalculatedKeysTable();
        auto other = CalculatedKeysTable();
        const auto calculate = t->OnCalcFields;
        TMemTable* table = t.get();
        QVariant found;
        QString error;
        other->OnCalcFields = [&](TDataSet* d) {
            d->FieldByName("TWICE")->SetAsInteger(d->FieldByName("ID")->AsInteger() * 2);
            try {
                found = table->Lookup("TWICE", 8, "LABEL;ID");
            } catch (const EDatabaseError& e) {
                error = e.Message();
            }
        };
        t->OnCalcFields = [&](TDataSet* d) {
            calculate(d);
            if (fromOwnCalculation && d->FieldByName("ID")->AsInteger() == 2)
                other->FieldByName("TWICE")->Value();
        };
        t->SetRecNo(2);
        if (fromOwnCalculation) {
            EXPECT_EQ(t->FieldByName("LABEL")->Value(), QVariant("ana-Cluj"));
            EXPECT_EQ(error, "Field 'TWICE' cannot be searched while fields are being calculated");
            EXPECT_FALSE(found.isValid());
            continue;
        }
        // Read for a grid's second row, and by a search of the other table.
        other->SetDisplayRecord(1);
        EXPECT_EQ(other->FieldByName("TWICE")->Value(), QVariant(4));
        EXPECT_EQ(found, QVariant(QVariantList{QVariant(), 4}));
        found = QVariant();
        EXPECT_EQ(other->Lookup("ID", 5, "TWICE"), QVariant(10));
        EXPECT_EQ(error, QString());
        EXPECT_EQ(found, QVariant(QVariantList{QVariant(), 4}));
        EXPECT_EQ(t->RecNo(), 2);
        EXPECT_EQ(t->FieldByName("LABEL")->Value(), QVariant("ana-Cluj"));
    }
}

// Whatever state a search starts in, a calculated key and a calculated
// result are what a grid shows of each record once the search has put the
// table in browse mode: the records as a grid walks them (row by row, the
// cursor left where it is) are the yardstick for every search by LABEL and
// every Lookup of it. The record and the row shown stay as they were.
TEST(MemTable, SearchesByCalculatedFieldsAgreeWithTheRowsAGridShows)
{
    struct TCase {
        const char* what;
        // Leaves the table as the search finds it; may keep a second cursor.
        std::function<void(TMemTable&, std::unique_ptr<TMemTable>&)> prepare;
        const char* key; // a LABEL the first search looks for
        int want;        // the ID it finds, 0 for none
        int shown = 0;   // the ID of the row a grid shows, 0 for none
    };
    const TCase cases[] = {
        {"browsing", [](TMemTable&, auto&) {}, "Bogdan-Iasi", 3},
        {"editing a name not yet posted",
         [](TMemTable& t, auto&) {
             t.Edit();
             t.FieldByName("NAME")->SetAsString("Zed");
         },
         "Zed-Iasi", 3},
        {"inserting a record not yet posted",
         [](TMemTable& t, auto&) {
             t.Insert();
             t.FieldByName("ID")->SetAsInteger(6);
             t.FieldByName("NAME")->SetAsString("Eva");
             t.FieldByName("CITY")->SetAsString("Arad");
         },
         "Eva-Arad", 6},
        {"a grid showing another row", [](TMemTable& t, auto&) { t.SetDisplayRecord(1); }, "Ana-Cluj", 5, 2},
        {"a grid showing the last row", [](TMemTable& t, auto&) { t.SetDisplayRecord(4); }, "Dan-Iasi", 0, 5},
        {"controls disabled", [](TMemTable& t, auto&) { t.DisableControls(); }, "ana-Cluj", 2},
        {"a second cursor changed the current record",
         [](TMemTable& t, std::unique_ptr<TMemTable>& other) {
             other = std::make_unique<TMemTable>();
             other->CloneCursor(&t);
             other->Edit();
             other->FieldByName("NAME")->SetAsString("Zed");
             other->Post();
         },
         "Zed-Iasi", 3},
        {"a second cursor changed another record",
         [](TMemTable& t, std::unique_ptr<TMemTable>& other) {
             other = std::make_unique<TMemTable>();
             other->CloneCursor(&t);
             other->First();
             other->Edit();
             other->FieldByName("CITY")->SetAsString("Arad");
             other->Post();
         },
         "Ana-Arad", 1},
        {"a second cursor added a record",
         [](TMemTable& t, std::unique_ptr<TMemTable>& other) {
             other = std::make_unique<TMemTable>();
             other->CloneCursor(&t);
             other->AppendRecord({6, "Eva", "Arad"});
         },
         "Eva-Arad", 6},
        {"a second cursor deleted a record",
         [](TMemTable& t, std::unique_ptr<TMemTable>& other) {
             other = std::make_unique<TMemTable>();
             other->CloneCursor(&t);
             other->First();
             other->Delete();
         },
         "Ana-Iasi", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = CalculatedKeysTable();
        t->SetRecNo(3);
        // Read once: the current record's calculated values are kept.
        ASSERT_EQ(t->FieldByName("LABEL")->Value(), QVariant("Bogdan-Iasi"));
        std::unique_ptr<TMemTable> other;
        c.prepare(*t, other);

        const QVariant found = c.want != 0 ? QVariant(c.want) : QVariant();
        EXPECT_EQ(t->Lookup("LABEL", QLatin1String(c.key), "ID"), found);
        ASSERT_EQ(t->State(), dsBrowse);
        if (t->ControlsDisabled())
            t->EnableControls();
        int shownRow = -1;
        if (c.shown != 0) {
            // Reads answer from the row the grid shows, as before the search.
            EXPECT_EQ(t->FieldByName("ID")->Value(), QVariant(c.shown));
            EXPECT_EQ(t->Lookup("ID", c.shown, "LABEL"), t->FieldByName("LABEL")->Value());
            shownRow = c.shown - 1;
            t->SetDisplayRecord(-1);
        }
        const QVariant current = t->FieldByName("ID")->Value();

        // The rows as a grid shows them, the row it showed put back after.
        std::vector<std::pair<QVariant, QVariant>> rows;
        for (int row = 0; row < t->RecordCount(); ++row) {
            t->SetDisplayRecord(row);
            rows.emplace_back(t->FieldByName("ID")->Value(), t->FieldByName("LABEL")->Value());
        }
        t->SetDisplayRecord(-1);
        const QVariant currentLabel = t->FieldByName("LABEL")->Value();
        for (const auto& [id, label] : rows) {
            if (id == current) {
                EXPECT_EQ(label, currentLabel);
            }
        }
        for (const auto& [id, label] : rows) {
            SCOPED_TRACE(id.toInt());
            EXPECT_EQ(t->Lookup("ID", id, "LABEL"), label);
            EXPECT_EQ(t->Lookup("ID", id, "TWICE;LABEL"), QVariant(QVariantList{id.toInt() * 2, label}));
            QVariant first;
            for (const auto& [otherId, otherLabel] : rows) {
                if (otherLabel == label) {
                    first = otherId;
                    break;
                }
            }
            EXPECT_EQ(t->Lookup("LABEL", label, "ID"), first);
            EXPECT_EQ(t->Lookup("NAME;LABEL", QVariantList{t->Lookup("ID", id, "NAME"), label}, "ID"), id);
            EXPECT_EQ(t->FieldByName("ID")->Value(), current);
            EXPECT_EQ(t->FieldByName("LABEL")->Value(), currentLabel);
        }
        if (shownRow >= 0) {
            // The row the grid showed before the searches, shown again.
            t->SetDisplayRecord(shownRow);
            EXPECT_EQ(t->FieldByName("LABEL")->Value(), rows[size_t(shownRow)].second);
        }
        ASSERT_TRUE(t->Locate("LABEL", rows[0].second));
        EXPECT_EQ(t->FieldByName("ID")->Value(), rows[0].first);
        EXPECT_EQ(t->FieldByName("LABEL")->Value(), rows[0].second);
    }
}

// A key is read for its bytes in blocks of units: every length, with a unit
// outside ASCII (or at its edge, or one whose low byte alone is ASCII) at
// every place or none, must find its text, whole and by its leading part,
// in an order large enough to be searched by its samples and in a small
// one, heeding case and not, by Locate and by FindKey, and where no index
// orders the table.
TEST(MemTable, KeysOfEveryLengthFindTheirText)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstu");
    const char16_t odd[] = {u'\u007f', u'\u0080', u'\u00e9', u'\u0219', u'\u4e2d',
                            u'\u0000', u'\u0100', u'\u0141', u'\uff21', u'\ufffd'};
    // Names by their length: each length alone makes an order too small for
    // samples; all of them with more texts after, one searched by them.
    std::vector<QStringList> byLength;
    QStringList names;
    for (int length = 1; length <= letters.size(); ++length) {
        QStringList& these = byLength.emplace_back(QStringList{letters.left(length)});
        for (int at = 0; at < length; ++at)
            for (const char16_t unit : odd) {
                QString name = letters.left(length);
                name[at] = QChar(unit);
                these << name;
            }
        names << these;
    }
    const struct {
        const char* index;
        TLocateOptions options;
    } orders[] = {{"NAME", {}}, {"NAME:N", loCaseInsensitive}, {"", {}}, {"", loCaseInsensitive}};
    std::vector<std::pair<QStringList, int>> tables{{names, int(names.size()) + 1000}};
    for (const QStringList& these : byLength)
        tables.emplace_back(these, int(these.size()));
    for (const auto& order : orders)
        for (const auto& [texts, size] : tables) {
            // Where no index orders them, each search reads every record: the large one is left out.
            if (!*order.index && size > int(texts.size()))
                continue;
            SCOPED_TRACE(std::string(order.index) + " " + std::to_string(int(order.options)) + " " + std::to_string(size));
            TMemTable t;
            t.FieldDefs().Add("NAME", ftString, 40);
            t.Open();
            for (const QString& name : texts)
                t.AppendRecord({name});
            for (int i = int(texts.size()); i < size; ++i)
                t.AppendRecord({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))});
            t.SetIndexFieldNames(QLatin1String(order.index));
            const Qt::CaseSensitivity cs = order.options ? Qt::CaseInsensitive : Qt::CaseSensitive;
            for (const QString& name : texts) {
                SCOPED_TRACE(name.toStdString());
                ASSERT_TRUE(t.Locate("NAME", name, order.options));
                EXPECT_EQ(t.FieldByName("NAME")->AsString(), name);
                if (*order.index) {
                    t.First();
                    ASSERT_TRUE(t.FindKey({name}));
                    EXPECT_EQ(t.FieldByName("NAME")->AsString(), name);
                }
                // The first text the leading part begins, in the order.
                const QString part = name.left(name.size() - 1);
                ASSERT_TRUE(t.Locate("NAME", part, order.options | loPartialKey));
                EXPECT_TRUE(t.FieldByName("NAME")->AsString().startsWith(part, cs));
                t.Prior();
                if (!t.Bof()) {
                    EXPECT_FALSE(t.FieldByName("NAME")->AsString().startsWith(part, cs));
                }
            }
        }
}

// The fields a search's names found last time may since have gone, moved to
// another table or been replaced by a new field of the same name (perhaps at
// the same address): each search must answer as the fields are now, as a
// walk reading the fields by those names finds, or throw where no field has
// a name.
TEST(MemTable, LocateFollowsPersistentFieldsBetweenSearches)
{
    const QString key = QStringLiteral("ana");
    const auto field = [](TMemTable& t, TField* f, const char* name) {
        f->SetFieldName(QLatin1String(name));
        if (f->DataType() == ftString)
            f->SetSize(10);
        f->SetDataSet(&t);
        return f;
    };
    const auto define = [](TMemTable& t, std::initializer_list<const char*> texts) {
        t.FieldDefs().Clear();
        t.FieldDefs().Add("ID", ftInteger);
        for (const char* text : texts)
            t.FieldDefs().Add(text, ftString, 10);
    };
    const auto fill = [](TMemTable& t, bool swapped) {
        const char* rows[][2] = {{"Bob", "ana"}, {"ana", "Bob"}, {"ana", "ana"}, {"Dan", "Ana"}};
        int id = 0;
        for (const auto& row : rows) {
            t.Append();
            t.FieldByName("ID")->SetAsInteger(++id);
            t.FieldByName("NAME")->SetAsString(QLatin1String(row[swapped ? 1 : 0]));
            if (TField* city = t.FindField("CITY"))
                city->SetAsString(QLatin1String(row[swapped ? 0 : 1]));
            t.Post();
        }
    };
    // The ID of the first record whose fields of those names all hold the
    // key, or -1; throws where a name finds no field, as the search does.
    const auto firstMatch = [&](TMemTable& t, const QString& names) {
        QList<TField*> fields;
        for (const QString& name : names.split(QLatin1Char(';')))
            fields << t.FieldByName(name.trimmed());
        for (t.First(); !t.Eof(); t.Next())
            if (std::all_of(fields.begin(), fields.end(), [&](TField* f) { return f->AsString() == key; }))
                return t.FieldByName("ID")->AsInteger();
        return -1;
    };
    struct TCase {
        const char* what;
        QString names;
        std::function<void(TMemTable&, TMemTable&)> change;
    };
    const QString name = QStringLiteral("NAME"), both = QStringLiteral("NAME; CITY");
    const TCase cases[] = {
        {"the field moved to another table", name, [](TMemTable& t, TMemTable& other) {
             t.Close();
             t.FieldByName("NAME")->SetDataSet(&other);
         }},
        {"one of two fields moved to another table", both, [](TMemTable& t, TMemTable& other) {
             t.Close();
             t.FieldByName("CITY")->SetDataSet(&other);
         }},
        {"the field moved away and back behind the others", name, [&](TMemTable& t, TMemTable& other) {
             t.Close();
             TField* f = t.FieldByName("NAME");
             f->SetDataSet(&other);
             f->SetDataSet(&t);
             t.Open();
             fill(t, true);
         }},
        {"the field deleted", name, [](TMemTable& t, TMemTable&) {
             t.Close();
             delete t.FieldByName("NAME");
         }},
        {"the field deleted while open", both, [](TMemTable& t, TMemTable&) { delete t.FieldByName("CITY"); }},
        {"the fields deleted and made anew under their names over other columns", both,
         [&](TMemTable& t, TMemTable&) {
             t.Close();
             delete t.FieldByName("NAME");
             delete t.FieldByName("CITY");
             define(t, {"CITY", "NAME"});
             field(t, new TStringField(&t), "CITY");
             field(t, new TStringField(&t), "NAME");
             t.Open();
             fill(t, true);
         }},
        {"the field deleted and made anew without the other", name, [&](TMemTable& t, TMemTable&) {
             t.Close();
             delete t.FieldByName("NAME");
             delete t.FieldByName("CITY");
             define(t, {"NAME"});
             field(t, new TStringField(&t), "NAME");
             t.Open();
             fill(t, true);
         }},
        {"defined again in another order while closed, the fields kept", both, [&](TMemTable& t, TMemTable&) {
             t.Close();
             define(t, {"CITY", "NAME"});
             t.Open();
             fill(t, true);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMemTable other;
        TMemTable t;
        define(t, {"NAME", "CITY"});
        field(t, new TIntegerField(&t), "ID");
        field(t, new TStringField(&t), "NAME");
        field(t, new TStringField(&t), "CITY");
        t.Open();
        fill(t, false);
        const QVariant keys = c.names.contains(';') ? QVariant(QVariantList{key, key}) : QVariant(key);
        ASSERT_TRUE(t.Locate(c.names, keys));
        ASSERT_EQ(t.Lookup(c.names, keys, "ID"), QVariant(c.names.contains(';') ? 3 : 2));
        c.change(t, other);
        if (!t.Active())
            t.Open();
        int want = -2;
        try {
            want = firstMatch(t, c.names);
        } catch (const EDatabaseError&) {
            EXPECT_THROW(t.Locate(c.names, keys), EDatabaseError);
            EXPECT_THROW(t.Lookup(c.names, keys, "ID"), EDatabaseError);
            continue;
        }
        ASSERT_GE(want, 1) << "every case leaves a record to find";
        EXPECT_TRUE(t.Locate(c.names, keys));
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), want);
        EXPECT_EQ(t.Lookup(c.names, keys, "ID"), QVariant(want));
    }
}

// Two tables made alike step by step, but with the searched field at
// another place and other records: what one table's search found is its
// own, searched in turn on one thread and side by side on two.
TEST(MemTable, SearchesOfTwoTablesOnOneThreadAndOnTwoThreadsKeepToTheirOwnFields)
{
    const auto make = [](bool nameFirst) {
        auto t = std::make_unique<TMemTable>();
        t->FieldDefs().Add(nameFirst ? "NAME" : "CITY", ftString, 10);
        t->FieldDefs().Add(nameFirst ? "CITY" : "NAME", ftString, 10);
        t->FieldDefs().Add("ID", ftInteger);
        t->Open();
        for (int i = 0; i < 50; ++i)
            t->AppendRecord({QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i), nameFirst ? i : 100 + i});
        return t;
    };
    const QString name = QStringLiteral("NAME");
    // The ID of the record whose NAME ends in i: a, then b, by the layout.
    const auto search = [&](TMemTable& t, bool nameFirst, int i) {
        const QString key = QStringLiteral("%1%2").arg(nameFirst ? 'a' : 'b').arg(i);
        return t.Locate(name, key) && t.FieldByName("ID")->AsInteger() == (nameFirst ? i : 100 + i) &&
               t.Lookup(name, key, "ID") == QVariant(nameFirst ? i : 100 + i);
    };
    auto first = make(true), second = make(false);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(search(*first, true, i));
        EXPECT_TRUE(search(*second, false, i));
    }
    bool found[2] = {true, true};
    const auto searchAll = [&](TMemTable& t, bool nameFirst, bool& all) {
        for (int round = 0; round < 200; ++round)
            all = search(t, nameFirst, round % 50) && all;
    };
    std::thread one([&] { searchAll(*first, true, found[0]); });
    std::thread two([&] { searchAll(*second, false, found[1]); });
    one.join();
    two.join();
    EXPECT_TRUE(found[0]);
    EXPECT_TRUE(found[1]);
}

// A number key searches a number index whatever type it comes in, and
// finds the first of equal keys; nulls sort first.
TEST(MemTable, NumberKeysOfOtherTypesLocateOnTheIndex)
{
    TMemTable t;
    t.FieldDefs().Add("N", ftInteger);
    t.FieldDefs().Add("TAG", ftString, 10);
    t.Open();
    const QVariant values[] = {5, QVariant(), -3, 5, 12, QVariant(), 0, 5, 2147483647, -2147483647 - 1};
    for (int i = 0; i < int(std::size(values)); ++i)
        t.AppendRecord({values[i], QString::number(i)});
    t.SetIndexFieldNames("N");
    struct TCase {
        QVariant key;
        const char* tag;  // the record found, none for nullptr
    } cases[] = {{5, "0"},          {"5", "0"},          {5.0, "0"},    {qint64(5), "0"}, {QVariant(), "1"},
                 {-3, "2"},         {"12", "4"},         {0, "6"},      {2147483647, "8"}, {-2147483647 - 1, "9"},
                 {4, nullptr},      {"-4", nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        t.First();
        const bool found = t.Locate("N", c.key);
        EXPECT_EQ(found, c.tag != nullptr);
        if (found && c.tag) {
            EXPECT_EQ(t.FieldByName("TAG")->AsString(), c.tag);
        }
    }
}

namespace {

// A value of the program's own kind that turns into a text, as a caller's
// key may be.
struct TKeyBox {
    QString Text;
};

// Variants holding a text, or one of another kind, made every way a key
// reaches a search: the type alone, a copy, a conversion (a failed one
// leaves a null text), a value set later.
std::vector<std::pair<std::string, QVariant>> KeyVariants()
{
    static const bool registered = QMetaType::registerConverter<TKeyBox, QString>([](const TKeyBox& b) { return b.Text; });
    (void)registered;
    const QString seven = QStringLiteral("7");
    const auto converted = [](QVariant v) {
        v.convert(QMetaType::fromType<QString>());
        return v;
    };
    QVariant set(QMetaType::fromType<QString>());
    set.setValue(seven);
    QVariant cleared(seven);
    cleared.clear();
    return {
        {"invalid", QVariant()},
        {"text", QVariant(seven)},
        {"null QString", QVariant(QString())},
        {"empty QString", QVariant(QStringLiteral(""))},
        {"char*", QVariant("7")},
        {"fromValue", QVariant::fromValue(seven)},
        {"fromValue null", QVariant::fromValue(QString())},
        {"type alone", QVariant(QMetaType::fromType<QString>())},
        {"type and copy", QVariant(QMetaType::fromType<QString>(), &seven)},
        {"int converted", converted(7)},
        {"null int converted", converted(QVariant(QMetaType::fromType<int>()))},
        {"invalid converted", converted(QVariant())},
        {"set later", set},
        {"cleared", cleared},
        {"bytes", QVariant(QByteArray("7"))},
        {"null bytes", QVariant(QByteArray())},
        {"char", QVariant(QChar(u'7'))},
        {"list", QVariant(QStringList{seven})},
        {"json text", QVariant(QJsonValue(seven))},
        {"json null", QVariant(QJsonValue())},
        {"int", QVariant(7)},
        {"null int", QVariant(QMetaType::fromType<int>())},
        {"own kind", QVariant::fromValue(TKeyBox{seven})},
        {"nullptr", QVariant::fromValue(nullptr)},
    };
}

} // namespace

// Whether a key holds a QString and whether that one is null, read from
// the variant itself for speed, answer as Qt's typeId and isNull do.
TEST(MemTable, KeyTextChecksAnswerAsQtDoes)
{
    for (const auto& [name, v] : KeyVariants()) {
        SCOPED_TRACE(name);
        const bool text = v.typeId() == QMetaType::QString;
        EXPECT_EQ(HoldsString(v), text);
        if (text) {
            EXPECT_EQ(NullString(v), v.isNull());
        }
    }
}

// Every one of those variants as the key of a text, a number and a date
// field finds by Locate and Lookup on an index led by the field what the
// search through every record finds, and FindKey agrees with Locate.
TEST(MemTable, KeyVariantsFindOnTheIndexWhatTheScanFinds)
{
    TMemTable t;
    t.FieldDefs().Add("TAG", ftString, 4);
    t.FieldDefs().Add("S", ftString, 8);
    t.FieldDefs().Add("I", ftInteger);
    t.Open();
    const QVariant rows[][3] = {
        {"a", "7", 7}, {"b", QVariant(), QVariant()}, {"c", "", 0}, {"d", "70", 70}, {"e", "[7]", -7},
    };
    for (const auto& row : rows)
        t.AppendRecord(QVariantList(std::begin(row), std::end(row)));
    const auto tag = [&t] { return t.FieldByName("TAG")->AsString().toStdString(); };
    // What a search answers: the record it stops on, or how it failed.
    const auto outcome = [&](const std::function<bool()>& search) {
        t.First();
        try {
            return search() ? tag() : std::string("-");
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
    };
    for (const char* field : {"S", "I"}) {
        for (const auto& [name, v] : KeyVariants()) {
            SCOPED_TRACE(std::string(field) + " " + name);
            const QVariant key = v;
            t.SetIndexFieldNames(QString());
            const std::string scanned = outcome([&] { return t.Locate(field, key); });
            const auto lookup = [&]() -> std::string {
                try {
                    return t.Lookup(field + QStringLiteral(";TAG"), QVariantList{key, "a"}, "TAG").toString().toStdString();
                } catch (const std::exception& e) {
                    return std::string("error: ") + e.what();
                }
            };
            const std::string scannedLookup = lookup();
            for (const QString& order : {QStringLiteral(""), QStringLiteral(":D")}) {
                t.SetIndexFieldNames(field + order);
                EXPECT_EQ(outcome([&] { return t.Locate(field, key); }), scanned);
                EXPECT_EQ(lookup(), scannedLookup);
                if (key.isValid() && scanned.rfind("error", 0) != 0) {
                    EXPECT_EQ(outcome([&] { return t.FindKey({key}); }), scanned);
                }
            }
        }
    }
}

// A key given in another type than its field's finds what the same key
// in the field's own type finds, by every way of searching: Locate and
// Lookup without an index and on one led by the field (either direction),
// alone and with a second key field, FindKey and FindNearest; a null of
// any type finds the null.
TEST(MemTable, KeysOfOtherTypesFindWhatTheFieldsOwnTypeFinds)
{
    struct TCase {
        const char* field;
        QVariant given, own;
    };
    const QDate day(2024, 2, 29);
    const TCase cases[] = {
        {"I", "7", 7},
        {"I", 7.0, 7},
        {"I", qint64(7), 7},
        {"I", "-3", -3},
        {"I", QVariant(QMetaType::fromType<QString>()), QVariant()},
        {"I", QVariant(QMetaType::fromType<double>()), QVariant()},
        {"L", 7, qint64(7)},
        {"L", "9000000000000000000", qint64(9000000000000000000LL)},
        {"L", 2.0, qint64(2)},
        {"D", DateToStr(day), day},
        {"D", QDateTime(day, QTime(0, 0)), day},
        {"D", QVariant(QMetaType::fromType<QString>()), QVariant()},
        {"D", QVariant(QMetaType::fromType<QDate>()), QVariant()},
        {"S", 7, "7"},
        {"S", qint64(-3), "-3"},
        {"S", QVariant(QMetaType::fromType<QString>()), QVariant()},
        // A QString that is null itself, held by a variant that is not: a text.
        {"S", QVariant(QString()), QStringLiteral("")},
    };
    TMemTable t;
    t.FieldDefs().Add("TAG", ftString, 4);
    t.FieldDefs().Add("I", ftInteger);
    t.FieldDefs().Add("L", ftLargeint);
    t.FieldDefs().Add("D", ftDate);
    t.FieldDefs().Add("S", ftString, 8);
    t.Open();
    const QVariant rows[][5] = {
        {"a", 7, qint64(2), QDate(2024, 3, 1), "-3"},
        {"b", QVariant(), qint64(9000000000000000000LL), day, "7"},
        {"c", -3, qint64(7), QVariant(), QVariant()},
        {"d", 7, QVariant(), day, "7"},
        {"e", 9, qint64(7), QDate(2023, 1, 1), "9"},
    };
    for (const auto& row : rows)
        t.AppendRecord(QVariantList(std::begin(row), std::end(row)));
    const auto tag = [&t] { return t.FieldByName("TAG")->AsString().toStdString(); };
    for (const TCase& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        for (const QString& order : {QString(), field, field + ":D", field + ";TAG"}) {
            SCOPED_TRACE(std::string(c.field) + " '" + c.given.toString().toStdString() + "' order '" +
                         order.toStdString() + "'");
            t.SetIndexFieldNames(order);
            t.Last();
            const bool found = t.Locate(field, c.own);
            const std::string expected = found ? tag() : std::string();
            t.Last();
            ASSERT_EQ(t.Locate(field, c.given), found);
            EXPECT_EQ(found ? tag() : std::string(), expected);
            EXPECT_EQ(t.Lookup(field, c.given, "TAG"), t.Lookup(field, c.own, "TAG"));
            EXPECT_EQ(t.Lookup(field + ";TAG", QVariantList{c.given, "d"}, "TAG"),
                      t.Lookup(field + ";TAG", QVariantList{c.own, "d"}, "TAG"));
            if (order.isEmpty())
                continue;
            t.Last();
            const bool byOwn = t.FindKey({c.own});
            const std::string atOwn = tag();
            t.Last();
            ASSERT_EQ(t.FindKey({c.given}), byOwn);
            EXPECT_EQ(tag(), atOwn);
            t.FindNearest({c.own});
            const std::string nearOwn = tag();
            t.Last();
            t.FindNearest({c.given});
            EXPECT_EQ(tag(), nearOwn);
        }
    }
}

// Every kind of value the table keeps, searched on an index led by its
// field and without one: each search lands on the first record of the
// current order whose value equals the key (equal records keep the order
// they were added in), or finds none; so do Lookup, FindKey, FindNearest and
// a range on the index.
TEST(MemTable, EveryKindOfKeyFindsTheFirstEqualRecordInEveryOrder)
{
    struct TKind {
        const char* field;
        TFieldType type;
        int size;
        QVariant low, high, between;  // between: kept by no record, after low and before high
    };
    const TKind kinds[] = {
        {"S", ftString, 20, "zeta", QString::fromUtf8("Ăla"), "zz"},
        {"W", ftWideString, 20, "ab", QString::fromUtf8("ș\xF0\x9F\x98\x80"), "b"},
        {"M", ftMemo, 0, "", QString(300, QChar('m')), "a"},
        {"SI", ftSmallint, 0, -32768, 7, 0},
        {"I", ftInteger, 0, -5, 2147483647, 6},
        {"L", ftLargeint, 0, qint64(-9223372036854775807LL - 1), qint64(9000000000000000000LL), qint64(0)},
        {"F", ftFloat, 0, -0.5, 2.25, 1.0},
        {"CU", ftCurrency, 0, 1.25, 3.5, 2.0},
        {"B", ftBCD, 2, -0.01, 12345678.91, 0.0},
        {"FB", ftFMTBcd, 0, qint64(-3), qint64(999999999999999LL), qint64(0)},
        {"D", ftDate, 0, QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(2025, 1, 1)},
        {"T", ftTime, 0, QTime(0, 0), QTime(23, 59, 59, 999), QTime(12, 0)},
        {"DT", ftDateTime, 0, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(3, 30)),
         QDateTime(QDate(2024, 3, 31), QTime(2, 30))},
        {"TS", ftTimeStamp, 0, QDateTime(QDate(2024, 10, 27), QTime(1, 0)), QDateTime(QDate(2024, 10, 27), QTime(5, 0)),
         QDateTime(QDate(2024, 10, 27), QTime(4, 0))},
        {"BO", ftBoolean, 0, false, true, QVariant()},
        {"BL", ftBlob, 0, QByteArray("\0\x01", 2), QByteArray("\xff"), QByteArray("\x01")},
    };
    TMemTable t;
    t.FieldDefs().Add("TAG", ftString, 4);
    for (const TKind& k : kinds)
        t.FieldDefs().Add(k.field, k.type, k.size);
    t.Open();
    // a and d hold the low values, b nulls, c the high values.
    for (const char* tag : {"a", "b", "c", "d"}) {
        QVariantList row{tag};
        for (const TKind& k : kinds)
            row << (*tag == 'b' ? QVariant() : *tag == 'c' ? k.high : k.low);
        t.AppendRecord(row);
    }
    auto tagAt = [&t] { return t.FieldByName("TAG")->AsString().toStdString(); };
    for (const TKind& k : kinds) {
        const QString field = QString::fromLatin1(k.field);
        for (const QString& order : {QString(), field, field + ":D", field + ";TAG"}) {
            SCOPED_TRACE(std::string(k.field) + " order '" + order.toStdString() + "'");
            t.SetIndexFieldNames(order);
            const struct {
                QVariant key;
                const char* tag;  // nullptr: none
            } searches[] = {{k.low, "a"},
                            {k.high, "c"},
                            {QVariant(), "b"},
                            // A null of the kind's own type, as stored: a null, not an empty text.
                            {QVariant(k.low.metaType()), "b"},
                            {k.between, k.between.isValid() ? nullptr : "b"}};
            for (const auto& s : searches) {
                SCOPED_TRACE(s.key.toString().toStdString());
                t.Last();
                ASSERT_EQ(t.Locate(field, s.key), s.tag != nullptr);
                if (s.tag) {
                    EXPECT_EQ(tagAt(), s.tag);
                }
                EXPECT_EQ(t.Lookup(field, s.key, "TAG"), s.tag ? QVariant(s.tag) : QVariant());
            }
            // The later key field decides between equal leading ones.
            ASSERT_TRUE(t.Locate(field + ";TAG", QVariantList{k.low, "d"}));
            EXPECT_EQ(tagAt(), "d");
            EXPECT_FALSE(t.Locate(field + ";TAG", QVariantList{k.high, "a"}));
        }
        SCOPED_TRACE(std::string(k.field) + " on its index");
        t.SetIndexFieldNames(field);
        ASSERT_TRUE(t.FindKey({k.high}));
        EXPECT_EQ(tagAt(), "c");
        ASSERT_TRUE(t.FindKey({k.low}));
        EXPECT_EQ(tagAt(), "a");
        for (const QVariant& null : {QVariant(), QVariant(k.low.metaType())}) {
            ASSERT_TRUE(t.FindKey({null}));
            EXPECT_EQ(tagAt(), "b");
            t.SetRange({null}, {null});
            EXPECT_EQ(t.RecordCount(), 1);
            t.CancelRange();
            // A record added with the key itself is found by it.
            t.AppendRecord(QVariantList{"e"} << QVariantList(std::size(kinds), null));
            ASSERT_EQ(tagAt(), "e");
            EXPECT_EQ(t.Lookup(field + ";TAG", QVariantList{null, "e"}, "TAG"), QVariant("e"));
            EXPECT_EQ(t.Lookup("TAG;" + field, QVariantList{"e", null}, "TAG"), QVariant("e"));
            t.Delete();
        }
        if (k.between.isValid()) {
            EXPECT_FALSE(t.FindKey({k.between}));
            t.FindNearest({k.between});
            EXPECT_EQ(tagAt(), "c");
        }
        t.SetRange({k.low}, {k.low});
        EXPECT_EQ(t.RecordCount(), 2);
        t.CancelRange();
    }
    // A text key regardless of case, and as the beginning of longer texts.
    for (const char* order : {"", "S", "S:N", "S:DN"}) {
        SCOPED_TRACE(order);
        t.SetIndexFieldNames(order);
        ASSERT_TRUE(t.Locate("S", QString::fromUtf8("ăLA"), loCaseInsensitive));
        EXPECT_EQ(tagAt(), "c");
        ASSERT_TRUE(t.Locate("S", "ZE", {loCaseInsensitive, loPartialKey}));
        EXPECT_EQ(tagAt(), "a");
        EXPECT_FALSE(t.Locate("S", "ZE", loPartialKey));
        EXPECT_FALSE(t.Locate("S", "zetas", loPartialKey));
    }
}

namespace {
// A large view sorted on a text keeps samples of its texts and leading
// parts of the others, made with the view, and searches those first (see
// KeySamples.h): the answers must be those of the whole view, in every
// order, as the view is made and after records went in and out one by one:
// in a group or beside it, so many in one place that groups and segments
// are halved again and again, whole groups and segments of them taken out,
// each before all the others, and through another cursor over the same
// records, and after changes kept for undoing are undone. names are the
// records' texts by ID (an invalid QVariant for a null); fewer than a large
// view holds start a small view that grows into one.
void ExpectSearchesAnswerAsTheWholeView(std::vector<QVariant> names, const std::vector<QString>& keys)
{
    struct TCase {
        const char* order;
        TIndexOptions options;  // with an index instead of field names
        Qt::CaseSensitivity cs;
        bool descending;
        bool nullsLast;
        // Sorted while empty: the view grows to be sampled one record at a time.
        bool grown = false;
    } cases[] = {{"NAME", {}, Qt::CaseSensitive, false, false},
                 {"NAME:D", {}, Qt::CaseSensitive, true, false},
                 {"NAME:N", {}, Qt::CaseInsensitive, false, false},
                 {"NAME:DN", {}, Qt::CaseInsensitive, true, false},
                 {nullptr, {ixNullsLast}, Qt::CaseSensitive, false, true},
                 {nullptr, {ixNullsLast, ixDescending, ixCaseInsensitive}, Qt::CaseInsensitive, true, true},
                 {"NAME", {}, Qt::CaseSensitive, false, false, true},
                 {nullptr, {ixNullsLast, ixDescending, ixCaseInsensitive}, Qt::CaseInsensitive, true, true, true}};
    const std::vector<QVariant> added = names;
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.order ? c.order : "index " + std::to_string(c.options.toInt())) + (c.grown ? ", grown" : ""));
        names = added;
        TMemTable t;
        t.FieldDefs().Add("ID", ftInteger);
        t.FieldDefs().Add("NAME", ftString, 400);
        t.Open();
        const auto sort = [&] {
            if (c.order) {
                t.SetIndexFieldNames(c.order);
            } else {
                t.AddIndex("BYNAME", "NAME", c.options);
                t.SetIndexName("BYNAME");
            }
        };
        if (c.grown)
            sort();
        for (size_t i = 0; i < names.size(); ++i)
            t.AppendRecord({int(i), names[i]});
        const size_t unsorted = t.MemoryUsed();
        if (!c.grown) {
            sort();
            // The samples come with a large sorted view (counted in its
            // memory); a small one starts without and grows into them below.
            if (names.size() >= 1024) {
                EXPECT_GT(t.MemoryUsed(), unsorted);
            }
        }
        // The view's order, nulls first (or last), as the records compare.
        auto directed = [&](const std::optional<QStringView>& value, const QString& key, bool prefix) {
            int r = !value ? -1 : (prefix ? value->left(key.size()) : *value).compare(key, c.cs);
            r = r < 0 ? -1 : (r > 0 ? 1 : 0);
            if (c.nullsLast && !value)
                r = -r;
            return c.descending ? -r : r;
        };
        auto check = [&](const std::string& when) {
            SCOPED_TRACE(when);
            // The records' IDs and texts (none for a null) in the view's order.
            std::vector<int> order;
            std::vector<QString> kept;
            std::vector<std::optional<QStringView>> texts;
            for (t.First(); !t.Eof(); t.Next())
                order.push_back(t.FieldByName("ID")->AsInteger());
            ASSERT_EQ(order.size(), size_t(t.RecordCount()));
            kept.reserve(order.size());
            for (const int id : order) {
                kept.push_back(names[size_t(id)].toString());
                texts.push_back(names[size_t(id)].isValid() ? std::optional<QStringView>(kept.back()) : std::nullopt);
            }
            for (const QString& key : keys) {
                SCOPED_TRACE(key.toStdString());
                // The first record not before the key (FindNearest); from
                // there, among those that begin with it, the first (a partial
                // Locate) and the first equal to it (FindKey and Locate).
                size_t at = 0;
                while (at < order.size() && directed(texts[at], key, true) < 0)
                    ++at;
                const int nearest = at < order.size() ? order[at] : -1;
                int equal = -1, begins = -1;
                for (; at < order.size() && equal < 0 && directed(texts[at], key, true) == 0; ++at) {
                    if (!texts[at])
                        continue;
                    if (begins < 0)
                        begins = order[at];
                    if (texts[at]->compare(key, c.cs) == 0)
                        equal = order[at];
                }
                t.FindNearest({key});
                EXPECT_EQ(t.FieldByName("ID")->AsInteger(), nearest < 0 ? order.back() : nearest);
                EXPECT_EQ(t.FindKey({key}), equal >= 0);
                if (equal >= 0) {
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), equal);
                }
                const TLocateOptions options =
                    c.cs == Qt::CaseInsensitive ? TLocateOptions(loCaseInsensitive) : TLocateOptions();
                EXPECT_EQ(t.Locate("NAME", key, options), equal >= 0);
                if (equal >= 0) {
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), equal);
                }
                EXPECT_EQ(t.Locate("NAME", key, options | loPartialKey), begins >= 0);
                if (begins >= 0) {
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), begins);
                }
                // With a second field: the last record equal to the key,
                // past every other that matches the first; a Lookup (which
                // heeds case) answers from the first equal in the view.
                int last = -1, exact = -1;
                for (size_t i = 0; i < order.size(); ++i) {
                    if (texts[i] && texts[i]->compare(key, c.cs) == 0)
                        last = order[i];
                    if (exact < 0 && texts[i] && *texts[i] == key)
                        exact = order[i];
                }
                if (last >= 0) {
                    EXPECT_TRUE(t.Locate("NAME;ID", QVariantList{key, last}, options));
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), last);
                }
                EXPECT_EQ(t.Lookup("NAME", key, "ID"), exact >= 0 ? QVariant(exact) : QVariant());
            }
            // A null key, untyped or a null text as stored, finds the first null.
            const auto firstNull = std::find(texts.begin(), texts.end(), std::nullopt);
            const int null = firstNull == texts.end() ? -1 : order[size_t(firstNull - texts.begin())];
            for (const QVariant& key : {QVariant(), QVariant(QMetaType::fromType<QString>())}) {
                SCOPED_TRACE(key.isValid() ? "null text" : "invalid");
                EXPECT_EQ(t.FindKey({key}), null >= 0);
                EXPECT_EQ(t.Locate("NAME", key), null >= 0);
                if (null >= 0) {
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), null);
                }
                EXPECT_EQ(t.Locate("NAME", key, loCaseInsensitive | loPartialKey), null >= 0);
                if (null >= 0) {
                    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), null);
                }
            }
        };
        auto append = [&](const QVariant& name) {
            t.AppendRecord({int(names.size()), name});
            names.push_back(name);
        };
        check("as made");
        // A record that sorts first, one removed, one changed to a key.
        append(c.descending ? QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80") : QString("!"));
        check("after an append");
        ASSERT_TRUE(t.Locate("ID", int(names.size()) / 2));
        t.Delete();
        check("after a delete");
        ASSERT_TRUE(t.Locate("ID", int(names.size()) / 3));
        t.Edit();
        t.FieldByName("NAME")->SetAsString(keys.front());
        t.Post();
        names[names.size() / 3] = keys.front();
        check("after an edit");
        // More changes than are followed one by one: records added among
        // the others, each next to one already there.
        for (int i = 0; i < 70; ++i) {
            const QVariant& near = names[size_t(i) * 37 % names.size()];
            append(near.isValid() ? QVariant(near.toString() + QLatin1Char(char('a' + i % 26))) : near);
        }
        check("after many changes");
        // A run of records in one place, past what a segment holds.
        const QVariant stem = names[names.size() / 2];
        for (int i = 0; i < 1200; ++i)
            append(stem.isValid() ? QVariant(stem.toString() + QString::number(1000 + i)) : stem);
        check("after a run of records in one place");
        // The records that sort first go: whole groups and segments of them.
        t.First();
        for (int i = 0; i < 1100 && !t.Eof(); ++i)
            t.Delete();
        check("after the first records went");
        // Records that sort first (where no empty text is left), each before the last.
        for (int i = 0; i < 40; ++i)
            append(c.descending ? QString(QChar(0xFFFF)) + QChar(0x21 + i) : QString(QChar(' ')) + QChar(0x7E - i));
        check("after records that sort first");
        // Another cursor over the same records edits, deletes and adds.
        TMemTable other;
        other.CloneCursor(&t, true);
        for (int i = 0; !other.Eof(); ++i) {
            if (i % 7 == 0) {
                const int id = other.FieldByName("ID")->AsInteger();
                names[size_t(id)] = keys[size_t(i) % keys.size()];
                other.Edit();
                other.FieldByName("NAME")->SetAsString(keys[size_t(i) % keys.size()]);
                other.Post();
                other.Next();
            } else if (i % 7 == 3) {
                other.Delete();
            } else {
                other.Next();
            }
        }
        for (int i = 0; i < 100; ++i) {
            const QVariant& near = names[size_t(i) * 53 % names.size()];
            other.AppendRecord({int(names.size()), near});
            names.push_back(near);
        }
        check("after changes through another cursor");
        other.Close();
        // Changes kept for undoing (an edit to a key, a removal, an append
        // among the others), searched, then undone: the records and their
        // texts are back where they were.
        const std::vector<QVariant> before = names;
        t.SetCachedUpdates(true);
        for (int i = 0; i < 60; ++i) {
            const QString& key = keys[size_t(i) * 5 % keys.size()];
            if (i % 3 == 2) {
                append(key);
            } else if (t.Locate("ID", int(size_t(i) * 41 % names.size())) && i % 3 == 0) {
                names[size_t(t.FieldByName("ID")->AsInteger())] = key;
                t.Edit();
                t.FieldByName("NAME")->SetAsString(key);
                t.Post();
            } else if (!t.IsEmpty()) {
                t.Delete();
            }
        }
        check("after changes kept for undoing");
        t.CancelUpdates();
        t.SetCachedUpdates(false);
        names = before;
        check("after the changes were undone");
        // A range from the text a tenth of the way in to the one nine
        // tenths in, then only the records a filter lets through, as a
        // search form's filter row shows them: views made anew, searched.
        const auto textNear = [&](int position) {
            t.First();
            t.MoveBy(position);
            while (!t.Eof() && t.FieldByName("NAME")->IsNull())
                t.Next();
            return t.FieldByName("NAME")->AsString();
        };
        const int count = t.RecordCount();
        t.SetRange({textNear(count / 10)}, {textNear(count * 9 / 10)});
        EXPECT_GT(t.RecordCount(), count / 2);
        check("within a range");
        t.CancelRange();
        t.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->AsInteger() % 3 != 0; });
        t.SetFiltered(true);
        check("filtered");
        t.SetFiltered(false);
        t.SetOnFilterRecord({});
        // The next session: the records saved and read back, sorted anew.
        TempExeFolder folder;
        const QString file = folder.File("Names.FDS");
        t.SaveToFile(file);
        t.Close();
        t.LoadFromFile(file);
        if (c.order || t.IndexName().isEmpty())
            sort();
        check("after a save and a load");
    }
}
} // namespace

TEST(MemTable, SearchesOfALargeViewAnswerAsTheWholeView)
{
    const QString stems[] = {"mara", "Mara", QString::fromUtf8("mară"), QString::fromUtf8("MĂRȚ"), QString::fromUtf8("șir"),
                             QString::fromUtf8("Șir"), "sir", QString::fromUtf8("é"), "e", "E", "", "zebra", "Zebra",
                             QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\uE000"), "ab", "aB",
                             "abcdefgh", "bacdefgh"};
    std::vector<QVariant> names;
    for (int i = 0; i < 3000; ++i) {
        // Equal keys, nulls and texts that differ only in case or marks, or
        // in two of their first eight bytes, one ahead and one behind (an
        // ASCII text is compared eight bytes at a time).
        const QString& stem = stems[(i * 7) % std::size(stems)];
        names.push_back(i % 97 == 0 ? QVariant() : QVariant(stem + QString::number(i % 150)));
    }
    ExpectSearchesAnswerAsTheWholeView(
        names, {"mara7", "MARA7", QString::fromUtf8("mară1"), QString::fromUtf8("șir14"), "sir0", "e1",
                QString::fromUtf8("É1"), "zebra", "Z", "", "0", QString::fromUtf8("\xF0\x9F\x98\x80"), "ab3", "zz", "m",
                QString::fromUtf8("\uE000"), "abcdefgh12", "bacdefgh5", "abcdefgz", "bacdefga"});
}

// ASCII texts are compared eight bytes at a time, the rest as UTF-16: texts
// and keys of every length up to 17 bytes that differ from another at any
// one of those bytes, upwards and downwards, by an embedded NUL, or end
// where another goes on, beside Romanian texts in both forms of ş/ș and ţ/ț
// (cedilla and comma) and their capitals, ASCII keys among non-ASCII texts
// and the reverse: a small view and a large one answer as the whole view,
// and a range on them holds what lies between its ends.
// The byte order every text search rests on: as memcmp's sign, at every
// length a word-wise compare splits differently (whole words, a last
// overlapping word or half-word, single bytes), with the first difference
// at every place, either way, between bytes below and above 0x80, and
// with bytes after it that would order the other way.
TEST(MemTable, BytesOrderAsMemcmpAtEveryLengthAndPlace)
{
    const auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    const struct {
        unsigned char low, high;
    } pairs[] = {{'a', 'b'}, {0x00, 0x01}, {0x7F, 0x80}, {0x41, 0xC8}, {0xFE, 0xFF}};
    for (int n = 0; n <= 40; ++n) {
        std::vector<char> a;
        for (int i = 0; i < n; ++i)
            a.push_back(char('A' + i % 26));
        const std::vector<char> b = a;
        EXPECT_EQ(CompareBytesInline(a.data(), b.data(), n), 0) << n;
        for (int at = 0; at < n; ++at) {
            for (const auto& pair : pairs) {
                std::vector<char> x = a, y = a;
                x[size_t(at)] = char(pair.low);
                y[size_t(at)] = char(pair.high);
                // After the first difference, bytes ordering the other way.
                for (int k = at + 1; k < n; ++k) {
                    x[size_t(k)] = char(0xFF);
                    y[size_t(k)] = char(0x00);
                }
                SCOPED_TRACE("length " + std::to_string(n) + ", differing at " + std::to_string(at));
                EXPECT_EQ(CompareBytesInline(x.data(), y.data(), n), sign(std::memcmp(x.data(), y.data(), size_t(n))));
                EXPECT_EQ(CompareBytesInline(y.data(), x.data(), n), sign(std::memcmp(y.data(), x.data(), size_t(n))));
                const std::vector<char> same = x;
                EXPECT_EQ(CompareBytesInline(x.data(), same.data(), n), 0);
            }
        }
    }
}

namespace {
// The leading parts of base from length first on (at least one), each
// followed by itself going on with each of endings, and by copies of it with
// one of its characters from first on changed: one down, one up, to NUL and
// to each of others.
std::vector<QString> TextsDifferingAtEachPlace(const QString& base, qsizetype first,
                                               std::initializer_list<QString> endings = {},
                                               std::initializer_list<QChar> others = {})
{
    std::vector<QString> texts;
    for (qsizetype length = std::max<qsizetype>(first, 1); length <= base.size(); ++length) {
        const QString text = base.left(length);
        texts.push_back(text);
        for (const QString& ending : endings)
            texts.push_back(text + ending);
        for (qsizetype at = first; at < length; ++at) {
            std::vector<QChar> changes = {QChar(text[at].unicode() - 1), QChar(text[at].unicode() + 1), QChar(0)};
            changes.insert(changes.end(), others);
            for (const QChar c : changes) {
                QString changed = text;
                changed[at] = c;
                texts.push_back(changed);
            }
        }
    }
    return texts;
}

// Records' texts: texts copies times over, scattered by stride (prime to
// their count), with a null every nullEvery-th; and keys, every keyEvery-th text.
std::pair<std::vector<QVariant>, std::vector<QString>> ScatteredNames(const std::vector<QString>& texts, size_t copies,
                                                                      size_t nullEvery, size_t stride, size_t keyEvery)
{
    std::vector<QVariant> names;
    for (size_t i = 0; i < copies * texts.size(); ++i)
        names.push_back(i % nullEvery == 0 ? QVariant() : QVariant(texts[(i * stride) % texts.size()]));
    std::vector<QString> keys;
    for (size_t i = 0; i < texts.size(); i += keyEvery)
        keys.push_back(texts[i]);
    return {names, keys};
}
} // namespace

TEST(MemTable, SearchesAnswerAsTheWholeViewWhereTextsDifferAtAnyOfTheirFirstBytes)
{
    std::vector<QString> texts = TextsDifferingAtEachPlace("abcdefghijklmnopq", 0);
    const char* romanian[] = {"şir", "șir", "Şir", "Șir", "ţară", "țară", "Ţară", "Țară", "măr", "Măr", "mâine",
                              "Mâine", "înger", "Înger", "abcdefgă", "abcdefgh\xC8\x99", "abcdefghijklmnoș", "ş", "ș"};
    for (const char* text : romanian)
        texts.push_back(QString::fromUtf8(text));
    std::vector<QVariant> names;
    std::vector<QString> keys;
    std::tie(names, keys) = ScatteredNames(texts, 3, 61, 37, 3);
    for (const char* key : {"şir", "ȘIR", "ŞIR", "ţ", "Ț", "abcdefgh", "abcdefghi", "abcdefgi", "abcdefgg",
                            "abcdefghijklmnop", "abcdefghijklmnoo", "abcdefghijklmnoq", "abcdefg", "ABCDEFGH", "â"})
        keys.push_back(QString::fromUtf8(key));
    keys.push_back(QString("abcdefgh") + QChar(0));
    keys.push_back(QString("abcd") + QChar(0) + "fgh");
    ExpectSearchesAnswerAsTheWholeView({names.begin(), names.begin() + 200}, keys);
    ExpectSearchesAnswerAsTheWholeView(names, keys);

    // A range holds the records between its ends, both included, in the
    // index's order and regard to case; so do the texts read back from a
    // saved file in the next session, which a search finds as before.
    TempExeFolder folder;
    {
        TMemTable saved;
        saved.FieldDefs().Add("NAME", ftString, 40);
        saved.Open();
        for (const QVariant& name : names)
            saved.AppendRecord({name});
        saved.SaveToFile(folder.File("Names.FDS"));
    }
    TMemTable t;
    t.LoadFromFile(folder.File("Names.FDS"));
    t.SetIndexFieldNames("NAME");
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const bool whole = std::any_of(names.begin(), names.end(), [&](const QVariant& n) { return n == key; });
        const bool begins = std::any_of(names.begin(), names.end(), [&](const QVariant& n) {
            return n.isValid() && n.toString().startsWith(key);
        });
        EXPECT_EQ(t.Locate("NAME", key), whole);
        if (whole) {
            EXPECT_EQ(t.FieldByName("NAME")->AsString(), key);
        }
        EXPECT_EQ(t.Locate("NAME", key, loPartialKey), begins);
        if (begins) {
            EXPECT_TRUE(t.FieldByName("NAME")->AsString().startsWith(key));
        }
    }
    const struct {
        const char* low;
        const char* high;
    } ranges[] = {{"abcdefg", "abcdefgh"}, {"Măr", "Șir"}, {"şir", "șir"}, {"ŞIR", "șir"}, {"Ţară", "ţară"},
                  {"abcdefghi", "abcdefghijklmnop"}, {"abcdefgh", "abcdefgă"}, {"", "abc"}};
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        t.SetIndexFieldNames(cs == Qt::CaseSensitive ? "NAME" : "NAME:N");
        for (const auto& range : ranges) {
            const QString low = QString::fromUtf8(range.low), high = QString::fromUtf8(range.high);
            SCOPED_TRACE((low + " .. " + high).toStdString() + (cs == Qt::CaseSensitive ? "" : ", regardless of case"));
            int inside = 0;
            for (const QVariant& name : names)
                inside += name.isValid() && name.toString().compare(low, cs) >= 0 && name.toString().compare(high, cs) <= 0;
            t.SetRange({low}, {high});
            EXPECT_EQ(t.RecordCount(), inside);
            for (t.First(); !t.Eof(); t.Next()) {
                const QString name = t.FieldByName("NAME")->AsString();
                EXPECT_TRUE(name.compare(low, cs) >= 0 && name.compare(high, cs) <= 0) << name.toStdString();
            }
            t.CancelRange();
        }
    }
}

// A search steps among the samples by their first twelve bytes where those
// tell (see KeySamples.h): texts and keys that begin alike and differ, or end,
// at every byte around the twelfth, up and down, by a NUL (which a text's end
// must not be taken for), by a character of several bytes, and texts that
// differ only past it: every search answers as the whole view does.
TEST(MemTable, SearchesAnswerAsTheWholeViewWhereTextsDifferAroundTheirTwelfthByte)
{
    const std::vector<QString> texts = TextsDifferingAtEachPlace(
        "Client 0123456789ab", 6, {QString(QChar(0)), QString(QChar(0)) + QChar(0) + "x"}, {QChar(0x103), QChar(0x7F)});
    std::vector<QVariant> names;
    std::vector<QString> keys;
    std::tie(names, keys) = ScatteredNames(texts, 2, 67, 53, 2);
    for (const QString& key : {QString(), QString(QChar(0)), QString("Client 0123"), QString("Client 01234"),
                               QString("Client 012345"), QString("Client 01234") + QChar(0),
                               QString("Client 01234") + QChar(0) + "a", QString("Client 01234~"),
                               QString("Client 0123456789ab~")})
        keys.push_back(key);
    ExpectSearchesAnswerAsTheWholeView(names, keys);
}

// A text may begin with U+FEFF (a name pasted from a file that began with
// a byte order mark): the character is the text's own. Such texts sort and
// are found as their QStrings compare, in a small view and a large one,
// heeding case or not, and a saved table reads them back whole.
TEST(MemTable, ATextBeginningWithAByteOrderMarkKeepsItsFirstCharacter)
{
    const QString mark(QChar(0xFEFF));
    const QString distinct[] = {mark + QString::fromUtf8("măr"), QString::fromUtf8("măr"), mark, "zebra", mark + "Z",
                                "a", mark + "a"};
    for (const int copies : {1, 300}) {
        SCOPED_TRACE(std::to_string(copies) + " of each");
        TempExeFolder folder;
        {
            TMemTable saved;
            saved.FieldDefs().Add("NAME", ftString, 20);
            saved.Open();
            for (int i = 0; i < copies; ++i)
                for (const QString& name : distinct)
                    saved.AppendRecord({name});
            saved.SaveToFile(folder.File("Names.FDS"));
        }
        TMemTable t;
        t.LoadFromFile(folder.File("Names.FDS"));
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            SCOPED_TRACE(cs == Qt::CaseSensitive ? "heeding case" : "regardless of case");
            t.SetIndexFieldNames(cs == Qt::CaseSensitive ? "NAME" : "NAME:N");
            std::vector<QString> want;
            for (int i = 0; i < copies; ++i)
                want.insert(want.end(), std::begin(distinct), std::end(distinct));
            std::stable_sort(want.begin(), want.end(), [&](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
            std::vector<QString> walked;
            for (t.First(); !t.Eof(); t.Next())
                walked.push_back(t.FieldByName("NAME")->AsString());
            EXPECT_EQ(walked, want);
            const TLocateOptions options = cs == Qt::CaseSensitive ? TLocateOptions() : TLocateOptions(loCaseInsensitive);
            for (const QString& name : distinct) {
                SCOPED_TRACE(name.toStdString());
                ASSERT_TRUE(t.Locate("NAME", name, options));
                EXPECT_EQ(t.FieldByName("NAME")->AsString().compare(name, cs), 0);
                ASSERT_TRUE(t.FindKey({name}));
                EXPECT_EQ(t.FieldByName("NAME")->AsString().compare(name, cs), 0);
            }
            ASSERT_TRUE(t.Locate("NAME", mark, options | loPartialKey));
            EXPECT_TRUE(t.FieldByName("NAME")->AsString().startsWith(mark));
        }
    }
}

// The records between two samples keep what they share once and a few
// bytes more each: texts that share long beginnings (longer than is kept),
// differ only past the kept bytes, in case, or by a mark or a character of
// several bytes where the kept bytes end, and keys that begin records or
// end inside one of those characters' neighbours.
TEST(MemTable, SearchesOfALargeViewAnswerAsTheWholeViewWhereTextsShareBeginnings)
{
    const QString beginnings[] = {"", "Client 1234-", QString(300, QLatin1Char('x')), QString(90, QChar(0x20AC)),
                                  QString::fromUtf8("Ăș")};
    const QString letters[] = {"a", "A", "b", QString::fromUtf8("ă"), QString::fromUtf8("Â"), QString(QChar(0x20AC)),
                               QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0xE000)), QString(QChar(0x212A)),
                               "k", "0", QString(QChar(0))};
    const size_t n = std::size(letters);
    std::vector<QString> texts;
    for (const QString& beginning : beginnings) {
        texts.push_back(beginning);
        for (size_t i = 0; i < n * n * n; i += 7)
            texts.push_back(beginning + letters[i % n] + letters[i / n % n] + letters[i / n / n]);
    }
    std::vector<QVariant> names;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Added out of order, some twice, some null.
        const QString& text = texts[(i * 7919) % texts.size()];
        names.push_back(i % 89 == 0 ? QVariant() : QVariant(text));
        if (i % 13 == 0)
            names.push_back(text);
    }
    // The last group between samples holds one record.
    while (names.size() % 32 != 1)
        names.push_back(QVariant());
    std::vector<QString> keys = {"Client 1234-", QString(QChar(0xFFFF))};
    for (const QString& beginning : beginnings) {
        keys.push_back(beginning);
        for (size_t i = 0; i < n * n; i += 23) {
            const QString a = letters[i % n], b = letters[i / n % n];
            keys.push_back(beginning + a);
            keys.push_back(beginning + a + b);
            keys.push_back(beginning + a + b + letters[(i + 1) % n]);
            keys.push_back(beginning + a + b + letters[(i + 2) % n] + "a");
            keys.push_back((beginning + a + b).toUpper());
        }
        keys.push_back(beginning.left(beginning.size() - 1));
        keys.push_back(beginning + "zz");
    }
    ExpectSearchesAnswerAsTheWholeView(names, keys);
}

// A reader's check sees a file's fields before any record is read: a file
// it refuses fails with its reason (not with what its records would have
// raised) and leaves the table empty; without a check the records decide.
TEST(MemTableFile, AReaderRefusesAFileOfAnotherLayoutBeforeItsRecords)
{
    const QByteArray foreign = ForeignMemTableFile();
    TMemTable table;
    QStringList seen;
    const auto check = [&seen](const TFieldDefs& defs) {
        for (const TFieldDef& def : defs.Items())
            seen << def.Name;
        return QStringLiteral("not mine");
    };
    try {
        table.LoadFromBytes(foreign, QStringLiteral("alt.fds"), check);
        ADD_FAILURE() << "loaded a file its check refused";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("not mine"));
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("Alt")});
    EXPECT_FALSE(table.Active() && table.RecordCount() != 0);
    try {
        table.LoadFromBytes(foreign, QStringLiteral("alt.fds"));
        ADD_FAILURE() << "loaded a text that is no UTF-8";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("UTF-8"))) << qPrintable(e.Message());
    }
    EXPECT_EQ(DecodeMemTable(foreign, [](const TFieldDefs&) { return false; }), nullptr);
}

namespace {

// A record of the large table below as the test expects it back; its
// amounts make the record wide, so that few records outgrow the heap.
constexpr int kAmounts = 15;
struct TBigRow {
    QVariant Name, Note, Bytes, Day;
    double Amounts[kAmounts];
};

QVariantList BigValues(int id, const TBigRow& row)
{
    QVariantList values{id, row.Name, row.Note, row.Bytes, row.Day};
    for (double amount : row.Amounts)
        values << amount;
    return values;
}

// Reads a record's values, or the originals its pending change keeps as the
// change log hands them out, against what the test expects.
void ExpectBigRow(TMemTable& t, const TBigRow& row, bool old = false)
{
    const auto value = [&](int index) {
        TField* f = t.Fields()[index];
        quint32 record = 0;
        const TRecordStore* store = t.StoredValue(f, record);
        return old ? store->OldValue(record, f->FieldNo() - 1) : f->Value();
    };
    QVariantList values;
    for (int i = 1; i < t.Fields().Count(); ++i)
        values << value(i);
    QVariantList expected = BigValues(0, row);
    expected.removeFirst();
    EXPECT_EQ(values, expected);
}

} // namespace

// A large view sorted on a text lays the store's texts out again in its
// order: every value, null, long text, blob and the originals the change
// log keeps read as before, in every cursor, and the room edits left
// behind is given back. The table's slots outgrow the heap blocks, so the
// later ones lie in huge pages.
TEST(MemTable, LargeSortedViewsKeepEveryValueWhenTheirTextsAreLaidOutAgain)
{
    TMemTable t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("NAME", ftString, 40);
    t.FieldDefs().Add("NOTE", ftMemo);
    t.FieldDefs().Add("BL", ftBlob);
    t.FieldDefs().Add("D", ftDate);
    for (int i = 0; i < kAmounts; ++i)
        t.FieldDefs().Add(QStringLiteral("A%1").arg(i), ftFloat);
    t.Open();
    constexpr int kRecords = 40000;
    std::vector<TBigRow> rows(kRecords);
    for (int id = 0; id < kRecords; ++id) {
        TBigRow& row = rows[size_t(id)];
        // Names in an order far from the records': a multiplicative walk.
        const int key = int((qint64(id) * 7919) % kRecords);
        row.Name = id % 97 == 0 ? QVariant() : QVariant(QString::fromUtf8("nume-ș %1").arg(key, 6, 10, QChar('0')));
        row.Note = id == 12345   ? QVariant(QString(1100000, QChar('n')))
                   : id % 3 == 0 ? QVariant()
                                 : QVariant(QStringLiteral("nota %1").arg(id));
        if (id == 34321)
            row.Note = QString(1200000, QChar(u'ă'));
        row.Bytes = id % 5 == 0 ? QVariant(QByteArray("\0\x01\xfe", 3) + QByteArray::number(id)) : QVariant();
        row.Day = QDate(2020, 1, 1).addDays(id % 1000);
        for (int i = 0; i < kAmounts; ++i)
            row.Amounts[i] = id * 0.25 + i;
        t.AppendRecord(BigValues(id, row));
    }
    // The long text replaced: the room it took is left behind.
    ASSERT_TRUE(t.Locate("ID", 12345));
    t.Edit();
    rows[12345].Note = QStringLiteral("scurta");
    t.FieldByName("NOTE")->SetValue(rows[12345].Note);
    t.Post();
    // Edits and deletes under the change log: originals and tombstones.
    t.SetCachedUpdates(true);
    std::vector<TBigRow> originals = rows;
    for (int id = 1; id < kRecords; id += 1000) {
        ASSERT_TRUE(t.Locate("ID", id));
        t.Edit();
        rows[size_t(id)].Name = QStringLiteral("schimbat %1").arg(id);
        rows[size_t(id)].Note = QString::fromUtf8("notă schimbată");
        t.FieldByName("NAME")->SetValue(rows[size_t(id)].Name);
        t.FieldByName("NOTE")->SetValue(rows[size_t(id)].Note);
        t.Post();
    }
    for (int id = 2; id < kRecords; id += 2000) {
        ASSERT_TRUE(t.Locate("ID", id));
        t.Delete();
    }
    const auto deleted = [](int id) { return id % 2000 == 2; };
    const size_t before = t.Store()->MemoryUsed();

    TMemTable clone;
    clone.CloneCursor(&t);
    t.SetIndexFieldNames("NAME");
    EXPECT_LT(t.Store()->MemoryUsed() + 1000000, before);

    // The sorted cursor, the clone in its natural order, and the originals.
    int seen = 0;
    QVariant last;
    for (t.First(); !t.Eof(); t.Next(), ++seen) {
        const int id = t.FieldByName("ID")->AsInteger();
        SCOPED_TRACE(id);
        ASSERT_FALSE(deleted(id));
        ExpectBigRow(t, rows[size_t(id)]);
        if (id % 1000 == 1)
            ExpectBigRow(t, originals[size_t(id)], true);
        const QVariant name = t.FieldByName("NAME")->Value();
        EXPECT_TRUE(!last.isValid() || !name.isValid() || last.toString() <= name.toString());
        if (name.isValid())
            last = name;
    }
    EXPECT_EQ(seen, kRecords - kRecords / 2000);
    for (clone.First(); !clone.Eof(); clone.Next())
        ExpectBigRow(clone, rows[size_t(clone.FieldByName("ID")->AsInteger())]);

    // Undoing the changes brings every original back, deleted records too.
    t.CancelUpdates();
    seen = 0;
    for (t.First(); !t.Eof(); t.Next(), ++seen)
        ExpectBigRow(t, originals[size_t(t.FieldByName("ID")->AsInteger())]);
    EXPECT_EQ(seen, kRecords);
}

// A reader hands texts as UTF-8 bytes; the store keeps them as Qt's decoder
// reads them, and marks as ASCII only a text with no byte past 0x7F,
// wherever that byte lies (in an eight-byte step, in the last eight, which
// may overlap the step before, or in a text shorter than eight).
TEST(MemTable, AReadersUtf8TextReadsAsQtDecodesIt)
{
    std::vector<QByteArray> texts;
    // Short texts are copied eight bytes at a time, the last eight
    // overlapping; from 64 bytes on they go the long way.
    for (int length = 0; length <= 72; ++length) {
        const QByteArray ascii = QByteArray("articolul 1234567890 abcdefgh, ").repeated(3).left(length);
        texts.push_back(ascii);
        for (int at = 0; at < length; ++at) {
            // A NUL is ASCII too, and kept.
            for (const char byte : {'\x80', '\xC8', '\xFF', '\0'}) {
                QByteArray one = ascii;
                one[at] = byte;
                texts.push_back(one);
            }
        }
    }
    // Whole characters, cut ones and one of four bytes, in short and long texts.
    for (const char* whole : {"\xC8\x98tef\xC4\x83nescu", "pre\xC8\x9B", "pre\xC8", "ab\xE2\x82",
                              "\xF0\x9F\x98\x80 la 8 ok", "articolul 1234\xC8\x98"})
        texts.emplace_back(whole);
    TFieldDefs defs;
    defs.Add("S", ftWideString, 100);
    TRecordStore store(defs);
    const auto expectRead = [&](quint32 record) {
        const QByteArray& text = texts[record];
        const TStoredText stored = store.Text(record, 0);
        const bool ascii = std::none_of(text.begin(), text.end(), [](char c) { return quint8(c) > 0x7F; });
        EXPECT_EQ(stored.ToString(), QString::fromUtf8(text)) << text.toHex().toStdString();
        EXPECT_EQ(stored.Ascii, ascii) << text.toHex().toStdString();
    };
    for (const QByteArray& text : texts) {
        const TRecordStore::TSlot slot = store.NewSlot();
        store.SetWord(slot, 0, store.AddUtf8Text(text.constData(), text.size()));
        expectRead(store.AddSlot());
    }
    // Room taken for a text that was not all ASCII, and given back, took
    // nothing from the texts before it, also where the first block grew for it.
    for (quint32 record = 0; record < store.SlotCount(); ++record)
        expectRead(record);
}

// A slot a reader fills starts with no null bits, also where an earlier
// fill left some and was never added, whatever the count of columns (one
// byte of bits or several).
TEST(MemTable, ANewSlotStartsWithoutNullBits)
{
    for (const int columns : {1, 7, 8, 9, 16, 17, 40}) {
        TFieldDefs defs;
        for (int c = 0; c < columns; ++c)
            defs.Add(QStringLiteral("F%1").arg(c), ftInteger);
        TRecordStore store(defs);
        TRecordStore::TSlot slot = store.NewSlot();
        for (int c = 0; c < columns; ++c)
            store.SetNull(slot, c);
        slot = store.NewSlot(); // the same slot, the fill given up
        for (int c = 0; c < columns; ++c)
            store.SetWord(slot, c, quint64(c));
        const quint32 record = store.AddSlot();
        for (int c = 0; c < columns; ++c) {
            EXPECT_FALSE(store.IsNull(record, c)) << columns << " columns, column " << c;
            EXPECT_EQ(store.Word(record, c), quint64(c)) << columns << " columns, column " << c;
        }
    }
}

// A text's or blob's place is kept in five bytes; its fifth (the block
// number's top bits) is set only past 4 GB of text, which no test holds, so
// the words are written as a reader writes them. Each must read back whole,
// whatever the bytes of the columns beside it (all ones here), also as the
// last column of the last slot of a full block (where a wider read would
// run past the block).
TEST(MemTable, ATextsFiveByteWordReadsBackWholeBesideAnyNeighbour)
{
    struct Layout {
        const char* Caption;
        std::vector<TFieldType> Types;
        int Column; // the text or blob column under test
    };
    const Layout layouts[] = {
        {"text last, after an integer", {ftInteger, ftString}, 1},
        {"blob between an integer and a large integer", {ftInteger, ftBlob, ftLargeint}, 1},
        {"memo first, before a boolean", {ftMemo, ftBoolean}, 0},
        {"wide string between two texts", {ftString, ftWideString, ftBytes}, 1},
    };
    const quint64 words[] = {0, quint64(1) << 32, 0xFF'FFFF'FFFFull, 0x12'3456'789Aull, 0xA5'0000'00FFull,
                             0x80'7F00'0080ull};
    for (const Layout& l : layouts) {
        TFieldDefs defs;
        for (size_t c = 0; c < l.Types.size(); ++c)
            defs.Add(QStringLiteral("F%1").arg(c), l.Types[c]);
        TRecordStore store(defs);
        // The first block holds 16 slots to begin with: 16 records fill it.
        constexpr quint32 records = 16;
        std::vector<quint64> expected;
        for (quint32 r = 0; r < records; ++r) {
            const TRecordStore::TSlot slot = store.NewSlot();
            const quint64 word = words[r % std::size(words)];
            for (int c = 0; c < store.ColumnCount(); ++c)
                store.SetWord(slot, c, c == l.Column ? word : ~quint64(0));
            expected.push_back(word);
            ASSERT_EQ(store.AddSlot(), r);
        }
        for (quint32 r = 0; r < records; ++r) {
            for (int c = 0; c < store.ColumnCount(); ++c) {
                const quint64 got = store.Word(r, c);
                if (c == l.Column)
                    EXPECT_EQ(got, expected[r]) << l.Caption << ", record " << r;
                else if (store.Kind(c) == vkBool)
                    EXPECT_EQ(got, 0xFFu) << l.Caption << ", record " << r << ", column " << c;
                else if (store.Kind(c) == vkText || store.Kind(c) == vkBytes)
                    EXPECT_EQ(got, 0xFF'FFFF'FFFFull) << l.Caption << ", record " << r << ", column " << c;
                else
                    EXPECT_EQ(got, ~quint64(0)) << l.Caption << ", record " << r << ", column " << c;
            }
        }
    }
}

namespace {

// A table ordered on K whose other fields, one of every kind, are made
// from ID alone, so that a read can tell which record it came from.
QVariantList CurrentRow(int id, const QString& key)
{
    return {key, id, QString::fromUtf8("Ș%1 ță").arg(id), QStringLiteral("w%1").arg(id), id - 3,
            qint64(id) << 35, id + 0.25, id * 100 + 0.5, QDate(2024, 2, 27).addDays(id),
            QTime(23, 59).addSecs(-id), QDateTime(QDate(2024, 3, 30), QTime(id, 30)), id % 2 == 1,
            QString(id * 7, QChar(u'ș')), QByteArray(id, char(id))};
}

std::unique_ptr<TMemTable> CurrentRowTable(int rows)
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add("K", ftString, 10);
    t->FieldDefs().Add("ID", ftInteger);
    t->FieldDefs().Add("S", ftString, 20);
    t->FieldDefs().Add("W", ftWideString, 10);
    t->FieldDefs().Add("SI", ftSmallint);
    t->FieldDefs().Add("L", ftLargeint);
    t->FieldDefs().Add("F", ftFloat);
    t->FieldDefs().Add("B", ftBCD, 2).Precision = 18;
    t->FieldDefs().Add("D", ftDate);
    t->FieldDefs().Add("T", ftTime);
    t->FieldDefs().Add("DT", ftDateTime);
    t->FieldDefs().Add("BO", ftBoolean);
    t->FieldDefs().Add("M", ftMemo);
    t->FieldDefs().Add("BL", ftBlob);
    t->Open();
    // Keys in the opposite order to the records': e d c b a.
    for (int id = 1; id <= rows; ++id)
        t->AppendRecord(CurrentRow(id, QString(QChar(u'a' + rows - id))));
    t->SetIndexFieldNames("K");
    return t;
}

} // namespace

// Every way the current record changes, or the records under the cursor do,
// is followed by reads of every kind of field that answer from the record
// the cursor is on now, not from the one it was on before, though the
// cursor may stand at the same position. Before each change all the fields
// are read, as a walk does.
TEST(MemTable, ReadsAfterEveryChangeOfTheCurrentRecordAnswerFromIt)
{
    // What each record's fields answer, read once from a table of its own.
    std::map<int, std::vector<std::pair<QVariant, QString>>> expected;
    {
        auto reference = CurrentRowTable(7);
        for (reference->First(); !reference->Eof(); reference->Next())
            for (TField* f : reference->Fields())
                if (f->FieldName() != "K")
                    expected[reference->FieldByName("ID")->AsInteger()].emplace_back(f->Value(), f->AsString());
    }
    auto readAll = [](TDataSet& t) {
        qint64 sum = 0;
        for (TField* f : t.Fields())
            sum += f->Value().isValid() + f->AsString().size();
        return sum;
    };
    // Rows by K: a=5 b=4 c=3 d=2 e=1; a record added is 6 (key "0", first) or 7.
    const QByteArray oneAndTwo = [] {
        auto t = CurrentRowTable(3);
        t->First();
        t->Delete();  // 3, key "a": 1 and 2 are left
        return t->SaveToBytes();
    }();
    std::unique_ptr<TMemTable> other;
    // A second cursor over the table's records, the table on its first record.
    const std::function<void(TMemTable&)> anotherCursorOnTheFirst = [&](TMemTable& t) {
        other = std::make_unique<TMemTable>();
        other->CloneCursor(&t);
        t.First();
    };
    struct TCase {
        const char* path;
        std::function<void(TMemTable&)> before;
        std::function<void(TMemTable&)> change;
        int id;
    } cases[] = {
        {"next", [](TMemTable& t) { t.First(); }, [](TMemTable& t) { t.Next(); }, 4},
        {"prior", [](TMemTable& t) { t.SetRecNo(3); }, [](TMemTable& t) { t.Prior(); }, 4},
        {"last", [](TMemTable& t) { t.First(); }, [](TMemTable& t) { t.Last(); }, 1},
        {"move by", [](TMemTable& t) { t.Last(); }, [](TMemTable& t) { t.MoveBy(-3); }, 4},
        {"record number", [](TMemTable& t) { t.First(); }, [](TMemTable& t) { t.SetRecNo(3); }, 3},
        {"locate", [](TMemTable& t) { t.First(); }, [](TMemTable& t) { ASSERT_TRUE(t.Locate("ID", 2)); }, 2},
        {"find a key", [](TMemTable& t) { t.First(); }, [](TMemTable& t) { ASSERT_TRUE(t.FindKey({"c"})); }, 3},
        {"bookmark",
         [](TMemTable& t) { t.Last(); },
         [](TMemTable& t) {
             const TBookmark mark = t.GetBookmark();
             t.First();
             t.GotoBookmark(mark);
         },
         1},
        {"delete", [](TMemTable& t) { t.SetRecNo(2); }, [](TMemTable& t) { t.Delete(); }, 3},
        {"edit moving the record",
         [](TMemTable& t) { t.First(); },
         [](TMemTable& t) {
             t.Edit();
             t.FieldByName("K")->SetAsString("z");
             t.Post();
         },
         5},
        {"edit cancelled",
         [](TMemTable& t) { t.SetRecNo(2); },
         [](TMemTable& t) {
             t.Edit();
             t.FieldByName("S")->SetAsString("x");
             t.FieldByName("ID")->SetAsInteger(9);
             t.Cancel();
         },
         4},
        {"insert posted",
         [](TMemTable& t) { t.First(); },
         [](TMemTable& t) {
             t.Insert();
             const QVariantList row = CurrentRow(6, "0");
             for (int i = 0; i < row.size(); ++i)
                 t.Fields()[i]->SetValue(row[i]);
             t.Post();
         },
         6},
        {"insert cancelled",
         [](TMemTable& t) { t.SetRecNo(2); },
         [](TMemTable& t) {
             t.Insert();
             t.FieldByName("ID")->SetAsInteger(9);
             t.Cancel();
         },
         4},
        {"filter",
         [](TMemTable& t) { t.First(); },
         [](TMemTable& t) {
             t.SetFilter("ID <> 5");
             t.SetFiltered(true);
         },
         4},
        {"filter off",
         [](TMemTable& t) {
             t.SetFilter("ID <> 5");
             t.SetFiltered(true);
             t.First();
         },
         [](TMemTable& t) {
             t.SetFiltered(false);
             t.First();
         },
         5},
        {"range", [](TMemTable& t) { t.First(); }, [](TMemTable& t) { t.SetRange({"b"}, {"d"}); }, 4},
        {"range cancelled",
         [](TMemTable& t) {
             t.SetRange({"b"}, {"d"});
             t.First();
         },
         [](TMemTable& t) {
             t.CancelRange();
             t.First();
         },
         5},
        {"another order", [](TMemTable& t) { t.First(); }, [](TMemTable& t) {
             t.SetIndexFieldNames("");
             t.First();
         }, 1},
        {"refresh", [](TMemTable& t) { t.SetRecNo(2); }, [](TMemTable& t) { t.Refresh(); }, 4},
        {"closed, opened and added to", [](TMemTable& t) { t.First(); }, [](TMemTable& t) {
             t.Close();
             t.Open();
             t.AppendRecord(CurrentRow(7, "q"));
             t.First();
         }, 7},
        {"load", [](TMemTable& t) { t.First(); }, [&](TMemTable& t) {
             t.LoadFromBytes(oneAndTwo);
             t.First();
         }, 2},
        // The records of another table, at the same position.
        {"made a cursor over another table",
         [&](TMemTable& t) {
             other = CurrentRowTable(3);
             other->SetIndexFieldNames("");
             t.First();
         },
         [&](TMemTable& t) {
             t.CloneCursor(other.get(), true);
             t.First();
         },
         1},
        {"emptied and added to",
         [](TMemTable& t) { t.First(); },
         [](TMemTable& t) {
             t.EmptyDataSet();
             t.AppendRecord(CurrentRow(7, "q"));
         },
         7},
        {"undo",
         [](TMemTable& t) {
             t.SetCachedUpdates(true);
             t.AppendRecord(CurrentRow(6, "0"));
             t.First();
         },
         [](TMemTable& t) { t.CancelUpdates(); },
         5},
        {"another cursor deletes it",
         anotherCursorOnTheFirst,
         [&](TMemTable&) {
             ASSERT_TRUE(other->Locate("ID", 5));
             other->Delete();
         },
         4},
        {"another cursor adds one before it",
         anotherCursorOnTheFirst,
         [&](TMemTable&) { other->AppendRecord(CurrentRow(6, "0")); },
         5},
        {"another cursor moves the one after it to its place",
         anotherCursorOnTheFirst,
         [&](TMemTable&) {
             ASSERT_TRUE(other->Locate("ID", 4));
             other->Edit();
             other->FieldByName("K")->SetAsString("0");
             other->Post();
         },
         5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto t = CurrentRowTable(5);
        c.before(*t);
        readAll(*t);
        c.change(*t);
        ASSERT_FALSE(t->Eof() && t->Bof());
        const int id = t->FieldByName("ID")->AsInteger();
        EXPECT_EQ(id, c.id);
        // Each field, as the value and as the text, as the record holds it.
        std::vector<std::pair<QVariant, QString>> read;
        for (TField* f : t->Fields())
            if (f->FieldName() != "K")
                read.emplace_back(f->Value(), f->AsString());
        EXPECT_EQ(read, expected[c.id]);
        EXPECT_EQ(t->FieldByName("L")->AsLargeInt(), qint64(c.id) << 35);
        EXPECT_EQ(t->FieldByName("SI")->AsInteger(), c.id - 3);
        other.reset();
    }
}

namespace {
// The fields the tests of reads below use: ID, S, D stored and C calculated.
void AddReadFields(TMemTable& t)
{
    for (const auto& [name, field] : {std::pair<const char*, TField*>{"ID", new TIntegerField(&t)},
                                      {"S", new TStringField(&t)}, {"D", new TDateField(&t)},
                                      {"C", new TStringField(&t)}}) {
        field->SetFieldName(name);
        field->SetSize(20);
        field->SetDataSet(&t);
    }
    t.FieldByName("C")->SetFieldKind(fkCalculated);
}
} // namespace

// Reads while the cursor browses its record answer from what the cursor
// keeps of it between moves. Every way a read comes to answer from
// elsewhere while the cursor stays where it is (another row shown, the
// edit buffer, a key being set, the record a filter weighs, the record a
// search by a calculated field weighs, a calculation that moves the
// cursor) or the record's values change under it (another cursor's
// edit) is followed by reads of a text, a whole number and a date that
// answer from there. Every field is read just before each change.
TEST(MemTable, ReadsAnswerFromWhereTheyAreAfterTheCursorStaysOnItsRecord)
{
    struct TCase {
        const char* path;
        std::function<QString(TMemTable&)> change;
        const char* read;
    };
    // ID, S and the day of D, as the record read holds them.
    const auto read = [](TDataSet& t) {
        return QStringLiteral("%1 %2 %3")
            .arg(t.FieldByName("ID")->AsInteger())
            .arg(t.FieldByName("S")->AsString())
            .arg(t.FieldByName("D")->Value().toDate().day());
    };
    std::unique_ptr<TMemTable> other;
    bool moveOnce = false;
    const TCase cases[] = {
        {"another row shown", [&](TMemTable& t) { t.SetDisplayRecord(2); return read(t); }, "3 s3 4"},
        {"the current row shown again",
         [&](TMemTable& t) {
             t.SetDisplayRecord(2);
             read(t);
             t.SetDisplayRecord(-1);
             return read(t);
         },
         "1 s1 2"},
        {"editing",
         [&](TMemTable& t) {
             t.Edit();
             t.FieldByName("ID")->SetAsInteger(9);
             t.FieldByName("S")->SetAsString("e");
             return read(t);
         },
         "9 e 2"},
        {"inserting", [&](TMemTable& t) { t.Insert(); return read(t); }, "0  0"},
        {"setting a key",
         [&](TMemTable& t) {
             t.SetIndexFieldNames("S");
             t.First();
             read(t);
             t.SetKey();
             return read(t);
         },
         "0  0"},
        {"a filter weighing each record",
         [&](TMemTable& t) {
             QStringList weighed;
             t.SetOnFilterRecord([&](TDataSet* d, bool&) { weighed << read(*d); });
             t.SetFiltered(true);
             return weighed.join('|') + '|' + read(t);
         },
         "1 s1 2|2 s2 3|3 s3 4|4 s4 5|5 s5 6|1 s1 2"},
        {"a search by a calculated field",
         [&](TMemTable& t) {
             EXPECT_TRUE(t.Locate("C", "s4!"));
             return read(t);
         },
         "4 s4 5"},
        {"a calculation that moves the cursor",
         [&](TMemTable& t) {
             moveOnce = true;
             const QString calculated = t.FieldByName("C")->AsString();
             return calculated + ' ' + read(t);
         },
         "s2! 2 s2 3"},
        {"another cursor's edit of its values",
         [&](TMemTable& t) {
             other = std::make_unique<TMemTable>();
             other->CloneCursor(&t);
             other->First();
             other->Edit();
             other->FieldByName("S")->SetAsString("o");
             other->FieldByName("D")->SetValue(QDate(2024, 1, 20));
             other->Post();
             return read(t);
         },
         "1 o 20"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        TMemTable t;
        AddReadFields(t);
        t.OnCalcFields = [&](TDataSet* d) {
            if (std::exchange(moveOnce, false))
                d->Next();
            d->FieldByName("C")->SetValue(d->FieldByName("S")->AsString() + "!");
        };
        t.Open();
        for (int id = 1; id <= 5; ++id)
            t.AppendRecord({id, QStringLiteral("s%1").arg(id), QDate(2024, 1, 1).addDays(id)});
        t.First();
        ASSERT_EQ(read(t), "1 s1 2");
        EXPECT_EQ(c.change(t), c.read);
        other.reset();
    }
}

// Reads of the current record after changes made from outside the cursor's
// own moves: another cursor over the same records, or a handler that runs
// within a move or a search, changes which record stands at the cursor's
// position or takes it away, while the cursor itself is not moved. Each
// read answers from the record the cursor shows now, as its stored values
// read the general way (OldValue) answer. All the fields are read just
// before each change, as a walk reads them.
TEST(MemTable, ReadsAnswerFromTheRecordShownAfterChangesFromOutsideTheCursor)
{
    struct TCase {
        const char* path;
        std::function<QString(TMemTable& t, TMemTable& other)> change;
        const char* read;
    };
    // ID, S and the day of D, as the record read holds them.
    const auto read = [](TDataSet& t) {
        return QStringLiteral("%1 %2 %3")
            .arg(t.FieldByName("ID")->AsInteger())
            .arg(t.FieldByName("S")->AsString())
            .arg(t.FieldByName("D")->Value().toDate().day());
    };
    const auto row = [](int id) { return QVariantList{id, QStringLiteral("s%1").arg(id), QDate(2024, 1, 1).addDays(id)}; };
    const TCase cases[] = {
        {"another cursor empties the table and adds a record",
         [&](TMemTable& t, TMemTable& other) {
             t.SetRecNo(3);
             read(t);
             other.EmptyDataSet();
             other.AppendRecord(row(7));
             return read(t);
         },
         "7 s7 8"},
        {"another cursor's undo takes away the record it is on",
         [&](TMemTable& t, TMemTable& other) {
             t.SetCachedUpdates(true);
             other.AppendRecord(row(6));
             t.Last();
             read(t);
             other.CancelUpdates();
             return read(t);
         },
         "5 s5 6"},
        {"another cursor's edit takes the record it is on out of its filter",
         [&](TMemTable& t, TMemTable& other) {
             t.SetFilter("ID < 9");
             t.SetFiltered(true);
             t.SetRecNo(2);
             read(t);
             other.SetRecNo(2);
             other.Edit();
             other.FieldByName("ID")->SetAsInteger(9);
             other.Post();
             return read(t);
         },
         "3 s3 4"},
        {"a filter handler weighing each record, the cursor on another",
         [&](TMemTable& t, TMemTable&) {
             t.Last();
             read(t);
             QStringList weighed;
             t.SetOnFilterRecord([&](TDataSet* d, bool&) { weighed << read(*d); });
             t.SetFiltered(true);
             return weighed.join('|') + '|' + read(t);
         },
         "1 s1 2|2 s2 3|3 s3 4|4 s4 5|5 s5 6|1 s1 2"},
        {"a scroll handler deletes, through another cursor, the record moved to",
         [&](TMemTable& t, TMemTable& other) {
             QString moved;
             t.AfterScroll = [&](TDataSet*) {
                 moved = read(t);
                 EXPECT_TRUE(other.Locate("ID", t.FieldByName("ID")->AsInteger()));
                 other.Delete();
             };
             t.Next();
             t.AfterScroll = nullptr;
             return moved + '|' + read(t);
         },
         "2 s2 3|3 s3 4"},
        {"a row shown, then the next record",
         [&](TMemTable& t, TMemTable&) {
             t.SetDisplayRecord(3);
             const QString shown = read(t);
             t.Next();
             return shown + '|' + read(t);
         },
         "4 s4 5|2 s2 3"},
        {"a row's calculation, then the current record shown again",
         [&](TMemTable& t, TMemTable&) {
             t.SetDisplayRecord(3);
             const QString calculated = t.FieldByName("C")->AsString();
             t.SetDisplayRecord(-1);
             return calculated + '|' + read(t);
         },
         "s4!|1 s1 2"},
        {"searches whose results are calculated, the current record's already",
         [&](TMemTable& t, TMemTable&) {
             t.FieldByName("C")->AsString();
             read(t);
             const QString own = t.Lookup("ID", 1, "C").toString();
             const QString other = t.Lookup("ID", 4, "C").toString();
             return own + ' ' + other + '|' + read(t);
         },
         "s1! s4!|1 s1 2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        TMemTable t;
        AddReadFields(t);
        t.OnCalcFields = [](TDataSet* d) { d->FieldByName("C")->SetValue(d->FieldByName("S")->AsString() + "!"); };
        t.Open();
        for (int id = 1; id <= 5; ++id)
            t.AppendRecord(row(id));
        TMemTable other;
        other.CloneCursor(&t);
        for (t.First(); !t.Eof(); t.Next())
            read(t);
        t.First();
        EXPECT_EQ(c.change(t, other), c.read);
        for (const char* name : {"ID", "S", "D"})
            EXPECT_EQ(t.FieldByName(name)->Value(), t.FieldByName(name)->OldValue()) << name;
    }
}

namespace {
// A table with persistent fields ID, NAME and D over columns laid out as
// names says (other columns as large integers), holding rows records.
std::unique_ptr<TMemTable> LaidOutTable(const std::vector<const char*>& names, int rows, int firstId = 1)
{
    auto t = std::make_unique<TMemTable>();
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        TField* f = n == "ID" ? new TIntegerField(t.get())
                    : n == "NAME" ? static_cast<TField*>(new TStringField(t.get()))
                    : n == "D"    ? static_cast<TField*>(new TDateField(t.get()))
                                  : new TLargeintField(t.get());
        f->SetFieldName(n);
        f->SetSize(n == "NAME" ? 20 : 0);
        f->SetDataSet(t.get());
    }
    t->Open();
    for (int id = firstId; id < firstId + rows; ++id) {
        QVariantList row;
        for (const char* name : names) {
            const QString n = QString::fromLatin1(name);
            row << (n == "ID"     ? QVariant(id)
                    : n == "NAME" ? (id % 4 == 0 ? QVariant() : QVariant(QStringLiteral("nume %1").arg(id)))
                    : n == "D"    ? QVariant(QDate(2024, 2, 27).addDays(id))
                                  : QVariant(qint64(id) * -1000003));
        }
        t->AppendRecord(row);
    }
    return t;
}

// What a walk reads through each field's own reads (Value, AsString,
// AsInteger) beside what the dataset's general read answers there, each as
// its type and text.
struct TWalkReads {
    std::vector<std::string> Own, General;
};

std::string Shown(const QVariant& v)
{
    return v.isValid() ? std::string(v.typeName()) + " " + v.toString().toStdString() : "null";
}

void ReadRecord(TDataSet& t, TWalkReads& r)
{
    for (TField* f : t.Fields()) {
        const QVariant v = t.GetFieldValue(f);
        r.General.push_back(Shown(v));
        r.Own.push_back(Shown(f->Value()));
        if (f->DataType() == ftInteger) {
            r.General.push_back(std::to_string(v.isValid() ? v.toInt() : 0));
            r.Own.push_back(std::to_string(f->AsInteger()));
        } else if (f->DataType() == ftString) {
            r.General.push_back(Shown(v.isValid() ? v.toString() : QVariant(QString())));
            r.Own.push_back(Shown(f->AsString()));
        }
    }
}

// The record the cursor stands on first, as it stands, then every record.
TWalkReads WalkReads(TDataSet& t)
{
    TWalkReads r;
    if (!t.IsEmpty())
        ReadRecord(t, r);
    for (t.First(); !t.Eof(); t.Next())
        ReadRecord(t, r);
    return r;
}
} // namespace

// A field keeps where its column lies in the store it read last, and the
// cursor the slot of the record it reads, so a walk does not look them up
// at every read. Every change that could move the column or the slot under
// reads just made (the table opened again in another layout, a store of
// another layout cloned or loaded, the field moved to another table or made
// calculated, the store grown by another cursor) is followed by reads of
// the record the cursor stands on and a walk, each answering as the
// dataset's general read does there, and from the records now shown.
TEST(MemTable, FieldReadsAnswerAsTheGeneralReadAfterEveryChangeOfLayout)
{
    const std::vector<const char*> layout = {"ID", "NAME", "D"};
    // Another order, with columns before that move every offset and null bit.
    const std::vector<const char*> moved = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "D", "NAME", "ID"};
    struct TCase {
        const char* change;
        // Changes t (its reads just made) and answers the table to walk then.
        std::function<TMemTable&(TMemTable& t, std::unique_ptr<TMemTable>& other)> make;
        // The first ID and the records the walk must show.
        int firstId, records;
    } cases[] = {
        {"opened again in another layout",
         [&](TMemTable& t, std::unique_ptr<TMemTable>&) -> TMemTable& {
             t.Close();
             t.FieldDefs().Clear();
             for (const char* name : moved)
                 t.FieldDefs().Add(name, QString(name) == "ID" ? ftInteger : QString(name) == "NAME" ? ftString
                                                                           : QString(name) == "D" ? ftDate
                                                                                                  : ftLargeint,
                                   QString(name) == "NAME" ? 20 : 0);
             t.Open();
             // By field: the columns before them stay null.
             for (int id = 11; id <= 13; ++id)
                 t.AppendRecord({id, QStringLiteral("alt %1").arg(id), QDate(2020, 1, id)});
             return t;
         },
         11, 3},
        {"a table of another layout cloned",
         [&](TMemTable& t, std::unique_ptr<TMemTable>& other) -> TMemTable& {
             other = LaidOutTable(moved, 4, 21);
             t.CloneCursor(other.get());
             return t;
         },
         21, 4},
        {"bytes of another layout loaded",
         [&](TMemTable& t, std::unique_ptr<TMemTable>& other) -> TMemTable& {
             other = LaidOutTable(moved, 5, 31);
             t.LoadFromBytes(other->SaveToBytes());
             return t;
         },
         31, 5},
        {"the field moved to a table of another layout",
         [&](TMemTable& t, std::unique_ptr<TMemTable>& other) -> TMemTable& {
             other = LaidOutTable({"P1", "P2", "ID", "D"}, 0);
             TField* name = t.FieldByName("NAME");
             t.Close();
             other->Close();
             other->FieldDefs().Clear();
             name->SetDataSet(other.get());
             other->Open();
             for (int id = 41; id <= 42; ++id)
                 other->AppendRecord({qint64(id) * -1000003, qint64(id) * -1000003, id, QDate(2024, 2, 27).addDays(id),
                                      QStringLiteral("nume %1").arg(id)});
             return *other;
         },
         41, 2},
        {"the field made calculated while open",
         [&](TMemTable& t, std::unique_ptr<TMemTable>&) -> TMemTable& {
             t.FieldByName("NAME")->SetFieldKind(fkCalculated);
             return t;
         },
         1, 6},
        {"the store grown by another cursor",
         [&](TMemTable& t, std::unique_ptr<TMemTable>& other) -> TMemTable& {
             other = std::make_unique<TMemTable>();
             other->CloneCursor(&t);
             for (int id = 7; id <= 9000; ++id)
                 other->AppendRecord({id, QStringLiteral("nume %1").arg(id), QDate(2024, 2, 27).addDays(id)});
             return t;
         },
         1, 9000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.change);
        std::unique_ptr<TMemTable> other;
        auto t = LaidOutTable(layout, 6);
        // Reads just made: every field knows where its column lay, the
        // cursor on the first record.
        const TWalkReads before = WalkReads(*t);
        EXPECT_EQ(before.Own, before.General);
        t->First();
        EXPECT_EQ(t->FieldByName("NAME")->AsString(), "nume 1");
        TMemTable& walked = c.make(*t, other);
        const TWalkReads after = WalkReads(walked);
        EXPECT_EQ(after.Own, after.General);
        // The records now shown, not those before.
        std::vector<int> ids;
        for (walked.First(); !walked.Eof(); walked.Next())
            ids.push_back(walked.FieldByName("ID")->AsInteger());
        std::vector<int> want(size_t(c.records));
        std::iota(want.begin(), want.end(), c.firstId);
        EXPECT_EQ(ids, want);
        // A cursor standing on its record reads there after the change too.
        walked.Last();
        EXPECT_EQ(walked.FieldByName("ID")->AsInteger(), c.firstId + c.records - 1);
        EXPECT_EQ(walked.FieldByName("D")->Value(), walked.GetFieldValue(walked.FieldByName("D")));
        EXPECT_EQ(walked.FieldByName("NAME")->AsString(), walked.GetFieldValue(walked.FieldByName("NAME")).toString());
    }
}

// A reader may add records to a store straight (no cursor is told): when
// the store's slots move to grow, a cursor standing on its record reads it
// where it lies now, as the general read does, not where it lay.
TEST(MemTable, ReadsFollowTheRecordWhenTheStoresSlotsMoveUntold)
{
    auto t = LaidOutTable({"ID", "NAME", "D"}, 3);
    t->First();
    // Read twice: the fields' plans are made, then the record's slot kept.
    TWalkReads before;
    ReadRecord(*t, before);
    ReadRecord(*t, before);
    EXPECT_EQ(before.Own, before.General);
    const std::shared_ptr<TRecordStore> store = t->Store();
    for (int id = 4; id <= 300; ++id)
        store->Add(QVariantList{id, QStringLiteral("nume %1").arg(id), QDate(2024, 2, 27).addDays(id)});
    const QVariant id(77), name(QStringLiteral("schimbat")), date(QDate(2001, 1, 1));
    const QVariant* values[] = {&id, &name, &date};
    store->Update(store->Order().front(), values);
    TWalkReads r;
    ReadRecord(*t, r);
    EXPECT_EQ(r.Own, r.General);
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 77);
    EXPECT_EQ(t->FieldByName("D")->Value(), date);
}

// The record's slot a cursor keeps for the reads of its record is let go by
// the store when its slots move, in every cursor then over it: however the
// cursor came to read the store (cloned, its source closed or gone since,
// after reading another store, a store loaded), beside a cursor over it
// destroyed before, and when the store is emptied and filled anew. A reader
// then adds records untold until the slots move and changes the record the
// cursor stands on: its reads answer as the general read does, the record
// as it is now.
TEST(MemTable, ReadsFollowTheRecordWhenTheSlotsMoveUnderEveryCursorOverTheStore)
{
    struct TCase {
        const char* cursor;
        // Answers the cursor that reads t's records (made from t or beside it).
        std::function<TMemTable&(std::unique_ptr<TMemTable>& t, TMemTable& clone)> make;
        bool emptiedFirst = false;
    } cases[] = {
        {"the table itself", [](std::unique_ptr<TMemTable>& t, TMemTable&) -> TMemTable& { return *t; }},
        {"a clone",
         [](std::unique_ptr<TMemTable>& t, TMemTable& clone) -> TMemTable& {
             clone.CloneCursor(t.get());
             return clone;
         }},
        {"a clone whose source closed since",
         [](std::unique_ptr<TMemTable>& t, TMemTable& clone) -> TMemTable& {
             clone.CloneCursor(t.get());
             t->Close();
             return clone;
         }},
        {"a clone whose source is gone",
         [](std::unique_ptr<TMemTable>& t, TMemTable& clone) -> TMemTable& {
             clone.CloneCursor(t.get());
             t.reset();
             return clone;
         }},
        {"a clone that read another table's store before",
         [](std::unique_ptr<TMemTable>& t, TMemTable& clone) -> TMemTable& {
             auto other = LaidOutTable({"ID", "NAME", "D"}, 4, 50);
             clone.CloneCursor(other.get());
             TWalkReads r;
             ReadRecord(clone, r);
             clone.CloneCursor(t.get());
             return clone;
         }},
        {"a table that loaded its store",
         [](std::unique_ptr<TMemTable>& t, TMemTable& clone) -> TMemTable& {
             clone.CloneCursor(t.get());
             TWalkReads r;
             ReadRecord(clone, r);
             t->LoadFromBytes(t->SaveToBytes());
             return *t;
         }},
        {"the table, beside a clone destroyed",
         [](std::unique_ptr<TMemTable>& t, TMemTable&) -> TMemTable& {
             auto gone = std::make_unique<TMemTable>();
             gone->CloneCursor(t.get());
             TWalkReads r;
             ReadRecord(*gone, r);
             ReadRecord(*gone, r);
             return *t;
         }},
        {"a clone, the store emptied and filled anew",
         [](std::unique_ptr<TMemTable>& t, TMemTable& clone) -> TMemTable& {
             clone.CloneCursor(t.get());
             return clone;
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.cursor);
        auto t = LaidOutTable({"ID", "NAME", "D"}, 3);
        TMemTable clone;
        TMemTable& x = c.make(t, clone);
        x.First();
        // Read twice: the fields' plans are made, then the record's slot kept.
        TWalkReads before;
        ReadRecord(x, before);
        ReadRecord(x, before);
        EXPECT_EQ(before.Own, before.General);
        const std::shared_ptr<TRecordStore> store = x.Store();
        // Emptied untold, the first record comes back as record 0, where
        // the cursor stands, in slots of their own.
        if (c.emptiedFirst)
            store->Clear();
        for (int id = c.emptiedFirst ? 1 : 4; id <= 300; ++id)
            store->Add(QVariantList{id, QStringLiteral("nume %1").arg(id), QDate(2024, 2, 27).addDays(id)});
        const QVariant id(77), name(QStringLiteral("schimbat")), date(QDate(2001, 1, 1));
        const QVariant* values[] = {&id, &name, &date};
        store->Update(0, values);
        TWalkReads r;
        ReadRecord(x, r);
        EXPECT_EQ(r.Own, r.General);
        EXPECT_EQ(x.FieldByName("ID")->AsInteger(), 77);
        EXPECT_EQ(x.FieldByName("NAME")->AsString(), "schimbat");
        EXPECT_EQ(x.FieldByName("D")->Value(), date);
    }
}

// Reads kept quick by a cursor that browses (the column's place, the
// record's slot) meet every other way a read answers: the edit buffer, the
// record a filter weighs or a calculation reads, the row a grid paints, and
// a store another cursor empties, refills or grows while this one stands on
// a record it read. In each, a field's own reads answer as the dataset's
// general read does, record after record; the values also say which record
// they came from.
TEST(MemTable, QuickReadsAnswerAsTheGeneralReadInEveryStateAndBesideEveryCursor)
{
    struct TCase {
        const char* path;
        // Reads t (its current record read twice before) through the path.
        std::function<void(TMemTable& t, TMemTable& clone, TWalkReads& r)> read;
        // The IDs the reads must see, in order (0: a null or none).
        std::vector<int> ids;
    } cases[] = {
        {"a record being edited",
         [](TMemTable& t, TMemTable&, TWalkReads& r) {
             t.Edit();
             t.FieldByName("ID")->SetValue(70);
             t.FieldByName("NAME")->SetValue(QStringLiteral("editat"));
             ReadRecord(t, r);
             t.Cancel();
             ReadRecord(t, r);
         },
         {70, 2}},
        {"a record being inserted before the current one",
         [](TMemTable& t, TMemTable&, TWalkReads& r) {
             t.Insert();
             t.FieldByName("ID")->SetValue(80);
             ReadRecord(t, r);
             t.Cancel();
             ReadRecord(t, r);
         },
         {80, 2}},
        {"the rows a grid paints around the current one",
         [](TMemTable& t, TMemTable&, TWalkReads& r) {
             for (int row : {0, 3, 1})
                 t.SetDisplayRecord(row), ReadRecord(t, r);
             t.SetDisplayRecord(t.RecNo() - 1);
             ReadRecord(t, r);
         },
         {1, 4, 2, 2}},
        {"the records a filter handler weighs",
         [](TMemTable& t, TMemTable&, TWalkReads& r) {
             t.SetOnFilterRecord([&r](TDataSet* d, bool& accept) {
                 ReadRecord(*d, r);
                 accept = d->FieldByName("ID")->AsInteger() % 2 == 1;
             });
             t.SetFiltered(true);
             ReadRecord(t, r);
         },
         {1, 2, 3, 4, 5, 1}},
        {"a clone emptying and refilling the store",
         [](TMemTable& t, TMemTable& clone, TWalkReads& r) {
             clone.EmptyDataSet();
             for (int id = 91; id <= 93; ++id)
                 clone.AppendRecord({id, QStringLiteral("nou %1").arg(id), QDate(2030, 1, 1)});
             t.Last();
             ReadRecord(t, r);
             t.First();
             ReadRecord(t, r);
         },
         {93, 91}},
        {"a clone growing the store while this cursor stands on its record",
         [](TMemTable& t, TMemTable& clone, TWalkReads& r) {
             ReadRecord(t, r);
             for (int id = 6; id <= 700; ++id)
                 clone.AppendRecord({id, QStringLiteral("nume %1").arg(id), QDate(2024, 2, 27).addDays(id)});
             ReadRecord(t, r);
             t.Next();
             ReadRecord(t, r);
         },
         {2, 2, 3}},
        {"a clone deleting the record this cursor stands on",
         [](TMemTable& t, TMemTable& clone, TWalkReads& r) {
             clone.Locate("ID", 2, {});
             clone.Delete();
             ReadRecord(t, r);
             t.Next();
             ReadRecord(t, r);
         },
         {3, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto t = LaidOutTable({"ID", "NAME", "D"}, 5);
        TMemTable clone;
        clone.CloneCursor(t.get());
        t->First();
        t->Next();
        TWalkReads before;
        ReadRecord(*t, before);
        ReadRecord(*t, before);
        TWalkReads r;
        c.read(*t, clone, r);
        EXPECT_EQ(r.Own, r.General);
        // Each record read gives five values, the first its type and ID.
        std::vector<int> ids;
        for (size_t i = 0; i < r.Own.size(); i += 5)
            ids.push_back(r.Own[i] == "null" ? 0 : std::stoi(r.Own[i].substr(r.Own[i].find(' ') + 1)));
        EXPECT_EQ(ids, c.ids);
    }
}
