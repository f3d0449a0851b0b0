// A field's Value, AsString, AsInteger and IsNull answer what the dataset's
// general read (GetFieldValue) answers and what was written, in every way a
// cursor comes to a record and whatever happens to the records while it stands
// there: texts of every length around the widening's steps and of Romanian
// letters, numbers too large for an int, texts that are or are not numbers,
// nulls, calculated values, copies held while the next record is read.
#include "DataSetTestSupport.h"

#include "platform/dataset/DataSource.h"

#include <QHash>
#include <functional>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

namespace {

struct TRow {
    QVariant Name, City, N, Big, F;
};

// ASCII of a length, differing at every place from the texts of the
// lengths around it.
QString Letters(int length)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar(u'a' + (length * 7 + i) % 26);
    return s;
}

// The rows by ID: the names run through every length the widening treats
// apart, then Romanian texts (read the general way) of those lengths, then
// texts that hold numbers; the other columns mix nulls, ints, numbers past
// an int and floats of every conversion.
QHash<int, TRow> Rows()
{
    QVariantList names;
    for (const int length : {40, 0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 31, 32, 33, 2, 6, 10, 14})
        names.push_back(Letters(length));
    for (const char* text : {"ă", "șț", "Țară", "ăâîșțĂÂÎȘȚ", "aaaaaaaaaaaaaaaș", "ăbcdefghijklmnopq", "Brașov-Sfântu Gheorghe"})
        names.push_back(QString::fromUtf8(text));
    for (const char* text : {"12", " -42 ", "abc", "2147483648", "7"})
        names.push_back(QString::fromLatin1(text));
    names.push_back(QVariant());
    const QVariantList cities = {"Cluj", "Arad", "Oradea", "Timisoara", "Constanta", QString::fromUtf8("Iași"),
                                 QString::fromUtf8("Brașov"), QVariant(), "", "Baia Mare-Sighetu"};
    const QVariantList ns = {QVariant(), 0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 42};
    const QVariantList bigs = {qint64(-5), QVariant(), qint64(1) << 40, qint64(std::numeric_limits<int>::min()) - 1,
                               qint64(std::numeric_limits<int>::max())};
    const QVariantList floats = {2.5, QVariant(), 3e10, -0.4, 1e300, -2147483648.0};
    QHash<int, TRow> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.insert(i + 1, {names[i], cities[i % cities.size()], ns[i % ns.size()], bigs[i % bigs.size()],
                            floats[i % floats.size()]});
    return rows;
}

// ID, NAME, CITY, N, BIG, F and CALC (NAME and "!", calculated).
void DefineFields(TMemTable& t)
{
    AddField(t, new TIntegerField(&t), "ID");
    AddField(t, new TStringField(&t), "NAME", 60);
    AddField(t, new TWideStringField(&t), "CITY", 30);
    AddField(t, new TIntegerField(&t), "N");
    AddField(t, new TLargeintField(&t), "BIG");
    AddField(t, new TFloatField(&t), "F");
    AddField(t, new TStringField(&t), "CALC", 80)->SetFieldKind(fkCalculated);
    t.OnCalcFields = [](TDataSet* d) {
        const QVariant name = d->FieldByName("NAME")->Value();
        d->FieldByName("CALC")->SetValue(name.isNull() ? QVariant() : QVariant(name.toString() + "!"));
    };
}

void Append(TMemTable& t, int id, const TRow& r)
{
    t.AppendRecord({id, r.Name, r.City, r.N, r.Big, r.F});
}

// A read that refuses its value answers nullopt.
template <typename Read>
std::optional<qint64> Answer(const Read& read)
{
    try {
        return qint64(read());
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// What AsInteger answers: a whole number as the general read answers it
// (the stored number's own read is the one under test), anything else by
// the general conversion (AsLargeInt: a float rounded, a text parsed, or
// their refusal); refused past an int.
std::optional<qint64> IntegerOf(const TField& f, const QVariant& general)
{
    const bool whole = !general.isValid() || general.isNull() || general.typeId() == QMetaType::Int ||
                       general.typeId() == QMetaType::LongLong;
    const std::optional<qint64> n =
        whole ? std::optional<qint64>(general.toLongLong()) : Answer([&] { return f.AsLargeInt(); });
    if (n && (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()))
        return std::nullopt;
    return n;
}

// Every field of the record ds shows answers what the general read answers
// and, browsing a record of rows, what was written (a calculated NAME and
// "!"). Each read is made twice: the second is answered by what the
// first one kept. The texts read are handed to held, to be checked after
// the walk has read other records over them.
void CheckRecord(TDataSet& ds, const QHash<int, TRow>& rows, const std::string& where,
                 std::vector<std::pair<QString, QString>>* held = nullptr)
{
    SCOPED_TRACE(where);
    // Asked before any other read of the record: IsNull then makes the read
    // context and keeps the record's slot for the reads after it.
    std::vector<bool> nulls;
    for (const TField* f : ds.Fields())
        nulls.push_back(f->IsNull());
    const int id = ds.GetFieldValue(ds.FieldByName("ID")).toInt();
    SCOPED_TRACE(id);
    const auto found = rows.constFind(id);
    const TRow* row = found != rows.cend() ? &*found : nullptr;
    for (TField* f : ds.Fields()) {
        SCOPED_TRACE(f->FieldName().toStdString());
        const QVariant general = ds.GetFieldValue(f);
        EXPECT_EQ(nulls[size_t(f->Index())], !general.isValid()) << "asked first";
        if (row && ds.State() == dsBrowse) {
            const QString name = f->FieldName();
            const QVariant written = name == "ID"     ? QVariant(id)
                                     : name == "NAME" ? row->Name
                                     : name == "CITY" ? row->City
                                     : name == "N"    ? row->N
                                     : name == "BIG"  ? row->Big
                                     : name == "F"    ? row->F
                                     : row->Name.isNull() ? QVariant()
                                                          : QVariant(row->Name.toString() + "!");
            EXPECT_EQ(general.isNull(), written.isNull());
            if (!written.isNull()) {
                EXPECT_EQ(general.toString(), written.toString());
            }
        }
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(f->IsNull(), !general.isValid());
            const QVariant v = f->Value();
            EXPECT_EQ(v, general);
            EXPECT_EQ(v.typeId(), general.typeId());
            EXPECT_EQ(Answer([&] { return f->AsInteger(); }), IntegerOf(*f, general));
            if (f->DataType() == ftFloat)
                continue; // its text follows the locale's format, not the value's
            const QString s = f->AsString();
            EXPECT_EQ(s, general.isNull() ? QString() : general.toString());
            EXPECT_EQ(s.isNull(), general.isNull());
            if (held)
                held->emplace_back(s, s.isNull() ? QString() : QString(s.constData(), s.size()));
        }
    }
}

} // namespace

// Walked forwards and back in every way a cursor comes to its records, with
// every text read held until the walk is over.
TEST(MemTableFieldRead, EveryWalkReadsWhatTheGeneralReadAnswers)
{
    const QHash<int, TRow> rows = Rows();
    TMemTable t;
    DefineFields(t);
    t.Open();
    for (int id = 1; id <= rows.size(); ++id)
        Append(t, id, rows[id]);
    const QByteArray saved = t.SaveToBytes();
    TMemTable clone;
    TMemTable loaded;
    TDataSource source;
    const int all = int(rows.size());

    const struct {
        const char* What;
        TMemTable& Cursor;
        std::function<void()> Enter, Leave;
        int Records;
    } cases[] = {
        {"in the order written", t, [] {}, [] {}, all},
        {"in the order of the names", t, [&] { t.SetIndexFieldNames("NAME"); }, [&] { t.SetIndexFieldNames(""); }, all},
        {"in the order of the cities, falling",
         t,
         [&] { t.SetIndexFieldNames("CITY:D"); },
         [&] { t.SetIndexFieldNames(""); },
         all},
        {"filtered by a handler",
         t,
         [&] {
             t.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->AsInteger() % 3 == 1; });
             t.SetFiltered(true);
         },
         [&] {
             t.SetFiltered(false);
             t.SetOnFilterRecord({});
         },
         (all + 2) / 3},
        {"filtered by an expression",
         t,
         [&] {
             t.SetFilter("ID > 10");
             t.SetFiltered(true);
         },
         [&] {
             t.SetFiltered(false);
             t.SetFilter("");
         },
         all - 10},
        {"within a range",
         t,
         [&] {
             t.SetIndexFieldNames("ID");
             t.SetRange({5}, {22});
         },
         [&] {
             t.CancelRange();
             t.SetIndexFieldNames("");
         },
         18},
        {"shown by a data source", t, [&] { source.SetDataSet(&t); }, [&] { source.SetDataSet(nullptr); }, all},
        {"told of every scroll",
         t,
         [&] { t.AfterScroll = [](TDataSet* d) { d->FieldByName("NAME")->AsString(); }; },
         [&] { t.AfterScroll = nullptr; },
         all},
        {"by a second cursor", clone, [&] { clone.CloneCursor(&t); }, [] {}, all},
        {"by a second cursor in its own order",
         clone,
         [&] { clone.SetIndexFieldNames("NAME:D"); },
         [&] { clone.SetIndexFieldNames(""); },
         all},
        {"read back from bytes", loaded, [&] {
             DefineFields(loaded);
             loaded.LoadFromBytes(saved);
         }, [] {}, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Enter();
        std::vector<std::pair<QString, QString>> held;
        int walked = 0;
        for (c.Cursor.First(); !c.Cursor.Eof(); c.Cursor.Next(), ++walked)
            CheckRecord(c.Cursor, rows, "forwards", &held);
        EXPECT_EQ(walked, c.Records);
        for (c.Cursor.Last(); !c.Cursor.Bof(); c.Cursor.Prior(), --walked)
            CheckRecord(c.Cursor, rows, "back", &held);
        EXPECT_EQ(walked, 0);
        for (const auto& [text, as] : held)
            EXPECT_EQ(text, as);
        c.Leave();
    }
}

// While a cursor stands on a record, what happens to the records, to it or
// to a second cursor over them leaves its reads answering the record as
// the general read does: a store grown under it (its slots moved), its
// record changed by the other cursor, its own edit and insert, another row
// shown (a grid's paint), a refresh, the records emptied, the table closed.
TEST(MemTableFieldRead, ReadsFollowWhatHappensWhileTheCursorStandsOnARecord)
{
    QHash<int, TRow> rows = Rows();
    const int all = int(rows.size());
    TMemTable t;
    DefineFields(t);
    t.Open();
    for (int id = 1; id <= all; ++id)
        Append(t, id, rows[id]);
    TMemTable other;
    other.CloneCursor(&t);
    int added = 0;
    const TRow edited{QString::fromUtf8("Ștefan cel Mare și Sfânt"), "Suceava", 7, qint64(1) << 33, 1.5};

    const struct {
        const char* What;
        std::function<void()> Do, Undo;
    } cases[] = {
        {"nothing", [] {}, [] {}},
        {"records added by the other cursor until the store grows",
         [&] {
             // Forty at each step: the slots move at some of them, under the
             // slot the first read kept.
             for (int i = 0; i < 40; ++i) {
                 const int id = 1000 + added++;
                 const TRow copy = rows[1 + id % all];
                 rows.insert(id, copy);
                 Append(other, id, rows[id]);
             }
         },
         [] {}},
        {"its record changed by the other cursor",
         [&] {
             const int id = t.FieldByName("ID")->AsInteger();
             ASSERT_TRUE(other.Locate("ID", id));
             const TRow was = rows[id];
             rows.insert(-id, was);
             other.Edit();
             for (const char* name : {"NAME", "CITY", "N", "BIG", "F"})
                 other.FieldByName(name)->SetValue(name == std::string("NAME")   ? edited.Name
                                                   : name == std::string("CITY") ? edited.City
                                                   : name == std::string("N")    ? edited.N
                                                   : name == std::string("BIG")  ? edited.Big
                                                                                 : edited.F);
             other.Post();
             rows[id] = edited;
         },
         [&] {
             const int id = t.FieldByName("ID")->AsInteger();
             ASSERT_TRUE(other.Locate("ID", id));
             other.Edit();
             const TRow was = rows[-id];
             other.FieldByName("NAME")->SetValue(was.Name);
             other.FieldByName("CITY")->SetValue(was.City);
             other.FieldByName("N")->SetValue(was.N);
             other.FieldByName("BIG")->SetValue(was.Big);
             other.FieldByName("F")->SetValue(was.F);
             other.Post();
             rows[id] = was;
             rows.remove(-id);
         }},
        {"editing it",
         [&] {
             t.Edit();
             t.FieldByName("NAME")->SetValue(edited.Name);
             t.FieldByName("N")->SetValue(QVariant());
             t.FieldByName("BIG")->SetValue(edited.Big);
         },
         [&] { t.Cancel(); }},
        {"inserting before it", [&] { t.Insert(); t.FieldByName("CITY")->SetValue("Bacau"); }, [&] { t.Cancel(); }},
        {"showing the row before it",
         [&] { t.SetDisplayRecord(std::max(0, t.DisplayIndex() - 1)); },
         [&] { t.SetDisplayRecord(-1); }},
        {"a refresh", [&] { t.Refresh(); }, [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        int walked = 0;
        for (t.First(); !t.Eof() && walked < all; t.Next(), ++walked) {
            CheckRecord(t, rows, "before");
            c.Do();
            CheckRecord(t, rows, "while");
            CheckRecord(other, rows, "the other cursor");
            c.Undo();
            CheckRecord(t, rows, "after");
        }
        EXPECT_EQ(walked, all);
    }
    // Emptied by the other cursor, then closed: what the general read
    // answers then, or its error.
    t.First();
    // A read that keeps the record's slot, let go of as the records go.
    t.FieldByName("NAME")->AsString();
    other.EmptyDataSet();
    CheckRecord(t, rows, "emptied by the other cursor");
    for (TField* f : t.Fields()) {
        SCOPED_TRACE(f->FieldName().toStdString());
        EXPECT_TRUE(f->IsNull());
        EXPECT_TRUE(f->Value().isNull());
        EXPECT_TRUE(f->AsString().isNull());
        EXPECT_EQ(f->AsInteger(), 0);
    }
    Append(other, 1, rows[1]);
    t.First();
    CheckRecord(t, rows, "after the other cursor added to the emptied table");
    t.Close();
    for (TField* f : t.Fields()) {
        SCOPED_TRACE(f->FieldName().toStdString());
        EXPECT_THROW(f->IsNull(), EDatabaseError);
        EXPECT_THROW(f->Value(), EDatabaseError);
        EXPECT_THROW(f->AsString(), EDatabaseError);
        EXPECT_THROW(f->AsInteger(), EDatabaseError);
    }
}
