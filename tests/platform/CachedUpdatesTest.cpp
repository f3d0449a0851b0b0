/*
 * Follows the change log of a dataset with cached updates: the status and old value of each
 * changed record, and what cancelling or committing leaves. The typed suite repeats this for the
 * connectors in TDataSetConnectors. The other two tests use an SQLite query, setting its change
 * filter through TDBQuery and mostly reading and moving through the base class TMemTable.
 */
#include "DataSetConnectors.h"

#include "platform/dataset/RecordStore.h"

#include <gtest/gtest.h>

template <typename C>
class DataSetCachedUpdates : public DataSetSuite<C> {};
TYPED_TEST_SUITE(DataSetCachedUpdates, TDataSetConnectors, TConnectorNames);

TYPED_TEST(DataSetCachedUpdates, ChangeLogRecordsInsertsEditsAndDeletesWithOldValues)
{
    auto t = this->People({{1, "a", QVariant()}, {2, "b", QVariant()}, {3, "c", QVariant()}});
    t->SetCachedUpdates(true);
    EXPECT_EQ(t->ChangeCount(), 0);

    t->First();
    t->Edit();
    t->FieldByName("NAME")->SetAsString("a2");
    EXPECT_EQ(t->FieldByName("NAME")->OldValue().toString(), "a");
    t->Post();
    EXPECT_EQ(t->UpdateStatus(), usModified);
    t->Edit();
    t->FieldByName("NAME")->SetAsString("a3");
    t->Post();
    // There are two old values: the field's follows the last post, while the store's, read below,
    // stays at the value from before the first change.
    EXPECT_EQ(t->FieldByName("NAME")->OldValue().toString(), "a3");
    const auto store = t->Store();
    const quint32 first = store->Order()[0];
    EXPECT_EQ(store->OldValue(first, 1).toString(), "a") << "the value before the first change";

    t->Next();
    t->Delete();
    AddPerson(*t, 4, "d");
    EXPECT_EQ(t->UpdateStatus(), usInserted);
    AddPerson(*t, 5, "e");
    t->Delete();  // inserted and deleted: nothing to apply
    // The three are the edit of record 1, the delete of record 2 and the insert of record 4.
    EXPECT_EQ(t->ChangeCount(), 3);
    std::vector<TUpdateStatus> statuses;
    for (quint32 r : store->ChangedRecords())
        statuses.push_back(store->UpdateStatus(r));
    EXPECT_EQ(statuses, (std::vector<TUpdateStatus>{usModified, usDeleted, usInserted}));

    t->CancelUpdates();
    EXPECT_EQ(Names(*t), "a b c");
    EXPECT_EQ(t->ChangeCount(), 0);

    // Committing empties the log as cancelling does, but the deleted row stays gone.
    t->First();
    t->Delete();
    t->CommitUpdates();
    EXPECT_EQ(t->ChangeCount(), 0);
    EXPECT_EQ(Names(*t), "b c");
}

// Code that holds a query as a memory table still sees the query's change
// filter: the change status and the change log's end go through the query.
TEST(DbQueryAsMemTable, TheChangeFilterHoldsThroughTheBaseClass)
{
    TSqliteQueryConnector connector;
    std::unique_ptr<TMemTable> t =
        connector.Opened(QStringLiteral("People"), PeopleColumns(), {{1, "a", QVariant()}, {2, "b", QVariant()}});
    auto* query = qobject_cast<TDBQuery*>(t.get());
    ASSERT_NE(query, nullptr);
    t->Last();
    t->Delete();
    query->SetFilterChanges(rtDeleted);
    TMemTable& base = *t;
    // The filter shows only the deleted record, which an ordinary view hides, so "b" can be read
    // again.
    ASSERT_EQ(base.RecordCount(), 1);
    base.First();
    EXPECT_EQ(base.UpdateStatus(), usDeleted);
    EXPECT_EQ(base.FieldByName("NAME")->AsString(), "b");
    base.CancelUpdates();
    EXPECT_EQ(base.RecordCount(), 0) << "nothing is deleted any more";
    // Together these three show all but deleted records; "b" is back among them after the cancel.
    query->SetFilterChanges(TUpdateRecordTypes(rtModified | rtInserted | rtUnmodified));
    EXPECT_EQ(Names(base), "a b");
    base.Last();
    base.Delete();
    query->SetFilterChanges(rtDeleted);
    base.CommitUpdates();
    EXPECT_EQ(base.RecordCount(), 0) << "a committed delete is no change";
}

// The change filter shows other records at the same positions: a read after
// each change of it answers from the record now shown there, also where the
// view of changes gives way to the whole table's.
TEST(DbQueryAsMemTable, ReadsAfterTheChangeFilterChangesAnswerFromTheRecordShown)
{
    TSqliteQueryConnector connector;
    std::unique_ptr<TMemTable> t = connector.Opened(QStringLiteral("People"), PeopleColumns(),
                                                    {{1, "a", QVariant()}, {2, "b", QVariant()}, {3, "c", QVariant()}});
    auto* query = qobject_cast<TDBQuery*>(t.get());
    ASSERT_NE(query, nullptr);
    t->SetRecNo(2);
    t->Edit();
    t->FieldByName("NAME")->SetAsString("b2");
    t->Post();
    const struct {
        TUpdateRecordTypes filter;
        const char* first;
    } steps[] = {
        {rtModified, "b2"},
        {TUpdateRecordTypes(rtModified | rtInserted | rtUnmodified), "a"},
        {rtModified, "b2"},
        {rtUnmodified, "a"},
        {rtModified, "b2"},
    };
    // The expected name changes at each step: "a" at the start, then b2, a, b2, a, b2. A value
    // kept from before the filter changed would therefore be noticed.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        t->First();
        ASSERT_EQ(t->RecNo(), 1);
        // This read matters beyond the message: it gives the field a chance to hold on to the old
        // record's value. No cursor move follows the filter change, since that could refresh it.
        const QString before = t->FieldByName("NAME")->AsString();
        query->SetFilterChanges(step.filter);
        ASSERT_EQ(t->RecNo(), 1);
        EXPECT_EQ(t->FieldByName("NAME")->AsString(), step.first) << "after " << before.toStdString();
        EXPECT_EQ(t->FieldByName("NAME")->Value().toString(), step.first);
    }
}
