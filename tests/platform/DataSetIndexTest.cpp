/*
 * Runs index orders, key searches, ranges, Locate, Lookup and bookmarks on a small table of five
 * people, once for each connector type in TDataSetConnectors. A test builds a table of its own,
 * sets an order by index name or by field list, then moves the cursor and compares the names, IDs
 * or record numbers it meets with written values. The rows are chosen so that case, nulls and
 * equal dates tell one order from another. One test uses 3000 generated rows instead and holds
 * each Locate against a plain walk from the first record.
 */
#include "DataSetConnectors.h"

#include <gtest/gtest.h>

// NAME values with a null and mixed case; IDs give the insertion order.
template <typename C>
class MixedSuite : public DataSetSuite<C> {
protected:
    std::unique_ptr<TMemTable> MixedTable()
    {
        // bob and Bob differ only in case and share a date, so they tie in a case-insensitive or a
        // date order, and just the insertion order (1 before 5) or a further field parts them.
        // Record 3 lacks a name and record 4 a date, which gives both sort columns a null.
        return this->People({{1, "bob", QDate(2024, 3, 1)},
                             {2, "Alice", QDate(2024, 1, 5)},
                             {3, QVariant(), QDate(2023, 12, 31)},
                             {4, "carol", QVariant()},
                             {5, "Bob", QDate(2024, 3, 1)}});
    }
};

// The three fixtures add nothing to MixedSuite. A typed suite takes its name from its fixture
// class, so each group of tests needs a class of its own.
template <typename C>
class DataSetIndex : public MixedSuite<C> {};
TYPED_TEST_SUITE(DataSetIndex, TDataSetConnectors, TConnectorNames);
template <typename C>
class DataSetLocate : public MixedSuite<C> {};
TYPED_TEST_SUITE(DataSetLocate, TDataSetConnectors, TConnectorNames);
template <typename C>
class DataSetBookmark : public MixedSuite<C> {};
TYPED_TEST_SUITE(DataSetBookmark, TDataSetConnectors, TConnectorNames);

TYPED_TEST(DataSetIndex, OrdersByIndexOptionsAndFieldLists)
{
    struct TCase {
        const char* what;
        const char* fields;
        TIndexOptions options;
        const char* desc;
        const char* caseIns;
        const char* expected;
    };
    // A null sorts as the lowest value, so descending order moves it to the end; ixNullsLast
    // reverses that, and both options together put it first again. The desc and caseIns lists
    // touch only the fields they name: "D;NAME" with desc "NAME" keeps dates ascending but turns
    // the two names of 1 March round, giving bob before Bob.
    const TCase cases[] = {
        {"code point order, null first", "NAME", {}, "", "", "<null> Alice Bob bob carol"},
        {"descending, null last", "NAME", ixDescending, "", "", "carol bob Bob Alice <null>"},
        {"nulls last", "NAME", ixNullsLast, "", "", "Alice Bob bob carol <null>"},
        {"descending with nulls last puts null first", "NAME", {ixDescending, ixNullsLast}, "", "", "<null> carol bob Bob Alice"},
        {"case-insensitive keeps ties in insertion order", "NAME", ixCaseInsensitive, "", "", "<null> Alice bob Bob carol"},
        {"two fields, second descending", "D;NAME", {}, "NAME", "", "carol <null> Alice bob Bob"},
        {"date descending via DescFields", "D;ID", {}, "D", "", "bob Bob Alice <null> carol"},
        {"case-insensitive via CaseInsFields", "NAME", {}, "", "NAME", "<null> Alice bob Bob carol"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = this->MixedTable();
        t->AddIndex("IX", c.fields, c.options, c.desc, c.caseIns);
        // The index was added as "IX", so this also shows that index names are looked up without
        // regard to case.
        t->SetIndexName("ix");
        EXPECT_EQ(Names(*t), c.expected);
    }

    // After a field name, ":D" means descending and ":N" case-insensitive, so in "D:D" the first D
    // is the field and the second the option. Descending does not turn ties round: "D:D" gives bob
    // (1) before Bob (5), and only "D:D;ID:D" gives Bob first. An empty list goes back to
    // insertion order.
    const struct {
        const char* list;
        const char* expected;
    } lists[] = {
        {"NAME", "<null> Alice Bob bob carol"},
        {"NAME:D", "carol bob Bob Alice <null>"},
        {"name:N", "<null> Alice bob Bob carol"},
        {"D:D;ID:D", "Bob bob Alice <null> carol"},
        {"D", "carol <null> Alice bob Bob"},
        {"D:D", "bob Bob Alice <null> carol"},
        {"", "bob Alice <null> carol Bob"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        auto t = this->MixedTable();
        t->SetIndexFieldNames(l.list);
        EXPECT_EQ(Names(*t), l.expected);
    }
}

TYPED_TEST(DataSetIndex, UnknownIndexOrFieldIsRefusedAndTheOrderStays)
{
    auto t = this->MixedTable();
    t->SetIndexFieldNames("NAME");
    EXPECT_THROW(t->SetIndexName("NOPE"), EDatabaseError);
    // One unknown field refuses the whole list, even behind a valid one, and so does an unknown
    // option after the colon.
    EXPECT_THROW(t->SetIndexFieldNames("NAME;MISSING"), EDatabaseError);
    EXPECT_THROW(t->SetIndexFieldNames("NAME:X"), EDatabaseError);
    // Both the property and the order of the records are compared, because a refused call must
    // leave the two in step.
    EXPECT_EQ(t->IndexFieldNames(), "NAME");
    EXPECT_EQ(Names(*t), "<null> Alice Bob bob carol");
    EXPECT_THROW(t->AddIndex("BAD", "MISSING"), EDatabaseError);
    // A refused index must leave no definition behind that a later SetIndexName could select.
    EXPECT_EQ(t->IndexDefs().IndexOf("BAD"), -1);
}

TYPED_TEST(DataSetIndex, ChangingTheOrderKeepsTheCurrentRecord)
{
    auto t = this->MixedTable();
    // Record 4 is carol, the highest name, so descending order puts it at place 1 and insertion
    // order at place 4. The cursor holds on to the record, not to its number.
    ASSERT_TRUE(t->Locate("ID", 4));
    t->SetIndexFieldNames("NAME:D");
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 4);
    EXPECT_EQ(t->RecNo(), 1);
    t->SetIndexFieldNames("");
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 4);
    EXPECT_EQ(t->RecNo(), 4);
}

TYPED_TEST(DataSetIndex, PostedRecordsTakeTheirPlaceInTheOrder)
{
    auto t = this->MixedTable();
    t->SetIndexFieldNames("NAME");
    t->Append();
    t->FieldByName("NAME")->SetAsString("Bea");
    t->Post();
    // The new record was appended, yet the post files it by its key: null, Alice, Bea makes it the
    // third, and the cursor goes with it.
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(Names(*t), "<null> Alice Bea Bob bob carol");
    ASSERT_TRUE(t->Locate("NAME", "Alice"));
    t->Edit();
    t->FieldByName("NAME")->SetAsString("zed");
    t->Post();
    // Changing a key field moves the record at the post. With Alice renamed, null, Bea, Bob, bob
    // and carol come before zed, so the cursor ends on place 6.
    EXPECT_EQ(t->RecNo(), 6);
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "zed");
}

TYPED_TEST(DataSetIndex, FindKeyFindNearestAndGotoKey)
{
    auto t = this->MixedTable();
    EXPECT_THROW(t->FindKey({"x"}), EDatabaseError) << "no index";
    t->SetIndexFieldNames("NAME;ID");

    // Fewer values than index fields are allowed: "bob" is compared with NAME alone and ID is left
    // open.
    EXPECT_TRUE(t->FindKey({"bob"}));
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(t->FindKey({"Bob", 5}));
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 5);
    // Record 1 exists, but its name is "bob"; both values must fit the same record, and this index
    // tells case apart.
    EXPECT_FALSE(t->FindKey({"Bob", 1}));
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 5) << "a failed search does not move";
    EXPECT_TRUE(t->FindKey({QVariant()}));
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 3);

    // FindNearest stops at the first key not below the one given. "Bo" leads to Bob, while "Bz" is
    // past Bob and leads to bob, since capital letters sort before small ones.
    t->FindNearest({"Bo"});
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Bob");
    t->FindNearest({"Bz"});
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "bob");
    t->FindNearest({"zzz"});
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "carol") << "past the end: the last record";

    // In dsSetKey a field assignment fills the search key and leaves the record alone. GotoKey
    // ends that state, and it finds carol although the ID part of the key was not set.
    t->SetKey();
    EXPECT_EQ(t->State(), dsSetKey);
    t->FieldByName("NAME")->SetAsString("carol");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 4);
    t->SetKey();
    t->FieldByName("NAME")->SetAsString("Al");
    t->GotoNearest();
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 2);
}

TYPED_TEST(DataSetIndex, RangesShowOnlyKeysBetweenTheBounds)
{
    struct TCase {
        const char* index;
        QVariantList start, end;
        const char* expected;
    };
    // Both bounds belong to the range and are given in index order, so "NAME:D" starts at the
    // higher name. "carol" is above "c" and falls out of the first range. A bound may name just
    // the leading fields: a date alone as the end takes in both records of that day. A start
    // behind the end gives an empty view, not an error.
    const TCase cases[] = {
        {"NAME", {"B"}, {"c"}, "Bob bob"},
        {"NAME", {"Alice"}, {"Bob"}, "Alice Bob"},
        {"NAME", {QVariant()}, {"Alice"}, "<null> Alice"},
        {"NAME:D", {"bob"}, {"Alice"}, "bob Bob Alice"},
        {"D;NAME", {QDate(2024, 1, 1)}, {QDate(2024, 3, 1)}, "Alice Bob bob"},
        {"D;NAME", {QDate(2024, 3, 1), "Bob"}, {QDate(2024, 3, 1), "Bob"}, "Bob"},
        {"ID", {3}, {2}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.index);
        auto t = this->MixedTable();
        t->SetIndexFieldNames(c.index);
        t->SetRange(c.start, c.end);
        EXPECT_TRUE(t->RangeActive());
        EXPECT_EQ(Names(*t), c.expected);
        // Splitting an empty string yields one empty part, so the empty range needs its own count
        // of 0.
        EXPECT_EQ(t->RecordCount(), c.expected[0] ? int(QString(c.expected).split(' ').size()) : 0);
        t->CancelRange();
        EXPECT_EQ(t->RecordCount(), 5);
    }
}

TYPED_TEST(DataSetIndex, ARecordPostedOutsideTheRangeLeavesTheView)
{
    auto t = this->MixedTable();
    t->SetIndexFieldNames("ID");
    // The view holds IDs 2, 3 and 4. Record 9 is stored at its post but lies outside, so the count
    // stays 3; record 2 leaves the view once its ID becomes 10. CancelRange brings both back into
    // sight.
    t->SetRange({2}, {4});
    t->Append();
    t->FieldByName("ID")->SetAsInteger(9);
    t->Post();
    EXPECT_EQ(t->RecordCount(), 3);
    t->First();
    t->Edit();
    t->FieldByName("ID")->SetAsInteger(10);
    t->Post();
    EXPECT_EQ(Names(*t, "ID"), "3 4");
    t->CancelRange();
    EXPECT_EQ(Names(*t, "ID"), "1 3 4 5 9 10");
}

TYPED_TEST(DataSetLocate, OptionsAndKeysWithAndWithoutAnIndex)
{
    // matches: the IDs of every record that fits; Locate must land on the
    // first of them in the current order.
    struct TCase {
        const char* fields;
        QVariant values;
        TLocateOptions options;
        QList<int> matches;
    };
    // Where two records fit, the order decides: "BOB" without case lands on 1 in insertion order
    // but on 5 under "NAME", where Bob precedes bob. A partial key must be a prefix of the value,
    // never the reverse, so "Alicea" misses Alice. The text "4" is converted to the type of the ID
    // field before it is compared.
    const TCase cases[] = {
        {"NAME", "Bob", {}, {5}},
        {"NAME", "bob", {}, {1}},
        {"NAME", "BOB", {}, {}},
        {"NAME", "BOB", loCaseInsensitive, {1, 5}},
        {"NAME", "Al", {}, {}},
        {"NAME", "Al", loPartialKey, {2}},
        {"NAME", "AL", loPartialKey, {}},
        {"NAME", "AL", {loPartialKey, loCaseInsensitive}, {2}},
        {"NAME", "Alicea", loPartialKey, {}},
        {"NAME", "B", loPartialKey, {5}},
        {"NAME", QVariant(), {}, {3}},
        {"NAME;D", QVariantList{"Bob", QDate(2024, 3, 1)}, {}, {5}},
        {"NAME;D", QVariantList{"Bob", QDate(2024, 3, 2)}, {}, {}},
        {"name;d", QVariantList{"BOB", QDate(2024, 3, 1)}, loCaseInsensitive, {1, 5}},
        {"ID", "4", {}, {4}},
        {"D", QVariant(), {}, {4}},
    };
    auto t = this->MixedTable();  // searches change no record: one table serves every case
    for (const char* order : {"", "NAME", "NAME:N", "NAME:D", "D;NAME"}) {
        t->SetIndexFieldNames(order);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string("order '") + order + "' " + c.fields + " " + c.values.toString().toStdString());
            // Starting on the last record shows that Locate searches the whole table and not only
            // from the cursor on, and it gives the failed searches a known place to stay.
            t->Last();
            const bool found = t->Locate(c.fields, c.values, c.options);
            ASSERT_EQ(found, !c.matches.isEmpty());
            const int id = t->FieldByName("ID")->AsInteger();
            if (!found) {
                EXPECT_EQ(t->RecNo(), t->RecordCount()) << "a failed search does not move";
                continue;
            }
            EXPECT_TRUE(c.matches.contains(id)) << id;
            const int recNo = t->RecNo();
            // Walks from the first record up to the one found; a fitting ID on the way means
            // Locate skipped it.
            for (t->First(); t->RecNo() < recNo; t->Next())
                EXPECT_FALSE(c.matches.contains(t->FieldByName("ID")->AsInteger())) << "an earlier match was skipped";
        }
    }
}

TYPED_TEST(DataSetLocate, AKeyLongerThanTheFieldDoesNotMatchItsPrefix)
{
    // NAME holds five characters here. A key cut to that size before the comparison would turn
    // "ABCDEF" into "ABCDE" and match wrongly.
    auto t = this->Connector.Opened(QStringLiteral("People"), {{"ID", ftInteger}, {"NAME", ftString, 5}, {"D", ftDate}},
                                    {{1, "ABCDE", QVariant()}});
    EXPECT_FALSE(t->Locate("NAME", "ABCDEF"));
    EXPECT_TRUE(t->Locate("NAME", "ABCDE"));
    // A key that cannot be converted to the field's type raises an error instead of counting as
    // not found.
    EXPECT_THROW(t->Locate("ID", "not a number"), EConvertError);
}

TYPED_TEST(DataSetLocate, LookupReadsWithoutMoving)
{
    TEventLog log;
    auto t = this->MixedTable();
    t->Last();
    // The log is attached after Last, so the scroll events of that move are not in it and an empty
    // log speaks for the lookups alone.
    log.Attach(*t);
    EXPECT_EQ(t->Lookup("ID", 2, "NAME").toString(), "Alice");
    // One result field gives a plain value, several give a list in the order asked for; no match
    // gives an invalid QVariant.
    EXPECT_EQ(t->Lookup("NAME", "Bob", "ID;D"), QVariant(QVariantList{5, QDate(2024, 3, 1)}));
    EXPECT_FALSE(t->Lookup("ID", 99, "NAME").isValid());
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 5);
    EXPECT_EQ(log.Text(), "");
    log.Events.clear();
}

TYPED_TEST(DataSetBookmark, SurvivesDeletesOfOtherRecordsAndDiesWithItsOwn)
{
    auto t = this->MixedTable();
    t->SetRecNo(4);  // carol
    const TBookmark carol = t->GetBookmark();
    t->First();
    const TBookmark bob = t->GetBookmark();
    EXPECT_EQ(t->CompareBookmarks(bob, carol), -1);
    EXPECT_EQ(t->CompareBookmarks(carol, carol), 0);

    // Record 2 goes first and then the new first record, bob. What remains is null, carol, Bob, so
    // carol's bookmark still finds its record, now at place 2 instead of 4.
    t->SetRecNo(2);
    t->Delete();  // Alice
    t->First();
    t->Delete();  // bob
    EXPECT_TRUE(t->BookmarkValid(carol));
    EXPECT_FALSE(t->BookmarkValid(bob));
    t->GotoBookmark(carol);
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "carol");
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_THROW(t->GotoBookmark(bob), EDatabaseError);
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "carol");

    // A new record never takes the place of a deleted one.
    AddPerson(*t, 6, "new");
    EXPECT_FALSE(t->BookmarkValid(bob));
}

TYPED_TEST(DataSetBookmark, FilteredOutOrFromAnotherTableIsInvalid)
{
    auto t = this->MixedTable();
    t->Last();
    const TBookmark bob5 = t->GetBookmark();
    // The filter hides record 5 without deleting it, so its bookmark is invalid only for as long
    // as the filter is on.
    t->SetFilter("ID < 5");
    t->SetFiltered(true);
    EXPECT_FALSE(t->BookmarkValid(bob5));
    t->SetFiltered(false);
    EXPECT_TRUE(t->BookmarkValid(bob5));

    // The other table has the same rows, which shows that a bookmark belongs to one table and not
    // to equal contents.
    auto other = this->MixedTable();
    EXPECT_FALSE(other->BookmarkValid(bob5));
    EXPECT_FALSE(t->BookmarkValid(TBookmark("junk")));
    t->Close();
    t->Open();
    EXPECT_FALSE(t->BookmarkValid(bob5)) << "the records of before the close are gone";
}

TYPED_TEST(DataSetLocate, LargeTablesFindTheFirstMatchInEveryOrder)
{
    // Enough records for the searches to narrow down on sampled keys first;
    // repeated names, nulls and mixed case sit on the sample boundaries.
    QList<QVariantList> rows;
    // Names run from "name000" to "name499" behind a k, or a K when i is a multiple of 3; i = 7
    // gives "kname007" and i = 6 "Kname006". Each number comes up six times, and every 97th record
    // has no name.
    for (int i = 0; i < 3000; ++i) {
        const QVariant name = i % 97 == 0 ? QVariant() : QVariant(QStringLiteral("%1name%2").arg(i % 3 ? "k" : "K").arg(i % 500, 3, 10, QLatin1Char('0')));
        rows.append({i, name, QVariant()});
    }
    auto t = this->People(rows);
    t->AddIndex("NULLSLAST", "NAME", ixNullsLast);
    // The keys cover full names, prefixes, and misses at different places: "a" sorts between the K
    // and the k names when case counts, "zzz" lies past them all, and "kname5" is above the
    // highest number, 499.
    const QStringList keys = {"kname000", "Kname000", "kname499", "kname250", "kname2", "Kname", "kname5", "a", "zzz", "kname13"};
    struct TOrder {
        const char* index;
        const char* fields;
    };
    for (const TOrder order : {TOrder{"", "NAME"}, TOrder{"", "NAME:D"}, TOrder{"", "NAME:N"}, TOrder{"NULLSLAST", ""}}) {
        if (*order.index)
            t->SetIndexName(order.index);
        else
            t->SetIndexFieldNames(order.fields);
        for (const QString& key : keys) {
            for (TLocateOptions options : {TLocateOptions{}, TLocateOptions{loPartialKey}, TLocateOptions{loCaseInsensitive},
                                           TLocateOptions{loPartialKey, loCaseInsensitive}}) {
                SCOPED_TRACE(std::string(order.index) + order.fields + " " + key.toStdString() + " " +
                             std::to_string(int(options)));
                const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // A second, simple statement of what a match is, made without the search code
                // under test. A null never fits, not even a partial key.
                auto matches = [&](const TField* f) {
                    if (f->IsNull())
                        return false;
                    return options.testFlag(loPartialKey) ? f->AsString().startsWith(key, cs)
                                                          : f->AsString().compare(key, cs) == 0;
                };
                const bool found = t->Locate("NAME", key, options);
                // The field reads whatever record the cursor is on, so one pointer serves for the
                // record found and for the walk below.
                TField* name = t->FieldByName("NAME");
                if (found) {
                    EXPECT_TRUE(matches(name)) << name->AsString().toStdString();
                }
                // When nothing was found the limit lies one past the last record, so the walk
                // covers the whole table and also catches a match that Locate missed. RecNo never
                // reaches that limit, so the loop needs the Eof test to end.
                const int recNo = found ? t->RecNo() : t->RecordCount() + 1;
                bool earlier = false;
                for (t->First(); !t->Eof() && t->RecNo() < recNo; t->Next())
                    earlier = earlier || matches(name);
                EXPECT_FALSE(earlier) << "a match before the one found, or one missed";
            }
        }
    }
    t->SetIndexFieldNames("NAME");
    EXPECT_TRUE(t->FindKey({"kname499"}));
    // Records 499 and 1499 both hold "kname499"; equal keys stay in insertion order, so the first
    // is the answer. Record 999 is a multiple of 3 and has the capital K.
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 499);
    t->FindNearest({"kname4985"});
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 499) << "no exact key: the first of the next ones";
    t->Prior();
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "kname498");
    t->FindNearest({"kname4995"});
    EXPECT_EQ(t->RecNo(), t->RecordCount()) << "past every key: the last record";
    EXPECT_FALSE(t->FindKey({"kname5"}));
}
