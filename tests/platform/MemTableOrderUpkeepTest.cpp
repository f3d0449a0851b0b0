// A cursor's order is kept up to date change by change; these tests hold it
// against the order a cursor opened afresh with the same settings builds.
#include "DataSetTestSupport.h"

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <gtest/gtest.h>

namespace {

// ID, NAME (mixed case, ties, a null), N.
std::unique_ptr<TMemTable> Sample()
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add("ID", ftInteger);
    t->FieldDefs().Add("NAME", ftString, 20);
    t->FieldDefs().Add("N", ftInteger);
    t->Open();
    // Chosen so that orders have something to decide: 1 and 6 tie exactly on NAME, 2 with 4 and 5
    // with 8 tie only when case is ignored, 3 has no name and 5 has no N.
    const struct {
        int id;
        QVariant name;
        QVariant n;
    } rows[] = {{1, "mara", 3}, {2, "Ion", 1}, {3, QVariant(), 2}, {4, "ion", 3},
                {5, "Ana", QVariant()}, {6, "mara", 1}, {7, "Zoe", 2}, {8, "ana", 2}};
    for (const auto& r : rows)
        t->AppendRecord({r.id, r.name, r.n});
    return t;
}

// Joins the IDs in the order the cursor shows them. The walk leaves the cursor at its end, so a
// check of its position has to come before this call.
QString Ids(TDataSet& t)
{
    QStringList ids;
    for (t.First(); !t.Eof(); t.Next())
        ids << t.FieldByName("ID")->AsString();
    return ids.join(' ');
}

// The order a cursor opened now with the same index, filter and range shows.
QString Rebuilt(TMemTable& t)
{
    TMemTable fresh;
    // With both flags true the clone takes over t's settings and has to build its own view over
    // the shared records, which gives the yardstick. A plain CloneCursor would start without an
    // index.
    fresh.CloneCursor(&t, true, true);
    return Ids(fresh);
}

void Goto(TDataSet& t, int id)
{
    // ASSERT_TRUE returns from this helper alone, so a record not found marks the test failed
    // while the caller runs on.
    ASSERT_TRUE(t.Locate("ID", id));
}

// Writes both fields each time, so a caller that means to change one passes the other's present
// value: Set(a, 7, "Zoe", 5) changes only N. The record is looked up through t itself, so it must
// be visible under t's filter and range.
void Set(TDataSet& t, int id, const QVariant& name, const QVariant& n)
{
    Goto(t, id);
    t.Edit();
    t.FieldByName("NAME")->SetValue(name);
    t.FieldByName("N")->SetValue(n);
    t.Post();
}

// One cursor's settings. An empty order means the natural order, and an empty rangeFrom means no
// range, whatever rangeTo holds.
struct TView {
    const char* order;   // IndexFieldNames
    const char* filter;  // empty for none
    QVariantList rangeFrom = {}, rangeTo = {};  // a range on the order's leading fields when given
};

void Prepare(TMemTable& t, const TView& v)
{
    // The order goes first because the range values apply to its leading fields: {2, "B"} to {2,
    // "Z"} on N;NAME bounds N, then NAME.
    t.SetIndexFieldNames(v.order);
    if (*v.filter) {
        t.SetFilter(v.filter);
        t.SetFiltered(true);
    }
    if (!v.rangeFrom.isEmpty())
        t.SetRange(v.rangeFrom, v.rangeTo);
}

} // namespace

// Runs each change through one of two cursors over the same records, then compares both with a
// rebuilt view. The yardstick is relative: it shows that upkeep and a fresh build agree, not that
// either order is right in itself. The random test below checks against an independent model.
TEST(MemTableOrderUpkeep, EveryCursorMatchesARebuiltOrderAfterEachKindOfChange)
{
    using TChange = std::function<void(TMemTable& a, TMemTable& b)>;
    struct TCase {
        const char* what;
        TView a, b;
        TChange change;
    } cases[] = {
        {"insert in the middle of a sorted order", {"NAME", ""}, {"N:D;ID", ""},
         [](TMemTable& a, TMemTable&) { a.AppendRecord({9, "Dan", 2}); }},
        {"insert a tie goes after the older equals", {"NAME:N", ""}, {"N", ""},
         [](TMemTable& a, TMemTable&) { a.AppendRecord({9, "MARA", 1}); }},
        {"insert a null with nulls first and descending", {"NAME:D", ""}, {"N:D", ""},
         [](TMemTable& a, TMemTable&) { a.AppendRecord({9, QVariant(), QVariant()}); }},
        {"insert through the other cursor", {"NAME", ""}, {"N;NAME", ""},
         [](TMemTable&, TMemTable& b) { b.AppendRecord({9, "bob", 0}); }},
        {"insert in the middle of the natural order", {"", ""}, {"NAME", ""},
         [](TMemTable& a, TMemTable&) {
             // InsertRecord places the new record before the current one, so 9 stands between 3
             // and 4 in a's natural order, while in b its name ties with those of 1 and 6.
             Goto(a, 4);
             a.InsertRecord({9, "mara", 3});
         }},
        {"edit moves a record forward", {"NAME", ""}, {"N", ""},
         [](TMemTable& a, TMemTable&) { Set(a, 7, "Aaron", 9); }},
        {"edit moves a record back", {"NAME", ""}, {"N;ID:D", ""},
         [](TMemTable& a, TMemTable&) { Set(a, 5, "Zz", 0); }},
        {"edit of a field outside the order keeps the place", {"NAME", ""}, {"", ""},
         [](TMemTable& a, TMemTable&) { Set(a, 2, "Ion", 7); }},
        {"edit through the other cursor", {"NAME:N", ""}, {"N", ""},
         [](TMemTable&, TMemTable& b) { Set(b, 1, "ana", 1); }},
        {"edit to a key equal to others", {"NAME", ""}, {"N", ""},
         [](TMemTable& a, TMemTable&) { Set(a, 8, "mara", 3); }},
        {"edit leaves the filter", {"NAME", ""}, {"NAME", "N = 2"},
         [](TMemTable& a, TMemTable&) { Set(a, 7, "Zoe", 5); }},
        {"edit enters the filter", {"N", ""}, {"NAME", "N = 2"},
         [](TMemTable& a, TMemTable&) { Set(a, 1, "mara", 2); }},
        {"insert outside the filter", {"NAME", ""}, {"NAME", "N = 2"},
         [](TMemTable& a, TMemTable&) { a.AppendRecord({9, "Dan", 1}); }},
        {"edit on a filtered natural order", {"N", ""}, {"", "N > 1"},
         [](TMemTable& a, TMemTable&) { Set(a, 2, "Ion", 4); }},
        {"edit leaves the range", {"NAME", ""}, {"N", "", {1}, {2}},
         [](TMemTable& a, TMemTable&) { Set(a, 6, "mara", 3); }},
        {"edit enters the range", {"NAME", ""}, {"N", "", {1}, {2}},
         [](TMemTable& a, TMemTable&) { Set(a, 4, "ion", 1); }},
        {"insert inside the range", {"ID", ""}, {"N;NAME", "", {2, "B"}, {2, "Z"}},
         [](TMemTable& a, TMemTable&) { a.AppendRecord({9, "Dan", 2}); }},
        {"delete", {"NAME", ""}, {"N;NAME", ""},
         [](TMemTable& a, TMemTable&) {
             // Record 6 shares its name with 1, so a's upkeep has to take out the right one of two
             // equal keys.
             Goto(a, 6);
             a.Delete();
         }},
        {"delete through a filtered cursor", {"NAME:D", ""}, {"N", "N = 2"},
         [](TMemTable&, TMemTable& b) {
             // b shows only 3, 7 and 8 here; the deletion must also reach a, which has no filter
             // and sorts downwards.
             Goto(b, 7);
             b.Delete();
         }},
        {"delete from the natural order", {"", ""}, {"NAME", ""},
         [](TMemTable& a, TMemTable&) {
             // Record 3 lies inside a's natural order but, having no name, at the very front of
             // b's.
             Goto(a, 3);
             a.Delete();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // New records for each case, so no change carries over into the next one.
        auto a = Sample();
        TMemTable b;
        b.CloneCursor(a.get());
        // Both views must stand before the change is made; set up afterwards they would be built
        // from the changed records and no upkeep would be tested.
        Prepare(*a, c.a);
        Prepare(b, c.b);
        c.change(*a, b);
        EXPECT_EQ(Ids(*a), Rebuilt(*a)) << "first cursor";
        EXPECT_EQ(Ids(b), Rebuilt(b)) << "second cursor";
    }
}

TEST(MemTableOrderUpkeep, TheOtherCursorStaysOnItsRecordWhileOthersChange)
{
    auto a = Sample();
    TMemTable b;
    b.CloneCursor(a.get());
    b.SetIndexFieldNames("NAME");
    Goto(b, 7);
    // "Aa" sorts before "Zoe", so b's record moves from the fourth place to the fifth while b must
    // stay on it.
    a->AppendRecord({9, "Aa", 0});
    EXPECT_EQ(b.FieldByName("ID")->AsInteger(), 7);
    Set(*a, 7, "Ab", 0);  // its own record moves to the front
    EXPECT_EQ(b.FieldByName("ID")->AsInteger(), 7);
    // Record 7 went from fifth to third place when its name became "Ab", and the cursor's record
    // number has to follow it.
    EXPECT_EQ(b.RecNo(), 3);  // null, Aa, Ab
    Goto(*a, 7);
    a->Delete();
    // Which record b moves to is left open here; it only must not go on answering from the deleted
    // one.
    EXPECT_NE(b.FieldByName("ID")->AsInteger(), 7);
    EXPECT_EQ(Ids(b), Rebuilt(b));
}

// Random inserts, edits and deletes through four cursors, each checked
// against a plain model: the live records kept in natural order, sorted and
// filtered by brute force, and key searches answered by a linear scan.
TEST(MemTableOrderUpkeep, SeveralOrdersStayRightUnderRandomChanges)
{
    struct TRow {
        int Id;
        QVariant Name;
        QVariant N;
    };
    std::vector<TRow> model;  // natural order; ids grow with the order records were added
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add("ID", ftInteger);
    t->FieldDefs().Add("NAME", ftString, 20);
    t->FieldDefs().Add("N", ftInteger);
    t->Open();
    // With t in its natural order these make four views of one set of records: names ignoring
    // case, N downwards then names heeding case, and names of the records with N below 5.
    TMemTable byName, byN, filtered;
    byName.CloneCursor(t.get());
    byN.CloneCursor(t.get());
    filtered.CloneCursor(t.get());
    byName.SetIndexFieldNames("NAME:N");
    byN.SetIndexFieldNames("N:D;NAME");
    filtered.SetIndexFieldNames("NAME");
    filtered.SetFilter("N < 5");
    filtered.SetFiltered(true);

    // A fixed seed repeats the same changes in each run, so the step shown in a failure can be
    // reached again.
    QRandomGenerator random(20261212);
    const QStringList names = {"ana", "Ana", "bob", "Bob", "cez", "dan", "Dan", "eva"};
    auto randomName = [&]() -> QVariant {
        // One draw more than there are names: 0 to 7 pick a name, 8 gives a null.
        const int i = int(random.bounded(quint32(names.size() + 1)));
        return i == names.size() ? QVariant() : QVariant(names[i]);
    };
    auto randomN = [&]() -> QVariant {
        // N runs from 0 to 7, with 8 standing for a null, so the filter N < 5 lets some records
        // through and hides others.
        const int n = int(random.bounded(9u));
        return n == 8 ? QVariant() : QVariant(n);
    };
    // Nulls first; names without regard to case when asked.
    auto compare = [](const QVariant& x, const QVariant& y, bool caseInsensitive) {
        // Two nulls are equal; a single null comes first. This has to be settled before the values
        // are read, as a null holds nothing to compare.
        if (x.isNull() || y.isNull())
            return x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
        if (x.typeId() == QMetaType::QString) {
            const int c = x.toString().compare(y.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return x.toInt() < y.toInt() ? -1 : (x.toInt() > y.toInt() ? 1 : 0);
    };
    // Builds the ID list a cursor should show from the model alone: filter, sort, join. With
    // onlySmallN a null N is left out, as the filter N < 5 leaves it out.
    auto expected = [&](const std::function<int(const TRow&, const TRow&)>& order, bool onlySmallN) {
        std::vector<TRow> rows;
        for (const TRow& r : model)
            if (!onlySmallN || (!r.N.isNull() && r.N.toInt() < 5))
                rows.push_back(r);
        std::stable_sort(rows.begin(), rows.end(), [&](const TRow& x, const TRow& y) {
            const int c = order(x, y);
            // Ties fall back on Id, which is the natural order because records are only appended
            // in this test and an edit does not change the Id.
            return c != 0 ? c < 0 : x.Id < y.Id;
        });
        QStringList ids;
        for (const TRow& r : rows)
            ids << QString::number(r.Id);
        return ids.join(' ');
    };
    auto byNameOrder = [&](const TRow& x, const TRow& y) { return compare(x.Name, y.Name, true); };
    auto byNOrder = [&](const TRow& x, const TRow& y) {
        // Negating turns the whole comparison of N, nulls included: 7 comes before 3 and a null
        // comes last. The names that decide ties still run upwards.
        const int c = -compare(x.N, y.N, false);
        return c != 0 ? c : compare(x.Name, y.Name, false);
    };
    auto filteredOrder = [&](const TRow& x, const TRow& y) { return compare(x.Name, y.Name, false); };

    TMemTable* cursors[] = {t.get(), &byName, &byN, &filtered};
    int nextId = 1;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Any of the four may make the change, so each view is kept up both for its own changes
        // and for those of the others.
        TMemTable& via = *cursors[random.bounded(4u)];
        // An empty model forces an insert, since there would be no record to edit or delete.
        const quint32 what = model.empty() ? 0 : random.bounded(3u);
        if (what == 0) {
            // Braces evaluate their values from left to right, so the random draws come in a fixed
            // order. The same row then goes to the table and to the model.
            const TRow row{nextId++, randomName(), randomN()};
            via.AppendRecord({row.Id, row.Name, row.N});
            model.push_back(row);
        } else {
            TRow& target = model[random.bounded(quint32(model.size()))];
            if (!via.Locate("ID", target.Id))
                continue;  // hidden by the filter of that cursor
            if (what == 1) {
                // The model changes only after Locate has found the record; done earlier, a record
                // hidden from this cursor would differ between model and table.
                target.Name = randomName();
                target.N = randomN();
                via.Edit();
                via.FieldByName("NAME")->SetValue(target.Name);
                via.FieldByName("N")->SetValue(target.N);
                via.Post();
            } else {
                via.Delete();
                // The Id is copied out because target refers into the vector that erase is about
                // to shift.
                const int id = target.Id;
                model.erase(std::find_if(model.begin(), model.end(), [id](const TRow& r) { return r.Id == id; }));
            }
        }
        // Compares after steps 19, 39 and so on up to 399, so errors of upkeep can add up over
        // twenty changes before a check.
        if (step % 20 != 19)
            continue;
        // An order that calls all rows equal leaves only the Id to decide, which gives the natural
        // order.
        ASSERT_EQ(Ids(*t), expected([](const TRow&, const TRow&) { return 0; }, false));
        ASSERT_EQ(Ids(byName), expected(byNameOrder, false));
        ASSERT_EQ(Ids(byN), expected(byNOrder, false));
        ASSERT_EQ(Ids(filtered), expected(filteredOrder, true));
        // Key searches on the sorted cursors find a record exactly when one has the key.
        for (int probe = 0; probe < 10; ++probe) {
            const QVariant name = randomName();
            if (name.isNull())
                continue;
            // Ignores case because byName's index does: a key "Ana" counts as present when only
            // "ana" is there.
            const bool any = std::any_of(model.begin(), model.end(), [&](const TRow& r) {
                return !r.Name.isNull() && r.Name.toString().compare(name.toString(), Qt::CaseInsensitive) == 0;
            });
            EXPECT_EQ(byName.FindKey({name}), any) << name.toString().toStdString();
            if (any) {
                EXPECT_EQ(byName.FieldByName("NAME")->AsString().compare(name.toString(), Qt::CaseInsensitive), 0);
            }
            // Stricter than the search above: Locate without options heeds case, and the filter
            // hides records whose N is null or 5 and more.
            const bool exact = std::any_of(model.begin(), model.end(), [&](const TRow& r) {
                return r.Name == name && !r.N.isNull() && r.N.toInt() < 5;
            });
            EXPECT_EQ(filtered.Locate("NAME", name), exact) << name.toString().toStdString();
        }
        // byN has no filter, so each live record must be found, by a field that its order does not
        // sort on.
        for (const TRow& r : model)
            ASSERT_TRUE(byN.Locate("ID", r.Id)) << r.Id;
    }
}

// A cursor's order of thousands of records lies in chunks, and a read in
// sequence keeps the chunk it read last. Another cursor's changes put
// records into that chunk (splitting it when full), before it and after
// it, and take them out, while this cursor stands in the middle of it: at
// each, this cursor stays on its record, reads it as the general read
// does, steps to its neighbours and walks the records as they now are.
TEST(MemTableOrderUpkeep, ASortedCursorOfManyChunksReadsItsOrderAfterEachChangeByAnother)
{
    TMemTable t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("NAME", ftString, 20);
    t.Open();
    // The model: a set keeps its IDs ascending, which is the order t shows once it is sorted on
    // ID.
    std::set<int> ids;
    // Even IDs, appended out of order: the natural order is not the sorted one.
    for (int i = 0; i < 6000; ++i) {
        // 2039 shares no factor with 6000, so each even ID from 2 to 12000 comes up once: 2, 4080,
        // 8158, 236 and so on.
        const int id = 2 * ((i * 2039) % 6000) + 2;
        t.AppendRecord({id, QStringLiteral("n%1").arg(id)});
        ids.insert(id);
    }
    t.SetIndexFieldNames("ID");
    TMemTable other;
    other.CloneCursor(&t);
    // Changes go through the other cursor and into the model together, so t learns of them only
    // from the records they share.
    const auto put = [&](int id) {
        other.AppendRecord({id, QStringLiteral("n%1").arg(id)});
        ids.insert(id);
    };
    const auto takeOut = [&](int id) {
        ASSERT_TRUE(other.Locate("ID", id));
        other.Delete();
        ids.erase(id);
    };
    // The steps build on each other over one table: each starts from the records the one before it
    // left.
    struct TOrderStep {
        const char* change;
        std::function<void()> make;
    } steps[] = {
        {"put just before it, splitting its full chunk", [&] { put(5001); }},
        {"put just after it", [&] { put(5003); }},
        {"put into the first chunk", [&] { put(11); }},
        {"put into the last chunk", [&] { put(11999); }},
        {"taken out of the first chunk", [&] { takeOut(12); }},
        {"taken out just before it", [&] { takeOut(4998); }},
        {"a run put before it, past a chunk's size",
         [&] {
             // Adds the 2100 odd IDs from 101 to 4299. They all sort before 5000, so the record t
             // stands on moves 2100 places down.
             for (int id = 101; id < 101 + 2 * 2100; id += 2)
                 put(id);
         }},
        {"the run taken out again",
         [&] {
             for (int id = 101; id < 101 + 2 * 2100; id += 2)
                 takeOut(id);
         }},
    };
    // Each step expects t on 5000, which this sets for the first one and the end of the loop body
    // restores for the next.
    ASSERT_TRUE(t.Locate("ID", 5000));
    for (const TOrderStep& s : steps) {
        SCOPED_TRACE(s.change);
        // Reads in sequence just made around the record: its chunk kept.
        t.Prior();
        t.Next();
        ASSERT_EQ(t.FieldByName("ID")->AsInteger(), 5000);
        s.make();
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 5000);
        // The field's own read is held against the dataset's general read of the same record.
        EXPECT_EQ(t.FieldByName("NAME")->AsString(), t.GetFieldValue(t.FieldByName("NAME")).toString());
        // 5000 is never put in or taken out and always has neighbours on both sides, so the next
        // and previous entries exist.
        const auto at = ids.find(5000);
        t.Next();
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), *std::next(at));
        t.Prior();
        t.Prior();
        EXPECT_EQ(t.FieldByName("ID")->AsInteger(), *std::prev(at));
        // t now stands on the record before 5000. Record numbers start at 1 and the distance at 0,
        // so the two agree: with 5000 as the 2500th record, both are 2499.
        EXPECT_EQ(t.RecNo(), int(std::distance(ids.begin(), at)));
        std::vector<int> walked;
        // The full walk ends past the last record, so the place before 5000 is kept to come back
        // to.
        const TBookmark mark = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next())
            walked.push_back(t.FieldByName("ID")->AsInteger());
        EXPECT_EQ(walked, std::vector<int>(ids.begin(), ids.end()));
        t.GotoBookmark(mark);
        // One step on from the marked record puts t on 5000 again for the next change.
        t.Next();
    }
}
